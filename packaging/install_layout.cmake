# Where `cmake --install` puts the game, its data and the files a desktop reads: by
# default as a game is laid out in Debian (the program in games/, its data in
# share/games/korvale), the rest in the GNU layout (CMAKE_INSTALL_PREFIX, *_BINDIR,
# *_DATADIR, *_MANDIR, DESTDIR all work). Distributions that keep games in bin/ set
# -DCMAKE_INSTALL_BINDIR=bin -DKRV_INSTALL_DATADIR=share/korvale.
set(CMAKE_INSTALL_BINDIR games CACHE PATH "Folder for the executable, relative to the install prefix")
include(GNUInstallDirs)
set(KRV_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/games/korvale" CACHE STRING
  "Folder for krv.dat, patches.dat and allegro.cfg: relative to the install prefix, or absolute")

# The game finds its data by this path from its own folder, so an install moved as a
# whole, or a package built with another prefix, still finds it.
if(IS_ABSOLUTE "${KRV_INSTALL_DATADIR}")
  set(data_dir_full "${KRV_INSTALL_DATADIR}")
else()
  set(data_dir_full "${CMAKE_INSTALL_PREFIX}/${KRV_INSTALL_DATADIR}")
endif()
file(RELATIVE_PATH KRV_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${data_dir_full}")
if(KRV_DATA_FROM_BIN STREQUAL "")
  set(KRV_DATA_FROM_BIN ".")
endif()
target_compile_definitions(korvale_platform PUBLIC "KRV_DATA_FROM_BIN=\"${KRV_DATA_FROM_BIN}\"")
message(STATUS "Installed game finds its data in <bin>/${KRV_DATA_FROM_BIN}")

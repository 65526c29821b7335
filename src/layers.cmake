# The game's layers, each its own static library, lowest first: play <- data <- guard
# <- platform <- main. Each links only the layer below it (PRIVATE), and each but main
# is also linked whole with only the layers below it (korvale_<layer>_alone), so a call
# from a lower layer into a higher one stops the build; the include test
# (tests/layout/) holds the headers to the same order. Sources are listed by hand: a
# new file names its layer here.

# The pure game: objects, animation, collision, player, camera, drawing.
set(KRV_PLAY_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/play/anim_playback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play/collision.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play/frame_draw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play/game_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play/level_size.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play/object_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play/pad_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play/play_bounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/play/player.cpp)
# What is inside krv.dat: slots and the record readers.
set(KRV_DATA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/data/anim_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/ascii_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/data_failure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/datafile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/level_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/printable_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/record_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data/sheet_area.cpp)
# The defences: everything that checks or isolates untrusted bytes before a library reads them.
set(KRV_GUARD_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/guard/check_font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/check_midi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/check_old_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/check_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/check_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/check_sample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/check_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/config_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/datafile_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/memory_room.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/object_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/packed_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/patch_set_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/sealed_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/settings_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/guard/small_file.cpp)
# What talks to the system: screen, X, keys, pad, sound set-up, files, clock.
set(KRV_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/platform/background.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/clock_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/close_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/desktop_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/desktop_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/display_flush.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/display_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/failure_notice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/frame_margin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/fresh_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/game_file_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/game_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/gamepad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/held_warnings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/monitor_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/monitors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/present.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/process_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/retrace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/screen_rect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/screen_scale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/sound_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/sound_within.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform/x_event_hooks.cpp)
# The flow: start-up, splash, title, level, the exits (main() itself is the executable's).
set(KRV_MAIN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/main/banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/fade.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/flow_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/game_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/game_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/level.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/program_exit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/splash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/system_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main/title.cpp)

add_library(korvale_play STATIC ${KRV_PLAY_SOURCES})
target_include_directories(korvale_play PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(korvale_play PUBLIC PkgConfig::ALLEGRO m)

add_library(korvale_data STATIC ${KRV_DATA_SOURCES})
target_include_directories(korvale_data PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(korvale_data PUBLIC PkgConfig::ALLEGRO PRIVATE korvale_play)

add_library(korvale_guard STATIC ${KRV_GUARD_SOURCES})
target_include_directories(korvale_guard PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(korvale_guard PUBLIC PkgConfig::ALLEGRO PRIVATE korvale_data)

add_library(korvale_platform STATIC ${KRV_PLATFORM_SOURCES} ${KRV_ICON_DIR}/korvale_icon.xpm ${KRV_ICON_DIR}/korvale_icon_argb.h)
target_include_directories(korvale_platform PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_include_directories(korvale_platform PRIVATE ${KRV_ICON_DIR})
target_link_libraries(korvale_platform
  PUBLIC PkgConfig::ALLEGRO PkgConfig::X11 PkgConfig::XRANDR PkgConfig::XINERAMA PkgConfig::XPM
  PRIVATE korvale_guard)

add_library(korvale_main STATIC ${KRV_MAIN_SOURCES})
target_include_directories(korvale_main PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(korvale_main PUBLIC PkgConfig::ALLEGRO PRIVATE korvale_platform)

# Each layer but main whole, linked with only what it may use. The game's own link
# cannot catch a call upwards whose target a higher layer has already pulled in; this
# link can.
foreach(layer play data guard platform)
  add_executable(korvale_${layer}_alone ${CMAKE_CURRENT_LIST_DIR}/layer_alone.cpp)
  target_link_libraries(korvale_${layer}_alone PRIVATE -Wl,--whole-archive korvale_${layer} -Wl,--no-whole-archive)
  set_target_properties(korvale_${layer}_alone PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layers)
endforeach()

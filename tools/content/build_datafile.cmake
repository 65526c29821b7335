# Packs krv.dat from scratch: one dat call per object so the objects keep slot order
# (-n0), bitmaps stored as 15-bit, grabber-only properties stripped (-s1) so the file
# depends only on its inputs. dat grabs a palette into fresh heap memory and writes out
# the unused fourth byte of every entry as it found it; glibc's MALLOC_PERTURB_=255 fills
# new blocks with zeros, so that byte does not depend on what dat did before.
# -DDAT=<dat tool> -DOUT=<krv.dat> -DSLOTS=<type=file,type=file,...>
string(REPLACE "," ";" slots "${SLOTS}")
set(tmp ${OUT}.part)
file(REMOVE ${tmp})
foreach(slot ${slots})
  string(REPLACE "=" ";" parts ${slot})
  list(GET parts 0 type)
  list(GET parts 1 file)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MALLOC_PERTURB_=255 ${DAT} -n0 -s1 -bpp 15 ${tmp} -t ${type} -a ${file}
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    file(REMOVE ${tmp})
    message(FATAL_ERROR "dat could not add ${file} as ${type}")
  endif()
endforeach()
file(RENAME ${tmp} ${OUT})

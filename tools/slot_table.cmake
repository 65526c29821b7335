# krv.dat's slot order comes from the game's own table, src/data/slots.h: each line
# "SLOT_<NAME> = <n>,  // DAT_<TYPE>..." names slot n and gives its Allegro type, and
# DATA_SLOT_COUNT the number of slots.
#
# krv_slot_table(SLOTS_H FILES SPARE_PATTERN OBJECTS SPARES): FILES is a list of
# "<NAME>=<file>", the file that fills SLOT_<NAME>. Sets OBJECTS to the 0..count-1 objects
# in slot order, each "<dat type>=<file>"; a slot slots.h leaves out gets SPARE_PATTERN
# with <n> replaced by its number, as DATA, and SPARES lists those numbers. A named slot
# without a file, a file for no slot, a slot named twice or out of range, or an unknown
# type is an error.
function(krv_slot_table slots_h files spare_pattern objects_var spares_var)
  foreach(pair ${files})
    if(NOT pair MATCHES "^([A-Z0-9_]+)=(.+)$")
      message(FATAL_ERROR "'${pair}' is not <NAME>=<file>")
    endif()
    set(_krv_file_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    list(APPEND given ${CMAKE_MATCH_1})
  endforeach()

  set(_krv_code_BITMAP BMP)
  set(_krv_code_DATA DATA)
  set(_krv_code_FONT FONT)
  set(_krv_code_MIDI MIDI)
  set(_krv_code_PALETTE PAL)
  set(_krv_code_SAMPLE SAMP)

  file(STRINGS ${slots_h} count_line REGEX "^constexpr int DATA_SLOT_COUNT = [0-9]+")
  if(NOT count_line MATCHES "DATA_SLOT_COUNT = ([0-9]+)")
    message(FATAL_ERROR "${slots_h}: no DATA_SLOT_COUNT")
  endif()
  set(count ${CMAKE_MATCH_1})

  file(STRINGS ${slots_h} lines REGEX "^ *SLOT_[A-Z0-9_]+ = ")
  set(named "")
  foreach(line ${lines})
    if(NOT line MATCHES "^ *SLOT_([A-Z0-9_]+) = ([0-9]+), *// *DAT_([A-Z]+)")
      message(FATAL_ERROR "${slots_h}: '${line}' is not SLOT_<NAME> = <n>, // DAT_<TYPE>")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(n ${CMAKE_MATCH_2})
    set(type ${CMAKE_MATCH_3})
    if(NOT n LESS count)
      message(FATAL_ERROR "${slots_h}: SLOT_${name} = ${n} is not below DATA_SLOT_COUNT ${count}")
    endif()
    if(DEFINED _krv_slot_${n})
      message(FATAL_ERROR "${slots_h}: slot ${n} is named twice")
    endif()
    if(NOT DEFINED _krv_code_${type})
      message(FATAL_ERROR "${slots_h}: SLOT_${name} has type DAT_${type}, which the build cannot pack")
    endif()
    if(NOT DEFINED _krv_file_${name})
      message(FATAL_ERROR "${slots_h} names SLOT_${name}, but the build gives it no file")
    endif()
    set(_krv_slot_${n} "${_krv_code_${type}}=${_krv_file_${name}}")
    list(APPEND named ${name})
  endforeach()

  foreach(name ${given})
    if(NOT name IN_LIST named)
      message(FATAL_ERROR "the build gives a file for SLOT_${name}, which ${slots_h} does not name")
    endif()
  endforeach()

  set(objects "")
  set(spares "")
  math(EXPR last "${count} - 1")
  foreach(n RANGE 0 ${last})
    if(NOT DEFINED _krv_slot_${n})
      string(REPLACE "<n>" ${n} spare "${spare_pattern}")
      set(_krv_slot_${n} "DATA=${spare}")
      list(APPEND spares ${n})
    endif()
    list(APPEND objects "${_krv_slot_${n}}")
  endforeach()
  set(${objects_var} "${objects}" PARENT_SCOPE)
  set(${spares_var} "${spares}" PARENT_SCOPE)
endfunction()

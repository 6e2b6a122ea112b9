# Fails when a file of a folder of SRC includes a header of a folder it may not
# use: the folders below it in the one table of the layers (cmake/layers.cmake);
# and when a folder holds more than 40 files, past which a newcomer no longer
# sees what it holds: it is two folders by then.
#   cmake -DSRC=src -P cmake/check_layers.cmake
cmake_minimum_required(VERSION 3.22)

include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
set(faults "")
foreach(folder ${folders})
  if(NOT DEFINED VEP_BELOW_${folder})
    string(APPEND faults "\n  src/${folder}/ has no place in the layers")
    continue()
  endif()
  file(GLOB files ${SRC}/${folder}/*)
  list(LENGTH files count)
  if(count GREATER 40)
    string(APPEND faults "\n  src/${folder}/ holds ${count} files, more than 40")
  endif()
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
      if(NOT used STREQUAL folder AND NOT used IN_LIST VEP_BELOW_${folder})
        file(RELATIVE_PATH name ${SRC} ${file})
        string(APPEND faults "\n  src/${name}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "The layers are not kept:${faults}")
endif()

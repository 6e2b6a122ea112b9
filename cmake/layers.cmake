# The one table of the layers (DESIGN.md, "Layers"): each folder of src/ and
# the folders it uses directly. A folder may also use whatever those use. The
# build links each folder's library to the libraries of this list
# (cmake/libraries.cmake), and the test Layers fails on an include of a folder
# that is not below (cmake/check_layers.cmake).
set(VEP_LAYERS
    "common:"
    "base:"
    "images:base"
    "dsk_reader:images"
    "media:images"
    "catalogue:media"
    "pc:media"
    "host:pc"
    "terminal:pc"
    "text:pc"
    "run:pc"
    "ui:run text"
    "disk:ui"
    "label:disk"
    "escp:pc"
    "stock:"
    "preview:escp stock host common"
    "program:label"
    "app:program preview terminal catalogue")

# VEP_USES_<folder>: the folders it uses directly; VEP_BELOW_<folder>: every
# folder below it.
foreach(row ${VEP_LAYERS})
  string(REPLACE ":" ";" parts "${row}")
  list(GET parts 0 folder)
  list(LENGTH parts count)
  set(VEP_USES_${folder} "")
  if(count GREATER 1)
    list(GET parts 1 uses)
    string(REPLACE " " ";" VEP_USES_${folder} "${uses}")
  endif()
  set(below "")
  foreach(used ${VEP_USES_${folder}})
    if(NOT DEFINED VEP_BELOW_${used})
      message(FATAL_ERROR "cmake/layers.cmake: ${folder} uses ${used}, which is not listed before it")
    endif()
    list(APPEND below ${used} ${VEP_BELOW_${used}})
  endforeach()
  list(REMOVE_DUPLICATES below)
  set(VEP_BELOW_${folder} "${below}")
  list(APPEND VEP_FOLDERS ${folder})
endforeach()

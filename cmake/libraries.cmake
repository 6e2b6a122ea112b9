# The program's libraries, one a folder of src/, each linking only the folders
# below it and only the system libraries its own files use (DESIGN.md, "Layers").
# Shared by the main build and the fuzz build, which set VEP_ROOT (the source
# tree) and VEP_VERSION_TEXT, and find the packages, before including it.

# A static library of the .cpp files of src/FOLDER but its main(), and any
# further sources given.
function(vep_folder_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${VEP_ROOT}/src/${folder}/*.cpp)
  list(REMOVE_ITEM sources ${VEP_ROOT}/src/${folder}/main.cpp)
  add_library(${name} STATIC ${sources} ${ARGN})
  target_include_directories(${name} PUBLIC ${VEP_ROOT}/src)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# What both programs' main() share: --version and the last flush of standard output.
vep_folder_library(vep_common common)
target_compile_definitions(vep_common PUBLIC VEP_VERSION="${VEP_VERSION_TEXT}")

vep_folder_library(vep_base base)
target_link_libraries(vep_base PUBLIC Threads::Threads ${CMAKE_DL_LIBS})

# libarchive and libdsk are loaded at run time, only when needed
# (images/*_library.cpp): headers only.
vep_folder_library(vep_images images)
target_include_directories(vep_images PUBLIC ${LIBARCHIVE_INCLUDE_DIRS} ${LIBDSK_INCLUDE_DIR})

vep_folder_library(vep_media media)
vep_folder_library(vep_pc pc)

# libcups for lp: printers and libasound when the first tone sounds are loaded
# at run time too (host/*_library.cpp).
vep_folder_library(vep_host host)
target_include_directories(vep_host PUBLIC ${CUPS_INCLUDE_DIRS})
target_include_directories(vep_host PRIVATE ${ALSA_INCLUDE_DIRS})

# The ncurses terminal, a library of its own so that vep-preview and the
# fuzzers never link ncurses.
vep_folder_library(vep_terminal terminal)
target_link_libraries(vep_terminal PUBLIC vep_ncurses)

vep_folder_library(vep_text text)
vep_folder_library(vep_run run)
vep_folder_library(vep_ui ui)
vep_folder_library(vep_disk disk)

# The logo file that comes with the program is built into it.
set(VEP_LOGO_CPP ${CMAKE_BINARY_DIR}/generated/built_in_logo.cpp)
add_custom_command(
  OUTPUT ${VEP_LOGO_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${VEP_ROOT}/samples/MYLOGO.TXT
          -DOUTPUT=${VEP_LOGO_CPP} -DNAME=kBuiltInLogo -P ${VEP_ROOT}/cmake/embed_bytes.cmake
  DEPENDS ${VEP_ROOT}/samples/MYLOGO.TXT ${VEP_ROOT}/cmake/embed_bytes.cmake
  COMMENT "Embedding samples/MYLOGO.TXT")
vep_folder_library(vep_label label ${VEP_LOGO_CPP})

# The ESC/P interpreter and its page model: plain C++ that knows nothing of
# how pages are drawn.
vep_folder_library(vep_escp escp)

# Sheet stocks, the gLabels database read with pugixml.
vep_folder_library(vep_stock stock)
target_link_libraries(vep_stock PUBLIC vep_pugixml)

vep_folder_library(vep_preview preview)
# cairo with fontconfig, and zlib are loaded when a PDF, a sheet, a picture or
# a compressed font is first drawn or read (preview/*_library.cpp): their
# headers only.
target_include_directories(vep_preview PUBLIC ${CAIRO_INCLUDE_DIRS} ${ZLIB_INCLUDE_DIRS})

vep_folder_library(vep_app app)
target_link_libraries(vep_app PUBLIC vep_inih)

# Each library links the libraries of the folders it uses, as the table says.
foreach(folder ${VEP_FOLDERS})
  foreach(used ${VEP_USES_${folder}})
    target_link_libraries(vep_${folder} PUBLIC vep_${used})
  endforeach()
endforeach()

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

# What both programs' main() share: --version and the last flush of standard output.
vep_folder_library(vep_common common)
target_compile_definitions(vep_common PUBLIC VEP_VERSION="${VEP_VERSION_TEXT}")

# src/pc/ is two libraries: the ncurses terminal, which only the program's
# session uses, and the rest of the PC, which vep-preview and the fuzzers use
# without linking ncurses.
set(VEP_TERMINAL_SOURCES key_decoder.cpp size_message.cpp terminal.cpp terminal_look.cpp
                         terminal_restore.cpp)
list(TRANSFORM VEP_TERMINAL_SOURCES PREPEND ${VEP_ROOT}/src/pc/)
file(GLOB VEP_PC_SOURCES CONFIGURE_DEPENDS ${VEP_ROOT}/src/pc/*.cpp)
list(REMOVE_ITEM VEP_PC_SOURCES ${VEP_TERMINAL_SOURCES})
add_library(vep_pc STATIC ${VEP_PC_SOURCES})
target_include_directories(vep_pc PUBLIC ${VEP_ROOT}/src)
# libcups and libarchive are loaded at run time, only when needed
# (pc/*_library.cpp), and libasound when the first tone sounds: headers only.
target_include_directories(vep_pc PUBLIC ${CUPS_INCLUDE_DIRS} ${LIBARCHIVE_INCLUDE_DIRS})
target_include_directories(vep_pc PRIVATE ${ALSA_INCLUDE_DIRS})
target_link_libraries(vep_pc PUBLIC Threads::Threads ${CMAKE_DL_LIBS})

add_library(vep_terminal STATIC ${VEP_TERMINAL_SOURCES})
target_link_libraries(vep_terminal PUBLIC vep_pc vep_ncurses)

# vep-dsk-reader, the program that reads disk images with libdsk for the
# PC's image sources in a process of its own (pc/dsk_protocol.h): it loads
# libdsk at run time, and uses only headers of pc/. Built beside the program
# that starts it, and found there.
vep_folder_library(vep_dsk_reader dsk_reader)
target_include_directories(vep_dsk_reader PUBLIC ${LIBDSK_INCLUDE_DIR})
target_link_libraries(vep_dsk_reader PUBLIC vep_pc)
add_executable(vep-dsk-reader ${VEP_ROOT}/src/dsk_reader/main.cpp)
target_link_libraries(vep-dsk-reader PRIVATE vep_dsk_reader)
target_link_options(vep-dsk-reader PRIVATE ${VEP_PROGRAM_LINK_OPTIONS})

# A program built in another folder finds vep-dsk-reader beside it all the
# same (a tests' or benchmarks' binary): a link to it.
function(vep_finds_dsk_reader target)
  add_dependencies(${target} vep-dsk-reader)
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:vep-dsk-reader>
                             $<TARGET_FILE_DIR:${target}>/vep-dsk-reader)
endfunction()

vep_folder_library(vep_text text)
target_link_libraries(vep_text PUBLIC vep_pc)

vep_folder_library(vep_run run)
target_link_libraries(vep_run PUBLIC vep_pc)

vep_folder_library(vep_ui ui)
target_link_libraries(vep_ui PUBLIC vep_run)

vep_folder_library(vep_disk disk)
target_link_libraries(vep_disk PUBLIC vep_ui vep_run vep_text)

# The logo file that comes with the program is built into it.
set(VEP_LOGO_CPP ${CMAKE_BINARY_DIR}/generated/built_in_logo.cpp)
add_custom_command(
  OUTPUT ${VEP_LOGO_CPP}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${VEP_ROOT}/samples/MYLOGO.TXT
          -DOUTPUT=${VEP_LOGO_CPP} -DNAME=kBuiltInLogo -P ${VEP_ROOT}/cmake/embed_bytes.cmake
  DEPENDS ${VEP_ROOT}/samples/MYLOGO.TXT ${VEP_ROOT}/cmake/embed_bytes.cmake
  COMMENT "Embedding samples/MYLOGO.TXT")
vep_folder_library(vep_label label ${VEP_LOGO_CPP})
target_link_libraries(vep_label PUBLIC vep_disk vep_ui vep_run vep_text)

# The ESC/P interpreter and its page model: plain C++ that knows nothing of
# how pages are drawn.
vep_folder_library(vep_escp escp)
target_link_libraries(vep_escp PUBLIC vep_pc)

# Sheet stocks, the gLabels database read with pugixml.
vep_folder_library(vep_stock stock)
target_link_libraries(vep_stock PUBLIC vep_pugixml)

vep_folder_library(vep_preview preview)
# cairo with fontconfig, libpng and zlib are loaded when a PDF, a sheet, a
# picture or a compressed font is first drawn or read (preview/*_library.cpp):
# their headers only.
target_include_directories(vep_preview PUBLIC ${CAIRO_INCLUDE_DIRS} ${LIBPNG_INCLUDE_DIRS}
                                              ${ZLIB_INCLUDE_DIRS})
target_link_libraries(vep_preview PUBLIC vep_escp vep_stock vep_pc)

vep_folder_library(vep_app app)
target_link_libraries(vep_app PUBLIC vep_label vep_disk vep_ui vep_run vep_text vep_preview
                      vep_escp vep_stock vep_terminal vep_common)

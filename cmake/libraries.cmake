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

# libarchive is loaded at run time, only when needed (images/archive_library.cpp):
# headers only; libdsk only in vep-dsk-reader.
vep_folder_library(vep_images images)
target_include_directories(vep_images PUBLIC ${LIBARCHIVE_INCLUDE_DIRS})

# vep-dsk-reader, the program that reads disk images with libdsk for the
# image sources in a process of its own (images/dsk_protocol.h): it loads
# libdsk at run time, and uses only headers below it. Built beside the program
# that starts it, and found there.
vep_folder_library(vep_dsk_reader dsk_reader)
target_include_directories(vep_dsk_reader PUBLIC ${LIBDSK_INCLUDE_DIR})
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

vep_folder_library(vep_media media)

# Every entry of a disk for the catalogue. libcrypto and zlib hash, loaded at
# run time (catalogue/digest_library.cpp): headers only. SQLite is linked.
vep_folder_library(vep_catalogue catalogue)
target_include_directories(vep_catalogue PUBLIC ${LIBCRYPTO_INCLUDE_DIRS} ${ZLIB_INCLUDE_DIRS})
target_link_libraries(vep_catalogue PUBLIC vep_sqlite3)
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

# Sheet stocks, the gLabels database read with pugixml; their messages quote
# the user's words with base/quote.
vep_folder_library(vep_stock stock)
target_link_libraries(vep_stock PUBLIC vep_pugixml)

vep_folder_library(vep_preview preview)
# cairo with fontconfig, zlib and libdeflate are loaded when a PDF, a sheet, a
# picture or a compressed font is first drawn or read (preview/*_library.cpp):
# their headers only.
target_include_directories(vep_preview PUBLIC ${CAIRO_INCLUDE_DIRS} ${ZLIB_INCLUDE_DIRS}
                                              ${LIBDEFLATE_INCLUDE_DIRS})

# The program itself, from start-up to quit, the same under every front end.
vep_folder_library(vep_program program)

vep_folder_library(vep_app app)
target_link_libraries(vep_app PUBLIC vep_inih)

# Each library links the libraries of the folders it uses, as the table says.
foreach(folder ${VEP_FOLDERS})
  foreach(used ${VEP_USES_${folder}})
    target_link_libraries(vep_${folder} PUBLIC vep_${used})
  endforeach()
endforeach()

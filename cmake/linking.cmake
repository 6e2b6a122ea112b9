# How the programs are linked. They carry the C++ runtime, pugixml (the one
# C++ library), ncurses, libinih and SQLite in themselves: binding their symbols at every start
# was most of the start-up of a run. The other C libraries are loaded when a
# run first needs them (the *_library.cpp files), shared, so the
# distribution's security updates reach them. Sanitizer builds link
# everything shared, as the sanitizers' runtime wants.
#   vep_pugixml, vep_ncurses, vep_inih, vep_sqlite3    the libraries to link against
#   VEP_PROGRAM_LINK_OPTIONS    the link options of the two programs
find_library(VEP_PUGIXML_ARCHIVE libpugixml.a HINTS ${PUGIXML_LIBRARY_DIRS})
find_library(VEP_NCURSESW_ARCHIVE libncursesw.a HINTS ${NCURSESW_LIBRARY_DIRS})
find_library(VEP_TINFO_ARCHIVE libtinfo.a HINTS ${NCURSESW_LIBRARY_DIRS})
find_library(VEP_INIH_ARCHIVE libinih.a HINTS ${INIH_LIBRARY_DIRS})
find_library(VEP_SQLITE3_ARCHIVE libsqlite3.a HINTS ${SQLITE3_LIBRARY_DIRS})
if(VEP_SANITIZE OR NOT (VEP_PUGIXML_ARCHIVE AND VEP_NCURSESW_ARCHIVE AND VEP_TINFO_ARCHIVE AND
                        VEP_INIH_ARCHIVE AND VEP_SQLITE3_ARCHIVE))
  add_library(vep_pugixml ALIAS PkgConfig::PUGIXML)
  add_library(vep_ncurses ALIAS PkgConfig::NCURSESW)
  add_library(vep_inih ALIAS PkgConfig::INIH)
  add_library(vep_sqlite3 ALIAS PkgConfig::SQLITE3)
  set(VEP_PROGRAM_LINK_OPTIONS "")
else()
  add_library(vep_pugixml INTERFACE)
  target_include_directories(vep_pugixml INTERFACE ${PUGIXML_INCLUDE_DIRS})
  target_link_libraries(vep_pugixml INTERFACE ${VEP_PUGIXML_ARCHIVE})
  add_library(vep_ncurses INTERFACE)
  target_include_directories(vep_ncurses INTERFACE ${NCURSESW_INCLUDE_DIRS})
  target_compile_options(vep_ncurses INTERFACE ${NCURSESW_CFLAGS_OTHER})
  target_link_libraries(vep_ncurses INTERFACE ${VEP_NCURSESW_ARCHIVE} ${VEP_TINFO_ARCHIVE})
  add_library(vep_inih INTERFACE)
  target_include_directories(vep_inih INTERFACE ${INIH_INCLUDE_DIRS})
  target_link_libraries(vep_inih INTERFACE ${VEP_INIH_ARCHIVE})
  add_library(vep_sqlite3 INTERFACE)
  target_include_directories(vep_sqlite3 INTERFACE ${SQLITE3_INCLUDE_DIRS})
  target_link_libraries(vep_sqlite3 INTERFACE ${VEP_SQLITE3_ARCHIVE} Threads::Threads ${CMAKE_DL_LIBS}
                        m)
  set(VEP_PROGRAM_LINK_OPTIONS -static-libstdc++ -static-libgcc)
endif()
# The programs' relative relocations packed (DT_RELR, glibc 2.36): the loader
# reads about 1 KB of them at start instead of 140 KB.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" VEP_HAVE_PACKED_RELOCATIONS)
if(VEP_HAVE_PACKED_RELOCATIONS)
  list(APPEND VEP_PROGRAM_LINK_OPTIONS -Wl,-z,pack-relative-relocs)
endif()

# Fails when a C++ file of the project is not as clang-format (the project's
# .clang-format) writes it: every file of src/, tests/, fuzz/ and bench/.
#   cmake -DROOT=. -DCLANG_FORMAT=clang-format -P cmake/check_format.cmake
cmake_minimum_required(VERSION 3.22)

file(GLOB_RECURSE files ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/fuzz/*.cpp ${ROOT}/bench/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} RESULT_VARIABLE status
                ERROR_VARIABLE faults)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Files clang-format would change (clang-format -i FILE mends them):\n"
                      "${faults}")
endif()

# The C and C++ files git tracks keep the layout .clang-format gives them:
# runs tools/format --check, which lists the files that differ and writes
# nothing into the checkout. A machine without clang-format 14 fails the
# test; it is never skipped, or a CI image that lost the tool would let any
# layout through.
#
#   cmake -DROOT=<source folder> -P FormatCheck.cmake
cmake_minimum_required(VERSION 3.25)

find_program(TAVO_CLANG_FORMAT NAMES clang-format-14)
if(NOT TAVO_CLANG_FORMAT)
    message(FATAL_ERROR "clang-format-14 is not installed (tools/install-deps installs it)")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env CLANG_FORMAT=${TAVO_CLANG_FORMAT} sh ${ROOT}/tools/format --check
                WORKING_DIRECTORY ${ROOT}
                RESULT_VARIABLE code)
if(NOT code STREQUAL "0")
    message(FATAL_ERROR "tools/format --check: exit ${code}")
endif()

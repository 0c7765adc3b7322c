# The C and C++ files git tracks keep the layout .clang-format gives them:
# runs tools/format --check, which lists the files that differ and writes
# nothing into the checkout. A machine without clang-format 14 fails the
# test; it is never skipped, or a CI image that lost the tool would let any
# layout through.
#
# First the tool itself, on a scratch repository below TMPDIR: a check
# that let everything through would pass on any tree. It must name the
# misplaced file (and only it), and pass once tools/format has laid it out.
#
#   cmake -DROOT=<source folder> -P FormatCheck.cmake
cmake_minimum_required(VERSION 3.25)

find_program(TAVO_CLANG_FORMAT NAMES clang-format-14)
if(NOT TAVO_CLANG_FORMAT)
    message(FATAL_ERROR "clang-format-14 is not installed (tools/install-deps installs it)")
endif()
find_program(TAVO_GIT NAMES git REQUIRED)
set(format_env ${CMAKE_COMMAND} -E env CLANG_FORMAT=${TAVO_CLANG_FORMAT})

string(RANDOM LENGTH 8 tag)
set(scratch "$ENV{TMPDIR}")
if(NOT scratch)
    set(scratch /tmp)
endif()
set(scratch "${scratch}/tavo_format_check_${tag}")
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch}/tools)
file(COPY ${ROOT}/.clang-format DESTINATION ${scratch})
file(COPY ${ROOT}/tools/format DESTINATION ${scratch}/tools)
file(WRITE ${scratch}/Skewed.cpp "int  Skewed( int a ){return a*2;}\n")
file(WRITE ${scratch}/Straight.cpp "int Straight(int a) { return a * 2; }\n")
execute_process(COMMAND ${TAVO_GIT} init -q WORKING_DIRECTORY ${scratch} RESULT_VARIABLE code)
execute_process(COMMAND ${TAVO_GIT} add -A WORKING_DIRECTORY ${scratch} RESULT_VARIABLE added)
if(NOT code STREQUAL "0" OR NOT added STREQUAL "0")
    file(REMOVE_RECURSE ${scratch})
    message(FATAL_ERROR "no scratch repository for the tool's own check")
endif()
execute_process(COMMAND ${format_env} sh ${scratch}/tools/format --check
                RESULT_VARIABLE before OUTPUT_VARIABLE listed ERROR_QUIET)
execute_process(COMMAND ${format_env} sh ${scratch}/tools/format RESULT_VARIABLE formatted)
execute_process(COMMAND ${format_env} sh ${scratch}/tools/format --check
                RESULT_VARIABLE after OUTPUT_VARIABLE listed_after ERROR_VARIABLE said_after)
file(REMOVE_RECURSE ${scratch})
if(NOT before STREQUAL "1" OR NOT listed STREQUAL "Skewed.cpp\n")
    message(FATAL_ERROR "tools/format --check on one skewed file: exit ${before}, listed \"${listed}\"")
endif()
if(NOT formatted STREQUAL "0" OR NOT after STREQUAL "0" OR NOT listed_after STREQUAL "")
    message(FATAL_ERROR "tools/format left the file unformatted: exit ${formatted}, "
                        "then --check exit ${after}: ${listed_after}${said_after}")
endif()

execute_process(COMMAND ${format_env} sh ${ROOT}/tools/format --check
                WORKING_DIRECTORY ${ROOT}
                RESULT_VARIABLE code)
if(NOT code STREQUAL "0")
    message(FATAL_ERROR "tools/format --check: exit ${code}")
endif()

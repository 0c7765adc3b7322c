# Every developer tool answers "--help" with its usage and refuses an option
# it does not know, and neither writes anything: an option is never taken for
# the folder to write into.
#
#   cmake -DTOOLS_DIR=<build>/tools -DTOOLS=<name>;... -DSCRATCH=<folder> -P ToolArguments.cmake
cmake_minimum_required(VERSION 3.25)

set(failures)
foreach(tool ${TOOLS})
    foreach(arg --help --no-such-option)
        file(REMOVE_RECURSE ${SCRATCH})
        file(MAKE_DIRECTORY ${SCRATCH})
        execute_process(COMMAND ${TOOLS_DIR}/${tool} ${arg}
                        WORKING_DIRECTORY ${SCRATCH}
                        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(arg STREQUAL "--help")
            set(expected 0)
            set(said "${out}")
        else()
            set(expected 2)
            set(said "${err}")
        endif()
        if(NOT code STREQUAL "${expected}")
            list(APPEND failures "${tool} ${arg}: exit ${code}, expected ${expected}")
        endif()
        if(NOT said MATCHES "usage: ${tool}")
            list(APPEND failures "${tool} ${arg}: no usage shown")
        endif()
        file(GLOB_RECURSE written ${SCRATCH}/*)
        file(GLOB made LIST_DIRECTORIES true ${SCRATCH}/*)
        if(written OR made)
            list(APPEND failures "${tool} ${arg}: wrote ${made}")
        endif()
    endforeach()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
if(failures)
    foreach(f ${failures})
        message(NOTICE "${f}")
    endforeach()
    message(FATAL_ERROR "A tool took an option for something else.")
endif()

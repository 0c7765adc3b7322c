# Refuses an include against the layer order (see TavoLayers.cmake).
#
#   cmake -DTAVO_ROOT=<repository> -DUNIT=<unit> [-DFILES=<file>;...]
#         [-DSTAMP=<file>] -P TavoLayerCheck.cmake
#
# Checks every file of the unit (or the given FILES, read as if they were the
# unit's) and fails naming each include that reaches a unit above it. On
# success it touches STAMP, so the build runs it again only when a file of
# the unit changes.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/TavoLayers.cmake)

if(NOT UNIT OR NOT DEFINED TAVO_UNIT_${UNIT}_RANK)
    message(FATAL_ERROR "TavoLayerCheck: unknown unit '${UNIT}'")
endif()
if(NOT FILES)
    tavo_unit_files(FILES ${TAVO_ROOT} ${UNIT})
endif()

set(rank ${TAVO_UNIT_${UNIT}_RANK})
set(errors)
foreach(file ${FILES})
    tavo_includes_of(includes ${file})
    foreach(inc ${includes})
        tavo_unit_of_include(target "${inc}")
        if(target AND TAVO_UNIT_${target}_RANK GREATER rank)
            tavo_line_of(line ${file} "\"${inc}\"")
            file(RELATIVE_PATH rel ${TAVO_ROOT} ${file})
            list(APPEND errors "${rel}:${line}: ${UNIT} may not include \"${inc}\" (${target} lies above it)")
        endif()
    endforeach()
endforeach()

if(errors)
    foreach(e ${errors})
        message(NOTICE "${e}")
    endforeach()
    message(FATAL_ERROR "Include against the layer order refused (see ARCHITECTURE.md and cmake/TavoLayers.cmake).")
endif()
if(STAMP)
    file(TOUCH ${STAMP})
endif()

# What a test run leaves behind: nothing written into the checkout outside the
# build folders, nothing left in the temporary folder the tests are given.
#
#   cmake -DMODE=before|after -DSOURCE=<checkout> -DEXCLUDE=<folder>;... -DSTATE=<file>
#         -DTEMP=<folder> [-DGIT=<git>] -P CheckoutClean.cmake
#
# "before" runs first: it records every file of the checkout that git does not
# track (untracked or ignored) outside the EXCLUDE folders (relative to the
# checkout), with its size and time, and empties the temporary folder. A file
# there before the run (the player's own saves, a developer's notes) is not
# the tests' doing. "after" runs last and fails on a file that is new or
# changed since, or gone (a test removed something it did not make), and on
# anything left in the temporary folder. Without git (a checkout that is no
# work tree) every file outside the EXCLUDE folders is recorded.
cmake_minimum_required(VERSION 3.25)

# The files, as "path|size|time" entries.
function(list_files out)
    set(paths)
    set(code 1)
    if(GIT)
        execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --is-inside-work-tree
                        RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(code EQUAL 0)
        set(args)
        foreach(folder ${EXCLUDE} .git)
            list(APPEND args --exclude=/${folder}/)
        endforeach()
        execute_process(COMMAND ${GIT} -C ${SOURCE} -c core.quotepath=off ls-files --others ${args}
                        RESULT_VARIABLE code OUTPUT_VARIABLE listed ERROR_VARIABLE error)
        if(NOT code EQUAL 0)
            message(FATAL_ERROR "git ls-files failed: ${error}")
        endif()
        string(REPLACE "\n" ";" paths "${listed}")
    else()
        file(GLOB top RELATIVE ${SOURCE} LIST_DIRECTORIES true ${SOURCE}/* ${SOURCE}/.*)
        foreach(entry ${top})
            if(entry IN_LIST EXCLUDE OR entry STREQUAL ".git")
                continue()
            endif()
            if(IS_DIRECTORY ${SOURCE}/${entry})
                file(GLOB_RECURSE found RELATIVE ${SOURCE} ${SOURCE}/${entry}/*)
                list(APPEND paths ${found})
            else()
                list(APPEND paths ${entry})
            endif()
        endforeach()
    endif()
    set(entries)
    foreach(path ${paths})
        if(path STREQUAL "" OR NOT EXISTS ${SOURCE}/${path})
            continue()
        endif()
        file(SIZE ${SOURCE}/${path} size)
        file(TIMESTAMP ${SOURCE}/${path} time "%s" UTC)
        list(APPEND entries "${path}|${size}|${time}")
    endforeach()
    set(${out} ${entries} PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "before")
    list_files(entries)
    string(REPLACE ";" "\n" text "${entries}")
    file(WRITE ${STATE} "${text}\n")
    file(REMOVE_RECURSE ${TEMP})
    file(MAKE_DIRECTORY ${TEMP})
    list(LENGTH entries count)
    message(STATUS "${count} files of the checkout that git does not track were there before the run")
    return()
endif()

if(NOT EXISTS ${STATE})
    message(FATAL_ERROR "${STATE} is missing: the run's first test did not record the checkout")
endif()
file(STRINGS ${STATE} before)
list_files(after)
set(failures)
foreach(entry ${after})
    if(NOT entry IN_LIST before)
        string(REGEX REPLACE "\\|.*" "" path "${entry}")
        list(APPEND failures "written into the checkout: ${path}")
    endif()
endforeach()
foreach(entry ${before})
    string(REGEX REPLACE "\\|.*" "" path "${entry}")
    if(NOT EXISTS ${SOURCE}/${path})
        list(APPEND failures "removed from the checkout: ${path}")
    endif()
endforeach()
file(GLOB left RELATIVE ${TEMP} LIST_DIRECTORIES true ${TEMP}/* ${TEMP}/.*)
foreach(entry ${left})
    list(APPEND failures "left in the temporary folder ${TEMP}: ${entry}")
endforeach()
if(failures)
    foreach(f ${failures})
        message(NOTICE "${f}")
    endforeach()
    message(FATAL_ERROR "The tests left files behind.")
endif()

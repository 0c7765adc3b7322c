# Shared settings of every target: warnings, sanitizers, and the globbing
# of sources so that adding a class never needs an edit of a build file.

set(TAVO_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

if(TAVO_SANITIZE)
    set(TAVO_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                       -fno-omit-frame-pointer)
    add_compile_options(${TAVO_SAN_FLAGS})
    add_link_options(${TAVO_SAN_FLAGS})
endif()

# tavo_sources(<out-var> <dir>...): every .cpp/.c below the given folders.
function(tavo_sources out)
    set(files)
    foreach(dir ${ARGN})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
             ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

function(tavo_target_defaults target)
    target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:${TAVO_WARNINGS}>
        $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra -Wno-unused-parameter>)
endfunction()

# tavo_test(<name> DIRS <dir>... LIBS <lib>...): one test executable of a layer,
# registered in CTest.
function(tavo_test name)
    cmake_parse_arguments(T "" "" "DIRS;LIBS" ${ARGN})
    tavo_sources(srcs ${T_DIRS})
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    tavo_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock Threads::Threads)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    # One CTest entry per executable: starting a sanitized process costs about
    # a second, so running each case in its own process would dominate CI.
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TAVO_TEST_ENV}" TIMEOUT 900)
endfunction()

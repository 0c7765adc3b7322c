# Shared settings of every target: warnings, sanitizers, and the globbing
# of sources so that adding a class never needs an edit of a build file.

set(TAVO_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)

if(TAVO_SANITIZE)
    set(TAVO_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                       -fno-omit-frame-pointer)
    add_compile_options(${TAVO_SAN_FLAGS})
    add_link_options(${TAVO_SAN_FLAGS})
endif()

# What CTest runs a test program through: under the sanitizers,
# tests/support/sanitized-run, which runs it once more when LeakSanitizer's
# own tracer crashed at its exit (see the script); else nothing.
set(TAVO_TEST_RUNNER)
if(TAVO_SANITIZE)
    set(TAVO_TEST_RUNNER sh ${CMAKE_SOURCE_DIR}/tests/support/sanitized-run)
endif()

# The linker: lld when it is installed (tools/install-deps installs it), a
# faster linker of the large sanitized executables than the default one.
option(TAVO_LLD "Link with lld when it is installed" ON)
if(TAVO_LLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld TAVO_HAVE_LLD)
    if(TAVO_HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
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

# The libraries are compiled in batches too, TAVO_UNITY_BATCH files
# a translation unit: a unit parses the same engine and standard headers as
# its neighbours, and under the sanitizers the inline functions of those
# headers are instrumented and optimised again in every unit that uses them.
# A file's own helpers (an anonymous namespace, a static function, a macro)
# therefore need a name no other file of its library uses, and a macro of
# its own is #undef'd at the file's end; a file that cannot follow that sets
# SKIP_UNITY_BUILD_INCLUSION. TAVO_UNITY=OFF compiles every file on its own.
option(TAVO_UNITY "Compile the libraries in batches" ON)
set(TAVO_UNITY_BATCH 8 CACHE STRING "Files a batch of a library")
function(tavo_unity target)
    if(TAVO_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVO_UNITY_BATCH})
        # As for the tests: GCC takes a file of the batch for an included
        # one and warns of every class of its own in a template's closure.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
endfunction()

# Under the sanitizers the test executables' own code is compiled without
# optimisation and with line tables only: the test files are most of the
# build's compile time (gtest's macros expand to much code), and "-O0 -g1"
# takes about a third less of it than "-Og -g", while the libraries they test
# keep the optimisation and debug information the build was given (-O1 -g in
# CI), so the tests run as fast and a sanitizer report still names file and
# line. TAVO_TEST_FLAGS= (empty) compiles them as the rest.
if(TAVO_SANITIZE)
    set(TAVO_TEST_FLAGS "-O0;-g1" CACHE STRING "Compile flags of the test executables' own code")
else()
    set(TAVO_TEST_FLAGS "" CACHE STRING "Compile flags of the test executables' own code")
endif()
set(TAVO_TEST_COMPILE_OPTIONS ${TAVO_TEST_FLAGS})

# The undefined-behaviour checks double the compile time of a test file (gtest's
# expansions are almost all member calls, each checked for its object's type,
# null and alignment), while what the tests exercise is the libraries' code,
# which keeps every check. So the test executables' own code is instrumented
# for addresses only; TAVO_TEST_UBSAN=ON checks it for undefined behaviour too.
option(TAVO_TEST_UBSAN "Check the test files' own code for undefined behaviour too" OFF)
if(TAVO_SANITIZE AND NOT TAVO_TEST_UBSAN)
    list(APPEND TAVO_TEST_COMPILE_OPTIONS -fno-sanitize=undefined)
endif()

# The test files are compiled in batches of eight, one translation unit a
# batch: each test file parses gtest and the headers of the code it tests,
# which is most of its compile time. A test file's own helpers therefore live
# in a namespace named after the file (or are static members of its fixture),
# not in an anonymous namespace another file of the batch may share.
option(TAVO_TEST_UNITY "Compile the test files in batches" ON)
function(tavo_test_compile target)
    target_compile_options(${target} PRIVATE ${TAVO_TEST_COMPILE_OPTIONS})
    if(TAVO_TEST_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        # A fixture in a file's anonymous namespace is, seen from the batch,
        # in an included file: GCC then warns about every test derived from it.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
endfunction()

# tavo_test(<name> DIRS <dir>... LIBS <lib>... [SPLIT]): one test executable of
# a layer, registered in CTest: as one entry, or with SPLIT as one entry per
# folder of DIRS so that CTest runs them side by side.
function(tavo_test name)
    cmake_parse_arguments(T "SPLIT" "" "DIRS;LIBS" ${ARGN})
    tavo_sources(srcs ${T_DIRS})
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    tavo_target_defaults(${name})
    tavo_test_compile(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock Threads::Threads)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    # Starting a sanitized process costs about a second, so each case in a
    # process of its own would dominate CI: an entry runs many.
    if(NOT T_SPLIT)
        add_test(NAME ${name} COMMAND ${TAVO_TEST_RUNNER} $<TARGET_FILE:${name}> --gtest_color=no
                 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TAVO_TEST_ENV}" TIMEOUT 900)
        return()
    endif()
    # An entry per folder runs the test suites its files define (a suite
    # defined in two folders runs with the first); a last entry runs every
    # suite none of them names (one added since the configuration), so no
    # test is left out and none runs twice.
    set(named)
    foreach(dir ${T_DIRS})
        tavo_sources(files ${dir})
        set(suites)
        foreach(source ${files})
            file(STRINGS ${source} lines REGEX "^TEST(_F)?\\([A-Za-z0-9_]+,")
            foreach(line ${lines})
                string(REGEX REPLACE "^TEST(_F)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
                if(NOT suite IN_LIST named)
                    list(APPEND suites ${suite})
                    list(APPEND named ${suite})
                endif()
            endforeach()
        endforeach()
        if(suites)
            list(JOIN suites ".*:" filter)
            add_test(NAME ${name}.${dir} COMMAND ${TAVO_TEST_RUNNER} $<TARGET_FILE:${name}> --gtest_color=no "--gtest_filter=${filter}.*"
                     WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
            set_tests_properties(${name}.${dir} PROPERTIES ENVIRONMENT "${TAVO_TEST_ENV}" TIMEOUT 900)
        endif()
    endforeach()
    set(exclude "")
    if(named)
        list(JOIN named ".*:" exclude)
        set(exclude "-${exclude}.*")
    endif()
    add_test(NAME ${name}.others COMMAND ${TAVO_TEST_RUNNER} $<TARGET_FILE:${name}> --gtest_color=no "--gtest_filter=${exclude}"
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${name}.others PROPERTIES ENVIRONMENT "${TAVO_TEST_ENV}" TIMEOUT 900)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/TavoLayers.cmake)

# tavo_layer_check(<target> <unit>): the target's build first checks that the
# unit's files include nothing from a unit above it (TavoLayerCheck.cmake).
# The check runs again whenever a file of the unit changes.
function(tavo_layer_check target unit)
    set(files)
    foreach(d ${TAVO_UNIT_${unit}_DIRS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/${d}/*.h ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.c)
        list(APPEND files ${found})
    endforeach()
    if(NOT files)
        return()
    endif()
    set(stamp ${CMAKE_BINARY_DIR}/layers/${unit}.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DTAVO_ROOT=${CMAKE_SOURCE_DIR} -DUNIT=${unit} -DSTAMP=${stamp}
                -P ${CMAKE_SOURCE_DIR}/cmake/TavoLayerCheck.cmake
        DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/TavoLayers.cmake ${CMAKE_SOURCE_DIR}/cmake/TavoLayerCheck.cmake
        COMMENT "Checking the layer order of ${unit}"
        VERBATIM)
    add_custom_target(layers_${unit} DEPENDS ${stamp})
    add_dependencies(${target} layers_${unit})
endfunction()

# tavo_unit_library(<target> UNIT <unit> [LINKS <lib>...] [PRIVATE_LINKS <lib>...]
#                   [INCLUDE_DIRS <dir>...]): the static library of a unit's
# folders, linking the libraries below it; an interface library while the
# unit's folders hold no sources yet, so the units above link it unchanged.
function(tavo_unit_library target)
    cmake_parse_arguments(L "" "UNIT" "LINKS;PRIVATE_LINKS;INCLUDE_DIRS" ${ARGN})
    set(srcs)
    foreach(d ${TAVO_UNIT_${L_UNIT}_DIRS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.c)
        list(APPEND srcs ${found})
    endforeach()
    if(srcs)
        add_library(${target} STATIC ${srcs})
        tavo_target_defaults(${target})
        tavo_unity(${target})
        target_include_directories(${target} PUBLIC ${L_INCLUDE_DIRS})
        target_link_libraries(${target} PUBLIC ${L_LINKS} PRIVATE ${L_PRIVATE_LINKS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${L_INCLUDE_DIRS})
        target_link_libraries(${target} INTERFACE ${L_LINKS})
    endif()
    tavo_layer_check(${target} ${L_UNIT})
    set_property(GLOBAL PROPERTY TAVO_UNIT_${L_UNIT}_TARGET ${target})
endfunction()

# tavo_check_layer_coverage(): configuration stops on a source folder that
# belongs to no unit, so a new folder is placed in the order before it builds.
function(tavo_check_layer_coverage)
    set(dirs)
    foreach(u ${TAVO_UNITS})
        list(APPEND dirs ${TAVO_UNIT_${u}_DIRS})
    endforeach()
    set(strays)
    foreach(root ${TAVO_LAYER_ROOTS})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
             ${CMAKE_SOURCE_DIR}/${root}/*.h ${CMAKE_SOURCE_DIR}/${root}/*.cpp ${CMAKE_SOURCE_DIR}/${root}/*.c)
        foreach(f ${found})
            set(placed FALSE)
            foreach(d ${dirs})
                string(FIND "${f}" "${d}/" at)
                if(at EQUAL 0)
                    set(placed TRUE)
                    break()
                endif()
            endforeach()
            if(NOT placed)
                get_filename_component(folder ${f} DIRECTORY)
                list(APPEND strays ${folder})
            endif()
        endforeach()
    endforeach()
    if(strays)
        list(REMOVE_DUPLICATES strays)
        message(FATAL_ERROR "Folders in no layer: ${strays}. Add them to cmake/TavoLayers.cmake and ARCHITECTURE.md.")
    endif()
endfunction()

# tavo_link_by_includes(<target> <file>...): links the target against the
# library of the highest unit the files include (and so everything below
# it); nothing when they include none of ours. For the developer tools.
function(tavo_link_by_includes target)
    set(top "")
    set(toprank 0)
    foreach(file ${ARGN})
        tavo_includes_of(incs ${file})
        foreach(inc ${incs})
            tavo_unit_of_include(u "${inc}")
            if(u AND TAVO_UNIT_${u}_RANK GREATER toprank)
                set(top ${u})
                set(toprank ${TAVO_UNIT_${u}_RANK})
            endif()
        endforeach()
    endforeach()
    if(top)
        get_property(lib GLOBAL PROPERTY TAVO_UNIT_${top}_TARGET)
        if(NOT lib)
            message(FATAL_ERROR "${target} includes from ${top}, which has no library")
        endif()
        target_link_libraries(${target} PRIVATE ${lib})
    endif()
endfunction()

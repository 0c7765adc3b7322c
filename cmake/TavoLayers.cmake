# The layer table: every folder of code belongs to one unit, and a unit's
# files include only from units of the same or a lower rank. The build checks
# it (TavoLayerCheck.cmake runs before each unit's library is compiled) and
# configuration refuses a source folder that belongs to no unit. ARCHITECTURE.md
# explains the order; change the two together.
#
# tavo_unit(<name> RANK <n> DIRS <folder>... [SPELLINGS <prefix>...])
#   DIRS are relative to the repository root. SPELLINGS are the starts of the
#   include paths that reach the unit's headers; by default each folder
#   followed by "/" (game headers are included root-relative).
#
# This file is plain data: the build and the check script both include it.

set(TAVO_UNITS)
macro(tavo_unit name)
    cmake_parse_arguments(_U "" "RANK" "DIRS;SPELLINGS" ${ARGN})
    list(APPEND TAVO_UNITS ${name})
    set(TAVO_UNIT_${name}_RANK ${_U_RANK})
    set(TAVO_UNIT_${name}_DIRS ${_U_DIRS})
    if(_U_SPELLINGS)
        set(TAVO_UNIT_${name}_SPELLINGS ${_U_SPELLINGS})
    else()
        set(TAVO_UNIT_${name}_SPELLINGS)
        foreach(_d ${_U_DIRS})
            list(APPEND TAVO_UNIT_${name}_SPELLINGS "${_d}/")
        endforeach()
    endif()
endmacro()

# 1. The port: Win32 and DirectX on SDL2, OpenGL, OpenAL Soft, FFmpeg.
tavo_unit(port RANK 10 DIRS Platform/Port SPELLINGS Port/)

# 2. The engine library, in three steps. lib (the library's start-up, which
#    starts every subsystem) sits at the top.
set(_kr Platform/Libs/krLib/src)
tavo_unit(krBase RANK 20 DIRS ${_kr}/core ${_kr}/event ${_kr}/input ${_kr}/math ${_kr}/overlay
          SPELLINGS core/ event/ input/ math/ overlay/)
tavo_unit(krGraph RANK 21 DIRS ${_kr}/graph SPELLINGS graph/)
tavo_unit(krLib RANK 22 DIRS ${_kr}/overlay_widget ${_kr}/sound ${_kr}/video ${_kr}/lib
          SPELLINGS overlay_widget/ sound/ video/ lib/)

# 3. The world framework.
tavo_unit(krWorld RANK 30 DIRS Platform/krWorld SPELLINGS krWorld/ krResident/ krWorldExample/)

# 4. The game, lower half: the game loop, the design data, the path finder,
#    then the simulation (actors, attractions, park).
tavo_unit(Gameloop RANK 40 DIRS CORE/Src/Gameloop)
tavo_unit(GameData RANK 41 DIRS APPLI/Src/GameData)
tavo_unit(Pathfinding RANK 42 DIRS AI/Src/Pathfinding)
tavo_unit(SimuBase RANK 43 DIRS SIMU/Src/SimuBase)
tavo_unit(SimuActor RANK 44 DIRS SIMU/Src/SimuActor)
tavo_unit(SimuAttraction RANK 45 DIRS SIMU/Src/SimuAttraction)
tavo_unit(SimuPark RANK 46 DIRS SIMU/Src/SimuPark)

# 5. The game, upper half: behaviours, the park world, park display and
#    animation, game audio, views, scenarios, the park application, the
#    program. A folder that does not exist yet simply builds nothing.
tavo_unit(Behavior RANK 50 DIRS AI/Src/ParkBehavior AI/Src/ShowBehavior)
tavo_unit(ParkWorld RANK 51 DIRS APPLI/Src/TavoResident APPLI/Src/ParkWorld)
tavo_unit(Display RANK 52 DIRS ANIM/Src DISPLAY/Src)
tavo_unit(GameSound RANK 53 DIRS SOUND/Src)
tavo_unit(View RANK 54 DIRS VIEW/Src)
tavo_unit(Scenario RANK 55 DIRS APPLI/Src/Scenario)
tavo_unit(ParkAppli RANK 56 DIRS APPLI/Src/ParkAppli)
tavo_unit(TavoAppli RANK 57 DIRS APPLI/Src/TavoAppli)

# The folders below which every source folder must belong to a unit.
set(TAVO_LAYER_ROOTS Platform/Libs/krLib/src CORE/Src APPLI/Src AI/Src SIMU/Src ANIM DISPLAY SOUND VIEW)

# tavo_unit_of_include(<out> <spelling>): the unit an include path reaches,
# empty when none (system headers, same-folder spellings).
function(tavo_unit_of_include out spelling)
    foreach(u ${TAVO_UNITS})
        foreach(s ${TAVO_UNIT_${u}_SPELLINGS})
            string(FIND "${spelling}" "${s}" at)
            if(at EQUAL 0)
                set(${out} ${u} PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

# tavo_unit_files(<out> <root> <unit>): the unit's .h, .cpp and .c files.
function(tavo_unit_files out root unit)
    set(files)
    foreach(d ${TAVO_UNIT_${unit}_DIRS})
        file(GLOB_RECURSE found ${root}/${d}/*.h ${root}/${d}/*.cpp ${root}/${d}/*.c)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# tavo_includes_of(<out> <file>): the quoted include paths of a file.
function(tavo_includes_of out file)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(found)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
            list(APPEND found "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# tavo_line_of(<out> <file> <text>): the number of the first line holding the
# text (for messages).
function(tavo_line_of out file text)
    file(READ ${file} content)
    string(FIND "${content}" "${text}" at)
    string(SUBSTRING "${content}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks n)
    math(EXPR n "${n} + 1")
    set(${out} ${n} PARENT_SCOPE)
endfunction()

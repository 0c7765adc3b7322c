// The park's module-wide references that attractions and their elements read
// instead of holding their own pointers: the occupation codes of walls and
// elements and the show-timing block of the design data. The park sets them
// when it is created; the codes start at their usual values so that walls
// and elements work before any park exists.
#pragma once
#include <cstdint>

struct pwdShowTiming;

extern std::uint16_t g_WallCode; // 7
extern std::uint16_t g_ElementCode; // 6
// Null until the park publishes it; the attraction's interest then does not
// fade (rate 0).
extern const pwdShowTiming* g_pShowTiming;

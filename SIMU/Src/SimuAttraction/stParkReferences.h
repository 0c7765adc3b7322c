// The park's module-wide references that the simulation's objects read
// instead of holding their own pointers: the occupation codes of walls and
// elements, the show-timing block and the general-parameter block of the
// design data. The park (spPark) publishes them when it is created and
// withdraws the blocks when it goes; the codes start at their usual values
// so that walls and elements also work outside a park (tools and tests).
#pragma once
#include <cstdint>

struct pwdShowTiming;

extern std::uint16_t g_WallCode; // 7
extern std::uint16_t g_ElementCode; // 6
// Null while no park exists; the attraction's interest then does not fade
// (rate 0) and a victory lasts no time.
extern const pwdShowTiming* g_pShowTiming;
// The general-parameter block (4 x 4 reals, row by row); null while no park
// exists.
extern const float* g_pGeneralParameters;

// The park's module-wide references that the simulation's objects read
// instead of holding their own: the occupation codes of walls and elements.
// The park (spPark) publishes them when it is created; they start at their
// usual values so that walls and elements also work outside a park (tools
// and tests).
#pragma once
#include <cstdint>

extern std::uint16_t g_WallCode;    // 7
extern std::uint16_t g_ElementCode; // 6

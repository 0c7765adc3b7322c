/*
 * Defines the occupation codes with their starting values.
 */
#include "SIMU/Src/SimuAttraction/stParkReferences.h"

#include "SIMU/Src/SimuBase/spOccupationGrid.h"

std::uint16_t g_WallCode = spOCC_WALL;
std::uint16_t g_ElementCode = spOCC_ELEMENT;

// Kept so that the park's spelling still reaches the class, which lives in
// SimuBase below the actors and attractions that use it.
#pragma once
#include "SIMU/Src/SimuBase/spSectorGrid.h"

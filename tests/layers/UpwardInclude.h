// Read by the layer-order check as if it were a file of the actors
// (SimuActor): the park lies above them, so its include must be refused,
// while the engine, the path finder and the actors' own headers are allowed.
#pragma once
#include "AI/Src/Pathfinding/apfPathDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "core/krMem.h"

// The park's object lists as the simulation's parts share them: the park
// owns the lists (and the objects in them); the road network, the enclosure
// manager and the name generator hold references to them.
#pragma once
#include <vector>

#include "core/krMemSTL.h"

class saDinosaur;
class spBuilding;
class stAttraction;
class stFence;
class stShow;

template <class T>
using spList = std::vector<T, krMemSTLAllocator<T>>;

using spBuildingList = spList<spBuilding*>;
using spAttractionList = spList<stAttraction*>;
using spShowList = spList<stShow*>;
using spFenceList = spList<stFence*>;
using spDinosaurList = spList<saDinosaur*>;

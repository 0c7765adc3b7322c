// The listeners of the game residents' life cycle. The resident base calls
// every observer of the global list, in list order, with itself: when it is
// listed by the registry (Entered), before it is freed (Leaving), when it is
// announced (Created) and when it is selected or unselected. The world
// manager is the list's first member (it attaches and releases the
// residents' parts); the park interface listens too. OnResidentReleased is
// raised by the world manager, never by a resident.
#pragma once
#include <vector>

#include "core/krMemSTL.h"

class trsResident;

class trsResidentObserver {
public:
    virtual ~trsResidentObserver() = default;
    virtual void OnResidentEntered(trsResident* resident) = 0;
    virtual void OnResidentLeaving(trsResident* resident) = 0;
    virtual void OnResidentCreated(trsResident* resident) = 0;
    virtual void OnResidentReleased(trsResident* resident) = 0;
    virtual void OnResidentSelected(trsResident* resident) = 0;
    virtual void OnResidentUnselected(trsResident* resident) = 0;
};

using trsResidentObserverList = std::vector<trsResidentObserver*, krMemSTLAllocator<trsResidentObserver*>>;

// Made and freed by the world manager; null while no park world exists (the
// residents then tell nobody).
extern trsResidentObserverList* g_pResidentObservers;

// The link prototypes: one prototype link per link class, found by class id;
// its CreateInstance makes new links of that class. The framework's link
// classes are built in (lkMatrix, class id 2), so the registry needs no
// set-up and works before the world is made.
#pragma once
#include <cstdint>

class lkLink;

class wdLinkPrototype {
public:
    // The prototype link of the class id, or null when no link class has it.
    static const lkLink* FindByClassID(std::int32_t classID);
    // The class name of the class id, or null.
    static const char* FindName(std::int32_t classID);
    // A new link of the class id (krNEW, delete with krDELETE), or null.
    static lkLink* CreateLink(std::int32_t classID);
};

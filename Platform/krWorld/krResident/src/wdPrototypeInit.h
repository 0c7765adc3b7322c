// Registers the prototypes of the framework's own resident classes.
#pragma once

class wdPrototypeInit {
public:
    // Adds, in this order, the prototypes of the 3-D tree (class id 4) and
    // of the movable resident (class id 5) to the prototype registry.
    static void RegisterAll();
};

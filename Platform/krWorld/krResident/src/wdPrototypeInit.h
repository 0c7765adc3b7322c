// Registers the prototypes of the framework's own resident classes.
#pragma once

class wdPrototypeInit {
public:
    // Adds, in this order, the 3-D tree's prototype (class id 4) to the
    // prototype registry.
    static void RegisterAll();
};

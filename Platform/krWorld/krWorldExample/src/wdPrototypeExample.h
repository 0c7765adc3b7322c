// Registers the prototypes of the framework's example residents.
#pragma once

class wdPrototypeExample {
public:
    // Adds to the prototype registry, in this order, a camera, an item, a
    // light, a billboard, a particle emitter, an actor and a merge actor
    // resident.
    static void RegisterAll();
};

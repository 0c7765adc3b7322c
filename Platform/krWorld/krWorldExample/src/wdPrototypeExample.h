// Registers the prototypes of the framework's example residents.
#pragma once

class wdPrototypeExample {
public:
    // Adds to the prototype registry, in this order, a camera, an item, a
    // light, a billboard and a particle emitter resident. The actors join the
    // list when they are built.
    static void RegisterAll();
};

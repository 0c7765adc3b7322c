// The parts of a resident that live above the park world: its scene
// element (the park display), its animator (the dinosaur animation) and its
// sound emitter (the park audio). The park world owns these interfaces; the
// display, the animation and the audio derive their objects from them. A
// resident holds its own parts, bound when the world manager attaches them,
// and asks them directly what it needs (the selection mark, a cage's team
// colour); the world manager hands them back to the subsystem that made
// them for release. Only the subsystem that made a part turns it back into
// its own class.
#pragma once
#include <cstdint>

// A scene element of the park display.
class trsSceneElement {
public:
    virtual ~trsSceneElement() = default;
    // Shows or hides the selection mark (a dinosaur's marker and need
    // billboard, a building's marker, an attraction's feature marks).
    virtual void SetMark(bool mark) = 0;
    // Colours the team border of element elementIndex of a show's graphics
    // with the team; elements without team borders ignore it.
    virtual void ShowTeam(std::int32_t elementIndex, std::int32_t team) = 0;
};

// A dinosaur's animator.
class trsAnimator {
public:
    virtual ~trsAnimator() = default;
};

// The sound emitters of dinosaurs, employees and visitors, and the sounds
// of an attraction (its crowd, its features, its bound buildings).
class trsDinosaurSound {
public:
    virtual ~trsDinosaurSound() = default;
};

class trsPersonSound {
public:
    virtual ~trsPersonSound() = default;
};

class trsVisitorSound {
public:
    virtual ~trsVisitorSound() = default;
};

class trsAttractionSound {
public:
    virtual ~trsAttractionSound() = default;
};

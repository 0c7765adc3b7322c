// The world of their own the example residents' targets read in: the
// prototypes with the engine's and the example classes registered, the
// name list, the resident list with its world, the selection, the camera
// and light lists and the static mesh bank, made in that order and gone
// with it.
#pragma once
#include "krResident/src/wdCameraCtrl.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"
#include "krWorldExample/src/wdLightCtrl.h"
#include "krWorldExample/src/wdPrototypeExample.h"
#include "krWorldExample/src/wdStaticMeshBank.h"

namespace tavofuzz {

struct ExampleWorld {
    wdPrototype prototypes;
    const bool registered = RegisterClasses();
    wdNameCtrl names;
    wdResidentCtrl residents;
    const bool created = CreateWorld(residents);
    wdSelectCtrl selection;
    wdCameraCtrl cameras;
    wdLightCtrl lights;
    wdStaticMeshBank bank;

private:
    static bool RegisterClasses()
    {
        wdPrototypeInit::RegisterAll();
        wdPrototypeExample::RegisterAll();
        return true;
    }
    static bool CreateWorld(wdResidentCtrl& list)
    {
        list.CreateWorld();
        return true;
    }
};

} // namespace tavofuzz

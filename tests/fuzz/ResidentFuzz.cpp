// Residents' text forms and command files: in a world of its own, one
// resident of every registered class reads the input as its text form,
// writes its form again and runs the input as a command file.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "core/krFileFunc.h"
#include "krResident/src/rsResident.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"

namespace {

// Class ids of the framework and the game lie below this.
constexpr int kClassIDLimit = 64;

} // namespace

TAVO_FUZZ_TARGET(Resident)
{
    tavofuzz::InputFile file(data, size, "world/resident.txt");
    const krString path(file.Path());
    krString text;
    LoadTxtFile(text, path);

    wdPrototype prototypes;
    wdPrototypeInit::RegisterAll();
    wdNameCtrl names;
    wdResidentCtrl residents;
    residents.CreateWorld();
    wdSelectCtrl selection;
    for (int classID = 0; classID < kClassIDLimit; ++classID) {
        if (!prototypes.FindByClassID(classID))
            continue;
        rsResidentID handle;
        handle.CreateResident(classID);
        rsResident* resident = handle.Get();
        if (!resident)
            continue;
        int position = 0;
        resident->ReadTxt(text, position);
        krString form;
        resident->WriteTxt(form);
        resident->LoadTxt(path);
        selection.Select(handle);
        handle.Destroy();
        residents.FlushDestroyed();
    }
    return 0;
}

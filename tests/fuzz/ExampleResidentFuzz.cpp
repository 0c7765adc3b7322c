// The example residents' text forms (camera, item, light, billboard,
// particle emitter): in a world of its own with its light list and static
// mesh bank, one resident of each example class reads the input as its text
// form, writes its form again, and a fresh resident of the class reads that
// written form back.
#include "ExampleWorldFuzz.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "core/krFileFunc.h"
#include "krResident/src/rsResident.h"

namespace {

// The class names wdPrototypeExample registers.
const char* const kExampleClasses[] = {"rsCamera", "rsItem", "rsLight", "rsBillboard", "rsParticle"};

} // namespace

TAVO_FUZZ_TARGET(ExampleResident)
{
    tavofuzz::InputFile file(data, size, "world/example.txt");
    krString text;
    LoadTxtFile(text, krString(file.Path()));

    tavofuzz::ExampleWorld world;
    for (const char* className : kExampleClasses) {
        const rsResident* prototype = world.prototypes.FindByName(className);
        if (!prototype)
            continue;
        rsResidentID reader, copy;
        reader.CreateResident(prototype->GetClassID());
        copy.CreateResident(prototype->GetClassID());
        rsResident* resident = reader.Get();
        rsResident* again = copy.Get();
        if (!resident || !again)
            continue;
        int position = 0;
        resident->ReadTxt(text, position);
        krString form;
        resident->WriteTxt(form);
        position = 0;
        again->ReadTxt(form, position);
        reader.Destroy();
        copy.Destroy();
        world.residents.FlushDestroyed();
    }
    return 0;
}

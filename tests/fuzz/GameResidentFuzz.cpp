// The game residents' saved forms and show template files. The first byte
// chooses the class (or the template reader), the second the save version
// (1 to the current one); the rest is the form.
#include <memory>

#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/TavoResident/trsAnimal.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"

TAVO_FUZZ_TARGET(GameResident)
{
    const int which = tavofuzz::TakeByte(data, size) % 8;
    const std::int32_t version = 1 + tavofuzz::TakeByte(data, size) % spSAVE_VERSION;
    // Registrations of the loaded residents go to a registry of this input
    // only: a kept park's registry (another target's) is set aside meanwhile,
    // so that its entries neither reach this input nor grow with it.
    saIDProvider* const kept = g_pIDProvider;
    g_pIDProvider = nullptr;
    saIDProvider::Create();
    {
        std::unique_ptr<trsResident> resident;
        switch (which) {
        case 0: resident = std::make_unique<trsDinosaur>(); break;
        case 1: resident = std::make_unique<trsVisitor>(); break;
        case 2: resident = std::make_unique<trsEmployee>(); break;
        case 3: resident = std::make_unique<trsAnimal>(); break;
        case 4: resident = std::make_unique<trsShow>(); break;
        case 5: resident = std::make_unique<trsFence>(); break;
        case 6: resident = std::make_unique<trsBuilding>(); break;
        default: {
            krStringList lines;
            trsShow show;
            if (pwdSplitShowText(reinterpret_cast<const char*>(data), size, lines))
                show.ReadTemplateLines(lines, "fuzz");
            break;
        }
        }
        if (resident) {
            tavofuzz::InputStream s(data, size);
            if (resident->LoadData(s, version)) {
                // What was taken must write out again.
                tavofuzz::InputStream sink(nullptr, 0);
                resident->SaveData(sink);
            }
        }
    }
    saIDProvider::Destroy();
    g_pIDProvider = kept;
    return 0;
}

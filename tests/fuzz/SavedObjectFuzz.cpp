// Each object's saved form, read into the matching object of the park of
// FuzzPark.h (or a fresh one where the object stands alone). The first byte
// chooses the object, the second the save version (1 to the current one) and,
// with its top bit, the world-file form.
#include "FuzzPark.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

TAVO_FUZZ_TARGET_KEEPING_STATE(SavedObject)
{
    tavofuzz::FuzzPark& park = tavofuzz::ThePark();
    const int which = tavofuzz::TakeByte(data, size) % 20;
    const std::uint8_t v = tavofuzz::TakeByte(data, size);
    const std::int32_t version = 1 + (v & 0x7F) % tavofuzz::kSaveVersion;
    const bool worldFile = (v & 0x80) != 0;
    tavofuzz::InputStream s(data, size);
    switch (which) {
    case 0: {
        saGenotype genotype;
        genotype.Load(s, version);
        break;
    }
    case 1:
        if (!park.m_Dinosaurs.empty())
            park.m_Dinosaurs[0]->Load(s, version);
        break;
    case 2: park.m_pKeeper->Load(s, version); break;
    case 3: park.m_pVisitor->Load(s, version); break;
    case 4: park.m_pFence->Load(s, version); break;
    case 5: park.m_pShow->Load(s, version, worldFile); break;
    case 6: park.m_pLunchBox->Load(s, version); break;
    case 7: park.m_pCage->Load(s, version); break;
    case 8: park.m_pFarm->Load(s, version, worldFile); break;
    case 9: park.m_pLunchDoor->Load(s, version, worldFile); break;
    case 10: park.m_pEntrance->Load(s, version, worldFile); break;
    case 11: park.Park().GetFinance().Load(s, version, worldFile); break;
    case 12: park.Park().GetEnclosureManager().Load(s, version); break;
    case 13: park.Park().GetScheduleManager().Load(s, version, worldFile); break;
    case 14: park.Park().GetRoadNetwork().Load(s); break;
    case 15: park.Sim().GetLaboratory()->Load(s, version, worldFile); break;
    case 16: park.Sim().GetStore()->Load(s, version, worldFile); break;
    case 17: {
        gdtPlayerProgress progress;
        progress.Load(s, version);
        break;
    }
    case 18: park.Design().LoadAvailability(s, version, worldFile); break;
    default: park.Park().Load(s, version, worldFile); break;
    }
    return 0;
}

// The world section of a save read into the kept park: the first byte
// chooses the save version (1 to the current one), the second whether it is
// a campaign world file; the rest is the section. Each input is read by a
// world of its own (registries, world manager) over the one park, and leaves
// again before the next. A section taken has every building on the island.
#include <cstdlib>

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "FuzzPark.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"

TAVO_FUZZ_TARGET_KEEPING_STATE(WorldSection)
{
    const std::int32_t version = 1 + tavofuzz::TakeByte(data, size) % spSAVE_VERSION;
    const bool worldFile = (tavofuzz::TakeByte(data, size) & 1) != 0;
    tavofuzz::FuzzPark& park = tavofuzz::ThePark();
    if (g_pResidentCtrl)
        return 0; // another world is running; the section needs its own
    spVisitorProfileTable* profiles = park.Sim().GetProfiles();
    const std::size_t keptProfiles = profiles ? profiles->m_Records.size() : 0;
    {
        wdPrototype prototypes;
        wdPrototypeInit::RegisterAll();
        wdNameCtrl names;
        wdResidentCtrl residents;
        residents.CreateWorld();
        wdSelectCtrl selection;
        pwdWorldManager::RegisterPrototypes();
        pwdWorldManager world(&park.Sim(), nullptr, nullptr, nullptr, nullptr);
        world.Init(g_DesignPaths);
        tavofuzz::InputStream in(data, size);
        if (world.Load(in, version, worldFile)) {
            for (const trsBuilding* building : world.GetBuildings())
                if (!spOccupationGrid::IsIslandCell(building->m_X, building->m_Y))
                    std::abort();
            // What was taken must write out again.
            tavofuzz::InputStream sink(nullptr, 0);
            world.Save(sink, worldFile);
        }
        world.Shutdown();
    }
    // The profiles the section added name visitor records of this input's
    // design database, gone with its world: the next input must not meet them.
    if (profiles) {
        profiles->m_VisitorCounts.resize(keptProfiles);
        profiles->m_BaseWeights.resize(keptProfiles);
        profiles->m_Maximums.resize(keptProfiles);
        profiles->m_Records.resize(keptProfiles);
    }
    return 0;
}

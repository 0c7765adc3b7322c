// The mission document read into the kept park: the first byte chooses the
// difficulty (0 to 2) and whether the park is set up (bit 2); the rest is the
// document. The mission then runs a few checks, is cleared, and the same
// document is read as the store-reload document. Each input has a world of
// its own (registries, world manager) over the one park.
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/Scenario/snoMission.h"
#include "APPLI/Src/Scenario/snoParkPort.h"
#include "FuzzPark.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"

namespace {

// The park as the mission sees it; the interface requests go nowhere.
class SilentPark : public snoParkPort {
public:
    SilentPark(spSimuManager* simu, pwdWorldManager* world) : m_pSimu(simu), m_pWorld(world) {}
    spSimuManager* GetSimuManager() override { return m_pSimu; }
    pwdWorldManager* GetWorldManager() override { return m_pWorld; }
    void ResetToNeutral() override {}
    void ShowObjectiveLights(bool) override {}
    void SetMissionInterface(bool, bool, bool, bool, bool, bool, bool) override {}
    void ShowInfoPanel(std::int32_t) override {}
    void ClearMissionPanel() override {}
    void SetMissionBriefing(const char*, const char*, const char*) override {}
    void AddMissionObjective(const char*) override {}
    void SetObjectiveMet(std::int32_t) override {}
    void SetObjectiveUnmet(std::int32_t) override {}
    void ShowOutcomePanel(const krStringW&, PanelClosed closed, void* data) override { closed(data); }
    void ShowCampaignEndPanel(const krStringW&, PanelClosed closed, void* data) override { closed(data); }
    void RequestCampaignEnd() override {}
    void PlayInterfaceSound(const char*) override {}
    void GetCameraPosition(float position[3]) override { position[0] = position[1] = position[2] = 100.0f; }

private:
    spSimuManager* m_pSimu;
    pwdWorldManager* m_pWorld;
};

} // namespace

TAVO_FUZZ_TARGET_KEEPING_STATE(Mission)
{
    const std::uint8_t choice = tavofuzz::TakeByte(data, size);
    const std::int32_t difficulty = choice % 3;
    const bool setUp = (choice & 4) != 0;
    tavofuzz::FuzzPark& park = tavofuzz::ThePark();
    if (g_pResidentCtrl)
        return 0; // another world is running; the mission needs its own
    tavofuzz::InputFile file(data, size, "mission/fuzz.ini");
    const std::string folder = (tavofuzz::ScratchFolder() / "mission").string() + "/";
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
        SilentPark port(&park.Sim(), &world);
        {
            snoMission mission(&port, difficulty);
            mission.Load(folder.c_str(), "fuzz", setUp);
            mission.Begin();
            for (int i = 0; i < 3; ++i)
                mission.Check(6.0f);
            mission.Clear();
            mission.ReloadStore(folder.c_str(), "fuzz");
        }
        // The store's offer does not pile up from input to input.
        park.Sim().GetStore()->Clear();
        world.Shutdown();
    }
    return 0;
}

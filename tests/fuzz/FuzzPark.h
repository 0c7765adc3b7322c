// The park the save targets load into, built once per process on the shipped
// design data and island: roads, an entrance and service buildings, a fence
// with three dinosaurs, a lunch box and its door, a farm with a keeper, a
// fight show with a judge and two cages, visitors. A save is read into a park
// that already holds its objects, as the world manager does.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuPark/spSimuPaths.h"
#include "SIMU/Src/SimuPark/spStaffRoster.h"
#include "APPLI/Src/GameData/GameData.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "core/krMem.h"
#include "core/krStream.h"

namespace tavofuzz {

// The save-game version the park's loaders are fuzzed at.
constexpr std::int32_t kSaveVersion = spSAVE_VERSION;

// Owns a design database and a simulation manager and fills the simulation with linked objects.
// The constructor initialises the manager with addresses inside the database, loads the landscape,
// then lets Build place the objects and record pointers to those that callers need. ThePark shares
// one instance, so whatever one input changes in it is still there for the next. WriteSaveSeeds
// takes that same park and serialises it whole and object by object, putting choice bytes in front
// of each result.
class FuzzPark {
public:
    FuzzPark() : m_Design(g_DesignPaths), m_Sim("data/")
    {
        // A fixed seed starts the port's random sequence at the same point in each process, so
        // draws made while building repeat from run to run.
        port::srand(5);
        const spSimuPaths p = spSimuPaths::Shipped();
        m_Sim.Init(p, &m_Design.GetShowTiming(), &m_Design.m_General.m_TimeScale, m_Design.GetGeneralTable());
        m_Sim.InitLandscape("DATA\\Design\\Landscape\\isl01\\isl01_height.raw",
                            "DATA\\Design\\Landscape\\isl01\\isl01_blocked.raw");
        // Comes last because Build adds objects to the park of a manager that already has its
        // tables and landscape.
        Build();
    }

    spSimuManager& Sim() { return m_Sim; }
    spPark& Park() { return *m_Sim.GetPark(); }
    pwdDesignDataBase& Design() { return m_Design; }

    // These pointers are filled in by Build and are not deleted here.
    stFence* m_pFence = nullptr;
    stShow* m_pShow = nullptr;
    stLunchBox* m_pLunchBox = nullptr;
    stCage* m_pCage = nullptr;
    spBuilding* m_pFarm = nullptr;
    spBuilding* m_pLunchDoor = nullptr;
    spBuilding* m_pEntrance = nullptr;
    saEmployee* m_pKeeper = nullptr;
    saVisitor* m_pVisitor = nullptr;
    // Holds just the dinosaurs that were really created, so it can have fewer than three entries.
    std::vector<saDinosaur*> m_Dinosaurs;

private:
    // Linear search ignoring case; the first match wins and a missing name gives null. The result
    // points into the list itself, so it holds only while the list keeps its elements in place.
    // The decltype is never evaluated, so an empty list is fine.
    template <class List>
    static auto Find(List& list, const char* name) -> decltype(&list[0].m_Data)
    {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].m_Name.IsEqualNoCase(name))
                return &list[i].m_Data;
        return nullptr;
    }
    // Separate from Find because AddFeature is given the whole feature record, name included, and
    // not an m_Data part.
    const pwdFeatureRecord* Feature(const char* name)
    {
        for (int i = 0; i < m_Design.m_Features.size(); ++i)
            if (m_Design.m_Features[i].m_Name.IsEqualNoCase(name))
                return &m_Design.m_Features[i];
        return nullptr;
    }

    // The order matters: the fence and show must exist before features are added to them, and
    // farm, keeper, door and box before they are linked.
    void Build()
    {
        m_Sim.AddVisitorProfile(m_Design.m_VisitorTypes[0].GetKey(), 100, 40);
        m_Sim.AddVisitorProfile(m_Design.m_VisitorTypes[1].GetKey(), 100, 40);
        Park().GetRoadNetwork().AddRoad(470, 496, 560, 496, true);
        Park().GetRoadNetwork().AddRoad(470, 503, 560, 503, true);
        m_pFence = m_Sim.AddFence(520, 530, 570, 580, Find(m_Design.m_Walls, "FenceWood"), 0);
        m_pShow = m_Sim.AddShow(400, 520, 460, 580, Find(m_Design.m_Walls, "ShowArena"), 0);
        // The cast is unchecked, so it relies on the "LunchBox" record producing an stLunchBox;
        // the two cage casts below rely on "Cage" in the same way.
        m_pLunchBox = static_cast<stLunchBox*>(Park().AddFeature(m_pFence, 5, 5, 0, Feature("LunchBox"), 0));
        Park().AddFeature(m_pShow, 5, 5, 0, Feature("Judge"), 0);
        m_pCage = static_cast<stCage*>(Park().AddFeature(m_pShow, 10, 10, 0, Feature("Cage"), 0));
        auto* cage1 = static_cast<stCage*>(Park().AddFeature(m_pShow, 20, 10, 0, Feature("Cage"), 0));
        m_pKeeper = m_Sim.AddEmployee(Find(m_Design.m_Employees, "Keeper"), 0);
        m_pEntrance = m_Sim.AddBuilding(500, 503, 0, Find(m_Design.m_Buildings, "Entrance"), 0);
        m_Sim.AddBuilding(480, 507, 0, Find(m_Design.m_Buildings, "Restaurant"), 0);
        m_pFarm = m_Sim.AddBuilding(440, 507, 0, Find(m_Design.m_Buildings, "Farm"), 0);
        m_pLunchDoor = m_Sim.AddBuilding(515, 540, 0, Find(m_Design.m_Buildings, "LunchDoor"), 0);
        // Bound to the show, so it has to follow AddShow.
        m_Sim.AddBoundBuilding(465, 540, 0, Find(m_Design.m_Buildings, "Stand"), m_pShow, 0);
        for (const char* name : {"Trike", "Anky", "Stego"}) {
            saGenotype g;
            g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + name + ".gen").c_str());
            saDinosaur* d = m_Sim.NewDinosaur(g, 0);
            if (!d)
                continue;
            // Recorded before placement: a dinosaur for which no place is found still belongs to
            // the list and the fence, but is not entered.
            m_Dinosaurs.push_back(d);
            m_pFence->AddDinosaur(d);
            float position[2], heading[2];
            if (m_pFence->FindPlacement(d, position, heading, false))
                m_pFence->EnterDinosaur(d, position, heading);
        }
        // The link is made from both sides, the farm's roster and the keeper's work place.
        if (m_pFarm && m_pKeeper) {
            static_cast<spStaffRoster*>(m_pFarm)->AddEmployee(m_pKeeper);
            m_pKeeper->AssignWorkPlace(m_pFarm);
        }
        if (m_pLunchDoor)
            static_cast<spLunchDoor*>(m_pLunchDoor)->m_pLunchBox = m_pLunchBox;
        // Runs once the farm and the door are in the park and the door knows its lunch box.
        Park().AssignLunchDoorsToFarms();
        // Needs two dinosaurs for two opposing cages: the first goes to team 0, the second to team
        // 1.
        if (m_pCage && cage1 && m_Dinosaurs.size() >= 2) {
            m_pShow->SetCageTeam(m_pCage, 0);
            m_pShow->SetCageTeam(cage1, 1);
            m_pShow->AssignDinosaur(m_Dinosaurs[0], m_pCage);
            m_pShow->AssignDinosaur(m_Dinosaurs[1], cage1);
        }
        // Passes 0, 1, 0 in turn; m_pVisitor ends up as the last of the three.
        for (int i = 0; i < 3; ++i)
            m_pVisitor = m_Sim.AddVisitor(i % 2, 0);
    }

    // Must stay declared before m_Sim: members are built in this order and destroyed in reverse,
    // so the data whose addresses the manager receives outlives it.
    pwdDesignDataBase m_Design;
    spSimuManager m_Sim;
};

// The one park of the process, built on first use.
inline FuzzPark& ThePark()
{
    // A function-local static, so the cost of building falls on the first call and not on program
    // start.
    static FuzzPark park;
    return park;
}

// Writes the seeds of the save targets: the park's whole save in both forms
// and each object's saved form, behind the targets' choice bytes.
inline bool WriteSaveSeeds(const std::filesystem::path& corpus)
{
    FuzzPark& park = ThePark();
    int written = 0;
    // Writes the head bytes followed by the stream's bytes, replacing a file of the same name. A
    // file that cannot be opened is simply not counted, which the final check turns into a
    // failure.
    auto put = [&](const char* target, const std::string& name, std::initializer_list<std::uint8_t> head,
                   const krTestMemoryStream& out) {
        const std::filesystem::path folder = corpus / target;
        std::filesystem::create_directories(folder);
        std::vector<std::uint8_t> bytes(head);
        bytes.insert(bytes.end(), out.Bytes().begin(), out.Bytes().end());
        if (std::FILE* f = std::fopen((folder / name).string().c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            ++written;
        }
    };
    const std::uint8_t current = std::uint8_t(kSaveVersion - 1); // the version byte of the current version
    for (bool world : {false, true}) {
        krTestMemoryStream out;
        park.Sim().Save(out, world);
        put("SimulationSave", world ? "park_world" : "park", {std::uint8_t(world ? 1 : 0)}, out);
    }
    // Each object seed has two head bytes: the object's number, then the version byte with its top
    // bit set for the world form. The version must therefore fit in the lower seven bits.
    auto object = [&](int which, const char* name, bool world, auto save) {
        krTestMemoryStream out;
        save(out);
        put("SavedObject", name, {std::uint8_t(which), std::uint8_t(current | (world ? 0x80 : 0))}, out);
    };
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    object(0, "genotype", false, [&](krStream& s) { genotype.Save(s); });
    // Without a dinosaur this seed is skipped and the count falls short.
    if (!park.m_Dinosaurs.empty())
        object(1, "dinosaur", false, [&](krStream& s) { park.m_Dinosaurs[0]->Save(s); });
    object(2, "employee", false, [&](krStream& s) { park.m_pKeeper->Save(s); });
    object(3, "visitor", false, [&](krStream& s) { park.m_pVisitor->Save(s); });
    object(4, "fence", false, [&](krStream& s) { park.m_pFence->Save(s); });
    object(5, "show", false, [&](krStream& s) { park.m_pShow->Save(s, false); });
    object(6, "lunchbox", false, [&](krStream& s) { park.m_pLunchBox->Save(s); });
    object(7, "cage", false, [&](krStream& s) { park.m_pCage->Save(s); });
    object(8, "farm", false, [&](krStream& s) { park.m_pFarm->Save(s, false); });
    object(9, "lunchdoor", false, [&](krStream& s) { park.m_pLunchDoor->Save(s, false); });
    object(10, "entrance", false, [&](krStream& s) { park.m_pEntrance->Save(s, false); });
    object(11, "finance", false, [&](krStream& s) { park.Park().GetFinance().Save(s, false); });
    object(12, "enclosures", false, [&](krStream& s) { park.Park().GetEnclosureManager().Save(s); });
    object(13, "schedule", false, [&](krStream& s) { park.Park().GetScheduleManager().Save(s, false); });
    object(14, "roads", false, [&](krStream& s) { park.Park().GetRoadNetwork().Save(s); });
    object(15, "laboratory", false, [&](krStream& s) { park.Sim().GetLaboratory()->Save(s, false); });
    object(16, "store", false, [&](krStream& s) { park.Sim().GetStore()->Save(s, false); });
    // Given a campaign mode and index so that the seed carries values set on purpose.
    gdtPlayerProgress progress;
    progress.m_Mode = gdtMODE_CAMPAIGN;
    progress.m_CampaignIndex = 2;
    object(17, "progress", false, [&](krStream& s) { progress.Save(s); });
    object(18, "availability", false, [&](krStream& s) { park.Design().SaveAvailability(s, false); });
    object(19, "park", false, [&](krStream& s) { park.Park().Save(s, false); });
    // Shares number 19 with the plain park; the 0x80 bit tells them apart and must agree with the
    // flag passed to Save.
    object(19, "park_world", true, [&](krStream& s) { park.Park().Save(s, true); });
    // Two whole-park seeds plus 21 object seeds: numbers 0 to 18 once and 19 twice. Adding or
    // removing a seed means changing this number.
    return written == 23;
}

} // namespace tavofuzz

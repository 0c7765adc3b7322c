// The full park the simulation benches run, on the shipped island (isl01):
// two visitor profiles, an entrance and six restaurants on two roads, 100
// dinosaurs of five species in 10 fences, 5 shows each with a judge, two
// cages and a dinosaur in each, and 2,000 visitors, all built in the same
// order with the same random seed. A bench that runs more over the park
// (the behaviours) adds its own as the park is built, through the hooks.
//
// Run from the repository root (the design data and the island are read
// from data/).
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuPark/spSimuPaths.h"
#include "core/krMem.h"

namespace tavobench {

// The design record of the name (no case), or null.
template <class Array>
auto* ByName(Array& array, const char* name)
{
    for (int i = 0; i < array.size(); ++i)
        if (array[i].m_Name.IsEqualNoCase(name))
            return &array[i];
    return static_cast<decltype(&array[0])>(nullptr);
}

// What a bench adds while the park is built; each hook runs right after
// the part it names.
class FullParkHooks {
public:
    virtual ~FullParkHooks() = default;
    virtual void OnRoads(spRoadNetwork& /*roads*/) {}
    virtual void OnBuildings(spPark& /*park*/) {}
    // A fence before its dinosaurs, each dinosaur once in it, the fence
    // once filled.
    virtual void OnFence(stFence* /*fence*/) {}
    virtual void OnDinosaur(saDinosaur* /*dinosaur*/) {}
    virtual void OnFenceFilled(stFence* /*fence*/) {}
    // A show before its judge and cages.
    virtual void OnShow(stShow* /*show*/) {}
    virtual void OnVisitor(saVisitor* /*visitor*/, int /*index*/) {}
};

struct FullParkSim {
    std::unique_ptr<krMem> mem;
    std::unique_ptr<pwdDesignDataBase> design;
    std::unique_ptr<spSimuManager> sim;
    // Whether the island's files were found.
    bool ok = false;

    // The simulation on the island, without residents yet.
    FullParkSim()
    {
        if (!g_pMem)
            mem = std::make_unique<krMem>();
        design = std::make_unique<pwdDesignDataBase>(g_DesignPaths);
        const spSimuPaths paths = spSimuPaths::Shipped();
        port::srand(3);
        sim = std::make_unique<spSimuManager>("data/");
        sim->Init(paths, &design->GetShowTiming(), &design->m_General.m_TimeScale, design->GetGeneralTable());
        sim->InitLandscape("DATA\\Design\\Landscape\\isl01\\isl01_height.raw",
                           "DATA\\Design\\Landscape\\isl01\\isl01_blocked.raw");
        spPark& park = *sim->GetPark();
        ok = park.GetOccupationGrid() && park.GetOccupationGrid()->IsLoaded();
    }

    // Builds the park's roads, buildings, fences, shows and visitors.
    void Populate(FullParkHooks& hooks)
    {
        spPark& park = *sim->GetPark();
        for (int type = 0; type < 2; ++type)
            sim->AddVisitorProfile(design->m_VisitorTypes[type].GetKey(), 100, 1500);
        park.GetRoadNetwork().AddRoad(300, 496, 720, 496, true);
        park.GetRoadNetwork().AddRoad(300, 503, 720, 503, true);
        hooks.OnRoads(park.GetRoadNetwork());
        sim->AddBuilding(500, 503, 0, &ByName(design->m_Buildings, "Entrance")->m_Data, 0);
        for (int i = 0; i < 6; ++i)
            sim->AddBuilding(320 + 60 * i, 507, 0, &ByName(design->m_Buildings, "Restaurant")->m_Data, 0);
        hooks.OnBuildings(park);

        const pwdWallData* fenceWall = &ByName(design->m_Walls, "FenceWood")->m_Data;
        const pwdWallData* arenaWall = &ByName(design->m_Walls, "ShowArena")->m_Data;
        const pwdFeatureRecord* cage = ByName(design->m_Features, "Cage");
        const pwdFeatureRecord* judge = ByName(design->m_Features, "Judge");
        const char* const species[] = {"Compy", "Trike", "Mimus", "Anky", "Stego"};
        for (int f = 0; f < 10; ++f) {
            const int x = 330 + 70 * (f % 5);
            const int y = f < 5 ? 530 : 600;
            stFence* fence = sim->AddFence(x, y, x + 60, y + 60, fenceWall, 0);
            hooks.OnFence(fence);
            for (int i = 0; i < 10; ++i) {
                saGenotype g;
                g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + species[(f + i) % 5] + ".gen").c_str());
                saDinosaur* d = sim->NewDinosaur(g, 0);
                fence->AddDinosaur(d);
                float position[2], heading[2];
                fence->FindPlacement(d, position, heading, false);
                fence->EnterDinosaur(d, position, heading);
                hooks.OnDinosaur(d);
            }
            hooks.OnFenceFilled(fence);
        }
        for (int s = 0; s < 5; ++s) {
            const int x = 330 + 70 * s;
            stShow* show = sim->AddShow(x, 400, x + 60, 460, arenaWall, 0);
            hooks.OnShow(show);
            park.AddFeature(show, 5, 5, 0, judge, 0);
            auto* c0 = static_cast<stCage*>(park.AddFeature(show, 10, 10, 0, cage, 0));
            auto* c1 = static_cast<stCage*>(park.AddFeature(show, 30, 10, 0, cage, 0));
            show->SetCageTeam(c0, 0);
            show->SetCageTeam(c1, 1);
            show->AssignDinosaur(park.m_Dinosaurs[static_cast<std::size_t>(20 * s)], c0);
            show->AssignDinosaur(park.m_Dinosaurs[static_cast<std::size_t>(20 * s + 1)], c1);
            show->RequestStart(1);
        }
        for (int v = 0; v < 2000; ++v)
            if (saVisitor* visitor = sim->AddVisitor(v % 2, 0))
                hooks.OnVisitor(visitor, v);
    }
};

} // namespace tavobench

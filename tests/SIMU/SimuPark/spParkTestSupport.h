// Support of the park and simulation-manager tests: the simulation built on
// the shipped design data and island, the design records by name, and a
// recipe of the objects a test creates so that a second simulation can be
// given the same objects under the same ids before a save is read into it
// (what the world manager does when it loads a save).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "Port/crt/PortRand.h"
#include "SIMU/SimuActor/saGeneticsTestSupport.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuPark/spSimuPaths.h"
#include "SIMU/Src/SimuPark/spStaffRoster.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"

namespace sptest {

// Builds a fresh island simulation for each test and logs what the test creates in it. The Add
// helpers look up a design record, create the object and append a Step to m_Objects, and Replay
// turns such a list back into objects in a new manager. Steps refer to an attraction by its index
// in the list, so entries are retagged and not erased. They also hold pointers into the design
// database, which therefore outlives every simulation started from it.
constexpr const char* kHeightFile = "DATA\\Design\\Landscape\\isl01\\isl01_height.raw";
constexpr const char* kBlockedFile = "DATA\\Design\\Landscape\\isl01\\isl01_blocked.raw";

// One object a test made, replayed in the same order with the same id.
struct Step {
    // ROAD and REMOVED are missing from Replay's order table, so steps of these kinds are kept in
    // the list but create nothing there.
    enum Kind { PROFILE, FENCE, SHOW, FEATURE, EMPLOYEE, BUILDING, BOUND, VISITOR, DINOSAUR, ROAD, REMOVED } kind;
    // Stays 0 for profiles and roads, which are recorded without an id.
    std::int32_t id = 0;
    // The meaning follows the kind: two corners or ends for fences, shows and roads; x, y and
    // rotation for buildings; x and y for features; weight and maximum for profiles; the profile
    // number in a for visitors.
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    // Untyped because the kind decides the type; Replay must cast back to exactly the type the Add
    // helper stored.
    const void* record = nullptr;
    std::int32_t attraction = -1; // step index of the attraction
    // File name without folder or extension; Replay loads the genotype from it again.
    std::string genotype;
};

class ParkTest : public saGeneticsTest {
protected:
    void SetUp() override
    {
        // The design data must exist before Start, which hands the manager pointers into it.
        saGeneticsTest::SetUp();
        m_pDesign = std::make_unique<pwdDesignDataBase>(g_DesignPaths);
        Start();
    }
    void TearDown() override
    {
        // The simulation goes before the design data it points into.
        m_pSim.reset();
        m_pDesign.reset();
        saGeneticsTest::TearDown();
    }

    // A fresh simulation on the island (its module-wide timers start
    // afresh with it), rand from its start.
    void Start()
    {
        // Destroys the old manager first; assignment alone would construct the new one while the
        // old one was still alive.
        m_pSim.reset();
        m_Objects.clear();
        // Seeded before the constructor, so random draws made while the manager is set up repeat
        // as well.
        port::srand(5);
        m_pSim = std::make_unique<spSimuManager>("data/");
        m_pSim->Init(spSimuPaths::Shipped(), &m_pDesign->GetShowTiming(), &m_pDesign->m_General.m_TimeScale,
                     m_pDesign->GetGeneralTable());
        m_pSim->InitLandscape(kHeightFile, kBlockedFile);
    }
    // The reference is good only until the next Start or Replay, which replaces the manager.
    spPark& Park() { return *m_pSim->GetPark(); }

    // Ignores case and takes the first match. A miss is a nonfatal test failure, so the test runs
    // on with a null record; the three lookups below work the same way.
    const pwdBuildingData* Building(const char* name) const
    {
        for (int i = 0; i < m_pDesign->m_Buildings.size(); ++i)
            if (m_pDesign->m_Buildings[i].m_Name.IsEqualNoCase(name))
                return &m_pDesign->m_Buildings[i].m_Data;
        ADD_FAILURE() << "no building " << name;
        return nullptr;
    }
    const pwdWallData* Wall(const char* name) const
    {
        for (int i = 0; i < m_pDesign->m_Walls.size(); ++i)
            if (m_pDesign->m_Walls[i].m_Name.IsEqualNoCase(name))
                return &m_pDesign->m_Walls[i].m_Data;
        ADD_FAILURE() << "no wall " << name;
        return nullptr;
    }
    // Returns the whole record, where the other lookups by name return its m_Data.
    const pwdFeatureRecord* Feature(const char* name) const
    {
        for (int i = 0; i < m_pDesign->m_Features.size(); ++i)
            if (m_pDesign->m_Features[i].m_Name.IsEqualNoCase(name))
                return &m_pDesign->m_Features[i];
        ADD_FAILURE() << "no feature " << name;
        return nullptr;
    }
    const pwdEmployeeData* Employee(const char* name) const
    {
        for (int i = 0; i < m_pDesign->m_Employees.size(); ++i)
            if (m_pDesign->m_Employees[i].m_Name.IsEqualNoCase(name))
                return &m_pDesign->m_Employees[i].m_Data;
        ADD_FAILURE() << "no employee " << name;
        return nullptr;
    }
    const pwdVisitorData* Profile(int type) const { return m_pDesign->m_VisitorTypes[type].GetKey(); }

    // Objects made through the recipe.
    void AddProfile(int type, std::int32_t weight, std::int32_t maximum)
    {
        Record({Step::PROFILE, 0, weight, maximum, 0, 0, Profile(type)});
        m_pSim->AddVisitorProfile(Profile(type), weight, maximum);
    }
    spRoadSegment* AddRoad(int x0, int y0, int x1, int y1)
    {
        Record({Step::ROAD, 0, x0, y0, x1, y1});
        return Park().GetRoadNetwork().AddRoad(x0, y0, x1, y1, true);
    }
    stFence* AddFence(int x1, int y1, int x2, int y2, const char* wall)
    {
        // Created before it is recorded, because the id is known only afterwards. The trailing 0
        // stands where Replay passes the recorded id.
        stFence* f = m_pSim->AddFence(x1, y1, x2, y2, Wall(wall), 0);
        Record({Step::FENCE, f->GetID(), x1, y1, x2, y2, Wall(wall)});
        return f;
    }
    stShow* AddShow(int x1, int y1, int x2, int y2, const char* wall)
    {
        stShow* s = m_pSim->AddShow(x1, y1, x2, y2, Wall(wall), 0);
        Record({Step::SHOW, s->GetID(), x1, y1, x2, y2, Wall(wall)});
        return s;
    }
    stElement* AddFeature(stAttraction* a, int x, int y, const char* feature)
    {
        stElement* e = Park().AddFeature(a, x, y, 0, Feature(feature), 0);
        // The feature may come back null; the step is then still recorded, with id 0.
        Step s{Step::FEATURE, e ? e->GetID() : 0, x, y, 0, 0, Feature(feature)};
        // A pointer would mean nothing in a second simulation, so the attraction is kept as its
        // step index.
        s.attraction = StepOf(a->GetID());
        Record(s);
        return e;
    }
    saEmployee* AddEmployee(const char* name)
    {
        saEmployee* e = m_pSim->AddEmployee(Employee(name), 0);
        Record({Step::EMPLOYEE, e->GetID(), 0, 0, 0, 0, Employee(name)});
        return e;
    }
    spBuilding* AddBuilding(int x, int y, int rotation, const char* name, stAttraction* bound = nullptr)
    {
        spBuilding* b = bound ? m_pSim->AddBoundBuilding(x, y, rotation, Building(name), bound, 0)
                              : m_pSim->AddBuilding(x, y, rotation, Building(name), 0);
        Step s{bound ? Step::BOUND : Step::BUILDING, b->GetID(), x, y, rotation, 0, Building(name)};
        if (bound)
            s.attraction = StepOf(bound->GetID());
        Record(s);
        return b;
    }
    saVisitor* AddVisitor(std::int32_t profile)
    {
        saVisitor* v = m_pSim->AddVisitor(profile, 0);
        Record({Step::VISITOR, v->GetID(), profile});
        return v;
    }
    saDinosaur* AddDinosaur(const char* genotype)
    {
        saGenotype g;
        g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + genotype + ".gen").c_str());
        saDinosaur* d = m_pSim->NewDinosaur(g, 0);
        Step s{Step::DINOSAUR, d->GetID()};
        s.genotype = genotype;
        Record(s);
        return d;
    }

    // A second simulation with the recipe's objects under their ids, in the
    // order the world manager creates them (profiles, fences, shows with
    // their features, employees, buildings, visitors, dinosaurs); roads come
    // from the save.
    void Replay(const std::vector<Step>& recipe, int skipStep = -1)
    {
        // Start clears m_Objects, so the caller passes a copy of that list; a reference to the
        // member itself would be empty by the time the loops run.
        Start();
        // Filled only for fences and shows, the kinds other steps can refer to.
        std::vector<void*> made(recipe.size(), nullptr);
        const Step::Kind order[] = {Step::PROFILE,  Step::FENCE, Step::SHOW,    Step::FEATURE, Step::EMPLOYEE,
                                    Step::BUILDING, Step::BOUND, Step::VISITOR, Step::DINOSAUR};
        // One pass over the recipe per kind, which keeps the recorded order within a kind: steps
        // FENCE, VISITOR, FENCE are created as 0, 2, 1.
        for (Step::Kind kind : order)
            for (std::size_t i = 0; i < recipe.size(); ++i) {
                const Step& s = recipe[i];
                if (s.kind != kind || static_cast<int>(i) == skipStep)
                    continue;
                // Attractions are made in earlier passes, so the entry is already filled, unless
                // skipStep left that attraction out; then the pointer is null.
                auto* attraction = s.attraction >= 0 ? static_cast<stAttraction*>(made[s.attraction]) : nullptr;
                switch (kind) {
                case Step::PROFILE:
                    m_pSim->AddVisitorProfile(static_cast<const pwdVisitorData*>(s.record), s.a, s.b);
                    break;
                case Step::FENCE:
                    // Converted to stAttraction* before it is stored as void*, because it is read
                    // back as that type and a base class need not share the object's address.
                    made[i] = static_cast<stAttraction*>(
                        m_pSim->AddFence(s.a, s.b, s.c, s.d, static_cast<const pwdWallData*>(s.record), s.id));
                    break;
                case Step::SHOW:
                    made[i] = static_cast<stAttraction*>(
                        m_pSim->AddShow(s.a, s.b, s.c, s.d, static_cast<const pwdWallData*>(s.record), s.id));
                    break;
                case Step::FEATURE:
                    Park().AddFeature(attraction, s.a, s.b, 0, static_cast<const pwdFeatureRecord*>(s.record), s.id);
                    break;
                case Step::EMPLOYEE: m_pSim->AddEmployee(static_cast<const pwdEmployeeData*>(s.record), s.id); break;
                case Step::BUILDING:
                    m_pSim->AddBuilding(s.a, s.b, s.c, static_cast<const pwdBuildingData*>(s.record), s.id);
                    break;
                case Step::BOUND:
                    m_pSim->AddBoundBuilding(s.a, s.b, s.c, static_cast<const pwdBuildingData*>(s.record), attraction,
                                             s.id);
                    break;
                case Step::VISITOR: m_pSim->AddVisitor(s.a, s.id); break;
                case Step::DINOSAUR: {
                    saGenotype g;
                    g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + s.genotype + ".gen").c_str());
                    m_pSim->NewDinosaur(g, s.id);
                    break;
                }
                default: break;
                }
            }
    }

    // Compares the kind as well as the id, so that only attractions match. The result -1 equals
    // the default of Step::attraction, which Replay turns into a null pointer.
    int StepOf(std::int32_t id) const
    {
        for (std::size_t i = 0; i < m_Objects.size(); ++i)
            if (m_Objects[i].id == id && (m_Objects[i].kind == Step::FENCE || m_Objects[i].kind == Step::SHOW))
                return static_cast<int>(i);
        return -1;
    }
    void Record(const Step& s) { m_Objects.push_back(s); }

    // The world manager's part of a frame: new visitors for the arrivals,
    // the dead removed.
    void WorldManager(int* arrived = nullptr, int* died = nullptr)
    {
        spPark& park = Park();
        if (!park.m_Events)
            return;
        // Works on a copy, so changes to the park's list during the loop cannot disturb it; the
        // deaths below are copied too.
        const std::vector<std::int32_t> arrivals(park.m_Arrivals.begin(), park.m_Arrivals.end());
        for (std::int32_t profile : arrivals) {
            // Goes through the recording helper, so arrivals become part of the recipe.
            AddVisitor(profile);
            if (arrived)
                ++*arrived;
        }
        const std::vector<saDinosaur*> deaths(park.m_Deaths.begin(), park.m_Deaths.end());
        for (saDinosaur* d : deaths) {
            // Retagged while the dinosaur still exists to give its id. Erasing the step would
            // shift the later ones and break the attraction indices.
            for (Step& s : m_Objects)
                if (s.kind == Step::DINOSAUR && s.id == d->GetID())
                    s.kind = Step::REMOVED;
            m_pSim->RemoveDinosaur(d);
            if (died)
                ++*died;
        }
    }

    // Declared before m_pSim, so it is destroyed after it even if TearDown does not run.
    std::unique_ptr<pwdDesignDataBase> m_pDesign;
    std::unique_ptr<spSimuManager> m_pSim;
    std::vector<Step> m_Objects;
};

} // namespace sptest

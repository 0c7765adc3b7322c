// The sector grid: residents enter, change and leave sectors as they move,
// and cells off the grid stay in an edge sector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdSectorGrid.h"
#include "APPLI/Src/TavoResident/trsAnimal.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "SIMU/Src/SimuActor/saGridObject.h"
#include "support/EngineTest.h"

namespace {

// Every sector call as "<sector><+|-><kind letter><d|a>" (display or audio).
std::vector<std::string> g_Calls;

// Sector 17 gaining a dinosaur on the display side is stored as "17+Dd". Display and audio share
// one list, so the order between them can be checked too.
void Record(int index, char op, char kind, char where) { g_Calls.push_back(std::to_string(index) + op + kind + where); }

class FakeDisplay : public pwdDisplaySector {
public:
    // Set by the owning landscape after construction, so that a call can tell which sector
    // received it.
    int index = 0;
    void AddDinosaur(trsSceneElement*) override { Record(index, '+', 'D', 'd'); }
    void RemoveDinosaur(trsSceneElement*) override { Record(index, '-', 'D', 'd'); }
    void AddVisitor(trsSceneElement*) override { Record(index, '+', 'V', 'd'); }
    void RemoveVisitor(trsSceneElement*) override { Record(index, '-', 'V', 'd'); }
    void AddEmployee(trsSceneElement*) override { Record(index, '+', 'E', 'd'); }
    void RemoveEmployee(trsSceneElement*) override { Record(index, '-', 'E', 'd'); }
    void AddAnimal(trsSceneElement*) override { Record(index, '+', 'A', 'd'); }
    void RemoveAnimal(trsSceneElement*) override { Record(index, '-', 'A', 'd'); }
};

class FakeAudio : public pwdAudioSector {
public:
    int index = 0;
    void AddDinosaur(trsDinosaurSound*) override { Record(index, '+', 'D', 'a'); }
    void RemoveDinosaur(trsDinosaurSound*) override { Record(index, '-', 'D', 'a'); }
    void AddVisitor(trsVisitorSound*) override { Record(index, '+', 'V', 'a'); }
    void RemoveVisitor(trsVisitorSound*) override { Record(index, '-', 'V', 'a'); }
    void AddEmployee(trsPersonSound*) override { Record(index, '+', 'E', 'a'); }
    void RemoveEmployee(trsPersonSound*) override { Record(index, '-', 'E', 'a'); }
};

// Hands the grid one recording sector per index. The index goes straight into the array, so the
// grid must keep it between 0 and trsSECTOR_COUNT - 1.
class FakeLandscape : public pwdLandscapeSectors {
public:
    FakeDisplay sectors[trsSECTOR_COUNT];
    FakeLandscape()
    {
        for (int i = 0; i < trsSECTOR_COUNT; ++i)
            sectors[i].index = i;
    }
    pwdDisplaySector* GetDisplaySector(std::int32_t index) override { return &sectors[index]; }
};

class FakeAmbience : public pwdAmbienceSectors {
public:
    // There is no animal call on the audio side, so an animal leaves display entries only.
    FakeAudio sectors[trsSECTOR_COUNT];
    FakeAmbience()
    {
        for (int i = 0; i < trsSECTOR_COUNT; ++i)
            sectors[i].index = i;
    }
    pwdAudioSector* GetAudioSector(std::int32_t index) override { return &sectors[index]; }
};

// Tokens standing for parts the display and audio own; never dereferenced.
int g_Token[4];
template <class T>
T* Token(int i)
{
    // Each index gives a different address that is not null, enough for the grid to pass on and
    // for the fakes to ignore.
    return reinterpret_cast<T*>(&g_Token[i]);
}

// Gives each test one resident of each kind, bound to its own cell object and already in its list,
// but not yet announced. The lists hold pointers to the fixture's members. A test announces a
// resident with AssignID, places its cell and lets Update do the rest.
class pwdSectorGridTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The call list is global and would otherwise still hold the calls of the test before.
        g_Calls.clear();
        dino.Bind(nullptr, nullptr, nullptr, nullptr, Token<trsDinosaurSound>(0), 0, 0, 0);
        // The base class is named because the resident's own Bind hides the one of
        // trsMobileResident. Both are needed: this one supplies the cell and the scene element,
        // the other the sound.
        dino.trsMobileResident::Bind(&dinoCell, Token<trsSceneElement>(0));
        visitor.Bind(nullptr, nullptr, nullptr, Token<trsVisitorSound>(1));
        visitor.trsMobileResident::Bind(&visitorCell, Token<trsSceneElement>(1));
        employee.Bind(nullptr, nullptr, nullptr, Token<trsPersonSound>(2));
        employee.trsMobileResident::Bind(&employeeCell, Token<trsSceneElement>(2));
        animal.Bind(nullptr, nullptr, nullptr);
        animal.trsMobileResident::Bind(&animalCell, Token<trsSceneElement>(3));
        dinosaurs.push_back(&dino);
        visitors.push_back(&visitor);
        employees.push_back(&employee);
        animals.push_back(&animal);
    }
    // Writes the cell directly and tells nobody; the grid sees the move at its next Update.
    static void Place(saGridObject& cell, int x, int y)
    {
        cell.m_CellX = x;
        cell.m_CellY = y;
    }

    FakeLandscape landscape;
    FakeAmbience ambience;
    saGridObject dinoCell, visitorCell, employeeCell, animalCell;
    trsDinosaur dino;
    trsVisitor visitor;
    trsEmployee employee;
    trsAnimal animal;
    pwdDinosaurList dinosaurs;
    pwdVisitorList visitors;
    pwdEmployeeList employees;
    pwdAnimalList animals;
};

using Calls = std::vector<std::string>;

TEST_F(pwdSectorGridTest, AnnouncedResidentsEnterTheirSectorsInListOrder)
{
    pwdSectorGrid grid(&landscape, &ambience, &dinosaurs, &visitors, &employees, &animals);
    // A sector is 64 cells wide and a row has 15 of them: 130 / 64 = 2 and 70 / 64 = 1 give 1 * 15
    // + 2 = 17. In the same way 959 / 64 = 14 in both directions gives 14 * 15 + 14 = 224, the
    // last sector.
    Place(dinoCell, 130, 70);    // 17
    Place(visitorCell, 0, 0);    // 0
    Place(employeeCell, 64, 0);  // 1
    Place(animalCell, 959, 959); // 224
    // Not announced: ignored.
    grid.Update(0.1f);
    EXPECT_TRUE(g_Calls.empty());
    dino.AssignID();
    visitor.AssignID();
    employee.AssignID();
    animal.AssignID();
    grid.Update(0.1f);
    // Dinosaurs come first, then visitors, employees and animals, and for each resident the
    // display is told before the audio.
    EXPECT_EQ(g_Calls, (Calls{"17+Dd", "17+Da", "0+Vd", "0+Va", "1+Ed", "1+Ea", "224+Ad"}));
    // Nothing moved: nothing happens.
    g_Calls.clear();
    grid.Update(0.1f);
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(pwdSectorGridTest, MovingResidentsChangeSectorInOneUpdate)
{
    // Lists may be null; the grid then handles only the kinds it was given.
    pwdSectorGrid grid(&landscape, &ambience, &dinosaurs, nullptr, nullptr, nullptr);
    dino.AssignID();
    Place(dinoCell, 100, 70); // 16
    grid.Update(0.f);
    g_Calls.clear();
    // Within the sector: no call.
    Place(dinoCell, 127, 127);
    grid.Update(0.f);
    EXPECT_TRUE(g_Calls.empty());
    // Across into 17: removed from 16, added to 17.
    Place(dinoCell, 128, 127);
    grid.Update(0.f);
    EXPECT_EQ(g_Calls, (Calls{"16-Dd", "16-Da", "17+Dd", "17+Da"}));
    EXPECT_EQ(dino.GetSector(), 17);
}

TEST_F(pwdSectorGridTest, CellsOffTheGridStayInAnEdgeSector)
{
    pwdSectorGrid grid(&landscape, nullptr, nullptr, &visitors, nullptr, nullptr);
    visitor.AssignID();
    // Column 15 would wrap into the next row; row 15 would pass the last sector.
    Place(visitorCell, 1000, 0);
    grid.Update(0.f);
    EXPECT_EQ(visitor.GetSector(), 14);
    // Both directions are held at 14 here, giving 224; the negative cell below is held at 0.
    Place(visitorCell, 1023, 1023);
    grid.Update(0.f);
    EXPECT_EQ(visitor.GetSector(), 224);
    Place(visitorCell, -5, -5);
    grid.Update(0.f);
    EXPECT_EQ(visitor.GetSector(), 0);
    // Without an ambience only the display sectors are told.
    EXPECT_EQ(g_Calls, (Calls{"14+Vd", "14-Vd", "224+Vd", "224-Vd", "0+Vd"}));
    // Indices just outside 0 to 224 give null instead of a sector.
    EXPECT_EQ(grid.GetSector(225), nullptr);
    EXPECT_EQ(grid.GetSector(-1), nullptr);
}

TEST_F(pwdSectorGridTest, RemovalLeavesTheSectorOnce)
{
    pwdSectorGrid grid(&landscape, &ambience, &dinosaurs, &visitors, &employees, &animals);
    // Never entered: nothing to remove.
    grid.RemoveDinosaur(&dino);
    grid.RemoveVisitor(&visitor);
    grid.RemoveEmployee(&employee);
    grid.RemoveAnimal(&animal);
    grid.RemoveAnimal(nullptr);
    EXPECT_TRUE(g_Calls.empty());
    employee.AssignID();
    animal.AssignID();
    Place(employeeCell, 70, 0);
    Place(animalCell, 70, 70);
    grid.Update(0.f);
    g_Calls.clear();
    grid.RemoveEmployee(&employee);
    grid.RemoveAnimal(&animal);
    // The first removal already cleared the animal's sector, so the second one adds no call.
    grid.RemoveAnimal(&animal);
    EXPECT_EQ(g_Calls, (Calls{"1-Ed", "1-Ea", "16-Ad"}));
    // -1 means in no sector, which is what makes a repeated removal harmless.
    EXPECT_EQ(employee.GetSector(), -1);
    // The next update puts it back.
    g_Calls.clear();
    // Removal touches neither the list nor the ID, so a resident that is to stay out must also
    // leave its list before the next Update.
    grid.Update(0.f);
    EXPECT_EQ(g_Calls, (Calls{"1+Ed", "1+Ea", "16+Ad"}));
}

} // namespace

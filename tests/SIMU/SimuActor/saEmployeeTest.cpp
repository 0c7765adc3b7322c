/*
 * Pins down how an employee is created, tied to a work place and restored from a save. The fixture
 * keeps the global id provider alive around the tests, and the employees point at its type record.
 * The save test writes one employee with non-default values, then feeds altered copies of those
 * bytes to fresh employees, so a field that was not loaded shows its default.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saPerson.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"

namespace {

class saEmployeeTest : public testing::Test {
protected:
    // Persons register in the global provider, so it must exist before the first is built; a
    // test's local persons are gone before TearDown destroys it.
    void SetUp() override { saIDProvider::Create(); }
    void TearDown() override { saIDProvider::Destroy(); }

    pwdEmployeeData m_Type;
};

} // namespace

TEST_F(saEmployeeTest, PersonsAndTheirPhase)
{
    // The phase takes one draw per person, (rand() mod 200) x 0.01.
    port::srand(77);
    std::vector<float> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(static_cast<float>((port::rand() % 200) * 0.01));
    // Seeding again replays the same draws, so a, b and c must be built in this order with no
    // other draw between them.
    port::srand(77);
    saPerson a(nullptr, nullptr, nullptr, 0);
    saEmployee b(nullptr, nullptr, nullptr, &m_Type, 0);
    saPerson c(nullptr, nullptr, nullptr, 40);
    EXPECT_EQ(a.m_Phase, expected[0]);
    EXPECT_EQ(b.m_Phase, expected[1]);
    EXPECT_EQ(c.m_Phase, expected[2]);
    const saPerson* persons[] = {&a, &b, &c};
    for (const saPerson* p : persons) {
        EXPECT_FALSE(p->IsVisitor());
        EXPECT_GE(p->m_Phase, 0.0f);
        EXPECT_LT(p->m_Phase, 2.0f);
    }
    EXPECT_EQ(c.m_Id, 40);
    EXPECT_EQ(g_pIDProvider->Get(40), &c);
    EXPECT_EQ(b.m_pType, &m_Type);
}

TEST_F(saEmployeeTest, WorkPlace)
{
    saEmployee e(nullptr, nullptr, nullptr, &m_Type, 0);
    EXPECT_EQ(e.m_Assigned, 0);
    EXPECT_EQ(e.m_pWorkPlace, nullptr);
    // No building is constructed here; the bytes only supply a distinct non-null address to
    // compare.
    alignas(8) unsigned char buildingStorage[8] = {};
    spBuilding* building = reinterpret_cast<spBuilding*>(buildingStorage);
    e.AssignWorkPlace(building);
    EXPECT_EQ(e.m_Assigned, 1);
    EXPECT_EQ(e.m_pWorkPlace, building);
    e.ClearWorkPlace();
    EXPECT_EQ(e.m_Assigned, 0);
    EXPECT_EQ(e.m_pWorkPlace, nullptr);
}

TEST_F(saEmployeeTest, SavedFormAtEachVersion)
{
    saEmployee e(nullptr, nullptr, nullptr, &m_Type, 0);
    e.SetPosition(300, 301);
    e.m_State = 4;
    e.m_Direction[0] = 0.5f;
    e.m_Flag = 3;
    e.m_Assigned = 1;
    e.m_WorkChanged = 1;
    krTestMemoryStream stream;
    e.Save(stream);
    ASSERT_EQ(stream.Bytes().size(), 36u + 3);
    EXPECT_EQ(stream.Bytes()[36], 3);

    struct Case {
        std::int32_t version;
        std::size_t read;
        bool loaded;
    };
    // Without the radius byte the form has 39 - 1 = 38 bytes. Version 3 reads nothing and keeps
    // the defaults, yet that is not a failure.
    for (const Case& c :
         {Case{53, 39, true}, Case{9, 39, true}, Case{8, 38, true}, Case{4, 38, true}, Case{3, 0, false}}) {
        SCOPED_TRACE(c.version);
        std::vector<unsigned char> bytes = stream.Bytes();
        if (c.version < 9)
            bytes.erase(bytes.begin() + 11); // no radius byte before version 9
        krTestMemoryStream s(bytes);
        saEmployee copy(nullptr, nullptr, nullptr, &m_Type, 0);
        copy.Load(s, c.version);
        EXPECT_FALSE(copy.HasLoadFailed());
        EXPECT_EQ(s.Tell(), c.read);
        EXPECT_EQ(copy.m_CellY, c.loaded ? 301 : 0);
        EXPECT_EQ(copy.m_State, c.loaded ? 4 : 0);
        EXPECT_EQ(copy.m_Direction[0], c.loaded ? 0.5f : 1.0f);
        EXPECT_EQ(copy.m_Flag, c.loaded ? 3 : 0);
        EXPECT_EQ(copy.m_Assigned, c.loaded ? 1 : 0);
        EXPECT_EQ(copy.m_WorkChanged, c.loaded ? 1 : 0);
        EXPECT_EQ(copy.m_pWorkPlace, nullptr); // the roster assigns it again
    }

    // Cut in the person part or the employee bytes: refused.
    for (auto [cut, state] : {std::pair{std::size_t{20}, 0}, std::pair{std::size_t{37}, 4}}) {
        SCOPED_TRACE(cut);
        krTestMemoryStream s(std::vector<unsigned char>(stream.Bytes().begin(), stream.Bytes().begin() + cut));
        saEmployee copy(nullptr, nullptr, nullptr, &m_Type, 0);
        copy.Load(s, spSAVE_VERSION);
        EXPECT_TRUE(copy.HasLoadFailed());
        // The cut at 37 leaves the flag's byte at 36 in place, yet m_Flag stays 0: the employee
        // bytes are applied together or not at all, after the person part, hence state 4.
        EXPECT_EQ(copy.m_Flag, 0);
        EXPECT_EQ(copy.m_State, state);
    }
}

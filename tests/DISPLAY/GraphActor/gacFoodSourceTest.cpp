// The food pile shows its source's level and follows a change of type; a
// bait animal stands where its simulation holds it.
#include <gtest/gtest.h>

#include "APPLI/Src/GameData/pwdAnimalRecord.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "DISPLAY/Src/GraphActor/gacAnimal.h"
#include "DISPLAY/Src/GraphActor/gacFoodSource.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "SIMU/Src/SimuActor/saFoodSource.h"
#include "support/DebugCapture.h"
#include "support/EngineTest.h"

namespace {

class gacFoodSourceTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        for (pwdFoodSourceRecord* r : {&m_Plants, &m_Meat}) {
            r->m_Data.m_MaxQuantity = 90.0f;
            r->m_Display.m_Value5 = r == &m_Meat ? 2 : 1;
            for (int i = 6; i < 12; ++i)
                r->m_Display.m_Names[i].Assign("pile.mesh");
        }
    }
    pwdFoodSourceRecord m_Plants, m_Meat;
    std::uint8_t m_Owner = 0;
};

} // namespace

TEST_F(gacFoodSourceTest, ThePileShowsTheFoodLevelAndHidesWhenEmpty)
{
    saFoodSource food(&m_Owner);
    food.AssignRecord(&m_Plants.m_Data);
    food.SetLevelAndQuantity(1, 40.0f);
    gacFoodSource pile(&food); // built at once for the level of the moment
    EXPECT_EQ(pile.GetDesign(), &m_Plants.m_Display);
    EXPECT_EQ(pile.GetLevelCount(), 1u);
    EXPECT_EQ(pile.GetShownMesh(), 1);
    EXPECT_TRUE(pile.m_bVisible);
    food.ClearChanged();
    food.m_Level = 3;
    food.m_Consumed = 1;
    pile.Update(0.04f);
    EXPECT_FALSE(pile.m_bVisible);
    EXPECT_EQ(pile.GetShownMesh(), 1); // keeps its last mesh
    food.m_Level = 0;
    food.m_Consumed = 0;
    pile.Update(0.04f); // no report: nothing changes
    EXPECT_FALSE(pile.m_bVisible);
    food.m_LevelSet = 1;
    pile.Update(0.04f);
    EXPECT_TRUE(pile.m_bVisible);
    EXPECT_EQ(pile.GetShownMesh(), 0);
    // A new type: rebuilt, nothing shown until the next level report.
    food.ClearChanged();
    food.AssignRecord(&m_Meat.m_Data);
    food.m_LevelSet = 0;
    food.m_Consumed = 0;
    pile.Update(0.04f);
    EXPECT_EQ(pile.GetDesign(), &m_Meat.m_Display);
    EXPECT_EQ(pile.GetLevelCount(), 2u);
    EXPECT_EQ(pile.GetShownMesh(), -1);
}

TEST_F(gacFoodSourceTest, ASourceWithoutATypeShowsNothing)
{
    saFoodSource food(nullptr);
    gacFoodSource pile(&food);
    pile.Update(0.04f);
    EXPECT_EQ(pile.GetLevelCount(), 0u);
    gacFoodSource none(nullptr);
    none.Update(0.04f);
    EXPECT_EQ(none.GetShownMesh(), -1);
}

TEST_F(gacFoodSourceTest, AnAnimalStandsWhereItsSimulationHoldsIt)
{
    pwdAnimalRecord record;
    record.m_Graph.m_Values[2] = 2;
    record.m_Graph.m_NamesA[0].Assign("goat.mesh");
    record.m_Graph.m_NamesB[0].Assign("goat.mesh");
    saAnimal animal(&record.m_Data, nullptr, nullptr, nullptr, 0);
    animal.m_Position[0] = 12.0f;
    animal.m_Position[1] = 30.0f;
    gacAnimal graphics(&record, &animal, nullptr);
    EXPECT_EQ(graphics.GetLevelCount(), 2u);
    ASSERT_NE(graphics.m_pWorldMatrix, nullptr);
    EXPECT_FLOAT_EQ(graphics.m_pWorldMatrix->_41, 12.0f);
    animal.m_Position[0] = 14.0f;
    graphics.UpdateVisible(0.04f);
    EXPECT_FLOAT_EQ(graphics.m_pWorldMatrix->_41, 14.0f);
    EXPECT_FLOAT_EQ(graphics.m_pWorldMatrix->_42, 30.0f);
    // Without a design it is reported and has no level.
    gacAnimal bare(nullptr, &animal, nullptr);
    EXPECT_EQ(bare.GetLevelCount(), 0u);
}

// Our bait animals name a mesh for every frame of each level they show: the
// animal adds them all, and none asks the mesh bank for a file without a name.
TEST_F(gacFoodSourceTest, OurBaitAnimalsLoadEveryMeshTheyName)
{
    pwdDesignDataBase base(g_DesignPaths);
    ASSERT_GT(base.m_Animals.size(), 0);
    gscMeshBank bank;
    g_pMeshBank = &bank;
    for (const pwdAnimalRecord& record : base.m_Animals) {
        saAnimal animal(&record.m_Data, nullptr, nullptr, nullptr, 0);
        DebugCapture capture;
        gacAnimal graphics(&record, &animal, nullptr);
        EXPECT_EQ(capture.Text().find("Can't load"), std::string::npos) << record.m_Name.GetText() << capture.Text();
    }
    g_pMeshBank = nullptr;
}

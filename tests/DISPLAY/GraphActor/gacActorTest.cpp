// Visitor and employee frames from their person's state, need and timer;
// the shipped visitor standing still stands upright; the tool an employee
// carries for its activity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "DISPLAY/Src/GraphActor/gacActor.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "graph/kgMesh.h"
#include "support/EngineTest.h"

namespace {

class gacActorTest : public EngineTest {};

} // namespace

TEST_F(gacActorTest, AVisitorsGaitFollowsItsFirstNeedAndItsTimer)
{
    saVisitor v(nullptr, nullptr, nullptr, nullptr, 0, 0);
    v.m_State = 1;
    gacVisitor g(nullptr, &v, nullptr, nullptr);
    struct Case {
        std::int32_t state, need;
        float timer;
        std::int32_t frame;
        float wrapped;
    };
    const Case cases[] = {
        {1, 50, 0.85f, 1, 0.05f},  // brisk group 1, 0, 2, 0, entry 0
        {1, 50, 0.45f, 2, 0.45f},  // entry 2
        {1, 32, 0.25f, 11, 0.25f}, // weary group 10, 11, 12, 11
        {1, 66, 0.65f, 8, 0.65f},  // stroll group 7, 8, 9, 8, entry 3
        {3, 50, 0.45f, 4, 0.05f},  // 0.4 s cycle 4, 5, 6, 5
        {3, 50, 0.35f, 5, 0.35f},  {0, 50, 0.3f, 0, 0.3f},
    };
    for (const Case& c : cases) {
        g.m_LastState = c.state;
        v.m_Needs[0] = c.need;
        g.m_Timer = c.timer;
        EXPECT_EQ(g.ChooseFrame(), c.frame) << c.state << " " << c.need << " " << c.timer;
        EXPECT_NEAR(g.m_Timer, c.wrapped, 1e-5f);
    }
    g.m_LastState = 2;
    EXPECT_EQ(g.ChooseFrame(), 3);
    g.m_bSeatedPose = true;
    EXPECT_EQ(g.ChooseFrame(), 0);
}

// A visitor standing still on the path (choosing where to go next, state 0)
// and a brisk walker between its strides show the same frame; in every
// shipped body it stands upright on its feet, as tall and no deeper than
// the stroll's standing frame, not sitting on the air with its legs
// stretched out along the road.
TEST_F(gacActorTest, AVisitorStandingStillOnThePathStandsUpright)
{
    saVisitor v(nullptr, nullptr, nullptr, nullptr, 0, 0);
    gacVisitor g(nullptr, &v, nullptr, nullptr);
    g.m_LastState = 0;
    const std::int32_t still = g.ChooseFrame();
    g.m_LastState = 1;
    v.m_Needs[0] = 50;
    g.m_Timer = 0.25f; // the brisk walk's passing step
    ASSERT_EQ(g.ChooseFrame(), still);
    const std::int32_t standing = 7; // the stroll's first frame
    // The extent of a frame's mesh (z up, -y its front).
    const auto box = [](const std::string& name, kmVector3& low, kmVector3& high) {
        kgImportMeshList meshes;
        ASSERT_TRUE(LoadMeshFile(meshes, name.c_str(), 0)) << name;
        ASSERT_FALSE(meshes.empty()) << name;
        low = kmVector3(1e9f, 1e9f, 1e9f);
        high = kmVector3(-1e9f, -1e9f, -1e9f);
        for (const kgImportMesh& mesh : meshes)
            for (const auto& p : mesh.m_Positions) {
                low = kmVector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                high = kmVector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
            }
        ASSERT_GT(high.z, low.z) << name;
    };
    for (const char* body : {"adult", "child", "senior"}) {
        char stillName[80], standingName[80];
        std::snprintf(stillName, sizeof stillName, "data/graphics/actors/people/%s_f%02d.mesh", body,
                      static_cast<int>(still));
        std::snprintf(standingName, sizeof standingName, "data/graphics/actors/people/%s_f%02d.mesh", body,
                      static_cast<int>(standing));
        kmVector3 low, high, upLow, upHigh;
        ASSERT_NO_FATAL_FAILURE(box(stillName, low, high));
        ASSERT_NO_FATAL_FAILURE(box(standingName, upLow, upHigh));
        const float tall = upHigh.z - upLow.z;
        ASSERT_GT(tall, 0.5f) << body;
        EXPECT_NEAR(low.z, upLow.z, 0.02f * tall) << body << ": its feet are not on the ground";
        EXPECT_GT(high.z - low.z, 0.95f * tall) << body << ": it does not stand upright";
        EXPECT_LT(high.y - low.y, 1.2f * (upHigh.y - upLow.y)) << body << ": its legs stretch out";
    }
}

TEST_F(gacActorTest, AChangeOfStateRestartsTheTimerAndTheStartTimesDiffer)
{
    saVisitor a(nullptr, nullptr, nullptr, nullptr, 0, 1), b(nullptr, nullptr, nullptr, nullptr, 0, 2);
    a.m_State = b.m_State = 1;
    gacVisitor ga(nullptr, &a, nullptr, nullptr), gb(nullptr, &b, nullptr, nullptr);
    EXPECT_GE(ga.m_Timer, 0.0f);
    EXPECT_LT(ga.m_Timer, 1.0f);
    EXPECT_NE(ga.m_Timer, gb.m_Timer);
    const float start = ga.m_Timer;
    ga.Update(0.25f);
    EXPECT_FLOAT_EQ(ga.m_Timer, start + 0.25f);
    a.m_State = 3;
    ga.Update(0.25f);
    EXPECT_EQ(ga.m_Timer, 0.0f);
    EXPECT_EQ(ga.m_LastState, 3);
}

TEST_F(gacActorTest, AnEmployeeWorksBetweenTwoAndTwoAndAHalfOfWorkAndWalksOtherwise)
{
    saEmployee e(nullptr, nullptr, nullptr, nullptr, 0);
    gacEmployee g(nullptr, &e, nullptr, nullptr);
    g.m_LastState = 2;
    e.m_Flag = 1;
    e.m_Value = 2; // e = 0.4
    g.m_Timer = 0.3f;
    EXPECT_EQ(g.ChooseFrame(), 4);
    e.m_Value = 3; // e = 0.6: walks, entry trunc(7 x 0.3 x 1.25) = 2
    EXPECT_EQ(g.ChooseFrame(), 3);
    g.m_LastState = 1;
    g.m_Timer = 0.9f; // wraps to 0.1: entry 0
    EXPECT_EQ(g.ChooseFrame(), 1);
    g.m_LastState = 5;
    EXPECT_EQ(g.ChooseFrame(), 0);
}

TEST_F(gacActorTest, AnEmployeeCarriesTheToolOfItsActivityAndPutsItDownPastTheWorkPose)
{
    // Going home: no tool; a refill: tool 0, the crate.
    pwdEmployeeData type;
    ASSERT_TRUE(type.m_ActivityTools.Resize(2));
    type.m_ActivityTools[0] = -1;
    type.m_ActivityTools[1] = 0;
    krStringList names, folders;
    names.Add("crate.mesh");
    folders.Add("tools/");
    gscMeshBank meshes;
    kgMesh* crate = meshes.GetMesh("crate.mesh", "tools/");
    saEmployee e(nullptr, nullptr, nullptr, &type, 0);
    gacEmployee g(nullptr, &e, nullptr, nullptr, &names, &folders, &meshes);

    g.UpdateVisible(0.04f); // no activity yet
    EXPECT_EQ(g.GetToolNumber(), -1);
    EXPECT_EQ(g.GetToolMesh(), nullptr);
    struct Step {
        saEmployeeActivityKind activity;
        std::int32_t state, workValue;
        std::int32_t tool;
        kgMesh* mesh;
    };
    const Step steps[] = {
        {saACTIVITY_REFILL, 1, 0, 0, crate},     // walks to the lunch door with it
        {saACTIVITY_REFILL, 2, 2, 0, crate},     // at work (e = 0.4)
        {saACTIVITY_REFILL, 2, 3, -1, nullptr},  // e = 0.6: walks inside empty-handed
        {saACTIVITY_REFILL, 1, 3, 0, crate},     // out again, the crate back
        {saACTIVITY_GO_HOME, 1, 0, -1, nullptr}, // home without it
    };
    for (const Step& s : steps) {
        e.SetActivity(s.activity);
        e.m_State = s.state;
        e.m_Value = s.workValue;
        g.Update(0.04f);
        g.UpdateVisible(0.04f);
        EXPECT_EQ(g.GetToolNumber(), s.tool) << s.activity << " " << s.state << " " << s.workValue;
        EXPECT_EQ(g.GetToolMesh(), s.mesh) << s.activity << " " << s.state << " " << s.workValue;
    }

    // An activity without a tool record leaves the tool in hand.
    pwdEmployeeData shortList;
    ASSERT_TRUE(shortList.m_ActivityTools.Resize(1));
    shortList.m_ActivityTools[0] = 0;
    saEmployee f(nullptr, nullptr, nullptr, &shortList, 1);
    gacEmployee h(nullptr, &f, nullptr, nullptr, &names, &folders, &meshes);
    f.SetActivity(saACTIVITY_GO_HOME);
    h.UpdateVisible(0.04f);
    EXPECT_EQ(h.GetToolMesh(), crate);
    f.SetActivity(saACTIVITY_REFILL);
    ASSERT_EQ(f.GetActivity()->m_pToolRecord, nullptr);
    h.UpdateVisible(0.04f);
    EXPECT_EQ(h.GetToolNumber(), 0);
    EXPECT_EQ(h.GetToolMesh(), crate);
}

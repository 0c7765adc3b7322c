// Animated buildings against a skeleton made in the test: fittings found by
// bone name, the door, the looping pose, seats and the model's effects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DISPLAY/Src/GraphActor/gacActor.h"
#include "DISPLAY/Src/GraphBuilding/gpkAnimatedBuilding.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "graph/kgAnim.h"
#include "graph/kgAnimResource.h"
#include "graph/kgSkeletonResource.h"
#include "support/EngineTest.h"
#include "support/Regenerated.h"

namespace {

class AllVisible : public gpkEffectManager {
public:
    bool IsSectorVisible(int sector) const override { return sector >= 0; }
};

// Bones: a root, two seats (one with the capital D), a bone that is no seat
// ("dummy" in lower case), an effect point with no name and a smoke point.
// The root moves 100 cm along x per sample over 10 samples.
class gpkAnimatedBuildingTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const char* names[] = {"Root", "DummyD1", "Dummyd2", "dummy3", "Part_", "Part_Smoke"};
        for (const char* name : names) {
            m_Skeleton.m_Names.emplace_back(name);
            kmMatrix m;
            m.SetIdentity();
            m._43 = m_Skeleton.m_Names.size() == 1 ? 0.0f : 200.0f; // fittings 2 m up
            m_Skeleton.m_BindMatrices.push_back(m);
            m_Skeleton.m_Parents.push_back(m_Skeleton.m_Names.size() == 1 ? -1 : 0);
            m_Skeleton.m_Flags.push_back(1);
            m_Skeleton.m_Children.emplace_back();
        }
        for (std::uint32_t i = 1; i < m_Skeleton.m_Names.size(); ++i)
            m_Skeleton.m_Children[0].push_back(i);
        m_Anim.m_Duration = 9 * kgTICKS_PER_FRAME;
        kgAnimTrack track;
        track.m_Name.Assign("Root");
        for (int k = 0; k < 10; ++k) {
            kmMatrix m;
            m.SetIdentity();
            m._41 = 100.0f * float(k);
            track.m_Keys.push_back(k * kgTICKS_PER_FRAME);
            track.m_Matrices.push_back(m);
        }
        m_Anim.m_Tracks.push_back(track);
        m_Element.SetIdentity();
        m_Element._41 = 500.0f;
        m_Element._42 = 600.0f;
        m_Element._43 = 7.0f;
    }
    std::unique_ptr<gpkAnimatedBuilding> Make(bool door)
    {
        return std::make_unique<gpkAnimatedBuilding>(m_Skeleton, m_Anim, nullptr, nullptr, &m_Effects, &m_Element,
                                                     door);
    }
    kgSkeletonResource m_Skeleton;
    kgAnimResource m_Anim;
    kmMatrix m_Element;
    AllVisible m_Effects;
};

} // namespace

TEST_F(gpkAnimatedBuildingTest, SeatsAndEffectPointsComeFromTheBoneNames)
{
    auto model = Make(false);
    ASSERT_EQ(model->GetSeats().size(), 2u);
    EXPECT_TRUE(model->GetSeats()[0].m_bD);
    EXPECT_FALSE(model->GetSeats()[1].m_bD);
    EXPECT_EQ(model->GetSeats()[1].m_Bone, 2);
    ASSERT_EQ(model->GetPartEffects().size(), 2u);
    EXPECT_STREQ(model->GetPartEffects()[0].m_Name.GetText(), ".ini");
    EXPECT_STREQ(model->GetPartEffects()[1].m_Name.GetText(), "Smoke.ini");
    EXPECT_EQ(model->GetSampleCount(), 10u);
}

TEST_F(gpkAnimatedBuildingTest, ADoorPlaysForwardOnceAndBackOnce)
{
    auto door = Make(true);
    door->Advance(5.0f); // at rest: nothing
    EXPECT_EQ(door->GetTime(), 0.0f);
    door->Open();
    door->Advance(9.0f); // exactly n - 1: still opening
    EXPECT_EQ(door->GetDoorState(), gpkDOOR_OPENING);
    door->Advance(0.5f);
    EXPECT_EQ(door->GetTime(), 9.0f);
    EXPECT_EQ(door->GetDoorState(), gpkDOOR_REST);
    door->Close();
    EXPECT_EQ(door->GetTime(), 9.0f);
    door->Advance(4.0f);
    EXPECT_EQ(door->GetDoorState(), gpkDOOR_CLOSING);
    door->Advance(6.0f);
    EXPECT_EQ(door->GetTime(), 0.0f);
    EXPECT_EQ(door->GetDoorState(), gpkDOOR_REST);
    auto loop = Make(false);
    loop->Advance(25.0f); // loops for ever
    EXPECT_EQ(loop->GetTime(), 25.0f);
}

TEST_F(gpkAnimatedBuildingTest, ALoopPastItsEndPosesTheSampleModuloTheCountAndAGroundPassStandsAtZero)
{
    auto model = Make(false);
    model->Advance(12.7f); // sample 12 -> 2
    model->Pose(false);
    const kgPoseBone& root = model->GetPose()->GetBone(0);
    // The root track is scaled to world units (x 0.01): 200 cm -> 2.
    EXPECT_NEAR(root.m_World._41, 500.0f + 2.0f, 1e-3f);
    EXPECT_NEAR(root.m_World._43, 7.0f, 1e-4f);
    EXPECT_NEAR(model->GetPose()->GetBone(1).m_World._43, 7.0f + 2.0f, 1e-4f); // 200 cm up
    // The ground pass lays the whole model flat at 0: every point of every
    // bone, the one 200 cm up too, lands on the ground straight below it.
    model->Pose(true);
    for (std::uint32_t b = 0; b < 2; ++b) {
        const kmMatrix& m = model->GetPose()->GetBone(b).m_World;
        for (const kmVector3& local : {kmVector3(0, 0, 0), kmVector3(30, -40, 500)}) {
            kmVector3 p;
            kmVector3::TransformCoord(&p, m, local);
            EXPECT_NEAR(p.z, 0.0f, 1e-5f) << b;
        }
    }
    EXPECT_NEAR(model->GetPose()->GetBone(0).m_World._41, 500.0f + 2.0f, 1e-3f); // in place
}

TEST_F(gpkAnimatedBuildingTest, SeatsHoldSeatedPeopleAndLetGoOfOthers)
{
    auto model = Make(false);
    model->Pose(false);
    saVisitor a(nullptr, nullptr, nullptr, nullptr, 0, 0), b(nullptr, nullptr, nullptr, nullptr, 0, 0),
        c(nullptr, nullptr, nullptr, nullptr, 0, 0);
    a.m_State = b.m_State = c.m_State = 2;
    gacVisitor ga(nullptr, &a, nullptr, nullptr), gb(nullptr, &b, nullptr, nullptr), gc(nullptr, &c, nullptr, nullptr);
    gacActor* list[] = {&ga, nullptr, &gb, &gc};
    model->SeatOccupants(list, 4);
    EXPECT_EQ(model->GetSeats()[0].m_pOccupant, &ga);
    EXPECT_EQ(model->GetSeats()[1].m_pOccupant, &gb);
    EXPECT_TRUE(ga.m_bSeatedPose);
    EXPECT_FALSE(gb.m_bSeatedPose);
    // The seat writes its place into the person; the occupant is drawn at
    // the seat's pose at world scale.
    EXPECT_EQ(a.m_Position[0], 500.0f);
    EXPECT_NEAR(ga.m_pWorldMatrix->_11, 1.0f, 1e-5f);
    EXPECT_NEAR(ga.m_pWorldMatrix->_43, 9.0f, 1e-4f);
    // gc found no free seat; seating again changes nothing.
    model->SeatOccupants(list, 4);
    EXPECT_EQ(model->GetSeats()[1].m_pOccupant, &gb);
    // b stands up: its seat lets go and leaves its matrix alone.
    b.m_State = 1;
    gb.Update(0.0f);
    gb.m_pWorldMatrix->_41 = 42.0f;
    model->UpdateSeats();
    EXPECT_EQ(model->GetSeats()[1].m_pOccupant, nullptr);
    EXPECT_EQ(gb.m_pWorldMatrix->_41, 42.0f);
    model->ForgetOccupant(&ga);
    EXPECT_EQ(model->GetSeats()[0].m_pOccupant, nullptr);
}

TEST_F(gpkAnimatedBuildingTest, EffectsStartOnceFollowTheirBonesAndAreNeverTouchedAfterTheStop)
{
    auto model = Make(false);
    model->StartEffects();
    model->StartEffects();
    ASSERT_NE(m_Effects.Find("Smoke.ini"), nullptr);
    EXPECT_EQ(m_Effects.Find("Smoke.ini")->GetInstanceCount(), 1u);
    model->Advance(3.0f);
    model->Pose(false);
    model->MoveEffects();
    gpkEffectInstance* smoke = m_Effects.GetInstance("Smoke.ini", 0);
    EXPECT_NEAR(smoke->m_Position.x, 503.0f, 1e-3f);
    model->StopEffects();
    EXPECT_FALSE(smoke->m_bActive);
    // Another owner's start reuses the instance; this model leaves it be.
    ASSERT_EQ(m_Effects.Spawn("Smoke.ini", kmVector3(1.0f, 1.0f, 0.0f), false), 0);
    model->Advance(3.0f);
    model->Pose(false);
    model->MoveEffects();
    EXPECT_EQ(smoke->m_Position.x, 1.0f);
    model->StartEffects(); // never again
    EXPECT_EQ(m_Effects.Find("Smoke.ini")->GetInstanceCount(), 1u);
    model.reset(); // the destructor stops nothing it no longer runs
    EXPECT_TRUE(smoke->m_bActive);
}

TEST_F(gpkAnimatedBuildingTest, AnEffectThatFinishedOnItsOwnIsLeftToTheStartThatReusesIt)
{
    auto model = Make(false);
    model->StartEffects();
    gpkEffectInstance* smoke = m_Effects.GetInstance("Smoke.ini", 0);
    ASSERT_NE(smoke, nullptr);
    // The model's burst ends by itself (the manager marks it so); another
    // owner's start takes the instance while the model still holds its index.
    smoke->m_bActive = false;
    ASSERT_EQ(m_Effects.Spawn("Smoke.ini", kmVector3(1.0f, 1.0f, 0.0f), false), 0);
    model->Advance(3.0f);
    model->Pose(false);
    model->MoveEffects();
    EXPECT_EQ(smoke->m_Position.x, 1.0f) << "the model carried another owner's effect to its bone";
    model->StopEffects();
    EXPECT_TRUE(smoke->m_bActive) << "the model stopped another owner's effect";
}

TEST_F(gpkAnimatedBuildingTest, TheGeneratorRebuildsThePeopleBuildingsAndSequencesByteForByte)
{
    EXPECT_GT(CompareRegenerated("modelgen", "--park", Scratch() / "park", "data"), 90);
}

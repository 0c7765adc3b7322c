#include <gtest/gtest.h>

#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "tests/AI/ParkBehavior/apBehaviorTestSupport.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"

namespace {

class apDinosaurBehaviorTest : public aptest::BehaviorTest {
protected:
    void SetUp() override
    {
        BehaviorTest::SetUp();
        m_pFence = AddFence(520, 530, 570, 580, "FenceWood");
        m_pShow = AddShow(400, 520, 460, 580, "ShowArena");
        m_pFenceBehavior = FenceBehavior(m_pFence);
        m_pShowBehavior = ShowBehavior(m_pShow);
        m_pDino = m_Manager->AddDinosaur(AddDinosaur("Trike"), 0, 0, 0);
    }
    stFence* m_pFence = nullptr;
    stShow* m_pShow = nullptr;
    asFenceBehavior* m_pFenceBehavior = nullptr;
    asShowBehavior* m_pShowBehavior = nullptr;
    apDinosaurBehavior* m_pDino = nullptr;
};

TEST_F(apDinosaurBehaviorTest, IdsAreDrawnOrKept)
{
    EXPECT_GT(m_pDino->GetID(), 0);
    EXPECT_NE(m_pDino->GetShowPlanner().GetID(), m_pDino->GetFencePlanner().GetID());
    apDinosaurBehavior* loaded = m_Manager->AddDinosaur(AddDinosaur("Anky"), 9001, 9003, 9002);
    EXPECT_EQ(loaded->GetID(), 9001);
    EXPECT_EQ(loaded->GetShowPlanner().GetID(), 9003);
    EXPECT_EQ(loaded->GetFencePlanner().GetID(), 9002);
    EXPECT_EQ(loaded->GetState(), apPLACE_NEW);
}

TEST_F(apDinosaurBehaviorTest, JoiningAndLeavingSetTheState)
{
    m_pDino->JoinFence(m_pFence, m_pFenceBehavior);
    EXPECT_EQ(m_pDino->GetState(), apPLACE_FENCE);
    EXPECT_EQ(m_pFenceBehavior->GetParticipantCount(), 1u);
    // Taken into a show from its fence: only the show planner runs, the
    // fence planner stays registered.
    m_pDino->JoinShow(m_pShow, m_pShowBehavior);
    EXPECT_EQ(m_pDino->GetState(), apPLACE_SHOW);
    EXPECT_EQ(m_pFenceBehavior->GetParticipantCount(), 1u);
    EXPECT_EQ(m_pShowBehavior->GetParticipantCount(), 1u);
    // Leaving the fence from the show changes no state but unregisters.
    m_pDino->LeaveFence(m_pFenceBehavior);
    EXPECT_EQ(m_pDino->GetState(), apPLACE_SHOW);
    EXPECT_EQ(m_pFenceBehavior->GetParticipantCount(), 0u);
    m_pDino->LeaveShow(m_pShowBehavior);
    EXPECT_EQ(m_pDino->GetState(), apPLACE_NONE);
    // Leaving again: state kept, nothing unregistered twice.
    m_pDino->LeaveShow(m_pShowBehavior);
    EXPECT_EQ(m_pDino->GetState(), apPLACE_NONE);
    EXPECT_EQ(m_pShowBehavior->GetParticipantCount(), 0u);
}

TEST_F(apDinosaurBehaviorTest, ADinosaurWaitingForTheMainPhaseChoosesNothing)
{
    m_pDino->JoinShow(m_pShow, m_pShowBehavior);
    for (std::int32_t state : {stSHOW_NOT_RUNNING, stSHOW_AWAITING, stSHOW_OPENING, stSHOW_EVACUATION}) {
        m_pShow->m_State = state;
        for (int i = 0; i < 20; ++i)
            m_pDino->Update(0.5f);
        EXPECT_EQ(m_pDino->GetShowPlanner().GetCurrentIndex(), -1) << state;
    }
}

TEST_F(apDinosaurBehaviorTest, TheSavedStateIsReadFromVersion33)
{
    m_pDino->JoinFence(m_pFence, m_pFenceBehavior);
    // Version 32: no state is read (the 0 below would be one), the state
    // stays as the join left it.
    krTestMemoryStream old;
    old.PutInt32(apPLACE_NONE);
    old.Rewind();
    EXPECT_TRUE(m_pDino->Load(old, 32, false));
    EXPECT_EQ(m_pDino->GetState(), apPLACE_FENCE);
    // Version 33: the saved state replaces the joins'.
    krTestMemoryStream now;
    now.PutInt32(apPLACE_NONE);
    now.Rewind();
    EXPECT_TRUE(m_pDino->Load(now, 33, false));
    EXPECT_EQ(m_pDino->GetState(), apPLACE_NONE);
    // A state outside 0..3 is refused.
    krTestMemoryStream bad;
    bad.PutInt32(7);
    bad.Rewind();
    EXPECT_FALSE(m_pDino->Load(bad, 33, false));
    EXPECT_EQ(m_pDino->GetState(), apPLACE_NONE);
}

} // namespace

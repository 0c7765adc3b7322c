// The view-state machine: entering, leaving and following states across
// updates, and what it does with ids no state has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VIEW/Src/BaseView/bvwViewState.h"
#include "VIEW/Src/BaseView/bvwViewStateManager.h"
#include "bvwTestSupport.h"

namespace {

// A state that logs what the machine does with it: "enter 1", "update 1",
// "exit 1", "delete 1". Asked to, its Update leaves for another state.
class LogState : public bvwViewState {
public:
    // The state keeps a reference to the caller's log, so that log has to outlive the state,
    // including its destructor, which writes a last entry.
    LogState(std::int32_t id, std::vector<std::string>& log) : bvwViewState(id, "LOG"), m_Log(log) {}
    // GetID still works here because the base part of the object is destroyed only after this body
    // has run.
    ~LogState() override { Note("delete"); }
    void Enter() override
    {
        bvwViewState::Enter();
        Note("enter");
    }
    void Exit() override
    {
        bvwViewState::Exit();
        Note("exit");
    }
    // Notes the call first and leaves afterwards, so a leaving update logs "update 1" and then
    // "exit 1". Leaving means setting the next id and calling Exit on itself; the manager picks
    // the change up on its next Update.
    void Update(float) override
    {
        Note("update");
        if (m_LeaveTo != kStay) {
            if (m_LeaveTo != kSame)
                SetNextID(m_LeaveTo);
            // Cleared before leaving so that one LeaveTo causes one exit. Otherwise a state
            // entered again would exit on each of its updates.
            m_LeaveTo = kStay;
            Exit();
        }
    }
    // Leave on the next update for that id (kSame: without changing it).
    void LeaveTo(std::int32_t id) { m_LeaveTo = id; }

    // Both markers lie outside the ids used in these tests (1, 2, 3, 42 and 99), so LeaveTo can
    // pass on a missing id such as 99 unchanged.
    static constexpr std::int32_t kStay = -100;
    static constexpr std::int32_t kSame = -101;

private:
    void Note(const char* what) { m_Log.push_back(std::string(what) + " " + std::to_string(GetID())); }
    std::vector<std::string>& m_Log;
    std::int32_t m_LeaveTo = kStay;
};

// Builds a manager with states 1, 2 and 3 that all write to one log, so the order of calls across
// states can be compared as a single list.
class ViewStateManagerTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The registry is new for each test, so the recorder is registered again each time; this
        // also drops warnings left by an earlier test.
        bvwtest::RecordWarnings(*m_pRegistry);
        m_pManager = new bvwViewStateManager();
        // The array is indexed by state id, so element 0 stays null. The manager owns the states
        // and the array merely borrows them.
        for (std::int32_t id : {1, 2, 3})
            m_pManager->AddState(m_States[id] = new LogState(id, m_Log));
    }
    void TearDown() override
    {
        // Deletes the states too, and they write to m_Log, which is still alive as a member. A
        // test that has already deleted the manager sets the pointer to null, which makes this
        // delete do nothing.
        delete m_pManager;
        EngineTest::TearDown();
    }
    // The log since the last call.
    std::vector<std::string> Take()
    {
        // Swapping empties m_Log in place, so the references held by the states stay valid.
        std::vector<std::string> out;
        out.swap(m_Log);
        return out;
    }

    std::vector<std::string> m_Log;
    bvwViewStateManager* m_pManager = nullptr;
    LogState* m_States[4] = {};
};

using Log = std::vector<std::string>;

TEST(ViewState, StartsInactiveWithItsOwnIdAsNextAndPrevious)
{
    bvwViewState named(7, "NEUTRAL");
    EXPECT_EQ(named.GetID(), 7);
    EXPECT_STREQ(named.GetName().GetText(), "NEUTRAL");
    EXPECT_FALSE(named.IsActive());
    EXPECT_EQ(named.GetNextID(), 7);
    EXPECT_EQ(named.GetPreviousID(), 7);
    named.Enter();
    EXPECT_TRUE(named.IsActive());
    named.Exit();
    EXPECT_FALSE(named.IsActive());

    // A null name is accepted and reads back as an empty string.
    bvwViewState unnamed(3, nullptr);
    EXPECT_STREQ(unnamed.GetName().GetText(), "");
}

TEST_F(ViewStateManagerTest, NextStateIsEnteredOnTheFollowingUpdateAndRunsFromTheOneAfter)
{
    EXPECT_TRUE(m_pManager->SetState(1));
    EXPECT_EQ(Take(), (Log{"enter 1"}));
    m_pManager->Update(0.02f);
    EXPECT_EQ(Take(), (Log{"update 1"}));

    m_States[1]->LeaveTo(2);
    m_pManager->Update(0.02f);
    EXPECT_EQ(Take(), (Log{"update 1", "exit 1"}));
    EXPECT_EQ(m_pManager->GetCurrentID(), 1) << "the exited state stays current until the next update";

    m_pManager->Update(0.02f);
    EXPECT_EQ(Take(), (Log{"enter 2"})) << "the new state's update waits for the next frame";
    EXPECT_EQ(m_pManager->GetCurrentID(), 2);
    // The previous id is filled in when the manager follows an exit: state 2 started with its own
    // id there and now holds 1.
    EXPECT_EQ(m_States[2]->GetPreviousID(), 1);

    m_pManager->Update(0.02f);
    EXPECT_EQ(Take(), (Log{"update 2"}));
}

TEST_F(ViewStateManagerTest, ExitWithoutNewNextIdEntersTheSameStateAgain)
{
    m_pManager->SetState(3);
    // The next id is still the state's own, 3, so the first update runs and exits it and the
    // second enters it again.
    m_States[3]->LeaveTo(LogState::kSame);
    m_pManager->Update(0.0f);
    m_pManager->Update(0.0f);
    EXPECT_EQ(Take(), (Log{"enter 3", "update 3", "exit 3", "enter 3"}));
    EXPECT_EQ(m_States[3]->GetPreviousID(), 3);
}

TEST_F(ViewStateManagerTest, StateReturnsToWhereItCameFromThroughItsPreviousId)
{
    m_pManager->SetState(2);
    m_States[2]->LeaveTo(3);
    m_pManager->Update(0.0f);
    m_pManager->Update(0.0f); // enters 3
    // The previous id has to be read after state 3 was entered; before that it would still be 3,
    // its own id.
    m_States[3]->LeaveTo(m_States[3]->GetPreviousID());
    m_pManager->Update(0.0f);
    m_pManager->Update(0.0f);
    EXPECT_EQ(m_pManager->GetCurrentID(), 2);
    EXPECT_EQ(m_States[2]->GetPreviousID(), 3);
}

TEST_F(ViewStateManagerTest, SetStateNeitherExitsNorRecordsTheStateItReplaces)
{
    m_pManager->SetState(1);
    m_pManager->SetState(2);
    EXPECT_EQ(Take(), (Log{"enter 1", "enter 2"}));
    EXPECT_TRUE(m_States[1]->IsActive()) << "the caller exits the old state when it must";
    // Still its own id: a direct SetState records no origin, unlike a change made through an exit.
    EXPECT_EQ(m_States[2]->GetPreviousID(), 2);
}

TEST_F(ViewStateManagerTest, UnknownIdsAreReportedAndLeaveTheMachineRunning)
{
    // Without a current state an update does nothing.
    m_pManager->Update(0.0f);
    EXPECT_EQ(m_pManager->GetCurrentState(), nullptr);

    m_pManager->SetState(1);
    // Discards "enter 1", so the empty log checked below proves that the refused SetState entered
    // nothing.
    Take();
    EXPECT_FALSE(m_pManager->SetState(42));
    EXPECT_TRUE(bvwtest::Warned("no state 42"));
    EXPECT_EQ(m_pManager->GetCurrentID(), 1);
    EXPECT_TRUE(Take().empty()) << "nothing entered";

    // A state naming a missing next state is entered again instead.
    bvwtest::Warnings().clear();
    m_States[1]->LeaveTo(99);
    m_pManager->Update(0.0f);
    m_pManager->Update(0.0f);
    EXPECT_EQ(Take(), (Log{"update 1", "exit 1", "enter 1"}));
    EXPECT_TRUE(bvwtest::Warned("99"));
    EXPECT_EQ(m_pManager->GetCurrentID(), 1);
    // The missing id 99 was replaced by the state's own id, so a later exit does not look for 99
    // again.
    EXPECT_EQ(m_States[1]->GetNextID(), 1);
    m_pManager->Update(0.0f);
    EXPECT_EQ(Take(), (Log{"update 1"}));
}

TEST_F(ViewStateManagerTest, OwnsItsStatesAndReplacesOneFiledUnderTheSameId)
{
    EXPECT_EQ(m_pManager->GetStateCount(), 3);
    m_pManager->SetState(2);
    Take();
    // Has the same id and log as the state it replaces. As it stays alive here, the single "delete
    // 2" below must come from the old one, and m_States[2] must not be used from then on.
    LogState* replacement = new LogState(2, m_Log);
    m_pManager->AddState(replacement);
    EXPECT_EQ(Take(), (Log{"delete 2"}));
    EXPECT_EQ(m_pManager->GetStateCount(), 3);
    EXPECT_EQ(m_pManager->FindState(2), replacement);
    EXPECT_EQ(m_pManager->GetCurrentState(), replacement) << "never a deleted state as current";
    m_pManager->AddState(replacement); // filing it again changes nothing
    m_pManager->AddState(nullptr);
    EXPECT_TRUE(Take().empty());

    delete m_pManager;
    m_pManager = nullptr;
    Log deleted = Take();
    // Sorted because the order in which the manager deletes its states is not part of what is
    // tested.
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (Log{"delete 1", "delete 2", "delete 3"}));
}

} // namespace

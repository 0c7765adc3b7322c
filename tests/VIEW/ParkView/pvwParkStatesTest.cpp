// The park screen's view states: the pick of a click turned into a selection
// and a state by its priority, the right click and Escape, the feature
// rotation keys, the buttons that switch states and open the information
// panels, and the near plane the observer chooses from the eye's height.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "VIEW/BaseView/bvwTestSupport.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/ParkView/pvwParkObserver.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateNeutral.h"
#include "krResident/src/wdKeyMapper.h"
#include "overlay_widget/koWidgetCallbacks.h"

namespace {

class ParkStatesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_Keys.LoadText(krString("Escape              KeyUp       ESCAPE\n"));
        m_Context.m_pHighlight = &m_Highlight;
        m_Context.m_pInfoPanels = &m_Panels;
        m_States.AddStates(&m_Context, &m_Lab);
        ASSERT_TRUE(m_States.SetState(pvwSTATE_NEUTRAL));
    }
    void TearDown() override
    {
        m_Highlight.Clear();
        EngineTest::TearDown();
    }
    // Makes the state current (entered), as the machine would.
    pvwParkState* Enter(std::int32_t id)
    {
        EXPECT_TRUE(m_States.SetState(id));
        return m_States.GetCurrentParkState();
    }
    std::int32_t Current() const { return m_States.GetCurrentID(); }
    // A button pressed, then the machine's next step.
    std::int32_t Press(const char* button)
    {
        m_States.PressButton(button);
        m_States.Update(0.02f);
        return Current();
    }
    void Hit(int kind, trsResident* resident = nullptr, std::int32_t feature = -1)
    {
        pvwPickHit hit;
        hit.m_pResident = resident;
        hit.m_Feature = feature;
        m_Highlight.GetHits(kind).push_back(hit);
    }

    wdKeyMapper m_Keys; // before the states, which register "Escape" with it
    pvwSelectionHighlight m_Highlight{nullptr, nullptr};
    ivwInfoPanelController m_Panels;
    pvwParkContext m_Context;
    pvwLabContext m_Lab;
    pvwParkStateManager m_States;
};

} // namespace

TEST_F(ParkStatesTest, AClickGoesToTheFirstKindHitInPriorityOrderAndOnlyKindsOfTheMask)
{
    trsShow attraction;
    attraction.m_Placements.resize(3);
    constexpr std::int32_t kNone = -1;
    const struct {
        std::vector<int> kinds;
        std::int32_t mask;
        std::int32_t from;
        std::int32_t next; // kNone: the state stays
    } cases[] = {
        // Dinosaurs first, whatever else lies in front of them.
        {{pvwPICK_BUILDINGS, pvwPICK_VISITORS, pvwPICK_DINOSAURS}, 0x3F, pvwSTATE_NEUTRAL, pvwSTATE_DINOSAUR_SELECTED},
        {{pvwPICK_FEATURES, pvwPICK_BUILDINGS}, 0x3F, pvwSTATE_NEUTRAL, pvwSTATE_BUILDING_SELECTED},
        {{pvwPICK_SHOWS, pvwPICK_FEATURES}, 0x3F, pvwSTATE_NEUTRAL, pvwSTATE_FEATURE_SELECTED},
        {{pvwPICK_ENCLOSURES, pvwPICK_SHOWS}, 0x3F, pvwSTATE_NEUTRAL, pvwSTATE_CONSTRUCTION_KIT},
        {{pvwPICK_VISITORS, pvwPICK_ENCLOSURES}, 0x3F, pvwSTATE_VISITOR_SELECTED, pvwSTATE_FENCE_CONSTRUCTION},
        {{pvwPICK_VISITORS}, 0x3F, pvwSTATE_DINOSAUR_SELECTED, pvwSTATE_VISITOR_SELECTED},
        // Kinds outside the mask are not looked at.
        {{pvwPICK_DINOSAURS, pvwPICK_VISITORS}, 0x3F & ~1, pvwSTATE_NEUTRAL, pvwSTATE_VISITOR_SELECTED},
        {{pvwPICK_DINOSAURS}, 1 << pvwPICK_ENCLOSURES, pvwSTATE_FEATURE_SELECTED, pvwSTATE_NEUTRAL},
        // Nothing hit: back to NEUTRAL, which itself stays.
        {{}, 0x3F, pvwSTATE_BUILDING_SELECTED, pvwSTATE_NEUTRAL},
        {{}, 0x3F, pvwSTATE_NEUTRAL, kNone},
    };
    for (const auto& c : cases) {
        pvwParkState* state = Enter(c.from);
        ASSERT_NE(state, nullptr);
        m_Highlight.Clear();
        for (int kind : c.kinds)
            Hit(kind, kind == pvwPICK_FEATURES ? &attraction : nullptr, 2);
        m_Highlight.SetMask(c.mask);
        state->DispatchPick();
        if (c.next == kNone) {
            EXPECT_TRUE(state->IsActive()) << c.from;
        } else {
            EXPECT_FALSE(state->IsActive()) << c.from << " -> " << c.next;
            EXPECT_EQ(state->GetNextID(), c.next) << c.from;
        }
    }
    // The feature's attraction and index are left for FEATURE_SELECTED.
    EXPECT_EQ(m_Context.m_pSelectedAttraction, &attraction);
    EXPECT_EQ(m_Context.m_SelectedFeature, 2);
}

TEST_F(ParkStatesTest, ALeftClickPicksForTheNextUpdateAndTheSelectionStatesTakeAllKindsBack)
{
    m_Highlight.SetMask(0);
    pvwParkState* neutral = Enter(pvwSTATE_NEUTRAL);
    EXPECT_EQ(m_Highlight.GetMask(), pvwSelectionHighlight::kAllKinds);
    EXPECT_FALSE(neutral->IsPressed());
    neutral->OnMouseDown(0, nullptr);
    EXPECT_TRUE(neutral->IsPressed());
    Hit(pvwPICK_VISITORS);
    m_States.Update(0.02f);
    EXPECT_FALSE(neutral->IsPressed());
    m_States.Update(0.02f);
    EXPECT_EQ(Current(), pvwSTATE_VISITOR_SELECTED);
    // The lists are emptied after the frame: the next click hits nothing.
    m_Highlight.Clear();
    EXPECT_TRUE(m_Highlight.IsEmpty());
    m_States.GetCurrentParkState()->OnMouseDown(0, nullptr);
    m_States.Update(0.02f);
    m_States.Update(0.02f);
    EXPECT_EQ(Current(), pvwSTATE_NEUTRAL);
}

TEST_F(ParkStatesTest, RightClickAndEscapeCancelTheSelectionOrCloseThePanelInNeutral)
{
    // Right button or Escape (the low byte of the key value decides).
    for (std::uint32_t escape : {0u, 1u, 0xFFFF0001u}) {
        auto cancel = [escape](pvwParkState* state) {
            if (escape == 0)
                state->OnMouseDown(1, nullptr);
            else
                state->OnKey(escape);
        };
        pvwParkState* building = Enter(pvwSTATE_BUILDING_SELECTED);
        cancel(building);
        EXPECT_FALSE(building->IsActive());
        EXPECT_EQ(building->GetNextID(), pvwSTATE_NEUTRAL);

        pvwParkState* neutral = Enter(pvwSTATE_NEUTRAL);
        m_Panels.ShowPanel(pvwPANEL_BUDGET);
        cancel(neutral);
        EXPECT_TRUE(neutral->IsActive());
        EXPECT_EQ(m_Panels.GetShownPanel(), ivwPANEL_NONE);
    }
}

TEST_F(ParkStatesTest, TheEscapeBindingReachesNeutralWhicheverStateIsCurrentAndLeavesNoTool)
{
    m_Keys.ResolveBindings();
    ASSERT_EQ(m_Keys.GetBindingCount(), 1);
    const wdKeyBinding& escape = m_Keys.GetBinding(0);
    ASSERT_NE(escape.m_pCallback, nullptr);
    for (std::int32_t id :
         {pvwSTATE_CONSTRUCTION_MAIN, pvwSTATE_BUILDING_CONSTRUCTION, pvwSTATE_ROAD_CONSTRUCTION, pvwSTATE_NEUTRAL}) {
        pvwParkState* state = Enter(id);
        ASSERT_NE(state, nullptr);
        m_Panels.ShowPanel(pvwPANEL_BUDGET);
        escape.m_pCallback(escape.m_UserValue);
        m_States.Update(0.02f);
        EXPECT_EQ(Current(), id) << "Escape left state " << id;
        EXPECT_TRUE(state->IsActive()) << id;
        EXPECT_EQ(m_Panels.GetShownPanel(), ivwPANEL_NONE) << id;
        // With nothing left to clear it changes nothing either.
        escape.m_pCallback(escape.m_UserValue);
        m_States.Update(0.02f);
        EXPECT_EQ(Current(), id);
    }
}

TEST_F(ParkStatesTest, TheRotationKeysTurnByQuarterTurnsFromOne)
{
    pvwParkState* state = Enter(pvwSTATE_NEUTRAL);
    EXPECT_EQ(state->GetRotation(), 1);
    const struct {
        std::uint32_t key;
        int times;
        int rotation;
    } steps[] = {
        {'J', 1, 0}, {'J', 3, 1}, {'N', 2, 3}, {'N', 1, 0}, {0xFFFF0000u | 'J', 1, 3}, {'X', 5, 3},
    };
    for (const auto& s : steps) {
        for (int i = 0; i < s.times; ++i)
            state->OnKey(s.key);
        EXPECT_EQ(state->GetRotation(), s.rotation) << s.key;
    }
    state->Rotate(7);
    EXPECT_EQ(state->GetRotation(), 3);
    EXPECT_TRUE(state->IsActive());
}

TEST_F(ParkStatesTest, TheToolButtonsSwitchStatesAndThePanelButtonsOpenTheirPanels)
{
    EXPECT_EQ(Press("OPEN_CONSTRUCTION"), pvwSTATE_CONSTRUCTION_MAIN);
    EXPECT_EQ(Press("OPEN_CONSTRUCTION"), pvwSTATE_NEUTRAL);
    EXPECT_EQ(Press("OPEN_BUILDING"), pvwSTATE_BUILDING_CONSTRUCTION);
    EXPECT_EQ(Press("OPEN_CONSTRUCTION"), pvwSTATE_CONSTRUCTION_MAIN);
    EXPECT_EQ(Press("OPEN_TRANSPORT"), pvwSTATE_ROAD_CONSTRUCTION);
    EXPECT_EQ(Press("OPEN_PURCHASE"), pvwSTATE_DINOSAUR_PURCHASE);
    EXPECT_EQ(Press("OPEN_PURCHASE"), pvwSTATE_NEUTRAL);

    // A panel button goes back to NEUTRAL and toggles its panel.
    Enter(pvwSTATE_ROAD_CONSTRUCTION);
    EXPECT_EQ(Press("OPEN_BUDGET_PANEL"), pvwSTATE_NEUTRAL);
    EXPECT_EQ(m_Panels.GetShownPanel(), pvwPANEL_BUDGET);
    Press("BUDGET_OUTCOME_OK");
    EXPECT_EQ(m_Panels.GetShownPanel(), ivwPANEL_NONE);
    Press("OPEN_OPTIONS");
    EXPECT_EQ(m_Panels.GetShownPanel(), pvwPANEL_OPTIONS);
    Press("ATTRACTION_LIST_OUTCOME_STATS");
    Press("ATTRACTION_LIST_OUTCOME_STATS");
    EXPECT_EQ(m_Panels.GetShownPanel(), pvwPANEL_SHOW_STATISTICS) << "opened, not toggled";
    // Closing the statistics leaves the current state alone.
    pvwParkState* kit = Enter(pvwSTATE_CONSTRUCTION_MAIN);
    m_States.PressButton("ATTRACTION_STATS_OUTCOME_CANCEL");
    EXPECT_TRUE(kit->IsActive());
    EXPECT_EQ(m_Panels.GetShownPanel(), ivwPANEL_NONE);

    // The dinosaur list keeps DINOSAUR_SELECTED, and leaves any other state.
    pvwParkState* selected = Enter(pvwSTATE_DINOSAUR_SELECTED);
    m_States.PressButton("OPEN_DINO_LIST_PANEL");
    EXPECT_TRUE(selected->IsActive());
    EXPECT_EQ(m_Panels.GetShownPanel(), pvwPANEL_DINOSAUR_LIST);
    m_States.PressButton("OPEN_DINO_LIST_PANEL");
    EXPECT_EQ(m_Panels.GetShownPanel(), ivwPANEL_NONE);
    Enter(pvwSTATE_FENCE_CONSTRUCTION);
    EXPECT_EQ(Press("OPEN_DINO_LIST_PANEL"), pvwSTATE_NEUTRAL);
    EXPECT_EQ(m_Panels.GetShownPanel(), pvwPANEL_DINOSAUR_LIST);

    // The selling button follows its own state: down sells, up stops.
    pvwParkStateManager::OnSellingEvent(nullptr, koEV_BUTTON_STATE, 2, 0, 0, 0);
    m_States.Update(0.02f);
    EXPECT_EQ(Current(), pvwSTATE_SELLING);
    pvwParkStateManager::OnSellingEvent(nullptr, koEV_BUTTON_STATE + 1, 1, 0, 0, 0);
    EXPECT_TRUE(m_States.GetCurrentState()->IsActive());
    pvwParkStateManager::OnSellingEvent(nullptr, koEV_BUTTON_STATE, 1, 0, 0, 0);
    m_States.Update(0.02f);
    EXPECT_EQ(Current(), pvwSTATE_NEUTRAL);
}

TEST_F(ParkStatesTest, TheLaboratoryButtonGoesToItsMenuOrBackToTheScreenThatSentAnEgg)
{
    EXPECT_EQ(Press("OPEN_LABORATORY"), pvwSTATE_LAB_MENU);
    m_States.PressButton("OPEN_LABORATORY");
    EXPECT_TRUE(m_States.GetCurrentState()->IsActive()) << "already there";
    Enter(pvwSTATE_LAB_CLONE);
    EXPECT_EQ(Press("OPEN_LABORATORY"), pvwSTATE_LAB_MENU);

    // An egg from the cloning screen waits for its enclosure: the button
    // takes it back there, whether the player is placing it or went on
    // elsewhere in the park (to the store, where a purchase opened the
    // insertion again).
    const saGenotype egg;
    const auto send = [&] {
        m_Lab.m_bPendingPlacement = 1;
        m_Lab.m_PlacementSender = pvwSTATE_LAB_CLONE;
        m_Lab.m_pPlacementGenotype = &egg;
    };
    send();
    pvwParkState* insertion = Enter(pvwSTATE_FENCE_INSERTION);
    insertion->SetPreviousID(pvwSTATE_LAB_CLONE);
    EXPECT_EQ(Press("OPEN_LABORATORY"), pvwSTATE_LAB_CLONE);
    for (const std::int32_t elsewhere : {pvwSTATE_NEUTRAL, pvwSTATE_CONSTRUCTION_MAIN, pvwSTATE_FENCE_INSERTION}) {
        send();
        Enter(elsewhere)->SetPreviousID(pvwSTATE_DINOSAUR_PURCHASE);
        EXPECT_EQ(Press("OPEN_LABORATORY"), pvwSTATE_LAB_CLONE) << elsewhere;
    }
    // Placed or taken back: the laboratory opens on its menu.
    m_Lab.EndWaiting();
    insertion = Enter(pvwSTATE_FENCE_INSERTION);
    insertion->SetPreviousID(pvwSTATE_LAB_CLONE);
    EXPECT_EQ(Press("OPEN_LABORATORY"), pvwSTATE_LAB_MENU);
}

class ParkObserverTest : public EngineTest {};

TEST_F(ParkObserverTest, TheNearPlaneMovesOutAsTheEyeRises)
{
    pvwParkObserver observer(nullptr, nullptr, nullptr);
    const struct {
        float height, near;
    } cases[] = {{5.0f, 1.0f}, {50.0f, 5.0f}, {0.5f, 1.0f}, {-30.0f, 1.0f}, {400.0f, 40.0f}, {50000.0f, 1000.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(observer.NearFor(c.height), c.near) << c.height;
}

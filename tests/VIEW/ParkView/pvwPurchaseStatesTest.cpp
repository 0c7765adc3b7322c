// The dinosaur store and fence-insertion states on the park interface's own
// widgets, without a park: what the store shows with nothing to sell, a
// purchase left unfinished is dropped at the next opening, and where the
// right button leads out of the insertion. (Buying and placing in a running
// park is the dinosaur purchase play test's.)
#include <gtest/gtest.h>

#include <string>

#include "Platform/Libs/krLib/overlay_widget/koWidgetTestSupport.h"
#include "VIEW/BaseView/bvwTestSupport.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/ParkView/pvwStateDinosaurPurchase.h"
#include "VIEW/Src/ParkView/pvwStateFenceInsertion.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"

namespace {

class PurchaseStatesTest : public kowtest::WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        bvwtest::RecordWarnings(*m_pRegistry);
        ASSERT_TRUE(Manager().LoadGraphicFile("DATA\\overlay\\ParkGraphicDB.ini"));
        ASSERT_TRUE(Manager().LoadTextFile("DATA\\overlay\\ParkEng.loc"));
        ASSERT_TRUE(Manager().Load("DATA\\overlay\\ParkInterface.ini"));
    }
    bool Shown(const char* name)
    {
        koWidget* widget = Find(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->IsVisible();
    }
    pvwParkContext m_Context;
    pvwLabContext m_Lab;
};

} // namespace

TEST_F(PurchaseStatesTest, AnEmptyStoreShowsNothingToBuyAndAnUnfinishedPurchaseIsDropped)
{
    pvwStateDinosaurPurchase store(&m_Context, "DATA\\Overlay\\AttributeRange.ini", nullptr, nullptr);
    EXPECT_TRUE(bvwtest::Warnings().empty()) << bvwtest::Warnings().front();
    // Left by a cancelled insertion.
    m_Context.m_bPendingPurchase = 1;
    store.Enter();
    EXPECT_EQ(m_Context.m_bPendingPurchase, 0);
    EXPECT_EQ(store.GetSelectedIndex(), -1);
    EXPECT_TRUE(Shown("DINO_ACHAT_SAVE_PANEL"));
    ASSERT_NE(store.GetStoreList(), nullptr);
    EXPECT_EQ(store.GetStoreList()->GetLineCount(), 0);
    EXPECT_FALSE(store.GetBuyButton()->IsEnabled());
    EXPECT_EQ(store.GetPriceSlot()->GetText(), nullptr);
    EXPECT_FALSE(Shown("DINO_ACHAT_ATTRIBUTES_BEAUTY_GAUGE"));
    // No visitor profile: every row shows the empty profile and no gauge.
    for (int i = 0; i < pvwStateDinosaurPurchase::kVisitorRows; ++i)
        EXPECT_FALSE(store.GetVisitorGauge(i)->IsVisible()) << i;
    for (int i = 0; i < pvwStateDinosaurPurchase::kFoodKinds; ++i)
        EXPECT_FALSE(store.GetFoodKindIcon(i)->IsVisible()) << i;

    // An index the store does not have is no selection, and Buy does
    // nothing without one.
    store.SelectEntry(3);
    EXPECT_EQ(store.GetSelectedIndex(), -1);
    store.Buy();
    EXPECT_EQ(m_Context.m_bPendingPurchase, 0);
    EXPECT_TRUE(store.IsActive());

    store.CancelPurchase();
    EXPECT_FALSE(store.IsActive());
    EXPECT_EQ(store.GetNextID(), pvwSTATE_NEUTRAL);
    EXPECT_FALSE(Shown("DINO_ACHAT_SAVE_PANEL"));
}

TEST_F(PurchaseStatesTest, TheRightButtonLeavesTheInsertionForWhereItCameFrom)
{
    pvwStateFenceInsertion insertion(&m_Context, &m_Lab);
    const std::pair<std::int32_t, std::int32_t> roads[] = {{pvwSTATE_DINOSAUR_PURCHASE, pvwSTATE_DINOSAUR_PURCHASE},
                                                           {pvwSTATE_DINOSAUR_SELECTED, pvwSTATE_NEUTRAL},
                                                           {pvwSTATE_LAB_FRIDGE, pvwSTATE_LAB_FRIDGE}};
    for (const auto& [previous, next] : roads) {
        insertion.SetPreviousID(previous);
        insertion.SetNextID(pvwSTATE_FENCE_INSERTION);
        m_Context.m_bMoving = 1;
        insertion.Enter();
        EXPECT_FALSE(insertion.IsWaiting());
        insertion.OnMouseDown(2, nullptr);
        EXPECT_TRUE(insertion.IsActive()) << "another button does nothing";
        insertion.OnMouseDown(1, nullptr);
        EXPECT_FALSE(insertion.IsActive());
        EXPECT_EQ(insertion.GetNextID(), next) << previous;
        EXPECT_EQ(m_Context.m_bMoving, 0) << "leaving ends a move";
    }

    // A click that picked no enclosure changes nothing.
    insertion.Enter();
    m_Context.m_bPendingPurchase = 1;
    insertion.OnMouseDown(0, nullptr);
    insertion.Update(0.02f);
    EXPECT_TRUE(insertion.IsActive());
    EXPECT_EQ(m_Context.m_bPendingPurchase, 1);
    EXPECT_EQ(insertion.GetDinosaur(), nullptr);
}

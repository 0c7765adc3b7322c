// The dinosaur list (paging, sorting, indicators, refills), the attribute
// panel and its range file, and the preview's clock, on the widgets of the
// game's own park interface file.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "Platform/Libs/krLib/overlay_widget/koWidgetTestSupport.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/BaseView/bvwDinoRenderView.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "VIEW/Src/ParkView/pvwStateDinosaurPurchase.h"
#include "bvwTestSupport.h"
#include "core/krINI.h"
#include "overlay_widget/koWidgetProgressBar.h"

namespace {

// A null text gives an empty string, so a widget that was never given text compares equal to "".
std::string Narrow(const krStringW* text) { return text ? std::string(WideToNarrow(*text).GetText()) : std::string(); }

// A dinosaur resident with a simulated dinosaur of the given traits.
struct TestDinosaur {
    // Bind stores the resident's link to m_Simulated by address, so a TestDinosaur must stay where
    // it was built. A null name leaves m_Name empty, which is how the sort test gets its unnamed
    // dinosaurs.
    TestDinosaur(const char* name, std::int32_t length, std::int32_t diet, std::int32_t size, std::int32_t need)
        : m_Simulated(saPhenotype(), saGenotype(), nullptr, saVisitorAppeal(4.0f))
    {
        if (name)
            m_Simulated.m_Name = NarrowToWide(krString(name));
        m_Simulated.m_Phenotype.m_Length = length;
        m_Simulated.m_Phenotype.m_Diet = diet;
        m_Simulated.m_Phenotype.m_SizeCategory = size;
        // Only the need given is pressing (level 2); the others satisfied.
        for (std::int32_t& level : m_Simulated.m_NeedLevels)
            level = saLEVEL_SATISFIED;
        // Passing saNO_URGENT_NEED skips the write, so all levels stay satisfied. The test also
        // keeps that value from being used as an index into m_NeedLevels.
        if (need < saNO_URGENT_NEED)
            m_Simulated.m_NeedLevels[need] = 2;
        m_Resident.Bind(&m_Simulated, nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
    }
    saDinosaur m_Simulated;
    trsDinosaur m_Resident;
};

class DinosaurPanelsTest : public kowtest::WidgetTest {
protected:
    // The base SetUp runs first because the lines after it use the registry and the widget
    // manager. Warnings are recorded before the three files load, so Warnings() also holds
    // whatever the loading reports.
    void SetUp() override
    {
        WidgetTest::SetUp();
        bvwtest::RecordWarnings(*m_pRegistry);
        ASSERT_TRUE(Manager().LoadGraphicFile("DATA\\overlay\\ParkGraphicDB.ini"));
        ASSERT_TRUE(Manager().LoadTextFile("DATA\\overlay\\ParkEng.loc"));
        ASSERT_TRUE(Manager().Load("DATA\\overlay\\ParkInterface.ini"));
    }
    // The list goes first: it was built on the address of m_Source, whose entries point into
    // m_Dinosaurs, and on widgets that the base fixture owns. Reversing the order would leave it
    // with dangling pointers while it is destroyed.
    void TearDown() override
    {
        m_pList.reset();
        m_Dinosaurs.clear();
        WidgetTest::TearDown();
    }

    // Each dinosaur lives in its own heap block, so the resident pointer put in m_Source stays
    // valid when m_Dinosaurs grows. The returned reference lets a test change traits afterwards,
    // and stays valid for the same reason.
    TestDinosaur& AddDinosaur(const char* name, std::int32_t length = 0, std::int32_t diet = 0, std::int32_t size = 0,
                              std::int32_t need = saNO_URGENT_NEED)
    {
        m_Dinosaurs.push_back(std::make_unique<TestDinosaur>(name, length, diet, size, need));
        m_Source.push_back(&m_Dinosaurs.back()->m_Resident);
        return *m_Dinosaurs.back();
    }
    // The panel is made at the first call and kept for the rest of the test. It gets the address
    // of m_Source, not a copy, so dinosaurs added or erased later are visible to it.
    bvwDinosaurListPanel& List()
    {
        if (!m_pList)
            m_pList = std::make_unique<bvwDinosaurListPanel>(&m_Source, nullptr, nullptr, nullptr);
        return *m_pList;
    }
    // A widget that doesn't exist fails the test here as well as returning false. Without that,
    // EXPECT_FALSE(Shown(...)) would pass on a misspelt name.
    bool Shown(const char* name)
    {
        koWidget* widget = Find(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->IsVisible();
    }
    // An empty text becomes "-", so a shown row without a name still counts in Page(): two such
    // rows read "- -".
    std::string RowName(int row)
    {
        const std::string name = Narrow(List().GetRowText(row)->GetText());
        return name.empty() ? "-" : name;
    }
    // The names shown on the page, for the rows shown.
    std::string Page()
    {
        std::string out;
        // Hidden rows are skipped whatever text they hold, so the result also tells how many rows
        // are shown. Twelve dinosaurs on the third page give "d11 d12".
        for (int row = 0; row < bvwDinosaurListPanel::kRows; ++row)
            if (List().GetRowFrame(row)->IsVisible())
                out += (out.empty() ? "" : " ") + RowName(row);
        return out;
    }
    // The handler is called directly, without the mouse and with a null input, so it runs even
    // when the button is disabled or covered. The ASSERT leaves only this helper; the calling test
    // goes on.
    void Release(koWidget* button, int widgetButton)
    {
        ASSERT_NE(button->GetCallbacks(), nullptr);
        button->GetCallbacks()->OnButtonUp(button, widgetButton, nullptr);
    }

    // Owns the dinosaurs in the order they were added. Sorting the list doesn't touch this order,
    // so m_Dinosaurs[11] is still the twelfth one added.
    std::vector<std::unique_ptr<TestDinosaur>> m_Dinosaurs;
    // Pointers only: erasing an entry takes a dinosaur off the list without destroying it. The
    // panel's sorts reorder this very container.
    pwdDinosaurList m_Source;
    std::unique_ptr<bvwDinosaurListPanel> m_pList;
};

} // namespace

TEST_F(DinosaurPanelsTest, TwelveDinosaursPageByFiveAndThePagingButtonsFollow)
{
    const char* names[] = {"d01", "d02", "d03", "d04", "d05", "d06", "d07", "d08", "d09", "d10", "d11", "d12"};
    for (const char* name : names)
        AddDinosaur(name);
    List().Show(true);
    EXPECT_TRUE(Shown("DINO_LIST_PANEL"));
    // Twelve at five a page make pages of 5, 5 and 2.
    EXPECT_EQ(List().GetPageCount(), 3);
    EXPECT_EQ(Page(), "d01 d02 d03 d04 d05");
    EXPECT_FALSE(List().GetPreviousButton()->IsEnabled());
    EXPECT_TRUE(List().GetNextButton()->IsEnabled());

    // A right-button release changes nothing; left steps.
    Release(List().GetNextButton(), 1);
    EXPECT_EQ(List().GetCurrentPage(), 0);
    Release(List().GetNextButton(), 0);
    Release(List().GetNextButton(), 0);
    EXPECT_EQ(List().GetCurrentPage(), 2);
    EXPECT_EQ(Page(), "d11 d12");
    EXPECT_TRUE(List().GetPreviousButton()->IsEnabled());
    EXPECT_FALSE(List().GetNextButton()->IsEnabled());
    EXPECT_FALSE(Shown("DINO_BACKGROUND_SLOT3"));
    EXPECT_FALSE(Shown("DINO_LIST_DINO_INDICATEURS_PANEL_SLOT3"));
    EXPECT_TRUE(Shown("DINO_LIST_DINO_INDICATEURS_PANEL_SLOT2"));
    // Row 1 of page 2 is entry 2 * 5 + 1 = 11, the twelfth dinosaur.
    EXPECT_EQ(List().GetItem(1), &m_Dinosaurs[11]->m_Resident);
    EXPECT_EQ(List().GetItem(2), nullptr) << "a row off the page names no dinosaur";
    // The button is disabled by now, but Release calls its handler all the same, so this checks
    // that the handler itself stops at the last page.
    Release(List().GetNextButton(), 0);
    EXPECT_EQ(List().GetCurrentPage(), 2);
    Release(List().GetPreviousButton(), 0);
    EXPECT_EQ(Page(), "d06 d07 d08 d09 d10");

    // Show always starts on the first page.
    List().Show(true);
    EXPECT_EQ(List().GetCurrentPage(), 0);
}

TEST_F(DinosaurPanelsTest, SortsReorderTheSourceAndKeepThePage)
{
    // Lengths, diets and needs chosen so that each key orders differently;
    // two unnamed dinosaurs go after every named one.
    const char* names[] = {"Kelly", "alf", "Zed", nullptr, "bob", "Carl", "dora", "Eve", "fay", "Gus", nullptr, "hal"};
    // Lengths fall from 100 to 89, diets alternate between 0 and 1, and needs cycle through 0 to
    // 4. No key therefore leaves the dinosaurs in the order they were added.
    for (int i = 0; i < 12; ++i)
        AddDinosaur(names[i], 100 - i, i % 2, i % 4, i % 5);
    List().Show(true);
    Release(List().GetNextButton(), 0);
    Release(List().GetNextButton(), 0);
    // The sort is made from the third page, so that a return to the first page would be noticed.
    Release(List().GetSortButton(0), 0);
    EXPECT_EQ(List().GetSortKey(), bvwDinosaurListPanel::SORT_NAME);
    EXPECT_EQ(List().GetCurrentPage(), 2);
    EXPECT_EQ(Page(), "- -") << "positions 11 and 12: the two without a name";
    std::string order;
    // This walks m_Source itself, which shows that the sort reorders the caller's list and not a
    // private copy. The expected order ignores case: "alf" and "bob" come before "Carl", and
    // "Kelly" before "Zed".
    for (trsDinosaur* d : m_Source)
        if (!d->GetDinosaur()->m_Name.IsEmpty())
            order += WideToNarrow(d->GetDinosaur()->m_Name).GetText() + std::string(" ");
    EXPECT_EQ(order, "alf bob Carl dora Eve fay Gus hal Kelly Zed ");

    // The order is ascending, so the last one added (length 89) must come first. EXPECT_LE on
    // neighbours checks the whole order without naming each dinosaur.
    Release(List().GetSortButton(1), 0);
    for (std::size_t i = 1; i < m_Source.size(); ++i)
        EXPECT_LE(m_Source[i - 1]->GetDinosaur()->GetAttribute(saATTR_LENGTH),
                  m_Source[i]->GetDinosaur()->GetAttribute(saATTR_LENGTH));

    // With diet i % 2, six of the twelve have 0 and six have 1, so the change must fall exactly at
    // position 6.
    Release(List().GetSortButton(2), 0);
    for (std::size_t i = 0; i < m_Source.size(); ++i)
        EXPECT_EQ(m_Source[i]->GetDinosaur()->GetAttribute(saATTR_DIET), i < 6 ? 0 : 1) << i;

    Release(List().GetSortButton(3), 1);
    EXPECT_EQ(List().GetSortKey(), bvwDinosaurListPanel::SORT_DIET) << "the right button does not sort";
    Release(List().GetSortButton(3), 0);
    for (std::size_t i = 1; i < m_Source.size(); ++i)
        EXPECT_LE(m_Source[i - 1]->GetDinosaur()->GetMostUrgentNeed(), m_Source[i]->GetDinosaur()->GetMostUrgentNeed());
    // The highest need value given is 4, for i = 4 and i = 9. It must read back as
    // saNO_URGENT_NEED and sort last, so dinosaurs with nothing pressing follow those in need.
    EXPECT_EQ(m_Source.back()->GetDinosaur()->GetMostUrgentNeed(), saNO_URGENT_NEED);
}

TEST_F(DinosaurPanelsTest, IndicatorsShowSizeDietPostureAndTheMostUrgentNeedOnly)
{
    // Size category 2 lights TAILLE3: the widgets are numbered from 1 and the categories from 0.
    // Likewise diet 1 lights the CARNI widget and diet 0 the HERBI one.
    TestDinosaur& a = AddDinosaur("a", 10, 1, 2, saDNEED_SECURITY);
    a.m_Simulated.m_Phenotype.m_Quadruped = 1;
    AddDinosaur("b", 10, 0, 0, saNO_URGENT_NEED);
    List().Show(true);
    EXPECT_TRUE(Shown("DINO_INDICATEURS_TAILLE3_SLOT1"));
    EXPECT_FALSE(Shown("DINO_INDICATEURS_TAILLE1_SLOT1"));
    EXPECT_TRUE(Shown("DINO_INDICATEURS_REG_ALIM_CARNI_SLOT1"));
    EXPECT_FALSE(Shown("DINO_INDICATEURS_REG_ALIM_HERBI_SLOT1"));
    EXPECT_TRUE(Shown("DINO_INDICATEURS_QUADRUPED_SLOT1"));
    EXPECT_FALSE(Shown("DINO_INDICATEURS_BIPED_SLOT1"));
    EXPECT_TRUE(Shown("DINO_INDICATEURS_BESOINS_SECU_SLOT1"));
    EXPECT_FALSE(Shown("DINO_INDICATEURS_BESOINS_FOOD_SLOT1"));
    // The second dinosaur has no urgent need, so none of the four need widgets of its row may
    // show.
    for (const char* need : {"FOOD", "VIOLENCE", "SECU", "REPOS"})
        EXPECT_FALSE(Shown(("DINO_INDICATEURS_BESOINS_" + std::string(need) + "_SLOT2").c_str())) << need;

    // The need indicators follow every refresh.
    a.m_Simulated.m_NeedLevels[saDNEED_SECURITY] = saLEVEL_SATISFIED;
    a.m_Simulated.m_NeedLevels[saDNEED_FOOD] = 2;
    // Only Refresh is called, not Show, so the row must read the need levels again even though the
    // list of dinosaurs hasn't changed.
    List().Refresh();
    EXPECT_TRUE(Shown("DINO_INDICATEURS_BESOINS_FOOD_SLOT1"));
    EXPECT_FALSE(Shown("DINO_INDICATEURS_BESOINS_SECU_SLOT1"));
}

TEST_F(DinosaurPanelsTest, ARemovedOrAddedDinosaurRefillsTheOpenListAtTheNextRefresh)
{
    for (const char* name : {"a", "b", "c"})
        AddDinosaur(name);
    List().Show(true);
    EXPECT_FALSE(List().HasListChanged());
    // "b" dies: it leaves the world's list.
    m_Source.erase(m_Source.begin() + 1);
    EXPECT_TRUE(List().HasListChanged());
    List().Refresh();
    EXPECT_EQ(Page(), "a c");
    EXPECT_EQ(List().GetItemCount(), 2);
    AddDinosaur("d");
    // The panel is still open, and Refresh alone must notice the new entry and fill a third row.
    List().Refresh();
    EXPECT_EQ(Page(), "a c d");
}

TEST_F(DinosaurPanelsTest, FilterHandlerAndPlacement)
{
    AddDinosaur("herb", 1, 0);
    AddDinosaur("carn", 1, 1);
    // A lambda without captures converts to a plain function pointer, so the diet wanted travels
    // through the void pointer. The panel runs the filter later, in Show, so the value must still
    // exist by then.
    static int s_Carnivore = 1;
    List().SetFilter(
        [](const saDinosaur* d, void* data) { return d->GetAttribute(saATTR_DIET) == *static_cast<int*>(data); },
        &s_Carnivore);
    List().Show(true);
    EXPECT_EQ(Page(), "carn");
    static int s_None = 7;
    List().SetFilter(
        [](const saDinosaur* d, void* data) { return d->GetAttribute(saATTR_DIET) == *static_cast<int*>(data); },
        &s_None);
    List().Show(true);
    // Diet 7 matches nobody: there are no pages at all, and both paging buttons must be disabled.
    EXPECT_EQ(List().GetPageCount(), 0);
    EXPECT_FALSE(List().GetPreviousButton()->IsEnabled());
    EXPECT_FALSE(List().GetNextButton()->IsEnabled());
    // A null filter lets everyone in again. The click below needs this, since it expects the
    // second row to hold the second dinosaur added.
    List().SetFilter(nullptr, nullptr);
    List().Show(true);

    // A click on a portrait hands the row, the panel and the view's data.
    static const bvwListRowData* s_Clicked = nullptr;
    int viewData = 0;
    List().SetRowHandler([](koWidget* w, int, koWidgetInput*) { s_Clicked = bvwGenericListPanel::GetRowData(w); },
                         &viewData);
    // Slot names count from 1 and m_Row from 0, so SLOT2 must report row 1.
    Release(Find("DINO_SNAPSHOT_SLOT2"), 0);
    ASSERT_NE(s_Clicked, nullptr);
    EXPECT_EQ(s_Clicked->m_Row, 1);
    EXPECT_EQ(s_Clicked->m_pData, &viewData);
    EXPECT_EQ(static_cast<bvwDinosaurListPanel*>(s_Clicked->m_pPanel)->GetItem(s_Clicked->m_Row),
              &m_Dinosaurs[1]->m_Resident);
    // Removing the handler must clear the portrait's OnButtonUp pointer itself, so that a later
    // click calls nothing.
    List().SetRowHandler(nullptr, nullptr);
    EXPECT_EQ(Find("DINO_SNAPSHOT_SLOT2")->GetCallbacks()->OnButtonUp, nullptr);

    // Placement 1 moves the panel to the position of the LAB marker widget and 0 to that of the
    // PARK one, so the coordinates come from the interface file and not from code.
    List().SetPlacement(1);
    EXPECT_EQ(List().GetPanel()->GetX(), Find("DINO_LIST_LAB_PLACEMENT")->GetX());
    EXPECT_EQ(List().GetPanel()->GetY(), Find("DINO_LIST_LAB_PLACEMENT")->GetY());
    List().SetPlacement(0);
    EXPECT_EQ(List().GetPanel()->GetX(), Find("DINO_LIST_PARK_PLACEMENT")->GetX());
}

TEST_F(DinosaurPanelsTest, APictureRowDrawsItsPictureOnlyWhileShown)
{
    AddDinosaur("a");
    // One texture slot for each of the five rows. This test builds its own panel because the one
    // from List() is made without pictures.
    kgRenderTextureID pictures[5];
    bvwDinosaurListPanel list(&m_Source, pictures, nullptr, nullptr);
    list.Show(true);
    ASSERT_NE(list.GetRowButton(0)->GetCallbacks(), nullptr);
    EXPECT_NE(list.GetRowButton(0)->GetCallbacks()->OnDraw, nullptr);
    // Hiding the row must take the draw callback off its button, not just leave it to draw
    // nothing.
    list.ShowRow(0, false);
    EXPECT_EQ(list.GetRowButton(0)->GetCallbacks()->OnDraw, nullptr);
}

TEST_F(DinosaurPanelsTest, TheAttributePanelShowsTheDinosaursValues)
{
    bvwAttributePanel panel(nullptr, nullptr);
    const char* stems[] = {"PERCEPTION", "BEAUTY",       "ATTACK",  "AGGRESSIVENESS", "ARMOR",      "SPEED",
                           "AGILITY",    "INTELLIGENCE", "COURAGE", "STAMINA",        "ORIGINALITY"};
    // The index i is passed as the gauge number, so stems must stay in the order of the gauge
    // constants. Moving one name would tie its widgets to another attribute. The last argument is
    // the bar's maximum.
    for (int i = 0; i < bvwGAUGE_COUNT; ++i)
        panel.AddGauge(("DINO_ACHAT_ATTRIBUTES_" + std::string(stems[i]) + "_GAUGE").c_str(),
                       ("DINO_ACHAT_ATTRIBUTES_" + std::string(stems[i]) + "_INDICS").c_str(), i, 100.0f);
    panel.SetSizeWidgets("DINO_ACHAT_SAVE_INDICATEURS_TAILLE1", "DINO_ACHAT_SAVE_INDICATEURS_TAILLE2",
                         "DINO_ACHAT_SAVE_INDICATEURS_TAILLE3", "DINO_ACHAT_SAVE_INDICATEURS_TAILLE4");
    panel.SetDietWidgets("DINO_ACHAT_SAVE_INDICATEURS_REG_ALIM_HERBI", "DINO_ACHAT_SAVE_INDICATEURS_REG_ALIM_CARNI");
    panel.SetPriceWidget("DINO_ACHAT_SAVE_PRICE_SLOT");

    TestDinosaur a("a", 0, 1, 1, saNO_URGENT_NEED);
    saDinosaur& d = a.m_Simulated;
    d.m_Perception = 150;
    d.m_Phenotype.m_Beauty = 40;
    d.m_Attack = 23;
    d.m_Phenotype.m_Aggressivity = 5;
    d.m_Armor = 6;
    d.m_WalkingSpeed = 1.49f;
    d.m_Phenotype.m_Agility = 7;
    d.m_Intelligence = 8;
    d.m_Courage = 9;
    d.m_Phenotype.m_Stamina = 10;
    d.m_Phenotype.m_Conventionality = 130;
    d.m_Phenotype.m_MarketValue = 4500;
    panel.Show(&d);
    // The texts aren't always the stored fields: attack 23 reads "4", walking speed 1.49 reads
    // "29", and conventionality 130 reads "0" as originality. The other eight appear as they were
    // set.
    const char* shown[] = {"150", "40", "4", "5", "6", "29", "7", "8", "9", "10", "0"};
    for (int i = 0; i < bvwGAUGE_COUNT; ++i)
        EXPECT_EQ(Narrow(Find(("DINO_ACHAT_ATTRIBUTES_" + std::string(stems[i]) + "_INDICS").c_str())->GetText()),
                  shown[i])
            << stems[i];
    auto* perception = static_cast<koWidgetProgressBar*>(Find("DINO_ACHAT_ATTRIBUTES_PERCEPTION_GAUGE"));
    // Only the bar is limited to the 100 given to AddGauge; the text beside it still says 150.
    EXPECT_EQ(perception->GetValue(), 100.0f) << "the bar stops at its maximum";
    EXPECT_TRUE(perception->IsVisible());
    EXPECT_TRUE(Shown("DINO_ACHAT_SAVE_INDICATEURS_TAILLE2"));
    EXPECT_TRUE(Shown("DINO_ACHAT_SAVE_INDICATEURS_REG_ALIM_CARNI"));
    EXPECT_FALSE(Shown("DINO_ACHAT_SAVE_INDICATEURS_REG_ALIM_HERBI"));
    EXPECT_EQ(Narrow(Find("DINO_ACHAT_SAVE_PRICE_SLOT")->GetText()), "4500");

    // Hide, then another dinosaur: only its own size shows.
    panel.Hide();
    EXPECT_FALSE(perception->IsVisible());
    EXPECT_FALSE(Shown("DINO_ACHAT_SAVE_INDICATEURS_TAILLE2"));
    EXPECT_EQ(Narrow(Find("DINO_ACHAT_SAVE_PRICE_SLOT")->GetText()), "");
    // Size category 3 must light TAILLE4 alone, with nothing left over from the first dinosaur's
    // TAILLE2.
    TestDinosaur b("b", 0, 0, 3, saNO_URGENT_NEED);
    panel.Show(&b.m_Simulated);
    for (int size = 1; size <= 4; ++size)
        EXPECT_EQ(Shown(("DINO_ACHAT_SAVE_INDICATEURS_TAILLE" + std::to_string(size)).c_str()), size == 4) << size;
}

TEST_F(DinosaurPanelsTest, AttributeRangesComeFromTheFileWithDefaultsForMissingOrBadValues)
{
    float maxima[bvwGAUGE_COUNT];
    bvwLoadAttributeRanges("DATA\\Overlay\\AttributeRange.ini", maxima);
    EXPECT_TRUE(bvwtest::Warnings().empty()) << "the game's file holds every key";
    EXPECT_EQ(maxima[bvwGAUGE_ATTACK], 60.0f);

    const auto path = Scratch() / "ranges.ini";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // and closed before it is read. Only Perception holds a usable value; the others are negative,
    // not a number, too large or not numeric, and Courage is left out.
    std::ofstream(path) << "[DINO]\nPerception = 250\nBeauty = -3\nAttack = nan\nArmor = 1e30\nStamina = word\n";
    bvwLoadAttributeRanges(path.string().c_str(), maxima);
    EXPECT_EQ(maxima[bvwGAUGE_PERCEPTION], 250.0f);
    // maxima still holds the first load's values, such as 60 for attack, so the defaults must
    // really be written over them and not just left alone.
    for (int bad : {bvwGAUGE_BEAUTY, bvwGAUGE_ATTACK, bvwGAUGE_ARMOR, bvwGAUGE_STAMINA, bvwGAUGE_COURAGE})
        EXPECT_EQ(maxima[bad], bvwDEFAULT_GAUGE_MAXIMUM) << bad;
    EXPECT_TRUE(bvwtest::Warned("Beauty"));

    // Old warnings are dropped so that the next check can be met only by the load of the missing
    // file.
    bvwtest::Warnings().clear();
    bvwLoadAttributeRanges((Scratch() / "missing.ini").string().c_str(), maxima);
    EXPECT_TRUE(bvwtest::Warned("attribute ranges"));
    for (float maximum : maxima)
        EXPECT_EQ(maximum, bvwDEFAULT_GAUGE_MAXIMUM);
}

TEST_F(DinosaurPanelsTest, ThePreviewTurnsAQuarterRadianASecondAndFramesBiggerDinosaursFromFarther)
{
    bvwDinoRenderView view(nullptr, "DINO_ACHAT_SAVE_RENDER_VIEW", "DINO_ACHAT_SAVE_DINO_PIC_OFF");
    EXPECT_FALSE(view.IsShown());
    saGenotype genotype;
    EXPECT_FALSE(view.Show(genotype)) << "nothing to build it with";
    EXPECT_TRUE(Shown("DINO_ACHAT_SAVE_DINO_PIC_OFF"));
    // The clock runs although Show failed: 400 steps of 0.02 make 8 seconds, and at 0.25 radian a
    // second the angle reaches 2.
    for (int i = 0; i < 400; ++i)
        view.Update(0.02f);
    EXPECT_NEAR(view.GetAngle(), 2.0f, 1e-3f);
    EXPECT_NEAR(view.GetClock(), 8.0f, 1e-3f);
    // Another 32 seconds bring the total to 40 and the angle to 10 radians, which wraps to about
    // 3.717. The tolerance allows for rounding summed over 2000 float steps.
    for (int i = 0; i < 1600; ++i)
        view.Update(0.02f);
    EXPECT_NEAR(view.GetAngle(), std::fmod(10.0f, 6.2831853f), 1e-3f) << "kept within a turn";

    float eye[3], target[3];
    // It looks at the hip (the animator's hip height, taken whole).
    bvwDinoRenderView::CameraFor(1000.0f, 2.0f, eye, target);
    EXPECT_NEAR(eye[0], 13.0f, 1e-4f);
    EXPECT_NEAR(eye[1], 13.0f, 1e-4f);
    EXPECT_NEAR(eye[2], 8.5f, 1e-4f);
    EXPECT_NEAR(target[2], 2.0f, 1e-4f);
}

TEST(DinosaurPurchaseTexts, DescriptionLineBreaks)
{
    const krStringW text = ivwExpandLineBreaks(NarrowToWide(krString("one\\ntwo\\")));
    EXPECT_EQ(std::string(WideToNarrow(text).GetText()), "one \rtwo\\");
    EXPECT_TRUE(ivwExpandLineBreaks(krStringW()).IsEmpty());
}

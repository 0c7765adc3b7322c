// The information panels on the park interface's widgets over a real
// simulation: the enclosure list's pages and figures, the dinosaur panel's
// pages, name and calendar, the show schedule's moves, swaps, runs and
// names, the show statistics' rows and curve samples, and the rating steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "VIEW/InfoView/ivwParkPanelTest.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/InfoView/ivwDinoInfoPanel.h"
#include "VIEW/Src/InfoView/ivwFenceListPanel.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "VIEW/Src/InfoView/ivwShowListPanel.h"
#include "VIEW/Src/InfoView/ivwShowStatsPanel.h"
#include "overlay_widget/koWidgetProgressBar.h"

namespace {

using ivwtest::ParkPanelTest;

std::string N(const char* base, int n) { return base + std::to_string(n); }

} // namespace

TEST(PanelHelpers, RatingsStepByTwentiesDownToTheWorstAtZero)
{
    const std::pair<std::int32_t, const char*> steps[] = {
        {100, "FOOD_REALY_GOODSTATE_ACTIF"}, {80, "FOOD_REALY_GOODSTATE_ACTIF"}, {79, "FOOD_GOODSTATE_ACTIF"},
        {60, "FOOD_GOODSTATE_ACTIF"},        {59, "FOOD_MIDSTATE_ACTIF"},        {40, "FOOD_MIDSTATE_ACTIF"},
        {20, "FOOD_MID_BADSTATE_ACTIF"},     {19, "FOOD_BADSTATE_ACTIF"},        {1, "FOOD_BADSTATE_ACTIF"},
        {0, "FOOD_REALY_BADSTATE_ACTIF"},    {-5, "FOOD_REALY_BADSTATE_ACTIF"}};
    for (const auto& [value, graphic] : steps)
        EXPECT_STREQ(ivwRatingGraphicName(value), graphic) << value;
}

TEST_F(ParkPanelTest, TheEnclosureListPagesFiveAtATimeAndKeepsItsFiguresUntilPaged)
{
    {
        // No enclosure: no row and no page to go to.
        ivwFenceListPanel empty(m_pSim.get());
        empty.Show(true);
        for (int row = 1; row <= 5; ++row)
            EXPECT_FALSE(Shown(N("FENCE_LIST_BACKGROUND_SLOT", row))) << row;
        EXPECT_FALSE(Find("FENCE_LIST_SCROLL_UP")->IsEnabled());
        EXPECT_FALSE(Find("FENCE_LIST_SCROLL_DOWN")->IsEnabled());
        empty.Show(false);
    }
    stFence* fences[7] = {};
    for (int i = 0; i < 7; ++i) {
        fences[i] = AddFence(100 + i * 40, 100, 130 + i * 40, 130, "FenceWood");
        fences[i]->m_Name.Assign(i == 6 ? u"Last" : u"Paddock");
    }
    ivwFenceListPanel list(m_pSim.get());
    list.Show(true);
    EXPECT_EQ(list.GetPageCount(), 2);
    for (int row = 1; row <= 5; ++row) {
        EXPECT_TRUE(Shown(N("FENCE_LIST_BACKGROUND_SLOT", row))) << row;
        EXPECT_TRUE(Shown(N("FENCE_LIST_DINO_INDICATEURS_PANEL_SLOT", row))) << row;
    }
    // Empty enclosures: no dinosaur, no occupancy, nothing left to feed.
    EXPECT_EQ(Text("FENCE_NAME_SLOT1"), "Paddock");
    EXPECT_EQ(Text("FENCE_LIST_QUANTITY_SLOT1"), "0");
    EXPECT_EQ(Text("FENCE_LIST_POURCENT_SLOT1"), "0");
    EXPECT_EQ(Text("FENCE_LIST_CARNIQUANTITY_SLOT1"), "100");
    EXPECT_EQ(Text("FENCE_LIST_HERBIQUANTITY_SLOT1"), "100");
    EXPECT_FALSE(Find("FENCE_LIST_SCROLL_UP")->IsEnabled());
    EXPECT_TRUE(Find("FENCE_LIST_SCROLL_DOWN")->IsEnabled());

    // An enclosure built while the list is open waits for the next page.
    AddFence(500, 500, 530, 530, "FenceWood");
    EXPECT_EQ(list.GetItemCount(), 7);
    list.NextPage(0);
    EXPECT_EQ(list.GetItemCount(), 8);
    EXPECT_EQ(list.GetCurrentPage(), 1);
    EXPECT_EQ(list.GetFence(1), fences[6]);
    EXPECT_EQ(Text("FENCE_NAME_SLOT2"), "Last");
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(Shown(N("FENCE_LIST_BACKGROUND_SLOT", row)), row <= 3) << row;
    EXPECT_EQ(list.GetFence(3), nullptr);
}

// Lunch boxes that deliver more than the enclosure's herbivore eats show
// the over-supply: its figure is the supply over the need in percent, above
// 100, in the list and in what every enclosure panel reads, as the fence
// reports it; the carnivores' (none here) is 100.
TEST_F(ParkPanelTest, TheEnclosureListShowsFoodBeyondTheNeedAsItsPercentage)
{
    stFence* fence = AddFence(100, 100, 140, 140, "FenceWood");
    saDinosaur* dinosaur = AddDinosaur("Trike");
    ASSERT_TRUE(fence && dinosaur);
    ASSERT_EQ(dinosaur->GetPhenotype().m_Diet, 0);
    fence->AddDinosaur(dinosaur);
    pwdFoodSourceData plenty;
    plenty.m_Nutrition = 1.0e5f;
    plenty.m_MaxQuantity = 10.0f;
    plenty.m_Key = 1;
    auto* box = static_cast<stLunchBox*>(AddFeature(fence, 2, 2, "LunchBox"));
    ASSERT_NE(box, nullptr);
    box->m_pChosenRecord = &plenty;
    box->SetSlotFood(1, 0);
    std::int32_t report[stFENCE_REPORT_SIZE] = {};
    fence->GetStatus(60.0f, report);
    ASSERT_GT(report[stFENCE_HERBIVORE_COVER], 100);
    std::int32_t raw[stFENCE_REPORT_SIZE] = {};
    std::int32_t shown[stFENCE_REPORT_SIZE] = {};
    fence->GetStatus(ivwFenceListPanel::kStatusPeriod, raw);
    ivwFenceListPanel::ReadStatus(*fence, nullptr, shown);
    ASSERT_GT(raw[stFENCE_HERBIVORE_COVER], 100);
    for (int i = 0; i < stFENCE_REPORT_SIZE; ++i)
        EXPECT_EQ(shown[i], raw[i]) << i;
    // The list reads the period on the park's clock.
    std::int32_t listed[stFENCE_REPORT_SIZE] = {};
    ivwFenceListPanel::ReadStatus(*fence, m_pSim->GetPark(), listed);
    ASSERT_GT(listed[stFENCE_HERBIVORE_COVER], 100);
    ivwFenceListPanel list(m_pSim.get());
    list.Show(true);
    EXPECT_EQ(Text("FENCE_LIST_HERBIQUANTITY_SLOT1"), std::to_string(listed[stFENCE_HERBIVORE_COVER]));
    EXPECT_EQ(Text("FENCE_LIST_CARNIQUANTITY_SLOT1"), "100");
    list.Show(false);
}

TEST_F(ParkPanelTest, TheDinosaurPanelShowsItsPagesNameAndShowSlots)
{
    AddProfile(0, 1, 10);
    AddProfile(1, 1, 10);
    AddProfile(2, 1, 10);
    AddProfile(3, 1, 10);
    saDinosaur* dinosaur = AddDinosaur("Trike");
    ASSERT_NE(dinosaur, nullptr);
    dinosaur->m_Name.Assign(u"Spike");
    trsDinosaur resident;
    resident.Bind(dinosaur, nullptr, nullptr, nullptr, nullptr, 0, 0, 0);
    // Two shows with it in their cages, in slots 2 and 7, and a third one
    // that is not scheduled.
    stShow* shows[3] = {};
    for (int i = 0; i < 3; ++i) {
        shows[i] = AddShow(100 + i * 60, 300, 150 + i * 60, 350, "FenceWood");
        ASSERT_NE(shows[i], nullptr);
        auto* cage = static_cast<stCage*>(AddFeature(shows[i], 5, 5, "Cage"));
        ASSERT_NE(cage, nullptr);
        shows[i]->AssignDinosaur(dinosaur, cage);
    }
    spShowSchedule& schedule = Park().GetScheduleManager().GetSchedule();
    schedule.AssignSlot(shows[0], 2, false);
    schedule.AssignSlot(shows[1], 7, false);
    schedule.Unschedule(shows[2]);
    ASSERT_EQ(shows[2]->m_ScheduleSlot, stSHOW_NOT_SCHEDULED);

    ivwDinoInfoPanel panel(m_pSim.get(), nullptr, "DATA\\Overlay\\AttributeRange.ini", nullptr, nullptr, nullptr);
    panel.SetDinosaur(&resident);
    panel.Show(true);
    EXPECT_TRUE(Shown("DINO_INFO_PANEL"));
    EXPECT_EQ(Text("DINO_NAME_SLOT"), "Spike");
    EXPECT_TRUE(Shown("DINO_INFO_VAL_CALCU_PANEL"));
    EXPECT_TRUE(Shown("ATTRIBUTES_BEAUTY_GAUGE"));

    // No pressing need: no indicator.
    for (int n = 0; n < saDNEED_COUNT; ++n)
        dinosaur->m_NeedLevels[n] = saLEVEL_SATISFIED;
    panel.Refresh();
    for (const char* need : {"FOOD", "VIOLENCE", "SECU", "REPOS"})
        EXPECT_FALSE(Shown(std::string("DINO_INDICATEURS_BESOINS_") + need)) << need;

    // Needs: one state per need (a satisfied one shows as good).
    dinosaur->m_NeedLevels[saDNEED_FOOD] = 2;
    dinosaur->m_NeedLevels[saDNEED_VIOLENCE] = 1;
    panel.SelectPage(1);
    EXPECT_FALSE(Shown("DINO_INFO_VAL_CALCU_PANEL"));
    EXPECT_TRUE(Shown("DINO_INFO_BESOINS_PANEL"));
    EXPECT_TRUE(Shown("DINO_INFO_BESOINS_FOOD_BADSTATE"));
    EXPECT_FALSE(Shown("DINO_INFO_BESOINS_FOOD_GOODSTATE"));
    EXPECT_TRUE(Shown("DINO_INFO_BESOINS_VIOLENCE_MIDSTATE"));
    EXPECT_TRUE(Shown("DINO_INFO_BESOINS_REPOS_GOODSTATE"));
    const char* const kinds[] = {"FLOWER",  "FRUITS", "PASTEQUE", "PUMPKIN", "HAY",
                                 "OSTRICH", "GOAT",   "SHEEP",    "PIG",     "COW"};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(Shown(std::string("DINO_INFO_FOODKIND_") + kinds[k]), k == dinosaur->GetPhenotype().m_FoodSourceIndex)
            << k;

    // Visitors: four profiles rated, rows 5 and 6 empty.
    panel.SelectPage(2);
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(Shown(N("DINO_INFO_VISITEURS_PROFIL", row) + "_GAUGE_PANEL"), row <= 4) << row;

    // Calendar: the slots of its two scheduled shows.
    panel.SelectPage(3);
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_EQ(Shown(N("DINO_INFO_CALENDAR_TIME_BUSY", slot)), slot == 2 || slot == 7) << slot;

    // A name of 15 characters keeps its first 11.
    SetText("DINO_NAME_SLOT", "Big Three Horns");
    panel.CommitName();
    EXPECT_EQ(std::string(WideToNarrow(dinosaur->m_Name).GetText()), "Big Three H");
    EXPECT_EQ(Text("DINO_NAME_SLOT"), "Big Three H");

    // Hidden, it forgets the dinosaur; an edit then changes nothing; shown
    // again it opens on the page last chosen.
    panel.Show(false);
    EXPECT_FALSE(Shown("DINO_INFO_PANEL"));
    SetText("DINO_NAME_SLOT", "Other");
    panel.CommitName();
    EXPECT_EQ(std::string(WideToNarrow(dinosaur->m_Name).GetText()), "Big Three H");
    panel.SetDinosaur(&resident);
    panel.Show(true);
    EXPECT_EQ(panel.GetPage(), 3);
    EXPECT_TRUE(Shown("DINO_INFO_CALENDAR_PANEL"));
    EXPECT_TRUE(Down("DINO_INFO_CALENDAR_BUTTON"));
}

// Each gauge of the dinosaur panel takes its maximum from its own key of the
// attribute-range file, the attack gauge from "JawAttack" (the store's
// "Attack" is not its key); on the game's file every gauge runs as far as
// the store's gauge of the same attribute.
TEST_F(ParkPanelTest, TheDinosaurPanelsGaugesRunToTheMaximaOfTheirOwnKeys)
{
    const char* const gauges[bvwGAUGE_COUNT] = {"PERCEPTION", "BEAUTY",  "ATTACK",     "AGGRESSIVENESS",
                                                "ARMOR",      "SPEED",   "AGILITY",    "INTELLIGENCE",
                                                "COURAGE",    "STAMINA", "ORIGINALITY"};
    const char* const keys[bvwGAUGE_COUNT] = {"Perception", "Beauty",    "JawAttack",  "Aggressiveness",
                                              "Armor",      "WalkSpeed", "Agility",    "Intelligence",
                                              "Courage",    "Stamina",   "Strangeness"};
    const auto maximum = [this](const char* gauge) {
        auto* bar = dynamic_cast<koWidgetProgressBar*>(Find(std::string("ATTRIBUTES_") + gauge + "_GAUGE"));
        return bar ? bar->GetMax() : -1.0f;
    };

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavo_gaugekeys_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "ranges.ini";
    {
        std::ofstream out(file);
        out << "[DINO]\nAttack = 999\n";
        for (int g = 0; g < bvwGAUGE_COUNT; ++g)
            out << keys[g] << " = " << 110 + g << "\n";
    }
    {
        ivwDinoInfoPanel panel(m_pSim.get(), nullptr, file.string().c_str(), nullptr, nullptr, nullptr);
        for (int g = 0; g < bvwGAUGE_COUNT; ++g)
            EXPECT_EQ(maximum(gauges[g]), static_cast<float>(110 + g)) << gauges[g] << " under " << keys[g];
    }
    std::filesystem::remove_all(folder);

    float store[bvwGAUGE_COUNT];
    bvwLoadAttributeRanges("DATA\\Overlay\\AttributeRange.ini", store);
    ivwDinoInfoPanel panel(m_pSim.get(), nullptr, "DATA\\Overlay\\AttributeRange.ini", nullptr, nullptr, nullptr);
    for (int g = 0; g < bvwGAUGE_COUNT; ++g)
        EXPECT_EQ(maximum(gauges[g]), store[g]) << gauges[g] << ": the game's file lacks " << keys[g];
}

TEST_F(ParkPanelTest, TheShowListMovesSwapsAndSetsItsShowsButNeverARunningOne)
{
    spShowSchedule& schedule = Park().GetScheduleManager().GetSchedule();
    stShow* a = AddShow(100, 300, 150, 350, "FenceWood");
    stShow* b = AddShow(200, 300, 250, 350, "FenceWood");
    schedule.AssignSlot(a, 3, false);
    schedule.AssignSlot(b, 7, false);
    a->m_Name.Assign(u"Race");
    ivwShowListPanel list(nullptr, m_pSim.get(), nullptr, nullptr);
    list.Show(true);
    // Opened: no selection, statistics off, empty rows disabled.
    EXPECT_EQ(list.GetSelectedSlot(), ivwShowListPanel::kNoSlot);
    EXPECT_FALSE(Find("ATTRACTION_LIST_OUTCOME_STATS")->IsEnabled());
    EXPECT_TRUE(Find("ATTRACTION_LIST_NAME3")->IsEnabled());
    EXPECT_FALSE(Find("ATTRACTION_LIST_NAME4")->IsEnabled());
    EXPECT_EQ(Text("ATTRACTION_LIST_NAME3"), "Race");
    EXPECT_EQ(Text("ATTRACTION_LIST_ITERATION_INDIC3"), "1");

    // Swap 3 and 7; then move the show of 7 to the empty slot 8.
    list.Permute(3);
    EXPECT_TRUE(list.IsPermutationPending());
    EXPECT_TRUE(Find("ATTRACTION_LIST_PERMUTATION8")->IsEnabled()) << "an empty slot takes a move";
    list.Permute(7);
    EXPECT_FALSE(list.IsPermutationPending());
    EXPECT_EQ(schedule.GetSlot(3), b);
    EXPECT_EQ(schedule.GetSlot(7), a);
    EXPECT_EQ(list.GetSelectedSlot(), 7);
    EXPECT_TRUE(Find("ATTRACTION_LIST_OUTCOME_STATS")->IsEnabled());
    list.Permute(7);
    list.Permute(8);
    EXPECT_EQ(schedule.GetSlot(8), a);
    EXPECT_EQ(schedule.GetSlot(7), nullptr);
    EXPECT_EQ(a->m_ScheduleSlot, 8);

    // A running show is neither moved nor a swap's target.
    b->m_State = stSHOW_MAIN;
    list.Permute(3);
    EXPECT_FALSE(list.IsPermutationPending());
    list.Permute(8);
    list.Permute(3);
    EXPECT_FALSE(list.IsPermutationPending());
    EXPECT_EQ(schedule.GetSlot(8), a);
    EXPECT_EQ(schedule.GetSlot(3), b);
    b->m_State = stSHOW_NOT_RUNNING;

    // Runs stay within 1..3; each press selects the row.
    for (int i = 0; i < 4; ++i)
        list.ChangeIterations(8, 1);
    EXPECT_EQ(a->m_Bouts, 3);
    EXPECT_EQ(Text("ATTRACTION_LIST_ITERATION_INDIC8"), "3");
    for (int i = 0; i < 4; ++i)
        list.ChangeIterations(8, -1);
    EXPECT_EQ(a->m_Bouts, 1);
    EXPECT_EQ(list.GetSelectedSlot(), 8);

    // An invalid show is not unlocked; a name keeps 19 characters.
    a->m_Validity = stSHOW_INCOMPLETE;
    list.Unlock(8);
    EXPECT_EQ(a->m_Enabled, 0);
    EXPECT_TRUE(Down("ATTRACTION_LIST_LOCK8"));
    a->m_Validity = stSHOW_VALID;
    list.Unlock(8);
    EXPECT_EQ(a->m_Enabled, 1);
    EXPECT_TRUE(Down("ATTRACTION_LIST_UNLOCK8"));
    SetText("ATTRACTION_LIST_NAME8", "A show of twenty-five chr");
    list.CommitName(8);
    EXPECT_EQ(std::string(WideToNarrow(a->m_Name).GetText()), "A show of twenty-fi");
    EXPECT_STREQ(ivwShowListPanel::InvalidShowKey(stPROBLEM_NO_JUDGE), "&WARNING_SHOW_NO_JUDGE");
    EXPECT_EQ(ivwShowListPanel::InvalidShowKey(9), nullptr);

    // Hidden, it forgets the selection.
    list.Show(false);
    EXPECT_EQ(list.GetSelectedSlot(), ivwShowListPanel::kNoSlot);
}

TEST_F(ParkPanelTest, TheShowStatisticsShowOneRowPerProfileAndHoldCurveSamplesToTheirRange)
{
    AddProfile(0, 1, 10);
    AddProfile(1, 1, 10);
    AddProfile(2, 1, 10);
    AddProfile(3, 1, 10);
    ivwShowStatsPanel stats(nullptr, m_pSim.get());
    stats.Show(true);
    EXPECT_TRUE(Shown("ATTRACTION_STATS_PANEL"));
    for (int row = 1; row <= 6; ++row) {
        const std::string profile = N("ATTRACTION_STATS_PROFIL", row);
        EXPECT_EQ(Shown(profile + "_SMILEY"), row <= 4) << row;
        EXPECT_EQ(Shown(profile + "_TODAY_QUANTITY_INDICS"), row <= 4) << row;
        EXPECT_EQ(Shown(N("PROFIL", row) + "_CURVE"), row <= 4) << row;
    }
    EXPECT_EQ(Text("ATTRACTION_STATS_PROFIL_ENSEMBLE_TODAY_QUANTITY_INDICS"), "0");
    const std::pair<float, std::int32_t> samples[] = {{150.7f, 100}, {-130.0f, -100}, {42.9f, 42}, {-0.5f, 0}};
    for (const auto& [value, shown] : samples)
        EXPECT_EQ(ivwShowStatsPanel::CurveSample(value), shown) << value;
    stats.Show(false);
    EXPECT_FALSE(Shown("ATTRACTION_STATS_PANEL"));
}

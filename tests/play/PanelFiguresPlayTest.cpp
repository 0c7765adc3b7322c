// What the park's panels tell a player about a building and a show: a gift
// shop built from the construction panel and clicked shows its name as the
// title of its panel, in the game's language; sold at the medium difficulty,
// the question asks the very amount the sale books. The statistics panel of
// a show, left open while a run that no one watched ends, shows the ratings
// that run gave, and past the fifth run its columns follow the shifted runs.
// The visitor statistics' profile icons, pointed at, name their profile in
// the game's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuActor/saVisitorAppeal.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "VIEW/Src/InfoView/ivwShowStatsPanel.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "support/ParkViewClicks.h"
#include "support/TextOnScreen.h"

namespace {

class PanelFiguresPlayTest : public ParkViewClickFixture {
protected:
    // A free game on the first island at the medium difficulty, the game in
    // the language.
    void OpenMediumFreeGame(const char* language)
    {
        SilenceSound();
        UseLanguage(m_Driver, language);
        ASSERT_TRUE(m_Driver.Start());
        ASSERT_TRUE(m_Driver.Step(3));
        ASSERT_TRUE(m_Driver.ClickWidget("FREE_GAME_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_FREE_GAME);
        ASSERT_TRUE(m_Driver.ClickListLine("ISLAND_LIST", 0));
        ASSERT_TRUE(m_Driver.ClickWidget("FREE_MIDDLE_BUTTON"));
        m_Driver.Step(1);
        ASSERT_TRUE(m_Driver.ClickWidget("FREE_START_BUTTON"));
        StepUntilMode(vwmMODE_PARK);
        ASSERT_NE(Park(), nullptr);
        ASSERT_TRUE(m_Driver.Step(3));
    }

    // A gift shop beside the road on from the entrance, built, clicked: its
    // panel's title; then sold: the question's figure and what the sale
    // booked.
    void BuildSelectAndSellAGiftShop(const char* language, const std::string& title)
    {
        ASSERT_NO_FATAL_FAILURE(OpenMediumFreeGame(language));
        EXPECT_FLOAT_EQ(Finance().m_SellBackFactor, 0.65f) << "not the medium difficulty's rate";
        std::int32_t ex = 0, ey = 0;
        EntranceRoadEnd(ex, ey);
        DragRoad({{ex, ey}, {ex + 40, ey}});
        ClickButton("OPEN_BUILDING");
        ASSERT_EQ(State(), pvwSTATE_BUILDING_CONSTRUCTION);
        spBuilding* shop = PlaceBuilding("CONSTRUCTION_SOUVENIRS_BUTTON", "BUILD_GIFTSHOP_BUTTON", ex + 8, ey + 4);
        ASSERT_NE(shop, nullptr);
        ClickButton("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON");
        ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
        for (int i = 0; i < 10 && shop->m_State != spBUILDING_NOMINAL; ++i)
            RunPark(10.0);
        ASSERT_EQ(shop->m_State, spBUILDING_NOMINAL) << "the shop was never built";

        ClickWorld(static_cast<float>(ex + 10), static_cast<float>(ey + 6), 1.5f);
        ASSERT_EQ(State(), pvwSTATE_BUILDING_SELECTED);
        ASSERT_TRUE(Shown("BATIMENTS_INFO_PANEL"));
        EXPECT_EQ(Text("BATIMENTS_NAME_INDICS"), title);

        RightClickAt(static_cast<float>(ex + 10), static_cast<float>(ey + 6));
        ClickButton("OPEN_SELLING");
        ASSERT_EQ(State(), pvwSTATE_SELLING);
        const std::int32_t sales = Finance().m_SalesTotal;
        ClickAt(static_cast<float>(ex + 10), static_cast<float>(ey + 6), 1.5f);
        ASSERT_TRUE(Shown("REQUEST_PANEL")) << "no question before the sale";
        const std::string question = Text("REQUEST_TEXT_ZONE");
        const std::string ask = Localised("&REQUEST_SELL_BUILDING");
        ASSERT_EQ(question.compare(0, ask.size(), ask), 0) << question;
        const std::int32_t figure = std::atoi(question.c_str() + ask.size());
        ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
        ASSERT_TRUE(m_Driver.Step(3));
        EXPECT_EQ(Finance().m_SalesTotal - sales, figure) << "asked: " << question;
        // A gift shop's price at 0.65.
        const std::int32_t price = Design()->m_Buildings[IndexOf(Design()->m_Buildings, "GiftShop")].m_Data.m_Price;
        EXPECT_EQ(figure, static_cast<std::int32_t>(price * 65 / 100)) << "asked: " << question;
    }

    // The profile icons of the visitor statistics: each, pointed at, shows
    // the name of its profile in a hint box, in the game's language. A
    // profile's name is found under the name of its visitor type's first
    // appearance.
    void ExpectProfileIconsNamed(bool french)
    {
        const struct {
            const char* appearance;
            std::u16string english, french;
        } names[] = {{"Surfer", u"Surfer", u"Surfeur"},
                     {"Hooligan", u"Hooligan", u"Hooligan"},
                     {"FamilyFather", u"Parent", u"Parent"},
                     {"Blase", u"Blasé", u"Blasé"},
                     {"SeniorMan", u"Retired", u"Retraité"},
                     {"Vip", u"Wealthy", u"Riche"},
                     {"Scientist", u"Scientist", u"Scientifique"},
                     {"Lovers", u"Lovers", u"Amoureux"},
                     {"Tourist", u"Tourist", u"Touriste"},
                     {"ChildBoy", u"Child", u"Enfant"}};
        ASSERT_TRUE(m_Driver.ClickWidget("OPEN_VISITOR_PANEL"));
        ASSERT_TRUE(m_Driver.Step(2));
        const spVisitorProfileTable* profiles = Park()->GetSimulation()->GetProfiles();
        ASSERT_TRUE(profiles && profiles->GetCount() > 0);
        for (int i = 0; i < profiles->GetCount(); ++i) {
            const std::string icon = "VISITEURS_STATS_PROFIL" + std::to_string(i + 1) + "_ICON";
            SCOPED_TRACE(icon);
            const pwdVisitorRecord* record =
                Design()->FindVisitorType(profiles->m_Records[static_cast<std::size_t>(i)]);
            ASSERT_NE(record, nullptr);
            const auto name = std::find_if(std::begin(names), std::end(names),
                                           [&](const auto& n) { return record->m_Name.IsEqualNoCase(n.appearance); });
            ASSERT_NE(name, std::end(names)) << "a profile of no known type: " << record->m_Name.GetText();
            koWidget* widget = m_Driver.FindWidget(icon.c_str());
            ASSERT_TRUE(widget && widget->IsVisible());
            m_Driver.MoveMouse(400, 300);
            ASSERT_TRUE(m_Driver.Step(2));
            const std::vector<std::uint32_t> away = FrameOf(m_Driver);
            m_Driver.PointAt(*widget);
            ASSERT_TRUE(m_Driver.Step(2));
            ASSERT_TRUE(widget->GetHint()) << "no hint";
            EXPECT_EQ(std::u16string(widget->GetHint()->GetText()), french ? name->french : name->english);
            // The hint's box comes up by the pointer: its blue outline.
            const std::vector<std::uint32_t> over = FrameOf(m_Driver);
            const int my = static_cast<int>(widget->GetY() + widget->GetHeight() / 2.0f);
            int outline = 0;
            for (int y = std::max(0, my - 60); y < std::min(600, my + 60); ++y)
                for (int x = 0; x < 800; ++x)
                    outline += (PixelAt(over, x, y) & 0xFFFFFFu) == 0x0000FFu &&
                               (PixelAt(away, x, y) & 0xFFFFFFu) != 0x0000FFu;
            EXPECT_GT(outline, 20) << "no hint box drawn";
        }
    }
};

} // namespace

TEST_F(PanelFiguresPlayTest, AGiftShopIsTitledByItsNameAndSellsForTheAskedAmountInEnglish)
{
    BuildSelectAndSellAGiftShop("Eng", "Gift shop");
}

TEST_F(PanelFiguresPlayTest, AGiftShopIsTitledByItsNameAndSellsForTheAskedAmountInFrench)
{
    BuildSelectAndSellAGiftShop("Fra", "Boutique");
}

// A show's statistics open from the show list; a run that no visitor
// watched ends while the panel is open: each profile's rating graphic is
// the one the run's rating gives, as the panel opened afresh shows it.
// A show set in a free game, its statistics panel opened from the show list.
class ShowStatisticsPanelPlayTest : public PanelFiguresPlayTest {
protected:
    void OpenTheStatisticsOfANewShow()
    {
        SilenceSound();
        StartAndOpenFreeGame();
        ASSERT_TRUE(m_Driver.Step(3));
        float ground[3];
        ASSERT_TRUE(Park()->GetParkScene()->Pick(400, 300, ground));
        const auto sx = static_cast<std::int32_t>(ground[0]), sy = static_cast<std::int32_t>(ground[1]);
        trsShow* show = World()->CreateShow(0, sx - 30, sy - 30, sx + 30, sy + 30);
        ASSERT_NE(show, nullptr);
        stShow* simulated = show->GetShow();
        ASSERT_NE(simulated->m_pStatistics, nullptr);
        ASSERT_GE(simulated->m_ScheduleSlot, 1);
        ASSERT_LE(simulated->m_ScheduleSlot, 10);
        m_pStatistics = simulated->m_pStatistics;

        ClickButton("OPEN_SHOW_LIST_PANEL");
        ClickButton(("ATTRACTION_LIST_SELECTION_LIGHT" + std::to_string(simulated->m_ScheduleSlot)).c_str());
        ClickButton("ATTRACTION_LIST_OUTCOME_STATS");
        ASSERT_TRUE(Shown("ATTRACTION_STATS_PANEL"));
        m_Profiles = SimPark()->GetProfiles()->GetCount();
        ASSERT_GT(m_Profiles, 0);
    }

    // A whole run whose samples rate every profile at the interest; it ends
    // with nobody in the stands.
    void RunUnwatched(float interest)
    {
        stShowStatistics& statistics = *m_pStatistics;
        statistics.StartRun(60.0f);
        ASSERT_TRUE(m_Driver.Step(2));
        saVisitorAppeal appeal(1.0f);
        appeal.SetProfileCount(m_Profiles);
        for (float& value : appeal.m_Interests)
            value = interest;
        for (int s = 0; s < stShowStatistics::kSampleCapacity; ++s)
            statistics.Update(statistics.m_SampleInterval, appeal);
        ASSERT_TRUE(statistics.EndRun({}));
        ASSERT_TRUE(m_Driver.Step(2));
    }

    stShowStatistics* m_pStatistics = nullptr;
    int m_Profiles = 0;
};

TEST_F(ShowStatisticsPanelPlayTest, TheOpenShowStatisticsShowTheRatingsOfARunNoOneWatched)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheStatisticsOfANewShow());
    ASSERT_NO_FATAL_FAILURE(RunUnwatched(90.0f));
    const stShowStatistics& statistics = *m_pStatistics;
    const int profiles = m_Profiles;

    const koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    for (int row = 1; row <= profiles && row <= 6; ++row) {
        const std::size_t p = static_cast<std::size_t>(row - 1);
        ASSERT_LT(p, statistics.m_Average.m_Interests.size());
        const char* expected = ivwRatingGraphicName(static_cast<std::int32_t>(statistics.m_Average.m_Interests[p]));
        const koWidget* smiley =
            m_Driver.FindWidget(("ATTRACTION_STATS_PROFIL" + std::to_string(row) + "_SMILEY").c_str());
        ASSERT_NE(smiley, nullptr);
        EXPECT_EQ(smiley->GetLook().GetGraphic(), static_cast<std::uint32_t>(graphics->FindGraphic(expected)))
            << "row " << row << " does not show " << expected;
    }
}

// Once five runs are kept, a new run shifts the records under the same run
// index: the open panel's last-run column follows them even when the run
// before was one no one watched (nothing else the panel shows changes then).
TEST_F(ShowStatisticsPanelPlayTest, TheOpenShowStatisticsFollowTheRunsPastTheFifth)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheStatisticsOfANewShow());
    for (int run = 1; run <= 5; ++run) {
        ASSERT_NO_FATAL_FAILURE(RunUnwatched(90.0f));
        if (run == 4) {
            // Seven of the first profile watched the fourth run.
            m_pStatistics->m_RunRecords[3][0] = 7;
            ASSERT_TRUE(m_Driver.Step(2));
        }
    }
    ASSERT_EQ(m_pStatistics->m_RunIndex, stShowStatistics::kRunCount - 1);
    EXPECT_EQ(Text("ATTRACTION_STATS_PROFIL1_YESTERDAY_QUANTITY_INDICS"), "7");
    EXPECT_EQ(Text("ATTRACTION_STATS_PROFIL1_TODAY_QUANTITY_INDICS"), "0");

    // The sixth run begins: the last two runs are now the fifth (no one) and
    // the sixth (no one yet).
    m_pStatistics->StartRun(60.0f);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(Text("ATTRACTION_STATS_PROFIL1_YESTERDAY_QUANTITY_INDICS"), "0")
        << "the panel still shows the fourth run's spectators as the last run's";
    EXPECT_EQ(Text("ATTRACTION_STATS_PROFIL1_TODAY_QUANTITY_INDICS"), "0");
}

TEST_F(PanelFiguresPlayTest, TheVisitorProfileIconsAreNamedInEnglish)
{
    ASSERT_NO_FATAL_FAILURE(OpenMediumFreeGame("Eng"));
    ExpectProfileIconsNamed(false);
}

TEST_F(PanelFiguresPlayTest, TheVisitorProfileIconsAreNamedInFrench)
{
    ASSERT_NO_FATAL_FAILURE(OpenMediumFreeGame("Fra"));
    ExpectProfileIconsNamed(true);
}

// The selection panels in a free game: a dinosaur renamed in its
// information panel shows the new name in the dinosaur list; a line of the
// dinosaur list switches the selected dinosaur; a farm's staff
// panel hires a farmer, who joins the farm and the park and is paid from the
// park's money; a lunch box's panel shows its delivery times and switches
// them on and off; a team pressed on a cage's panel colours the cage's band
// at once; at the lowest texture quality a dinosaur's portrait is whole in
// its smaller texture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphAttraction/gatShow.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuPark/spStaffRoster.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/BaseView/bvwPortrait.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ParkView/pvwStateLunchBoxSelected.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"
#include "graph/kgTextureLoadHook.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"
#include "support/ParkSelection.h"

namespace {

constexpr int kDikBack = 0x0E;
constexpr int kDikReturn = 0x1C;

class SelectedStatesPlayTest : public ParkPlayFixture {
protected:
    void SetUp() override
    {
        SilenceSound();
        StartAndOpenFreeGame();
        ASSERT_TRUE(m_Driver.Step(5));
    }
    pvwParkStateManager* States() const { return ParkInterface()->GetStateManager(); }
    std::string Text(const char* widget) const
    {
        koWidget* w = m_Driver.FindWidget(widget);
        if (!w)
            return "<missing>";
        const krStringW* text = w->GetText();
        return text ? WideToNarrow(*text).GetText() : "";
    }
    bool Shown(const char* widget) const
    {
        koWidget* w = m_Driver.FindWidget(widget);
        return w && w->IsVisible();
    }
    bool Down(const char* widget) const
    {
        koWidget* w = m_Driver.FindWidget(widget);
        return w && w->GetKind() == koKIND_BUTTON && static_cast<koWidgetButton*>(w)->GetState() == koBUTTON_DOWN;
    }
    // The resident becomes the selection and the state the current one, as
    // a click on it in the view would make them.
    void Select(trsResident* resident, std::int32_t state) { SelectInPark(m_Driver, ParkInterface(), resident, state); }
};

// The same park at the lowest texture quality (with 16-bit textures, as
// the shipped settings have them).
class LowTextureQualityPlayTest : public SelectedStatesPlayTest {
protected:
    void SetUp() override
    {
        std::string settings = m_Driver.ReadFile("data/config/tavo.ini");
        const std::size_t at = settings.find("TextureQuality=");
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, settings.find('\n', at) - at, "TextureQuality=LOW");
        m_Driver.WriteFile("data/config/tavo.ini", settings);
        SelectedStatesPlayTest::SetUp();
    }
};

} // namespace

TEST_F(LowTextureQualityPlayTest, ADinosaursPortraitIsWholeInItsSmallerTexture)
{
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    trsDinosaur* dinosaur = Park()->GetWorld()->CreateDinosaur(genotype);
    ASSERT_NE(dinosaur, nullptr);
    ASSERT_TRUE(m_Driver.Step(2));
    // The same portrait drawn first in a full-size texture (the reduction
    // off), for comparison, while the dinosaur is not yet selected (and
    // wears no bars).
    auto* animator = dynamic_cast<aacDinosaurAnimator*>(dinosaur->GetAnimator());
    ASSERT_NE(animator, nullptr);
    g_bTextureReduction = false;
    kgRenderTextureID full;
    full.Create(64, 64, kgCOLOR_A8R8G8B8, 2);
    g_bTextureReduction = true;
    std::uint32_t w = 0, h = 0;
    full.GetTextureSize(w, h);
    ASSERT_EQ(w, 64u);
    bvwRenderPortrait(*animator, full, 64, 64);
    Select(dinosaur, pvwSTATE_DINOSAUR_SELECTED);
    ASSERT_TRUE(Shown("DINO_INFO_DINO_PIC_ZONE"));
    // The panel's portrait: 64 x 64 asked for, a quarter of that given.
    const kgRenderTextureID* portraits = ParkInterface()->GetParkContext().m_pPortraits;
    ASSERT_NE(portraits, nullptr);
    const kgRenderTextureID& portrait = portraits[5];
    portrait.GetTextureSize(w, h);
    EXPECT_EQ(w, 16u);
    EXPECT_EQ(h, 16u);

    // Shown side by side over 64 x 64 pixels each, the two pictures hold
    // the dinosaur in the same place: the small one is the whole picture,
    // not a corner of it drawn too large.
    kgEngineDx8* engine = g_pEngineDx8;
    ASSERT_NE(engine, nullptr);
    engine->BeginScene();
    engine->Clear();
    engine->ClearZ(1.0f);
    const float a0[2] = {0.0f, 0.0f}, a1[2] = {64.0f, 64.0f};
    const float b0[2] = {100.0f, 0.0f}, b1[2] = {164.0f, 64.0f};
    engine->GetPrimitiveBatcher()->DrawImage2D(a0, a1, 0.5f, full, 0, nullptr);
    engine->GetPrimitiveBatcher()->DrawImage2D(b0, b1, 0.5f, portrait, 0, nullptr);
    engine->FlushStateSets();
    engine->EndScene();
    int width = 0, height = 0;
    const std::vector<std::uint32_t> frame = m_Driver.ReadFrame(width, height);
    ASSERT_GE(width, 200);
    const std::uint32_t background = frame[std::size_t(100) * std::size_t(width) + 80];
    // The middle of what differs from the background in a 64 x 64 square.
    auto middle = [&](int left, int& mx, int& my) {
        int count = 0, sumX = 0, sumY = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (ColourDifference(frame[std::size_t(y) * std::size_t(width) + std::size_t(left + x)], background) >
                    60) {
                    ++count;
                    sumX += x;
                    sumY += y;
                }
        mx = count ? sumX / count : -100;
        my = count ? sumY / count : -100;
        return count;
    };
    int fx = 0, fy = 0, sx = 0, sy = 0;
    const int fullCount = middle(0, fx, fy);
    const int smallCount = middle(100, sx, sy);
    ASSERT_GT(fullCount, 200) << "no dinosaur in the full-size portrait";
    EXPECT_GT(smallCount, fullCount / 2);
    EXPECT_LT(smallCount, fullCount * 2);
    EXPECT_NEAR(sx, fx, 6);
    EXPECT_NEAR(sy, fy, 6);
}

TEST_F(SelectedStatesPlayTest, ARenamedDinosaurShowsItsNewNameInTheDinosaurList)
{
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    trsDinosaur* dinosaur = Park()->GetWorld()->CreateDinosaur(genotype);
    ASSERT_NE(dinosaur, nullptr);
    dinosaur->GetDinosaur()->m_Name.Assign(u"Spike");
    ASSERT_TRUE(m_Driver.Step(2));
    Select(dinosaur, pvwSTATE_DINOSAUR_SELECTED);
    ASSERT_TRUE(Shown("DINO_INFO_PANEL"));
    EXPECT_EQ(Text("DINO_NAME_SLOT"), "Spike");

    // The list beside it, and the name typed anew: a name of 15 letters
    // keeps its first 11.
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_DINO_LIST_PANEL"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(Shown("DINO_LIST_PANEL"));
    ASSERT_TRUE(m_Driver.ClickWidget("DINO_NAME_SLOT"));
    ASSERT_TRUE(m_Driver.Step());
    for (int i = 0; i < 5; ++i)
        m_Driver.PressKey(kDikBack);
    EXPECT_EQ(Text("DINO_NAME_SLOT"), "");
    m_Driver.TypeText("Big Three Horns");
    m_Driver.PressKey(kDikReturn);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(WideToNarrow(dinosaur->GetDinosaur()->m_Name).GetText(), std::string("Big Three H"));
    EXPECT_EQ(Text("DINO_NAME_SLOT"), "Big Three H");
    bvwDinosaurListPanel* list = ParkInterface()->GetInfoPanelController().GetDinosaurList();
    ASSERT_NE(list, nullptr);
    bool listed = false;
    for (std::int32_t row = 0; row < bvwDinosaurListPanel::kRows; ++row)
        if (list->GetItem(row) == dinosaur) {
            const krStringW* shown = list->GetRowText(row)->GetText();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(WideToNarrow(*shown).GetText(), std::string("Big Three H"));
            listed = true;
        }
    EXPECT_TRUE(listed) << "the dinosaur is not on the list's page";
    // The needs page keeps what the dinosaur needs in view.
    ASSERT_TRUE(m_Driver.ClickWidget("DINO_INFO_BESOINS_BUTTON"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_TRUE(Shown("DINO_INFO_BESOINS_PANEL"));
    EXPECT_FALSE(Shown("DINO_INFO_VAL_CALCU_PANEL"));
}

// A line of the dinosaur list switches the selected dinosaur: with the list
// opened first (a line selects A, its panel opens beside the list, a second
// line selects B) and with A clicked in the view and the list opened after.
// Each time B is the only selection, its panel shows its name, the camera
// follows it and the state stays DINOSAUR_SELECTED with the list open.
TEST_F(SelectedStatesPlayTest, ALineOfTheDinosaurListSwitchesTheSelectedDinosaur)
{
    float ground[3];
    std::int32_t cx = 0, cy = 0;
    trsDinosaur* a = PlaceStillUnderTheView("DATA\\Design\\Scenario\\Genotype\\Trike.gen", 700, 80, ground, cx, cy);
    ASSERT_NE(a, nullptr);
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    trsDinosaur* b = Park()->GetWorld()->CreateDinosaur(genotype);
    ASSERT_NE(b, nullptr);
    a->GetDinosaur()->m_Name.Assign(u"Alpha");
    b->GetDinosaur()->m_Name.Assign(u"Bravo");
    ASSERT_TRUE(m_Driver.Step(2));

    bvwDinosaurListPanel* list = ParkInterface()->GetInfoPanelController().GetDinosaurList();
    ASSERT_NE(list, nullptr);
    auto clickLineOf = [&](trsDinosaur* dinosaur) {
        for (std::int32_t row = 0; row < bvwDinosaurListPanel::kRows; ++row)
            if (list->GetItem(row) == dinosaur) {
                const std::string button = "DINO_SNAPSHOT_SLOT" + std::to_string(row + 1);
                ASSERT_TRUE(m_Driver.ClickWidget(button.c_str())) << button;
                ASSERT_TRUE(m_Driver.Step(2));
                return;
            }
        FAIL() << "the dinosaur is not on the list's page";
    };
    auto expectSelected = [&](trsDinosaur* dinosaur, const char* name, const char* how) {
        EXPECT_EQ(States()->GetCurrentID(), pvwSTATE_DINOSAUR_SELECTED) << how;
        ASSERT_EQ(g_pSelectCtrl->GetSelection().size(), 1u) << how;
        EXPECT_EQ(g_pSelectCtrl->GetSelection().front().GetID(), dinosaur->GetID()) << how;
        EXPECT_TRUE(Shown("DINO_INFO_PANEL")) << how;
        EXPECT_EQ(Text("DINO_NAME_SLOT"), name) << how;
        EXPECT_TRUE(Shown("DINO_LIST_PANEL")) << how;
        EXPECT_EQ(ParkInterface()->GetRenderView()->GetFollowTarget().GetID(), dinosaur->GetID()) << how;
    };

    // A clicked in the view, then the list opened beside its panel.
    m_Driver.Click(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(States()->GetCurrentID(), pvwSTATE_DINOSAUR_SELECTED);
    ASSERT_EQ(g_pSelectCtrl->GetSelection().front().GetID(), a->GetID());
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_DINO_LIST_PANEL"));
    ASSERT_TRUE(m_Driver.Step(2));
    clickLineOf(b);
    expectSelected(b, "Bravo", "A picked in the view");
    clickLineOf(a);
    expectSelected(a, "Alpha", "back to A");

    // Nothing selected, the list opened first.
    m_Driver.RightClick(400, 300);
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(States()->GetCurrentID(), pvwSTATE_NEUTRAL);
    ASSERT_FALSE(Shown("DINO_LIST_PANEL"));
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_DINO_LIST_PANEL"));
    ASSERT_TRUE(m_Driver.Step(2));
    clickLineOf(a);
    expectSelected(a, "Alpha", "A picked in the list");
    clickLineOf(b);
    expectSelected(b, "Bravo", "B picked in the list");
}

TEST_F(SelectedStatesPlayTest, AFarmHiresAFarmerWhoJoinsItsStaffAndIsPaidFromTheParksMoney)
{
    pwdWorldManager* world = Park()->GetWorld();
    pwdDesignDataBase* design = world->GetDesignDataBase();
    trsBuilding* farm = world->CreateBuilding(IndexOf(design->m_Buildings, "Farm"), 300, 300, 0);
    ASSERT_NE(farm, nullptr);
    ASSERT_NE(farm->GetBuilding(), nullptr);
    trsBuilding* restaurant = world->CreateBuilding(IndexOf(design->m_Buildings, "Restaurant"), 340, 300, 0);
    trsBuilding* station = world->CreateBuilding(IndexOf(design->m_Buildings, "Station"), 380, 300, 0);
    ASSERT_NE(restaurant, nullptr);
    ASSERT_NE(station, nullptr);
    // Built: a farm under construction shows no panel.
    Select(farm, pvwSTATE_BUILDING_SELECTED);
    EXPECT_FALSE(Shown("EFFECTIFS_NUTRI_PANEL"));
    RunPark(60.0);
    ASSERT_EQ(farm->GetBuilding()->m_State, spBUILDING_NOMINAL);
    ASSERT_EQ(restaurant->GetBuilding()->m_State, spBUILDING_NOMINAL);

    // Another building shows its information: its visits and one rated row
    // per visitor profile of the park; a station shows nothing.
    Select(restaurant, pvwSTATE_BUILDING_SELECTED);
    EXPECT_TRUE(Shown("BATIMENTS_INFO_PANEL"));
    EXPECT_FALSE(Shown("EFFECTIFS_NUTRI_PANEL"));
    EXPECT_EQ(Text("BATIMENTS_INFO_VISITEUR_QUANTITY_TODAY_NUMBER"),
              std::to_string(restaurant->GetBuilding()->m_VisitsToday));
    EXPECT_FALSE(Text("BATIMENTS_NAME_INDICS").empty());
    const int profiles = Park()->GetSimulation()->GetProfiles()->GetCount();
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(Shown(("BATIMENTS_INFO_VISITEURS_PROFIL" + std::to_string(row) + "_GAUGE_PANEL").c_str()),
                  row <= profiles)
            << row;
    Select(station, pvwSTATE_BUILDING_SELECTED);
    EXPECT_FALSE(Shown("BATIMENTS_INFO_PANEL"));
    EXPECT_FALSE(Shown("EFFECTIFS_NUTRI_PANEL"));
    Select(nullptr, pvwSTATE_NEUTRAL);
    Select(farm, pvwSTATE_BUILDING_SELECTED);
    ASSERT_TRUE(Shown("EFFECTIFS_NUTRI_PANEL"));
    EXPECT_FALSE(Shown("BATIMENTS_INFO_PANEL"));
    EXPECT_EQ(Text("EFFECTIFS_NUTRI_EFFECTIFS_INDIC1"), "0");

    // The price of a farmer shows while the pointer is over the hire button.
    const std::int32_t salary = design->m_Employees[0].m_Data.m_Salary;
    koWidget* up = m_Driver.FindWidget("EFFECTIFS_NUTRI_EFFECTIFS_UP1");
    m_Driver.MoveMouse(static_cast<int>(up->GetX() + 4), static_cast<int>(up->GetY() + 4));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(Text("EFFECTIFS_NUTRI_PRICE_SLOT"), std::to_string(salary));
    EXPECT_TRUE(Shown("EFFECTIFS_NUTRI_PRICE_SLOT"));

    spPark* park = Park()->GetSimulation()->GetPark();
    auto* roster = static_cast<spStaffRoster*>(farm->GetBuilding());
    const std::int32_t balance = park->GetFinance().m_Balance;
    const std::size_t employees = park->m_Employees.size();
    ASSERT_TRUE(m_Driver.ClickWidget("EFFECTIFS_NUTRI_EFFECTIFS_UP1"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(roster->GetStaffCount(), 1);
    EXPECT_EQ(roster->m_Staff.front()->m_pWorkPlace, farm->GetBuilding());
    EXPECT_EQ(park->m_Employees.size(), employees + 1);
    EXPECT_EQ(Text("EFFECTIFS_NUTRI_EFFECTIFS_INDIC1"), "1");
    EXPECT_EQ(park->GetFinance().m_Balance, balance - salary);
    // The day's end books the farmer's salary among the staff costs.
    const std::int32_t kind = design->m_Employees[0].m_Data.m_StaffKind;
    const std::int32_t booked = park->GetFinance().m_Salaries[kind];
    park->EndOfDay();
    EXPECT_GE(park->GetFinance().ComputeReport().m_Salaries[kind], booked + salary);

    // Dismissed again: the farm and the park let the farmer go.
    ASSERT_TRUE(m_Driver.ClickWidget("EFFECTIFS_NUTRI_EFFECTIFS_DOWN1"));
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(roster->GetStaffCount(), 0);
    EXPECT_EQ(park->m_Employees.size(), employees);
    EXPECT_EQ(Text("EFFECTIFS_NUTRI_EFFECTIFS_INDIC1"), "0");
}

// A building's profile gauges rate its interest on its design's own scale,
// as the construction panel that offered it did: with a design whose scale
// is not 100, the selected restaurant's gauge shows the band of interest x
// 100 / that scale.
TEST_F(SelectedStatesPlayTest, ASelectedBuildingRatesItsProfilesOnItsDesignsScale)
{
    pwdWorldManager* world = Park()->GetWorld();
    pwdDesignDataBase* design = world->GetDesignDataBase();
    const std::int32_t index = IndexOf(design->m_Buildings, "Restaurant");
    trsBuilding* restaurant = world->CreateBuilding(index, 340, 300, 0);
    ASSERT_TRUE(restaurant && restaurant->GetBuilding());
    RunPark(60.0);
    spBuilding* building = restaurant->GetBuilding();
    ASSERT_EQ(building->m_State, spBUILDING_NOMINAL);
    ASSERT_EQ(building->GetRecord(), &design->m_Buildings[index].m_Data);
    Clock()->Pause();
    ASSERT_FALSE(building->m_Appeal.m_Interests.empty());
    const float interest = building->m_Appeal.m_Interests[0];
    // A scale that moves the first profile's rating into another band.
    std::int32_t scale = 0;
    for (const std::int32_t s : {25, 40, 50, 200, 400})
        if (std::string(ivwRatingGraphicName(static_cast<std::int32_t>(interest * 100.0f / s))) !=
            ivwRatingGraphicName(static_cast<std::int32_t>(interest))) {
            scale = s;
            break;
        }
    ASSERT_NE(scale, 0) << "no scale changes the band of " << interest;
    design->m_Buildings[index].m_Data.m_Value28 = scale;
    Select(restaurant, pvwSTATE_BUILDING_SELECTED);
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(Shown("BATIMENTS_INFO_VISITEURS_PROFIL1_GAUGE_PANEL"));
    const char* expected =
        ivwRatingGraphicName(static_cast<std::int32_t>(building->m_Appeal.m_Interests[0] * 100.0f / scale));
    const int graphic = koOverlayWidgetInternalCtrl::GetGraphicCtrl()->FindGraphic(expected);
    ASSERT_GE(graphic, 0) << expected;
    EXPECT_EQ(m_Driver.FindWidget("BATIMENTS_INFO_VISITEURS_PROFIL1_GAUGE_PANEL")->GetLook().GetGraphic(),
              static_cast<std::uint32_t>(graphic))
        << "interest " << interest << " on the scale " << scale << " is " << expected;
}

TEST_F(SelectedStatesPlayTest, ASelectedLunchBoxShowsItsDeliveryTimesAndSwitchesThem)
{
    pwdWorldManager* world = Park()->GetWorld();
    pwdDesignDataBase* design = world->GetDesignDataBase();
    trsFence* fence = world->CreateFence(IndexOf(design->m_Walls, "FenceWood"), 540, 448, 600, 508);
    ASSERT_NE(fence, nullptr);
    trsFeaturePlacement placement{0, 0, IndexOf(design->m_Features, "LunchBox"), 30, 30, 0};
    auto* lunch = dynamic_cast<stLunchBox*>(world->AddFeature(fence, placement, true));
    ASSERT_NE(lunch, nullptr);
    lunch->SetSlotFood(5, saFOOD_LEVEL_FULL);
    lunch->m_pChosenRecord = stFindFoodRecord(4);

    // What a click on the lunch box leaves for the state.
    pvwParkContext& context = ParkInterface()->GetParkContext();
    context.m_pSelectedAttraction = fence;
    context.m_SelectedFeature = static_cast<std::int32_t>(fence->m_Placements.size()) - 1;
    Select(nullptr, pvwSTATE_LUNCHBOX_SELECTED);
    ASSERT_TRUE(Shown("FOOD_DISTRIBUTION_PANEL"));
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_EQ(Down(("FOOD_DISTRIBUTION_TIME_BUTTON" + std::to_string(slot)).c_str()), slot == 5) << slot;
    EXPECT_TRUE(Down("FOOD_DISTRIBUTION_TYPE_HAY"));
    // Its price slot holds the price of the food pointed at, and is gone
    // (no empty box) while none is.
    m_Driver.MoveMouse(400, 400);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_FALSE(Shown("FOOD_DISTRIBUTION_PRICE_SLOT")) << "an empty price slot on screen";
    // Each food's own price: the list puts the foods a new box takes first
    // (grass, then meat), so a food's place in it is not its key.
    int hovered = 0;
    for (int i = 0; i < design->m_FoodSources.size(); ++i) {
        const pwdFoodSourceRecord& food = design->m_FoodSources[i];
        koWidget* button =
            pvwFoodButtonName(food).IsEmpty() ? nullptr : m_Driver.FindWidget(pvwFoodButtonName(food).GetText());
        if (!button || !button->IsVisible())
            continue;
        SCOPED_TRACE(pvwFoodButtonName(food).GetText());
        m_Driver.MoveMouse(static_cast<int>(button->GetX() + 4), static_cast<int>(button->GetY() + 4));
        ASSERT_TRUE(m_Driver.Step(2));
        EXPECT_TRUE(Shown("FOOD_DISTRIBUTION_PRICE_SLOT"));
        EXPECT_EQ(Text("FOOD_DISTRIBUTION_PRICE_SLOT"), std::to_string(food.m_Data.m_Price));
        ++hovered;
    }
    EXPECT_GE(hovered, 2) << "the food buttons are not on screen";
    m_Driver.MoveMouse(400, 400);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_FALSE(Shown("FOOD_DISTRIBUTION_PRICE_SLOT"));
    EXPECT_EQ(Text("FOOD_DISTRIBUTION_PRICE_SLOT"), "");

    // A time switched on and the one that was on switched off.
    ASSERT_TRUE(m_Driver.ClickWidget("FOOD_DISTRIBUTION_TIME_BUTTON3"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("FOOD_DISTRIBUTION_TIME_BUTTON5"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(lunch->m_Slots[2].m_Off, 0);
    EXPECT_EQ(lunch->m_Slots[4].m_Off, 1);
    EXPECT_TRUE(Down("FOOD_DISTRIBUTION_TIME_BUTTON3"));
    EXPECT_FALSE(Down("FOOD_DISTRIBUTION_TIME_BUTTON5"));

    // Another food chosen; a right click closes the panel.
    ASSERT_TRUE(m_Driver.ClickWidget("FOOD_DISTRIBUTION_TYPE_GRASS"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_NE(lunch->m_pChosenRecord, nullptr);
    EXPECT_EQ(lunch->m_pChosenRecord->m_Key, 0);
    States()->GetCurrentParkState()->OnMouseDown(1, nullptr);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(States()->GetCurrentID(), pvwSTATE_NEUTRAL);
    EXPECT_FALSE(Shown("FOOD_DISTRIBUTION_PANEL"));
}

// The cage panel's team buttons: each press gives the cage its team and its
// band that team's colour in the next frame, not after a save and a load.
TEST_F(SelectedStatesPlayTest, ATeamPressedOnTheCagePanelColoursTheCagesBandAtOnce)
{
    pwdWorldManager* world = Park()->GetWorld();
    pwdDesignDataBase* design = world->GetDesignDataBase();
    trsShow* show = world->CreateShow(IndexOf(design->m_Walls, "ShowArena"), 540, 448, 572, 480);
    ASSERT_NE(show, nullptr);
    trsFeaturePlacement placement{0, 0, IndexOf(design->m_Features, "Cage"), 14, 14, 0};
    auto* cage = dynamic_cast<stCage*>(world->AddFeature(show, placement, true));
    ASSERT_NE(cage, nullptr);
    ASSERT_TRUE(m_Driver.Step(2));
    auto* graphics = dynamic_cast<gatShow*>(show->GetSceneElement());
    ASSERT_NE(graphics, nullptr);
    auto* band = dynamic_cast<gatTeamBorder*>(graphics->GetFeatures().back());
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(cage->m_Team, 0);
    EXPECT_STREQ(band->GetTeamTextureName(), gatTeamTexture(0));

    // What a click on the cage leaves for the state; the view glides over it.
    pvwParkContext& context = ParkInterface()->GetParkContext();
    context.m_pSelectedAttraction = show;
    context.m_SelectedFeature = static_cast<std::int32_t>(show->m_Placements.size()) - 1;
    Select(nullptr, pvwSTATE_CAGE_SELECTED);
    ASSERT_TRUE(Shown("CAGE_INFO_PANEL"));
    ASSERT_TRUE(StepUntilTheCameraRests());
    float x = -1.0f, y = -1.0f;
    kmVector3 centre;
    band->GetPosition(centre);
    centre.z += 1.5f;
    ASSERT_TRUE(ProjectToPicture(*Park()->GetParkScene()->GetGraphicContext(), centre, x, y));
    int width = 0, height = 0;
    std::vector<std::uint32_t> before = m_Driver.ReadFrame(width, height);
    ASSERT_EQ(before.size(), 800u * 600u);
    for (std::int32_t team : {1, 2, 3, 0}) {
        SCOPED_TRACE(team);
        ASSERT_TRUE(m_Driver.ClickWidget(("SWITCH_CAGE_TEAM" + std::to_string(team + 1)).c_str()));
        ASSERT_TRUE(m_Driver.Step(1));
        EXPECT_EQ(cage->m_Team, team);
        EXPECT_TRUE(Down(("SWITCH_CAGE_TEAM" + std::to_string(team + 1)).c_str()));
        EXPECT_STREQ(band->GetTeamTextureName(), gatTeamTexture(team));
        // The band's pixels around the cage's middle change colour.
        const std::vector<std::uint32_t> after = m_Driver.ReadFrame(width, height);
        ASSERT_EQ(after.size(), before.size());
        int changed = 0;
        for (int j = static_cast<int>(y) - 40; j <= static_cast<int>(y) + 40; ++j)
            for (int i = static_cast<int>(x) - 60; i <= static_cast<int>(x) + 60; ++i)
                if (i >= 0 && j >= 0 && i < 800 && j < 600 &&
                    ColourDifference(before[std::size_t(j) * 800 + i], after[std::size_t(j) * 800 + i]) > 40)
                    ++changed;
        EXPECT_GT(changed, 30) << "the band kept its colour";
        before = after;
    }
}

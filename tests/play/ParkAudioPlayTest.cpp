// The park as it is heard: a free game with an enclosure, a dinosaur in it
// and a show next to it. The park audio, on the null sound device, starts
// the dinosaur's chewing, roaring and steps from its sound sequences when the
// dinosaur eats, roars, runs and attacks, the calls of the animals in a lunch box filled
// with meat when the camera is near it, and the show's announcement cue when
// the show is announced near the camera (not late, when the camera comes to a
// show announced while it was away); a farm's animals when the farm is clicked, and its
// keeper, hired from its panel, while he has no delivery to make; the
// selling button as it is pressed and released; the ready-made show list's
// clicks, only where the player clicks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SOUND/Src/AudioAttraction/sdtAttraction.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "SOUND/Src/AudioPark/sdpSoundPlacement.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "support/FramePixels.h"
#include "support/ParkViewClicks.h"

namespace {

class ParkAudioPlayTest : public ParkViewClickFixture {
protected:
    sdpAudioPark* Audio() const { return Park()->GetParkAudio(); }

    // Steps frames until the park audio has started the named sound; the
    // number of frames it took, or -1.
    int StepUntilStarted(const char* name, int frames, const std::function<void()>& eachFrame = {})
    {
        for (int i = 0; i < frames; ++i) {
            if (eachFrame)
                eachFrame();
            if (!m_Driver.Step())
                return -1;
            for (const krString& started : Audio()->TakeStarted())
                if (started.IsEqualNoCase(name))
                    return i;
        }
        return -1;
    }
    // How many times the interface's click was started since the last look.
    int ClicksHeard() const
    {
        int clicks = 0;
        for (const krString& started : Audio()->TakeStarted())
            clicks += started.IsEqualNoCase("clic#3");
        return clicks;
    }
};

TEST_F(ParkAudioPlayTest, DinosaurEatingAndRoaringAndAShowStartingAreHeard)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    sdpAudioPark* audio = Audio();
    ASSERT_TRUE(audio->IsEnabled()) << "the park audio got no sound device";
    ASSERT_NE(audio->GetLandscape(), nullptr);
    EXPECT_TRUE(audio->IsMusicPlaying()); // the island's ambience

    float ground[3];
    ASSERT_TRUE(Park()->GetParkScene()->Pick(400, 300, ground));
    const auto cx = static_cast<std::int32_t>(ground[0]), cy = static_cast<std::int32_t>(ground[1]);
    pwdWorldManager* world = Park()->GetWorld();
    trsFence* fence = world->CreateFence(0, cx - 40, cy - 40, cx + 40, cy + 40);
    ASSERT_NE(fence, nullptr);
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Rex.gen");
    trsDinosaur* resident = world->CreateDinosaur(genotype);
    ASSERT_NE(resident, nullptr);
    ASSERT_NE(resident->GetSoundEmitter(), nullptr) << "the dinosaur got no sound emitter";
    saDinosaur* dinosaur = resident->GetDinosaur();
    const float heading[2] = {1.0f, 0.0f};
    dinosaur->SetCell(cx, cy, heading);
    ASSERT_TRUE(m_Driver.Step(3));
    audio->TakeStarted();

    // It eats (chews), then roars: each action's sequence starts its sound.
    // An action runs its whole cycle (eating takes 2.4 s) before the next.
    auto order = [dinosaur](std::int32_t action) {
        return [dinosaur, action]() {
            // One cycle of the action, ordered again while another runs.
            if (dinosaur->m_Motion.m_NextAction != action && dinosaur->m_Motion.m_CurrentAction != action) {
                const float at[2] = {dinosaur->m_Motion.m_Position[0], dinosaur->m_Motion.m_Position[1]};
                dinosaur->m_Motion.SetAction(at, at, 0.0f, saMODE_ONE_CYCLE, action, false, false);
            }
        };
    };
    EXPECT_GE(StepUntilStarted("dinoEat", 900, order(27)), 0) << "no chewing heard";
    // A Rex is large: it roars in its family's second, deeper voice.
    ASSERT_TRUE(dinosaur->HasSecondVoice());
    EXPECT_GE(StepUntilStarted("dinoRoarLow", 900, order(25)), 0) << "no roar heard";
    // It runs ahead across the enclosure: its feet are heard; it strikes
    // with its head: it roars.
    auto runAcross = [dinosaur, cx, cy]() {
        const saDinosaurMotion& m = dinosaur->m_Motion;
        if (m.m_State == saMOTION_IDLE) {
            const float at[2] = {m.m_Position[0], m.m_Position[1]};
            const float to[2] = {static_cast<float>(cx + 35), static_cast<float>(cy)};
            dinosaur->m_Motion.SetAction(at, to, 0.0f, saMODE_UNTIL_TARGET, saACTION_RUN, false, false);
        }
    };
    EXPECT_GE(StepUntilStarted("dinoStep", 900, runAcross), 0) << "no steps heard as it runs";
    EXPECT_TRUE(dinosaur->m_Motion.m_CurrentAction == saACTION_RUN ||
                dinosaur->m_Motion.m_CurrentAction == saMOTION_PATH_RUN)
        << "the steps heard were of action " << dinosaur->m_Motion.m_CurrentAction;
    EXPECT_GE(StepUntilStarted("dinoRoarLow", 900, order(11)), 0) << "no roar heard as it attacks";
    EXPECT_EQ(dinosaur->m_Motion.m_CurrentAction, 11) << "the roar heard was of another action";

    // A lunch box in the enclosure filled with meat, the view brought over
    // it: now and then its animals call.
    const pwdDesignDataBase* design = world->GetDesignDataBase();
    const std::int32_t meat = IndexOf(design->m_FoodSources, "Meat");
    trsFeaturePlacement placement{0, 0, IndexOf(design->m_Features, "LunchBox"), 10, 60, 0};
    auto* box = dynamic_cast<stLunchBox*>(world->AddFeature(fence, placement, true));
    ASSERT_NE(box, nullptr);
    box->m_Food.AssignRecord(&design->m_FoodSources[meat].m_Data);
    ASSERT_TRUE(box->m_Food.SetLevel(saFOOD_LEVEL_FULL));
    ParkInterface()->GetRenderView()->GoTo(static_cast<float>(box->CentreX()),
                                           static_cast<float>((box->m_Y1 + box->m_Y2) / 2));
    ASSERT_TRUE(StepUntilTheCameraRests());
    audio->TakeStarted();
    EXPECT_GE(StepUntilStarted("cot", 1200), 0) << "the lunch box's animals were not heard";

    // A show beside it, the view brought over it (as a click on the map
    // does: a show is heard only near the listener, the camera), is
    // announced: its first cue sounds.
    trsShow* show = world->CreateShow(0, cx + 50, cy - 30, cx + 110, cy + 30);
    ASSERT_NE(show, nullptr);
    ASSERT_NE(show->GetAttractionSound(), nullptr) << "the show got no sound object";
    ParkInterface()->GetRenderView()->GoTo(static_cast<float>(cx + 80), static_cast<float>(cy));
    ASSERT_TRUE(StepUntilTheCameraRests());
    audio->TakeStarted();
    show->GetShow()->AnnounceImminent();
    EXPECT_GE(StepUntilStarted("crowd_murmur", 5), 0) << "the show's start was not heard";
}

TEST_F(ParkAudioPlayTest, AShowAnnouncedWhileTheViewWasElsewhereIsNotHeardAnnouncedWhenTheViewComes)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    sdpAudioPark* audio = Audio();
    ASSERT_TRUE(audio->IsEnabled()) << "the park audio got no sound device";

    // A show 200 units from the ground under the view, towards the island's
    // middle, far outside its hearing square.
    float ground[3];
    ASSERT_TRUE(Park()->GetParkScene()->Pick(400, 300, ground));
    const std::int32_t dx = ground[0] < 480.0f ? 200 : -200;
    const auto sx = static_cast<std::int32_t>(ground[0]) + dx, sy = static_cast<std::int32_t>(ground[1]);
    trsShow* show = World()->CreateShow(0, sx - 30, sy - 30, sx + 30, sy + 30);
    ASSERT_NE(show, nullptr);
    auto* sound = static_cast<sdtShowSound*>(sdtAttraction::Of(show->GetAttractionSound()));
    ASSERT_NE(sound, nullptr) << "the show got no sound object";
    ASSERT_TRUE(m_Driver.Step(3));
    const ksVector3 listener = sdpListenerPosition();
    ASSERT_FALSE(sdpInSquare(sound->GetCentre().x, sound->GetCentre().y, sound->GetRecord().m_MaxDistance, listener.x,
                             listener.y))
        << "the view is not away from the show";

    // It is announced while the view is away: nothing is heard there ...
    audio->TakeStarted();
    show->GetShow()->AnnounceImminent();
    EXPECT_LT(StepUntilStarted("crowd_murmur", 10), 0) << "the announcement heard far away";
    // ... and the view brought over it, as a click on the map does, finds
    // the show already announced: its announcement is not played late.
    ParkInterface()->GetRenderView()->GoTo(static_cast<float>(sx), static_cast<float>(sy));
    ASSERT_TRUE(StepUntilTheCameraRests());
    const ksVector3 arrived = sdpListenerPosition();
    ASSERT_TRUE(
        sdpInSquare(sound->GetCentre().x, sound->GetCentre().y, sound->GetRecord().m_MaxDistance, arrived.x, arrived.y))
        << "the view did not come to the show";
    ASSERT_EQ(show->GetShow()->m_State, stSHOW_IMMINENT);
    EXPECT_LT(StepUntilStarted("crowd_murmur", 25), 0) << "the announcement played when the view came";
}

// A show announced under the view, its announcement heard, then the park
// saved and loaded again: the loaded show is still announced, and the
// announcement is not heard a second time.
TEST_F(ParkAudioPlayTest, AShowAnnouncedBeforeASaveIsNotAnnouncedAgainInTheLoadedPark)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(StepUntilTheCameraRests());
    sdpAudioPark* audio = Audio();
    ASSERT_TRUE(audio->IsEnabled()) << "the park audio got no sound device";
    float ground[3];
    ASSERT_TRUE(Park()->GetParkScene()->Pick(400, 300, ground));
    const auto sx = static_cast<std::int32_t>(ground[0]), sy = static_cast<std::int32_t>(ground[1]);
    trsShow* show = World()->CreateShow(0, sx - 30, sy - 30, sx + 30, sy + 30);
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(m_Driver.Step(3));
    audio->TakeStarted();
    show->GetShow()->AnnounceImminent();
    ASSERT_GE(StepUntilStarted("crowd_murmur", 5), 0) << "the show's start was not heard";
    Clock()->Pause();

    std::string saved;
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadBackHeld("announced", saved));
    const auto& shows = World()->GetShows();
    ASSERT_EQ(shows.size(), 1u);
    ASSERT_EQ(shows.front()->GetShow()->m_State, stSHOW_IMMINENT);
    auto* sound = static_cast<sdtShowSound*>(sdtAttraction::Of(shows.front()->GetAttractionSound()));
    ASSERT_NE(sound, nullptr) << "the loaded show got no sound object";
    const ksVector3 listener = sdpListenerPosition();
    ASSERT_TRUE(sdpInSquare(sound->GetCentre().x, sound->GetCentre().y, sound->GetRecord().m_MaxDistance, listener.x,
                            listener.y))
        << "the loaded view is away from the show";
    Clock()->Resume();
    EXPECT_LT(StepUntilStarted("crowd_murmur", 10), 0) << "the announcement was heard again after the load";
}

TEST_F(ParkAudioPlayTest, AFarmIsHeardWhenClickedAndItsKeeperWithNoTask)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(3));
    sdpAudioPark* audio = Audio();
    ASSERT_TRUE(audio->IsEnabled()) << "the park audio got no sound device";
    // A farm beside the entrance's road, its work done.
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    SimPark()->GetRoadNetwork().AddRoad(ex, ey, ex + 40, ey, true);
    trsBuilding* farm = World()->CreateBuilding(IndexOf(Design()->m_Buildings, "Farm"), ex + 8, ey + 4, 0);
    ASSERT_TRUE(farm && farm->GetBuilding());
    farm->GetBuilding()->m_ConstructionTimer = 1.0e6f;
    for (int i = 0; i < 4; ++i)
        TickPark();
    ASSERT_NE(farm->GetBuilding()->m_State, spBUILDING_CONSTRUCTION);

    // A click on its roof selects it, and its animals are heard.
    const gscElement* element = gscElement::Of(farm->GetSceneElement());
    ASSERT_TRUE(element && element->m_pWorldMatrix);
    kmVector3 at = element->m_pWorldMatrix->GetPosition();
    LookAt(at.x, at.y);
    at.z += 3.6f;
    float px = 0.0f, py = 0.0f;
    ASSERT_TRUE(ProjectToPicture(*Park()->GetParkScene()->GetGraphicContext(), at, px, py));
    m_Driver.MoveMouse(static_cast<int>(px), static_cast<int>(py));
    ASSERT_TRUE(m_Driver.Step(2));
    audio->TakeStarted();
    m_Driver.Click(static_cast<int>(px), static_cast<int>(py));
    EXPECT_GE(StepUntilStarted("farm_animals", 2), 0) << "a click on the farm was not heard";
    ASSERT_EQ(State(), pvwSTATE_BUILDING_SELECTED);

    // Its keeper, hired from its panel, has no lunch door to serve: he is
    // heard all the same.
    const std::size_t staff = World()->GetEmployees().size();
    ClickButton("EFFECTIFS_NUTRI_EFFECTIFS_UP1");
    ASSERT_EQ(World()->GetEmployees().size(), staff + 1) << "no keeper hired";
    EXPECT_GE(StepUntilStarted("keeper_steps", 100), 0) << "a keeper with no task is silent";
}

TEST_F(ParkAudioPlayTest, TheSellingButtonIsHeardPressedAndReleased)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(3));
    sdpAudioPark* audio = Audio();
    ASSERT_TRUE(audio->IsEnabled()) << "the park audio got no sound device";
    for (const pvwStateId expected : {pvwSTATE_SELLING, pvwSTATE_NEUTRAL}) {
        audio->TakeStarted();
        ASSERT_TRUE(m_Driver.ClickWidget("OPEN_SELLING"));
        EXPECT_GE(StepUntilStarted("bout_sell", 2), 0) << "the selling button was silent";
        EXPECT_EQ(State(), expected);
    }
}

// The ready-made show list clicks where the player clicks: the menu's
// button that opens it, a line chosen, the validation. The list the state
// clears itself (as it opens, when a right click abandons placing, when the
// price is refused) is silent.
TEST_F(ParkAudioPlayTest, TheReadyMadeShowListClicksOnlyWhereThePlayerClicks)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_TRUE(Audio()->IsEnabled()) << "the park audio got no sound device";
    // Where the first show fits, on the marker's grid.
    std::int32_t ex = 0, ey = 0;
    EntranceRoadEnd(ex, ey);
    const pwdShowTemplate* race = World()->GetShowDataBase()->GetTemplate(0);
    ASSERT_NE(race, nullptr);
    float ground[2] = {-1.0f, -1.0f};
    ASSERT_TRUE(GroundForArena(ex, ey, *race, ground)) << "no room for the arena";
    Look(ground[0] + 0.5f * race->m_Width, ground[1] + 0.5f * race->m_Height);

    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION"));
    ASSERT_TRUE(m_Driver.Step(2));
    ClicksHeard();
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_CONSTRUCTION_ATTRACTION_PREDEF"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_PREDEFINED_SHOW);
    EXPECT_EQ(ClicksHeard(), 1) << "the list opened: the button's click alone";
    const auto chooseAndValidate = [&] {
        ASSERT_TRUE(m_Driver.ClickListLine("PREDEFINED_SHOW_LIST", 0));
        ASSERT_TRUE(m_Driver.Step(2));
        EXPECT_EQ(ClicksHeard(), 1) << "a line chosen";
        ASSERT_TRUE(m_Driver.ClickWidget("PREDEFINED_SHOW_VALIDATE"));
        ASSERT_TRUE(m_Driver.Step(2));
        EXPECT_EQ(ClicksHeard(), 1) << "the validation";
        ASSERT_FALSE(Shown("PREDEFINED_SHOW_PANEL")) << "not placing";
    };
    ASSERT_NO_FATAL_FAILURE(chooseAndValidate());
    // A right click abandons placing: the list comes back, without a click.
    RightClickAt(ground[0], ground[1]);
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_PREDEFINED_SHOW);
    ASSERT_TRUE(Shown("PREDEFINED_SHOW_PANEL"));
    EXPECT_EQ(ClicksHeard(), 0) << "placing abandoned";
    // The price refused: the warning and the list again, without a click.
    ASSERT_NO_FATAL_FAILURE(chooseAndValidate());
    Finance().m_Balance = race->m_Value2 - 1;
    ClickAt(ground[0], ground[1], 1.5f);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(ClicksHeard(), 0) << "the payment refused";
    ExpectWarning("&WARNING_NOT_ENOUGH_MONEY");
    EXPECT_TRUE(World()->GetShows().empty());
    EXPECT_TRUE(Shown("PREDEFINED_SHOW_PANEL"));
}

} // namespace

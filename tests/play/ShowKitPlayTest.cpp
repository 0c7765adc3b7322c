// The show kit's test button: on a complete show it runs a trial the player
// watches, with the contestants gathered from the cages and the run lasting
// the schedule's run time; the kit's panel steps aside while it runs. The
// kit opens on a group of features whose tab is drawn down, as the tab a
// player presses is. Each live bait of the bait tab releases its animal.
// Each bonus of the bonus tab is placed from its button, and a contestant
// that takes it in a run gets its timed effect; one that steps onto it is
// booked on it at once, as is one stepping onto a bait or its team's
// waypoint. The obstacle tab's log barrier lays a line of logs; the judge's
// tower is drawn at three detail levels by the camera's distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "AI/Src/ShowBehavior/asElementItemBehavior.h"
#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "DISPLAY/Src/GraphAttraction/gatMeshFeature.h"
#include "DISPLAY/Src/GraphAttraction/gatShow.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "SIMU/Src/SimuAttraction/stAnimalBait.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stStaticBait.h"
#include "SIMU/Src/SimuAttraction/stTile.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "overlay_widget/koWidgetButton.h"
#include "support/ParkViewClicks.h"

namespace {

// The element that draws the show's element i, when it is a mesh feature.
gatAttractionMeshFeature* MeshFeatureOf(trsShow* show, std::size_t i)
{
    auto* graphics = dynamic_cast<gatShow*>(show->GetSceneElement());
    if (!graphics || i >= graphics->GetFeatures().size())
        return nullptr;
    return dynamic_cast<gatAttractionMeshFeature*>(graphics->GetFeatures()[i]);
}

// The mesh of the feature's design named at the index, from the scene's bank.
kgMesh* BankedMesh(const gatAttractionMeshFeature& feature, const krString& name)
{
    return g_pMeshBank && !name.IsEmpty()
               ? g_pMeshBank->GetMesh(name.GetText(), feature.GetDesign().m_TexturePath.GetText())
               : nullptr;
}

bool Running(const stShow* show) { return show->m_State >= stSHOW_AWAITING && show->m_State <= stSHOW_VICTORY_RUN; }

class ShowKitPlayTest : public ParkViewClickFixture {
protected:
    // The free game opened, and a team game's arena of 48 cells near the
    // entrance with its judge and two cages; null (and a failure) when no
    // even ground or a feature was refused.
    trsShow* TeamArena() { return Arena("Judge"); }
    // The same arena with the judge of another show type.
    trsShow* Arena(const char* judgeDesign)
    {
        SilenceSound();
        StartAndOpenFreeGame();
        if (!m_Driver.Step(5)) {
            ADD_FAILURE() << "the park did not run";
            return nullptr;
        }
        const std::int32_t span = 48;
        std::int32_t ax = -1, ay = -1, size = 0;
        FreeSquareNearEntrance("ShowArena", span, ax, ay, size);
        if (ax < 0) {
            ADD_FAILURE() << "no even ground for an arena near the entrance";
            return nullptr;
        }
        trsShow* show = World()->CreateShow(IndexOf(Design()->m_Walls, "ShowArena"), ax + size, ay + size,
                                            ax + span - 1 - size, ay + span - 1 - size);
        if (!show) {
            ADD_FAILURE() << "the arena was refused";
            return nullptr;
        }
        const stShow* simulated = show->GetShow();
        const std::int32_t w = simulated->GetX2() - simulated->GetX1();
        trsFeaturePlacement judge{0, 0, IndexOf(Design()->m_Features, judgeDesign), w / 2, 1, 0};
        if (!World()->AddFeature(show, judge, true)) {
            ADD_FAILURE() << "the judge was refused";
            return nullptr;
        }
        const std::int32_t cageDesign = IndexOf(Design()->m_Features, "Cage");
        for (std::int32_t team = 0; team < 2; ++team) {
            trsFeaturePlacement cage{0, 0, cageDesign, team == 0 ? 8 : w - 12, 12, 0};
            if (!World()->AddFeature(show, cage, true)) {
                ADD_FAILURE() << "a cage was refused";
                return nullptr;
            }
        }
        return show;
    }
    // The arena opened in the kit by a click beside its middle, on the tab of
    // the category; its middle in (midX, midY).
    void OpenKitOnTab(const stShow* simulated, const char* tab, float& midX, float& midY)
    {
        midX = 0.5f * float(simulated->GetX1() + simulated->GetX2());
        midY = 0.5f * float(simulated->GetY1() + simulated->GetY2());
        Look(midX, midY);
        ClickAt(midX, midY + 4.0f, 1.5f);
        ASSERT_EQ(State(), pvwSTATE_CONSTRUCTION_KIT);
        ClickButton(tab);
    }
    // The arena of the judge's show type with features placed from the
    // kit's tab and button by clicks north of its middle, 8 cells apart
    // (and, for a race, a bait at its finish); two contestants of the
    // genotype, one in each cage of its own team; the kit's test button
    // pressed and the trial run until its main phase begins. Then the first
    // cage's contestant, free to choose and listed by the first placed
    // element but not marked, finds its footprint free on the element's
    // first cell, steps onto it and stands there a frame.
    // Two dinosaurs of the store's genotype put in the show's first two
    // cages, one team each, and the kit's test button pressed: the trial
    // runs until its main phase begins.
    void TrialToMainPhase(stShow* simulated, const char* genotype, trsDinosaur* (&residents)[2])
    {
        saGenotype dna;
        dna.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + genotype + ".gen").c_str());
        for (std::int32_t team = 0; team < 2; ++team) {
            stCage* cage = simulated->m_Cages[static_cast<std::size_t>(team)];
            simulated->SetCageTeam(cage, team);
            residents[team] = World()->CreateDinosaur(dna);
            ASSERT_NE(residents[team], nullptr);
            const float heading[2] = {0.0f, -1.0f};
            residents[team]->GetDinosaur()->SetCell(cage->CentreX(), cage->CentreY() + 6, heading);
            simulated->AssignDinosaur(residents[team]->GetDinosaur(), cage);
        }
        ASSERT_TRUE(simulated->Validate()) << "problem " << simulated->m_Problem;
        ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUCTION_KIT_TEST_ICON"));
        ASSERT_TRUE(m_Driver.Step(2));
        for (int tick = 0; tick < 2000 && Running(simulated) && simulated->m_State != stSHOW_MAIN; ++tick)
            TickPark();
        ASSERT_EQ(simulated->m_State, stSHOW_MAIN);
    }

    struct Stepped {
        trsShow* show = nullptr;
        std::vector<stTile*> placed;
        std::size_t index = 0; // of the first placed element
        saDinosaur* dino = nullptr;
        apShowActionPlanner* planner = nullptr;
    };
    void StepOnto(const char* judgeDesign, const char* tab, const char* button, int count, Stepped& out,
                  const char* species = "Raptor")
    {
        trsShow* show = Arena(judgeDesign);
        ASSERT_NE(show, nullptr);
        out.show = show;
        stShow* simulated = show->GetShow();
        if (simulated->GetJudgeKind() == 1) {
            const std::int32_t w = simulated->GetX2() - simulated->GetX1();
            const std::int32_t h = simulated->GetY2() - simulated->GetY1();
            trsFeaturePlacement finish{0, 0, IndexOf(Design()->m_Features, "StaticBait"), w / 2, h - 6, 0};
            ASSERT_TRUE(World()->AddFeature(show, finish, true)) << "the finish was refused";
        }
        float midX = 0.0f, midY = 0.0f;
        ASSERT_NO_FATAL_FAILURE(OpenKitOnTab(simulated, tab, midX, midY));
        out.index = simulated->m_Elements.size();
        for (int i = 0; i < count; ++i) {
            const std::size_t before = simulated->m_Elements.size();
            ClickButton(button);
            ClickAt(midX - 4.0f + 8.0f * float(i), midY - 4.0f, 1.5f);
            ASSERT_EQ(simulated->m_Elements.size(), before + 1) << button << ": nothing placed";
            out.placed.push_back(dynamic_cast<stTile*>(simulated->m_Elements.back()));
            ASSERT_NE(out.placed.back(), nullptr) << button;
        }

        trsDinosaur* residents[2] = {};
        ASSERT_NO_FATAL_FAILURE(TrialToMainPhase(simulated, species, residents));

        stTile* element = out.placed.front();
        out.dino = residents[0]->GetDinosaur();
        out.planner = &residents[0]->GetBehavior()->GetShowPlanner();
        ASSERT_TRUE(out.planner->IsFree());
        ASSERT_NE(std::find(element->m_Participants.begin(), element->m_Participants.end(), out.dino),
                  element->m_Participants.end())
            << button << ": the element does not list the contestant";
        ASSERT_FALSE(element->GetFlag(out.dino)) << button << ": marked before the contestant stepped onto it";
        for (std::size_t i = 1; i < out.placed.size(); ++i)
            ASSERT_TRUE(out.placed[i]->GetFlag(out.dino)) << button << " " << i << ": sent there before the first";
        ASSERT_TRUE(out.dino->GetMotion().IsCellFree(element->m_X1, element->m_Y1))
            << button << ": the contestant cannot stand on it";

        const float heading[2] = {0.0f, 1.0f};
        out.dino->MoveToCell(element->m_X1, element->m_Y1, heading);
        out.dino->GetMotion().Reset();
        TickPark();
    }
    // The contestant's booking on the element's item, or null.
    const asItemBooking* BookingOf(const Stepped& s)
    {
        const asElementItemBehavior* item = s.show->GetBehavior()->GetItem(s.index);
        if (!item)
            return nullptr;
        for (const asItemBooking& b : item->GetBookings())
            if (b.m_pPlanner == s.planner)
                return &b;
        return nullptr;
    }
};

// The kit's category tabs and the feature groups they open, side by side.
constexpr const char* kKitTabs[][2] = {{"SWITCH_FEATURE_CATEGORY_CAGE", "CONSTRUCTION_KIT_CAGE_FEATURE_GROUP"},
                                       {"SWITCH_FEATURE_CATEGORY_BONUS", "CONSTRUCTION_KIT_BONUS_FEATURE_GROUP"},
                                       {"SWITCH_FEATURE_CATEGORY_OBSTACLE", "CONSTRUCTION_KIT_OBSTACLE_FEATURE_GROUP"},
                                       {"SWITCH_FEATURE_CATEGORY_SPECIAL", "CONSTRUCTION_KIT_SPECIAL_FEATURE_GROUP"},
                                       {"SWITCH_FEATURE_CATEGORY_BAIT", "CONSTRUCTION_KIT_BAIT_FEATURE_GROUP"},
                                       {"SWITCH_FEATURE_CATEGORY_WAYPOINT", "CONSTRUCTION_KIT_WAYPOINT_FEATURE_GROUP"}};

// Exactly one group is shown, and its tab is the one drawn down (the
// button's down frames, 6 and 7).
void ExpectShownGroupsTabLit(ProgramDriver& driver, const char* when)
{
    int shown = 0;
    for (const auto& tab : kKitTabs) {
        koWidget* group = driver.FindWidget(tab[1]);
        auto* button = dynamic_cast<koWidgetButton*>(driver.FindWidget(tab[0]));
        ASSERT_TRUE(group && button) << tab[0];
        const bool open = group->IsVisible();
        shown += open;
        EXPECT_EQ(button->ChooseFrame() >= 6, open)
            << when << ": " << tab[0] << (open ? " is not lit over its open group" : " is lit over a hidden group");
    }
    EXPECT_EQ(shown, 1) << when;
}

} // namespace

TEST_F(ShowKitPlayTest, TheTestButtonRunsATrialWithTheCagedContestantsForTheSchedulesRunTime)
{
    // A team game: its judge and two cages of two teams, a dinosaur in each.
    trsShow* show = TeamArena();
    ASSERT_NE(show, nullptr);
    stShow* simulated = show->GetShow();
    ASSERT_EQ(simulated->m_Cages.size(), 2u);
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    for (std::int32_t team = 0; team < 2; ++team) {
        stCage* cage = simulated->m_Cages[static_cast<std::size_t>(team)];
        simulated->SetCageTeam(cage, team);
        trsDinosaur* dino = World()->CreateDinosaur(genotype);
        ASSERT_NE(dino, nullptr);
        const float heading[2] = {0.0f, -1.0f};
        dino->GetDinosaur()->SetCell(cage->CentreX(), cage->CentreY() + 6, heading);
        simulated->AssignDinosaur(dino->GetDinosaur(), cage);
    }
    ASSERT_TRUE(simulated->Validate()) << "problem " << simulated->m_Problem;
    ASSERT_EQ(simulated->m_Contestants.size(), 2u);
    ASSERT_TRUE(simulated->m_Participants.empty());

    // Opened in the kit by a click on the arena, tested from its button.
    const float midX = 0.5f * float(simulated->GetX1() + simulated->GetX2());
    const float midY = 0.5f * float(simulated->GetY1() + simulated->GetY2() + 8);
    Look(midX, midY);
    ClickAt(midX, midY, 1.5f);
    ASSERT_EQ(State(), pvwSTATE_CONSTRUCTION_KIT);
    ExpectShownGroupsTabLit(m_Driver, "the kit opened on the arena");
    ClickButton("SWITCH_FEATURE_CATEGORY_CAGE");
    ExpectShownGroupsTabLit(m_Driver, "the cages' tab pressed");
    ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUCTION_KIT_TEST_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    const float duration = SimPark()->GetScheduleManager().GetSchedule().m_RunDuration;
    ASSERT_GT(duration, 0.0f);
    EXPECT_EQ(simulated->m_Participants.size(), 2u) << "the contestants were not gathered";
    EXPECT_TRUE(Running(simulated)) << "state " << simulated->m_State;
    EXPECT_EQ(simulated->m_RunDuration, duration);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_FALSE(Shown("CONSTRUCTION_KIT_PANEL")) << "the kit stays over a running show";

    // The run lasts its time (unless the judge sees a winner first).
    float lasted = simulated->m_RunTime;
    while (Running(simulated) && lasted < 0.9f * duration) {
        TickPark();
        lasted = simulated->m_RunTime;
    }
    EXPECT_TRUE(lasted >= 0.9f * duration || simulated->m_BoutsPlayed > 0)
        << "ended after " << lasted << " of " << duration << " in state " << simulated->m_State;
}

// The bait tab's two live baits, each from its button and a click in the
// arena: the goat pen releases a goat, the pig pen a pig.
TEST_F(ShowKitPlayTest, EachLiveBaitsButtonPlacesAPenReleasingItsAnimal)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    const std::int32_t arena = IndexOf(Design()->m_Walls, "ShowArena");
    const std::int32_t span = 48;
    std::int32_t ax = -1, ay = -1, size = 0;
    FreeSquareNearEntrance("ShowArena", span, ax, ay, size);
    ASSERT_GE(ax, 0) << "no even ground for an arena near the entrance";
    trsShow* show = World()->CreateShow(arena, ax + size, ay + size, ax + span - 1 - size, ay + span - 1 - size);
    ASSERT_NE(show, nullptr);
    stShow* simulated = show->GetShow();
    float midX = 0.0f, midY = 0.0f;
    ASSERT_NO_FATAL_FAILURE(OpenKitOnTab(simulated, "SWITCH_FEATURE_CATEGORY_BAIT", midX, midY));
    const struct {
        const char* button;
        const char* animal;
        float dx;
    } baits[] = {{"KIT_ANIMALBAIT_BUTTON", "Goat", -8.0f}, {"KIT_PIGBAIT_BUTTON", "Pig", 8.0f}};
    for (const auto& bait : baits) {
        ASSERT_TRUE(Shown(bait.button)) << bait.button;
        const std::size_t before = simulated->m_Elements.size();
        ClickButton(bait.button);
        ClickAt(midX + bait.dx, midY, 1.5f);
        ASSERT_EQ(simulated->m_Elements.size(), before + 1) << bait.button << ": no pen placed";
        const auto* pen = dynamic_cast<const stAnimalBait*>(simulated->m_Elements.back());
        ASSERT_NE(pen, nullptr) << bait.button;
        ASSERT_TRUE(pen->m_pAnimal && pen->m_pAnimal->m_pRecord) << bait.button << ": no animal released";
        const std::int32_t animal = IndexOf(Design()->m_Animals, bait.animal);
        EXPECT_EQ(pen->m_pAnimal->m_pRecord, &Design()->m_Animals[animal].m_Data)
            << bait.button << " did not release a " << bait.animal;
    }
}

// The bonus tab's three bonuses, each placed from its button and a click in
// the arena; then a trial team game whose two contestants go for them: each
// bonus taken starts its timed effect on the taker (jump, visibility or
// invincibility), and the bonus marks the taker so that it is not taken again
// by the same contestant in the bout.
TEST_F(ShowKitPlayTest, EachBonusButtonPlacesABonusWhoseTakerGetsItsTimedEffect)
{
    trsShow* show = TeamArena();
    ASSERT_NE(show, nullptr);
    stShow* simulated = show->GetShow();

    float midX = 0.0f, midY = 0.0f;
    ASSERT_NO_FATAL_FAILURE(OpenKitOnTab(simulated, "SWITCH_FEATURE_CATEGORY_BONUS", midX, midY));
    const struct {
        const char* button;
        const char* feature;
        std::int32_t effect;
        float dx;
    } bonuses[] = {{"KIT_SPRING_BUTTON", "Spring", saATTR_JUMP, -8.0f},
                   {"KIT_BUSH_BUTTON", "Bush", saATTR_VISIBILITY, 0.0f},
                   {"KIT_SHIELD_BUTTON", "Shield", saATTR_INVINCIBILITY, 8.0f}};
    const stTile* placed[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& bonus = bonuses[i];
        ASSERT_TRUE(Shown(bonus.button)) << bonus.button;
        const std::size_t before = simulated->m_Elements.size();
        ClickButton(bonus.button);
        ClickAt(midX + bonus.dx, midY - 4.0f, 1.5f);
        ASSERT_EQ(simulated->m_Elements.size(), before + 1) << bonus.button << ": nothing placed";
        placed[i] = dynamic_cast<const stTile*>(simulated->m_Elements.back());
        ASSERT_NE(placed[i], nullptr) << bonus.button;
        EXPECT_EQ(placed[i]->m_pFeature, &Design()->m_Features[IndexOf(Design()->m_Features, bonus.feature)])
            << bonus.button << " placed another feature";
    }

    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    saDinosaur* contestants[2] = {};
    for (std::int32_t team = 0; team < 2; ++team) {
        stCage* cage = simulated->m_Cages[static_cast<std::size_t>(team)];
        simulated->SetCageTeam(cage, team);
        trsDinosaur* dino = World()->CreateDinosaur(genotype);
        ASSERT_NE(dino, nullptr);
        const float heading[2] = {0.0f, -1.0f};
        dino->GetDinosaur()->SetCell(cage->CentreX(), cage->CentreY() + 6, heading);
        simulated->AssignDinosaur(dino->GetDinosaur(), cage);
        contestants[team] = dino->GetDinosaur();
    }
    ASSERT_TRUE(simulated->Validate()) << "problem " << simulated->m_Problem;
    ASSERT_TRUE(m_Driver.ClickWidget("CONSTRUCTION_KIT_TEST_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(Running(simulated)) << "state " << simulated->m_State;

    // Each frame, the effect a contestant wears: the first time a bonus's
    // effect is seen, the attribute it changes is checked against the
    // contestant's own, and the bonus has marked its taker.
    bool seen[3] = {};
    const std::int32_t bouts = simulated->m_BoutsPlayed;
    while (Running(simulated) && simulated->m_BoutsPlayed == bouts && !(seen[0] && seen[1] && seen[2])) {
        TickPark();
        for (const saDinosaur* d : contestants)
            for (std::size_t i = 0; i < 3; ++i) {
                if (seen[i] || d->m_ActiveEffect != bonuses[i].effect)
                    continue;
                seen[i] = true;
                const saPhenotype& own = d->GetPhenotype();
                switch (bonuses[i].effect) {
                case saATTR_JUMP: EXPECT_GT(d->m_Jump, own.m_Jump) << "the spring gave no higher jump"; break;
                case saATTR_VISIBILITY:
                    EXPECT_LT(d->m_Visibility, own.m_Visibility) << "the thicket left it as visible";
                    break;
                default: EXPECT_EQ(d->m_Invincible, 1) << "the shield left it vulnerable"; break;
                }
                EXPECT_TRUE(placed[i]->GetFlag(d)) << bonuses[i].feature << " did not mark its taker";
            }
    }
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(seen[i]) << "no contestant took the " << bonuses[i].feature << " in the run's first bout (ran "
                             << simulated->m_RunTime << " s)";
}

// A contestant that steps onto a bonus while it is free to choose is booked
// on the bonus's action there and then, whatever it was heading for, and the
// bonus marks it at once: the thicket is a trigger, taken by stepping in.
// It then comes out camouflaged.
TEST_F(ShowKitPlayTest, AContestantSteppingOntoABonusIsBookedOnItAndMarkedAtOnce)
{
    trsShow* show = TeamArena();
    ASSERT_NE(show, nullptr);
    stShow* simulated = show->GetShow();
    float midX = 0.0f, midY = 0.0f;
    ASSERT_NO_FATAL_FAILURE(OpenKitOnTab(simulated, "SWITCH_FEATURE_CATEGORY_BONUS", midX, midY));
    ClickButton("KIT_BUSH_BUTTON");
    ClickAt(midX, midY - 4.0f, 1.5f);
    auto* bush = dynamic_cast<stTile*>(simulated->m_Elements.back());
    ASSERT_NE(bush, nullptr) << "no thicket placed";
    const std::size_t bushIndex = simulated->m_Elements.size() - 1;

    // The main phase begins: the contestants leave their cages, free to
    // choose, and none has taken the thicket yet.
    trsDinosaur* residents[2] = {};
    ASSERT_NO_FATAL_FAILURE(TrialToMainPhase(simulated, "Trike", residents));
    trsDinosaur* stepper = residents[0];
    saDinosaur* dino = stepper->GetDinosaur();
    apShowActionPlanner& planner = stepper->GetBehavior()->GetShowPlanner();
    ASSERT_TRUE(planner.IsFree());
    ASSERT_FALSE(bush->GetFlag(dino));
    bool listed = false;
    for (const saDinosaur* d : bush->m_Participants)
        listed = listed || d == dino;
    ASSERT_TRUE(listed) << "the thicket does not list the contestant";

    // It steps onto the thicket and stands there.
    const float heading[2] = {0.0f, 1.0f};
    dino->MoveToCell(bush->m_X1, bush->m_Y1, heading);
    dino->GetMotion().Reset();
    TickPark();

    EXPECT_TRUE(bush->GetFlag(dino)) << "the thicket did not mark the contestant that stepped onto it";
    const asElementItemBehavior* item = show->GetBehavior()->GetItem(bushIndex);
    ASSERT_NE(item, nullptr);
    const asItemBooking* booking = nullptr;
    for (const asItemBooking& b : item->GetBookings())
        if (b.m_pPlanner == &planner)
            booking = &b;
    ASSERT_NE(booking, nullptr) << "the contestant was not booked on the thicket";
    EXPECT_STREQ(booking->m_pSlot->m_pDesign->m_pName, "Camouflage");
    EXPECT_GE(booking->m_Phase, asPHASE_WAITING) << "booked to walk to a thicket it stands in";
    EXPECT_FALSE(planner.IsFree());

    // The action runs its course: the contestant wears the camouflage.
    bool camouflaged = false;
    for (int tick = 0; tick < 600 && Running(simulated) && !camouflaged; ++tick) {
        TickPark();
        camouflaged = dino->m_ActiveEffect == saATTR_VISIBILITY;
    }
    EXPECT_TRUE(camouflaged) << "the thicket's effect never came";
}

// A meat bait laid from the kit in a capture: once the main phase opens it, a
// contestant can stand on it, and one stepping onto it is booked on taking it
// there and then and marked.
TEST_F(ShowKitPlayTest, AContestantSteppingOntoABaitInACaptureIsBookedOnTakingItAndMarked)
{
    Stepped s;
    ASSERT_NO_FATAL_FAILURE(StepOnto("CaptureJudge", "SWITCH_FEATURE_CATEGORY_BAIT", "KIT_STATICBAIT_BUTTON", 1, s));
    EXPECT_TRUE(s.placed[0]->GetFlag(s.dino)) << "the bait did not mark the contestant that stepped onto it";
    const asItemBooking* booking = BookingOf(s);
    ASSERT_NE(booking, nullptr) << "the contestant was not booked on the bait";
    EXPECT_STREQ(booking->m_pSlot->m_pDesign->m_pName, "Take bait");
    EXPECT_GE(booking->m_Phase, asPHASE_WAITING) << "booked to walk to a bait it stands on";
}

// The bait tab's fruit bait, for the plant eaters that take no meat: laid in a
// capture, it holds a plant food, and a Triceratops stepping onto it is
// booked on taking it there and then.
TEST_F(ShowKitPlayTest, APlantEaterSteppingOntoTheFruitBaitLaidFromTheKitIsBookedOnTakingIt)
{
    Stepped s;
    ASSERT_NO_FATAL_FAILURE(
        StepOnto("CaptureJudge", "SWITCH_FEATURE_CATEGORY_BAIT", "KIT_PLANTBAIT_BUTTON", 1, s, "Trike"));
    const auto* bait = dynamic_cast<const stStaticBait*>(s.placed[0]);
    ASSERT_NE(bait, nullptr) << "the fruit bait is no static bait";
    ASSERT_NE(bait->m_Food.m_pRecord, nullptr);
    EXPECT_LE(bait->m_Food.m_pRecord->m_Key, 4) << "the fruit bait holds no plant food";
    const asItemBooking* booking = BookingOf(s);
    ASSERT_NE(booking, nullptr) << "the plant eater was not booked on the fruit bait";
    EXPECT_STREQ(booking->m_pSlot->m_pDesign->m_pName, "Take bait");
}

// Two waypoints of team 1 laid from the kit in a race: the racer of team 1
// the main phase sends to the first, stepping onto it, is booked on
// following it there and then; the action, which has no motion of its own,
// is done in the frame: the waypoint marks the racer and sends it on to the
// next.
TEST_F(ShowKitPlayTest, ARacerSteppingOntoItsTeamsWaypointFollowsItAndIsSentToTheNext)
{
    Stepped s;
    ASSERT_NO_FATAL_FAILURE(StepOnto("HuntJudge", "SWITCH_FEATURE_CATEGORY_WAYPOINT", "KIT_WAYPOINT_BUTTON", 2, s));
    ASSERT_EQ(s.placed.size(), 2u);
    EXPECT_TRUE(s.placed[0]->GetFlag(s.dino)) << "the waypoint did not mark the racer that stepped onto it";
    EXPECT_FALSE(s.placed[1]->GetFlag(s.dino)) << "the racer was not sent on to the next waypoint";
}

// The obstacle tab's log barrier, chosen on its button and laid with a click
// in the arena: its six cells run in a line along its length and it holds
// those cells and no other; the arena draws it with its logs' mesh.
TEST_F(ShowKitPlayTest, TheLogBarriersButtonLaysALineOfLogsTheArenaDraws)
{
    trsShow* show = TeamArena();
    ASSERT_NE(show, nullptr);
    stShow* simulated = show->GetShow();
    float midX = 0.0f, midY = 0.0f;
    ASSERT_NO_FATAL_FAILURE(OpenKitOnTab(simulated, "SWITCH_FEATURE_CATEGORY_OBSTACLE", midX, midY));
    ASSERT_TRUE(Shown("KIT_LOG_BUTTON"));
    const std::size_t before = simulated->m_Elements.size();
    ClickButton("KIT_LOG_BUTTON");
    ClickAt(midX, midY + 8.0f, 1.5f);
    ASSERT_EQ(simulated->m_Elements.size(), before + 1) << "no log barrier laid";
    const stElement* log = simulated->m_Elements.back();
    ASSERT_TRUE(log->m_pFeature && log->m_pFeature->m_Name.IsEqualNoCase("Log"));
    EXPECT_EQ(log->m_pFeature->m_Data.m_CellShape, 4);
    const bool alongX = log->m_Rotation % 2 == 0;
    EXPECT_EQ((alongX ? log->m_X2 - log->m_X1 : log->m_Y2 - log->m_Y1) + 1, 6);
    EXPECT_EQ(alongX ? log->m_Y2 - log->m_Y1 : log->m_X2 - log->m_X1, 0);
    // Its line, and the cells beside it and beyond its ends.
    const krGrid<std::uint16_t>& grid = *log->m_pOccupationGrid;
    const auto holds = [&](std::int32_t x, std::int32_t y) {
        const std::uint16_t cell = grid.At(x, y);
        return spOccCode(cell) == spOCC_ELEMENT && (cell & spOCC_INDEX_MASK) == log->m_Index;
    };
    for (std::int32_t k = -1; k <= 6; ++k) {
        const std::int32_t x = alongX ? log->m_X1 + k : log->m_X1, y = alongX ? log->m_Y1 : log->m_Y1 + k;
        EXPECT_EQ(holds(x, y), k >= 0 && k < 6) << "cell " << k << " of the line, (" << x << ", " << y << ")";
        if (k < 0 || k >= 6)
            continue;
        for (const std::int32_t side : {-1, 1})
            EXPECT_FALSE(alongX ? holds(x, y + side) : holds(x + side, y))
                << "the log holds a cell beside its line at " << k;
    }
    // Drawn, the view over it: a level of its element is chosen and shows
    // the logs.
    Look(0.5f * float(log->m_X1 + log->m_X2 + 1), 0.5f * float(log->m_Y1 + log->m_Y2 + 1));
    ASSERT_TRUE(m_Driver.Step(5));
    const gatAttractionMeshFeature* drawn = MeshFeatureOf(show, simulated->m_Elements.size() - 1);
    ASSERT_NE(drawn, nullptr) << "the arena has no element for the log barrier";
    EXPECT_FALSE(drawn->IsHidden());
    ASSERT_GE(drawn->GetCurrentLevel(), 0) << "no level of the log barrier is drawn from the view";
    const gscMeshElement* level = drawn->GetLevel(static_cast<std::size_t>(drawn->GetCurrentLevel()));
    ASSERT_NE(level, nullptr);
    EXPECT_NE(level->GetCurrentMesh(), nullptr);
    EXPECT_EQ(level->GetCurrentMesh(), BankedMesh(*drawn, drawn->GetDesign().m_Meshes[0]));
    EXPECT_NE(std::string(drawn->GetDesign().m_Meshes[0].GetText()).find("log_barrier"), std::string::npos);
}

// The judge's tower is built at three detail levels, each with its own mesh
// and the broken tower beside it: the whole tower near, the tower without its
// braces at the middle level's reach (60 units for its two cells), the bare
// tower far, and nothing beyond; the reaches are scaled by the park's detail
// setting.
TEST_F(ShowKitPlayTest, TheJudgesTowerIsDrawnAtThreeDetailLevelsByTheCamerasDistance)
{
    trsShow* show = TeamArena();
    ASSERT_NE(show, nullptr);
    const stShow* simulated = show->GetShow();
    const gatAttractionMeshFeature* judge = nullptr;
    for (std::size_t i = 0; i < simulated->m_Elements.size(); ++i)
        if (const gatAttractionMeshFeature* f = MeshFeatureOf(show, i); f && f->IsJudge())
            judge = f;
    ASSERT_NE(judge, nullptr) << "the arena draws no judge";
    ASSERT_EQ(judge->GetThresholds().size(), 3u) << "the judge is not built at three levels";
    const float reach[3] = {judge->GetThresholds()[0], judge->GetThresholds()[1], judge->GetThresholds()[2]};
    EXPECT_FLOAT_EQ(reach[1], 60.0f);
    EXPECT_LT(reach[0], reach[1]);
    EXPECT_LT(reach[1], reach[2]);
    std::set<const kgMesh*> meshes;
    for (std::size_t l = 0; l < 3; ++l) {
        const gscMeshElement* level = judge->GetLevel(l);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetMeshCount(), 2u) << "level " << l + 1 << ": its tower and the broken tower";
        EXPECT_NE(level->GetCurrentMesh(), nullptr) << "level " << l + 1 << " has no mesh";
        EXPECT_EQ(level->GetCurrentMesh(), BankedMesh(*judge, judge->GetDesign().m_Meshes[l])) << "level " << l + 1;
        meshes.insert(level->GetCurrentMesh());
    }
    EXPECT_EQ(meshes.size(), 3u) << "the levels share a mesh";
    // Chosen by the camera's distance as the park's view passes it on.
    gscGraphicContext* view = Park()->GetParkScene()->GetGraphicContext();
    ASSERT_NE(view, nullptr);
    gscGraphicContext& context = *view;
    const float seen = context.m_CameraDistance;
    const float factor = gscGetLODFactor();
    const struct {
        float distance;
        std::int8_t level;
    } cases[] = {{0.5f * reach[0], 0},
                 {0.5f * (reach[0] + reach[1]), 1},
                 {0.5f * (reach[1] + reach[2]), 2},
                 {reach[2] + 10.0f, -1}};
    auto* chooser = const_cast<gatAttractionMeshFeature*>(judge);
    for (const auto& c : cases) {
        context.m_CameraDistance = factor * c.distance;
        chooser->ChooseLevel(context);
        EXPECT_EQ(chooser->GetCurrentLevel(), c.level) << "at " << c.distance << " units (times " << factor << ")";
    }
    context.m_CameraDistance = seen;
}

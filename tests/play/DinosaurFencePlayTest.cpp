// A dinosaur put into a fence of the free game, with the design data the
// game ships: it must roam its enclosure when there is nothing to eat, and
// go to the lunch box and eat once the box is filled; killed, it is named to
// the player in the message lines. The park's own tasks run (all but
// drawing) at the game's largest step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "core/krString.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "Port/win32/Win32Input.h"
#include "support/ParkPlay.h"

namespace {

class DinosaurFencePlayTest : public ParkPlayFixture {
protected:
    void SetUp() override
    {
        SilenceSound();
        StartAndOpenFreeGame();
        Clock()->Pause();
        port::srand(20261214u);
    }

    // A new wooden fence of 60 x 60 cells with one Trike, placed and joined
    // as the fence insertion does.
    void BuildFence()
    {
        pwdWorldManager* world = Park()->GetWorld();
        pwdDesignDataBase* design = world->GetDesignDataBase();
        m_pFence = world->CreateFence(IndexOf(design->m_Walls, "FenceWood"), 540, 448, 600, 508);
        ASSERT_NE(m_pFence, nullptr);
        saGenotype g;
        g.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
        trsDinosaur* dino = world->CreateDinosaur(g);
        ASSERT_NE(dino, nullptr);
        m_pDino = dino->GetDinosaur();
        stFence* f = m_pFence->GetFence();
        f->AddDinosaur(m_pDino);
        float position[2], heading[2];
        ASSERT_TRUE(f->FindPlacement(m_pDino, position, heading, false));
        f->EnterDinosaur(m_pDino, position, heading);
        Park()->GetBehaviorManager()->JoinAttractionDinosaurs(f, m_pFence->GetBehavior());
    }

    // A lunch box in the fence, filled with hay, the plant food for a large
    // herbivore (what the fence would choose for it).
    void AddHayBox(stLunchBox*& lunch)
    {
        pwdWorldManager* world = Park()->GetWorld();
        trsFeaturePlacement box{0, 0, IndexOf(world->GetDesignDataBase()->m_Features, "LunchBox"), 30, 30, 0};
        lunch = dynamic_cast<stLunchBox*>(world->AddFeature(m_pFence, box, true));
        ASSERT_NE(lunch, nullptr);
        lunch->m_pChosenRecord = stFindFoodRecord(4);
        ASSERT_NE(lunch->m_pChosenRecord, nullptr);
        lunch->SetSlotFood(1, saFOOD_LEVEL_FULL);
        lunch->Deliver(1);
    }
    // Hungry: a tenth of its body weight in reserve, the food need pressing.
    void MakeHungry()
    {
        m_pDino->m_FoodReserve = m_pDino->m_Phenotype.m_WeightReal * 0.1f;
        m_pDino->m_Needs[saDNEED_FOOD] = 10;
    }

    // A dinosaur of the genotype put into the fence at the cell, joined as
    // the fence insertion does.
    saDinosaur* AddDinosaur(const char* genotype, float x, float y)
    {
        pwdWorldManager* world = Park()->GetWorld();
        saGenotype g;
        g.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + genotype).c_str());
        trsDinosaur* dino = world->CreateDinosaur(g);
        if (!dino)
            return nullptr;
        saDinosaur* d = dino->GetDinosaur();
        stFence* f = m_pFence->GetFence();
        f->AddDinosaur(d);
        const float position[2] = {x, y}, heading[2] = {1.0f, 0.0f};
        f->EnterDinosaur(d, position, heading);
        Park()->GetBehaviorManager()->JoinAttractionDinosaurs(f, m_pFence->GetBehavior());
        return d;
    }

    float DistanceMoved(const float from[2]) const
    {
        const float* p = m_pDino->GetMotion().m_Position;
        return std::hypot(p[0] - from[0], p[1] - from[1]);
    }

    trsFence* m_pFence = nullptr;
    saDinosaur* m_pDino = nullptr;
};

} // namespace

TEST_F(DinosaurFencePlayTest, DinosaurInAnEmptyFenceKeepsRoaming)
{
    BuildFence();
    ASSERT_NE(m_pDino, nullptr);
    const float start[2] = {m_pDino->GetMotion().m_Position[0], m_pDino->GetMotion().m_Position[1]};
    RunPark(20.0);
    EXPECT_GT(DistanceMoved(start), 2.0f) << "the dinosaur stands still in its new fence";

    // It keeps going, resting now and then: over three game minutes it is
    // seen at new places again and again. Its food is topped up (as a
    // keeper would), so that only roaming and resting are looked at here.
    float last[2] = {m_pDino->GetMotion().m_Position[0], m_pDino->GetMotion().m_Position[1]};
    int moves = 0;
    for (int i = 0; i < 18; ++i) {
        m_pDino->m_FoodReserve = m_pDino->m_Phenotype.m_WeightReal * 0.5f;
        RunPark(10.0);
        if (DistanceMoved(last) > 1.0f)
            ++moves;
        last[0] = m_pDino->GetMotion().m_Position[0];
        last[1] = m_pDino->GetMotion().m_Position[1];
    }
    // A third of the windows: how often it rests depends on the program's
    // random draws, which the park's effects share.
    EXPECT_GE(moves, 6) << "it stopped roaming";
    EXPECT_NE(m_pDino->m_HealthState, saHEALTH_DEAD);
}

TEST_F(DinosaurFencePlayTest, HungryDinosaurEatsFromAFilledLunchBox)
{
    BuildFence();
    ASSERT_NE(m_pDino, nullptr);
    stLunchBox* lunch = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddHayBox(lunch));
    const float filled = lunch->m_Food.m_Quantity;
    ASSERT_GT(filled, 0.0f);
    MakeHungry();
    m_pDino->UpdateNeedLevels();
    const float reserve = m_pDino->m_FoodReserve;

    // It goes to the box and eats there, bite after bite, faster than it
    // uses its food: its reserve grows.
    RunPark(60.0);
    EXPECT_LE(lunch->m_Food.m_Quantity, filled - 3.0f * static_cast<float>(m_pDino->m_JawAttack))
        << "the dinosaur did not eat from the lunch box";
    EXPECT_GT(m_pDino->m_FoodReserve, reserve);
    EXPECT_NE(m_pDino->m_HealthState, saHEALTH_DEAD);
}

// What a dinosaur does in its enclosure takes its effects, as our action
// data names them: a meal makes it bold for a while, and a sleep heals it and
// wakes it alert for a while. A hungry, tired and hurt Trike eats at its
// lunch box and sleeps; each effect is seen to start (a timed one as the
// dinosaur's running effect, the healing as hit points back on waking). Its
// hit points are held low until then, so that the healing shows.
TEST_F(DinosaurFencePlayTest, AMealAndASleepTakeTheirEffects)
{
    BuildFence();
    ASSERT_NE(m_pDino, nullptr);
    stLunchBox* lunch = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddHayBox(lunch));
    MakeHungry();
    m_pDino->m_Energy = m_pDino->m_Phenotype.m_StaminaWithBonus * 0.1f;
    m_pDino->m_Needs[saDNEED_REST] = 10;
    m_pDino->UpdateNeedLevels();
    const std::int16_t hurt = static_cast<std::int16_t>(m_pDino->m_Phenotype.m_HitPoints / 2);
    ASSERT_GT(hurt, 0);

    const struct {
        std::int32_t kind;
        const char* what;
    } effects[] = {
        {saATTR_COURAGE, "a meal's boldness"},
        {saATTR_PERCEPTION, "the alertness of a dinosaur waking from its sleep"},
        {saATTR_HIT_POINTS, "the healing of a sleep"},
    };
    // The effects started (a timed one's kind; the healing's kind once a
    // wake-up gave the hit points back).
    constexpr std::int32_t kSleepHealing = 20;
    std::set<std::int32_t> started;
    for (int tick = 0; tick < static_cast<int>(600.0f / lpMAX_FRAME_STEP) && started.size() < std::size(effects);
         ++tick) {
        const bool hurtHeld = started.count(saATTR_HIT_POINTS) == 0;
        if (hurtHeld)
            m_pDino->m_HitPoints = hurt;
        TickPark();
        if (!m_pDino->m_EffectStarted)
            continue;
        started.insert(m_pDino->m_ActiveEffect);
        if (hurtHeld && m_pDino->m_ActiveEffect == saATTR_PERCEPTION && m_pDino->m_HitPoints >= hurt + kSleepHealing)
            started.insert(saATTR_HIT_POINTS);
    }
    for (const auto& e : effects)
        EXPECT_EQ(started.count(e.kind), 1u) << "effect " << e.kind << ", " << e.what << ", was never taken";
    EXPECT_NE(m_pDino->m_HealthState, saHEALTH_DEAD);
}

// A dinosaur whose last hit points a blow takes (an encounter with another
// dinosaur of its fence), with food still in reserve, was killed, not
// starved: the park counts it so, takes it away, and the player reads its
// name with the killed warning in the message lines.
TEST_F(DinosaurFencePlayTest, ADinosaurKilledByABlowIsNamedWithTheKilledWarning)
{
    BuildFence();
    ASSERT_NE(m_pDino, nullptr);
    RunPark(2.0);
    auto narrow = [](const krStringW& text) { return std::string(WideToNarrow(text).GetText()); };
    const std::string killed = narrow(koOverlayWidgetInternalCtrl::GetText("&WARNING_DINOSAUR_KILLED"));
    const std::string starved = narrow(koOverlayWidgetInternalCtrl::GetText("&WARNING_DINOSAUR_STARVED_TO_DEATH"));
    ASSERT_FALSE(killed.empty());
    ASSERT_GT(m_pDino->m_FoodReserve, 0.0f);
    const std::string name = narrow(m_pDino->m_Name);
    ASSERT_FALSE(name.empty());
    spPark* park = Park()->GetSimulation()->GetPark();

    m_pDino->ChangeHealth(m_pDino->m_HitPoints);
    EXPECT_EQ(m_pDino->m_HealthState, saHEALTH_DEAD);
    std::string told;
    for (int tick = 0; tick < 100 && told.empty(); ++tick) {
        TickPark();
        for (const char* line : {"LINE1_MESSAGE", "LINE2_MESSAGE", "LINE3_MESSAGE", "LINE4_MESSAGE"}) {
            const koWidget* w = m_Driver.FindWidget(line);
            const std::string text = w && w->GetText() ? narrow(*w->GetText()) : "";
            if (text.find(killed) != std::string::npos && w->IsVisible())
                told = text;
        }
    }
    EXPECT_EQ(told, name + killed) << "the player was not told which dinosaur was killed";
    EXPECT_EQ(told.find(starved), std::string::npos);
    for (int tick = 0; tick < 100 && !Park()->GetWorld()->GetDinosaurs().empty(); ++tick)
        TickPark();
    EXPECT_TRUE(Park()->GetWorld()->GetDinosaurs().empty()) << "the dead dinosaur was not taken away";
    EXPECT_EQ(park->m_KilledCount, 1);
    EXPECT_EQ(park->m_StarvedCount, 0);
}

// The player holds the game with the pause key in the frame after a
// dinosaur died: the death is told once, with its warning, and the pause's
// own line stays on the message lines through the held frames.
TEST_F(DinosaurFencePlayTest, ADeathHeldInTheNextFrameIsToldOnceAndThePauseStaysOnTheMessageLines)
{
    constexpr int kDikP = 0x19; // the pause key of the key map
    BuildFence();
    ASSERT_NE(m_pDino, nullptr);
    RunPark(2.0);
    auto narrow = [](const krStringW& text) { return std::string(WideToNarrow(text).GetText()); };
    const std::string killed = narrow(koOverlayWidgetInternalCtrl::GetText("&WARNING_DINOSAUR_KILLED"));
    const std::string pause = narrow(koOverlayWidgetInternalCtrl::GetText("&PauseGame"));
    ASSERT_FALSE(killed.empty());
    ASSERT_FALSE(pause.empty());
    spPark* park = Park()->GetSimulation()->GetPark();
    m_pDino->ChangeHealth(m_pDino->m_HitPoints);
    for (int tick = 0; tick < 100 && !park->m_Killed; ++tick)
        TickPark();
    ASSERT_TRUE(park->m_Killed) << "the death was never raised";
    // The key in the next frame; then frames of the held game.
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    ASSERT_TRUE(port::win32::InjectKey(window, kDikP, true));
    ASSERT_TRUE(m_Driver.Step(1));
    ASSERT_TRUE(port::win32::InjectKey(window, kDikP, false));
    ASSERT_TRUE(m_Driver.Step(10));
    ASSERT_TRUE(Clock()->IsPaused());

    int told = 0;
    bool paused = false;
    std::string lines;
    for (const char* line : {"LINE1_MESSAGE", "LINE2_MESSAGE", "LINE3_MESSAGE", "LINE4_MESSAGE"}) {
        const koWidget* w = m_Driver.FindWidget(line);
        const std::string text = w && w->GetText() && w->IsVisible() ? narrow(*w->GetText()) : "";
        told += text.find(killed) != std::string::npos;
        paused = paused || text == pause;
        lines += "[" + text + "] ";
    }
    EXPECT_EQ(told, 1) << lines;
    EXPECT_TRUE(paused) << "the pause is gone from the message lines: " << lines;
}

// A plant eater that does not feel safe beside a carnivore of its enclosure
// walks off to the quieter part of it. An Ornithomimus and a Raptor, a plant
// eater and a meat eater a young park buys from the store, share a large
// wooden fence; the Raptor sleeps in the middle (kept tired, so that it stays
// there), and the Ornithomimus, hurt (its hit points held at a third), stands
// beside it. It moves away from the Raptor, to a sector where the danger the
// others spread is lower than where it stood.
TEST_F(DinosaurFencePlayTest, AnUnsafePlantEaterWalksOffToTheQuieterPartOfItsEnclosure)
{
    pwdWorldManager* world = Park()->GetWorld();
    m_pFence = world->CreateFence(IndexOf(world->GetDesignDataBase()->m_Walls, "FenceWood"), 540, 448, 600, 508);
    ASSERT_NE(m_pFence, nullptr);
    saDinosaur* raptor = AddDinosaur("Raptor.gen", 569.0f, 476.0f);
    saDinosaur* mimus = AddDinosaur("Mimus.gen", 573.0f, 476.0f);
    ASSERT_NE(raptor, nullptr);
    ASSERT_NE(mimus, nullptr);
    ASSERT_EQ(mimus->m_Phenotype.m_Diet, 0);
    ASSERT_EQ(raptor->m_Phenotype.m_Diet, 1);
    const spSectorGrid* sectors = Park()->GetSimulation()->GetPark()->GetSectorGrid();
    ASSERT_NE(sectors, nullptr);
    // The danger the others spread over the sector the plant eater stands in.
    auto crowding = [&] { return sectors->At(mimus->m_CellX / 8, mimus->m_CellY / 8).m_DangerTotal - mimus->m_Danger; };
    auto apart = [&] {
        const float* a = mimus->GetMotion().m_Position;
        const float* b = raptor->GetMotion().m_Position;
        return std::hypot(a[0] - b[0], a[1] - b[1]);
    };
    const std::int16_t hurt = static_cast<std::int16_t>(mimus->m_Phenotype.m_HitPoints / 3);
    auto hold = [&] {
        mimus->m_HitPoints = hurt;
        raptor->m_Needs[saDNEED_REST] = 10;
        raptor->m_FoodReserve = raptor->m_Phenotype.m_WeightReal * 0.5f;
        raptor->m_Needs[saDNEED_VIOLENCE] = 99;
    };
    hold();
    RunPark(2.0);
    const std::int32_t beside = crowding();
    ASSERT_GT(beside, 0) << "the Raptor spreads no danger where the Ornithomimus stands";
    const float start = apart();
    std::int32_t quietest = beside;
    float farthest = start;
    for (int tick = 0; tick < static_cast<int>(60.0f / lpMAX_FRAME_STEP); ++tick) {
        hold();
        TickPark();
        quietest = std::min(quietest, crowding());
        farthest = std::max(farthest, apart());
    }
    EXPECT_LT(quietest, beside) << "the hurt plant eater never reached a quieter sector";
    EXPECT_GT(farthest, start + 8.0f) << "the hurt plant eater never walked away from the carnivore";
    EXPECT_NE(mimus->m_HealthState, saHEALTH_DEAD);
}

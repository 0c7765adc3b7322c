// Every show type plays its bouts: the six shows of the predefined list,
// their cages filled with dinosaurs and each given an hour of the schedule,
// run one after the other on the program's clock. In each the contestants
// leave their cages and do what the type asks: a race or an obstacle course
// is won by the one that takes the bait, fighters and team players land
// attacks on each other, a destruction strikes its rocks, a hunt catches
// its prey; a run ends on its judge's victory or, for the types judged by
// time, when its time is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stBait.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "support/ParkViewClicks.h"

namespace {

// What the player sees of one show through its run.
struct ShowWatch {
    std::int32_t type = 0;
    const char* species = "";
    stShow* show = nullptr;
    bool ran = false;   // reached the main phase
    bool ended = false; // back to Not running after it
    bool won = false;   // a victory run was played
    std::vector<float> startX, startY;
    std::vector<float> farthest;      // cells from the spot each stood on as the cages opened
    std::vector<std::int32_t> lowest; // hit points
    std::vector<std::int32_t> atMain;
    std::int32_t elementHitPoints = 0; // summed over the destructible elements, at the start
    std::int32_t elementHitPointsLeft = 0;
    bool baitTaken = false;
};

class ShowBoutsPlayTest : public ParkViewClickFixture {
protected:
    // The predefined show of the type, built on free ground near the
    // entrance (away from the shows already there).
    trsShow* PlaceTemplate(std::int32_t type)
    {
        pwdWorldManager* world = World();
        pwdShowDataBase* shows = world->GetShowDataBase();
        std::int32_t index = -1;
        for (int i = 0; shows && i < shows->GetCount(); ++i)
            if (shows->GetTemplate(i)->m_Value1 == type)
                index = i;
        if (index < 0)
            return nullptr;
        const pwdShowTemplate* show = shows->GetTemplate(index);
        const std::int32_t arena = IndexOf(Design()->m_Walls, "ShowArena");
        const std::int32_t wall = pvwConstruction::WallSize(*Design(), arena);
        std::int32_t ex = 0, ey = 0;
        EntranceRoadEnd(ex, ey);
        for (std::int32_t dy = -120; dy <= 120; dy += 8)
            for (std::int32_t dx = -120; dx <= 120; dx += 8) {
                const float g[2] = {static_cast<float>((ex + dx) / wall * wall),
                                    static_cast<float>((ey + dy) / wall * wall)};
                pvwConstruction::Cell low, high;
                pvwConstruction::ShowCorners(g, show->m_Width, show->m_Height, wall, 0, low, high);
                if (SimPark()->CheckEnclosurePlacement(low.x - 4, low.y - 4, high.x + 4, high.y + 4, wall) != 0)
                    continue;
                return world->CreateShowFromTemplate(low.x + wall, low.y + wall, 0, index);
            }
        return nullptr;
    }

    // A dinosaur of the species in every cage of the show.
    void FillCages(ShowWatch& watch)
    {
        saGenotype genotype;
        genotype.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + watch.species + ".gen").c_str());
        for (stCage* cage : watch.show->m_Cages) {
            trsDinosaur* dino = World()->CreateDinosaur(genotype);
            ASSERT_NE(dino, nullptr);
            const float heading[2] = {1.0f, 0.0f};
            dino->GetDinosaur()->SetCell(cage->CentreX(), cage->CentreY(), heading);
            watch.show->AssignDinosaur(dino->GetDinosaur(), cage);
        }
        for (const stElement* e : watch.show->m_Elements)
            if (e->m_pFeature && e->m_pFeature->m_Data.m_Destructible && !e->IsKind("Judge"))
                watch.elementHitPoints += e->m_pFeature->m_Data.m_HitPoints;
    }

    // One frame's look at the show.
    static void Watch(ShowWatch& w)
    {
        stShow* show = w.show;
        const std::int32_t state = show->m_State;
        if (state == stSHOW_MAIN && !w.ran) {
            w.ran = true;
            for (const saDinosaur* d : show->m_Participants) {
                w.startX.push_back(d->m_Motion.m_Position[0]);
                w.startY.push_back(d->m_Motion.m_Position[1]);
                w.farthest.push_back(0.0f);
                w.lowest.push_back(d->m_HitPoints);
                w.atMain.push_back(d->m_HitPoints);
            }
        }
        if (w.ran && (state == stSHOW_MAIN || state == stSHOW_VICTORY_RUN)) {
            for (std::size_t i = 0; i < show->m_Participants.size() && i < w.startX.size(); ++i) {
                const saDinosaur* d = show->m_Participants[i];
                const float dx = d->m_Motion.m_Position[0] - w.startX[i];
                const float dy = d->m_Motion.m_Position[1] - w.startY[i];
                w.farthest[i] = std::max(w.farthest[i], std::sqrt(dx * dx + dy * dy));
                w.lowest[i] = std::min(w.lowest[i], static_cast<std::int32_t>(d->m_HitPoints));
            }
            for (const stBait* bait : show->m_Baits)
                w.baitTaken = w.baitTaken || bait->m_pTaker != nullptr;
            std::int32_t left = 0;
            for (const stElement* e : show->m_Elements)
                if (e->m_pFeature && e->m_pFeature->m_Data.m_Destructible && !e->IsKind("Judge"))
                    left += e->m_HitPoints;
            w.elementHitPointsLeft = left;
        }
        if (state == stSHOW_VICTORY_RUN)
            w.won = true;
        if (w.ran && state == stSHOW_NOT_RUNNING)
            w.ended = true;
    }
};

} // namespace

TEST_F(ShowBoutsPlayTest, EachShowTypePlaysBoutsThePlayerWatches)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));

    // Racers and hunters are carnivores (the baits are meat), the others
    // the heavy herbivores of the issue. Each show gets the next hour of
    // the schedule once the one before has ended, its contestants bought
    // for it.
    std::vector<ShowWatch> watches(6);
    const char* species[6] = {"Raptor", "Raptor", "Trike", "Trike", "Trike", "Raptor"};
    spScheduleManager& schedule = SimPark()->GetScheduleManager();
    const float duration = schedule.GetSchedule().m_RunDuration;
    ASSERT_GT(duration, 30.0f) << "a run leaves no time for bouts";
    ASSERT_LE(duration, 55.0f) << "a run does not fit its hourly slot";
    for (std::int32_t i = 0; i < 6; ++i) {
        ShowWatch& w = watches[static_cast<std::size_t>(i)];
        w.type = i + 1;
        w.species = species[i];
        trsShow* show = PlaceTemplate(w.type);
        ASSERT_NE(show, nullptr) << "no room for the show of type " << w.type;
        w.show = show->GetShow();
        FillCages(w);
        ASSERT_TRUE(w.show->Validate()) << "type " << w.type << " problem " << w.show->m_Problem;
        ASSERT_GE(w.show->m_Cages.size(), 2u);
        w.show->RequestStart(1);
        schedule.GetSchedule().AssignSlot(w.show, schedule.GetClock().CurrentHour() + 1, false);
        // Its hour on the program's clock.
        for (int tick = 0; tick < 1000 && !w.ended; ++tick) {
            TickPark();
            Watch(w);
        }
    }

    for (const ShowWatch& w : watches) {
        SCOPED_TRACE("show type " + std::to_string(w.type));
        ASSERT_TRUE(w.ran) << "the cages never opened";
        EXPECT_TRUE(w.ended) << "the run never ended";
        for (std::size_t i = 0; i < w.farthest.size(); ++i)
            EXPECT_GE(w.farthest[i], 2.0f) << "contestant " << i << " stayed on its cage spot";
        // Hunger takes the same from every contestant of a species; a blow
        // takes more from the one it lands on.
        std::int32_t mostLost = 0, leastLost = 1 << 30;
        for (std::size_t i = 0; i < w.lowest.size(); ++i) {
            mostLost = std::max(mostLost, w.atMain[i] - w.lowest[i]);
            leastLost = std::min(leastLost, w.atMain[i] - w.lowest[i]);
        }
        const bool attacked = mostLost > leastLost;
        switch (w.type) {
        case 1: // race
        case 2: // obstacle course: the first to take the bait wins
            EXPECT_TRUE(w.baitTaken);
            EXPECT_TRUE(w.won) << "the judge saw no winner";
            EXPECT_EQ(w.show->m_BoutsPlayed, 1);
            break;
        case 3: // fight: the last team standing wins, else the time ends it
            EXPECT_TRUE(attacked) << "no attack landed";
            break;
        case 5: // team game: judged by time
            EXPECT_TRUE(attacked) << "no attack landed";
            EXPECT_FALSE(w.won);
            break;
        case 4: // destruction: judged by time
            EXPECT_LT(w.elementHitPointsLeft, w.elementHitPoints) << "no rock was hit";
            EXPECT_FALSE(w.won);
            break;
        case 6: // hunt: judged by time
            EXPECT_TRUE(w.baitTaken) << "no prey was caught";
            EXPECT_FALSE(w.won);
            break;
        default: break;
        }
    }
}

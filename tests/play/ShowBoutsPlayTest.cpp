// Every show type plays its bouts: the six shows of the predefined list,
// their cages filled with dinosaurs and each given an hour of the schedule,
// run one after the other on the program's clock. In each the contestants
// leave their cages and do what the type asks: a race or an obstacle course
// is won by the one that takes the bait, fighters and team players land
// attacks on each other, a destruction breaks its rocks, a hunt catches
// its prey; a run ends on its judge's victory or, for the types judged by
// time, when its time is up. The same holds when every contestant is of
// the largest species.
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
    std::int32_t elementsDestroyed = 0; // most seen at once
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
            std::int32_t left = 0, destroyed = 0;
            for (const stElement* e : show->m_Elements)
                if (e->m_pFeature && e->m_pFeature->m_Data.m_Destructible && !e->IsKind("Judge")) {
                    left += e->m_HitPoints;
                    destroyed += e->m_State == stELEMENT_DESTROYED ? 1 : 0;
                }
            w.elementHitPointsLeft = left;
            w.elementsDestroyed = std::max(w.elementsDestroyed, destroyed);
        }
        if (state == stSHOW_VICTORY_RUN)
            w.won = true;
        if (w.ran && state == stSHOW_NOT_RUNNING)
            w.ended = true;
    }

    struct ShowCase {
        std::int32_t type;   // 1 race, 2 obstacle course, 3 fight, 4 destruction, 5 team game, 6 hunt
        const char* species; // of every contestant
        bool knockOut;       // the first contestant is dealt a blow of all its hit points as the cages open
    };

    // Every show type once: racers and hunters of the carnivore species (the
    // baits are meat), the fighters, destroyers and team players of the
    // herbivore one.
    static std::vector<ShowCase> EveryType(const char* carnivore, const char* herbivore)
    {
        return {{1, carnivore, false}, {2, carnivore, false}, {3, herbivore, false},
                {4, herbivore, false}, {5, herbivore, false}, {6, carnivore, false}};
    }

    // The predefined shows of the cases, in a free game, run one after the
    // other, each with its contestants bought for it and the next hour of
    // the schedule once the one before has ended.
    std::vector<ShowWatch> PlayShows(const std::vector<ShowCase>& cases)
    {
        std::vector<ShowWatch> watches(cases.size());
        SilenceSound();
        StartAndOpenFreeGame();
        EXPECT_TRUE(m_Driver.Step(5));
        spScheduleManager& schedule = SimPark()->GetScheduleManager();
        const float duration = schedule.GetSchedule().m_RunDuration;
        EXPECT_GT(duration, 30.0f) << "a run leaves no time for bouts";
        EXPECT_LE(duration, 55.0f) << "a run does not fit its hourly slot";
        std::size_t i = 0;
        for (const ShowCase& c : cases) {
            ShowWatch& w = watches[i++];
            w.type = c.type;
            w.species = c.species;
            trsShow* show = PlaceTemplate(w.type);
            if (!show) {
                ADD_FAILURE() << "no room for the show of type " << w.type;
                break;
            }
            w.show = show->GetShow();
            FillCages(w);
            if (!w.show->Validate() || w.show->m_Cages.size() < 2u) {
                ADD_FAILURE() << "type " << w.type << " problem " << w.show->m_Problem;
                break;
            }
            w.show->RequestStart(1);
            schedule.GetSchedule().AssignSlot(w.show, schedule.GetClock().CurrentHour() + 1, false);
            // Its hour on the program's clock.
            bool dealt = false;
            for (int tick = 0; tick < 1000 && !w.ended; ++tick) {
                TickPark();
                Watch(w);
                if (c.knockOut && w.ran && !dealt && !w.show->m_Participants.empty()) {
                    saDinosaur* d = w.show->m_Participants.front();
                    d->ChangeHealth(d->m_HitPoints);
                    dealt = true;
                }
            }
        }
        return watches;
    }

    // What a player watching the run sees, by the show's type.
    static void ExpectBouts(const ShowWatch& w)
    {
        SCOPED_TRACE(std::string("show type ") + std::to_string(w.type) + " with " + w.species);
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
        case 4: // destruction: judged by time, its rocks broken
            EXPECT_LT(w.elementHitPointsLeft, w.elementHitPoints) << "no rock was hit";
            EXPECT_GE(w.elementsDestroyed, 1) << "no rock was destroyed";
            EXPECT_FALSE(w.won);
            break;
        case 6: // hunt: judged by time
            EXPECT_TRUE(w.baitTaken) << "no prey was caught";
            EXPECT_FALSE(w.won);
            break;
        default: break;
        }
    }
};

} // namespace

TEST_F(ShowBoutsPlayTest, EachShowTypePlaysBoutsThePlayerWatches)
{
    // The heavy herbivores of the issue fight, destroy and play in teams.
    for (const ShowWatch& w : PlayShows(EveryType("Raptor", "Trike")))
        ExpectBouts(w);
}

// The largest species fits every cage of the predefined shows, so each
// arena must leave its footprint room to leave the cage and play.
TEST_F(ShowBoutsPlayTest, TheLargestSpeciesPlaysInEveryArena)
{
    for (const ShowWatch& w : PlayShows(EveryType("Rex", "Rex")))
        ExpectBouts(w);
}

// A fighter knocked out (no hit points left, down) is out of the fight and
// goes home; its rival, the last one standing, wins the bout.
TEST_F(ShowBoutsPlayTest, AFightIsWonWhenTheRivalIsKnockedOut)
{
    const auto watches = PlayShows({{3, "Trike", true}});
    const ShowWatch& w = watches.front();
    ASSERT_TRUE(w.ran);
    EXPECT_TRUE(w.won) << "the judge saw no winner";
    EXPECT_EQ(w.show->m_BoutsPlayed, 1);
    EXPECT_TRUE(w.ended);
}

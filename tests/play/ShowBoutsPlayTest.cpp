// Every show type plays its bouts, with its contestants taken the only way a
// player can: dinosaurs bought from the store into a fed enclosure, assigned
// to the cages on the cage panel and carried into the cages by the
// enclosure manager when the show starts. The six shows of the predefined
// list and a team game built from the kit's judge, two cages and a rock,
// each given an hour of the schedule, run one after the other on the
// program's clock. In each the contestants leave their cages and do what the
// type asks: a race or an obstacle course is won by the one that takes the
// bait (each team has its course of waypoints, and the racers run theirs), fighters and team players land blows on each other, a destruction
// breaks its rocks, a hunt catches its prey; a fight is won when the last
// one standing knocks its rival out (two Raptors roused by the judge trade
// blows until one is down) and otherwise ends, as the other types do, when
// its time is up; then the contestants go home to their enclosure. Rivals
// react: a hunter flinches as its rival pounces on the prey beside it, a
// fighter takes its rival's blow and walks dizzy as the rival charges the
// fight judge's tower. The same
// holds when every contestant is of the largest species, and for plant eaters
// racing to their fruit bait. A young park's
// plant eaters, a pair of two species from their one enclosure (the
// sauropod among them), fight as well: the judge rouses them, they find
// each other and trade blows through the main phase; a fight held as a blow
// lands, saved, loaded and saved again, writes the same bytes, and so does
// one held as it lets its contestants go home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "AI/Src/ParkBehavior/apActionPlanner.h"
#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "DISPLAY/Src/GraphAttraction/gatMeshFeature.h"
#include "DISPLAY/Src/GraphAttraction/gatShow.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphEffect/gpkParkEffects.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saFoodSource.h"
#include "SIMU/Src/SimuAttraction/stBait.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stJudge.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stStaticBait.h"
#include "SIMU/Src/SimuAttraction/stWaypoint.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "Port/crt/PortRand.h"
#include "Port/win32/Win32Input.h"
#include "graph/kgParticleSettings.h"
#include "support/ParkViewClicks.h"

namespace {

// What the player sees of one show through its run.
struct ShowWatch {
    std::int32_t type = 0; // the judge's kind: 1 race ... 6 hunt
    bool kit = false;      // built from the kit
    const char* species = "";
    stShow* show = nullptr;
    std::vector<saDinosaur*> contestants; // as assigned on the cage panel
    bool carriedIn = false;               // every contestant's transfer from its enclosure into the show was seen
    bool ran = false;                     // reached the main phase
    bool ended = false;                   // back to Not running after it
    bool won = false;                     // a victory run was played
    bool knockedOut = false;              // a participant was eliminated, down at 0 hit points
    bool withoutPath = false;             // a contestant had no path finder in the main phase
    bool home = false;                    // every contestant back in its enclosure afterwards
    // The victory effect of the winner's team as the victory run began: its
    // instances playing, the particles of each, the colour their sparks
    // take, and how far the farthest particle flew a second later (and the
    // highest rose).
    std::int32_t winningTeam = -1;
    int victoryEffects = 0;
    int victoryParticles = 0;
    std::uint32_t victoryColour = 0;
    float victorySpread = 0.0f;
    float victoryRise = 0.0f; // the highest spark over its burst, a second later
    std::vector<float> startX, startY;
    std::vector<std::int32_t> teams;  // each contestant's, as the cages opened
    std::vector<float> farthest;      // cells from the spot each stood on as the cages opened
    std::vector<std::int32_t> lowest; // hit points
    std::vector<std::int32_t> atMain;
    std::int32_t elementHitPoints = 0; // summed over the destructible elements, at the start
    std::int32_t elementHitPointsLeft = 0;
    std::int32_t elementsDestroyed = 0; // most seen at once
    bool baitTaken = false;
    // Blows seen in the main phase: hit points each contestant lost to them
    // and when (seconds into the phase).
    std::vector<std::int32_t> lastHitPoints;
    std::vector<std::int32_t> blowsTaken;
    // Strikes each contestant started at a rival in the main phase, and the
    // action it was last seen in.
    std::vector<std::int32_t> strikes, lastAction;
    float mainTime = 0.0f;
    float firstBlow = -1.0f, lastBlow = -1.0f;
    // Contestants seen reacting to a rival: flinching as it pounces on the
    // prey beside them (action 18), taking its blow (18 to 20), walking dizzy
    // as it charges the fight judge's tower (7).
    bool flinched = false, tookBlow = false, dizzy = false;
    // The timed effects the contestants were seen under.
    std::set<std::int32_t> effects;
    // The waypoints each contestant was sent to and then reached (the
    // waypoint's flag for it cleared, then set again), in the order reached:
    // of its own team's course, and of another's.
    std::map<std::pair<std::size_t, const stWaypoint*>, bool> sentTo;
    std::vector<std::vector<const stWaypoint*>> ownReached, otherReached;
    // The contestant that took the first bait, and how many waypoints of its
    // course it had reached by then.
    std::size_t taker = SIZE_MAX;
    std::size_t takerReached = 0;
    // The taker's food and security need levels when it took the bait.
    std::int32_t takerFoodLevel = -1, takerSecurityLevel = -1;
    // The food type of the first bait taken, -1 for a live one.
    std::int32_t baitFood = -1;
    // The judge's tower: struck by a charge that told, seen broken, and
    // drawn broken at every detail level in the frame it broke.
    bool judgeStruck = false, judgeBroken = false, judgeDrawnBroken = false;
};

// The dinosaur actions of a rival's reactions.
constexpr std::int32_t kWalkDizzy = 7;
constexpr std::int32_t kFlinch = 18;
constexpr std::int32_t kLastTakeABlow = 20;

class ShowBoutsPlayTest : public ParkViewClickFixture {
protected:
    struct ShowCase {
        std::int32_t type;           // 1 race, 2 obstacle course, 3 fight, 4 destruction, 5 team game, 6 hunt
        const char* species;         // of every contestant, or of the first cage's
        bool kit;                    // a team game built from the kit instead of the predefined show
        bool knockOut;               // the first contestant is dealt a blow of all its hit points as the cages open
        const char* rival = nullptr; // of the second cage's contestant, when not the same species
        bool tired = false;          // every contestant has spent its energy as the cages open
        bool scene = false;          // the main phase runs on the program's frames, the arena in view
    };

    // The species of the contestant of the show's cage k.
    static const char* SpeciesOf(const ShowCase& c, std::size_t k)
    {
        return c.rival && k % 2 == 1 ? c.rival : c.species;
    }
    static bool EatsMeat(const std::string& species)
    {
        return species == "Raptor" || species == "Rex" || species == "Compy";
    }

    // Every show type once, and the kit's team game: racers, fighters and
    // hunters of the carnivore species (the baits are meat; two of a kind
    // are a well-matched pair), the destroyers and team players of the
    // herbivore one.
    static std::vector<ShowCase> EveryType(const char* carnivore, const char* herbivore)
    {
        return {{1, carnivore, false, false}, {2, carnivore, false, false}, {3, carnivore, false, false},
                {4, herbivore, false, false}, {5, herbivore, true, false},  {5, herbivore, false, false},
                {6, carnivore, false, false}};
    }

    // A fight placed from its template, the two fighters put in its first
    // two cages on the cages' panels, the show then ready to run.
    void CageAFight(const trsDinosaur* first, const trsDinosaur* second, stShow*& show)
    {
        trsShow* arena = PlaceTemplate(3);
        ASSERT_NE(arena, nullptr);
        show = arena->GetShow();
        ASSERT_GE(show->m_Cages.size(), 2u);
        ASSERT_NO_FATAL_FAILURE(AssignOnCagePanel(show->m_Cages[0], first, -1));
        ASSERT_NO_FATAL_FAILURE(AssignOnCagePanel(show->m_Cages[1], second, -1));
        ASSERT_TRUE(show->Validate()) << "problem " << show->m_Problem;
    }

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
        for (std::int32_t dy = -200; dy <= 200; dy += 8)
            for (std::int32_t dx = -200; dx <= 200; dx += 8) {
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

    // A team game from the kit: an arena of 32 x 32 cells with its judge
    // along a wall, a cage on each side and a rock in the middle.
    trsShow* PlaceKitShow()
    {
        const std::int32_t arena = IndexOf(Design()->m_Walls, "ShowArena");
        const std::int32_t span = 40;
        std::int32_t ax = -1, ay = -1, size = 0;
        FreeSquareNearEntrance("ShowArena", span, ax, ay, size);
        if (ax < 0)
            return nullptr;
        trsShow* show = World()->CreateShow(arena, ax + size, ay + size, ax + size + 31, ay + size + 31);
        if (!show)
            return nullptr;
        const std::int32_t w = show->GetShow()->GetX2() - show->GetShow()->GetX1();
        trsFeaturePlacement judge{0, 0, IndexOf(Design()->m_Features, "Judge"), w / 2, 1, 0};
        trsFeaturePlacement left{0, 0, IndexOf(Design()->m_Features, "Cage"), 6, 12, 0};
        trsFeaturePlacement right{0, 0, IndexOf(Design()->m_Features, "Cage"), w - 10, 12, 2};
        trsFeaturePlacement rock{0, 0, IndexOf(Design()->m_Features, "Rock"), w / 2 - 1, 20, 0};
        for (trsFeaturePlacement* p : {&judge, &left, &right, &rock})
            if (!World()->AddFeature(show, *p, true))
                return nullptr;
        return show;
    }

    // An enclosure of meat eaters or one of plant eaters, as a young park
    // has, and the dinosaurs bought into it by species, as many of each as
    // a show's cages ask for (the contestants of every show).
    struct Stable {
        trsFence* fence = nullptr;
        std::map<std::string, std::vector<trsDinosaur*>> dinosaurs;
    };
    Stable& StableOf(const char* species)
    {
        Stable& stable = m_Stables[EatsMeat(species) ? "meat" : "plants"];
        if (!stable.fence) {
            stable.fence = FedEnclosure(EatsMeat(species));
            EXPECT_NE(stable.fence, nullptr) << "no room for an enclosure";
        }
        return stable;
    }
    // The dinosaurs of the show's cages, in cage order: the case's species,
    // and its rival's in every other cage, the least hurt of the enclosure's
    // first; bought when the enclosure has too few.
    std::vector<trsDinosaur*> ContestantsFor(const ShowCase& c, std::size_t cages)
    {
        std::vector<trsDinosaur*> chosen;
        std::map<std::string, std::size_t> taken;
        bool bought = false;
        for (std::size_t k = 0; k < cages; ++k) {
            const char* species = SpeciesOf(c, k);
            Stable& stable = StableOf(species);
            if (!stable.fence)
                return {};
            std::vector<trsDinosaur*>& own = stable.dinosaurs[species];
            const std::size_t index = taken[species]++;
            // A dinosaur a fight knocked out is dead, and soon gone from the
            // park; another is bought in its place.
            const auto& park = World()->GetDinosaurs();
            own.erase(std::remove_if(own.begin(), own.end(),
                                     [&park](const trsDinosaur* d) {
                                         return std::find(park.begin(), park.end(), d) == park.end() ||
                                                d->GetDinosaur()->m_HealthState == saHEALTH_DEAD;
                                     }),
                      own.end());
            // The fittest first, as a player sends them: one the last bout
            // left badly hurt and spent would hide in a quiet corner of the
            // arena (its run away finds it already in the least crowded
            // part) rather than play.
            if (index == 0)
                std::stable_sort(own.begin(), own.end(), [](const trsDinosaur* a, const trsDinosaur* b) {
                    const saDinosaur& x = *a->GetDinosaur();
                    const saDinosaur& y = *b->GetDinosaur();
                    return std::int64_t(x.m_HitPoints) * std::max<std::int32_t>(y.m_Phenotype.m_HitPoints, 1) >
                           std::int64_t(y.m_HitPoints) * std::max<std::int32_t>(x.m_Phenotype.m_HitPoints, 1);
                });
            if (own.size() <= index) {
                trsDinosaur* d = Buy(stable.fence, species);
                if (!d)
                    return {};
                own.push_back(d);
                bought = true;
            }
            chosen.push_back(own[index]);
        }
        // Their arrival in the enclosure.
        for (int tick = 0; bought && tick < 300 && !SimPark()->GetEnclosureManager().GetActive().empty(); ++tick)
            TickPark();
        return chosen;
    }

    // The first of the show's contestants no longer in the park, if any.
    const saDinosaur* GoneContestant(const ShowWatch& w)
    {
        const auto& park = World()->GetDinosaurs();
        for (const saDinosaur* d : w.contestants)
            if (std::none_of(park.begin(), park.end(), [d](const trsDinosaur* t) { return t->GetDinosaur() == d; }))
                return d;
        return nullptr;
    }

    // The element that draws the show's judge, or null.
    gatAttractionMeshFeature* JudgeGraphics(const stShow* show)
    {
        for (trsShow* arena : World()->GetShows()) {
            auto* graphics = arena->GetShow() == show ? dynamic_cast<gatShow*>(arena->GetSceneElement()) : nullptr;
            const gscElementList* features = graphics ? &graphics->GetFeatures() : nullptr;
            for (std::size_t i = 0; features && i < features->size() && i < show->m_Elements.size(); ++i)
                if (show->m_Elements[i] == static_cast<const stElement*>(show->m_pJudge))
                    return dynamic_cast<gatAttractionMeshFeature*>((*features)[i]);
        }
        return nullptr;
    }
    // Whether every detail level of the judge draws its broken tower (the
    // design's alternative mesh, from the scene's mesh bank).
    static bool DrawsBroken(const gatAttractionMeshFeature* judge)
    {
        if (!judge || judge->IsHidden() || !g_pMeshBank || judge->GetThresholds().empty())
            return false;
        const gatFeatureDesign& design = judge->GetDesign();
        for (std::size_t l = 0; l < judge->GetThresholds().size(); ++l) {
            const gscMeshElement* level = judge->GetLevel(l);
            if (!level || design.m_AltMeshes[l].IsEmpty() ||
                std::string(design.m_AltMeshes[l].GetText()).find("judge_broken") == std::string::npos ||
                level->GetCurrentMesh() !=
                    g_pMeshBank->GetMesh(design.m_AltMeshes[l].GetText(), design.m_TexturePath.GetText()))
                return false;
        }
        return true;
    }

    // One frame's look at the show.
    void Watch(ShowWatch& w)
    {
        stShow* show = w.show;
        const spEnclosureManager& enclosures = SimPark()->GetEnclosureManager();
        for (const spTransfer& t : enclosures.GetStarted())
            if (t.m_Kind == spTRANSFER_INTO_SHOW && t.m_pShow == show && t.m_pSourceFence)
                m_CarriedIn.push_back(t.m_pDinosaur);
        const std::int32_t state = show->m_State;
        if (state == stSHOW_MAIN && !w.ran) {
            w.ran = true;
            w.carriedIn = !w.contestants.empty();
            for (saDinosaur* d : w.contestants)
                w.carriedIn = w.carriedIn && std::count(m_CarriedIn.begin(), m_CarriedIn.end(), d) > 0;
            for (const saDinosaur* d : w.contestants) {
                w.teams.push_back(d->m_ShowTeam);
                w.startX.push_back(d->m_Motion.m_Position[0]);
                w.startY.push_back(d->m_Motion.m_Position[1]);
                w.farthest.push_back(0.0f);
                w.lowest.push_back(d->m_HitPoints);
                w.atMain.push_back(d->m_HitPoints);
                w.lastHitPoints.push_back(d->m_HitPoints);
                w.blowsTaken.push_back(0);
                w.strikes.push_back(0);
                w.lastAction.push_back(d->m_Motion.m_CurrentAction);
            }
        }
        // A blow shows as hit points lost from one frame to the next (the
        // fed contestants heal, they do not starve).
        if (w.ran && state == stSHOW_MAIN) {
            w.mainTime += lpMAX_FRAME_STEP;
            for (std::size_t i = 0; i < w.contestants.size() && i < w.lastHitPoints.size(); ++i) {
                const saDinosaur* d = w.contestants[i];
                if (std::count(show->m_Participants.begin(), show->m_Participants.end(), d) == 0)
                    continue;
                // A strike at a rival starts one of the attack actions,
                // whether the blow then tells or is withstood.
                const std::int32_t action = d->m_Motion.m_CurrentAction;
                if (action != w.lastAction[i] && ((action >= 9 && action <= 15) || action == 51))
                    ++w.strikes[i];
                w.lastAction[i] = action;
                if (d->m_HitPoints < w.lastHitPoints[i]) {
                    ++w.blowsTaken[i];
                    w.lastBlow = w.mainTime;
                    if (w.firstBlow < 0.0f)
                        w.firstBlow = w.mainTime;
                }
                w.lastHitPoints[i] = d->m_HitPoints;
            }
        }
        if (w.ran && (state == stSHOW_MAIN || state == stSHOW_VICTORY_RUN)) {
            for (std::size_t i = 0; i < w.contestants.size() && i < w.startX.size(); ++i) {
                const saDinosaur* d = w.contestants[i];
                if (std::count(show->m_Participants.begin(), show->m_Participants.end(), d) == 0)
                    continue;
                const float dx = d->m_Motion.m_Position[0] - w.startX[i];
                const float dy = d->m_Motion.m_Position[1] - w.startY[i];
                w.farthest[i] = std::max(w.farthest[i], std::sqrt(dx * dx + dy * dy));
                w.lowest[i] = std::min(w.lowest[i], static_cast<std::int32_t>(d->m_HitPoints));
                // (A knocked-out contestant is out of the bout and on its way home.)
                if (state == stSHOW_MAIN && !d->m_Motion.GetPathFinder() &&
                    std::count(show->m_Eliminated.begin(), show->m_Eliminated.end(), d) == 0)
                    w.withoutPath = true;
            }
            w.ownReached.resize(w.contestants.size());
            w.otherReached.resize(w.contestants.size());
            for (const stElement* e : show->m_Elements) {
                const auto* waypoint = dynamic_cast<const stWaypoint*>(e);
                if (!waypoint)
                    continue;
                for (std::size_t i = 0; i < w.contestants.size(); ++i) {
                    const saDinosaur* d = w.contestants[i];
                    if (std::count(waypoint->m_Participants.begin(), waypoint->m_Participants.end(), d) == 0)
                        continue;
                    bool& sent = w.sentTo[{i, waypoint}];
                    if (!waypoint->GetFlag(d)) {
                        sent = true;
                    } else if (sent) {
                        sent = false;
                        const bool own = waypoint->m_pFeature->m_Data.m_WaypointTeam == d->m_ShowTeam + 1;
                        (own ? w.ownReached : w.otherReached)[i].push_back(waypoint);
                    }
                }
            }
            for (const stBait* bait : show->m_Baits) {
                if (bait->m_pTaker && !w.baitTaken) {
                    for (std::size_t i = 0; i < w.contestants.size(); ++i)
                        if (w.contestants[i] == bait->m_pTaker) {
                            w.taker = i;
                            w.takerReached = w.ownReached[i].size();
                            w.takerFoodLevel = bait->m_pTaker->m_NeedLevels[saDNEED_FOOD];
                            w.takerSecurityLevel = bait->m_pTaker->m_NeedLevels[saDNEED_SECURITY];
                        }
                    const auto* food = dynamic_cast<const stStaticBait*>(bait);
                    w.baitFood = food && food->m_Food.m_pRecord ? food->m_Food.m_pRecord->m_Key : -1;
                }
                w.baitTaken = w.baitTaken || bait->m_pTaker != nullptr;
            }
            std::int32_t left = 0, destroyed = 0;
            for (const stElement* e : show->m_Elements)
                if (e->m_pFeature && e->m_pFeature->m_Data.m_Destructible && !e->IsKind("Judge")) {
                    left += e->m_HitPoints;
                    destroyed += e->m_State == stELEMENT_DESTROYED ? 1 : 0;
                }
            w.elementHitPointsLeft = left;
            for (const saDinosaur* d : w.contestants) {
                const std::int32_t action = d->m_Motion.m_CurrentAction;
                w.flinched = w.flinched || action == kFlinch;
                w.tookBlow = w.tookBlow || (action >= kFlinch && action <= kLastTakeABlow);
                w.dizzy = w.dizzy || action == kWalkDizzy;
                if (d->m_ActiveEffect != saATTR_NONE)
                    w.effects.insert(d->m_ActiveEffect);
            }
            w.elementsDestroyed = std::max(w.elementsDestroyed, destroyed);
            if (const stJudge* judge = show->m_pJudge) {
                w.judgeStruck =
                    w.judgeStruck || (judge->m_pFeature && judge->m_HitPoints < judge->m_pFeature->m_Data.m_HitPoints);
                if (judge->m_State == stELEMENT_DAMAGED && !w.judgeBroken) {
                    w.judgeBroken = true;
                    w.judgeDrawnBroken = DrawsBroken(JudgeGraphics(show));
                }
            }
            for (const saDinosaur* d : show->m_Eliminated)
                w.knockedOut = w.knockedOut || d->m_HitPoints <= 0;
        }
        if (state == stSHOW_VICTORY_RUN && !w.won && show->m_pJudge && g_pParkEffects) {
            // The arena's graphics play the effect in the frame the victory
            // is told (a frame of the program's own: the scene runs in it).
            w.winningTeam = show->m_pJudge->m_WinningTeam;
            const char* name = gatWinEffect(w.winningTeam);
            const gpkEffectContainer* effect = name ? g_pParkEffects->GetManager().Find(name) : nullptr;
            for (std::int32_t i = 0; effect && effect->Get(i); ++i)
                if (effect->Get(i)->m_bActive) {
                    ++w.victoryEffects;
                    w.victoryParticles += effect->Get(i)->GetParticleCount();
                    if (const kgParticleSettings* settings = effect->Get(i)->GetSettings())
                        w.victoryColour = settings->m_Gradient[0][kgPARTICLE_GRADIENT_SIZE / 2].m_Color;
                }
        }
        if (state == stSHOW_VICTORY_RUN)
            w.won = true;
        if (w.ran && state == stSHOW_NOT_RUNNING)
            w.ended = true;
    }

    // A free game opened and a young park's fight (a Triceratops against a
    // Stegosaurus) set up and given the next hour, watched through w.
    bool ScheduleYoungFight(ShowWatch& w, std::vector<const stFence*>& homes)
    {
        SilenceSound();
        StartAndOpenFreeGame();
        if (!m_Driver.Step(5)) {
            ADD_FAILURE() << "the free game stopped";
            return false;
        }
        const ShowCase fight{3, "Trike", false, false, "Stego"};
        w.type = fight.type;
        w.species = fight.species;
        return ScheduleRun(fight, w, homes);
    }

    // The case's show placed (away from the shows already there), its
    // contestants bought into their enclosure as needed and assigned on the
    // cage panel, the show unlocked and given the next hour of the schedule;
    // homes gets each contestant's enclosure. False, with the failure
    // added, when it cannot be set up.
    bool ScheduleRun(const ShowCase& c, ShowWatch& w, std::vector<const stFence*>& homes)
    {
        // The lunch boxes filled again, as the keepers' rounds do.
        for (auto& entry : m_Stables)
            if (entry.second.fence)
                for (stElement* e : entry.second.fence->GetFence()->m_Elements)
                    if (e->IsKind("LunchBox"))
                        static_cast<stLunchBox*>(e)->Deliver(1);
        trsShow* show = c.kit ? PlaceKitShow() : PlaceTemplate(w.type);
        if (!show) {
            ADD_FAILURE() << "no room for the show";
            return false;
        }
        w.show = show->GetShow();
        const std::size_t cages = w.show->m_Cages.size();
        EXPECT_GE(cages, 2u);
        const std::vector<trsDinosaur*> chosen = ContestantsFor(c, cages);
        if (chosen.size() < cages) {
            ADD_FAILURE() << "no contestants for the show";
            return false;
        }
        for (std::size_t k = 0; k < cages; ++k) {
            homes.push_back(StableOf(SpeciesOf(c, k)).fence->GetFence());
            AssignOnCagePanel(w.show->m_Cages[k], chosen[k], c.kit ? static_cast<std::int32_t>(k) : -1);
            if (HasFatalFailure())
                return false;
            w.contestants.push_back(chosen[k]->GetDinosaur());
        }
        for (const stElement* e : w.show->m_Elements)
            if (e->m_pFeature && e->m_pFeature->m_Data.m_Destructible && !e->IsKind("Judge"))
                w.elementHitPoints += e->m_pFeature->m_Data.m_HitPoints;
        if (!w.show->Validate()) {
            ADD_FAILURE() << "problem " << w.show->m_Problem;
            return false;
        }
        // A run watched on the program's frames draws from the program's
        // seed as it is asked for, whatever the display drew (its
        // particles share the generator) while the park was set up.
        if (c.scene)
            port::srand(ProgramDriver::kSeed);
        w.show->RequestStart(1);
        spScheduleManager& schedule = SimPark()->GetScheduleManager();
        schedule.GetSchedule().AssignSlot(w.show, schedule.GetClock().CurrentHour() + 1, false);
        return true;
    }

    // The shows of the cases in a free game, run one after the other, each
    // unlocked and given the next hour of the schedule once the one before
    // has ended and its contestants are home.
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
            w.kit = c.kit;
            w.species = c.species;
            SCOPED_TRACE(std::string("show type ") + std::to_string(w.type) + (w.kit ? " from the kit" : ""));
            std::vector<const stFence*> homes;
            if (!ScheduleRun(c, w, homes))
                break;
            const std::size_t cages = w.contestants.size();
            // Its hour on the program's clock.
            bool dealt = false, spent = false;
            if (c.scene)
                Look(0.5f * float(w.show->GetX1() + w.show->GetX2()), 0.5f * float(w.show->GetY1() + w.show->GetY2()));
            for (int tick = 0; tick < 1500 && !w.ended; ++tick) {
                // The main phase up to its victory on the program's frames,
                // so that the arena's graphics see the victory told.
                if (c.scene && w.ran && !w.won) {
                    if (!m_Driver.StepWithoutDrawing()) {
                        ADD_FAILURE() << "the program ended";
                        break;
                    }
                } else {
                    TickPark();
                }
                const bool wonBefore = w.won;
                // (A contestant that died is gone from the park, and so
                // from the watch.)
                if (GoneContestant(w)) {
                    ADD_FAILURE() << "a contestant died before the show ended";
                    w.contestants.clear();
                    break;
                }
                Watch(w);
                if (c.scene && w.won && !wonBefore && w.victoryEffects > 0) {
                    // A second of the effect: its sparks fly out from the
                    // arena's corners.
                    EXPECT_TRUE(m_Driver.StepWithoutDrawing(25));
                    const gpkEffectContainer* effect = g_pParkEffects->GetManager().Find(gatWinEffect(w.winningTeam));
                    for (std::int32_t i = 0; effect && effect->Get(i); ++i) {
                        gpkEffectInstance* instance = effect->Get(i);
                        for (int k = 0; k < instance->GetParticleCount(); ++k) {
                            const kmVector3& p = instance->GetParticle(k).m_Position;
                            const float dx = p.x - instance->m_Position.x, dy = p.y - instance->m_Position.y,
                                        dz = p.z - instance->m_Position.z;
                            w.victorySpread = std::max(w.victorySpread, std::sqrt(dx * dx + dy * dy + dz * dz));
                            w.victoryRise = std::max(w.victoryRise, dz);
                        }
                    }
                }
                if (c.knockOut && w.ran && !dealt && !w.show->m_Participants.empty()) {
                    saDinosaur* d = w.show->m_Participants.front();
                    d->ChangeHealth(d->m_HitPoints);
                    dealt = true;
                }
                if (c.tired && w.ran && !spent) {
                    for (saDinosaur* d : w.contestants)
                        d->ApplyEffect(saATTR_ENERGY, 0, 0, 0.0f, "");
                    spent = true;
                }
            }
            // Home again: the transfers back end in the enclosure.
            for (int tick = 0; tick < 300 && !w.home && !w.contestants.empty(); ++tick) {
                TickPark();
                if (GoneContestant(w)) {
                    ADD_FAILURE() << "a contestant died on its way home";
                    w.contestants.clear();
                    break;
                }
                w.home = true;
                for (std::size_t k = 0; k < cages; ++k) {
                    const saDinosaur* d = w.contestants[k];
                    w.home = w.home && homes[k]->ContainsDinosaur(d) &&
                             !SimPark()->GetEnclosureManager().IsInTransfer(d) &&
                             d->m_Motion.GetPathFinder() != nullptr;
                }
            }
        }
        return watches;
    }

    // What a player watching the run sees, by the show's type.
    static void ExpectBouts(const ShowWatch& w)
    {
        ASSERT_TRUE(w.ran) << "the cages never opened";
        EXPECT_TRUE(w.carriedIn) << "the contestants were not carried from their enclosure into the cages";
        EXPECT_FALSE(w.withoutPath) << "a contestant had no way to plan its walks";
        EXPECT_TRUE(w.ended) << "the run never ended";
        EXPECT_TRUE(w.home) << "the contestants did not come home to their enclosure";
        // Hunger takes the same from every contestant of a species; a blow
        // takes more from the one it lands on.
        std::int32_t mostLost = 0, leastLost = 1 << 30;
        for (std::size_t i = 0; i < w.lowest.size(); ++i) {
            mostLost = std::max(mostLost, w.atMain[i] - w.lowest[i]);
            leastLost = std::min(leastLost, w.atMain[i] - w.lowest[i]);
        }
        // (A contestant knocked out was struck, even when its last hit
        // points were as many as its rival lost.)
        const bool attacked = mostLost > leastLost || w.knockedOut;
        // Every contestant leaves its cage spot, but for one large enough to
        // strike its rival or the set from there.
        const bool struck =
            ((w.type == 3 || w.type == 5) && attacked) || (w.type == 4 && w.elementHitPointsLeft < w.elementHitPoints);
        for (std::size_t i = 0; i < w.farthest.size(); ++i)
            EXPECT_TRUE(w.farthest[i] >= 2.0f || struck)
                << "show type " << w.type << (w.kit ? " from the kit" : "") << ": contestant " << i
                << " stayed on its cage spot (" << w.farthest[i] << " cells)";
        switch (w.type) {
        case 1: // race
        case 2: // obstacle course: the first to take the bait wins
            EXPECT_TRUE(w.baitTaken);
            EXPECT_TRUE(w.won) << "the judge saw no winner";
            EXPECT_EQ(w.show->m_BoutsPlayed, 1);
            // Each contestant's team has its course of waypoints. (The teams
            // as the cages opened: a contestant may have died since.)
            for (const std::int32_t team : w.teams)
                EXPECT_TRUE(team >= 0 && team < stShow::kTeamCount && !w.show->m_TeamWaypoints[team].empty())
                    << "team " << team + 1 << " has no course";
            break;
        case 3: // fight: the last one standing wins, else it ends on time
            EXPECT_TRUE(attacked) << "no blow landed";
            EXPECT_TRUE(!w.won || w.knockedOut) << "a fight was won with nobody knocked out";
            break;
        case 5: // team game: judged by time
            EXPECT_TRUE(attacked) << "no blow landed";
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

    // The waypoints' centres, for a message.
    template <class List>
    static std::string Cells(const List& waypoints)
    {
        std::string text;
        for (const stWaypoint* p : waypoints)
            text += "(" + std::to_string(p->CentreX()) + ", " + std::to_string(p->CentreY()) + ")";
        return text;
    }
    // Each racer runs its own team's course: it passes the course's
    // waypoints in the order they were laid, never another team's, and the
    // one that takes the bait has run the whole course first, unless it was
    // hungry or frightened when it took it: only such a racer breaks off its
    // course. (The bout ends with that bait: a rival may still be on its
    // way.)
    static void ExpectCourses(const ShowWatch& w)
    {
        ASSERT_EQ(w.ownReached.size(), w.contestants.size());
        ASSERT_EQ(w.teams.size(), w.contestants.size());
        for (std::size_t i = 0; i < w.contestants.size(); ++i) {
            const std::int32_t team = w.teams[i];
            ASSERT_TRUE(team >= 0 && team < stShow::kTeamCount) << "racer " << i << " has no team";
            const auto& course = w.show->m_TeamWaypoints[team];
            const auto& reached = w.ownReached[i];
            EXPECT_FALSE(reached.empty())
                << "racer " << i << " of team " << team + 1 << " reached no waypoint of its course";
            EXPECT_TRUE(reached.size() <= course.size() && std::equal(reached.begin(), reached.end(), course.begin()))
                << "racer " << i << " of team " << team + 1 << " passed " << Cells(reached) << " of its course "
                << Cells(course);
            EXPECT_TRUE(w.otherReached[i].empty())
                << "racer " << i << " of team " << team + 1 << " ran another team's course";
        }
        ASSERT_LT(w.taker, w.contestants.size()) << "no racer took the bait";
        const bool brokeOff = w.takerReached < w.show->m_TeamWaypoints[w.teams[w.taker]].size();
        EXPECT_TRUE(!brokeOff || w.takerFoodLevel != saLEVEL_SATISFIED || w.takerSecurityLevel != saLEVEL_SATISFIED)
            << "racer " << w.taker << ", neither hungry nor frightened (food level " << w.takerFoodLevel
            << ", security level " << w.takerSecurityLevel << "), took the bait after " << w.takerReached
            << " waypoints of its course";
    }

    std::map<std::string, Stable> m_Stables;
    std::vector<const saDinosaur*> m_CarriedIn;
};

} // namespace

TEST_F(ShowBoutsPlayTest, EachShowTypePlaysBoutsThePlayerWatches)
{
    int decided = 0;
    std::set<std::int32_t> effects;
    for (const ShowWatch& w : PlayShows(EveryType("Raptor", "Trike"))) {
        effects.insert(w.effects.begin(), w.effects.end());
        ExpectBouts(w);
        if (w.type == 1 || w.type == 2)
            ExpectCourses(w);
        decided += w.type == 3 && w.won && w.knockedOut ? 1 : 0;
        // The rivals react: a hunter flinches as its rival pounces on the prey
        // beside it; a fighter takes its rival's blow, and walks dizzy as its
        // rival charges the judge's tower.
        if (w.type == 6) {
            EXPECT_TRUE(w.flinched) << "no rival flinched as the prey was pounced on";
        }
        if (w.type == 3) {
            EXPECT_TRUE(w.tookBlow) << "no fighter took its rival's blow";
            EXPECT_TRUE(w.dizzy) << "no fighter walked dizzy as its rival charged the judge";
        }
    }
    // Two Raptors roused by the judge trade blows until one is down.
    EXPECT_EQ(decided, 1) << "the fight was not decided by a knock-out";
    // What the contestants do in the shows puts them under timed effects (a
    // dinosaur running away keeps low: the enclosure's test sees that).
    const struct {
        std::int32_t kind;
        const char* what;
    } expected[] = {
        {saATTR_ATTACK, "roused by a feature that shrugged its charge off"},
        {saATTR_SPEED, "a bait's speed bonus"},
        {saATTR_INTELLIGENCE, "dazed by a rival that withstood its blow"},
        {saATTR_ARMOR, "off balance after a blow the rival dodged"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(effects.count(e.kind), 1u) << "no contestant was " << e.what << " (effect " << e.kind << ")";
}

// The largest species fits every cage of the predefined shows, so each
// arena must leave its footprint room to leave the cage and play, and its
// racers room to run their courses.
TEST_F(ShowBoutsPlayTest, TheLargestSpeciesPlaysInEveryArena)
{
    for (const ShowWatch& w : PlayShows(EveryType("Rex", "Rex"))) {
        ExpectBouts(w);
        if (w.type == 1 || w.type == 2)
            ExpectCourses(w);
    }
}

// Plant eaters take no meat: a race and an obstacle course of theirs end at
// the fruit bait laid beside the meat one. (Racers that come in hungry, as
// these do, fresh from the store, break off their courses for it.)
TEST_F(ShowBoutsPlayTest, PlantEatersRaceToTheFruitBait)
{
    for (const ShowWatch& w : PlayShows({{1, "Trike", false, false}, {2, "Trike", false, false}})) {
        ExpectBouts(w);
        EXPECT_TRUE(w.baitFood >= 0 && w.baitFood <= 4) << "show type " << w.type << ": bait of food " << w.baitFood;
    }
}

// A fighter knocked out (no hit points left, down) is out of the fight and
// goes home; its rival, the last one standing, wins the bout.
TEST_F(ShowBoutsPlayTest, AFightIsWonWhenTheRivalIsKnockedOut)
{
    const auto watches = PlayShows({{3, "Trike", false, true, nullptr, false, true}});
    const ShowWatch& w = watches.front();
    ASSERT_TRUE(w.ran);
    EXPECT_TRUE(w.won) << "the judge saw no winner";
    EXPECT_EQ(w.show->m_BoutsPlayed, 1);
    EXPECT_TRUE(w.ended);
    EXPECT_TRUE(w.home) << "the fighters did not come home";
    // The winner's team's fireworks at the arena's four corners: sparks
    // that fly out, in the team's colour (its strongest channel).
    ASSERT_GE(w.winningTeam, 0);
    ASSERT_LT(w.winningTeam, 4);
    EXPECT_EQ(w.victoryEffects, 4) << gatWinEffect(w.winningTeam) << " is not playing at the corners";
    EXPECT_GE(w.victoryParticles, 4 * 20) << gatWinEffect(w.winningTeam) << " has no sparks";
    EXPECT_GT(w.victorySpread, 3.0f) << "the sparks stay at the corners";
    // They burst where they are started, over the corners, and do not fly
    // off far above them.
    EXPECT_LT(w.victoryRise, 5.0f) << "the sparks fly high over the arena's corners";
    const int r = int((w.victoryColour >> 16) & 0xFF), g = int((w.victoryColour >> 8) & 0xFF),
              b = int(w.victoryColour & 0xFF);
    const int strongest[4] = {r > g && r > b, b > r && b > g, g > r && g > b, r > b + 80 && g > b + 80};
    EXPECT_TRUE(strongest[w.winningTeam])
        << "team " << w.winningTeam << " plays sparks of colour " << std::hex << w.victoryColour;
}

// Two Stegosaurus roused by the fight judge charge its tower, on the
// program's frames with the arena in view: the charges of a roused fighter
// tell on the tower, which breaks and is drawn broken at every
// distance from the frame it breaks in; the fight goes on under the broken
// tower as before.
TEST_F(ShowBoutsPlayTest, TheFightJudgesTowerChargedUntilBrokenIsDrawnBroken)
{
    const auto watches = PlayShows({{3, "Stego", false, false, nullptr, false, true}});
    ASSERT_EQ(watches.size(), 1u);
    const ShowWatch& w = watches.front();
    ExpectBouts(w);
    EXPECT_TRUE(w.judgeStruck) << "no charge told on the judge's tower";
    EXPECT_TRUE(w.judgeBroken) << "the judge's tower never broke";
    EXPECT_TRUE(w.judgeDrawnBroken) << "the broken judge was not drawn as its broken tower";
}

// A player holds the game in the middle of a fight of a young park's plant
// eaters, as one fighter's blow is under way while its rival's charge waits
// its turn, saves from the options panel, loads that save from the menu and
// saves again: the same bytes. The fighter dealing the blow has drawn the
// newest turn, yet keeps its place ahead of the waiting charge until the
// blow is over; the loaded fight keeps that order too, so that the charges
// are taken in the order they were.
TEST_F(ShowBoutsPlayTest, AFightHeldMidBlowLoadsBackAsItWasSaved)
{
    ShowWatch w;
    std::vector<const stFence*> homes;
    ASSERT_TRUE(ScheduleYoungFight(w, homes));
    asAttractionBehavior* behavior = Park()->GetBehaviorManager()->FindAttractionBehavior(w.show);
    ASSERT_NE(behavior, nullptr);
    const asEncounterList& encounters = behavior->GetEncounters();
    // Its hour on the program's clock, up to a blow dealt ahead of a charge
    // with an older turn.
    const auto blowAheadOfACharge = [&encounters] {
        const auto& entries = encounters.GetEntries();
        for (std::size_t i = 1; i < entries.size(); ++i)
            if (entries[i - 1].m_pPlanner->m_Sequence > entries[i].m_pPlanner->m_Sequence)
                return true;
        return false;
    };
    for (int tick = 0; tick < 3000 && !blowAheadOfACharge(); ++tick) {
        TickPark();
        Watch(w);
        ASSERT_FALSE(w.ended) << "the fight ended with no blow dealt ahead of a waiting charge";
    }
    ASSERT_TRUE(blowAheadOfACharge()) << "no blow was dealt ahead of a waiting charge";

    Clock()->Pause();
    ASSERT_TRUE(m_Driver.Step(3));
    std::string first;
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadBackHeld("fight", first));
    ExpectSavedAgainAs("fight", first);
}

// A player holds the game as a fight of a young park's plant eaters lets
// contestants go that its show still lists: as a knocked-out fighter is
// carried home, and as the run is over and both are carried home. Saved
// from the options panel, loaded from the menu and saved again: the same
// bytes; the loaded show holds in its arena only the contestants it held,
// its run ends and they come home.
class HeldFightPlayTest : public ShowBoutsPlayTest {
protected:
    // knockOut: the first contestant is dealt a blow of all its hit points
    // in the main phase, and the game is held as it is carried home.
    void HoldAsTheShowLetsGo(bool knockOut)
    {
        ShowWatch w;
        std::vector<const stFence*> homes;
        ASSERT_TRUE(ScheduleYoungFight(w, homes));
        // Its hour on the program's clock, up to the frame the show lets a
        // contestant go that it still lists.
        const auto lettingGo = [&w, knockOut] {
            return knockOut ? !w.show->m_Eliminated.empty()
                            : w.show->m_State == stSHOW_EVACUATION && !w.show->m_Participants.empty();
        };
        for (int tick = 0; tick < 3000 && !lettingGo(); ++tick) {
            TickPark();
            Watch(w);
            if (knockOut && w.ran && w.show->m_State == stSHOW_MAIN && !w.show->m_Participants.empty()) {
                saDinosaur* d = w.show->m_Participants.front();
                d->ChangeHealth(d->m_HitPoints);
            }
            ASSERT_FALSE(w.ended) << "the run ended before it let a contestant go";
        }
        ASSERT_TRUE(lettingGo()) << "the show never let a contestant go";
        ASSERT_EQ(GoneContestant(w), nullptr) << "a contestant died";
        std::vector<std::int32_t> contestants, inArena;
        for (const saDinosaur* d : w.contestants)
            contestants.push_back(d->GetID());
        const auto arenaOf = [this](const stShow* show, std::vector<std::int32_t>& ids) {
            const asAttractionBehavior* behavior = Park()->GetBehaviorManager()->FindAttractionBehavior(show);
            ASSERT_NE(behavior, nullptr);
            ids.clear();
            for (std::size_t i = 0; i < behavior->GetParticipantCount(); ++i)
                ids.push_back(behavior->GetParticipant(i)->GetDinosaur()->GetId());
        };
        ASSERT_NO_FATAL_FAILURE(arenaOf(w.show, inArena));
        ASSERT_LT(inArena.size(), contestants.size()) << "the show let nobody go";

        Clock()->Pause();
        ASSERT_TRUE(m_Driver.Step(3));
        std::string first;
        ASSERT_NO_FATAL_FAILURE(SaveAndLoadBackHeld("fight", first));
        ASSERT_EQ(World()->GetShows().size(), 1u);
        stShow* show = World()->GetShows().front()->GetShow();
        std::vector<std::int32_t> loaded;
        ASSERT_NO_FATAL_FAILURE(arenaOf(show, loaded));
        EXPECT_EQ(loaded, inArena) << "the loaded show holds other contestants in its arena";
        ASSERT_NO_FATAL_FAILURE(ExpectSavedAgainAs("fight", first));

        // Played on: the run ends, and its contestants come home out of the
        // arena.
        Clock()->Resume();
        for (int second = 0; second < 120 && show->m_State != stSHOW_NOT_RUNNING; ++second)
            RunPark(1.0);
        EXPECT_EQ(show->m_State, stSHOW_NOT_RUNNING) << "the loaded run never ended";
        for (int second = 0; second < 30 && !SimPark()->GetEnclosureManager().GetActive().empty(); ++second)
            RunPark(1.0);
        ASSERT_NO_FATAL_FAILURE(arenaOf(show, loaded));
        EXPECT_TRUE(loaded.empty()) << "the show kept contestants in its arena after its run";
        for (const std::int32_t id : contestants) {
            const saDinosaur* d = nullptr;
            for (const saDinosaur* candidate : SimPark()->m_Dinosaurs)
                if (candidate->GetID() == id)
                    d = candidate;
            ASSERT_NE(d, nullptr) << "contestant " << id << " is gone";
            bool home = false;
            for (const trsFence* fence : World()->GetFences())
                home = home || fence->GetFence()->ContainsDinosaur(d);
            EXPECT_TRUE(home) << "contestant " << id << " did not come home";
        }
    }
};

TEST_F(HeldFightPlayTest, HeldAsAKnockedOutFighterIsCarriedHomeItLoadsBackAsItWasSaved) { HoldAsTheShowLetsGo(true); }
TEST_F(HeldFightPlayTest, HeldAsTheFightersAreCarriedHomeItLoadsBackAsItWasSaved) { HoldAsTheShowLetsGo(false); }

// A young park's plant eaters, bought into one enclosure and assigned on the
// cage panel: whatever the pair, the fighters the judge rouses find each
// other across the arena and strike at each other through the main phase,
// until one is knocked out or the time is up. That holds for the
// sauropod too, which a new park can buy on its first day: it charges at a
// run and its tail tells. (One pair a test: a fighter comes home from its
// fight hurt and still angry.)
class HerbivoreFightPlayTest : public ShowBoutsPlayTest {
protected:
    void FightThroughTheMainPhase(const char* species, const char* rival, bool tired = false)
    {
        const auto watches = PlayShows({{3, species, false, false, rival, tired}});
        ASSERT_EQ(watches.size(), 1u);
        const ShowWatch& w = watches.front();
        ExpectBouts(w);
        ASSERT_EQ(w.blowsTaken.size(), 2u);
        // Both strike: a blow may be withstood (the rival's armour roll
        // beats the attack), so in a short main phase one of them may come
        // out unhurt.
        ASSERT_EQ(w.strikes.size(), 2u);
        EXPECT_TRUE(w.knockedOut || (w.strikes[0] > 0 && w.strikes[1] > 0))
            << "only one fought: strikes " << w.strikes[0] << " and " << w.strikes[1] << ", blows taken "
            << w.blowsTaken[0] << " and " << w.blowsTaken[1];
        EXPECT_TRUE(w.knockedOut || w.blowsTaken[0] > 0 || w.blowsTaken[1] > 0) << "no blow told";
        // The first blow within the first 30 s of the main phase (the cages
        // open, the fighters charge the judge and then each other; how long
        // they circle depends on the program's random draws, which the
        // park's effects share) and, unless a knock-out ended the fight,
        // blows in its second half.
        EXPECT_GE(w.firstBlow, 0.0f) << "no blow landed";
        EXPECT_LT(w.firstBlow, 30.0f) << "the first blow came late";
        const float half = 0.5f * w.mainTime;
        EXPECT_TRUE(w.knockedOut || w.lastBlow >= half)
            << "the blows stopped halfway (last at " << w.lastBlow << " s of " << w.mainTime << " s)";
    }
};

TEST_F(HerbivoreFightPlayTest, ATriceratopsAndAStegosaurusFightThroughTheMainPhase)
{
    FightThroughTheMainPhase("Trike", "Stego");
}
TEST_F(HerbivoreFightPlayTest, AStegosaurusAndAnAnkylosaurusFightThroughTheMainPhase)
{
    FightThroughTheMainPhase("Stego", "Anky");
}
TEST_F(HerbivoreFightPlayTest, AnAnkylosaurusAndATriceratopsFightThroughTheMainPhase)
{
    FightThroughTheMainPhase("Anky", "Trike");
}
TEST_F(HerbivoreFightPlayTest, AStegosaurusAndABrachiosaurusFightThroughTheMainPhase)
{
    FightThroughTheMainPhase("Stego", "Brachio");
}
// The timid ornithomimid strikes back at a horned rival, which it could not
// when its courage was below the other's strength.
TEST_F(HerbivoreFightPlayTest, AnOrnithomimusAndATriceratopsFightThroughTheMainPhase)
{
    FightThroughTheMainPhase("Mimus", "Trike");
}
// Contestants come from their enclosure with what energy their wandering
// left them, and an exhausted one would rest after every hit: the judge that
// rouses them gives them their second wind.
TEST_F(HerbivoreFightPlayTest, FightersThatComeInExhaustedFightThroughTheMainPhase)
{
    FightThroughTheMainPhase("Trike", "Stego", true);
}

// Two fighters bought into one enclosure and put in a fight's cages; the
// player pauses the park as the show's hour comes (the show announced), and
// moves one of them to a second enclosure from its panel's teleport button
// before letting the park run on: the show starts while that fighter is
// still being teleported. It is carried into its cage once it has arrived,
// the cages open on both fighters, and after the run each comes home to its
// enclosure; the show does not wait for it for ever with its rival shut in
// the other cage.
TEST_F(ShowBoutsPlayTest, AContestantMovedAsItsShowStartsIsCarriedIntoItsCage)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    trsFence* home = FedEnclosure(false);
    ASSERT_NE(home, nullptr);
    trsDinosaur* first = Buy(home, "Trike");
    trsDinosaur* second = Buy(home, "Stego");
    ASSERT_TRUE(first && second);
    trsFence* other = FedEnclosure(false);
    ASSERT_NE(other, nullptr);
    stShow* show = nullptr;
    ASSERT_NO_FATAL_FAILURE(CageAFight(first, second, show));
    show->RequestStart(1);
    spScheduleManager& schedule = SimPark()->GetScheduleManager();
    spParkClock& clock = schedule.GetClock();
    const std::int32_t hour = clock.CurrentHour() + 1;
    schedule.GetSchedule().AssignSlot(show, hour, false);
    // The second fighter chosen on the dinosaur list, its teleport button
    // pressed; the other enclosure is clicked a second and a half before
    // the show's hour.
    ASSERT_NO_FATAL_FAILURE(SelectOnDinosaurList(second));
    ClickButton("DINO_INFO_TELEPORTATION_ICON");
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    const stFence* away = other->GetFence();
    const float spot[2] = {0.5f * float(away->GetX1() + away->GetX2()) + 6.0f,
                           0.5f * float(away->GetY1() + away->GetY2()) + 6.0f};
    LookAt(spot[0], spot[1]);
    ASSERT_TRUE(m_Driver.Step(3));
    for (int tick = 0; tick < 2000 && clock.TimeToSlot(hour) > 1.5f; ++tick)
        TickPark();
    ASSERT_EQ(clock.CurrentHour(), hour - 1);
    ClickAt(spot[0], spot[1], 1.5f);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    spEnclosureManager& enclosures = SimPark()->GetEnclosureManager();
    ASSERT_TRUE(enclosures.IsInTransfer(second->GetDinosaur())) << "the fighter was not moved";
    ASSERT_LE(show->m_State, stSHOW_IMMINENT) << "the show started before the move";

    bool opened = false, ended = false;
    for (int tick = 0; tick < 1500 && !ended; ++tick) {
        TickPark();
        if (show->m_State >= stSHOW_OPENING && !opened) {
            opened = true;
            EXPECT_EQ(show->m_Participants.size(), 2u) << "the cages opened without the moved fighter";
        }
        ended = opened && show->m_State == stSHOW_NOT_RUNNING;
    }
    ASSERT_TRUE(opened) << "the cages never opened: state " << show->m_State;
    ASSERT_TRUE(ended) << "the run never ended";
    const std::vector<std::pair<const saDinosaur*, const stFence*>> homes{{first->GetDinosaur(), home->GetFence()},
                                                                          {second->GetDinosaur(), away}};
    bool back = false;
    for (int tick = 0; tick < 300 && !back; ++tick) {
        TickPark();
        back = std::all_of(homes.begin(), homes.end(), [&](const auto& h) {
            const stFence* f = h.second;
            return f->ContainsDinosaur(h.first) &&
                   std::find(f->m_Inside.begin(), f->m_Inside.end(), h.first) != f->m_Inside.end() &&
                   !enclosures.IsInTransfer(h.first);
        });
    }
    EXPECT_TRUE(back) << "the fighters did not come home to their enclosures";
}

// A fight's two contestants share their enclosure with an Ankylosaurus. The
// player opens a move of one contestant before the show's hour: once the
// show has carried it into its cage the move is over, and a click on the
// other enclosure leaves it in the show. Selected there, it cannot be
// teleported, and the next-dinosaur button steps to its rival, not to the
// Ankylosaurus at home.
TEST_F(ShowBoutsPlayTest, AContestantInItsCageIsNeitherMovedNorSteppedToFromItsHome)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    trsFence* home = FedEnclosure(false);
    ASSERT_NE(home, nullptr);
    trsDinosaur* first = Buy(home, "Trike");
    trsDinosaur* second = Buy(home, "Stego");
    trsDinosaur* third = Buy(home, "Anky");
    ASSERT_TRUE(first && second && third);
    trsFence* other = FedEnclosure(false);
    ASSERT_NE(other, nullptr);
    stShow* show = nullptr;
    ASSERT_NO_FATAL_FAILURE(CageAFight(first, second, show));
    show->RequestStart(1);
    spScheduleManager& schedule = SimPark()->GetScheduleManager();
    const std::int32_t hour = schedule.GetClock().CurrentHour() + 1;
    schedule.GetSchedule().AssignSlot(show, hour, false);

    // The second fighter chosen on the dinosaur list.
    ASSERT_NO_FATAL_FAILURE(SelectOnDinosaurList(second));
    koWidget* teleport = m_Driver.FindWidget("DINO_INFO_TELEPORTATION_ICON");
    ASSERT_NE(teleport, nullptr);
    EXPECT_TRUE(teleport->IsEnabled()) << "at home it can be moved";
    ClickButton("DINO_INFO_TELEPORTATION_ICON");
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);

    // The park runs until the show has carried the fighter into its cage.
    const stFence* pen = home->GetFence();
    spEnclosureManager& enclosures = SimPark()->GetEnclosureManager();
    const auto inside = [](const stFence* f, const trsDinosaur* d) {
        return std::find(f->m_Inside.begin(), f->m_Inside.end(), d->GetDinosaur()) != f->m_Inside.end();
    };
    bool caged = false;
    for (int tick = 0; tick < 4000 && !caged; ++tick) {
        TickPark();
        caged = !inside(pen, second) && !enclosures.IsInTransfer(second->GetDinosaur());
    }
    ASSERT_TRUE(caged) << "the show never carried the fighter off: state " << show->m_State;
    ASSERT_TRUE(pen->ContainsDinosaur(second->GetDinosaur())) << "it stays a member of its enclosure";
    ASSERT_TRUE(m_Driver.Step(1));
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL) << "the move stayed open";
    const stFence* away = other->GetFence();
    ClickAt(0.5f * float(away->GetX1() + away->GetX2()) + 6.0f, 0.5f * float(away->GetY1() + away->GetY2()) + 6.0f,
            1.5f);
    EXPECT_FALSE(away->ContainsDinosaur(second->GetDinosaur())) << "the click took the fighter out of its show";
    EXPECT_FALSE(enclosures.IsInTransfer(second->GetDinosaur())) << "the click took the fighter out of its show";

    // Selected in its cage: no teleport; next is its rival.
    ASSERT_NO_FATAL_FAILURE(SelectOnDinosaurList(second));
    EXPECT_FALSE(teleport->IsEnabled()) << "a fighter in its show can be teleported";
    ClickButton("DINO_INFO_DINO_SELECTION_ICON");
    ASSERT_EQ(State(), pvwSTATE_DINOSAUR_SELECTED);
    const koWidget* name = m_Driver.FindWidget("DINO_INFO_NAME");
    ASSERT_TRUE(name && name->GetText());
    EXPECT_EQ(std::string(WideToNarrow(*name->GetText()).GetText()),
              std::string(WideToNarrow(first->GetDinosaur()->m_Name).GetText()))
        << "next did not step to the rival (the dinosaur at home is "
        << WideToNarrow(third->GetDinosaur()->m_Name).GetText() << ")";
}

// Two fighters bought into one enclosure and put in a fight's cages; the
// player enables the show after the moment its hour would have been
// announced, keeps the first cage's panel open and releases the button that
// takes its fighter out in the frame the schedule starts the show. That
// fighter has no cage to enter: the show does not await it for ever with
// its rival shut in the other cage, the cages open on the rival alone, and
// the fighter left out stays at home, free to roam its enclosure.
TEST_F(ShowBoutsPlayTest, AContestantTakenFromItsCageAsItsShowStartsIsNotAwaited)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(5));
    trsFence* home = FedEnclosure(false);
    ASSERT_NE(home, nullptr);
    trsDinosaur* first = Buy(home, "Trike");
    trsDinosaur* second = Buy(home, "Stego");
    ASSERT_TRUE(first && second);
    stShow* show = nullptr;
    ASSERT_NO_FATAL_FAILURE(CageAFight(first, second, show));
    spScheduleManager& schedule = SimPark()->GetScheduleManager();
    spParkClock& clock = schedule.GetClock();
    const std::int32_t hour = clock.CurrentHour() + 1;
    schedule.GetSchedule().AssignSlot(show, hour, false);

    // The first cage's panel, the mouse pressed on its button that takes
    // the fighter out.
    const stCage* cage = show->m_Cages[0];
    ClickAt(0.5f * float(cage->m_X1 + cage->m_X2 + 1), 0.5f * float(cage->m_Y1 + cage->m_Y2 + 1), 1.0f);
    ASSERT_EQ(State(), pvwSTATE_CAGE_SELECTED);
    const koWidget* unassign = Screen()->FindWidget("CAGE_INFO_ACTION_UNASSIGN");
    ASSERT_TRUE(unassign && unassign->IsVisible());
    const int x = static_cast<int>(unassign->GetX() + unassign->GetWidth() * 0.5f);
    const int y = static_cast<int>(unassign->GetY() + unassign->GetHeight() * 0.5f);
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    m_Driver.MoveMouse(x, y);
    port::win32::InjectMouseButton(window, 1, true, x, y);
    ASSERT_TRUE(m_Driver.StepWithoutDrawing());

    // Enabled once the announcement is past, the show starts at its hour
    // without being announced; the panel stays open till then.
    const float lead = clock.ScaleTime(schedule.GetSchedule().m_pTiming->m_AnnouncementLead);
    for (int tick = 0; tick < 2000 && clock.TimeToSlot(hour) > 0.5f * lead; ++tick)
        TickPark();
    show->RequestStart(1);
    ASSERT_EQ(show->m_Enabled, 1);
    for (int tick = 0; tick < 200 && !show->m_StartRequest; ++tick)
        TickPark();
    ASSERT_EQ(show->m_StartRequest, 1) << "the schedule did not start the show";
    ASSERT_EQ(show->m_State, stSHOW_NOT_RUNNING) << "the show was announced";
    ASSERT_EQ(State(), pvwSTATE_CAGE_SELECTED);
    port::win32::InjectMouseButton(window, 1, false, x, y);
    ASSERT_TRUE(m_Driver.StepWithoutDrawing());
    ASSERT_EQ(cage->m_pOccupant, nullptr) << "the fighter was not taken out of its cage";
    ASSERT_GE(show->m_State, stSHOW_AWAITING) << "the show did not start";
    ASSERT_EQ(show->m_Participants.size(), 2u);

    spEnclosureManager& enclosures = SimPark()->GetEnclosureManager();
    const saDinosaur* out = first->GetDinosaur();
    bool opened = false, ended = false;
    for (int tick = 0; tick < 1500 && !ended; ++tick) {
        TickPark();
        if (show->m_State >= stSHOW_OPENING && !opened) {
            opened = true;
            EXPECT_EQ(show->m_Participants, stDinosaurList{second->GetDinosaur()})
                << "the cages opened on others than the fighter left in its cage";
        }
        ended = opened && show->m_State == stSHOW_NOT_RUNNING;
    }
    ASSERT_TRUE(opened) << "the cages never opened: \"" << stShowStateName(show->m_State) << "\"";
    EXPECT_TRUE(ended) << "the run never ended";
    const stFence* fence = home->GetFence();
    EXPECT_TRUE(fence->ContainsDinosaur(out) &&
                std::find(fence->m_Inside.begin(), fence->m_Inside.end(), out) != fence->m_Inside.end() &&
                !enclosures.IsInTransfer(out))
        << "the fighter left out is not at home";
    const apDinosaurBehavior* behavior = Park()->GetBehaviorManager()->FindDinosaurBehavior(out);
    ASSERT_NE(behavior, nullptr);
    EXPECT_EQ(behavior->GetState(), apPLACE_FENCE) << "the fighter left out does not live in its enclosure";
}

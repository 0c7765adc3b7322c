#include <gtest/gtest.h>

#include <vector>

#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "AI/Src/ParkBehavior/apSimuDinosaur.h"
#include "AI/Src/ParkBehavior/apfRoadPath.h"
#include "AI/Src/ShowBehavior/asElementItemBehavior.h"
#include "SIMU/Src/SimuAttraction/stTeleport.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "tests/AI/ParkBehavior/apBehaviorTestSupport.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"

namespace {

using aptest::BehaviorTest;

class apBehaviorManagerTest : public BehaviorTest {
protected:
    // A park with one of every behaviour kind: a fence with two dinosaurs,
    // a show with one contestant, a farm keeper, two visitors.
    void BuildPark()
    {
        m_pFence = AddFence(520, 530, 570, 580, "FenceWood");
        m_pShow = AddShow(400, 520, 460, 580, "ShowArena");
        m_pFenceBehavior = FenceBehavior(m_pFence);
        m_pShowBehavior = ShowBehavior(m_pShow);
        for (const char* name : {"Trike", "Anky", "Stego"}) {
            saDinosaur* d = AddDinosaur(name);
            m_Dinos.push_back(m_Manager->AddDinosaur(d, 0, 0, 0));
        }
        m_Dinos[0]->JoinFence(m_pFence, m_pFenceBehavior);
        m_Dinos[1]->JoinFence(m_pFence, m_pFenceBehavior);
        m_Dinos[2]->JoinShow(m_pShow, m_pShowBehavior);
        m_pFarm = Open(AddBuilding(440, 507, 0, "Farm"));
        saEmployee* keeper = AddEmployee("Keeper");
        keeper->AssignWorkPlace(m_pFarm);
        m_Manager->AddEmployee(keeper);
        Visitor();
        Visitor();
    }
    std::vector<unsigned char> SaveBytes(bool world)
    {
        krTestMemoryStream out;
        EXPECT_TRUE(m_Manager->Save(out, world));
        return out.Bytes();
    }

    stFence* m_pFence = nullptr;
    stShow* m_pShow = nullptr;
    asFenceBehavior* m_pFenceBehavior = nullptr;
    asShowBehavior* m_pShowBehavior = nullptr;
    spBuilding* m_pFarm = nullptr;
    std::vector<apDinosaurBehavior*> m_Dinos;
};

TEST_F(apBehaviorManagerTest, FenceLeaversLeaveBeforeNewcomersJoin)
{
    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    asFenceBehavior* fb = FenceBehavior(fence);
    apDinosaurBehavior* leaver = m_Manager->AddDinosaur(AddDinosaur("Trike"), 0, 0, 0);
    apDinosaurBehavior* newcomer = m_Manager->AddDinosaur(AddDinosaur("Anky"), 0, 0, 0);
    apDinosaurBehavior* both = m_Manager->AddDinosaur(AddDinosaur("Stego"), 0, 0, 0);
    leaver->JoinFence(fence, fb);
    both->JoinFence(fence, fb);

    fence->m_Notify = 1;
    fence->m_Left = {leaver->GetDinosaur(), both->GetDinosaur()};
    fence->m_Entered = {newcomer->GetDinosaur(), both->GetDinosaur()};
    m_Manager->Tick(0.1f);

    EXPECT_EQ(leaver->GetState(), apPLACE_NONE);
    EXPECT_EQ(leaver->GetFencePlanner().GetBehavior(), nullptr);
    EXPECT_EQ(newcomer->GetState(), apPLACE_FENCE);
    EXPECT_EQ(newcomer->GetFencePlanner().GetBehavior(), fb);
    // Left and came back in the same tick: it is in.
    EXPECT_EQ(both->GetState(), apPLACE_FENCE);
    EXPECT_EQ(both->GetFencePlanner().GetBehavior(), fb);
    EXPECT_EQ(fb->GetParticipantCount(), 2u);
}

// Dinosaurs join their fence in the order they came in, not the order they
// were bought in, and a load (from the fence's saved order) joins them the
// same way: the fence's dinosaur items, and every planner's candidates, come
// out in the order they had before the save.
TEST_F(apBehaviorManagerTest, DinosaursJoinTheirFenceInTheOrderTheyCameIn)
{
    std::vector<apDinosaurBehavior*> d;
    for (const char* name : {"Trike", "Anky", "Stego"})
        d.push_back(m_Manager->AddDinosaur(AddDinosaur(name), 0, 0, 0));
    const auto itemsAre = [](asFenceBehavior* fb, std::vector<apDinosaurBehavior*> order) {
        ASSERT_EQ(fb->GetDinosaurItemCount(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(fb->GetDinosaurItem(i), fb->FindDinosaurItem(&order[i]->GetFencePlanner())) << i;
    };

    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    asFenceBehavior* fb = FenceBehavior(fence);
    fence->m_Notify = 1;
    fence->m_Entered = {d[2]->GetDinosaur(), d[0]->GetDinosaur()};
    m_Manager->Tick(0.1f);
    itemsAre(fb, {d[2], d[0]});

    stFence* loaded = AddFence(380, 430, 430, 480, "FenceWood");
    asFenceBehavior* lb = FenceBehavior(loaded);
    loaded->m_Inside = {d[1]->GetDinosaur(), d[2]->GetDinosaur(), d[0]->GetDinosaur()};
    m_Manager->JoinAttractionDinosaurs(loaded, lb);
    itemsAre(lb, {d[1], d[2], d[0]});
}

// A contestant goes from its enclosure to its show and back; the enclosure
// lets it go (its transfer's midpoint, seen by the next tick) before or after
// the show takes it, and takes it back before or after the show lets it go.
// Whatever the order, it plans its walks with the path finder of the
// attraction it is in.
TEST_F(apBehaviorManagerTest, AContestantKeepsThePathFinderOfTheAttractionItIsIn)
{
    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    stShow* show = AddShow(400, 520, 460, 580, "ShowArena");
    asFenceBehavior* fb = FenceBehavior(fence);
    asShowBehavior* sb = ShowBehavior(show);
    // Dinosaurs that stay, to learn each attraction's path finder.
    apDinosaurBehavior* resident = m_Manager->AddDinosaur(AddDinosaur("Anky"), 0, 0, 0);
    apDinosaurBehavior* other = m_Manager->AddDinosaur(AddDinosaur("Anky"), 0, 0, 0);
    resident->JoinFence(fence, fb);
    other->JoinShow(show, sb);
    const apfDinoPath* fencePath = resident->GetSimuDinosaur().GetPathFinder();
    const apfDinoPath* showPath = other->GetSimuDinosaur().GetPathFinder();
    ASSERT_NE(fencePath, nullptr);
    ASSERT_NE(showPath, nullptr);
    ASSERT_NE(fencePath, showPath);

    const auto fenceTick = [&](apDinosaurBehavior* d, bool leaving) {
        fence->m_Notify = 1;
        fence->m_Left.clear();
        fence->m_Entered.clear();
        (leaving ? fence->m_Left : fence->m_Entered).push_back(d->GetDinosaur());
        m_Manager->Tick(0.1f);
        fence->m_Left.clear();
        fence->m_Entered.clear();
        fence->m_Notify = 0;
    };
    for (const bool showTakesFirst : {true, false})
        for (const bool fenceTakesBackFirst : {true, false}) {
            SCOPED_TRACE(
                std::string(showTakesFirst ? "show takes, enclosure lets go" : "enclosure lets go, show takes") +
                (fenceTakesBackFirst ? "; enclosure takes back, show lets go"
                                     : "; show lets go, enclosure takes back"));
            apDinosaurBehavior* d = m_Manager->AddDinosaur(AddDinosaur("Trike"), 0, 0, 0);
            fenceTick(d, false);
            ASSERT_EQ(d->GetSimuDinosaur().GetPathFinder(), fencePath);
            if (showTakesFirst) {
                d->JoinShow(show, sb);
                fenceTick(d, true);
            } else {
                fenceTick(d, true);
                d->JoinShow(show, sb);
            }
            EXPECT_EQ(d->GetState(), apPLACE_SHOW);
            EXPECT_EQ(d->GetSimuDinosaur().GetPathFinder(), showPath) << "out in the show";
            EXPECT_EQ(d->GetDinosaur()->GetMotion().GetPathFinder(), showPath);
            if (fenceTakesBackFirst) {
                fenceTick(d, false);
                d->LeaveShow(sb);
            } else {
                d->LeaveShow(sb);
                fenceTick(d, false);
            }
            EXPECT_EQ(d->GetState(), apPLACE_FENCE);
            EXPECT_EQ(d->GetSimuDinosaur().GetPathFinder(), fencePath) << "back in the enclosure";
            EXPECT_EQ(d->GetDinosaur()->GetMotion().GetPathFinder(), fencePath);
            fenceTick(d, true);
            EXPECT_EQ(d->GetSimuDinosaur().GetPathFinder(), nullptr) << "in no attraction";
            m_Manager->RemoveDinosaur(d);
        }
}

// A contestant back home from one show while another show's bout awaits it
// is saved in its enclosure; a load joins the enclosures' dinosaurs, then the
// shows', then reads the behaviours: it plans with the enclosure's path
// finder again, not the show's (over whose ground it found no walk in its
// enclosure and starved beside its lunch box).
TEST_F(apBehaviorManagerTest, ALoadedContestantBackHomePlansOverItsEnclosure)
{
    stFence* fence = AddFence(520, 530, 570, 580, "FenceWood");
    stShow* show = AddShow(400, 520, 460, 580, "ShowArena");
    asFenceBehavior* fb = FenceBehavior(fence);
    asShowBehavior* sb = ShowBehavior(show);
    apDinosaurBehavior* d = m_Manager->AddDinosaur(AddDinosaur("Trike"), 0, 0, 0);
    apDinosaurBehavior* other = m_Manager->AddDinosaur(AddDinosaur("Anky"), 0, 0, 0);
    other->JoinShow(show, sb);
    const apfDinoPath* showPath = other->GetSimuDinosaur().GetPathFinder();
    d->JoinShow(show, sb);
    d->JoinFence(fence, fb);
    const apfDinoPath* fencePath = d->GetSimuDinosaur().GetPathFinder();
    ASSERT_EQ(d->GetState(), apPLACE_FENCE);
    ASSERT_NE(fencePath, nullptr);
    ASSERT_NE(fencePath, showPath);
    const std::vector<unsigned char> saved = SaveBytes(false);

    // The park the save is loaded over lets its dinosaurs go first.
    d->LeaveFence(fb);
    d->LeaveShow(sb);
    ASSERT_EQ(d->GetSimuDinosaur().GetPathFinder(), nullptr);
    fence->m_Inside = {d->GetDinosaur()};
    show->m_Participants = {d->GetDinosaur()};
    show->m_State = stSHOW_AWAITING;
    m_Manager->JoinAttractionDinosaurs(fence, fb);
    m_Manager->JoinShowDinosaurs(show, sb);
    ASSERT_EQ(d->GetSimuDinosaur().GetPathFinder(), showPath);
    krTestMemoryStream in(saved);
    ASSERT_TRUE(m_Manager->Load(in, apBehaviorManager::kSaveVersion, false));
    EXPECT_EQ(d->GetState(), apPLACE_FENCE);
    EXPECT_EQ(d->GetSimuDinosaur().GetPathFinder(), fencePath);
    EXPECT_EQ(d->GetDinosaur()->GetMotion().GetPathFinder(), fencePath);
    EXPECT_EQ(SaveBytes(false), saved);
    show->m_Participants.clear();
    show->m_State = stSHOW_NOT_RUNNING;
}

TEST_F(apBehaviorManagerTest, AtMostFiveVisitorsChooseATargetInOneTick)
{
    std::vector<apVisitorBehavior*> visitors;
    for (int i = 0; i < 6; ++i)
        visitors.push_back(Visitor());
    m_Manager->Tick(0.1f);
    EXPECT_EQ(g_apVisitorDecisions, 5);
    apVisitorBehavior* sixth = visitors.back();
    EXPECT_EQ(sixth->GetState(), apHUMAN_IDLE);
    EXPECT_EQ(sixth->GetResult(), apRESULT_NONE);
    EXPECT_TRUE(sixth->GetRoute().empty());

    m_Manager->Tick(0.1f);
    EXPECT_TRUE(sixth->GetResult() != apRESULT_NONE || sixth->GetState() != apHUMAN_IDLE);
}

TEST_F(apBehaviorManagerTest, VisitorsThatLeftAreNoLongerUpdated)
{
    apVisitorBehavior* v = Visitor();
    v->GetVisitor()->m_Gone = 1;
    m_Manager->Tick(0.1f);
    EXPECT_EQ(g_apVisitorDecisions, 0);
    EXPECT_EQ(v->GetResult(), apRESULT_NONE);
}

TEST_F(apBehaviorManagerTest, TheSectionRoundTripsByteForByte)
{
    BuildPark();
    for (int i = 0; i < 20; ++i)
        m_Manager->Tick(0.1f);
    const std::vector<unsigned char> saved = SaveBytes(false);
    const std::vector<unsigned char> world = SaveBytes(true);
    // The world file leaves the visitors out.
    EXPECT_LT(world.size(), saved.size());

    krTestMemoryStream in(saved);
    ASSERT_TRUE(m_Manager->Load(in, apBehaviorManager::kSaveVersion, false));
    EXPECT_EQ(SaveBytes(false), saved);
    krTestMemoryStream inWorld(world);
    ASSERT_TRUE(m_Manager->Load(inWorld, apBehaviorManager::kSaveVersion, true));
    EXPECT_EQ(SaveBytes(true), world);
}

TEST_F(apBehaviorManagerTest, OldVersionsReadNothing)
{
    BuildPark();
    const std::vector<unsigned char> saved = SaveBytes(false);
    struct Case {
        std::int32_t version;
        bool world;
        bool reads;
    };
    for (const Case& c : {Case{16, false, false}, Case{17, false, true}, Case{20, true, false}, Case{32, true, false},
                          Case{33, true, true}}) {
        krTestMemoryStream in(saved);
        EXPECT_TRUE(m_Manager->Load(in, c.version, c.world) || c.reads) << c.version;
        EXPECT_EQ(in.Tell() > 0, c.reads) << c.version << " world " << c.world;
    }
}

TEST_F(apBehaviorManagerTest, ADamagedSectionIsRefused)
{
    BuildPark();
    const std::vector<unsigned char> saved = SaveBytes(false);
    // Every cut of the section is refused, none crashes.
    for (std::size_t cut = 0; cut < saved.size(); cut += 7) {
        krTestMemoryStream in(std::vector<unsigned char>(saved.begin(), saved.begin() + cut));
        EXPECT_FALSE(m_Manager->Load(in, apBehaviorManager::kSaveVersion, false)) << cut;
    }
    // A count that is not the park's.
    for (std::int32_t count : {-1, 2, 4, 0x7FFFFFFF}) {
        krTestMemoryStream in;
        in.PutInt32(count);
        in.Rewind();
        EXPECT_FALSE(m_Manager->Load(in, apBehaviorManager::kSaveVersion, false)) << count;
    }
}

TEST_F(apBehaviorManagerTest, RemovingAnAttractionReleasesItsDinosaurs)
{
    BuildPark();
    m_Manager->RemoveShow(m_pShowBehavior);
    EXPECT_EQ(m_Dinos[2]->GetState(), apPLACE_NONE);
    EXPECT_EQ(m_Dinos[2]->GetShowPlanner().GetBehavior(), nullptr);
    m_Manager->RemoveFence(m_pFenceBehavior);
    EXPECT_EQ(m_Dinos[0]->GetState(), apPLACE_NONE);
    m_Manager->Tick(0.1f);
    for (apDinosaurBehavior* d : m_Dinos)
        m_Manager->RemoveDinosaur(d);
    EXPECT_EQ(m_Manager->GetDinosaurCount(), 0u);
    EXPECT_EQ(m_Manager->FindAttractionBehavior(m_pShow), nullptr);
}

TEST_F(apBehaviorManagerTest, ContestantsReactToAnItemEvent)
{
    BuildPark();
    apDinosaurBehavior* a = m_Dinos[2];
    apDinosaurBehavior* b = m_Manager->AddDinosaur(AddDinosaur("Trike"), 0, 0, 0);
    m_pShow->m_Participants = {a->GetDinosaur(), b->GetDinosaur()};
    b->JoinShow(m_pShow, m_pShowBehavior);
    m_Manager->Post(apEVENT_CONTESTANTS_REACT, &a->GetSimuDinosaur(), nullptr);
    m_Manager->Post(apEVENT_TELEPORT, &a->GetSimuDinosaur(), nullptr);
    ASSERT_EQ(m_Manager->GetPendingEventCount(), 2u);
    m_Manager->ProcessItemEvents();
    EXPECT_EQ(m_Manager->GetPendingEventCount(), 0u);
    // The other contestant got the reaction order, the source did not.
    EXPECT_EQ(b->GetSimuDinosaur().GetNextAction() == 7 || b->GetSimuDinosaur().GetCurrentAction() == 7, true);
    EXPECT_NE(a->GetSimuDinosaur().GetNextAction(), 7);
}

TEST_F(apBehaviorManagerTest, AShowTeleportSendsItsDinosaurToTheLinkedTile)
{
    // Two teleport tiles of the game's own design, the first linked to the
    // second: the teleport event of a contestant on the first starts its
    // transfer to the second's centre.
    BuildPark();
    apDinosaurBehavior* contestant = m_Dinos[2];
    auto* from = dynamic_cast<stTeleport*>(AddFeature(m_pShow, 10, 10, "Teleport"));
    auto* to = dynamic_cast<stTeleport*>(AddFeature(m_pShow, 40, 40, "Teleport"));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    from->m_Links = {to};
    m_Manager->RegisterItem(m_pShowBehavior, from, Feature("Teleport"));
    asElementItemBehavior* item = m_pShowBehavior->GetItem(m_pShowBehavior->GetItemCount() - 1);
    m_Manager->Post(apEVENT_TELEPORT, &contestant->GetSimuDinosaur(), item);
    m_Manager->ProcessItemEvents();
    EXPECT_TRUE(Park().GetEnclosureManager().IsInTransfer(contestant->GetDinosaur()))
        << "the destination tile was refused";
}

TEST_F(apBehaviorManagerTest, SellingABuildingForgetsTheVisitorsVisit)
{
    apVisitorBehavior* v = Visitor();
    spBuilding* shop = Open(AddBuilding(480, 507, 0, "Restaurant"));
    v->SetDestination(shop);
    v->SetState(apHUMAN_WALKING);
    m_Manager->OnBuildingRemoved(shop);
    EXPECT_EQ(v->GetDestination(), nullptr);
    EXPECT_EQ(v->GetResult(), apRESULT_FAILURE);
    m_Manager->Tick(0.1f);
    EXPECT_EQ(v->GetState(), apHUMAN_IDLE);
}

TEST_F(apBehaviorManagerTest, AWithdrawnItemLosesItsSlotsAndEventsOnGoneItemsAreDropped)
{
    BuildPark();
    const pwdFeatureRecord* feature = Feature("LunchBox");
    stElement* box = AddFeature(m_pFence, 5, 5, "LunchBox");
    m_Manager->RegisterItem(m_pFenceBehavior, box, feature);
    ASSERT_EQ(m_pFenceBehavior->GetItemCount(), 1u);
    asElementItemBehavior* item = m_pFenceBehavior->GetItem(0);
    int slots = 0;
    for (std::size_t i = 0; i < m_pFenceBehavior->GetSlotCount(); ++i)
        if (m_pFenceBehavior->GetSlot(i)->m_pItem == item)
            ++slots;
    ASSERT_GT(slots, 0);
    m_Manager->Post(apEVENT_ITEM_WITHDRAWN, &m_Dinos[0]->GetSimuDinosaur(), item);
    m_Manager->Tick(0.1f);
    EXPECT_EQ(m_Manager->GetPendingEventCount(), 0u);
    for (std::size_t i = 0; i < m_pFenceBehavior->GetSlotCount(); ++i) {
        if (m_pFenceBehavior->GetSlot(i)->m_pItem == item) {
            EXPECT_EQ(m_pFenceBehavior->GetSlot(i)->m_Enabled, 0);
        }
    }

    // The element is sold before the event runs: the event goes with it.
    m_Manager->Post(apEVENT_ITEM_WITHDRAWN, &m_Dinos[0]->GetSimuDinosaur(), item);
    m_Manager->UnregisterItem(m_pFenceBehavior, 0);
    EXPECT_EQ(m_Manager->GetPendingEventCount(), 0u);
    // And with the dinosaur that posted it.
    m_Manager->Post(apEVENT_CONTESTANTS_REACT, &m_Dinos[2]->GetSimuDinosaur(), nullptr);
    m_Manager->RemoveDinosaur(m_Dinos[2]);
    EXPECT_EQ(m_Manager->GetPendingEventCount(), 0u);
}

} // namespace

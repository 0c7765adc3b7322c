#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/SimuAttraction/stFenceShowTestSupport.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"

namespace {

class spEnclosureManagerTest : public sttest::AttractionTest {
protected:
    void SetUp() override
    {
        sttest::AttractionTest::SetUp();
        m_pShow = std::make_unique<stShow>(2, 2, 20, 20, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
        m_pHome = std::make_unique<stFence>(30, 2, 60, 30, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
        m_pOther = std::make_unique<stFence>(30, 34, 60, 60, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
        m_Shows.push_back(m_pShow.get());
        m_Fences = {m_pHome.get(), m_pOther.get()};
        m_pCage = static_cast<stCage*>(m_pShow->AddElement(4, 6, 1, Feature("Cage"), 0));
    }
    void TearDown() override
    {
        m_pShow.reset();
        m_pHome.reset();
        m_pOther.reset();
        sttest::AttractionTest::TearDown();
    }
    // A dinosaur living in the home fence, inside its walls.
    saDinosaur& Resident()
    {
        saDinosaur& d = NewDino(0, 0, 40, 10);
        m_pHome->AddDinosaur(&d);
        const float at[2] = {40.0f, 10.0f};
        const float east[2] = {1.0f, 0.0f};
        m_pHome->EnterDinosaur(&d, at, east);
        return d;
    }
    // The dinosaur is a participant held by the cage.
    void Participate(saDinosaur& d)
    {
        m_pShow->AssignDinosaur(&d, m_pCage);
        m_pShow->m_Participants.push_back(&d);
        m_pShow->m_ReadyFlags.push_back(0);
    }
    // Raises a show event for the next tick only.
    void Event(std::uint8_t stShow::*flag)
    {
        m_pShow->m_Notify = 1;
        (*m_pShow).*flag = 1;
    }
    void ClearEvents()
    {
        m_pShow->m_Notify = 0;
        m_pShow->m_Started = m_pShow->m_NewBout = m_pShow->m_Ended = m_pShow->m_ParticipantOut = 0;
    }
    bool Inside(const stFence& f, const saDinosaur& d) const
    {
        return std::find(f.m_Inside.begin(), f.m_Inside.end(), &d) != f.m_Inside.end();
    }

    std::unique_ptr<stShow> m_pShow;
    std::unique_ptr<stFence> m_pHome;
    std::unique_ptr<stFence> m_pOther;
    stCage* m_pCage = nullptr;
    spShowList m_Shows;
    spFenceList m_Fences;
};

} // namespace

// Each kind's duration in ticks of 1.0 s, and the started and finished lists
// of the frames in which it begins and ends.
TEST_F(spEnclosureManagerTest, TransferTimingByKind)
{
    struct Case {
        std::int32_t kind;
        int finishingTick;
    };
    const Case cases[] = {{spTRANSFER_OUT_OF_PARK, 3}, {spTRANSFER_FENCE_TO_FENCE, 4}, {spTRANSFER_REPOSITION, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        spEnclosureManager manager(&m_Shows, &m_Fences);
        saDinosaur& d = Resident();
        const float to[2] = {40.0f, 40.0f};
        const float north[2] = {0.0f, 1.0f};
        if (c.kind == spTRANSFER_OUT_OF_PARK)
            manager.TeleportOut(&d);
        else if (c.kind == spTRANSFER_FENCE_TO_FENCE)
            manager.MoveToFence(&d, m_pHome.get(), m_pOther.get(), to, north);
        else
            manager.Reposition(&d, to);
        manager.TeleportOut(&d); // already in transfer: ignored
        ASSERT_EQ(manager.GetActive().size(), 1u);
        EXPECT_TRUE(manager.IsInTransfer(&d));
        EXPECT_EQ(manager.GetActive()[0].m_Duration, spEnclosureManager::DurationOf(c.kind));
        for (int tick = 1; tick <= c.finishingTick; ++tick) {
            manager.Tick(1.0f);
            EXPECT_EQ(manager.GetFinished().size(), tick == c.finishingTick ? 1u : 0u) << tick;
        }
        EXPECT_FALSE(manager.IsInTransfer(&d));
        EXPECT_EQ(manager.GetFinished()[0].m_Kind, c.kind);
        EXPECT_EQ(manager.GetFinished()[0].m_Done, 1);
        manager.Tick(1.0f);
        EXPECT_TRUE(manager.GetFinished().empty());
        m_pHome->m_Dinosaurs.clear();
        m_pOther->m_Dinosaurs.clear();
    }
}

// A new dinosaur's arrival: 3 s at the spot where it stands, nothing done
// to it on the way, no second record while one runs; the running record is
// what the fence insertion watches.
TEST_F(spEnclosureManagerTest, ArrivalRunsThreeSecondsWhereTheDinosaurStands)
{
    spEnclosureManager manager(&m_Shows, &m_Fences);
    saDinosaur& d = Resident();
    EXPECT_EQ(manager.FindActive(&d), nullptr);
    manager.AddArrival(&d);
    manager.AddArrival(&d);
    const float to[2] = {40.0f, 45.0f};
    const float north[2] = {0.0f, 1.0f};
    // Already has a record: refused, and the caller is told.
    EXPECT_FALSE(manager.MoveToFence(&d, m_pHome.get(), m_pOther.get(), to, north));
    ASSERT_EQ(manager.GetActive().size(), 1u);
    ASSERT_EQ(manager.GetStarted().size(), 1u);
    const spTransfer* arrival = manager.FindActive(&d);
    ASSERT_NE(arrival, nullptr);
    EXPECT_EQ(arrival->m_Kind, spTRANSFER_ARRIVAL);
    EXPECT_EQ(arrival->m_Duration, 3.0f);
    EXPECT_EQ(arrival->m_Destination[0], 40.0f);
    EXPECT_EQ(arrival->m_Destination[1], 10.0f);
    EXPECT_EQ(arrival->m_StartPosition[0], 40.0f);
    EXPECT_EQ(arrival->m_Direction[0], 1.0f);

    manager.Tick(1.0f);
    manager.Tick(0.6f);
    arrival = manager.FindActive(&d);
    ASSERT_NE(arrival, nullptr);
    EXPECT_GT(arrival->m_Elapsed, arrival->m_Duration * 0.5f);
    EXPECT_TRUE(Inside(*m_pHome, d)) << "the mid-point of an arrival moved the dinosaur";
    EXPECT_EQ(d.GetCellX(), 40);
    manager.Tick(1.5f);
    EXPECT_EQ(manager.FindActive(&d), nullptr);
    ASSERT_EQ(manager.GetFinished().size(), 1u);
    EXPECT_TRUE(Inside(*m_pHome, d));

    manager.AddArrival(nullptr);
    EXPECT_TRUE(manager.GetActive().empty());
}

TEST_F(spEnclosureManagerTest, PlayerAndBehaviourMoves)
{
    spEnclosureManager manager(&m_Shows, &m_Fences);
    saDinosaur& d = Resident();
    // A reposition of 0.5 s with a step of 1.0 moves and ends in one tick,
    // keeping the heading.
    const float spot[2] = {44.7f, 12.2f};
    manager.Reposition(&d, spot);
    EXPECT_EQ(manager.GetStarted().size(), 1u);
    manager.Tick(1.0f);
    EXPECT_EQ(d.GetCellX(), 44);
    EXPECT_EQ(d.GetCellY(), 12);
    EXPECT_EQ(manager.GetFinished().size(), 1u);
    EXPECT_TRUE(manager.GetStarted().empty());

    // Fence to fence: the dinosaur changes fence at the mid-point.
    const float to[2] = {40.0f, 45.0f};
    const float north[2] = {0.0f, 1.0f};
    manager.MoveToFence(&d, m_pHome.get(), m_pOther.get(), to, north);
    manager.Tick(1.0f);
    EXPECT_TRUE(m_pHome->ContainsDinosaur(&d));
    manager.Tick(1.0f);
    EXPECT_FALSE(m_pHome->ContainsDinosaur(&d));
    EXPECT_TRUE(m_pOther->ContainsDinosaur(&d));
    EXPECT_TRUE(Inside(*m_pOther, d));
    EXPECT_EQ(d.GetCellX(), 40);
    EXPECT_EQ(d.GetCellY(), 45);
}

TEST_F(spEnclosureManagerTest, ShowDrivenMoves)
{
    spEnclosureManager manager(&m_Shows, &m_Fences);
    saDinosaur& d = Resident();
    saDinosaur& stray = NewDino(); // belongs to no fence
    Participate(d);
    Event(&stShow::m_Started);

    // Tick 1 starts it; the cage placement comes when 2.0 s are reached,
    // the arrival at 4.0 s.
    manager.Tick(1.0f);
    ASSERT_EQ(manager.GetStarted().size(), 1u);
    EXPECT_EQ(manager.GetStarted()[0].m_Kind, spTRANSFER_INTO_SHOW);
    EXPECT_EQ(manager.GetStarted()[0].m_pSourceFence, m_pHome.get());
    EXPECT_EQ(manager.GetStarted()[0].m_Destination[0], 6.0f);
    EXPECT_EQ(manager.GetStarted()[0].m_Direction[1], 1.0f); // cage rotation 1
    ClearEvents();
    // Eliminated while still on the way: no second transfer this tick.
    Event(&stShow::m_ParticipantOut);
    m_pShow->m_Eliminated = {&d};
    manager.Tick(1.0f);
    EXPECT_TRUE(manager.GetStarted().empty());
    EXPECT_EQ(d.GetCellX(), m_pCage->CentreX());
    EXPECT_EQ(d.GetCellY(), m_pCage->CentreY());
    EXPECT_FALSE(Inside(*m_pHome, d));
    EXPECT_TRUE(m_pHome->ContainsDinosaur(&d));
    ClearEvents();
    m_pShow->m_Eliminated.clear();
    manager.Tick(1.0f);
    EXPECT_EQ(m_pShow->m_ReadyFlags[0], 0);
    manager.Tick(1.0f);
    EXPECT_EQ(m_pShow->m_ReadyFlags[0], 1);
    EXPECT_EQ(manager.GetFinished().size(), 1u);

    // The show ends: back to the home fence, out of the participants at the
    // mid-point, inside the walls at the end. A participant without a fence
    // goes to the park's centre.
    m_pShow->m_Participants.push_back(&stray);
    Event(&stShow::m_Ended);
    manager.Tick(1.0f);
    ASSERT_EQ(manager.GetStarted().size(), 2u);
    EXPECT_EQ(manager.GetStarted()[0].m_Kind, spTRANSFER_BACK_FROM_SHOW);
    EXPECT_EQ(manager.GetStarted()[1].m_Destination[0], 512.0f);
    ClearEvents();
    manager.Tick(1.0f);
    EXPECT_TRUE(m_pShow->m_Participants.empty());
    manager.Tick(1.0f);
    manager.Tick(1.0f);
    EXPECT_TRUE(Inside(*m_pHome, d));
    EXPECT_GE(d.GetCellX(), 30);
    EXPECT_LE(d.GetCellX(), 60);
    EXPECT_EQ(stray.GetCellX(), 512);
    EXPECT_TRUE(manager.GetActive().empty());
}

TEST_F(spEnclosureManagerTest, TransferWithoutCageIsDropped)
{
    spEnclosureManager manager(&m_Shows, &m_Fences);
    saDinosaur& d = Resident();
    Participate(d);
    Event(&stShow::m_NewBout);
    manager.Tick(1.0f);
    ClearEvents();
    ASSERT_EQ(manager.GetStarted().size(), 1u);
    EXPECT_EQ(manager.GetStarted()[0].m_pSourceFence, nullptr);
    m_pShow->UnassignDinosaur(&d);
    manager.Tick(1.0f);
    EXPECT_TRUE(manager.GetActive().empty());
    EXPECT_EQ(manager.GetFinished().size(), 1u);
    EXPECT_EQ(d.GetCellX(), 40);
    EXPECT_TRUE(Inside(*m_pHome, d));
    EXPECT_EQ(m_pShow->m_ReadyFlags[0], 0);
}

TEST_F(spEnclosureManagerTest, SavedForms)
{
    spEnclosureManager manager(&m_Shows, &m_Fences);
    saDinosaur& a = Resident();
    saDinosaur& b = NewDino();
    const float to[2] = {40.0f, 45.0f};
    const float north[2] = {0.0f, 1.0f};
    manager.MoveToFence(&a, m_pHome.get(), m_pOther.get(), to, north);
    manager.Tick(0.25f);
    manager.Reposition(&b, to);
    manager.TeleportOut(&b);

    krTestMemoryStream stream;
    ASSERT_TRUE(manager.Save(stream));
    // Started 1, active 2, finished 0.
    EXPECT_EQ(stream.Bytes().size(), 12u + 3u * spEnclosureManager::kSavedTransferSize);

    spEnclosureManager loaded(&m_Shows, &m_Fences);
    stream.Rewind();
    ASSERT_TRUE(loaded.Load(stream, spSAVE_VERSION));
    ASSERT_EQ(loaded.GetStarted().size(), 1u);
    ASSERT_EQ(loaded.GetActive().size(), 2u);
    const spTransfer& t = loaded.GetActive()[0];
    EXPECT_EQ(t.m_Kind, spTRANSFER_FENCE_TO_FENCE);
    EXPECT_EQ(t.m_pDinosaur, &a);
    EXPECT_EQ(t.m_pSourceFence, m_pHome.get());
    EXPECT_EQ(t.m_pDestinationFence, m_pOther.get());
    EXPECT_EQ(t.m_pShow, nullptr);
    EXPECT_EQ(t.m_Elapsed, 0.25f);
    EXPECT_EQ(t.m_Destination[1], 45.0f);
    EXPECT_EQ(t.m_Direction[1], 1.0f);
    EXPECT_EQ(loaded.GetActive()[1].m_pDinosaur, &b);
    EXPECT_TRUE(loaded.IsInTransfer(&b));

    // A version-35 park section has no block.
    spEnclosureManager old(&m_Shows, &m_Fences);
    stream.Rewind();
    EXPECT_TRUE(old.Load(stream, 35));
    EXPECT_TRUE(old.GetActive().empty());

    // Truncated, or an impossible count: refused, the lists unchanged.
    std::vector<unsigned char> cut = stream.Bytes();
    cut.resize(cut.size() - 10);
    krTestMemoryStream shortStream(cut);
    EXPECT_FALSE(loaded.Load(shortStream, spSAVE_VERSION));
    EXPECT_EQ(loaded.GetActive().size(), 2u);
    krTestMemoryStream huge;
    huge.PutInt32(1 << 30);
    huge.Rewind();
    EXPECT_FALSE(loaded.Load(huge, spSAVE_VERSION));

    // Records naming no dinosaur, or of an unknown kind, are dropped.
    std::vector<unsigned char> bytes = stream.Bytes();
    auto put = [&bytes](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] =
                static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    const std::size_t firstActive = 4 + 61 + 4;
    put(firstActive + 45, m_pHome->GetID()); // dinosaur id naming a fence
    put(firstActive + 61, 9);                // kind of the second
    krTestMemoryStream damaged(bytes);
    spEnclosureManager bad(&m_Shows, &m_Fences);
    EXPECT_TRUE(bad.Load(damaged, spSAVE_VERSION));
    EXPECT_TRUE(bad.GetActive().empty());
    EXPECT_EQ(bad.GetStarted().size(), 1u);
}

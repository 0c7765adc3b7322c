#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "Platform/Libs/krLib/core/krStreamTestMemory.h"
#include "SIMU/SimuAttraction/stFenceShowTestSupport.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"

namespace {

// Advances the clock n times by the step.
void AdvanceMany(spParkClock& clock, int n, float step)
{
    for (int i = 0; i < n; ++i)
        clock.Advance(step);
}

class spScheduleTest : public sttest::AttractionTest {
protected:
    void SetUp() override
    {
        sttest::AttractionTest::SetUp();
        m_Timing.m_RunDuration = 120.0f; // park seconds: 2 game seconds at s = 60
        m_Timing.m_AnnouncementLead = 600.0f;
    }
    void TearDown() override
    {
        m_Shows.clear();
        sttest::AttractionTest::TearDown();
    }
    // A show that the schedule may start: enabled and valid.
    stShow* NewShow(bool ready = true)
    {
        const std::int32_t x = 2 + static_cast<std::int32_t>(m_Shows.size() % 5) * 12;
        const std::int32_t y = 2 + static_cast<std::int32_t>(m_Shows.size() / 5) * 12;
        m_Shows.push_back(std::make_unique<stShow>(x, y, x + 8, y + 8, &m_Wall, m_pGrid.get(), &m_Profiles, 0));
        stShow* s = m_Shows.back().get();
        if (ready) {
            s->m_Enabled = 1;
            s->m_Validity = stSHOW_VALID;
        }
        return s;
    }

    float m_Scale = 60.0f;
    pwdShowTiming m_Timing;
    std::vector<std::unique_ptr<stShow>> m_Shows;
};

} // namespace

TEST(spParkClockTest, DayAndHours)
{
    spParkClock clock(60.0f, 9);
    clock.Reset();
    std::int32_t hour, minute, day;
    AdvanceMany(clock, 659, 1.0f);
    clock.GetTime(hour, minute, day);
    EXPECT_EQ(hour, 19);
    EXPECT_EQ(minute, 59);
    EXPECT_EQ(day, 0);
    EXPECT_EQ(clock.m_DayOver, 0);
    // The step that would reach 660 s ends the day and keeps the time.
    clock.Advance(1.0f);
    EXPECT_EQ(clock.m_DayOver, 1);
    EXPECT_LT(clock.m_Time, 660.0f);
    clock.Advance(1.0f);
    EXPECT_EQ(clock.m_Time, 659.0f);
    clock.NewDay();
    clock.GetTime(hour, minute, day);
    EXPECT_EQ(hour, 9);
    EXPECT_EQ(minute, 0);
    EXPECT_EQ(day, 1);
    EXPECT_EQ(clock.m_DayOver, 0);

    // The new hour is reported by the Advance after the one crossing it.
    clock.Reset();
    AdvanceMany(clock, 5, 10.0f);
    clock.Advance(10.0f); // 50 -> 60 crosses 10:00
    EXPECT_EQ(clock.m_HourChanged, 0);
    clock.Advance(10.0f); // 60 -> 70
    EXPECT_EQ(clock.m_HourChanged, 1);
    EXPECT_EQ(clock.CurrentHour(), 1);
    clock.Advance(10.0f);
    EXPECT_EQ(clock.m_HourChanged, 0);

    // Park seconds to game seconds; the time to a slot's hour, wrapping for
    // the current hour's slot.
    EXPECT_FLOAT_EQ(clock.ScaleTime(600.0f), 10.0f);
    clock.Reset();
    AdvanceMany(clock, 2, 10.0f); // previous 10, time 20
    EXPECT_NEAR(clock.TimeToSlot(1), 50.0f, 1e-3f);
    EXPECT_NEAR(clock.TimeToSlot(3), 170.0f, 1e-3f);
    EXPECT_NEAR(clock.TimeToSlot(0), 50.0f + 600.0f, 1e-3f);
}

TEST(spParkClockTest, ZeroScaleIsReplaced)
{
    spParkClock clock(0.0f, 9);
    EXPECT_EQ(clock.m_Scale, 1.0f);
    clock.Advance(100.0f);
    std::int32_t hour, minute, day;
    clock.GetTime(hour, minute, day);
    EXPECT_EQ(hour, 9);
    EXPECT_EQ(minute, 1);
}

TEST_F(spScheduleTest, SlotsAreGivenAndTaken)
{
    spScheduleManager manager(&m_Scale, &m_Timing);
    manager.Reset();
    spShowSchedule& schedule = manager.GetSchedule();
    std::vector<stShow*> shows;
    for (int i = 0; i < 11; ++i) {
        shows.push_back(NewShow());
        schedule.ScheduleShow(shows.back());
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(shows[static_cast<std::size_t>(i)]->m_ScheduleSlot, i + 1);
        EXPECT_EQ(schedule.GetSlot(i + 1), shows[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(shows[10]->m_ScheduleSlot, stSHOW_NOT_SCHEDULED);
    EXPECT_EQ(schedule.GetSlot(0), nullptr);

    // The eleventh show takes slot 3: the show there is told it has none,
    // so its later removal cannot empty slot 3.
    schedule.AssignSlot(shows[10], 3, false);
    EXPECT_EQ(schedule.GetSlot(3), shows[10]);
    EXPECT_EQ(shows[10]->m_ScheduleSlot, 3);
    EXPECT_EQ(shows[2]->m_ScheduleSlot, stSHOW_NOT_SCHEDULED);
    schedule.Unschedule(shows[2]);
    EXPECT_EQ(schedule.GetSlot(3), shows[10]);

    // Moving a show empties its former slot; keeping the old one holds two,
    // and unscheduling then frees both.
    schedule.AssignSlot(shows[0], 3, false);
    EXPECT_EQ(schedule.GetSlot(1), nullptr);
    schedule.AssignSlot(shows[0], 1, true);
    EXPECT_EQ(schedule.GetSlot(1), shows[0]);
    EXPECT_EQ(schedule.GetSlot(3), shows[0]);
    schedule.Unschedule(shows[0]);
    EXPECT_EQ(schedule.GetSlot(1), nullptr);
    EXPECT_EQ(schedule.GetSlot(3), nullptr);
    EXPECT_EQ(shows[0]->m_ScheduleSlot, stSHOW_NOT_SCHEDULED);

    // Slots outside 1..10 are refused.
    schedule.AssignSlot(shows[1], 0, false);
    schedule.AssignSlot(shows[1], 11, false);
    EXPECT_EQ(schedule.GetSlot(2), shows[1]);
    EXPECT_EQ(shows[1]->m_ScheduleSlot, 2);

    schedule.Clear();
    for (int i = 0; i < spShowSchedule::kSlotCount; ++i)
        EXPECT_EQ(schedule.GetSlot(i), nullptr);
}

TEST_F(spScheduleTest, ShowsAreAnnouncedAndStartedInTheirSlots)
{
    spScheduleManager manager(&m_Scale, &m_Timing);
    manager.Reset();
    stShow* first = NewShow();
    stShow* second = NewShow();
    stShow* disabled = NewShow(false);
    manager.GetSchedule().ScheduleShow(first);
    manager.GetSchedule().ScheduleShow(second);
    manager.GetSchedule().ScheduleShow(disabled);
    saDinosaur& a = NewDino();
    saDinosaur& b = NewDino();
    first->m_Contestants = {&a, &b};
    // b already takes part in the second show's run: it is not collected.
    second->m_Participants = {&b};

    // Steps of 10 s: 0 -> 10, ..., 40 -> 50 crosses 9:50 (ten park minutes
    // before slot 1).
    for (int i = 0; i < 4; ++i) {
        manager.Update(10.0f);
        EXPECT_EQ(first->m_State, stSHOW_NOT_RUNNING);
    }
    manager.Update(10.0f);
    EXPECT_EQ(first->m_State, stSHOW_IMMINENT);
    EXPECT_EQ(first->m_Imminent, 1);
    manager.Update(10.0f); // 50 -> 60: 10:00, not reported yet
    EXPECT_EQ(first->m_StartRequest, 0);
    manager.Update(10.0f); // 60 -> 70: the new hour starts slot 1
    EXPECT_EQ(manager.GetSchedule().m_CurrentSlot, 1);
    EXPECT_EQ(first->m_StartRequest, 1);
    EXPECT_FLOAT_EQ(first->m_RunDuration, 2.0f);
    EXPECT_EQ(first->m_Participants, (stDinosaurList{&a}));

    // The second show is announced before 11:00 and started after it; the
    // disabled third never is.
    for (int i = 0; i < 6; ++i)
        manager.Update(10.0f);
    EXPECT_EQ(second->m_StartRequest, 1);
    for (int i = 0; i < 12; ++i)
        manager.Update(10.0f);
    EXPECT_EQ(disabled->m_State, stSHOW_NOT_RUNNING);
    EXPECT_EQ(disabled->m_StartRequest, 0);

    // At the end of the day the current slot goes back to 0.
    for (int i = 0; i < 60; ++i)
        manager.Update(10.0f);
    EXPECT_EQ(manager.GetClock().m_DayOver, 1);
    EXPECT_EQ(manager.GetSchedule().m_CurrentSlot, 0);
}

TEST_F(spScheduleTest, SavedForms)
{
    spScheduleManager manager(&m_Scale, &m_Timing);
    manager.Reset();
    stShow* a = NewShow();
    stShow* b = NewShow();
    manager.GetSchedule().ScheduleShow(a);
    manager.GetSchedule().AssignSlot(b, 7, false);
    for (int i = 0; i < 9; ++i)
        manager.Update(10.0f);
    manager.GetClock().m_Day = 3;

    krTestMemoryStream stream;
    ASSERT_TRUE(manager.Save(stream, false));
    EXPECT_EQ(stream.Bytes().size(), 12u + 4u + 11u * 4u);

    spScheduleManager loaded(&m_Scale, &m_Timing);
    loaded.Reset();
    stream.Rewind();
    ASSERT_TRUE(loaded.Load(stream, spSAVE_VERSION, false));
    EXPECT_EQ(loaded.GetClock().m_Day, 3);
    EXPECT_EQ(loaded.GetClock().m_Time, manager.GetClock().m_Time);
    EXPECT_EQ(loaded.GetClock().m_PreviousTime, manager.GetClock().m_PreviousTime);
    EXPECT_EQ(loaded.GetSchedule().m_CurrentSlot, 1);
    EXPECT_EQ(loaded.GetSchedule().GetSlot(1), a);
    EXPECT_EQ(loaded.GetSchedule().GetSlot(7), b);

    // World files carry nothing; older versions stop at their gates.
    krTestMemoryStream empty;
    EXPECT_TRUE(manager.Save(empty, true));
    EXPECT_TRUE(empty.Bytes().empty());
    struct Gate {
        std::int32_t version;
    };
    for (const Gate& g : {Gate{11}, Gate{12}, Gate{13}}) {
        SCOPED_TRACE(g.version);
        spScheduleManager old(&m_Scale, &m_Timing);
        old.Reset();
        stream.Rewind();
        EXPECT_TRUE(old.Load(stream, g.version, false));
        EXPECT_EQ(old.GetClock().m_Day, g.version >= 12 ? 3 : 0);
        EXPECT_EQ(old.GetSchedule().GetSlot(7), g.version >= 13 ? b : nullptr);
    }

    // Truncated: refused, nothing changed.
    std::vector<unsigned char> bytes = stream.Bytes();
    bytes.resize(bytes.size() - 2);
    krTestMemoryStream shortStream(bytes);
    spScheduleManager cut(&m_Scale, &m_Timing);
    cut.Reset();
    EXPECT_FALSE(cut.Load(shortStream, spSAVE_VERSION, false));
    EXPECT_EQ(cut.GetSchedule().GetSlot(1), nullptr);

    // Ids that name no show (unknown, or a fence) leave their slot empty; a
    // damaged clock and current slot are replaced.
    stFence fence(40, 40, 50, 50, &m_Wall, m_pGrid.get(), &m_Profiles, 0);
    krTestMemoryStream bad;
    bad.PutInt32(-4);
    const float time = -1.0f;
    bad.PutBytes(&time, 4);
    bad.PutBytes(&time, 4);
    bad.PutInt32(99);
    for (std::int32_t id : {0, a->GetID(), fence.GetID(), 9999, 0, 0, 0, 0, 0, 0, 0})
        bad.PutInt32(id);
    bad.Rewind();
    spScheduleManager damaged(&m_Scale, &m_Timing);
    damaged.Reset();
    EXPECT_TRUE(damaged.Load(bad, spSAVE_VERSION, false));
    EXPECT_EQ(damaged.GetClock().m_Day, 0);
    EXPECT_EQ(damaged.GetClock().m_Time, 0.0f);
    EXPECT_EQ(damaged.GetSchedule().m_CurrentSlot, 0);
    EXPECT_EQ(damaged.GetSchedule().GetSlot(1), a);
    EXPECT_EQ(damaged.GetSchedule().GetSlot(2), nullptr);
    EXPECT_EQ(damaged.GetSchedule().GetSlot(3), nullptr);
}

// The game clock and the game-loop scheduler, driven by a clock the test
// sets by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CORE/Src/Gameloop/lpScheduler.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgRasterManager.h"
#include "support/EngineTest.h"

namespace {

class FakeClock : public krClock {
public:
    std::int64_t GetTime() override { return m_Now; }
    std::int64_t m_Now = 1000;
};

class lpSchedulerTest : public EngineTest {
protected:
    std::int64_t GameTime(const lpGameClock& clock) const
    {
        std::int64_t time = -1;
        clock.GetTime(time);
        return time;
    }

    FakeClock m_Clock;
};

// One call of a task as the task saw it.
struct Call {
    std::string m_Task;
    float m_GameStep;
    float m_RealStep;
};

struct Recorder {
    std::vector<Call> m_Calls;
    lpScheduler* m_pScheduler = nullptr;
};

struct TaskParam {
    Recorder* m_pRecorder;
    const char* m_pName;
    // When set, the task disables the tasks of this name (as the park
    // interface's pause does).
    const char* m_pDisables = nullptr;
};

void RecordTask(float gameStep, float realStep, void* param)
{
    auto* p = static_cast<TaskParam*>(param);
    p->m_pRecorder->m_Calls.push_back({p->m_pName, gameStep, realStep});
    if (p->m_pDisables)
        p->m_pRecorder->m_pScheduler->SetTaskEnabled(p->m_pDisables, false);
}

} // namespace

TEST_F(lpSchedulerTest, SpeedFactorTable)
{
    const struct {
        std::int32_t speed;
        double factor;
    } cases[] = {{0, 0.2236}, {25, 0.4729}, {50, 1.0}, {75, 2.1147}, {100, 4.4721}};
    lpGameClock clock(&m_Clock);
    EXPECT_EQ(clock.GetFactor(), 1.0f);
    EXPECT_EQ(clock.GetSpeed(), 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        clock.SetSpeed(c.speed);
        EXPECT_EQ(clock.GetSpeed(), c.speed);
        EXPECT_NEAR(clock.GetFactor(), c.factor, 1e-4);
        // Computed in double, kept as float.
        EXPECT_EQ(clock.GetFactor(), static_cast<float>(std::pow(20.0, (c.speed - 50) / 100.0)));
    }
}

TEST_F(lpSchedulerTest, GameTimeIsTruncatedAndTheStepCapped)
{
    lpGameClock clock(&m_Clock);
    EXPECT_TRUE(clock.IsPaused());
    clock.SetSpeed(100);
    clock.Resume();
    m_Clock.m_Now += 100;
    EXPECT_EQ(GameTime(clock), 447); // 447.21 truncated
    float step = -1.0f;
    clock.GetFrameStep(step, 0);
    EXPECT_FLOAT_EQ(step, 0.2f); // 0.447 capped

    // Below the cap the step is the game time passed, in seconds.
    clock.SetSpeed(50);
    const std::int64_t before = GameTime(clock);
    m_Clock.m_Now += 150;
    clock.GetFrameStep(step, before);
    EXPECT_FLOAT_EQ(step, 0.15f);
}

TEST_F(lpSchedulerTest, PauseResumeAndSpeedChangeWhilePaused)
{
    lpGameClock clock(&m_Clock);
    m_Clock.m_Now += 500; // paused from the start: nothing counts
    EXPECT_EQ(GameTime(clock), 0);
    clock.Resume();
    m_Clock.m_Now += 100;
    EXPECT_EQ(clock.Pause(), 100);
    EXPECT_EQ(clock.Pause(), 100); // a second pause changes nothing
    m_Clock.m_Now += 1000;
    EXPECT_EQ(GameTime(clock), 100);
    float step = -1.0f;
    clock.GetFrameStep(step, 0);
    EXPECT_EQ(step, 0.0f);

    // The speed changes while paused: the accumulated time stays, the new
    // factor counts from the resume.
    clock.SetSpeed(100);
    m_Clock.m_Now += 1000;
    EXPECT_EQ(GameTime(clock), 100);
    clock.Resume(); // one resume after two pauses runs the clock again
    EXPECT_FALSE(clock.IsPaused());
    m_Clock.m_Now += 100;
    EXPECT_EQ(GameTime(clock), 547);
    clock.Resume(); // resuming a running clock changes nothing
    EXPECT_EQ(GameTime(clock), 547);

    // A speed change while running folds the interval in.
    clock.SetSpeed(50);
    m_Clock.m_Now += 10;
    EXPECT_EQ(GameTime(clock), 557);

    // Reset keeps the running or paused state.
    clock.Reset();
    EXPECT_FALSE(clock.IsPaused());
    EXPECT_EQ(GameTime(clock), 0);
    m_Clock.m_Now += 20;
    EXPECT_EQ(GameTime(clock), 20);
    clock.Pause();
    clock.Reset();
    EXPECT_TRUE(clock.IsPaused());
    m_Clock.m_Now += 20;
    EXPECT_EQ(GameTime(clock), 0);
}

TEST_F(lpSchedulerTest, RunHandsTheStepsToEveryTaskInOrder)
{
    lpScheduler scheduler(&m_Clock);
    Recorder recorder;
    TaskParam a{&recorder, "A"}, b{&recorder, "B"};
    ASSERT_TRUE(scheduler.AddTask("First", RecordTask, &a));
    ASSERT_TRUE(scheduler.AddTask("Second", RecordTask, &b));
    EXPECT_FALSE(scheduler.AddTask("NoFunction", nullptr, nullptr));
    EXPECT_EQ(scheduler.GetTaskCount(), 2);

    // Paused (the menu): game step 0, the real step unaffected.
    scheduler.ResetClock();
    m_Clock.m_Now += 250;
    scheduler.Run();
    ASSERT_EQ(recorder.m_Calls.size(), 2u);
    EXPECT_EQ(recorder.m_Calls[0].m_Task, "A");
    EXPECT_EQ(recorder.m_Calls[1].m_Task, "B");
    for (const Call& call : recorder.m_Calls) {
        EXPECT_EQ(call.m_GameStep, 0.0f);
        EXPECT_FLOAT_EQ(call.m_RealStep, 0.25f);
    }

    // A park start: reset and resume. A frame of one real second at speed 50
    // gives a game step of 0.2 and a real step of 1.0.
    recorder.m_Calls.clear();
    scheduler.ResetClock();
    scheduler.GetGameClock()->Resume();
    m_Clock.m_Now += 1000;
    scheduler.Run();
    ASSERT_EQ(recorder.m_Calls.size(), 2u);
    EXPECT_FLOAT_EQ(recorder.m_Calls[0].m_GameStep, 0.2f);
    EXPECT_FLOAT_EQ(recorder.m_Calls[0].m_RealStep, 1.0f);

    // The next frame counts from the previous run.
    recorder.m_Calls.clear();
    m_Clock.m_Now += 40;
    scheduler.Run();
    ASSERT_EQ(recorder.m_Calls.size(), 2u);
    EXPECT_FLOAT_EQ(recorder.m_Calls[1].m_GameStep, 0.04f);
    EXPECT_FLOAT_EQ(recorder.m_Calls[1].m_RealStep, 0.04f);
}

TEST_F(lpSchedulerTest, TasksAreEnabledByNameWithoutRegardToCase)
{
    lpScheduler scheduler(&m_Clock);
    Recorder recorder;
    recorder.m_pScheduler = &scheduler;
    TaskParam sim1{&recorder, "sim1"}, other{&recorder, "other"}, sim2{&recorder, "sim2"};
    scheduler.AddTask("SimulationManager", RecordTask, &sim1);
    scheduler.AddTask("WorldManager", RecordTask, &other);
    scheduler.AddTask("SimulationManager", RecordTask, &sim2);

    scheduler.SetTaskEnabled("simulationmanager", false);
    scheduler.Run();
    ASSERT_EQ(recorder.m_Calls.size(), 1u);
    EXPECT_EQ(recorder.m_Calls[0].m_Task, "other");

    recorder.m_Calls.clear();
    scheduler.SetTaskEnabled("SIMULATIONMANAGER", true);
    scheduler.Run();
    EXPECT_EQ(recorder.m_Calls.size(), 3u);

    // A task disabled by an earlier task of the same run is already skipped.
    recorder.m_Calls.clear();
    other.m_pDisables = "SimulationManager";
    scheduler.Run();
    ASSERT_EQ(recorder.m_Calls.size(), 2u);
    EXPECT_EQ(recorder.m_Calls[0].m_Task, "sim1");
    EXPECT_EQ(recorder.m_Calls[1].m_Task, "other");
}

TEST_F(lpSchedulerTest, ProfilerBarsFollowTheTasks)
{
    lpScheduler scheduler(&m_Clock);
    kgRasterManager* profiler = scheduler.GetProfiler();
    ASSERT_NE(profiler, nullptr);
    EXPECT_EQ(profiler->GetBarCount(), 1);
    EXPECT_STREQ(profiler->GetChrono(0)->m_Name.GetText(), "Total Time");

    Recorder recorder;
    TaskParam p{&recorder, "x"};
    const struct {
        const char* name;
        std::uint8_t r, g, b;
    } cases[] = {
        {"ParkInterfaceDraw", 64, 128, 128}, {"SimulationManager", 253, 164, 159},
        {"BehaviorManager", 0, 128, 192},    {"CampaignManager", 255, 128, 0},
        {"AnimationManager", 0, 255, 128},   {"ParkScene", 255, 255, 128},
        {"AudioPark", 128, 128, 192},        {"MenuInterfaceDraw", 255, 255, 255},
        {"parkscene", 255, 255, 255}, // the colour table compares exactly
    };
    for (const auto& c : cases)
        scheduler.AddTask(c.name, RecordTask, &p);
    ASSERT_EQ(profiler->GetBarCount(), 1 + static_cast<int>(std::size(cases)));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        const kgRasterBar* bar = profiler->GetBar(i + 1);
        EXPECT_STREQ(profiler->GetChrono(i + 1)->m_Name.GetText(), cases[i].name);
        EXPECT_EQ(bar->m_Red, cases[i].r);
        EXPECT_EQ(bar->m_Green, cases[i].g);
        EXPECT_EQ(bar->m_Blue, cases[i].b);
    }

    // After a run each record is cleared for the next frame.
    scheduler.Run();
    for (int i = 1; i < profiler->GetBarCount(); ++i) {
        const krChrono* chrono = profiler->GetChrono(i);
        EXPECT_EQ(chrono->m_Start, 0);
        EXPECT_EQ(chrono->m_Accumulated, 0);
        EXPECT_EQ(chrono->m_Count, 0);
        EXPECT_GE(profiler->GetBar(i)->m_Value, 0);
    }

    // Clear drops the tasks and their bars; "Total Time" stays.
    scheduler.Clear();
    EXPECT_EQ(scheduler.GetTaskCount(), 0);
    EXPECT_EQ(profiler->GetBarCount(), 1);
    recorder.m_Calls.clear();
    scheduler.Run();
    EXPECT_TRUE(recorder.m_Calls.empty());
    scheduler.AddTask("Again", RecordTask, &p);
    EXPECT_EQ(profiler->GetBarCount(), 2);
}

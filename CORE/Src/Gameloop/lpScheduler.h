// The game loop: a list of named tasks that run once per main-loop iteration
// in registration order, and the game clock that drives them.
//
// The game clock turns real milliseconds into game milliseconds by the
// player's speed setting and stands still while the game is paused. Every
// task receives the game step and the real step of the iteration (seconds)
// and its own parameter. Each task run is timed with the processor's
// time-stamp counter for the profiling bars.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krClock.h"
#include "core/krMemSTL.h"
#include "core/krString.h"

class kgRasterManager;

// Longest game step handed to the tasks (seconds): a long frame does not let
// the simulation jump ahead.
constexpr float lpMAX_FRAME_STEP = 0.2f;
// Speed setting at which game time runs as fast as real time.
constexpr std::int32_t lpNORMAL_SPEED = 50;

class lpGameClock {
public:
    // Paused, speed 50 (factor 1.0), nothing accumulated. The real clock is
    // not owned and must outlive the game clock.
    explicit lpGameClock(krClock* realClock);

    // Game milliseconds: the accumulated time, plus the running interval's
    // game time while running.
    void GetTime(std::int64_t& time) const;
    // Folds the running interval into the accumulated time and stops the
    // clock; returns the accumulated time. A paused clock is left alone.
    std::int64_t Pause();
    // Starts a new running interval; a running clock is left alone.
    void Resume();
    // Back to game time 0 with a new interval; paused stays paused.
    void Reset();
    // Folds the running interval in (when running), starts a new interval
    // and sets the factor 20 ^ ((speed - 50) / 100). No range is enforced.
    void SetSpeed(std::int32_t speed);
    // Seconds of game time since the earlier game time: 0 while paused, at
    // most lpMAX_FRAME_STEP.
    void GetFrameStep(float& step, std::int64_t earlierTime) const;

    bool IsPaused() const { return m_bPaused; }
    std::int32_t GetSpeed() const { return m_Speed; }
    float GetFactor() const { return m_Factor; }

    // The factor of a speed setting, computed in double and kept as a float.
    static float SpeedFactor(std::int32_t speed);

private:
    // Game milliseconds of the running interval, truncated toward zero.
    std::int64_t GetIntervalTime() const;

    float m_Factor = 1.0f;
    std::int32_t m_Speed = lpNORMAL_SPEED;
    std::int64_t m_Start = 0;
    std::int64_t m_Accumulated = 0;
    bool m_bPaused = true;
    krClock* m_pRealClock;
};

// A task's function: game step and real step in seconds, and the parameter
// given at registration.
using lpTaskFunction = void (*)(float gameStep, float realStep, void* param);

struct lpSchedulerTask {
    krString m_Name;
    bool m_bEnabled = true;
    void* m_pParam = nullptr;
    lpTaskFunction m_pFunction = nullptr;
};

class lpScheduler {
public:
    // Empty task list; creates the performance-counter clock, the game clock
    // on it and the profiler.
    lpScheduler();
    // The same on a real clock the caller owns (it must outlive the
    // scheduler): tests drive the loop with a clock of their own.
    explicit lpScheduler(krClock* realClock);
    ~lpScheduler();
    // The real clock that schedulers made from now on with the first
    // constructor run on in place of their own performance counter; null
    // gives them their own again. The caller keeps it alive while they run.
    // A program driven frame by frame (the play tests) sets a clock that
    // advances a fixed time per frame, so that what a frame does no longer
    // hangs on the machine's load.
    static void SetSharedRealClock(krClock* clock);
    lpScheduler(const lpScheduler&) = delete;
    lpScheduler& operator=(const lpScheduler&) = delete;

    // Appends an enabled task (a null function is refused) and gives it a
    // profiler bar coloured by its name. Not to be called from a task.
    bool AddTask(const char* name, lpTaskFunction function, void* param);
    // Removes every task and every task bar. Not to be called from a task.
    void Clear();
    // Sets the flag of every task whose name equals the given one, without
    // regard to case.
    void SetTaskEnabled(const char* name, bool enabled);
    // Game time back to 0; the step of the next run counts from now.
    void ResetClock();
    // One iteration: the steps, then every enabled task in order.
    void Run();

    lpGameClock* GetGameClock() const { return m_pGameClock; }
    kgRasterManager* GetProfiler() const { return m_pProfiler; }
    int GetTaskCount() const { return static_cast<int>(m_Tasks.size()); }
    // Null for an index outside the list.
    const lpSchedulerTask* GetTask(int index) const;

    // Profiler bar colour of a task name (exact comparison); white for the
    // names outside the table.
    static void GetTaskColour(const char* name, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);

private:
    void Create();

    std::int64_t m_LastGameTime = 0;
    std::int64_t m_LastRealTime = 0;
    kgRasterManager* m_pProfiler = nullptr;
    std::vector<lpSchedulerTask, krMemSTLAllocator<lpSchedulerTask>> m_Tasks;
    krClockQPC m_RealClock;
    krClock* m_pRealClock; // m_RealClock, or the clock given to the constructor
    static krClock* s_pSharedRealClock;
    lpGameClock* m_pGameClock = nullptr;
};

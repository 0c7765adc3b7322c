/*
 * Runs a list of named tasks in the order they were added, handing each the game time and the real
 * time since the last run. The game clock scales real time by a speed factor and banks what has
 * elapsed whenever it is paused or its speed changes. Run takes both steps from the clocks before
 * the first task, so all tasks of one run see the same values. Each task also has a profiler bar,
 * found by its position in the list, so tasks and bars must be added and cleared together.
 */
#include "CORE/Src/Gameloop/lpScheduler.h"

#include <cmath>
#include <cstring>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgRasterManager.h"

// ---------------------------------------------------------------------------
// lpGameClock

lpGameClock::lpGameClock(krClock* realClock) : m_pRealClock(realClock) { m_Start = m_pRealClock->GetTime(); }

// The scale is exponential: normal speed gives 1, 100 above it gives 20, 50 above about 4.47, and
// 100 below 0.05.
float lpGameClock::SpeedFactor(std::int32_t speed)
{
    return static_cast<float>(std::pow(20.0, static_cast<double>(speed - lpNORMAL_SPEED) * 0.01));
}

std::int64_t lpGameClock::GetIntervalTime() const
{
    // Covers only the stretch since m_Start, at the present factor. Earlier stretches, perhaps at
    // other speeds, are already in m_Accumulated.
    const std::int64_t real = m_pRealClock->GetTime() - m_Start;
    return static_cast<std::int64_t>(static_cast<double>(real) * static_cast<double>(m_Factor));
}

void lpGameClock::GetTime(std::int64_t& time) const
{
    time = m_bPaused ? m_Accumulated : m_Accumulated + GetIntervalTime();
}

std::int64_t lpGameClock::Pause()
{
    if (!m_bPaused) {
        // Banked before the flag is set; a second Pause adds nothing, since the interval would
        // otherwise be counted twice.
        m_Accumulated += GetIntervalTime();
        m_bPaused = true;
    }
    return m_Accumulated;
}

void lpGameClock::Resume()
{
    if (!m_bPaused)
        return;
    m_bPaused = false;
    // Restarting the interval here keeps the paused time out of game time.
    m_Start = m_pRealClock->GetTime();
}

void lpGameClock::Reset()
{
    // The speed and the paused state survive a reset.
    m_Start = m_pRealClock->GetTime();
    m_Accumulated = 0;
}

void lpGameClock::SetSpeed(std::int32_t speed)
{
    // The elapsed stretch must be banked at the old factor before the new one is set, or game time
    // would jump. With factor 1, 1000 elapsed units would suddenly count as 20000 at factor 20.
    // While paused it is already banked.
    if (!m_bPaused)
        m_Accumulated += GetIntervalTime();
    m_Start = m_pRealClock->GetTime();
    m_Speed = speed;
    m_Factor = SpeedFactor(speed);
}

void lpGameClock::GetFrameStep(float& step, std::int64_t earlierTime) const
{
    if (m_bPaused) {
        step = 0.0f;
        return;
    }
    std::int64_t now = 0;
    GetTime(now);
    step = static_cast<float>(static_cast<double>(now - earlierTime) * 0.001);
    // Run moves its reference time to the present even when the step is cut here, so the excess is
    // dropped and not caught up later.
    if (step > lpMAX_FRAME_STEP)
        step = lpMAX_FRAME_STEP;
}

// ---------------------------------------------------------------------------
// lpScheduler

namespace {

struct TaskColour {
    const char* m_pName;
    std::uint8_t m_Red, m_Green, m_Blue;
};

// clang-format off
const TaskColour kTaskColours[] = {
    {"ParkInterfaceProcess", 64, 128, 128},
    {"ParkInterfaceUpdate", 64, 128, 128},
    {"ParkInterfaceDraw", 64, 128, 128},
    {"SimulationManager", 253, 164, 159},
    {"BehaviorManager", 0, 128, 192},
    {"WorldManager", 255, 128, 0},
    {"CampaignManager", 255, 128, 0},
    {"AnimationManager", 0, 255, 128},
    {"ParkScene", 255, 255, 128},
    {"AudioPark", 128, 128, 192},
};
// clang-format on

// Origin of the profiler's bars.
constexpr float kProfilerOriginX = 30.0f;

} // namespace

krClock* lpScheduler::s_pSharedRealClock = nullptr;

void lpScheduler::SetSharedRealClock(krClock* clock) { s_pSharedRealClock = clock; }

// The shared clock is looked up only at construction, so it must be set before the scheduler is
// made. A clock from outside is not deleted by the scheduler and must outlive it.
lpScheduler::lpScheduler() : m_pRealClock(s_pSharedRealClock ? s_pSharedRealClock : &m_RealClock) { Create(); }

lpScheduler::lpScheduler(krClock* realClock) : m_pRealClock(realClock ? realClock : &m_RealClock) { Create(); }

void lpScheduler::Create()
{
    m_pGameClock = krNEW(krMEM_SLOT_DEFAULT, lpGameClock, m_pRealClock);
    m_pProfiler = krNEW(krMEM_SLOT_DEFAULT, kgRasterManager, kProfilerOriginX);
    // The scheduler stays usable after the report: without a game clock Run does nothing, and
    // without a profiler tasks run unmeasured.
    if (!m_pGameClock || !m_pProfiler)
        krREPORT(krERR_FAILED, "lpScheduler: no memory for the game clock or the profiler");
    // Steps of the first run count from the scheduler's creation.
    m_LastRealTime = m_pRealClock->GetTime();
    if (m_pGameClock)
        m_pGameClock->GetTime(m_LastGameTime);
}

lpScheduler::~lpScheduler()
{
    krDELETE(m_pGameClock);
    krDELETE(m_pProfiler);
}

void lpScheduler::GetTaskColour(const char* name, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue)
{
    // White is the answer for a null or unlisted name. The comparison is case-sensitive, unlike
    // the one in SetTaskEnabled.
    red = green = blue = 255;
    if (!name)
        return;
    for (const TaskColour& entry : kTaskColours) {
        if (std::strcmp(entry.m_pName, name) == 0) {
            red = entry.m_Red;
            green = entry.m_Green;
            blue = entry.m_Blue;
            return;
        }
    }
}

bool lpScheduler::AddTask(const char* name, lpTaskFunction function, void* param)
{
    if (!function) {
        krREPORT(krERR_WARNING, "lpScheduler::AddTask: task \"%s\" has no function", name ? name : "");
        return false;
    }
    lpSchedulerTask task;
    task.m_Name.Assign(name ? name : "");
    task.m_pParam = param;
    task.m_pFunction = function;
    m_Tasks.push_back(static_cast<lpSchedulerTask&&>(task));
    if (m_pProfiler) {
        // Run expects the bar number to be the task's index plus one, so the first task uses bar
        // 1.
        const int bar = m_pProfiler->AddBar(m_Tasks.back().m_Name.GetText());
        std::uint8_t red, green, blue;
        GetTaskColour(name, red, green, blue);
        m_pProfiler->SetBarColour(bar, red, green, blue);
    }
    return true;
}

void lpScheduler::Clear()
{
    m_Tasks.clear();
    if (m_pProfiler)
        m_pProfiler->ClearBars();
}

void lpScheduler::SetTaskEnabled(const char* name, bool enabled)
{
    // Does not stop at the first match: tasks that share a name are switched together.
    for (lpSchedulerTask& task : m_Tasks) {
        if (krString::StrCmpI(task.m_Name.GetText(), name) == 0)
            task.m_bEnabled = enabled;
    }
}

void lpScheduler::ResetClock()
{
    if (!m_pGameClock)
        return;
    m_pGameClock->Reset();
    // Both reference times must follow the reset. With the last game time left at 5000 and the
    // clock back at 10, the next step would be -4.99.
    m_pGameClock->GetTime(m_LastGameTime);
    m_LastRealTime = m_pRealClock->GetTime();
}

const lpSchedulerTask* lpScheduler::GetTask(int index) const
{
    if (index < 0 || index >= GetTaskCount())
        return nullptr;
    return &m_Tasks[static_cast<std::size_t>(index)];
}

void lpScheduler::Run()
{
    if (!m_pGameClock)
        return;
    float gameStep = 0.0f;
    // The step is measured against the previous run's time, so this must come before
    // m_LastGameTime is updated. Unlike the game step, the real step below is neither capped nor
    // stopped by a pause.
    m_pGameClock->GetFrameStep(gameStep, m_LastGameTime);
    const float realStep = static_cast<float>(static_cast<double>(m_pRealClock->GetTime() - m_LastRealTime) * 0.001);
    m_pGameClock->GetTime(m_LastGameTime);
    m_LastRealTime = m_pRealClock->GetTime();

    // The count is taken once; each flag is read when the task's turn comes,
    // so a task disabled by an earlier one in this run is already skipped.
    const std::size_t count = m_Tasks.size();
    // The second test ends the loop if a task shortens the list, for example through Clear.
    for (std::size_t i = 0; i < count && i < m_Tasks.size(); ++i) {
        const lpSchedulerTask& task = m_Tasks[i];
        if (!task.m_bEnabled)
            continue;
        // Copied out because the call may change the task list, which would leave the task
        // reference dangling.
        const lpTaskFunction function = task.m_pFunction;
        void* const param = task.m_pParam;
        const int bar = static_cast<int>(i) + 1;
        krChrono* chrono = m_pProfiler ? m_pProfiler->GetChrono(bar) : nullptr;
        if (chrono)
            chrono->m_Start = static_cast<std::int64_t>(krClockRDTSC::ReadCounter());
        function(gameStep, realStep, param);
        const std::int64_t end = static_cast<std::int64_t>(krClockRDTSC::ReadCounter());
        // Looked up again: the record must still be there after the call.
        chrono = m_pProfiler ? m_pProfiler->GetChrono(bar) : nullptr;
        // A start of 0 means no measurement is open on this record.
        if (chrono && chrono->m_Start != 0) {
            chrono->m_Accumulated += end - chrono->m_Start;
            chrono->m_Count += 1;
            m_pProfiler->SetBarValue(bar, chrono->m_Accumulated);
            // Cleared after each call, so the bar shows this run's counter ticks and not a growing
            // total.
            chrono->m_Start = 0;
            chrono->m_Accumulated = 0;
            chrono->m_Count = 0;
        }
    }
}

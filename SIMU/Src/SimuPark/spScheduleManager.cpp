/*
 * Runs the park day and its shows from steps of game time. Each manager update first advances the
 * clock, which sets the hour and day-over flags, and then lets the schedule read them to start the
 * show of the new hour or announce the one after. A slot number equals the whole hours since
 * opening, so slot 1 begins one hour after the park opens. The link between show and slot is held
 * twice, in m_Slots and in the show's m_ScheduleSlot, and the two can disagree, so slots are
 * emptied only after checking that they hold the show.
 */
#include "SIMU/Src/SimuPark/spScheduleManager.h"

#include <algorithm>

#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "core/krErrorRegistry.h"

namespace {

// 1/60 as the 32-bit float the rates are derived with.
constexpr float kOneSixtieth = 0.016666668f;

// NaN fails v == v, and the two bounds turn away the infinities.
bool IsFiniteNumber(float v) { return v == v && v < 3.4e38f && v > -3.4e38f; }

} // namespace

stShow* spFindShow(std::int32_t id) { return saFindSaved<stShow>(id); }

// ---------------------------------------------------------------------------
// Park clock

spParkClock::spParkClock(float timeScale, std::int32_t openingHour) : m_OpeningHour(openingHour)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(timeScale > 0.0f) || !IsFiniteNumber(timeScale)) {
        krREPORT(krERR_WARNING, "spParkClock: time scale %f refused, 1.0 used", static_cast<double>(timeScale));
        timeScale = 1.0f;
    }
    m_Scale = timeScale;
    m_InvScale = 1.0f / m_Scale;
    // With a scale of 60, one game second is one park minute, an hour lasts 60 game seconds and
    // the 11-hour day 660.
    m_MinutesPerSecond = m_Scale * kOneSixtieth;
    m_SecondsPerMinute = 1.0f / m_MinutesPerSecond;
    m_HoursPerSecond = m_MinutesPerSecond * kOneSixtieth;
    m_SecondsPerHour = 1.0f / m_HoursPerSecond;
}

void spParkClock::Reset()
{
    m_Day = 0;
    m_Time = 0.0f;
    m_PreviousTime = 0.0f;
    m_HourChanged = 0;
    m_DayOver = 0;
}

void spParkClock::NewDay()
{
    ++m_Day;
    m_Time = 0.0f;
    m_PreviousTime = 0.0f;
    m_HourChanged = 0;
    m_DayOver = 0;
}

void spParkClock::Advance(float step)
{
    // The hour flag lives for one step. Day over stays set, and time stands still, until NewDay or
    // Reset clears it.
    m_HourChanged = 0;
    if (m_DayOver)
        return;
    const float t = m_Time + step;
    // Tested before the time is stored, so m_Time stays within the last hour: at scale 60, time
    // 659.5 and a step of 1 give 660.5, hour 11, and the time remains 659.5.
    if (static_cast<std::int32_t>(t * m_HoursPerSecond) >= kDayHours) {
        m_DayOver = 1;
        return;
    }
    // Compared on the times before this step: a new hour is seen one
    // Advance after the step that crossed it.
    if (static_cast<std::int32_t>(m_PreviousTime * m_HoursPerSecond) !=
        static_cast<std::int32_t>(m_Time * m_HoursPerSecond))
        m_HourChanged = 1;
    // At scale 60 with steps of 1, the step from 59.5 to 60.5 reports nothing; the following one
    // compares 59.5 with 60.5 and sets the flag.
    m_PreviousTime = m_Time;
    m_Time = t;
}

void spParkClock::GetTime(std::int32_t& hour, std::int32_t& minute, std::int32_t& day) const
{
    // Casts truncate, so both values count completed units: opening at 9 with scale 60, time 90
    // reads 10:30.
    hour = static_cast<std::int32_t>(m_HoursPerSecond * m_Time) + m_OpeningHour;
    minute = static_cast<std::int32_t>(m_MinutesPerSecond * m_Time) % 60;
    day = m_Day;
}

std::int32_t spParkClock::CurrentHour() const { return static_cast<std::int32_t>(m_HoursPerSecond * m_Time); }

float spParkClock::ScaleTime(float duration) const { return duration * m_InvScale; }

bool spParkClock::IsStartDue(float lead) const
{
    const std::int32_t hour = static_cast<std::int32_t>(m_PreviousTime * m_HoursPerSecond);
    // The hour comes from the previous time, so the target is still the hour about to begin. At
    // scale 60 with a lead of 600 and hour 2, it is 180 - 10 = 170, due in the step whose two
    // times enclose 170.
    const float d = static_cast<float>(hour + 1) * m_SecondsPerHour - lead * m_InvScale;
    return m_PreviousTime <= d && d <= m_Time;
}

float spParkClock::TimeToSlot(std::int32_t slot) const
{
    const std::int32_t previousHour = static_cast<std::int32_t>(m_PreviousTime * m_HoursPerSecond);
    // The wait counts from the previous time. At scale 60 with previous 89 and time 90, the rest
    // of the hour is 120 - 89 = 31; slot 3 adds one whole hour and gives 91.
    const float base = static_cast<float>(previousHour + 1) * m_SecondsPerHour - m_PreviousTime;
    const std::int32_t e = static_cast<std::int32_t>(m_Time * m_HoursPerSecond);
    if (slot > e)
        return base + static_cast<float>(slot - (e + 1)) * m_SecondsPerHour;
    // Here slot 1 gives 31 + (1 + 11 - 2) * 60 = 631, which is the first hour of the next day with
    // no pause between days.
    return base + static_cast<float>(slot + kDayHours - (e + 1)) * m_SecondsPerHour;
}

bool spParkClock::Save(krStream& stream) const
{
    saStreamWriter out(stream);
    out.Write(m_Day);
    out.Write(m_Time);
    out.Write(m_PreviousTime);
    return !out.IsFailed();
}

bool spParkClock::Load(krStream& stream)
{
    saStreamReader in(stream);
    // Read into locals first, so that a stream ending early leaves the clock as it was.
    std::int32_t day = 0;
    float time = 0.0f, previous = 0.0f;
    in.Read(day);
    in.Read(time);
    in.Read(previous);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "spParkClock: saved clock ends early");
        return false;
    }
    if (day < 0) {
        krREPORT(krERR_WARNING, "spParkClock: saved day %d refused, 0 used", day);
        day = 0;
    }
    // A time beyond the day's end would never reach a valid hour again.
    const float dayEnd = static_cast<float>(kDayHours) * m_SecondsPerHour;
    // The two times are accepted or zeroed together, since previous must not exceed time; the day
    // is kept either way.
    if (!IsFiniteNumber(time) || time < 0.0f || time > dayEnd || !IsFiniteNumber(previous) || previous < 0.0f ||
        previous > time) {
        krREPORT(krERR_WARNING, "spParkClock: saved time %f (previous %f) refused, 0 used", static_cast<double>(time),
                 static_cast<double>(previous));
        time = previous = 0.0f;
    }
    m_Day = day;
    m_Time = time;
    m_PreviousTime = previous;
    return true;
}

// ---------------------------------------------------------------------------
// Show schedule

spShowSchedule::spShowSchedule(spParkClock* clock, const pwdShowTiming* timing) : m_pClock(clock), m_pTiming(timing)
{
    // Without a clock or timing block the run duration stays 0.
    if (clock && timing)
        m_RunDuration = clock->ScaleTime(timing->m_RunDuration);
}

void spShowSchedule::ScheduleShow(stShow* show)
{
    if (!show)
        return;
    for (std::int32_t slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        if (m_Slots[slot])
            continue;
        // The old slot is given up only once an empty one is found, so a full timetable leaves the
        // show where it was. A show in slot 2 with 1 to 3 taken moves to 4, even though that is
        // later.
        const std::int32_t old = show->m_ScheduleSlot;
        if (old >= kFirstSlot && old <= kLastSlot && m_Slots[old] == show)
            m_Slots[old] = nullptr;
        m_Slots[slot] = show;
        show->m_ScheduleSlot = slot;
        return;
    }
}

void spShowSchedule::AssignSlot(stShow* show, std::int32_t slot, bool keepOld)
{
    if (!show)
        return;
    if (slot < kFirstSlot || slot > kLastSlot) {
        krREPORT(krERR_WARNING, "spShowSchedule::AssignSlot: slot %d outside 1..10", slot);
        return;
    }
    // Both sides must agree before returning early; if just one does, the code below brings them
    // back in line.
    if (m_Slots[slot] == show && show->m_ScheduleSlot == slot)
        return;
    const std::int32_t old = show->m_ScheduleSlot;
    // Only a slot that really holds this show is emptied: a stale number
    // must not take another show's slot.
    if (!keepOld && old >= kFirstSlot && old <= kLastSlot && m_Slots[old] == show)
        m_Slots[old] = nullptr;
    stShow* displaced = m_Slots[slot];
    // A show kept in two slots by keepOld carries the number of the later assignment. Held in 3
    // and then 5, it loses slot 3 here but keeps its number 5.
    if (displaced && displaced != show && displaced->m_ScheduleSlot == slot)
        displaced->m_ScheduleSlot = stSHOW_NOT_SCHEDULED;
    m_Slots[slot] = show;
    show->m_ScheduleSlot = slot;
}

void spShowSchedule::Unschedule(stShow* show)
{
    if (!show)
        return;
    // A show kept in an old slot as well holds two: it leaves both, so that
    // no slot still names a removed show.
    for (stShow*& s : m_Slots)
        if (s == show)
            s = nullptr;
    show->m_ScheduleSlot = stSHOW_NOT_SCHEDULED;
}

// The shows' own m_ScheduleSlot numbers are not reset, so they may be stale afterwards.
void spShowSchedule::Clear()
{
    m_CurrentSlot = 0;
    for (stShow*& s : m_Slots)
        s = nullptr;
}

void spShowSchedule::Update(float step)
{
    if (!m_pClock)
        return;
    bool due = false;
    if (m_pClock->m_HourChanged) {
        m_CurrentSlot = m_pClock->m_DayOver ? 0 : m_pClock->CurrentHour();
        due = true;
    } else if (m_pClock->m_DayOver) {
        // Slot 0 lies below kFirstSlot, so after the day's end nothing is started or announced.
        m_CurrentSlot = 0;
        due = true;
    }
    if (due) {
        if (m_CurrentSlot < kFirstSlot || m_CurrentSlot > kLastSlot)
            return;
        stShow* show = m_Slots[m_CurrentSlot];
        // A show is accepted whether or not it was announced, but one in another state, such as
        // already running, is not started again.
        if (show && show->m_Enabled && show->m_Validity == stSHOW_VALID &&
            (show->m_State == stSHOW_NOT_RUNNING || show->m_State == stSHOW_IMMINENT)) {
            CollectParticipants(show);
            show->Start(m_RunDuration);
        }
        return;
    }
    // Slot 0 passes, because the first hour must announce slot 1. The last slot has no successor,
    // and reading one would run past the array.
    if (m_CurrentSlot < 0 || m_CurrentSlot >= kLastSlot)
        return;
    stShow* next = m_Slots[m_CurrentSlot + 1];
    // Requiring the not-running state keeps a show that is already imminent from being announced
    // twice. Without a timing block the lead is 0 and the moment is the hour itself.
    if (next && next->m_Enabled && next->m_Validity == stSHOW_VALID && next->m_State == stSHOW_NOT_RUNNING &&
        m_pClock->IsStartDue(m_pTiming ? m_pTiming->m_AnnouncementLead : 0.0f))
        next->AnnounceImminent();
}

void spShowSchedule::CollectParticipants(stShow* show) const
{
    if (!show)
        return;
    for (saDinosaur* d : show->m_Contestants) {
        bool elsewhere = false;
        for (const stShow* other : m_Slots) {
            if (!other || other == show)
                continue;
            // What excludes a contestant is being among another show's participants; merely being
            // its contestant does not. The result therefore depends on which show collected first.
            if (std::find(other->m_Participants.begin(), other->m_Participants.end(), d) !=
                other->m_Participants.end()) {
                elsewhere = true;
                break;
            }
        }
        if (!elsewhere)
            show->m_Participants.push_back(d);
    }
}

bool spShowSchedule::Save(krStream& stream) const
{
    saStreamWriter out(stream);
    out.Write(m_CurrentSlot);
    // An empty slot is written as id 0. Load expects the same order: the current slot, then 11
    // ids.
    for (const stShow* s : m_Slots)
        out.Write(s ? s->GetID() : 0);
    return !out.IsFailed();
}

bool spShowSchedule::Load(krStream& stream)
{
    saStreamReader in(stream);
    std::int32_t current = 0;
    std::int32_t ids[kSlotCount] = {};
    in.Read(current);
    in.ReadArray(ids, kSlotCount);
    if (in.IsFailed()) {
        krREPORT(krERR_WARNING, "spShowSchedule: saved schedule ends early");
        return false;
    }
    if (current < 0 || current > kLastSlot) {
        krREPORT(krERR_WARNING, "spShowSchedule: saved current slot %d refused, 0 used", current);
        current = 0;
    }
    m_CurrentSlot = current;
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
        // The ids are turned into pointers at once, so the shows must be registered before the
        // schedule is loaded.
        m_Slots[i] = spFindShow(ids[i]);
        if (ids[i] != 0 && !m_Slots[i])
            krREPORT(krERR_WARNING, "spShowSchedule: slot %d names no show (id %d), left empty", i, ids[i]);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Schedule manager

namespace {

// The value is copied once at construction; later changes to the caller's scale do not reach the
// clock.
float ScaleOf(const float* timeScale)
{
    if (!timeScale) {
        krREPORT(krERR_WARNING, "spScheduleManager: no time scale, 1.0 used");
        return 1.0f;
    }
    return *timeScale;
}

} // namespace

spScheduleManager::spScheduleManager(const float* timeScale, const pwdShowTiming* timing)
    : m_Clock(ScaleOf(timeScale), 9), m_Schedule(&m_Clock, timing)
{
}

void spScheduleManager::Reset()
{
    m_Clock.Reset();
    m_Schedule.Clear();
}

void spScheduleManager::Update(float step)
{
    // The clock must go first, because the schedule acts on the flags and times this step sets.
    m_Clock.Advance(step);
    m_Schedule.Update(step);
}

bool spScheduleManager::Save(krStream& stream, bool worldFile) const
{
    if (worldFile)
        return true;
    const bool clock = m_Clock.Save(stream);
    // The schedule is written even when the clock's part failed, and either failure makes the
    // result false.
    return m_Schedule.Save(stream) && clock;
}

bool spScheduleManager::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (worldFile)
        return true;
    // An older save has no such part, so nothing is read for it and the present state stays. A
    // clock that fails to load stops here, before the schedule would read from the wrong position.
    if (version >= spSAVE_STORE_AND_FINANCES && !m_Clock.Load(stream))
        return false;
    if (version >= spSAVE_SCHEDULE && !m_Schedule.Load(stream))
        return false;
    return true;
}

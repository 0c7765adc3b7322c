// The park's daily timetable: the park clock turns game time into the park's
// hour, minute and day, signals each new hour and the end of the day; the
// show schedule gives every show one of ten hourly slots (10:00 to 19:00),
// announces a show shortly before its hour and starts it when its hour
// comes. The schedule manager owns both and is updated at the end of each
// park update.
#pragma once
#include <cstdint>

class krStream;
class stShow;
struct pwdShowTiming;

class spParkClock {
public:
    // Hours of a park day (from the opening hour).
    static constexpr std::int32_t kDayHours = 11;

    // Stores the scale and the opening hour and derives the rates. A scale
    // that is not a positive number is reported and 1.0 is used, so that no
    // rate divides by zero.
    spParkClock(float timeScale, std::int32_t openingHour);

    // Day 0, time 0, flags cleared.
    void Reset();
    // Next day, time 0, flags cleared.
    void NewDay();
    // One step of game time (see the cpp): the new hour is reported by the
    // Advance after the one that crossed it; the step that would end the
    // 11th hour sets day over and leaves the time.
    void Advance(float step);
    void GetTime(std::int32_t& hour, std::int32_t& minute, std::int32_t& day) const;
    // Whole park hours since opening.
    std::int32_t CurrentHour() const;
    // Park seconds to game seconds.
    float ScaleTime(float duration) const;
    // Whether the moment lead park seconds before the next full hour lies
    // within the last step.
    bool IsStartDue(float lead) const;
    // Game seconds until the hour of the slot; the current hour's own slot
    // and earlier ones wrap to the next day.
    float TimeToSlot(std::int32_t slot) const;

    // Day, time, previous time. Load refuses a short form (false, nothing
    // changed); bad values are reported and replaced.
    bool Save(krStream& stream) const;
    bool Load(krStream& stream);

    std::int32_t m_OpeningHour;
    std::int32_t m_Day = 0;
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_Scale;            // park seconds per game second
    float m_InvScale;         // 1 / s
    float m_MinutesPerSecond; // s / 60
    float m_SecondsPerMinute; // 60 / s
    float m_HoursPerSecond;   // s / 3600: h
    float m_SecondsPerHour;   // 3600 / s: 1 / h
    std::uint8_t m_HourChanged = 0;
    std::uint8_t m_DayOver = 0;
};

class spShowSchedule {
public:
    static constexpr std::int32_t kSlotCount = 11; // slot 0 stays empty
    static constexpr std::int32_t kFirstSlot = 1;
    static constexpr std::int32_t kLastSlot = 10;

    // The run duration is the timing block's first value scaled to game
    // seconds. Neither argument is owned.
    spShowSchedule(spParkClock* clock, const pwdShowTiming* timing);

    // The show takes the first empty slot 1..10 (leaving the one it held).
    // No empty slot: nothing changes.
    void ScheduleShow(stShow* show);
    // The show takes the slot; its former slot is emptied unless keepOld. A
    // show displaced from the slot is told (slot number 12). A slot outside
    // 1..10 is reported and refused.
    void AssignSlot(stShow* show, std::int32_t slot, bool keepOld);
    // Every slot holding the show is emptied and the show is unscheduled.
    void Unschedule(stShow* show);
    // Current slot 0, every slot empty.
    void Clear();
    // Starts the show of a new hour, announces the next one (see the cpp).
    void Update(float step);
    // The show's contestants that take part in no other scheduled show join
    // its participants.
    void CollectParticipants(stShow* show) const;

    stShow* GetSlot(std::int32_t slot) const { return slot >= 0 && slot < kSlotCount ? m_Slots[slot] : nullptr; }

    // Current slot and the 11 show ids; Load resolves the ids (0, or an id
    // naming no show, gives an empty slot). A short form is refused.
    bool Save(krStream& stream) const;
    bool Load(krStream& stream);

    float m_RunDuration = 0.0f;
    stShow* m_Slots[kSlotCount] = {};
    spParkClock* m_pClock = nullptr;
    std::int32_t m_CurrentSlot = 0;
    const pwdShowTiming* m_pTiming = nullptr;

private:
    // True when the show may be announced or started in the given states.
    static bool IsReady(const stShow* show);
};

class spScheduleManager {
public:
    // The clock with the scale's value (null: reported, 1.0) and opening
    // hour 9, then the schedule with the clock and the block.
    spScheduleManager(const float* timeScale, const pwdShowTiming* timing);

    // The clock's Reset and the schedule's Clear.
    void Reset();
    // Advance, then the schedule's Update.
    void Update(float step);
    // With the world-file flag clear: the clock's part, then the schedule's.
    bool Save(krStream& stream, bool worldFile) const;
    // Flag clear: the clock from version 12, the schedule from version 13.
    bool Load(krStream& stream, std::int32_t version, bool worldFile);

    spParkClock& GetClock() { return m_Clock; }
    spShowSchedule& GetSchedule() { return m_Schedule; }

    // The clock comes first so that the schedule is built with it.
    spParkClock m_Clock;
    spShowSchedule m_Schedule;
};

// The show registered under the id, or null.
stShow* spFindShow(std::int32_t id);

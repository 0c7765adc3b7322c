// An arena show: dinosaurs held in cages are released to compete under a
// judge's rules while visitors watch. The show keeps its features by kind
// (cages, tiles, baits, team waypoints, teleports, the judge), its
// contestants (assigned to cages) and the participants of the current run,
// checks that it can run, and drives a run frame by frame through its
// states: it waits for the participants to reach their cages, opens the
// cages, runs the main phase until the judge declares a victory or the time
// runs out, repeats bouts, lets the arena empty and tidies up.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuAttraction/stJudge.h"

class saFieldReader;
class saFieldWriter;
class saStreamReader;
class stShowStatistics;
class stTeleport;
class stTile;
class stWaypoint;

// The run states.
enum stShowState {
    stSHOW_NOT_RUNNING = 0,
    stSHOW_IMMINENT = 1,
    stSHOW_AWAITING = 2,
    stSHOW_OPENING = 3,
    stSHOW_MAIN = 4,
    stSHOW_VICTORY_RUN = 5,
    stSHOW_EVACUATION = 6,
    stSHOW_UPKEEP = 7,
    stSHOW_STATE_COUNT
};

enum stShowValidity { stSHOW_INCOMPLETE = 0, stSHOW_DAMAGED = 1, stSHOW_VALID = 2 };

// Why the last validation failed.
enum stShowProblem {
    stPROBLEM_NO_CAGE = 0,
    stPROBLEM_ONE_TEAM = 1, // fewer than two cage teams
    stPROBLEM_NO_JUDGE = 2,
    stPROBLEM_NO_CONTESTANT = 3,
    stPROBLEM_NO_BAIT = 4, // a bait judge (kind 1 or 2) without a bait
    stPROBLEM_COUNT
};

// The schedule slot of a show that is not scheduled.
constexpr std::int32_t stSHOW_NOT_SCHEDULED = 12;

// "Not running", "Imminent start", ...; "" for another value.
const char* stShowStateName(std::int32_t state);
// "Incomplete", "Damaged", "Valid"; "" for another value.
const char* stShowValidityName(std::int32_t validity);

class stShow : public stAttraction {
public:
    static constexpr std::int32_t kTeamCount = 4;
    // Seconds the arena is given to empty in "Evacuation": participants
    // still listed then (never taken out) are dropped from the run so the
    // show does not wait for them forever.
    static constexpr float kEvacuationTimeLimit = 30.0f;
    // The largest count a saved list or the ready flags may give.
    static constexpr std::int32_t kMaxSavedEntries = 4096;

    // The statistics are created with the profile table; the show asks to
    // be shown (notify flag).
    stShow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* wallRecord,
           krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, std::int32_t id);
    // Deletes the statistics; the elements and walls go with the attraction.
    ~stShow() override;

    // The attraction's own form (name and elements).
    using stAttraction::Load;
    using stAttraction::Save;
    // (x, y) relative to corner 1. The element's kind name (without regard
    // to case) decides its class and the show's list it joins; the element
    // is reset (marking its cells) and the show validated. Null (reported)
    // for a missing feature.
    stElement* AddElement(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdFeatureRecord* feature,
                          std::int32_t id) override;
    // Takes the element out of its list, deletes it, validates and numbers
    // the remaining elements by their new positions. An index outside the
    // list is reported and ignored.
    void RemoveElement(std::int32_t index) override;
    // The interest follows the participants.
    void UpdateAppeal(float timeStep) override;
    bool IsVictoryRun() const override { return m_State == stSHOW_VICTORY_RUN; }

    // Takes the waypoint out of its team's chain, joining its neighbours.
    void UnlinkWaypoint(stWaypoint* waypoint);
    // The index (as a byte) of every element that refuses a judge of the
    // kind is appended.
    void CollectRejectingElements(std::int32_t judgeKind, stList<std::uint8_t>& output) const;

    bool IsDinosaurAssigned(const saDinosaur* dinosaur) const;
    // The dinosaur becomes the contestant held by the cage (leaving any cage
    // it held before). A cage of another show is reported and refused.
    void AssignDinosaur(saDinosaur* dinosaur, stCage* cage);
    // The contestant leaves the show's cages.
    void UnassignDinosaur(saDinosaur* dinosaur);
    stCage* FindCageOf(const saDinosaur* dinosaur) const;
    // Team 0 to 3; another team, or a cage of another show, is reported and
    // refused.
    void SetCageTeam(stCage* cage, std::int32_t team);

    // The participant has entered its cage.
    void MarkArrived(const saDinosaur* dinosaur);
    // The participant has left the arena: its timed effect ends. A dinosaur
    // that takes no part changes nothing.
    void RemoveParticipant(saDinosaur* dinosaur);
    // The behaviours report a participant out of the bout.
    void EliminateParticipant(saDinosaur* dinosaur);

    // The player enables (1) or disables (0) the show.
    void RequestStart(std::uint8_t mode);
    // Announced by the schedule: "Imminent start".
    void AnnounceImminent();
    // Requested by the schedule, or as a test run by the park view; the run
    // starts at the next update.
    void Start(float duration);
    void StartTestRun(float duration);

    // The run's state machine, every frame (see the cpp).
    void Update(float timeStep);
    // Whether the show can run; the problem code tells why not.
    bool Validate();

    // The show's full form; the statistics are left out of world files.
    // Ids of dinosaurs that resolve to nothing are reported and skipped.
    // False when the form ends early or a count is impossible; the show is
    // validated either way.
    virtual bool Load(krStream& stream, std::int32_t version, bool worldFile);
    virtual bool Save(krStream& stream, bool worldFile) const;

    // The judge kind of the placed judge, 0 without judge.
    std::int32_t GetJudgeKind() const;

    stList<std::uint8_t> m_ReadyFlags;
    std::int32_t m_BoutsPlayed = 0;
    std::int32_t m_Bouts = 1;
    float m_RunTime = 0.0f;
    float m_RunDuration = 0.0f;
    float m_VictoryTime = 0.0f;
    stCageList m_Cages;
    stDinosaurList m_Contestants;
    stList<stTile*> m_Tiles;
    stJudge* m_pJudge = nullptr;
    // Events (one frame) and requests.
    std::uint8_t m_JudgePlaced = 0;
    std::uint8_t m_TestRunRequest = 0;
    std::uint8_t m_TestRun = 0;
    std::uint8_t m_Enabled = 0;
    std::uint8_t m_Imminent = 0;
    std::uint8_t m_StartRequest = 0;
    std::uint8_t m_Started = 0;
    std::uint8_t m_NewBout = 0;
    std::uint8_t m_MainBegun = 0;
    std::uint8_t m_Spare = 0;
    std::uint8_t m_Ended = 0;
    std::uint8_t m_ParticipantOut = 0;
    std::uint8_t m_Victory = 0;
    std::int32_t m_Validity = stSHOW_INCOMPLETE;
    std::int32_t m_State = stSHOW_NOT_RUNNING;
    std::int32_t m_Problem = stPROBLEM_NO_JUDGE;
    stShowStatistics* m_pStatistics = nullptr;
    stDinosaurList m_Participants;
    std::int32_t m_ScheduleSlot = stSHOW_NOT_SCHEDULED;
    stDinosaurList m_Eliminated;
    stList<stWaypoint*> m_TeamWaypoints[kTeamCount];
    stBaitList m_Baits;
    stDinosaurList m_PendingEliminations;
    stList<stTeleport*> m_Teleports;
    // Seconds spent in "Evacuation" (not saved: a loaded show waits anew).
    float m_EvacuationTime = 0.0f;

private:
    void StartRun();
    void BeginBout();
    // Update's steps.
    void ClearNotices();
    void BeginMain();
    void UpdateMain();
    void UpdateEvacuation(float timeStep);
    // "Awaiting contestants": a participant left without a cage is out of
    // the bout; the bout waits for the others only.
    void ReleaseCagelessParticipants();
    bool AllParticipantsReady() const;
    void ResetElements();
    // The run is over: "Evacuation", and the statistics count the spectators.
    void EndRun();
    void Eliminate(saDinosaur* dinosaur);
    bool OwnsCage(const stCage* cage) const;
    // Empties every cage holding the dinosaur.
    void EmptyCagesOf(const saDinosaur* dinosaur);
    // Reads a count and the ids into resolved dinosaurs; the positions
    // skipped (no dinosaur) are appended to skipped when given.
    bool ReadDinosaurs(saStreamReader& reader, const char* what, stDinosaurList& out, stList<std::int32_t>* skipped);

    // The saved form after the attraction's: its fields in order, with the
    // versions they exist in, read or written by one routine each
    // (saStreamIO.h): the run's values, then the dinosaur lists.
    struct SavedRun {
        stList<std::uint8_t> m_ReadyFlags;
        std::int32_t m_BoutsPlayed;
        float m_RunTime;
        float m_RunDuration;
        float m_VictoryTime;
        std::int32_t m_Bouts;
        std::uint8_t m_TestRun;
        std::int32_t m_State;
        std::uint8_t m_Enabled;
        std::int32_t m_Validity;
        std::int32_t m_Problem;
        std::int32_t m_ScheduleSlot;
        std::uint8_t m_StartRequest;
    };
    SavedRun CurrentRun() const;
    // False when the form ends early or is damaged.
    template <class IO>
    bool RunFields(IO& io, SavedRun& run) const;
    bool ReadyFlagsField(saFieldReader& reader, stList<std::uint8_t>& ready) const;
    bool ReadyFlagsField(saFieldWriter& writer, stList<std::uint8_t>& ready) const;
    // Takes a loaded run's values, each checked against its range.
    void KeepLoadedRun(const SavedRun& run);
    template <class IO>
    bool ListFields(IO& io);
    bool DinosaurListField(saFieldReader& reader, const char* what, stDinosaurList& list,
                           stList<std::int32_t>* skipped);
    bool DinosaurListField(saFieldWriter& writer, const char* what, stDinosaurList& list,
                           stList<std::int32_t>* skipped);
};

// The locomotion of a simulated dinosaur: carries out the orders the
// behaviours give (play an action for a time or a number of cycles, walk or
// run to a point along a path planned by the dinosaur path finder, turn by
// 45 degree steps or a U-turn before moving) and keeps the dinosaur's cell
// and footprint requests in step with its position.
#pragma once
#include <cstdint>

class krStream;
class apfDinoPath;
class saDinosaur;
class saFieldReader;
class saFieldWriter;
struct saDinosaurDynamic;
struct saPhenotype;

// Motion orders beyond the action codes: walk or run to the target along a
// planned path.
constexpr std::int32_t saMOTION_PATH_WALK = 52;
constexpr std::int32_t saMOTION_PATH_RUN = 53;

// How an order ends.
enum saMotionMode {
    saMODE_ONE_CYCLE = 0,    // at the end of its action cycle
    saMODE_UNTIL_TARGET = 1, // when the position reaches the target
    saMODE_TIMED = 2         // when its value in seconds has run out
};

enum saMotionState { saMOTION_IDLE = 0, saMOTION_RUNNING = 1, saMOTION_TRANSITION = 2, saMOTION_DOWN = 3 };

struct saMotionOrder {
    float m_Target[2] = {0.0f, 0.0f}; // cell units
    float m_Value = 0.0f;             // seconds of a timed order
    std::uint8_t m_Repeat = 0;        // the action cycle repeats until the order ends
    std::uint8_t m_FaceTarget = 0;    // turn towards the target before starting
    std::int32_t m_Action = 0;
    std::int32_t m_Mode = saMODE_ONE_CYCLE;
};

// A footprint request for the dinosaur: mark (reserve) or clear the cells
// around a cell.
struct saFootprintRequest {
    std::uint8_t m_Flag = 0;
    std::int32_t m_Cell[2] = {0, 0};
    float m_Heading[2] = {0.0f, 0.0f};
};

class saDinosaurMotion {
public:
    // Room of the order list and of the copied waypoint list.
    static constexpr std::int32_t kMaxOrders = 44;
    static constexpr std::int32_t kMaxWaypoints = 44;
    static constexpr float kFarAway = 3.4e38f;
    static constexpr float kTransitionLength = 0.5f;

    saDinosaurMotion(const saPhenotype& phenotype, saDinosaurDynamic& dynamic, saDinosaur& dinosaur);
    virtual ~saDinosaurMotion() = default;
    saDinosaurMotion(const saDinosaurMotion&) = delete;
    saDinosaurMotion& operator=(const saDinosaurMotion&) = delete;

    // Saved forms: nothing before version 33; 41 waypoints before 39; the
    // completed fraction from 35; the frozen flag from 49. Counts and codes
    // are checked; a short or damaged form resets the motion and sets the
    // load-failed flag.
    virtual void Load(krStream& stream, std::int32_t version);
    virtual void Save(krStream& stream) const;

    // Idle, no orders, flags and timers cleared.
    void Reset();
    // Appends an order; starts it when the motion is idle.
    void QueueAction(const float start[2], const float target[2], float value, std::int32_t mode, std::int32_t action,
                     bool repeat, bool faceTarget);
    // Replaces the queued orders by the new one: the running order ends with
    // its cycle. Action 0 only stops the motion.
    void SetAction(const float start[2], const float target[2], float value, std::int32_t mode, std::int32_t action,
                   bool repeat, bool faceTarget);
    // Sniffs in place and towards the target, walks there along a path and
    // waits (draws port::rand for the last wait).
    void ExploreTo(const float target[2]);

    // The per-frame step. True when the dinosaur entered another cell (or
    // turned): the outputs then hold the cell and heading it left.
    bool Update(float dt, std::int32_t& cellX, std::int32_t& cellY, float heading[2]);

    // Seconds of one cycle of the action (always a positive finite number).
    float GetCycleDuration(std::int32_t action) const;
    // Whether the cell one cycle of the action would reach has a free
    // footprint.
    bool CanPerform(std::int32_t action) const;
    // The path finder's footprint test at the cell, without the search bounds.
    bool IsCellFree(std::int32_t x, std::int32_t y) const;
    // Side of the point seen from the dinosaur: 0 ahead, 1 left, 2 behind,
    // 3 right (quarters turned by 45 degrees).
    std::int32_t SideOf(const float point[2]) const;

    // Places the motion on the cell with the heading; no order changes.
    void Place(std::int32_t x, std::int32_t y, const float heading[2]);

    // The path finder used for planning and footprint tests (not owned; may
    // be null: then footprints are tested on the dinosaur's grid directly
    // and path moves cannot start). Module-wide general-parameter block (4 x
    // 4 reals) whose first four values give the jump distance per size
    // category.
    void SetPathFinder(apfDinoPath* pathFinder) { m_pPathFinder = pathFinder; }
    apfDinoPath* GetPathFinder() const { return m_pPathFinder; }
    static void SetGeneralParameterBlock(const float* block) { s_pGeneralBlock = block; }
    static const float* GetGeneralParameterBlock() { return s_pGeneralBlock; }

    // Whether the last Load came up short or damaged.
    bool HasLoadFailed() const { return m_LoadFailed; }
    std::int32_t GetOrderCount() const { return m_OrderCount; }
    const saMotionOrder& GetOrder(std::int32_t i) const { return m_Orders[i]; }

    float m_SettledPosition[2] = {0.0f, 0.0f};
    float m_Position[2] = {0.0f, 0.0f};
    std::int32_t m_PathDestination[2] = {0, 0};
    float m_Heading[2] = {0.0f, 0.0f};
    float m_OrderElapsed = 0.0f;
    float m_CycleTime = 0.0f;
    float m_CycleFraction = 0.0f;
    float m_CycleDuration = 0.0f;
    float m_InvDuration = 0.0f;
    float m_TransitionProgress = 0.0f;
    float m_TransitionElapsed = 0.0f;
    float m_TransitionLength = 0.0f;
    float m_TransitionRate = 0.0f;
    float m_BestDistance = kFarAway;
    std::int16_t m_Value16A = -1;
    std::int16_t m_Value16B = 0;
    std::uint8_t m_CellChanged = 0;
    float m_ReportedHeading[2] = {0.0f, 0.0f};
    std::int32_t m_ReportedCell[2] = {0, 0};
    std::uint8_t m_Blocked = 0;
    std::uint8_t m_BowlAttack = 0;
    std::uint8_t m_RestingPose = 0;
    std::uint8_t m_ReservationPending = 0;
    std::int32_t m_Waypoints[kMaxWaypoints][2] = {};
    std::int32_t m_WaypointCount = 0;
    std::uint8_t m_PathValid = 1;
    float m_CompletedFraction = 0.0f;
    std::uint8_t m_Frozen = 0;
    std::int32_t m_State = saMOTION_IDLE;
    std::int32_t m_NextAction = 0;
    std::int32_t m_CurrentAction = 0;
    std::int32_t m_CompletedAction = 0;
    saFootprintRequest m_MarkRequest;
    saFootprintRequest m_ClearRequest;

private:
    static bool IsMove(std::int32_t action);
    static bool IsTurn(std::int32_t action);
    static bool IsOrderAction(std::int32_t action);
    static void TurnHeading(std::int32_t action, const float in[2], float out[2]);
    // The action the dinosaur plays for a run or a path run: a walk when it
    // cannot run, or when its running speed (raised to the lower speed bound
    // for a dinosaur too heavy-limbed to run) is below its walking speed.
    std::int32_t RunOrWalk(std::int32_t action) const;

    bool AppendOrder(const saMotionOrder& order);
    bool InsertOrder(std::int32_t index, const saMotionOrder& order);
    void RemoveOrder(std::int32_t index);
    // Drops the leading walk, run and path orders from the index whose
    // target lies on the position.
    void DropReachedMoves(std::int32_t from, const float position[2]);

    float TableDuration(std::int32_t action) const;
    // Moves from the start by the action's step over dt; true when it moved.
    bool ComputeStep(std::int32_t action, float dt, float invDuration, const float start[2], float out[2]) const;
    bool IsFootprintFreeAt(std::int32_t x, std::int32_t y) const;
    // Inserts the turn orders that bring the heading onto the direction
    // before the order at index k; returns the heading to take now.
    void TurnTowards(const float direction[2], std::int32_t k, float newHeading[2], bool& turnsInserted);
    void StartNextOrder(const float position[2], bool transitionWanted);
    // Asks for the footprint at the cell with the heading when it is free;
    // otherwise the dinosaur is blocked.
    void ReserveOrBlock(std::int32_t x, std::int32_t y, const float heading[2]);
    // StartNextOrder's steps: plan a path move's route and take its next
    // waypoint as the target; face the order's target (turns inserted when
    // needed); reserve the cell of the first step; start the action (or the
    // transition to it).
    void PlanPathMove(saMotionOrder& order);
    void FaceOrderTarget(std::int32_t k, const float position[2], std::int32_t cellX, std::int32_t cellY,
                         bool& turnsInserted);
    void ReserveFirstStep(const saMotionOrder& next, const float position[2], std::int32_t cellX, std::int32_t cellY);
    void BeginNextAction(const float position[2], bool transitionWanted);
    void StartTransition();
    void StopAfterRunningOrder(const float position[2], bool transitionWanted);
    void AdvanceOrder(float dt);
    // AdvanceOrder's steps.
    void StepOrder(const saMotionOrder& order, float dt, bool move);
    bool IsOrderDone(const saMotionOrder& order, bool cycleEnded) const;
    void FinishOrder(const saMotionOrder& order, bool move);
    void ReleaseReservation();

    // The saved form: its fields in order, with the versions they exist in,
    // read or written by the one routine (saStreamIO.h).
    template <class IO>
    void SavedFields(IO& io);
    template <class IO>
    static void OrderFields(IO& io, saMotionOrder& order);
    void OrderListFields(saFieldReader& r);
    void OrderListFields(saFieldWriter& w);
    // Codes and values of a loaded form the motion indexes or divides with.
    void CheckLoadedCodes();

    const saPhenotype& m_Phenotype;
    saDinosaurDynamic& m_Dynamic;
    saDinosaur& m_Dinosaur;
    apfDinoPath* m_pPathFinder = nullptr;
    saMotionOrder m_Orders[kMaxOrders];
    std::int32_t m_OrderCount = 0;
    bool m_LoadFailed = false;

    static const float* s_pGeneralBlock;
};

// Rounds a position in cell units to its cell (trunc(x + 0.5)); values no
// cell can hold (not finite or far off the park) give 0.
std::int32_t saRoundCell(float x);

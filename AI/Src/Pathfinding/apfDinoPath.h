// Path finder of the dinosaurs of one attraction: tests footprints on the
// occupation grid, plans a route to a target cell by a depth-limited walk
// around obstacles in eight directions, and hands the route out as a stack
// of waypoints per registered dinosaur.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krGrid.h"
#include "core/krMemSTL.h"

class apfPathDinosaur;

struct apfCell {
    std::int32_t x;
    std::int32_t y;
};

// An attraction's rectangle in cells, bounds inclusive.
struct apfBounds {
    std::int32_t x0;
    std::int32_t y0;
    std::int32_t x1;
    std::int32_t y1;
};

class apfDinoPath {
public:
    // Room of a waypoint stack: the motion copies at most this many.
    static constexpr std::int32_t kMaxWaypoints = 44;
    // Footprint tests one planning may make before it gives up with no
    // route, whatever the footprint's size. A search that finds its way
    // usually stops after a few hundred tests; one in a tight spot would
    // otherwise retry the same cells an exponential number of times, since
    // the walk keeps no visited set.
    static constexpr std::int32_t kDefaultSearchBudget = 100000;

    struct WaypointStack {
        std::int32_t m_Count = 0;
        apfCell m_Cells[kMaxWaypoints];
    };

    // The bounds are not owned and may be null (the whole grid).
    apfDinoPath(krGrid<std::uint16_t>* grid, const apfBounds* bounds);

    // Appends the dinosaur with an empty waypoint stack.
    void Register(apfPathDinosaur* dinosaur);
    // Removes the dinosaur and its stack; others keep their order.
    void Unregister(apfPathDinosaur* dinosaur);
    // The dinosaur's position in the list; "unknown dino" is reported for an
    // unregistered one, which then gets 0.
    std::int32_t IndexOf(const apfPathDinosaur* dinosaur) const;
    void ClearWaypoints(apfPathDinosaur* dinosaur);

    // True when the dinosaur's footprint centred on (x, y) holds only free
    // cells or its own, and lies wholly on the grid; with the bounds check
    // also inside the attraction's rectangle.
    bool IsFootprintFree(const apfPathDinosaur& dinosaur, std::int32_t x, std::int32_t y, bool checkBounds) const;
    // The footprint test of the search: on the grid and free, no bounds.
    bool IsFootprintOnGridFree(const apfPathDinosaur& dinosaur, std::int32_t x, std::int32_t y) const;

    // The next cell of the dinosaur's route to the target, planning one when
    // its stack is empty. ok is false, and the cell (-1, -1), when the
    // target's footprint is not free or no route was found within the
    // search budget.
    apfCell NextWaypoint(apfPathDinosaur* dinosaur, std::int32_t targetX, std::int32_t targetY, bool smoothing,
                         bool& ok);

    // The free footprint cell nearest to the dinosaur on the outline of the
    // circle of radius (radius + 0.5) around (x, y).
    bool FindApproachCell(const apfPathDinosaur& dinosaur, std::int32_t x, std::int32_t y, float radius,
                          apfCell& out) const;
    // Whether a cell of the occupation code lies in the dinosaur's corridor
    // from (x0, y0) to (x1, y1); index gets the owner index of the one
    // nearest to (x0, y0).
    bool FindBlockingCell(const apfPathDinosaur& dinosaur, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                          std::int32_t y1, std::uint16_t kind, std::int32_t& index) const;

    // The dinosaur's planned waypoints, bottom (the route's end) first.
    std::int32_t GetWaypointCount(const apfPathDinosaur* dinosaur) const;
    const apfCell* GetWaypoints(const apfPathDinosaur* dinosaur) const;

    void SetSearchBudget(std::int32_t budget) { m_SearchBudget = budget; }
    // Footprint tests the last planning made, and whether it gave up.
    std::int32_t GetLastSearchTests() const { return m_LastSearchTests; }
    bool LastSearchGaveUp() const { return m_bGaveUp; }

    std::int32_t GetMaxDepth() const { return m_MaxDepth; }
    std::int32_t GetTurnMemory() const { return m_TurnMemory; }
    std::uint8_t GetTurningSense() const { return m_TurningSense; }
    // Depth limit for the dinosaur's intelligence attribute.
    static std::int32_t DepthForIntelligence(std::int32_t intelligence);

private:
    bool Search(std::int32_t depth, WaypointStack& stack, const apfPathDinosaur& dinosaur, std::int32_t x,
                std::int32_t y, std::int32_t tx, std::int32_t ty, float px, float py, bool smoothing, float& ox,
                float& oy);
    void Push(WaypointStack& stack, std::int32_t x, std::int32_t y);
    WaypointStack* StackOf(const apfPathDinosaur* dinosaur);
    const WaypointStack* StackOf(const apfPathDinosaur* dinosaur) const;

    std::int32_t m_MaxDepth = 15;
    float m_Angles[8];
    // Their cosines and sines, worked out once: the search turns by them at
    // every try.
    float m_Cos[8];
    float m_Sin[8];
    std::vector<WaypointStack, krMemSTLAllocator<WaypointStack>> m_Stacks;
    apfCell m_Start = {0, 0};
    std::int32_t m_TurnMemory = 1;
    std::uint8_t m_TurningSense = 0;
    krGrid<std::uint16_t>* m_pGrid;
    std::vector<apfPathDinosaur*, krMemSTLAllocator<apfPathDinosaur*>> m_Dinosaurs;
    const apfBounds* m_pBounds;

    std::int32_t m_SearchBudget = kDefaultSearchBudget;
    std::int32_t m_BudgetLeft = 0;
    // The footprint's spans (row offset, first and last column offset) for
    // the planning's dinosaur, so the search reads cells without visitors.
    struct Span {
        std::int16_t row;
        std::int16_t c0;
        std::int16_t c1;
    };
    static constexpr std::int32_t kMaxSpans = 4 * 128;
    void PrepareSpans(const apfPathDinosaur& dinosaur);
    bool SearchFootprintFree(std::int32_t x, std::int32_t y) const;
    // The search's footprint test, answered once per cell and planning: the
    // walk keeps no visited set and tests the same cells again and again,
    // and the grid does not change while it plans. Every call still counts
    // as a test of the bound.
    bool KnownFootprintFree(std::int32_t x, std::int32_t y);
    Span m_Spans[kMaxSpans];
    std::int32_t m_SpanCount = 0;
    std::int32_t m_SearchRadius = 0;
    std::uint16_t m_SearchOwner = 0;
    std::int32_t m_LastSearchTests = 0;
    bool m_bGaveUp = false;
    // The answers of the planning under way for the cells around its start
    // that the deepest walk can reach (one cell a step, 40 steps and the
    // test beyond); an entry holds the planning's stamp above its answer bit.
    static constexpr std::int32_t kKnownReach = 42;
    static constexpr std::int32_t kKnownSide = 2 * kKnownReach + 1;
    std::uint32_t m_KnownStamp = 0;
    std::vector<std::uint32_t, krMemSTLAllocator<std::uint32_t>> m_Known;
};

/*
 * Plans walks for dinosaurs over the occupancy grid and answers two related grid queries.
 * NextWaypoint hands out cells from the dinosaur's own waypoint stack and plans only when that
 * stack is empty. Planning is a depth-first search that steps towards the target, turns aside
 * where the footprint does not fit, and pushes cells while returning, so the nearest waypoint ends
 * on top. The footprint spans, turn memory, test budget and remembered answers are members shared
 * by all dinosaurs, so NextWaypoint must set them up before each search and only one planning can
 * run at a time. FindApproachCell and FindBlockingCell read the grid without touching the stacks.
 */
#include "AI/Src/Pathfinding/apfDinoPath.h"

#include <algorithm>
#include <cmath>

#include "AI/Src/Pathfinding/apfApproachCollector.h"
#include "AI/Src/Pathfinding/apfKindScanner.h"
#include "AI/Src/Pathfinding/apfOccupancyTest.h"
#include "AI/Src/Pathfinding/apfPathDinosaur.h"
#include "Port/crt/PortRand.h"
#include "core/krErrorRegistry.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Turn orders by turning sense: 0 tries the left-hand side first, 1 the
// right-hand side.
constexpr std::int32_t kTurnOrder[2][8] = {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 1, 4, 3, 6, 5, 7}};

// Keeps the search on one side of an obstacle. The memory is 1 after a straight step, 2 after an
// odd turn (1, 3, 5) and 3 after an even one (2, 4, 6), and negative once a reversal (7) was
// taken. With memory 2, for example, turns 2, 4 and 6 are refused until a straight step sets it
// back to 1.
bool TurnAllowed(std::int32_t u, std::int32_t memory)
{
    const std::int32_t m = memory < 0 ? -memory : memory;
    // Straight on is refused while the memory is negative, or the search would step straight back
    // to the cell it has just reversed from.
    if (u == 0)
        return memory >= 0;
    if (u == 7)
        return true;
    if (u == 1 || u == 3 || u == 5)
        return m != 3;
    return m != 2;
}

} // namespace

// The order of the angles is a contract: odd indices turn one way, the following even index
// mirrors it, 0 is straight and 7 is a reversal. kTurnOrder, TurnAllowed and the memory update in
// Search all rely on it. The grid and the bounds are kept as pointers and must outlive this
// object.
apfDinoPath::apfDinoPath(krGrid<std::uint16_t>* grid, const apfBounds* bounds)
    : m_Angles{0.0f, kPi / 4.0f, -kPi / 4.0f, kPi / 2.0f, -kPi / 2.0f, 3.0f * kPi / 4.0f, -3.0f * kPi / 4.0f, kPi},
      m_pGrid(grid), m_pBounds(bounds)
{
    for (std::int32_t u = 0; u < 8; ++u) {
        m_Cos[u] = std::cos(m_Angles[u]);
        m_Sin[u] = std::sin(m_Angles[u]);
    }
}

// The result is how many steps a planning looks ahead, not a limit on reachable targets: Search
// accepts the cell where the depth runs out as the end of a partial route. Each limit belongs to
// the next band, so 40 gives 25. A larger depth also needs more room in the waypoint stack.
std::int32_t apfDinoPath::DepthForIntelligence(std::int32_t intelligence)
{
    if (intelligence < 20)
        return 15;
    if (intelligence < 40)
        return 20;
    if (intelligence < 60)
        return 25;
    if (intelligence < 80)
        return 30;
    return 40;
}

// Dinosaurs and stacks are parallel lists joined by index, so both must grow and shrink together.
// Duplicates are not filtered out; IndexOf would find only the first entry.
void apfDinoPath::Register(apfPathDinosaur* dinosaur)
{
    m_Dinosaurs.push_back(dinosaur);
    m_Stacks.emplace_back();
}

// Removes the same index from both lists, which keeps the remaining dinosaurs paired with their
// stacks. An unknown dinosaur changes nothing.
void apfDinoPath::Unregister(apfPathDinosaur* dinosaur)
{
    for (std::size_t i = 0; i < m_Dinosaurs.size(); ++i)
        if (m_Dinosaurs[i] == dinosaur) {
            m_Dinosaurs.erase(m_Dinosaurs.begin() + static_cast<std::ptrdiff_t>(i));
            m_Stacks.erase(m_Stacks.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

std::int32_t apfDinoPath::IndexOf(const apfPathDinosaur* dinosaur) const
{
    for (std::size_t i = 0; i < m_Dinosaurs.size(); ++i)
        if (m_Dinosaurs[i] == dinosaur)
            return static_cast<std::int32_t>(i);
    krREPORT(krERR_WARNING, "unknown dino");
    return 0;
}

apfDinoPath::WaypointStack* apfDinoPath::StackOf(const apfPathDinosaur* dinosaur)
{
    // An unregistered dinosaur uses stack 0, when there is one.
    const std::int32_t k = IndexOf(dinosaur);
    return m_Stacks.empty() ? nullptr : &m_Stacks[static_cast<std::size_t>(k)];
}

const apfDinoPath::WaypointStack* apfDinoPath::StackOf(const apfPathDinosaur* dinosaur) const
{
    const std::int32_t k = IndexOf(dinosaur);
    return m_Stacks.empty() ? nullptr : &m_Stacks[static_cast<std::size_t>(k)];
}

void apfDinoPath::ClearWaypoints(apfPathDinosaur* dinosaur)
{
    if (WaypointStack* stack = StackOf(dinosaur))
        stack->m_Count = 0;
}

std::int32_t apfDinoPath::GetWaypointCount(const apfPathDinosaur* dinosaur) const
{
    const WaypointStack* stack = StackOf(dinosaur);
    return stack ? stack->m_Count : 0;
}

// The cells are in reverse walking order: the next waypoint is at count - 1 and the end of the
// planned stretch at 0.
const apfCell* apfDinoPath::GetWaypoints(const apfPathDinosaur* dinosaur) const
{
    const WaypointStack* stack = StackOf(dinosaur);
    return stack ? stack->m_Cells : nullptr;
}

bool apfDinoPath::IsFootprintOnGridFree(const apfPathDinosaur& dinosaur, std::int32_t x, std::int32_t y) const
{
    if (!m_pGrid)
        return false;
    // A footprint reaching past the grid's edge would be tested only on its
    // cells inside and lead the dinosaur off the grid: it is never free.
    const std::int32_t radius = dinosaur.GetPathFootprintRadius();
    const std::int32_t r = radius > 0 ? radius : 0;
    // With radius 2 on 100 rows, x must lie in 2 to 97. A negative radius counts as 0 here.
    if (x - r < 0 || y - r < 0 || x + r >= m_pGrid->GetRows() || y + r >= m_pGrid->GetColumns())
        return false;
    apfOccupancyTest test(dinosaur, m_pGrid);
    m_pGrid->VisitFilledCircle(x, y, radius, test);
    return test.m_Result != 0;
}

// The bounds are inclusive and limit only the centre cell, not the whole footprint. Without bounds
// only the grid limits the answer.
bool apfDinoPath::IsFootprintFree(const apfPathDinosaur& dinosaur, std::int32_t x, std::int32_t y,
                                  bool checkBounds) const
{
    if (checkBounds && m_pBounds && (x < m_pBounds->x0 || x > m_pBounds->x1 || y < m_pBounds->y0 || y > m_pBounds->y1))
        return false;
    return IsFootprintOnGridFree(dinosaur, x, y);
}

// Stores the footprint as row spans around (0, 0), together with its radius and owner, so that
// each test in the search only shifts them to a cell. It must run before SearchFootprintFree is
// used for another dinosaur, or the previous one's shape would be tested.
void apfDinoPath::PrepareSpans(const apfPathDinosaur& dinosaur)
{
    m_SpanCount = 0;
    m_SearchRadius = dinosaur.GetPathFootprintRadius();
    m_SearchOwner = dinosaur.GetPathOwnerIndex();
    krGridBase::FilledCircleSpans(
        0, 0, dinosaur.GetPathFootprintRadius(),
        [](void* context, std::int32_t row, std::int32_t c0, std::int32_t c1) {
            apfDinoPath* self = static_cast<apfDinoPath*>(context);
            if (self->m_SpanCount < kMaxSpans)
                self->m_Spans[self->m_SpanCount++] = {static_cast<std::int16_t>(row), static_cast<std::int16_t>(c0),
                                                      static_cast<std::int16_t>(c1)};
            return false;
        },
        this);
}

bool apfDinoPath::SearchFootprintFree(std::int32_t x, std::int32_t y) const
{
    // The same cells and the same answer as the occupancy test over the
    // filled circle (IsFootprintOnGridFree), read straight from the lines.
    const std::int32_t r = m_SearchRadius > 0 ? m_SearchRadius : 0;
    // The spans are read through raw line pointers below, so this edge check is what keeps those
    // reads inside the grid.
    if (x - r < 0 || y - r < 0 || x + r >= m_pGrid->GetRows() || y + r >= m_pGrid->GetColumns())
        return false;
    for (std::int32_t i = 0; i < m_SpanCount; ++i) {
        const Span& s = m_Spans[i];
        const std::uint16_t* line = m_pGrid->GetLine(x + s.row) + y;
        for (std::int32_t c = s.c0; c <= s.c1; ++c)
            if (!apfOccupancyTest::IsPassable(line[c], m_SearchOwner))
                return false;
    }
    return true;
}

// Remembers answers in a square window centred on the start cell, since the search may come to the
// same cell many times. Cells outside the window are tested afresh each time.
bool apfDinoPath::KnownFootprintFree(std::int32_t x, std::int32_t y)
{
    const std::int32_t i = x - m_Start.x + kKnownReach;
    const std::int32_t j = y - m_Start.y + kKnownReach;
    if (i < 0 || j < 0 || i >= kKnownSide || j >= kKnownSide || m_Known.empty())
        return SearchFootprintFree(x, y);
    // An entry holds the stamp above its lowest bit and the answer in that bit: stamp 5 with a
    // free cell is stored as 11, and 11 >> 1 gives 5 again. An entry with an older stamp counts as
    // unknown.
    std::uint32_t& known = m_Known[static_cast<std::size_t>(j * kKnownSide + i)];
    if ((known >> 1) == m_KnownStamp)
        return (known & 1) != 0;
    const bool free = SearchFootprintFree(x, y);
    known = (m_KnownStamp << 1) | (free ? 1u : 0u);
    return free;
}

void apfDinoPath::Push(WaypointStack& stack, std::int32_t x, std::int32_t y)
{
    // A planning pushes at most depth + 1 cells (41), below the room.
    if (stack.m_Count >= kMaxWaypoints) {
        krREPORT(krERR_WARNING, "apfDinoPath: waypoint stack full");
        return;
    }
    stack.m_Cells[stack.m_Count++] = {x, y};
}

// Pops the next waypoint, planning first when none is left. While waypoints remain, the target and
// smoothing arguments are not looked at, so a changed target takes effect only after
// ClearWaypoints or once the stack runs out. On failure ok is false and the cell is (-1, -1).
apfCell apfDinoPath::NextWaypoint(apfPathDinosaur* dinosaur, std::int32_t targetX, std::int32_t targetY, bool smoothing,
                                  bool& ok)
{
    ok = true;
    WaypointStack* stack = StackOf(dinosaur);
    if (!stack || !dinosaur) {
        ok = false;
        return {-1, -1};
    }
    if (stack->m_Count == 0) {
        bool found = false;
        // A target that is out of bounds or blocked fails at once, without spending the search
        // budget. This also keeps Search from running without a grid, which it does not check
        // itself.
        if (IsFootprintFree(*dinosaur, targetX, targetY, true)) {
            m_MaxDepth = DepthForIntelligence(dinosaur->GetPathIntelligence());
            m_Start = {dinosaur->GetPathCellX(), dinosaur->GetPathCellY()};
            m_TurnMemory = 1;
            m_TurningSense = static_cast<std::uint8_t>(port::rand() & 1);
            m_BudgetLeft = m_SearchBudget;
            PrepareSpans(*dinosaur);
            // A new stamp forgets the last planning's answers; the entries
            // are cleared only when the stamps run out.
            if (m_Known.empty())
                m_Known.assign(static_cast<std::size_t>(kKnownSide * kKnownSide), 0u);
            // The stamp has to fit in the 31 bits above the answer bit, and 0 stays reserved for
            // cleared entries, hence the restart at 1.
            if (++m_KnownStamp >= 0x7FFFFFFFu) {
                std::fill(m_Known.begin(), m_Known.end(), 0u);
                m_KnownStamp = 1;
            }
            m_LastSearchTests = 0;
            m_bGaveUp = false;
            float ox = 0.0f;
            float oy = 0.0f;
            found = Search(0, *stack, *dinosaur, m_Start.x, m_Start.y, targetX, targetY, 0.0f, 0.0f, smoothing, ox, oy);
        }
        // The marker cell is pushed so that the common pop below has something to take. It leaves
        // the stack empty again, so the next call plans anew.
        if (!found) {
            ok = false;
            stack->m_Count = 0;
            Push(*stack, -1, -1);
        }
    }
    return stack->m_Cells[--stack->m_Count];
}

// Extends the walk by one cell per level and returns true once the target or the depth limit is
// reached. (px, py) is the step that led to this cell; (ox, oy) hands the caller the direction of
// the stretch that begins with that step, which smoothing uses. Waypoints are pushed only after
// the deeper levels succeeded, so a failed branch leaves none behind.
bool apfDinoPath::Search(std::int32_t depth, WaypointStack& stack, const apfPathDinosaur& dinosaur, std::int32_t x,
                         std::int32_t y, std::int32_t tx, std::int32_t ty, float px, float py, bool smoothing,
                         float& ox, float& oy)
{
    // This test also guards the division by the length below, which would be zero on the target
    // cell.
    if (depth > m_MaxDepth || (x == tx && y == ty)) {
        Push(stack, x, y);
        ox = px;
        oy = py;
        return true;
    }
    // Direction to the target, snapped to one of eight.
    const float dx = static_cast<float>(tx - x);
    const float dy = static_cast<float>(ty - y);
    const float length = std::sqrt(dx * dx + dy * dy);
    const float ux = dx / length;
    const float uy = dy / length;
    const float h = std::sqrt(2.0f) * 0.5f;
    float qx;
    float qy;
    // Both components at 0.5 or more make a diagonal; otherwise the larger axis wins. An offset of
    // (3, 1) gives (0.95, 0.32) and snaps to (1, 0), while (2, 2) snaps to the diagonal.
    if (ux >= 0.5f) {
        qx = uy >= 0.5f ? h : (uy <= -0.5f ? h : 1.0f);
        qy = uy >= 0.5f ? h : (uy <= -0.5f ? -h : 0.0f);
    } else if (ux <= -0.5f) {
        qx = uy >= 0.5f ? -h : (uy <= -0.5f ? -h : -1.0f);
        qy = uy >= 0.5f ? h : (uy <= -0.5f ? -h : 0.0f);
    } else {
        qx = 0.0f;
        qy = uy >= 0.0f ? 1.0f : -1.0f;
    }

    for (std::int32_t t = 0; t < 8; ++t) {
        // Turns are measured from the direction to the target, not from the last step, so turn 0
        // heads for the target again as soon as the way is open.
        const std::int32_t u = kTurnOrder[m_TurningSense & 1][t];
        if (!TurnAllowed(u, m_TurnMemory))
            continue;
        const float c = m_Cos[u];
        const float s = m_Sin[u];
        const float v = c * qx - s * qy;
        const float w = s * qx + c * qy;
        // Adding 0.5 before the cast rounds to the nearest cell, so a diagonal component of 0.707
        // moves a full cell: 10 becomes 11.207, then 11.
        const std::int32_t nx = static_cast<std::int32_t>(static_cast<float>(x) + v + 0.5f);
        const std::int32_t ny = static_cast<std::int32_t>(static_cast<float>(y) + w + 0.5f);
        // The budget bounds the whole planning in footprint tests, a large
        // dinosaur's as a small one's: once spent, every level fails and
        // nothing is pushed.
        if (m_BudgetLeft <= 0) {
            m_bGaveUp = true;
            return false;
        }
        // Every candidate cell is charged, even when its answer is already remembered, so the
        // budget also ends searches that circle over known cells.
        --m_BudgetLeft;
        ++m_LastSearchTests;
        if (!KnownFootprintFree(nx, ny))
            continue;
        if (u == 0)
            m_TurnMemory = 1;
        else if (u == 1 || u == 3 || u == 5)
            m_TurnMemory = 2;
        else if (u == 2 || u == 4 || u == 6)
            m_TurnMemory = 3;
        else if (m_TurnMemory > 0)
            m_TurnMemory = -m_TurnMemory;
        float cx = 0.0f;
        float cy = 0.0f;
        // A dead end further on makes this level try its next turn, but a spent budget must unwind
        // all levels at once.
        if (!Search(depth + 1, stack, dinosaur, nx, ny, tx, ty, v, w, smoothing, cx, cy)) {
            if (m_bGaveUp)
                return false;
            continue;
        }
        ox = px;
        oy = py;
        // The start cell, at depth 0, is never a waypoint because the dinosaur already stands
        // there.
        if (depth > 0) {
            if (!smoothing) {
                // Without smoothing only corners are kept: a cell whose outgoing step equals the
                // incoming one lies on a straight run.
                if (v != px || w != py)
                    Push(stack, x, y);
            } else {
                const float sx = px + cx;
                const float sy = py + cy;
                // Compares the incoming step with the sum of it and the stretch ahead, brought
                // into the range from -pi to pi. Within about 26.6 degrees the cell is dropped and
                // the sum is passed up. A step (1, 0) before (0.707, 0.707) differs by 22.5
                // degrees and is dropped; before (0, 1) it differs by 45 and the cell is kept.
                float d = std::atan2(py, px) - std::atan2(sy, sx);
                while (d > kPi)
                    d -= 2.0f * kPi;
                while (d <= -kPi)
                    d += 2.0f * kPi;
                if (std::fabs(d) <= std::atan(0.5f)) {
                    ox = sx;
                    oy = sy;
                } else {
                    Push(stack, x, y);
                }
            }
        }
        return true;
    }
    return false;
}

// Picks the cell nearest to the dinosaur on the circle around (x, y) where it could stand within
// the bounds. Without one it returns false and leaves out untouched.
bool apfDinoPath::FindApproachCell(const apfPathDinosaur& dinosaur, std::int32_t x, std::int32_t y, float radius,
                                   apfCell& out) const
{
    // Written so that NaN fails too. The limits keep the cast below in range, and any radius above
    // -1 rounds to 0 or more.
    if (!m_pGrid || !(radius > -1.0f && radius < 1.0e6f))
        return false;
    apfApproachCollector collector(*this, dinosaur);
    m_pGrid->VisitCircle(x, y, static_cast<std::int32_t>(radius + 0.5f), collector);
    if (!collector.m_Found)
        return false;
    out = {collector.m_BestX, collector.m_BestY};
    return true;
}

// Looks for the given kind in the strip the dinosaur would sweep from one point to the other, a
// rectangle turned along the walk. The index is written only when something is found.
bool apfDinoPath::FindBlockingCell(const apfPathDinosaur& dinosaur, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                   std::int32_t y1, std::uint16_t kind, std::int32_t& index) const
{
    if (!m_pGrid)
        return false;
    apfKindScanner scanner(m_pGrid, x0, y0, kind);
    const std::int32_t dx = x1 - x0;
    const std::int32_t dy = y1 - y0;
    std::int32_t ox = 0;
    std::int32_t oy = 0;
    // Equal ends have no direction: tested before the division by the length.
    if (dx != 0 || dy != 0) {
        const float length = std::sqrt(static_cast<float>(dx) * dx + static_cast<float>(dy) * dy);
        // The strip reaches one cell beyond the footprint on each side. With radius 2, a walk from
        // (10, 10) to (20, 10) has the offset (0, 3) and covers x 10 to 20 and y 7 to 13.
        const float h = static_cast<float>(dinosaur.GetPathFootprintRadius() + 1);
        ox = static_cast<std::int32_t>(h * (static_cast<float>(-dy) / length));
        oy = static_cast<std::int32_t>(h * (static_cast<float>(dx) / length));
    }
    // The offset can truncate to zero for distinct points as well: radius 0 on a diagonal gives
    // 0.707 on both axes. The strip then has no width and a single line is scanned.
    if ((dx == 0 && dy == 0) || (ox == 0 && oy == 0)) {
        m_pGrid->VisitLine(x0 - ox, y0 - oy, x1 + ox, y1 + oy, scanner);
    } else {
        const apfCell corners[4] = {{x0 - ox, y0 - oy}, {x1 - ox, y1 - oy}, {x1 + ox, y1 + oy}, {x0 + ox, y0 + oy}};
        std::int32_t first = 0;
        for (std::int32_t i = 1; i < 4; ++i)
            if (corners[i].y < corners[first].y)
                first = i;
        // The corners run round the rectangle, so the one opposite the lowest y has the highest.
        // The other two split the outline into a left and a right chain, each bending once, which
        // gives one x range per row.
        const apfCell& a = corners[first];
        const apfCell& next = corners[(first + 1) & 3];
        const apfCell& prev = corners[(first + 3) & 3];
        const apfCell& far = corners[(first + 2) & 3];
        const apfCell& left = next.x < prev.x ? next : prev;
        const apfCell& right = next.x < prev.x ? prev : next;
        // x on the edge from p to q at row y (p.y <= y <= q.y).
        auto edgeX = [](const apfCell& p, const apfCell& q, std::int32_t y) {
            if (q.y == p.y)
                return p.x;
            const float inverseSlope = static_cast<float>(q.x - p.x) / static_cast<float>(q.y - p.y);
            return p.x + static_cast<std::int32_t>(static_cast<float>(y - p.y) * inverseSlope);
        };
        // Rows off the grid hold no cells: the scan keeps to the grid.
        const std::int32_t yEnd = far.y < m_pGrid->GetColumns() ? far.y : m_pGrid->GetColumns() - 1;
        // Each side switches to its second edge at its own middle corner. When that corner shares
        // the lowest row, its first edge is never used.
        for (std::int32_t y = a.y > 0 ? a.y : 0; y <= yEnd; ++y) {
            const std::int32_t lx = y < left.y ? edgeX(a, left, y) : edgeX(left, far, y);
            const std::int32_t rx = y < right.y ? edgeX(a, right, y) : edgeX(right, far, y);
            if (m_pGrid->VisitColumn(lx, rx, y, scanner))
                break;
        }
    }
    if (!scanner.m_Found)
        return false;
    index = scanner.m_BestIndex;
    return true;
}

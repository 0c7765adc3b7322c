// What the robot player does: each action goes through the park screen's
// own panels, buttons and clicks, as a player does.
#include "robot/RobotPlayer.h"

// A road dragged from a road of the park: a straight run out of it,
// sometimes turning once, or up to a building placed earlier.
void RobotPlayer::LayRoad()
{
    std::int32_t x = 0, y = 0;
    bool alongX = true;
    if (!RoadPoint(x, y, alongX))
        return;
    std::vector<std::array<std::int32_t, 2>> points{{Grid(x), Grid(y)}};
    const auto& buildings = World()->GetBuildings();
    if (!buildings.empty() && Chance(30)) {
        const spBuilding* b = PickOf(buildings)->GetBuilding();
        if (b && !b->m_RoadConnected)
            RoadTo(b->m_Access1X, b->m_Access1Y);
        return;
    } else {
        const std::int32_t length = 4 * Pick(2, 16) * (Chance(50) ? 1 : -1);
        std::array<std::int32_t, 2> next = points.back();
        (alongX ? next[1] : next[0]) += length;
        points.push_back(next);
        if (Chance(40)) {
            std::array<std::int32_t, 2> turn = points.back();
            (alongX ? turn[0] : turn[1]) += 4 * Pick(2, 12) * (Chance(50) ? 1 : -1);
            points.push_back(turn);
        }
        std::string path;
        for (const auto& p : points)
            path += " (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ")";
        Log("road through" + path);
    }
    if (!Press("OPEN_TRANSPORT") || !Press("CONSTRUC_ROAD_BUTTON"))
        return BackToNeutral();
    for (const auto& p : points) {
        if (!TapWorld(static_cast<float>(p[0]), static_cast<float>(p[1])) || Shown("WARNING_PANEL"))
            break;
    }
    CloseRefusal();
    RightTap(static_cast<float>(points.back()[0]), static_cast<float>(points.back()[1]));
    RightTap(static_cast<float>(points.back()[0]), static_cast<float>(points.back()[1]));
    BackToNeutral();
    CheckJoins("after a road was laid");
}

// A click cell where the building would stand on free ground with both
// doors on a road (against) or both a few cells off it, as a player
// moves the marker until it shows that; false when none is found.
bool RobotPlayer::SpotFor(const Shape& shape, bool against, std::int32_t& x, std::int32_t& y)
{
    std::vector<std::array<std::int32_t, 2>> tries;
    for (std::int32_t dy = -16; dy <= 16; ++dy)
        for (std::int32_t dx = -16; dx <= 16; ++dx)
            tries.push_back({x + dx, y + dy});
    std::shuffle(tries.begin(), tries.end(), m_Random);
    for (const auto& t : tries) {
        bool free = true;
        for (std::int32_t cy = t[1] + shape.min[1]; cy <= t[1] + shape.max[1] && free; ++cy)
            for (std::int32_t cx = t[0] + shape.min[0]; cx <= t[0] + shape.max[0] && free; ++cx)
                free = Occupation(cx, cy) == spOCC_FREE;
        if (!free)
            continue;
        const std::uint16_t d1 = Occupation(t[0] + shape.door1[0], t[1] + shape.door1[1]);
        const std::uint16_t d2 = Occupation(t[0] + shape.door2[0], t[1] + shape.door2[1]);
        if (against ? (d1 == spOCC_ROAD && d2 == spOCC_ROAD) : (d1 == spOCC_FREE && d2 == spOCC_FREE)) {
            x = t[0];
            y = t[1];
            return true;
        }
    }
    return false;
}

// Where the building's footprint and doors lie from the clicked cell when
// its marker is turned so many times (the marker begins a quarter turn
// round and each turn takes a quarter off), as the marker draws it: its
// width along x and depth along y, swapped on the odd quarters, the doors
// on the face the turn brings them to. False for a building not on the
// panels.
bool RobotPlayer::ShapeOf(int kind, int turns, Shape& shape, std::int32_t& rotation) const
{
    if (kind < 0 || kind > 7)
        return false;
    const pwdBuildingRecord* design =
        pvwConstruction::BuildingDesign(Design(), pvwConstruction::FindBuildingDesign(Design(), BuildingButton(kind)));
    if (!design)
        return false;
    const pwdBuildingData& data = design->m_Data;
    rotation = (1 - turns) & 3;
    std::int32_t maxX = 0, maxY = 0, minX = 0, minY = 0;
    spBuilding::GetFootprint(0, 0, rotation, data.m_Width, data.m_Depth, minX, minY, maxX, maxY);
    const float w = static_cast<float>(data.m_Width - 1), d = static_cast<float>(data.m_Depth - 1);
    const auto door = [&](float fx, float fy, std::int32_t out[2]) {
        const float turned[4][2] = {{fx, fy}, {d - fy, fx}, {w - fx, d - fy}, {fy, w - fx}};
        out[0] = static_cast<std::int32_t>(turned[rotation][0]);
        out[1] = static_cast<std::int32_t>(turned[rotation][1]);
    };
    door(data.m_Access1X, data.m_Access1Y, shape.door1);
    door(data.m_Access2X, data.m_Access2Y, shape.door2);
    shape.min[0] = minX;
    shape.min[1] = minY;
    shape.max[0] = maxX;
    shape.max[1] = maxY;
    return true;
}

// A click cell near the road point and the marker's turns (the wanted ones
// first) where the building stands on ground the park lets it have with
// both doors on the road; false when none is near.
bool RobotPlayer::DoorOnRoad(int kind, int& turns, std::int32_t& x, std::int32_t& y)
{
    const pwdBuildingRecord* design =
        pvwConstruction::BuildingDesign(Design(), pvwConstruction::FindBuildingDesign(Design(), BuildingButton(kind)));
    if (!design)
        return false;
    for (int k = 0; k < 4; ++k) {
        const int t = (turns + k) & 3;
        Shape shape{};
        std::int32_t rotation = 0;
        std::int32_t cx = x, cy = y;
        if (!ShapeOf(kind, t, shape, rotation))
            continue;
        // The spot is found on the cells' occupation; the park has the
        // last word on the ground (its slope, the island's edge).
        for (int tries = 0; tries < 8 && SpotFor(shape, true, cx, cy); ++tries) {
            if (SimPark()->CheckBuildingPlacement(cx, cy, rotation, design->m_Data.m_Width, design->m_Data.m_Depth) ==
                0) {
                turns = t;
                x = cx;
                y = cy;
                return true;
            }
            cx = x;
            cy = y;
        }
    }
    return false;
}

// Whether the marker's turns (the wanted ones first) set at the cell leave
// the road tile under each door clear of the building itself, so that a
// road can be led to it; picks those turns.
bool RobotPlayer::DoorTileClear(int kind, int& turns, std::int32_t x, std::int32_t y) const
{
    for (int k = 0; k < 4; ++k) {
        const int t = (turns + k) & 3;
        Shape shape{};
        std::int32_t rotation = 0;
        if (!ShapeOf(kind, t, shape, rotation))
            return false;
        bool clear = true;
        for (const std::int32_t* door : {shape.door1, shape.door2}) {
            const std::int32_t tx = Grid(x + door[0]), ty = Grid(y + door[1]);
            if (tx <= x + shape.max[0] && tx + 3 >= x + shape.min[0] && ty <= y + shape.max[1] &&
                ty + 3 >= y + shape.min[1])
                clear = false;
        }
        if (clear) {
            turns = t;
            return true;
        }
    }
    return false;
}

// A building of the construction panel, or the transport panel's farm or
// station, turned 0-3 times and placed beside a road: mostly against it,
// sometimes a few cells off.
void RobotPlayer::PlaceABuilding(int kind, int turnsWanted, const std::int32_t* near)
{
    std::int32_t x = 0, y = 0;
    bool alongX = true;
    if (!RoadPoint(x, y, alongX))
        return;
    // Near a point: beside the road cell nearest it.
    if (near) {
        std::int32_t best = 1 << 30;
        for (const spRoadSegment* s : SimPark()->GetRoadNetwork().GetSegments())
            for (std::int32_t t = 0; t <= 16; ++t) {
                const std::int32_t cx = s->m_X0 + (s->m_X1 - s->m_X0) * t / 16;
                const std::int32_t cy = s->m_Y0 + (s->m_Y1 - s->m_Y0) * t / 16;
                const std::int32_t d = std::abs(cx - near[0]) + std::abs(cy - near[1]);
                if (d < best) {
                    best = d;
                    x = cx;
                    y = cy;
                    alongX = s->m_Y0 == s->m_Y1;
                }
            }
    }
    int turns = turnsWanted >= 0 ? turnsWanted : Pick(0, 3);
    if (m_Careful) {
        // A careful player turns the marker until the building's door faces
        // the road and moves it along until the door meets the road; where
        // it cannot, it sets the building on free ground off the road with
        // its door where a road's tile fits beside it.
        if (!DoorOnRoad(kind, turns, x, y)) {
            if (!FreeGroundFor(kind, alongX, x, y) || !DoorTileClear(kind, turns, x, y))
                (alongX ? y : x) += (Chance(50) ? 1 : -1) * Pick(2, 8);
        }
    } else {
        const auto learned = m_Shapes.find(std::to_string(kind) + "/" + std::to_string(turns));
        if (learned == m_Shapes.end() || !SpotFor(learned->second, Chance(75), x, y))
            (alongX ? y : x) += (Chance(50) ? 1 : -1) * Pick(2, 8);
    }
    const std::string key = std::to_string(kind) + "/" + std::to_string(turns);
    const char* tab = kind < 6 ? kRobotBuildings[kind].tab : nullptr;
    const char* button = BuildingButton(kind);
    Log(std::string("place ") + button + " turned " + std::to_string(turns) + " at (" + std::to_string(x) + ", " +
        std::to_string(y) + ")");
    const std::size_t before = World()->GetBuildings().size();
    if (tab) {
        if (!Press("OPEN_BUILDING") || !Press(tab) || !Press(button))
            return BackToNeutral();
    } else if (!Press("OPEN_TRANSPORT") || !Press(button)) {
        return BackToNeutral();
    }
    for (int i = 0; i < turns; ++i) {
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.PressKey(kDikPeriod);
    }
    TapWorld(static_cast<float>(x), static_cast<float>(y), 0.45f);
    CloseRefusal();
    BackToNeutral();
    if (World()->GetBuildings().size() == before + 1) {
        const spBuilding* b = World()->GetBuildings().back()->GetBuilding();
        m_Shapes[key] = {{b->m_Access1X - x, b->m_Access1Y - y},
                         {b->m_Access2X - x, b->m_Access2Y - y},
                         {b->m_MinX - x, b->m_MinY - y},
                         {b->m_MaxX - x, b->m_MaxY - y}};
        Log("  built at (" + std::to_string(b->m_MinX) + ", " + std::to_string(b->m_MinY) + "), door (" +
            std::to_string(b->m_Access1X) + ", " + std::to_string(b->m_Access1Y) + ")" +
            (b->m_RoadConnected ? ", on the road at (" + std::to_string(b->m_RoadJunction.m_X) + ", " +
                                      std::to_string(b->m_RoadJunction.m_Y) + ")"
                                : ", off the road"));
    } else {
        Log("  not built");
    }
    CheckJoins("after a building was placed");
}

// The button that builds a building of the kind: one of the construction
// panel's, or the transport panel's farm (6) or station (7).
const char* RobotPlayer::BuildingButton(int kind)
{
    if (kind >= 0 && kind < 6)
        return kRobotBuildings[kind].button;
    return kind == 6 ? "CONSTRUC_FARM_BUTTON" : "CONSTRUC_METRO_BUTTON";
}

// What a building of the kind costs, as its panel shows the price.
std::int64_t RobotPlayer::BuildingPrice(int kind) const { return PriceOf(BuildingButton(kind)); }

// What the building its button builds costs (seats too), as its panel
// shows the price.
std::int64_t RobotPlayer::PriceOf(const char* button) const
{
    const pwdBuildingRecord* design =
        pvwConstruction::BuildingDesign(Design(), pvwConstruction::FindBuildingDesign(Design(), button));
    return design ? design->m_Data.m_Price : 0;
}

// A click cell beside the road point where the building's marker shows
// free ground whichever way it is turned and wherever about the pointer
// it is drawn; false when none is near.
bool RobotPlayer::FreeGroundFor(int kind, bool alongX, std::int32_t& x, std::int32_t& y)
{
    if (kind < 0 || kind > 6)
        return false;
    const pwdBuildingRecord* design = pvwConstruction::BuildingDesign(
        Design(), pvwConstruction::FindBuildingDesign(Design(), kind < 6 ? kRobotBuildings[kind].button : "Farm"));
    if (!design)
        return false;
    const std::int32_t w = design->m_Data.m_Width, d = design->m_Data.m_Depth, span = std::max(w, d);
    const auto free = [&](std::int32_t cx, std::int32_t cy) {
        for (std::int32_t r = 0; r < 4; ++r)
            for (const std::int32_t ox : {-span, -span / 2, 0})
                for (const std::int32_t oy : {-span, -span / 2, 0})
                    if (SimPark()->CheckBuildingPlacement(cx + ox, cy + oy, r, w, d) != 0)
                        return false;
        return true;
    };
    // Far enough off the road for a road to reach its door round it.
    for (std::int32_t off = span + 4; off <= 3 * span + 12; ++off)
        for (std::int32_t along = 0; along <= 24; along += 4)
            for (const std::int32_t side : {1, -1})
                for (const std::int32_t way : {1, -1}) {
                    // On the road grid, so that a road's tile fits beside
                    // a door at the footprint's edge.
                    const std::int32_t cx = Grid(alongX ? x + way * along : x + side * off);
                    const std::int32_t cy = Grid(alongX ? y + side * off : y + way * along);
                    if (free(cx, cy)) {
                        x = cx;
                        y = cy;
                        return true;
                    }
                }
    return false;
}

// An enclosure dragged corner to corner off a road, a lunch box set into
// one of its walls and a road led to the lunch door.
void RobotPlayer::FenceAnEnclosure()
{
    if (World()->GetFences().size() >= 4)
        return;
    std::int32_t x = 0, y = 0;
    bool alongX = true;
    if (!RoadPoint(x, y, alongX))
        return;
    // A careful player short of money fences one just large enough for two
    // of the largest dinosaurs by their room (a show's two teams; a wall
    // is four cells thick, so 56 cells make 48 inside, 144 of the room's
    // squares of a section for the 128 two of them take): its walls are paid
    // by the section, and a second enclosure costs a lunch door, a road and
    // a farmer more.
    const std::int32_t least = m_Rich ? 14 : (m_Careful ? 14 : 6), most = m_Rich ? 24 : (m_Careful ? 15 : 18);
    const std::int32_t w = 4 * Pick(least, most), h = 4 * Pick(least, most);
    const std::int32_t gap = 4 * Pick(2, 5);
    // A careful player fences an enclosure it can stock: its walls, paid
    // by the section, and the cheapest dinosaur of the store, with as much
    // again as its reserve for the lunch box and the road to it.
    if (m_Careful && !World()->GetFences().empty()) {
        const spDinosaurStore* store = Park()->GetSimulation()->GetStore();
        std::int64_t cheapest = 0;
        for (std::int32_t l = 0; store && l < store->GetEntryCount(); ++l)
            if (store->GetEntry(l) && (cheapest == 0 || store->GetEntry(l)->m_Price < cheapest))
                cheapest = store->GetEntry(l)->m_Price;
        const pwdWallData& wall = Design()->m_Walls[0].m_Data;
        const std::int64_t walls = wall.m_SectionLength > 0 ? 2 * (w + h) / wall.m_SectionLength * wall.m_Price : 0;
        if (!CanSpend(walls + cheapest + m_Reserve))
            return;
    }
    std::int32_t x0 = Grid(x), y0 = Grid(y);
    if (alongX)
        y0 = Chance(50) ? y0 + gap : y0 - gap - h;
    else
        x0 = Chance(50) ? x0 + gap : x0 - gap - w;
    // Mostly free, even ground, as the marker shows it; sometimes where
    // the player happens to drag.
    if (m_Careful || Chance(75)) {
        const std::int32_t size = pvwConstruction::WallSize(*Design(), 0);
        std::int32_t fx = -1, fy = -1;
        FreeSquareNear(x0, y0, std::max(w, h), size, fx, fy);
        if (fx >= 0) {
            x0 = fx;
            y0 = fy;
        }
    }
    Log("enclosure (" + std::to_string(x0) + ", " + std::to_string(y0) + ") to (" + std::to_string(x0 + w) + ", " +
        std::to_string(y0 + h) + ")");
    const std::size_t before = World()->GetFences().size();
    if (!Press("OPEN_CONSTRUCTION") || !Press("OPEN_CONSTRUCTION_FENCE"))
        return BackToNeutral();
    LookAt(static_cast<float>(x0 + w / 2), static_cast<float>(y0 + h / 2));
    if (TapWorld(static_cast<float>(x0), static_cast<float>(y0)) && !Shown("WARNING_PANEL"))
        TapWorld(static_cast<float>(x0 + w), static_cast<float>(y0 + h));
    CloseRefusal();
    if (World()->GetFences().size() != before + 1)
        return BackToNeutral();
    stFence* fence = World()->GetFences().back()->GetFence();
    int wall = Pick(0, 3);
    // A careful player sets the box into the wall facing the road, where a
    // road reaches its door without crossing the enclosure.
    if (m_Careful) {
        const std::int32_t away[] = {fence->GetX1() - x, x - fence->GetX2(), fence->GetY1() - y, y - fence->GetY2()};
        wall = static_cast<int>(std::max_element(std::begin(away), std::end(away)) - std::begin(away));
    }
    const float mx = 0.5f * static_cast<float>(fence->GetX1() + fence->GetX2());
    const float my = 0.5f * static_cast<float>(fence->GetY1() + fence->GetY2());
    Log("  walled (" + std::to_string(fence->GetX1()) + ", " + std::to_string(fence->GetY1()) + ") to (" +
        std::to_string(fence->GetX2()) + ", " + std::to_string(fence->GetY2()) + "), a lunch box in wall " +
        std::to_string(wall));
    const std::size_t buildings = World()->GetBuildings().size();
    // The pointer moved across the wall until the box goes in, as a
    // player finds the wall with the marker.
    if (Press("FENCE_LUNCHBOX_BUTTON")) {
        for (int across = -2; across <= 3 && World()->GetBuildings().size() == buildings; ++across) {
            const float x = wall == 0 ? static_cast<float>(fence->GetX1() + across)
                                      : (wall == 1 ? static_cast<float>(fence->GetX2() - across) : mx);
            const float y = wall == 2 ? static_cast<float>(fence->GetY1() + across)
                                      : (wall == 3 ? static_cast<float>(fence->GetY2() - across) : my);
            TapWorld(x, y, 0.6f);
            CloseRefusal();
        }
    }
    CloseRefusal();
    if (!m_Careful && Chance(40))
        AttachBuilding("SWITCH_OBSERVATION_AREA", fence);
    BackToNeutral();
    if (World()->GetBuildings().size() == buildings + 1) {
        if (const auto* door = dynamic_cast<const spLunchDoor*>(World()->GetBuildings().back()->GetBuilding()))
            RoadTo(door->m_Access1X, door->m_Access1Y);
    }
}

// A road from the nearest road cell to the point, turning once.
void RobotPlayer::RoadTo(std::int32_t tx, std::int32_t ty, bool yFirst)
{
    const auto& segments = SimPark()->GetRoadNetwork().GetSegments();
    std::int32_t bx = 0, by = 0, best = 1 << 30;
    for (const spRoadSegment* s : segments)
        for (std::int32_t t = 0; t <= 16; ++t) {
            const std::int32_t x = s->m_X0 + (s->m_X1 - s->m_X0) * t / 16;
            const std::int32_t y = s->m_Y0 + (s->m_Y1 - s->m_Y0) * t / 16;
            const std::int32_t d = std::abs(x - tx) + std::abs(y - ty);
            if (d < best) {
                best = d;
                bx = x;
                by = y;
            }
        }
    if (best == 1 << 30 || best > 200)
        return;
    Log("  road from (" + std::to_string(bx) + ", " + std::to_string(by) + ") to the door (" + std::to_string(tx) +
        ", " + std::to_string(ty) + ")");
    // The corner only where the road turns: a click on the tile the
    // last segment ended on would be a road of one tile.
    std::vector<std::array<std::int32_t, 2>> points{{Grid(bx), Grid(by)}};
    const std::array<std::int32_t, 2> corner =
        yFirst ? std::array<std::int32_t, 2>{Grid(bx), Grid(ty)} : std::array<std::int32_t, 2>{Grid(tx), Grid(by)};
    for (const std::array<std::int32_t, 2> p : {corner, std::array<std::int32_t, 2>{Grid(tx), Grid(ty)}})
        if (p != points.back())
            points.push_back(p);
    if (points.size() < 2)
        return;
    LayRoad(points, tx, ty, "after a road to a door was laid");
}

// A road laid with the road tool through the points, the last at the door
// (tx, ty); the tool is put down with two right clicks there.
void RobotPlayer::LayRoad(const std::vector<std::array<std::int32_t, 2>>& points, std::int32_t tx, std::int32_t ty,
                          const char* after)
{
    if (!Press("OPEN_TRANSPORT") || !Press("CONSTRUC_ROAD_BUTTON"))
        return BackToNeutral();
    for (const auto& p : points)
        if (!TapWorld(static_cast<float>(p[0]), static_cast<float>(p[1])) || Shown("WARNING_PANEL"))
            break;
    CloseRefusal();
    RightTap(static_cast<float>(tx), static_cast<float>(ty));
    RightTap(static_cast<float>(tx), static_cast<float>(ty));
    BackToNeutral();
    CheckJoins(after);
}

// A road led round whatever stands between the door and the park's roads:
// the shortest way over free tiles of the road grid from the door's tile
// to a road's, its corners clicked with the road tool, as a player drags
// a road round a building whose door faces away from the road.
void RobotPlayer::RoadRound(std::int32_t tx, std::int32_t ty)
{
    constexpr std::int32_t kReach = 24, kSide = 2 * kReach + 1;
    const std::int32_t ox = Grid(tx) - 4 * kReach, oy = Grid(ty) - 4 * kReach;
    // A tile of the road grid: all free, or a road's.
    const auto tile = [&](std::int32_t i, std::int32_t j, std::uint16_t code) {
        for (std::int32_t cy = 0; cy < 4; ++cy)
            for (std::int32_t cx = 0; cx < 4; ++cx)
                if (Occupation(ox + 4 * i + cx, oy + 4 * j + cy) != code)
                    return false;
        return true;
    };
    std::vector<std::int32_t> from(kSide * kSide, -1);
    std::vector<std::int32_t> queue{kReach * kSide + kReach};
    from[queue[0]] = queue[0];
    std::int32_t end = -1;
    for (std::size_t q = 0; q < queue.size() && end < 0; ++q) {
        const std::int32_t i = queue[q] % kSide, j = queue[q] / kSide;
        for (const auto& step : {std::array<std::int32_t, 2>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const std::int32_t ni = i + step[0], nj = j + step[1], n = nj * kSide + ni;
            if (ni < 0 || nj < 0 || ni >= kSide || nj >= kSide || from[n] >= 0)
                continue;
            if (tile(ni, nj, spOCC_ROAD)) {
                from[n] = queue[q];
                end = n;
                break;
            }
            if (tile(ni, nj, spOCC_FREE)) {
                from[n] = queue[q];
                queue.push_back(n);
            }
        }
    }
    if (end < 0) {
        Log("  no way round to the door (" + std::to_string(tx) + ", " + std::to_string(ty) + ")");
        return;
    }
    // From the road to the door, a click where the way turns.
    std::vector<std::array<std::int32_t, 2>> way;
    for (std::int32_t n = end;; n = from[n]) {
        way.push_back({ox + 4 * (n % kSide), oy + 4 * (n / kSide)});
        if (from[n] == n)
            break;
    }
    std::vector<std::array<std::int32_t, 2>> points{way.front()};
    for (std::size_t k = 1; k + 1 < way.size(); ++k)
        if ((way[k - 1][0] == way[k][0]) != (way[k][0] == way[k + 1][0]))
            points.push_back(way[k]);
    points.push_back(way.back());
    std::string path;
    for (const auto& p : points)
        path += " (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ")";
    Log("  road round to the door (" + std::to_string(tx) + ", " + std::to_string(ty) + ") through" + path);
    LayRoad(points, tx, ty, "after a road round to a door was laid");
}

// A dinosaur of the store bought and put in an enclosure: the cheap ones
// most often, any of them once the park is rich.
void RobotPlayer::BuyADinosaur()
{
    if (World()->GetFences().empty())
        return;
    const spDinosaurStore* store = Park()->GetSimulation()->GetStore();
    if (!store || store->GetEntryCount() == 0)
        return;
    std::int32_t line =
        m_Rich ? Pick(0, store->GetEntryCount() - 1) : std::min(Pick(0, store->GetEntryCount() - 1), Pick(0, 3));
    trsFence* fence = PickOf(World()->GetFences());
    // A careful player puts a dinosaur only where a lunch box a farmer
    // fills waits to feed it, one kind to an enclosure (one diet to its
    // box), where the enclosure has room for it, keeps its reserve, and
    // orders the food there at once.
    std::vector<trsFence*> fed;
    if (m_Careful) {
        for (trsFence* f : World()->GetFences())
            if (Fed(f->GetFence()) && TakesAnother(f->GetFence()))
                fed.push_back(f);
        if (fed.empty())
            return;
        fence = PickOf(fed);
        const stFence* f = fence->GetFence();
        const auto kind = m_FenceLine.find(Corner(f));
        // Money goes first to what the park lives on: a place where
        // visitors stay, on the road, comes before a second dinosaur (the
        // visitors' money keeps the park; without them each dinosaur more
        // only shortens its days).
        const bool placeStands = std::any_of(SimPark()->m_ServiceBuildings.begin(), SimPark()->m_ServiceBuildings.end(),
                                             [](const spBuilding* b) { return b && b->m_RoadConnected; });
        const std::int64_t place = placeStands ? 0 : BuildingPrice(PlaceForVisitorsKind());
        if (!World()->GetDinosaurs().empty() && !placeStands)
            return;
        // The second dinosaur is the show's second team: bought with the
        // money saved for the show.
        const bool second = World()->GetDinosaurs().size() < 2;
        if (!f->m_Dinosaurs.empty()) {
            if (kind == m_FenceLine.end())
                return;
            line = kind->second;
        } else if (store->GetEntry(line) &&
                   !CanSpend(
                       store->GetEntry(line)->m_Price + place +
                           (World()->GetShows().empty() && !m_Rich ? store->GetEntry(line)->m_Price + ShowTarget() : 0),
                       second)) {
            // Short of money (a park without a show also keeps the price of
            // the cheapest show and of a second dinosaur of the kind, for
            // the show's other team): the cheapest kind of the first lines,
            // those a young park picks from (the fence holds plant-eaters).
            for (std::int32_t l = 0; l < std::min<std::int32_t>(store->GetEntryCount(), 4); ++l)
                if (store->GetEntry(l) && store->GetEntry(l)->m_Price < store->GetEntry(line)->m_Price)
                    line = l;
        }
        // The park's first dinosaur is what its enclosure, farm and farmer
        // were bought for: the reserve is kept for the days after it.
        const spDinosaurStoreEntry* entry = store->GetEntry(line);
        if (!entry || !(World()->GetDinosaurs().empty() ? SimPark()->GetFinance().m_Balance >= entry->m_Price
                                                        : CanSpend(entry->m_Price + place, second)))
            return;
    }
    const stFence* f = fence->GetFence();
    Log("buy " + std::string(WideToNarrow(store->GetEntry(line)->m_DisplayName).GetText()) +
        " into the enclosure at (" + std::to_string(f->GetX1()) + ", " + std::to_string(f->GetY1()) + ")");
    const std::size_t before = World()->GetDinosaurs().size();
    const std::set<std::int32_t> idsBefore = DinosaurIds();
    const std::int64_t price = store->GetEntry(line) ? store->GetEntry(line)->m_Price : 0;
    if (!Press("OPEN_PURCHASE") || !PressLine("DINO_ACHAT_SAVE_NAMES_LIST", line))
        return BackToNeutral();
    // A careful player reads the purchase page: the dinosaur shown (its
    // size, and the room it takes) and the food it eats (the food kind's
    // icon). It puts the dinosaur where there is room for it: the
    // enclosure chosen, else another fed one, empty or of its kind; none,
    // and it buys nothing.
    std::string food;
    bool room = false;
    std::int32_t size = -1;
    if (m_Careful) {
        const auto* page =
            dynamic_cast<const pvwStateDinosaurPurchase*>(Screen()->GetStateManager()->GetCurrentState());
        const saDinosaur* shown = page && page->GetPreview() ? page->GetPreview()->GetDinosaur() : nullptr;
        std::int32_t kind = -1;
        for (std::int32_t k = 0; page && k < pvwStateDinosaurPurchase::kFoodKinds; ++k)
            if (page->GetFoodKindIcon(k) && page->GetFoodKindIcon(k)->IsVisible())
                kind = k;
        size = shown ? shown->GetPhenotype().m_SizeCategory : -1;
        food = FoodButton(kind, shown);
        room = RoomFor(f, size);
        for (trsFence* other : fed)
            if (!room && RoomFor(other->GetFence(), size)) {
                const auto known = m_FenceLine.find(Corner(other->GetFence()));
                if (other->GetFence()->m_Dinosaurs.empty() || (known != m_FenceLine.end() && known->second == line)) {
                    fence = other;
                    f = other->GetFence();
                    room = true;
                    Log("  the enclosure at (" + std::to_string(f->GetX1()) + ", " + std::to_string(f->GetY1()) +
                        ") has room for it");
                }
            }
        if (!room || food.empty()) {
            Log(room ? "  the purchase page shows no food it eats" : "  no enclosure has room for it");
            return BackToNeutral();
        }
    }
    Press("DINO_ACHAT_SAVE_OUTCOME_SAVE");
    CloseRefusal();
    if (State() == pvwSTATE_FENCE_INSERTION)
        TapWorld(0.5f * static_cast<float>(f->GetX1() + f->GetX2()) + static_cast<float>(Pick(-4, 4)),
                 0.5f * static_cast<float>(f->GetY1() + f->GetY2()) + static_cast<float>(Pick(-4, 4)));
    // The room a careful player read by the enclosure's capacity is the
    // room the game gives.
    if (m_Careful && room && Shown("WARNING_PANEL") &&
        Text("WARNING_TEXT_ZONE") == Localised("&WARNING_NO_ROOM_IN_FENCE"))
        Breach("no-room-" + std::to_string(f->GetX1()) + "," + std::to_string(f->GetY1()),
               "the enclosure at (" + std::to_string(f->GetX1()) + ", " + std::to_string(f->GetY1()) + ")-(" +
                   std::to_string(f->GetX2()) + ", " + std::to_string(f->GetY2()) + ") holding " +
                   std::to_string(f->m_Dinosaurs.size()) + " dinosaurs refused one of size class " +
                   std::to_string(size) + " for want of room, where its capacity leaves room for it");
    CloseRefusal();
    WaitForTheArrival();
    BackToNeutral();
    NotePurchases(idsBefore, price, ShowIds(), 0);
    if (World()->GetDinosaurs().size() == before + 1) {
        Log("  placed");
        m_FenceLine[Corner(f)] = line;
        if (m_Careful) {
            m_FenceFood[Corner(f)] = food;
            OrderFood(f);
        }
    }
}

// A dinosaur put down in an enclosure arrives on the park's clock; the
// insertion state returns to the park once the arrival is half run.
void RobotPlayer::WaitForTheArrival()
{
    const auto waiting = [this] {
        const auto* state = dynamic_cast<const pvwStateFenceInsertion*>(Screen()->GetStateManager()->GetCurrentState());
        return state && state->IsWaiting();
    };
    for (int i = 0; i < 100 && State() == pvwSTATE_FENCE_INSERTION && waiting(); ++i) {
        TickPark();
        m_Driver.StepWithoutDrawing(1);
    }
}

// A lunch box's food chosen (mostly the food its enclosure's dinosaurs
// eat) and ordered for every hour or some of them.
void RobotPlayer::OrderFood(const stFence* only)
{
    std::vector<stLunchBox*> boxes;
    for (trsFence* fence : World()->GetFences())
        for (stLunchBox* box : fence->GetFence()->m_LunchBoxes)
            boxes.push_back(box);
    if (boxes.empty())
        return;
    if (only && !only->m_LunchBoxes.empty())
        boxes.assign(only->m_LunchBoxes.begin(), only->m_LunchBoxes.end());
    // A careful player pays for food only where dinosaurs eat it.
    if (m_Careful)
        boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                                   [this](const stLunchBox* b) {
                                       for (trsFence* f : World()->GetFences())
                                           for (const stLunchBox* o : f->GetFence()->m_LunchBoxes)
                                               if (o == b)
                                                   return f->GetFence()->m_Dinosaurs.empty();
                                       return true;
                                   }),
                    boxes.end());
    if (boxes.empty())
        return;
    stLunchBox* box = PickOf(boxes);
    const stFence* fence = nullptr;
    for (trsFence* f : World()->GetFences())
        for (stLunchBox* b : f->GetFence()->m_LunchBoxes)
            if (b == box)
                fence = f->GetFence();
    // The food: the one the enclosure's dinosaurs eat, as the purchase page
    // showed it or a dinosaur's favourite food shows on its panel; else any
    // of the lunch box panel's foods.
    std::string button;
    if (fence && !fence->m_Dinosaurs.empty() && (m_Careful || Chance(85))) {
        const auto known = m_FenceFood.find(Corner(fence));
        const saDinosaur* d = PickOf(fence->m_Dinosaurs);
        button = m_Careful && known != m_FenceFood.end() && !known->second.empty()
                     ? known->second
                     : FoodButton(d ? d->GetPhenotype().m_FoodSourceIndex : -1, d);
    }
    if (button.empty() && !m_Careful) {
        std::vector<std::string> foods;
        for (int i = 0; i < Design()->m_FoodSources.size(); ++i)
            if (!pvwFoodButtonName(Design()->m_FoodSources[i]).IsEmpty())
                foods.push_back(pvwFoodButtonName(Design()->m_FoodSources[i]).GetText());
        if (!foods.empty())
            button = PickOf(foods);
    }
    if (button.empty())
        return;
    // A careful player has the box filled once a day to begin with, and
    // more often where its dinosaurs empty it (CareForThePark): every
    // filling is paid in full, whatever the box still held. One whose
    // money is no concern has it filled every hour.
    const bool allDay = m_Careful ? m_Rich : Chance(70);
    const bool ordered = std::any_of(std::begin(box->m_Slots), std::end(box->m_Slots),
                                     [](const stLunchSlot& slot) { return slot.m_Off == 0; });
    Log("order " + button +
        (allDay ? " every hour" : (m_Careful ? (ordered ? " at the hours ordered" : " once a day") : " some hours")) +
        " at the lunch box (" + std::to_string(box->m_X1) + ", " + std::to_string(box->m_Y1) + ")");
    if (!SelectLunchBox(box))
        return BackToNeutral();
    Press(button.c_str());
    for (std::int32_t hour = 1; hour <= stLunchBox::kSlotCount; ++hour)
        if (box->m_Slots[hour - 1].m_Off == 1 && (allDay || (m_Careful ? hour == 1 && !ordered : Chance(40))))
            Press(("FOOD_DISTRIBUTION_TIME_BUTTON" + std::to_string(hour)).c_str());
    CloseRefusal();
    BackToNeutral();
}

// Whether a click at the pointer would meet a feature of an attraction (a
// lunch box's model): the highlight shows it under the pointer, no
// dinosaur's or building's model taking the click before it.
bool RobotPlayer::PointsAtAFeature() const
{
    pvwSelectionHighlight* pick = Screen()->GetRenderView()->GetHighlight();
    if (!pick)
        return false;
    const std::int32_t mask = pick->GetMask();
    pick->Clear();
    pick->Pick();
    const auto met = [&](int kind) { return (mask & (1 << kind)) && !pick->GetHits(kind).empty(); };
    const bool feature = !met(pvwPICK_DINOSAURS) && !met(pvwPICK_BUILDINGS) && met(pvwPICK_FEATURES);
    pick->Clear();
    pick->SetMask(mask);
    return feature;
}

// The lunch box selected by a click where it is drawn: the pointer moved
// over the box's cells (those no building stands on, the farthest from its
// lunch door first: the door's model reaches over the box's door side and
// answers no click) until the highlight shows the box under it, then
// clicked. A click that leaves the box unselected is noted as a step and
// the box pointed at again elsewhere; false when none selected it.
bool RobotPlayer::SelectLunchBox(const stLunchBox* box)
{
    const spBuilding* door = LunchDoorOf(box);
    const float doorX = door ? 0.5f * static_cast<float>(door->m_MinX + door->m_MaxX + 1) : 0.0f;
    const float doorY = door ? 0.5f * static_cast<float>(door->m_MinY + door->m_MaxY + 1) : 0.0f;
    std::vector<std::array<float, 3>> cells; // the cell's middle, its distance from the door
    for (std::int32_t cy = box->m_Y1; cy <= box->m_Y2; ++cy)
        for (std::int32_t cx = box->m_X1; cx <= box->m_X2; ++cx) {
            bool covered = false;
            for (const spBuilding* b : SimPark()->m_Buildings)
                covered = covered || (cx >= b->m_MinX && cx <= b->m_MaxX && cy >= b->m_MinY && cy <= b->m_MaxY);
            if (covered)
                continue;
            const float mx = static_cast<float>(cx) + 0.5f, my = static_cast<float>(cy) + 0.5f;
            cells.push_back({mx, my, door ? std::fabs(mx - doorX) + std::fabs(my - doorY) : 0.0f});
        }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const std::array<float, 3>& a, const std::array<float, 3>& b) { return a[2] > b[2]; });
    const std::string where = "the lunch box at (" + std::to_string(box->m_X1) + ", " + std::to_string(box->m_Y1) +
                              ")-(" + std::to_string(box->m_X2) + ", " + std::to_string(box->m_Y2) + ")";
    int clicks = 0, aimed = 0;
    std::string met;
    for (const auto& cell : cells) {
        int px = -1, py = -1;
        if (!AimWorld(cell[0], cell[1], px, py, 0.75f))
            continue;
        ++aimed;
        if (!PointsAtAFeature()) {
            if (met.empty())
                met = " (at (" + std::to_string(static_cast<std::int32_t>(cell[0])) + ", " +
                      std::to_string(static_cast<std::int32_t>(cell[1])) + ") it met " + WhatTheClickMet() + ")";
            continue;
        }
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.Click(px, py);
            m_Driver.Step(1);
        }
        if (State() == pvwSTATE_LUNCHBOX_SELECTED)
            return true;
        ++clicks;
        Log("  the click on " + where + " at (" + std::to_string(static_cast<std::int32_t>(cell[0])) + ", " +
            std::to_string(static_cast<std::int32_t>(cell[1])) + ") left it unselected (state " + StateName(State()) +
            ", the click met " + WhatTheClickMet() + ")" + (clicks < 3 ? ": pointed at again" : ": given up"));
        BackToNeutral();
        if (clicks == 3)
            return false;
    }
    Log("  the pointer over " + std::to_string(aimed) + " of the " + std::to_string(cells.size()) + " cells of " +
        where + " free to point at never showed it under the pointer" + met);
    return false;
}

// A member of staff hired or dismissed on a building's panel.
void RobotPlayer::Staff()
{
    std::vector<const spBuilding*> places;
    for (trsBuilding* b : World()->GetBuildings())
        if (const spBuilding* s = b->GetBuilding())
            if (s->m_State == spBUILDING_NOMINAL && s->GetRecord() &&
                s->GetRecord()->m_Category != pwdBUILDING_ENTRANCE &&
                s->GetRecord()->m_Category != pwdBUILDING_LUNCHDOOR)
                places.push_back(s);
    // A careful player pays wages only where the park needs them: it hires
    // at a building that has nobody yet (its farms' farmers are seen to by
    // CareForThePark, one to each box) and dismisses no one.
    if (m_Careful)
        places.erase(std::remove_if(places.begin(), places.end(),
                                    [](const spBuilding* b) {
                                        const auto* roster = dynamic_cast<const spStaffRoster*>(b);
                                        return !roster || b->GetRecord()->m_StaffCapacity <= 0 ||
                                               std::any_of(roster->m_Staff.begin(), roster->m_Staff.end(),
                                                           [](const saEmployee* e) { return e; });
                                    }),
                     places.end());
    if (places.empty())
        return;
    StaffAt(PickOf(places), m_Careful || Chance(80));
}

void RobotPlayer::StaffAt(const spBuilding* b, bool hire)
{
    Log(std::string(hire ? "hire" : "dismiss") + " staff at the building (" + std::to_string(b->m_MinX) + ", " +
        std::to_string(b->m_MinY) + ")");
    if (!TapWorld(0.5f * static_cast<float>(b->m_MinX + b->m_MaxX + 1),
                  0.5f * static_cast<float>(b->m_MinY + b->m_MaxY + 1), 1.0f) ||
        State() != pvwSTATE_BUILDING_SELECTED)
        return BackToNeutral();
    Press(hire ? "EFFECTIFS_NUTRI_EFFECTIFS_UP1" : "EFFECTIFS_NUTRI_EFFECTIFS_DOWN1");
    NoteStaff();
    CloseRefusal();
    BackToNeutral();
}

// A ready-made show of the construction panel's list, placed off a road:
// any line, or the cheapest (a careful player saving for its first show
// reads the prices on the list).
void RobotPlayer::PlaceAShow(bool cheapest)
{
    if (World()->GetShows().size() >= 2)
        return;
    pwdShowDataBase* shows = World()->GetShowDataBase();
    if (!shows || shows->GetCount() == 0)
        return;
    std::int32_t x = 0, y = 0;
    bool alongX = true;
    if (!RoadPoint(x, y, alongX))
        return;
    const std::int32_t line = cheapest ? CheapestShow() : Pick(0, shows->GetCount() - 1);
    if (line < 0)
        return;
    // Free, even ground near the road for the template's arena, as its
    // marker shows it: the click is the marker's ground point.
    const pwdShowTemplate* shape = shows->GetTemplate(line);
    const std::int32_t wall = pvwConstruction::WallSize(*Design(), IndexOf(Design()->m_Walls, "ShowArena"));
    bool found = false;
    for (std::int32_t dy = -96; dy <= 96 && !found; dy += 8)
        for (std::int32_t dx = -96; dx <= 96 && !found; dx += 8) {
            const float g[2] = {static_cast<float>((x + dx) / wall * wall), static_cast<float>((y + dy) / wall * wall)};
            pvwConstruction::Cell low, high;
            pvwConstruction::ShowCorners(g, shape->m_Width, shape->m_Height, wall, 0, low, high);
            if (SimPark()->CheckEnclosurePlacement(low.x, low.y, high.x, high.y, wall) == 0) {
                x = static_cast<std::int32_t>(g[0]);
                y = static_cast<std::int32_t>(g[1]);
                found = true;
            }
        }
    if (!found)
        (alongX ? y : x) += (Chance(50) ? 1 : -1) * 4 * Pick(4, 10);
    Log("ready-made show " + std::to_string(line) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    if (!Press("OPEN_CONSTRUCTION") || !Press("OPEN_CONSTRUCTION_ATTRACTION_PREDEF") ||
        !PressLine("PREDEFINED_SHOW_LIST", line))
        return BackToNeutral();
    const std::set<std::int32_t> showsBefore = ShowIds();
    if (Press("PREDEFINED_SHOW_VALIDATE"))
        TapWorld(static_cast<float>(x), static_cast<float>(y));
    CloseRefusal();
    BackToNeutral();
    NotePurchases(DinosaurIds(), 0, showsBefore, pvwStatePredefinedShow::PriceOf(*shape));
}

// An arena dragged with the kit, a judge and two cages put in, then
// seats of one of the kit's sizes attached to one of its sides.
void RobotPlayer::BuildAKitShow()
{
    if (World()->GetShows().size() >= 2)
        return;
    std::int32_t x = 0, y = 0;
    bool alongX = true;
    if (!RoadPoint(x, y, alongX))
        return;
    const std::int32_t span = 4 * Pick(9, 14);
    // Free, even ground near the road, as the marker shows it.
    const std::int32_t size = pvwConstruction::WallSize(*Design(), IndexOf(Design()->m_Walls, "ShowArena"));
    std::int32_t x0 = -1, y0 = -1;
    FreeSquareNear(x, y, span, size, x0, y0);
    if (x0 < 0)
        return;
    Log("kit show (" + std::to_string(x0) + ", " + std::to_string(y0) + ") to (" + std::to_string(x0 + span) + ", " +
        std::to_string(y0 + span) + ")");
    const std::size_t before = World()->GetShows().size();
    if (!Press("OPEN_CONSTRUCTION") || !Press("OPEN_CONSTRUCTION_KIT"))
        return BackToNeutral();
    CloseRefusal();
    LookAt(static_cast<float>(x0 + span / 2), static_cast<float>(y0 + span / 2));
    if (TapWorld(static_cast<float>(x0), static_cast<float>(y0)) && !Shown("WARNING_PANEL"))
        TapWorld(static_cast<float>(x0 + span), static_cast<float>(y0 + span));
    CloseRefusal();
    if (World()->GetShows().size() != before + 1 || State() != pvwSTATE_CONSTRUCTION_KIT)
        return BackToNeutral();
    const stShow* show = World()->GetShows().back()->GetShow();
    const float midX = 0.5f * static_cast<float>(show->GetX1() + show->GetX2());
    const float midY = 0.5f * static_cast<float>(show->GetY1() + show->GetY2());
    if (Press("KIT_JUDGE_BUTTON"))
        TapWorld(midX, static_cast<float>(show->GetY1() + 2));
    CloseRefusal();
    RightTap(midX, midY);
    for (int i = 0; i < 2; ++i) {
        if (Press("SWITCH_FEATURE_CATEGORY_CAGE") && Press("KIT_CAGE_BUTTON"))
            TapWorld(midX + static_cast<float>(i == 0 ? -8 : 8), midY);
        CloseRefusal();
        RightTap(midX, midY);
    }
    static const char* const kSeats[] = {"SWITCH_SEATS_SMALL", "SWITCH_SEATS_MEDIUM", "SWITCH_SEATS_LARGE"};
    AttachBuilding(kSeats[Pick(0, 2)], show);
    BackToNeutral();
}

// A building chosen on an attraction's panel (seats on the kit, the
// observation area on the enclosure's) with the pointer just outside the
// middle of one of its sides: it must be built where the marker shows
// it, outside the walls.
void RobotPlayer::AttachBuilding(const char* button, const stAttraction* attraction)
{
    const int side = Pick(0, 3);
    const float x1 = static_cast<float>(attraction->GetX1()), x2 = static_cast<float>(attraction->GetX2() + 1);
    const float y1 = static_cast<float>(attraction->GetY1()), y2 = static_cast<float>(attraction->GetY2() + 1);
    const float mx = 0.5f * (x1 + x2), my = 0.5f * (y1 + y2);
    const float px = side == 0 ? x1 - 2.5f : (side == 1 ? x2 + 2.5f : mx);
    const float py = side == 2 ? y1 - 2.5f : (side == 3 ? y2 + 2.5f : my);
    Log(std::string("attach ") + button + " outside side " + std::to_string(side));
    if (!Press(button))
        return;
    // The view glides to an attraction selected a moment ago (the kit opens
    // on it): a side aimed at while it glides is carried from under the
    // pointer, and the marker with it, before the click lands. The player
    // waits for the view to rest before pointing at the side.
    SettleCamera(Screen()->GetRenderView());
    int pixelX = -1, pixelY = -1;
    if (!PixelOnScreen(px, py, pixelX, pixelY, 0.6f))
        return;
    const std::size_t before = SimPark()->m_BoundBuildings.size();
    float marker[3] = {};
    std::int32_t rotation = 0;
    {
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.MoveMouse(pixelX, pixelY);
        m_Driver.Step(2);
        gpkHelperInterface* helper = Park()->GetParkScene()->GetHelper();
        helper->GetGroundPosition(marker);
        rotation = helper->GetRotation();
        m_Driver.Click(pixelX, pixelY);
        m_Driver.Step(1);
    }
    CloseRefusal();
    if (SimPark()->m_BoundBuildings.size() != before + 1) {
        Log("  not built");
        return;
    }
    const spBuilding* b = SimPark()->m_BoundBuildings.back();
    Log("  built at (" + std::to_string(b->m_MinX) + ", " + std::to_string(b->m_MinY) + ") to (" +
        std::to_string(b->m_MaxX) + ", " + std::to_string(b->m_MaxY) + ") turned " + std::to_string(b->m_Rotation) +
        "; the marker stood at " + Cell(marker) + " turned " + std::to_string(rotation));
    const bool atMarker =
        marker[0] >= static_cast<float>(b->m_MinX) - 1.0f && marker[0] <= static_cast<float>(b->m_MaxX) + 2.0f &&
        marker[1] >= static_cast<float>(b->m_MinY) - 1.0f && marker[1] <= static_cast<float>(b->m_MaxY) + 2.0f;
    const bool outside = static_cast<float>(b->m_MaxX) < x1 || static_cast<float>(b->m_MinX) >= x2 ||
                         static_cast<float>(b->m_MaxY) < y1 || static_cast<float>(b->m_MinY) >= y2;
    if (!atMarker || !outside)
        Breach(std::string("attached-") + button + std::to_string(side),
               std::string("a building attached with ") + button + " stands at (" + std::to_string(b->m_MinX) + ", " +
                   std::to_string(b->m_MinY) + ")-(" + std::to_string(b->m_MaxX) + ", " + std::to_string(b->m_MaxY) +
                   ")" + (outside ? "" : " inside the walls") +
                   (atMarker ? "" : ", where its marker stood at " + Cell(marker)));
}

// A cage of a show clicked, a team chosen and a dinosaur of the list
// the assign button opens put in it.
void RobotPlayer::AssignACage()
{
    std::vector<stCage*> cages;
    for (trsShow* show : World()->GetShows())
        for (stCage* cage : show->GetShow()->m_Cages)
            cages.push_back(cage);
    if (cages.empty() || World()->GetDinosaurs().empty())
        return;
    stCage* cage = PickOf(cages);
    const std::int32_t team = Pick(1, 4);
    Log("cage (" + std::to_string(cage->m_X1) + ", " + std::to_string(cage->m_Y1) + "): team " + std::to_string(team) +
        ", a dinosaur assigned");
    if (!TapWorld(0.5f * static_cast<float>(cage->m_X1 + cage->m_X2 + 1),
                  0.5f * static_cast<float>(cage->m_Y1 + cage->m_Y2 + 1), 1.0f) ||
        State() != pvwSTATE_CAGE_SELECTED)
        return BackToNeutral();
    Press(("SWITCH_CAGE_TEAM" + std::to_string(team)).c_str());
    if (Press("CAGE_INFO_ACTION_ASSIGN")) {
        bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
        std::vector<koWidget*> rows;
        for (std::int32_t r = 0; list && r < bvwDinosaurListPanel::kRows; ++r)
            if (list->GetRowButton(r) && list->GetRowButton(r)->IsVisible() && list->GetItem(r))
                rows.push_back(list->GetRowButton(r));
        if (!rows.empty())
            PressRow(PickOf(rows), "a line of the cage's assignment list");
    }
    CloseRefusal();
    BackToNeutral();
}

// A show started (or stopped) on the show list's padlocks: a careful
// player unlocks only a complete show (its cages filled), one a free
// player unlocks may be refused with what it lacks.
void RobotPlayer::StartAShow()
{
    if (World()->GetShows().empty())
        return;
    const bool start = m_Careful || Chance(85);
    Log(std::string(start ? "unlock" : "lock") + " a show on the show list");
    if (!Press("OPEN_SHOW_LIST_PANEL"))
        return BackToNeutral();
    ivwShowListPanel* list = Screen()->GetInfoPanelController().GetShowList();
    std::vector<koWidget*> pads;
    for (std::int32_t row = 1; list && row <= ivwShowListPanel::kRows; ++row)
        if (list->ShowInSlot(row) &&
            !(m_Careful && (list->ShowInSlot(row)->m_Enabled || list->ShowInSlot(row)->m_Validity != stSHOW_VALID)))
            if (koWidget* pad = list->GetRowWidget(row, start ? ivwShowListPanel::kUnlock : ivwShowListPanel::kLock))
                if (pad->IsVisible())
                    pads.push_back(pad);
    if (!pads.empty())
        PressRow(PickOf(pads), std::string("a show's ") + (start ? "unlock" : "lock") + " padlock on the show list");
    CloseRefusal();
    Press("OPEN_SHOW_LIST_PANEL");
    CloseRefusal();
}

// Two shows' places in the day's schedule swapped on the show list, the
// rows read first as a player reads the list: which rows hold a show, and
// which of those shows run. A free player presses the swap buttons of two
// rows with a show, running or not (the list cancels the swap of a running
// show); a careful one only those of shows that do not run.
void RobotPlayer::Schedule()
{
    if (World()->GetShows().size() < 2)
        return;
    if (!Press("OPEN_SHOW_LIST_PANEL"))
        return BackToNeutral();
    ivwShowListPanel* list = Screen()->GetInfoPanelController().GetShowList();
    std::vector<std::int32_t> rows;
    std::string read;
    for (std::int32_t row = 1; list && row <= ivwShowListPanel::kRows; ++row) {
        const stShow* show = list->ShowInSlot(row);
        koWidget* swap = list->GetRowWidget(row, ivwShowListPanel::kPermutation);
        if (!show || !swap || !swap->IsVisible())
            continue;
        const bool running = show->m_State != stSHOW_NOT_RUNNING;
        read += " " + std::to_string(row) + (running ? " running" : "");
        if (!(m_Careful && running))
            rows.push_back(row);
    }
    Log("swap two shows in the schedule (rows with a show:" + read + ")");
    std::shuffle(rows.begin(), rows.end(), m_Random);
    for (std::size_t i = 0; i < rows.size() && i < 2; ++i)
        PressRow(list->GetRowWidget(rows[i], ivwShowListPanel::kPermutation),
                 "the swap button of row " + std::to_string(rows[i]) + " of the show list");
    CloseRefusal();
    Press("OPEN_SHOW_LIST_PANEL");
    CloseRefusal();
}

// A running show (the one given, or the first) watched: the camera
// brought over its arena and the park run a while with its frames drawn.
void RobotPlayer::WatchAShow(const stShow* only)
{
    for (trsShow* resident : World()->GetShows()) {
        const stShow* show = resident->GetShow();
        if (show->m_State == stSHOW_NOT_RUNNING || (only && show != only))
            continue;
        Log("watch the running show at (" + std::to_string(show->GetX1()) + ", " + std::to_string(show->GetY1()) + ")");
        LookAt(0.5f * static_cast<float>(show->GetX1() + show->GetX2()),
               0.5f * static_cast<float>(show->GetY1() + show->GetY2()));
        Clock()->Resume();
        for (int frame = 0; frame < 20; ++frame)
            m_Driver.Step(1);
        Clock()->Pause();
        return;
    }
}

// A click on the minimap takes the camera there.
void RobotPlayer::ClickTheMinimap()
{
    const koWidget* map = m_Driver.FindWidget("MAP_RENDERVIEW");
    if (!map || !OnScreen("MAP_RENDERVIEW"))
        return;
    const int x = static_cast<int>(map->GetX()) + Pick(8, static_cast<int>(map->GetWidth()) - 8);
    const int y = static_cast<int>(map->GetY()) + Pick(8, static_cast<int>(map->GetHeight()) - 8);
    Log("click the minimap at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    {
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.MoveMouse(x, y);
        m_Driver.Step(1);
        m_Driver.Click(x, y);
    }
    m_Driver.Step(10);
    m_LookX = m_LookY = -1000.0f;
    BackToNeutral();
}

// A walking visitor clicked: its panel, then back to the park.
void RobotPlayer::ClickAVisitor()
{
    // Where a visitor is drawn (it walks beside its cell): the player
    // clicks the figure.
    const auto drawnAt = [](const trsVisitor* r, float at[3]) { return r && pvwResidentPosition(r, nullptr, at); };
    const auto Where = [&](const trsVisitor* r) {
        float at[3] = {};
        return drawnAt(r, at) ? Cell(at) : std::string("nowhere");
    };
    // Not one drawn over a building's ground or at its edge, nor at the
    // entrance, whose gate and model reach well beyond its ground: a click
    // there meets the building first.
    const auto onBuilding = [this](const float at[3]) {
        const auto near = [at](const spBuilding* b, float margin) {
            return at[0] >= static_cast<float>(b->m_MinX) - margin && at[0] <= static_cast<float>(b->m_MaxX) + margin &&
                   at[1] >= static_cast<float>(b->m_MinY) - margin && at[1] <= static_cast<float>(b->m_MaxY) + margin;
        };
        if (SimPark()->GetEntrance() && near(SimPark()->GetEntrance(), 12.0f))
            return true;
        for (const spBuilding* b : SimPark()->m_Buildings)
            if (near(b, 4.0f))
                return true;
        return false;
    };
    std::vector<const trsVisitor*> walking;
    for (const trsVisitor* r : World()->GetVisitors()) {
        const saVisitor* v = r->GetVisitor();
        float at[3];
        if (v && !v->m_Gone && v->m_State == apHUMAN_WALKING && drawnAt(r, at) && !onBuilding(at))
            walking.push_back(r);
    }
    if (walking.empty())
        return;
    const trsVisitor* resident = PickOf(walking);
    float drawn[3];
    drawnAt(resident, drawn);
    // The player turns the view to the figure first and clicks where it
    // walks once the view rests: it walks on while the camera glides.
    SettleCamera(Screen()->GetRenderView());
    if (std::fabs(drawn[0] - m_LookX) > 32.0f || std::fabs(drawn[1] - m_LookY) > 32.0f)
        LookAt(drawn[0], drawn[1]);
    const saVisitor* still = resident->GetVisitor();
    if (!still || still->m_Gone || still->m_State != apHUMAN_WALKING || !drawnAt(resident, drawn) || onBuilding(drawn))
        return;
    // The pointer brought over the figure first: a building, a dinosaur or
    // the wall of an enclosure or a show drawn in front of it hides it
    // there, and a click there rightly meets that (the click weighs them all
    // before visitors); the player aims at a figure in view. What the pointer meets is kept for a breach: the view
    // glides to whatever the click selects, so a pick made after the click
    // no longer looks where the click did.
    int px = -1, py = -1;
    if (!PixelOf(drawn[0], drawn[1], px, py, 0.3f))
        return;
    {
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.MoveMouse(px, py);
        m_Driver.Step(2);
    }
    if (const std::string front = DrawnInFrontOf(drawn); !front.empty()) {
        Log("the visitor drawn at " + Cell(drawn) + " is hidden behind " + front);
        return;
    }
    const gscGraphicContext* context = Park()->GetParkScene()->GetGraphicContext();
    float ground[3] = {};
    const std::string pointed =
        (Park()->GetParkScene()->Pick(context->m_CursorX, context->m_CursorY, ground) ? "the ground at " + Cell(ground)
                                                                                      : std::string("no ground")) +
        ", where a click meets " + WhatTheClickMet();
    Log("click the visitor drawn at " + Cell(drawn));
    // Another visitor's figure may stand between the camera and the one
    // aimed at (a figure is about two cells tall, seen from above and
    // aside), and the click rightly meets it first.
    const auto near = [&](const trsVisitor* r) {
        float at[3];
        return drawnAt(r, at) && std::hypot(at[0] - drawn[0], at[1] - drawn[1]) < 3.0f;
    };
    if (TapWorld(drawn[0], drawn[1], 0.3f) && m_Driver.Step(2) && !Shown("WARNING_PANEL")) {
        // The visitor clicked is the selection (or one drawn beside it,
        // which the click may have met as well).
        const trsVisitor* chosen = nullptr;
        if (g_pSelectCtrl && !g_pSelectCtrl->GetSelection().empty())
            for (const trsVisitor* r : World()->GetVisitors())
                if (r->GetID() == g_pSelectCtrl->GetSelection().front().GetID())
                    chosen = r;
        // The breach names where the pointer stood on the ground (a pick
        // reaches a visitor only from within half a cell of where it is
        // drawn) and what a click met there.
        if (State() != pvwSTATE_VISITOR_SELECTED || (chosen != resident && !near(chosen)))
            Breach("visitor-selection",
                   "a click on the visitor drawn at " + Cell(drawn) + " left state " + std::to_string(State()) + " (" +
                       StateName(State()) + ") and " +
                       (chosen ? "another visitor (drawn at " + Where(chosen) + ")" : std::string("no visitor")) +
                       " selected, not the visitor clicked; the pointer stood over " + pointed);
    }
    CloseRefusal();
    BackToNeutral();
}

// The store's list read again with the typed command.
void RobotPlayer::ReloadTheStore()
{
    Log("type the store's command");
    {
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.TypeText("plumvortex");
        m_Driver.PressKey(port::DIK_F11);
    }
    m_Driver.Step(2);
    // Its first letter is the pause key: the player presses it again.
    if (ParkInterface()->IsPausedByKey()) {
        Log("  the game paused on the P typed: P again");
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.PressKey(kDikP);
    }
    m_Driver.Step(2);
    Clock()->Pause();
    CloseRefusal();
}

// The selling tool on a building, a road, a dinosaur or a show.
void RobotPlayer::Sell()
{
    const int what = Pick(0, 4);
    float x = 0.0f, y = 0.0f;
    std::string name;
    if (what == 0) {
        std::vector<const spBuilding*> sellable;
        for (trsBuilding* b : World()->GetBuildings())
            if (const spBuilding* s = b->GetBuilding())
                if (s->GetRecord() && s->GetRecord()->m_Category != pwdBUILDING_ENTRANCE)
                    sellable.push_back(s);
        if (sellable.empty())
            return;
        const spBuilding* b = PickOf(sellable);
        x = 0.5f * static_cast<float>(b->m_MinX + b->m_MaxX + 1);
        y = 0.5f * static_cast<float>(b->m_MinY + b->m_MaxY + 1);
        name = "the building";
    } else if (what == 1) {
        std::int32_t rx = 0, ry = 0;
        bool alongX = true;
        if (!RoadPoint(rx, ry, alongX))
            return;
        x = static_cast<float>(rx) + 0.5f;
        y = static_cast<float>(ry) + 0.5f;
        name = "the road";
    } else if (what == 2) {
        if (World()->GetDinosaurs().empty())
            return;
        const saDinosaur* d = PickOf(World()->GetDinosaurs())->GetDinosaur();
        if (!d)
            return;
        x = d->m_Motion.m_Position[0];
        y = d->m_Motion.m_Position[1];
        name = "the dinosaur";
    } else if (what == 4) {
        std::vector<const stElement*> features;
        for (trsShow* show : World()->GetShows())
            for (const stElement* e : show->GetShow()->m_Elements)
                features.push_back(e);
        if (features.empty())
            return;
        const stElement* e = PickOf(features);
        x = 0.5f * static_cast<float>(e->m_X1 + e->m_X2 + 1);
        y = 0.5f * static_cast<float>(e->m_Y1 + e->m_Y2 + 1);
        name = "a show's feature";
    } else {
        if (World()->GetShows().empty())
            return;
        const stShow* s = PickOf(World()->GetShows())->GetShow();
        x = static_cast<float>(s->GetX1()) + 1.0f;
        y = 0.5f * static_cast<float>(s->GetY1() + s->GetY2());
        name = "the show";
    }
    SellAt(name, x, y);
}

void RobotPlayer::SellAt(const std::string& name, float x, float y)
{
    Log("sell " + name + " at (" + std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) +
        ")");
    if (!Press("OPEN_SELLING"))
        return BackToNeutral();
    const std::map<std::string, std::int64_t> paid = PaidForWhatStands();
    const std::int32_t salesCount = SimPark()->GetFinance().m_SalesCount;
    const std::int32_t salesTotal = SimPark()->GetFinance().m_SalesTotal;
    TapWorld(x, y, 1.0f);
    if (Shown("REQUEST_PANEL"))
        Press("REQUEST_VALIDATE_ICON");
    CheckSaleAgainstPrice(paid, salesCount, salesTotal);
    CloseRefusal();
    BackToNeutral();
    ForgetGone();
    NoteStranded();
    CheckJoins("after a sale");
}

// The laboratory: two dinosaurs bred into an egg, to the fridge and into
// an enclosure; or a clone to the fridge.
void RobotPlayer::Laboratory(int wanted)
{
    if (World()->GetDinosaurs().size() < 2 || World()->GetFences().empty())
        return;
    // A careful player clones to the fridge: no egg of unknown diet put
    // into an enclosure.
    const int drawn = Pick(0, 9);
    const int work = wanted >= 0 ? wanted : (m_Careful ? 5 : drawn);
    const bool breed = work < 5;
    const bool mutate = work >= 8;
    Log(breed ? "laboratory: breed two, the egg into an enclosure"
              : (mutate ? "laboratory: mutate one with a beam" : "laboratory: clone one to the fridge"));
    if (!Press("OPEN_LABORATORY") || State() != pvwSTATE_LAB_MENU)
        return BackToNeutral();
    bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
    auto pickRow = [&](std::int32_t row) {
        koWidget* button = list ? list->GetRowButton(row) : nullptr;
        if (!button || !button->IsVisible() || !list->GetItem(row))
            return;
        PressRow(button, "line " + std::to_string(row + 1) + " of the laboratory's dinosaur list");
    };
    pickRow(Pick(0, 1));
    if (breed) {
        Press("RIGHT_PATIENT_LIGHT");
        pickRow(Pick(2, bvwDinosaurListPanel::kRows - 1));
        Press("SELECT_LAB_BREED");
        CloseRefusal();
        // A gene or two chosen one by one among the parents' variations.
        for (int gene = Pick(0, 2); gene > 0 && State() == pvwSTATE_LAB_BREED; --gene) {
            static const char* const kGenes[] = {"HEAD_TYPE", "ARMS_TYPE", "BODY_TYPE", "TAIL_TYPE"};
            Press(("BREED_" + std::string(kGenes[Pick(0, 3)]) + "_VARIATION_" + std::to_string(Pick(1, 3))).c_str());
            CloseRefusal();
        }
        if (State() == pvwSTATE_LAB_BREED && Press("VALIDATE_BREED")) {
            CloseRefusal();
            if (Press("BREED_FRIDGE") && State() == pvwSTATE_LAB_FRIDGE) {
                for (int slot = 1; slot <= 8; ++slot) {
                    koWidget* w = m_Driver.FindWidget(("FRIDGE_SLOT" + std::to_string(slot)).c_str());
                    if (w && w->IsEnabled() && w->IsVisible()) {
                        Press(("FRIDGE_SLOT" + std::to_string(slot)).c_str());
                        if (m_Driver.FindWidget("FRIDGE_FENCE")->IsEnabled())
                            break;
                    }
                }
                if (Press("FRIDGE_FENCE") && State() == pvwSTATE_FENCE_INSERTION) {
                    const stFence* f = PickOf(World()->GetFences())->GetFence();
                    LookAt(0.5f * static_cast<float>(f->GetX1() + f->GetX2()),
                           0.5f * static_cast<float>(f->GetY1() + f->GetY2()));
                    TapWorld(0.5f * static_cast<float>(f->GetX1() + f->GetX2()),
                             0.5f * static_cast<float>(f->GetY1() + f->GetY2()));
                }
            }
        }
    } else if (mutate) {
        Press("SELECT_LAB_MODIFY");
        CloseRefusal();
        if (State() == pvwSTATE_LAB_MODIFY) {
            static const char* const kBeams[] = {"MODIFY_BEAM1", "MODIFY_BEAM2", "MODIFY_BEAM3"};
            for (int shot = Pick(1, 3); shot > 0; --shot) {
                Press(kBeams[Pick(0, 2)]);
                CloseRefusal();
                // The reaction holds the screen for a second.
                m_Driver.StepWithoutDrawing(30);
            }
            Press("MODIFY_EXIT");
        }
    } else {
        Press("SELECT_LAB_CLONE");
        CloseRefusal();
        if (State() == pvwSTATE_LAB_CLONE && Press("CLONE_TRIGGER")) {
            CloseRefusal();
            Press("CLONE_FRIDGE");
            Press("FRIDGE_BACK");
        }
    }
    CloseRefusal();
    WaitForTheArrival();
    BackToNeutral();
}

// The game speed's arrows.
void RobotPlayer::ChangeSpeed()
{
    const bool faster = Chance(50);
    Log(faster ? "speed up" : "slow down");
    Press(faster ? "SPEED_RIGHT" : "SPEED_LEFT");
    Clock()->Pause();
}

// The park saved under the name on the options panel's save page; the
// bytes written, empty when nothing was.
std::string RobotPlayer::SaveUnder(const char* name)
{
    if (!Press("OPEN_OPTIONS") || !Press("OPTIONS_MENU_SAVE_BUTTON") || !Press("OPTIONS_NAME_SLOT"))
        return {};
    m_Driver.FindWidget("OPTIONS_NAME_SLOT")->SetText(nullptr);
    {
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.TypeText(name);
    }
    Press("OPTIONS_VALIDATE_BUTTON");
    if (Shown("REQUEST_PANEL"))
        Press("REQUEST_VALIDATE_ICON");
    CloseRefusal();
    if (Shown("OPTIONS_PANEL"))
        Press("OPEN_OPTIONS");
    Clock()->Pause();
    RememberStranded();
    return NewestSave();
}

std::string RobotPlayer::NewestSave() const
{
    std::filesystem::path newest;
    std::filesystem::file_time_type when{};
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_Driver.Root() / "save", error))
        if (entry.is_regular_file() && entry.path().extension() == ".sav" &&
            (newest.empty() || entry.last_write_time() > when)) {
            newest = entry.path();
            when = entry.last_write_time();
        }
    if (newest.empty())
        return {};
    m_SavePath = std::filesystem::relative(newest, m_Driver.Root()).string();
    return m_Driver.ReadFile(m_SavePath.c_str());
}

// Saved, loaded back on the options panel's load page, saved again:
// the second save must hold the same bytes as the first.
void RobotPlayer::SaveAndLoad()
{
    Log("save as \"robot\", load it back, save again");
    const std::string first = SaveUnder("robot");
    if (first.empty()) {
        Breach("save-failed", "the park could not be saved from the options panel");
        return;
    }
    const std::string path = m_SavePath;
    if (!Press("OPEN_OPTIONS") || !Press("OPTIONS_MENU_LOAD_BUTTON"))
        return BackToNeutral();
    if (!PressLine("OPTIONS_SAVE_NAMES_LIST", 0))
        return BackToNeutral();
    // The load resumes the game at the end of the click's last frame:
    // held at once, so that the park saved again is the one loaded.
    {
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.ClickWidget("OPTIONS_VALIDATE_BUTTON");
    }
    Clock()->Pause();
    m_Driver.Step(1);
    CloseRefusal();
    if (Shown("OPTIONS_PANEL"))
        Press("OPEN_OPTIONS");
    Clock()->Pause();
    ResetWatchLoadedBack();
    StrandedAgain();
    CompareResave(first, path);
}

// Saved, back to the menu by the options panel's exit, the save loaded
// from the menu's saved games.
void RobotPlayer::QuitToMenuAndBack()
{
    Log("save, quit to the menu, load the save from the menu");
    std::string first, path;
    if (SaveAndQuitToMenu(first, path))
        LoadFromMenu(first, path);
}

// Saved under "robot", then back to the menu by
// the options panel's exit; false when the park stayed (nothing saved or
// the panel refused).
bool RobotPlayer::SaveAndQuitToMenu(std::string& first, std::string& path)
{
    first = SaveUnder("robot");
    if (first.empty())
        return false;
    path = m_SavePath;
    if (!Press("OPEN_OPTIONS") || !Press("OPTIONS_MENU_EXIT_ICON")) {
        BackToNeutral();
        return false;
    }
    Press("REQUEST_VALIDATE_ICON");
    StepUntilMenu();
    return true;
}

// A page of the menu looked at on the way: the campaigns (the first one
// chosen shows its page, and both pages go back by their cancel
// buttons), the cinematics (the first clip, when a campaign has unlocked
// it, played and ended by a click) or the credits video, which a click
// ends. The menu must come back to its main page with no video playing.
void RobotPlayer::VisitAMenuPage()
{
    const auto open = [this](const char* button, std::int32_t page) {
        if (!m_Driver.ClickWidget(button))
            return false;
        m_Driver.Step(2);
        if (m_Driver.GetMenuPage() != page) {
            Breach("menu-page", std::string(button) + " opened page " + std::to_string(m_Driver.GetMenuPage()) +
                                    ", not page " + std::to_string(page));
            return false;
        }
        return true;
    };
    const auto skipVideo = [this](const char* what) {
        if (!m_Driver.GetMenu()->IsVideoPlaying()) {
            Breach("menu-video", what + std::string(" does not play"));
            return;
        }
        m_Driver.Step(Pick(1, 20));
        m_Driver.Click(400, 300);
        m_Driver.Step(2);
        if (m_Driver.GetMenu()->IsVideoPlaying())
            Breach("menu-video", what + std::string(" goes on after a click"));
    };
    switch (Pick(0, 2)) {
    case 0:
        Log("look at the campaigns");
        if (!open("CAMPAIGN_BUTTON", mvwPAGE_CAMPAIGN_SELECT))
            break;
        if (m_Driver.ClickListLine("CAMPAIGN_LIST", 0) && open("CAMPAIGN_START_BUTTON", mvwPAGE_CAMPAIGN_INFO))
            open("CAMPAIGN_INFO_CANCEL_BUTTON", mvwPAGE_CAMPAIGN_SELECT);
        open("CAMPAIGN_CANCEL_BUTTON", mvwPAGE_MAIN_MENU);
        break;
    case 1:
        Log("look at the cinematics");
        if (!open("CINEMATICS_BUTTON", mvwPAGE_CINEMATICS))
            break;
        if (m_Driver.ClickListLine("CINEMATICS_LIST", 0)) {
            m_Driver.Step(2);
            const koWidget* start = m_Driver.FindWidget("CINEMATICS_START_BUTTON");
            if (start && start->IsEnabled() && m_Driver.ClickWidget("CINEMATICS_START_BUTTON"))
                skipVideo("the campaign's clip");
        }
        open("CINEMATICS_CANCEL_BUTTON", mvwPAGE_MAIN_MENU);
        break;
    default:
        Log("watch the credits");
        if (!m_Driver.ClickWidget("CREDITS_BUTTON"))
            break;
        skipVideo("the credits");
        break;
    }
    m_Driver.Step(2);
    if (m_Driver.GetMenuPage() != mvwPAGE_MAIN_MENU || m_Driver.GetMenu()->IsVideoPlaying())
        Breach("menu-page",
               "the menu did not come back to its main page (page " + std::to_string(m_Driver.GetMenuPage()) + ")");
}

// The save loaded from the menu's saved games, saved again.
void RobotPlayer::LoadFromMenu(const std::string& first, const std::string& path)
{
    if (Chance(40))
        VisitAMenuPage();
    ASSERT_TRUE(m_Driver.ClickWidget("LOAD_GAME_BUTTON"));
    m_Driver.Step(2);
    ASSERT_TRUE(m_Driver.ClickListLine("LOAD_GAME_NAMES_LIST", 0));
    m_Driver.Step(2);
    ASSERT_TRUE(m_Driver.ClickWidget("LOAD_LOAD_BUTTON"));
    // Held after every frame until the loaded park runs, so that the
    // park saved again is the one loaded.
    for (int i = 0; i < 40 && m_Driver.GetMode() != vwmMODE_PARK; ++i) {
        ASSERT_TRUE(m_Driver.Step(1));
        if (m_Driver.GetApplication()->GetParkApplication())
            Clock()->Pause();
    }
    Clock()->Pause();
    m_Driver.Step(1);
    CloseRefusal();
    Clock()->Pause();
    ResetWatchLoadedBack();
    StrandedAgain();
    CompareResave(first, path);
}

koWidgetScrollBar* RobotPlayer::Bar(const char* name) const
{
    koWidget* w = m_Driver.FindWidget(name);
    return w && w->GetKind() == koKIND_HSCROLL ? static_cast<koWidgetScrollBar*>(w) : nullptr;
}

// What the options page shows: its labels, then its bars' positions.
std::vector<std::string> RobotPlayer::OptionsShown() const
{
    std::vector<std::string> shown;
    for (const char* label : kOptionLabels)
        shown.push_back(Text(label));
    for (const char* name : kOptionBars) {
        const koWidgetScrollBar* bar = Bar(name);
        shown.push_back(bar ? std::to_string(bar->GetScrollPosition()) : "no bar");
    }
    return shown;
}

// A bar's thumb dragged to a point of its track, as a player sets a value.
void RobotPlayer::DragBar(const char* name)
{
    koWidgetScrollBar* bar = Bar(name);
    koWidget* thumb = bar ? bar->GetThumb() : nullptr;
    const koWidget* first = bar ? bar->GetFirstArrow() : nullptr;
    if (!thumb || !first || bar->GetTravel() <= 0)
        return;
    const int y = static_cast<int>(thumb->GetY() + thumb->GetHeight() / 2.0f);
    const int from = static_cast<int>(thumb->GetX() + thumb->GetWidth() / 2.0f);
    const int start = static_cast<int>(first->GetX() + first->GetWidth());
    const int to = start + Pick(0, bar->GetTravel());
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    m_Driver.MoveMouse(from, y);
    m_Driver.Step(1);
    port::win32::InjectMouseButton(window, 1, true, from, y);
    m_Driver.Step(1);
    m_Driver.MoveMouse(to, y);
    m_Driver.Step(1);
    port::win32::InjectMouseButton(window, 1, false, to, y);
    m_Driver.Step(1);
}

// Saved, back to the menu, the options page's settings changed at random
// by its own widgets and left by OK or Cancel; the page opened again must
// show what was chosen. The save is then loaded from the menu: the park
// runs at the speed chosen and draws at the screen size chosen.
void RobotPlayer::ChangeTheOptions()
{
    Log("save, quit to the menu, change the options, load the save from the menu");
    std::string first, path;
    if (!SaveAndQuitToMenu(first, path))
        return;
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_BUTTON"));
    m_Driver.Step(2);
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_OPTIONS);
    std::string chosen;
    for (const char* label : kOptionLabels) {
        const int clicks = Pick(0, 3);
        for (int i = 0; i < clicks; ++i) {
            m_Driver.ClickWidget(label);
            m_Driver.Step(1);
        }
    }
    for (const char* bar : kOptionBars)
        if (Chance(60))
            DragBar(bar);
    const std::vector<std::string> shown = OptionsShown();
    for (const std::string& s : shown)
        chosen += " " + s;
    const bool ok = Chance(50);
    ASSERT_TRUE(m_Driver.ClickWidget(ok ? "OPTIONS_OK_BUTTON" : "OPTIONS_CANCEL_BUTTON"));
    m_Driver.Step(2);
    // Opened again, the page shows what was chosen; the volumes as the
    // menu's audio holds them (none without a sound device).
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_BUTTON"));
    m_Driver.Step(2);
    std::vector<std::string> again = OptionsShown();
    const sdmAudioMenu* audio = m_Driver.GetApplication()->GetMenuAudio();
    std::vector<std::string> expected = shown;
    if (!audio || !audio->IsEnabled())
        expected[std::size(kOptionLabels)] = expected[std::size(kOptionLabels) + 1] = "0";
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (again[i] != expected[i])
            Breach(std::string("options-") +
                       (i < std::size(kOptionLabels) ? kOptionLabels[i] : kOptionBars[i - std::size(kOptionLabels)]),
                   "the options page opened again shows " + again[i] + " where " + expected[i] + " was chosen");
    RememberTheOptions(shown);
    ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_OK_BUTTON"));
    m_Driver.Step(2);
    LoadFromMenu(first, path);
    if (HasFatalFailure() || !Park())
        return;
    Log("  the options were left with" + chosen);
    // The park runs at the speed chosen and draws at the size chosen.
    const std::int32_t wantSpeed = m_OptionPercents[2];
    if (Clock()->GetSpeed() != wantSpeed)
        Breach("options-speed", "the park runs at speed " + std::to_string(Clock()->GetSpeed()) + " where " +
                                    std::to_string(wantSpeed) + " was chosen");
    // Full screen the frames take the size chosen; in a window they keep
    // the window's. Either way the park screen's panels lie on them.
    int width = 0, height = 0;
    if (!m_Driver.Step(1))
        Breach("ended", "the program ended after the options were changed");
    m_Driver.ReadFrame(width, height);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string want = m_FullScreen ? shown[0].substr(0, shown[0].rfind('x')) : "800x600";
    if (size != want)
        Breach("options-size-" + shown[0], "the park draws frames of " + size + " where " + want +
                                               " are due after the screen size " + shown[0] + " was chosen");
    for (const char* panel : {"GAUGE_PANEL", "TIME_PANEL", "RIGHT_PANEL", "NAVIGATION_PANEL", "MAP_PANEL"}) {
        const koWidget* w = m_Driver.FindWidget(panel);
        if (w && (w->GetX() < 0.0f || w->GetY() < 0.0f || w->GetX() + w->GetWidth() > static_cast<float>(width) ||
                  w->GetY() + w->GetHeight() > static_cast<float>(height)))
            Breach(std::string("options-panel-") + panel + "-" + shown[0],
                   std::string("the park screen's ") + panel + " lies off the " + size +
                       " frame after the screen size " + shown[0] + " was chosen");
    }
    if (Shown("WARNING_PANEL"))
        Breach("options-warning", "a box came up after the options were changed: " + Text("WARNING_TEXT_ZONE"));
}

// One action, chosen by weight.
void RobotPlayer::Act()
{
    struct Choice {
        int weight;
        int action;
    };
    static constexpr Choice kChoices[] = {
        {8, 0},  // run the park
        {5, 1},  // a road
        {6, 2},  // a building
        {3, 3},  // an enclosure
        {4, 4},  // a dinosaur
        {3, 5},  // food
        {2, 6},  // a farm
        {2, 7},  // staff
        {1, 8},  // a station
        {1, 9},  // a ready-made show
        {3, 10}, // a cage
        {3, 11}, // a show started
        {2, 12}, // a sale
        {1, 13}, // the laboratory
        {1, 14}, // the speed
        {1, 15}, // save and load
        {1, 16}, // the menu and back
        {1, 17}, // a show of the kit with seats
        {1, 18}, // the schedule
        {2, 19}, // a show watched
        {1, 20}, // the minimap
        {1, 21}, // a visitor
        {1, 22}, // the store's command
        {1, 23}, // the menu's options
        {3, 24}, // lines of the lists
    };
    int total = 0;
    for (const Choice& c : kChoices)
        total += c.weight;
    int roll = Pick(0, total - 1);
    int action = 0;
    for (const Choice& c : kChoices) {
        if (roll < c.weight) {
            action = c.action;
            break;
        }
        roll -= c.weight;
    }
    // A careful player keeps its reserve: nothing bought below it. A
    // building's price is on its panel; the rest is weighed against as
    // much again as the reserve.
    static constexpr int kSpending[] = {1, 2, 3, 4, 6, 7, 8, 9, 13, 17};
    const int kind = action == 2 ? Pick(0, 5) : (action == 6 ? 6 : 7);
    if (m_Careful && std::find(std::begin(kSpending), std::end(kSpending), action) != std::end(kSpending) &&
        !(action == 9
              ? World()->GetDinosaurs().size() >= 2 && CheapestShow() >= 0 &&
                    CanSpend(ShowPrice(CheapestShow()) + PriceOf("SWITCH_SEATS_SMALL"), true)
              : CanSpend(action == 13 ? kLaboratoryMoney
                                      : (action == 2 || action == 6 || action == 8 ? BuildingPrice(kind) : m_Reserve),
                         action == 4 && World()->GetDinosaurs().size() < 2)))
        action = 0;
    // A park started again (a lost game) or a start that came to nothing:
    // a careful player begins its park again.
    if (m_Careful && World()->GetDinosaurs().empty()) {
        bool fed = false;
        for (trsFence* f : World()->GetFences())
            fed = fed || Fed(f->GetFence());
        if (!fed && !Tried("the start again", 3)) {
            Log("care: no enclosure a farmer feeds, the park begun again");
            return BeginCarefully();
        }
    }
    // Its first money goes to a dinosaur fed in its enclosure.
    if (m_Careful && World()->GetDinosaurs().empty() &&
        std::find(std::begin(kSpending), std::end(kSpending), action) != std::end(kSpending))
        action = 4;
    switch (action) {
    case 0: RunTime(30.0 * Pick(1, 6)); break;
    case 1: LayRoad(); break;
    case 2: PlaceABuilding(kind); break;
    case 3: FenceAnEnclosure(); break;
    case 4: BuyADinosaur(); break;
    case 5: OrderFood(); break;
    case 6:
        // A careful player builds a farm where a lunch box needs one
        // (CareForThePark): a farm takes the boxes nearest to it.
        if (!m_Careful)
            PlaceABuilding(6);
        break;
    case 7: Staff(); break;
    case 8: PlaceABuilding(7); break;
    case 9: PlaceAShow(m_Careful); break;
    case 10:
        // A careful player fills its shows' cages as its plan goes
        // (CareForThePark), and changes no team that makes a show
        // incomplete.
        if (!m_Careful)
            AssignACage();
        break;
    case 11: StartAShow(); break;
    case 12:
        // A careful player sells nothing its park lives on.
        if (!m_Careful)
            Sell();
        break;
    case 13: Laboratory(); break;
    case 14: ChangeSpeed(); break;
    case 15: SaveAndLoad(); break;
    case 16: QuitToMenuAndBack(); break;
    case 17: BuildAKitShow(); break;
    case 18: Schedule(); break;
    case 19: WatchAShow(); break;
    case 20: ClickTheMinimap(); break;
    case 21: ClickAVisitor(); break;
    case 22: ReloadTheStore(); break;
    case 23: ChangeTheOptions(); break;
    default: ClickListLines(); break;
    }
}

// A line of a list or a button in a list's row pressed (the pointer moved
// over it first, as a player points before clicking); the press must answer
// with something a player sees.
bool RobotPlayer::PressRow(koWidget* row, const std::string& what, const std::string& widget)
{
    if (!row)
        return false;
    const UndrawnFrames undrawn(m_Driver);
    const int rx = static_cast<int>(row->GetX() + row->GetWidth() * 0.5f);
    const int ry = static_cast<int>(row->GetY() + row->GetHeight() * 0.5f);
    m_Driver.MoveMouse(rx, ry);
    m_Driver.Step(1);
    const bool answers = row->IsEnabled() && Park() && m_Driver.GetMode() == vwmMODE_PARK;
    const Seen before = answers ? SeenNow() : Seen{};
    m_Driver.Click(rx, ry);
    const bool running = m_Driver.Step(2);
    if (answers && running && Park())
        CheckAnswered(what, widget.empty() ? std::string(row->GetName().GetText()) : widget, before);
    return running;
}
// A line of one of the panels' list boxes pressed (known to the check as
// the list's name, '#' and the line's index).
bool RobotPlayer::PressLine(const char* list, int line)
{
    koWidget* container = m_Driver.ListLine(list, line);
    if (!container)
        return false;
    return PressRow(container, "line " + std::to_string(line + 1) + " of " + list,
                    std::string(list) + "#" + std::to_string(line));
}

// Lines of the park's lists pressed in the states where they are open: the
// dinosaur list from the park and again with a dinosaur selected, the
// enclosure list, the show list.
void RobotPlayer::ClickListLines()
{
    switch (Pick(0, 2)) {
    case 0: ClickDinosaurLines(); break;
    case 1: ClickEnclosureLine(); break;
    default: ClickShowLine(); break;
    }
}
// The dinosaur list opened and a dinosaur's line pressed: the dinosaur is
// selected with its panel beside the list; another line pressed then
// switches to that dinosaur.
void RobotPlayer::ClickDinosaurLines()
{
    if (World()->GetDinosaurs().empty())
        return;
    Log("the dinosaur list: a dinosaur's line, then another's");
    if (!Press("OPEN_DINO_LIST_PANEL"))
        return BackToNeutral();
    bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
    std::vector<std::int32_t> rows;
    for (std::int32_t r = 0; list && r < bvwDinosaurListPanel::kRows; ++r)
        if (list->GetRowButton(r) && list->GetRowButton(r)->IsVisible() && list->GetItem(r))
            rows.push_back(r);
    std::shuffle(rows.begin(), rows.end(), m_Random);
    std::string was;
    for (std::size_t i = 0; i < rows.size() && i < 2; ++i) {
        const trsDinosaur* dinosaur = list->GetItem(rows[i]);
        const std::string name = WideToNarrow(dinosaur->GetDinosaur()->m_Name).GetText();
        const std::string line = "line " + std::to_string(rows[i] + 1) + " of the dinosaur list (a " + name + ")";
        Log("  " + line + was);
        PressRow(list->GetRowButton(rows[i]), line + was);
        CloseRefusal();
        if (State() != pvwSTATE_DINOSAUR_SELECTED || !Selected(dinosaur->GetID()))
            Breach("dino-line-" + std::to_string(i), line + was + " left state " + std::to_string(State()) + " (" +
                                                         StateName(State()) + ") without that dinosaur selected");
        if (!Shown("DINO_LIST_PANEL"))
            break;
        was = " while a " + name + " is selected";
    }
    BackToNeutral();
}
// The enclosure list opened and an enclosure's line pressed: the enclosure
// is selected.
void RobotPlayer::ClickEnclosureLine()
{
    if (World()->GetFences().empty())
        return;
    Log("the enclosure list: an enclosure's line");
    // A line pressed selects its enclosure and brings the view to it: one
    // still selected from the last press, the view still on it, rightly
    // shows nothing new, so the selection is let go first, as a player
    // right-clicks the ground.
    if (State() == pvwSTATE_NEUTRAL && g_pSelectCtrl && !g_pSelectCtrl->GetSelection().empty())
        RightTap(m_LookX, m_LookY);
    // Its button opens the list, or closes it when open.
    if (!Shown("FENCE_LIST_PANEL") && !Press("OPEN_PADDOCK_LIST_PANEL"))
        return BackToNeutral();
    ivwFenceListPanel* list = Screen()->GetInfoPanelController().GetFenceList();
    std::vector<std::int32_t> rows;
    for (std::int32_t r = 0; list && r < ivwFenceListPanel::kRows; ++r)
        if (list->GetRowButton(r) && list->GetRowButton(r)->IsVisible() && list->GetFence(r))
            rows.push_back(r);
    if (!rows.empty()) {
        const std::int32_t row = PickOf(rows);
        const trsFence* fence = World()->FindFenceBySimu(list->GetFence(row));
        PressRow(list->GetRowButton(row), "line " + std::to_string(row + 1) + " of the enclosure list");
        CloseRefusal();
        if (fence && !Selected(fence->GetID()))
            Breach("fence-line",
                   "line " + std::to_string(row + 1) + " of the enclosure list left its enclosure unselected");
    }
    // Closed again, as a player does once done with it: left open it lies
    // over the park, taking the clicks meant for what is drawn under it.
    CloseRefusal();
    if (Shown("FENCE_LIST_PANEL"))
        Press("OPEN_PADDOCK_LIST_PANEL");
    BackToNeutral();
}
// The show list opened and a show's line chosen by its light: the show is
// selected.
void RobotPlayer::ClickShowLine()
{
    if (World()->GetShows().empty())
        return;
    Log("the show list: a show's line");
    if (!Press("OPEN_SHOW_LIST_PANEL"))
        return BackToNeutral();
    ivwShowListPanel* list = Screen()->GetInfoPanelController().GetShowList();
    std::vector<std::int32_t> rows;
    for (std::int32_t r = 1; list && r <= ivwShowListPanel::kRows; ++r)
        if (list->ShowInSlot(r) && list->GetRowWidget(r, ivwShowListPanel::kLight) &&
            list->GetRowWidget(r, ivwShowListPanel::kLight)->IsVisible())
            rows.push_back(r);
    if (!rows.empty()) {
        const std::int32_t row = PickOf(rows);
        const trsShow* show = World()->FindShowBySimu(list->ShowInSlot(row));
        PressRow(list->GetRowWidget(row, ivwShowListPanel::kLight),
                 "the light of line " + std::to_string(row) + " of the show list");
        CloseRefusal();
        if (show && !Selected(show->GetID()))
            Breach("show-line", "line " + std::to_string(row) + " of the show list left its show unselected");
    }
    CloseRefusal();
    Press("OPEN_SHOW_LIST_PANEL");
    CloseRefusal();
}

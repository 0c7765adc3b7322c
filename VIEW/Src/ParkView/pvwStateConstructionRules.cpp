/*
 * Computes cells, prices and marker sizes for construction from plain values and design records,
 * keeping no state of its own. Float marker points are first ordered, then truncated to grid
 * cells; the resulting ends feed RoadCost, which RoadBuildCost applies to the new segment and to
 * the whole network before and after it is added. The remaining functions read design fields and
 * replace unusable values with defaults.
 */
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"

#include <algorithm>
#include <cmath>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"

namespace pvwConstruction {

namespace {

// Truncates toward zero, so 8.9 gives 8 and -0.5 gives 0.
std::int32_t Trunc(float v) { return static_cast<std::int32_t>(v); }

// The design records keep a few fields whose meaning is the game's own:
// a feature's first extra name is its construction button, its value 49 the
// marker's cell size and its flag 52 marks an enclosure feature; a
// building's first extra name is its construction button, the next six its
// profile row, its value 55 the marker's cell size, its value 28 the
// interest scale; the general parameters' first further value is the road
// price per tile.
constexpr int kFeatureButton = 0;
constexpr int kBuildingButton = 0;
constexpr int kBuildingProfileFirst = 1;
constexpr float kDefaultInterestScale = 100.0f;

const krString& Empty()
{
    // Static because callers receive a reference, which must outlive the call.
    static const krString empty;
    return empty;
}

} // namespace

void PerimeterCorners(const float anchor[2], const float current[2], Cell& low, Cell& high)
{
    const float lx = anchor[0] < current[0] ? anchor[0] : current[0];
    const float ly = anchor[1] < current[1] ? anchor[1] : current[1];
    const float hx = anchor[0] < current[0] ? current[0] : anchor[0];
    const float hy = anchor[1] < current[1] ? current[1] : anchor[1];
    low = {Trunc(lx), Trunc(ly)};
    // The less 1 makes the high corner the last cell inside. Anchor (12.6, 4.2) and current (8.3,
    // 9.9) give low (8, 4) and high (11, 8). A drag that stays within one cell gives a high below
    // its low.
    high = {Trunc(hx) - 1, Trunc(hy) - 1};
}

void RoadEnds(const float start[2], const float current[2], Cell& first, Cell& second)
{
    // P: the point with the smaller x (on equal x, the current position).
    const float* p = start[0] < current[0] ? start : current;
    // The pointers are compared, not the coordinates, to find which point p is. The end with the
    // smaller y then comes first, and on equal y the one with the smaller x: start (10, 4) and
    // current (2, 4) give first (2, 4), second (10, 4).
    const float* q = p == start ? current : start;
    const float* a = q[1] >= p[1] ? p : q;
    const float* b = a == p ? q : p;
    first = {Trunc(a[0]), Trunc(a[1])};
    second = {Trunc(b[0]), Trunc(b[1])};
}

void StraightRoadEnd(const float start[2], const float point[2], float out[2])
{
    out[0] = point[0];
    out[1] = point[1];
    // On a tie the run follows y. From (0, 0), the point (5, 3) becomes (5, 0), while (3, 3)
    // becomes (0, 3).
    if (std::fabs(point[1] - start[1]) >= std::fabs(point[0] - start[0]))
        out[0] = start[0];
    else
        out[1] = start[1];
}

std::uint32_t RoadCost(const Cell& first, const Cell& second, std::int32_t pricePerTile)
{
    // On a straight segment the shared coordinate cancels out, leaving the length: (2, 4) to (10,
    // 4) gives 14 - 6 = 8.
    const std::int64_t length =
        (static_cast<std::int64_t>(second.x) + second.y) - (static_cast<std::int64_t>(first.x) + first.y);
    if (length <= 0 || pricePerTile <= 0)
        return 0;
    // Multiplying before dividing keeps part tiles in the price: 6 cells at 50 per tile cost 75,
    // where dividing first would give 50.
    const std::int64_t cost = length * pricePerTile / 4;
    return cost > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<std::uint32_t>(cost);
}

std::uint32_t RoadBuildCost(const spRoadNetwork& roads, const Cell& first, const Cell& second,
                            std::int32_t pricePerTile)
{
    const std::int64_t own = RoadCost(first, second, pricePerTile);
    std::int64_t before = 0;
    for (const spRoadSegment* s : roads.GetSegments())
        before += RoadCost({s->m_X0, s->m_Y0}, {s->m_X1, s->m_Y1}, pricePerTile);
    // The network is only asked what its roads would become; nothing is added to it here.
    spList<spRoadEnds> after;
    roads.EndsAfterAdding(first.x, first.y, second.x, second.y, after);
    std::int64_t worth = 0;
    for (const spRoadEnds& e : after)
        worth += RoadCost({e.x0, e.y0}, {e.x1, e.y1}, pricePerTile);
    // At 40 per tile, a road (0, 0)-(8, 0) is worth 80 and a new piece (12, 0)-(20, 0) costs 80
    // alone. Joined as (0, 0)-(20, 0) they are worth 200, so the growth of 120 is charged. Where
    // the growth is smaller, as with overlapping roads, the piece's own price stands.
    const std::int64_t cost = std::max(own, worth - before);
    return cost > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<std::uint32_t>(cost);
}

void ShowFootprint(std::int32_t width, std::int32_t depth, std::int32_t wallSize, std::int32_t rotation, float out[2])
{
    // Width 20, depth 12 and wall 2 give 25 by 17, and 17 by 25 for rotation 1 or 3.
    const float w = static_cast<float>(width + 2 * wallSize + 1);
    const float d = static_cast<float>(depth + 2 * wallSize + 1);
    const bool turned = rotation == 1 || rotation == 3;
    out[0] = turned ? d : w;
    out[1] = turned ? w : d;
}

void ShowCorners(const float ground[2], std::int32_t width, std::int32_t depth, std::int32_t wallSize,
                 std::int32_t rotation, Cell& low, Cell& high)
{
    const bool turned = rotation == 1 || rotation == 3;
    low = {Trunc(ground[0]) + wallSize, Trunc(ground[1]) + wallSize};
    high = {low.x + 2 * wallSize + (turned ? depth : width), low.y + 2 * wallSize + (turned ? width : depth)};
}

std::int32_t LunchBoxSide(const Cell& outside, std::int32_t width, std::int32_t height)
{
    // The x sides are tested first, so a corner point such as (-4, -4) counts as side 2, not 3.
    // For a width of 40 the opposite side lies at x = 37.
    if (outside.x == -4)
        return 2;
    if (outside.x == width - 3)
        return 0;
    if (outside.y == -4)
        return 3;
    if (outside.y == height - 3)
        return 1;
    return -1;
}

const krString& FeatureButton(const pwdFeatureRecord& feature) { return feature.m_Names[kFeatureButton]; }

bool IsFenceFeature(const pwdFeatureRecord& feature) { return feature.m_Flag52 != 0; }

float FeatureMarkerSize(const pwdFeatureRecord& feature)
{
    return feature.m_Value49 > 0 ? static_cast<float>(feature.m_Value49) : 1.0f;
}

const krString& BuildingButton(const pwdBuildingRecord& building) { return building.m_Names[kBuildingButton]; }

const krString& BuildingProfileWidget(const pwdBuildingRecord& building, int index)
{
    // Indices 0 to 5 map to names 1 to 6, since name 0 is the construction button.
    if (index < 0 || index >= 6)
        return Empty();
    return building.m_Names[kBuildingProfileFirst + index];
}

float BuildingMarkerSize(const pwdBuildingRecord& building)
{
    return building.m_Value55 > 0 ? static_cast<float>(building.m_Value55) : 1.0f;
}

float BuildingInterestScale(const pwdBuildingRecord& building) { return BuildingInterestScale(building.m_Data); }

float BuildingInterestScale(const pwdBuildingData& building)
{
    return building.m_Value28 > 0 ? static_cast<float>(building.m_Value28) : kDefaultInterestScale;
}

bool BuildingShowsProfiles(const pwdBuildingRecord& building)
{
    // A design with a profile row shows the profiles.
    return !building.m_Names[kBuildingProfileFirst].IsEmpty();
}

std::int32_t RoadPrice(const pwdDesignDataBase& design) { return design.m_General.m_FurtherValues[0]; }

std::int32_t WallSize(const pwdDesignDataBase& design, std::int32_t wall)
{
    // With 0 for an unknown wall, ShowFootprint still yields the show's own size plus one.
    if (wall < 0 || wall >= design.m_Walls.size())
        return 0;
    return design.m_Walls[wall].m_Data.m_SectionLength;
}

} // namespace pvwConstruction

// The arithmetic the construction and selling states share, kept apart from
// the states so that it can be checked on its own: the dragged perimeter's
// corners, the ends and price of a road segment, the marker footprint of a
// predefined show, the side of an enclosure a lunch box sits on, and the
// amount a sale brings. Also the design fields the states read whose place
// in the design records is this game's own choice (button widget names,
// marker sizes, the road price), in one place.
#pragma once
#include <cstdint>

class pwdBuildingRecord;
struct pwdBuildingData;
class pwdDesignDataBase;
class pwdFeatureRecord;
class krString;
class spRoadNetwork;

namespace pvwConstruction {

// A point on the occupation grid.
struct Cell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Cell&) const = default;
};

// The corners of a dragged rectangle from its two marker points (anchor and
// current): low = the smaller coordinates truncated, high = the larger ones
// truncated less 1.
void PerimeterCorners(const float anchor[2], const float current[2], Cell& low, Cell& high);

// The ends of a road segment from the kept start and the current position:
// the end with the smaller coordinates first for a straight segment.
void RoadEnds(const float start[2], const float current[2], Cell& first, Cell& second);

// The straight run from the start towards the point: the longer axis is
// kept, the other takes the start's coordinate (the marker's rule).
void StraightRoadEnd(const float start[2], const float point[2], float out[2]);

// The price of a segment: its length in cells, in tiles of 4 cells, times
// the price per tile. A segment whose ends are not in order (which the
// states never build) costs nothing rather than a wrapped-around amount.
std::uint32_t RoadCost(const Cell& first, const Cell& second, std::int32_t pricePerTile);

// What laying the segment costs: its own price (RoadCost), or what the
// roads' worth grows by when that is more (each road is worth its RoadCost,
// and sells back for it): a piece laid against another on its line joins
// it as one road a tile longer than the two, and a road a tile short of a
// crossing road is lengthened to meet it. A road so never sells back for
// more than was paid for it.
std::uint32_t RoadBuildCost(const spRoadNetwork& roads, const Cell& first, const Cell& second,
                            std::int32_t pricePerTile);

// The footprint of a predefined show's marker: the show with its walls on
// both sides plus one, turned for rotations 1 and 3.
void ShowFootprint(std::int32_t width, std::int32_t depth, std::int32_t wallSize, std::int32_t rotation, float out[2]);
// The inner corners of a predefined show placed with the marker at ground.
void ShowCorners(const float ground[2], std::int32_t width, std::int32_t depth, std::int32_t wallSize,
                 std::int32_t rotation, Cell& low, Cell& high);

// The rotation of a lunch box whose outside border point (relative to the
// enclosure's low corner) is given, for an enclosure of the extents; -1
// when the point lies on no side.
std::int32_t LunchBoxSide(const Cell& outside, std::int32_t width, std::int32_t height);

// Design fields.
const krString& FeatureButton(const pwdFeatureRecord& feature);
bool IsFenceFeature(const pwdFeatureRecord& feature);
// The marker's cell size for the feature (1 when the record gives none).
float FeatureMarkerSize(const pwdFeatureRecord& feature);
const krString& BuildingButton(const pwdBuildingRecord& building);
// The six widgets of the design's profile row: icon 1, gauge 1, icon 2,
// gauge 2, icon 3, gauge 3.
const krString& BuildingProfileWidget(const pwdBuildingRecord& building, int index);
// The marker's cell size for the building (1 when the record gives none).
float BuildingMarkerSize(const pwdBuildingRecord& building);
// What scales a visitor profile's interest into percent (100 when the
// record gives none).
float BuildingInterestScale(const pwdBuildingRecord& building);
float BuildingInterestScale(const pwdBuildingData& building);
// Whether the design's construction panel row shows visitor profiles.
bool BuildingShowsProfiles(const pwdBuildingRecord& building);
// The road price per tile of 4 cells.
std::int32_t RoadPrice(const pwdDesignDataBase& design);
// The size value and the wall length of a wall design (0 for an unknown
// index).
std::int32_t WallSize(const pwdDesignDataBase& design, std::int32_t wall);

} // namespace pvwConstruction

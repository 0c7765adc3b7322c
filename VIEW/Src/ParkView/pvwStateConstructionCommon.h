// What the construction and selling states reach through the park context
// again and again: the simulated park, the design database, the placement
// marker, the landscape overlay, the 3-D view's cursor, widgets by name and
// the texts they show.
#pragma once
#include <cstdint>

#include "VIEW/Src/ParkView/pvwParkContext.h"

class gpkHelperInterface;
class koWidget;
class krString;
class krStringW;
class pwdBuildingRecord;
class pwdDesignDataBase;
class pwdFeatureRecord;
class spFinance;
class spPark;
class stAttraction;
class trsResident;
class trsStaticResident;

namespace pvwConstruction {

spPark* ParkOf(const pvwParkContext* context);
pwdDesignDataBase* DesignOf(const pvwParkContext* context);
gpkHelperInterface* HelperOf(const pvwParkContext* context);
// The landscape overlay: 1 while something is being placed.
void SetOverlay(const pvwParkContext* context, bool on);
// The mouse position in the 3-D view (the scene's cursor).
void ViewCursor(const pvwParkContext* context, float out[2]);
// The ground point under the view position; false when the ray misses.
bool GroundUnder(const pvwParkContext* context, const float cursor[2], float out[3]);
// The terrain height at a world point.
float TerrainHeight(const pvwParkContext* context, float x, float y);

void SetWidgetText(koWidget* widget, const krStringW& text);
// The widget's text: the localised text of the key followed by the value
// formatted (an empty key gives the value alone).
void SetWidgetValue(koWidget* widget, const char* key, std::int64_t value, const char* format);
// A panel's price slot: the price formatted, or empty and hidden with its
// label for a negative one (no price to show).
void ShowPrice(koWidget* slot, std::int32_t price);
// The two texts one after the other.
void JoinTexts(krStringW& out, const krStringW& head, const krStringW& tail);
// The localised text of the key followed by the value formatted.
void FormatMessage(krStringW& out, const char* key, std::int64_t value, const char* format);
// The first of the park context's message lines shows the text, the others
// are cleared.
void SetMessage(const pvwParkContext* context, const krStringW& text);
void ClearMessages(const pvwParkContext* context);

const pwdFeatureRecord* FeatureDesign(const pwdDesignDataBase* design, std::int32_t index);
const pwdBuildingRecord* BuildingDesign(const pwdDesignDataBase* design, std::int32_t index);
// The index of the building design of the name, or else of the button
// name (compared without case); -1 when none.
std::int32_t FindBuildingDesign(const pwdDesignDataBase* design, const char* name);
// The index of the first (or last) building design of the category; -1.
std::int32_t FirstBuildingOfCategory(const pwdDesignDataBase* design, std::int32_t category);
std::int32_t LastBuildingOfCategory(const pwdDesignDataBase* design, std::int32_t category);
// Every building design's construction button is enabled exactly when the
// mission offers the design.
void RefreshBuildingButtons(const pvwParkContext* context);
// The index of the wall design of the name; the fallback when none.
std::int32_t FindWall(const pwdDesignDataBase* design, const char* name, std::int32_t fallback);
// The feature design of the attraction's feature at the index; null.
const pwdFeatureRecord* FeatureOf(const pvwParkContext* context, const trsStaticResident* attraction,
                                  std::int32_t index);

// Where a building of the design would stand: the marker is moved to the
// cursor with the rotation, and its ground cell and rotation are checked by
// the park. A building attached to an attraction's side (the marker in its
// modes 5 and 7) stands where the marker follows that side, turned to face
// away from it. The park's answer (0: it may be built there).
struct BuildingSpot {
    std::int32_t m_X = 0;
    std::int32_t m_Y = 0;
    std::int32_t m_Rotation = 0;
};
std::int32_t CheckBuildingSpot(gpkHelperInterface& marker, const float cursor[2], std::int32_t rotation, spPark& park,
                               const pwdBuildingRecord& design, BuildingSpot& spot);
// The rotation of a building attached to the side of an attraction on
// which the marker stands, the marker's side rotation given: its door faces
// away from the wall.
std::int32_t AttachedBuildingRotation(std::int32_t sideRotation);
// Whether the marker places a building against an attraction's side.
bool IsAttachedPlacement(const gpkHelperInterface& marker);
// Books what was made at a listed price (a feature, a ready-made show) as
// its construction. The listed price buys it ready for use, the first fill
// of its baits included, but making it books by itself (a bait filled as it
// is made books its food): whatever was booked since the finance was
// `before` is taken back, and when the thing was made its whole price is
// paid as construction, so the balance falls by the listed price exactly
// and none of it counts in the day's food. Nothing made: nothing is paid.
void BookListedPrice(spFinance& finance, const spFinance& before, std::int32_t price, bool made);

// Puts up a building of the design at the checked spot, as every
// construction tool does: the world creates it, its site sound starts, its
// price is paid, and a farm takes over the lunch doors nearest to it.
void PlaceBuilding(const pvwParkContext* context, spPark& park, std::int32_t designIndex,
                   const pwdBuildingRecord& design, const BuildingSpot& spot);

} // namespace pvwConstruction

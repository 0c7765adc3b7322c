/*
 * Helpers shared by the construction states: lookups that reach the simulation, design data and
 * scene through the park context, text functions for the panels, and the pair that checks and then
 * places a building. The lookups accept a null or partly filled context and answer null, zero or
 * false, so a caller tests the result, not the context. CheckBuildingSpot moves the marker, fills
 * a BuildingSpot from it and returns the park's answer. PlaceBuilding uses that spot without
 * asking the park again, so it must follow a check that answered 0. No state is kept here between
 * calls.
 */
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"

#include <cstdio>
#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsStaticResident.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwMessageLines.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

namespace pvwConstruction {

spPark* ParkOf(const pvwParkContext* context)
{
    return context && context->m_pSimulation ? context->m_pSimulation->GetPark() : nullptr;
}

pwdDesignDataBase* DesignOf(const pvwParkContext* context)
{
    return context && context->m_pWorld ? context->m_pWorld->GetDesignDataBase() : nullptr;
}

gpkHelperInterface* HelperOf(const pvwParkContext* context)
{
    return context && context->m_pScene ? context->m_pScene->GetHelper() : nullptr;
}

void SetOverlay(const pvwParkContext* context, bool on)
{
    if (context && context->m_pScene)
        context->m_pScene->RefreshLandscapeTexture(on);
}

// Without a scene or graphic context the position reads (0, 0), which a caller cannot tell from a
// real cursor position.
void ViewCursor(const pvwParkContext* context, float out[2])
{
    out[0] = out[1] = 0.0f;
    gscGraphicContext* graphic = context && context->m_pScene ? context->m_pScene->GetGraphicContext() : nullptr;
    if (graphic) {
        out[0] = static_cast<float>(graphic->m_CursorX);
        out[1] = static_cast<float>(graphic->m_CursorY);
    }
}

// The point is zeroed first, so it is defined even when there is no scene to pick in. The cursor
// loses its fraction on the way: 12.7 picks at 12.
bool GroundUnder(const pvwParkContext* context, const float cursor[2], float out[3])
{
    out[0] = out[1] = out[2] = 0.0f;
    if (!context || !context->m_pScene)
        return false;
    return context->m_pScene->Pick(static_cast<int>(cursor[0]), static_cast<int>(cursor[1]), out);
}

float TerrainHeight(const pvwParkContext* context, float x, float y)
{
    const kgHeightmap* map = context && context->m_pScene ? context->m_pScene->GetHeightmap() : nullptr;
    return map ? gpkTerrainHeight(map, x, y) : 0.0f;
}

void SetWidgetText(koWidget* widget, const krStringW& text)
{
    if (widget)
        widget->SetText(&text);
}

// The result is built in a local string and assigned last, so out may be the same object as head
// or tail. A text without characters may hand back a null pointer, which append must not be given.
void JoinTexts(krStringW& out, const krStringW& head, const krStringW& tail)
{
    std::u16string joined;
    if (head.GetText())
        joined.append(head.GetText(), static_cast<std::size_t>(head.GetLength()));
    if (tail.GetText())
        joined.append(tail.GetText(), static_cast<std::size_t>(tail.GetLength()));
    out.Assign(joined.c_str());
}

// The formatted value is cut at 63 characters, the buffer's size less the terminator; the
// localised head has no such limit.
void FormatMessage(krStringW& out, const char* key, std::int64_t value, const char* format)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    const krStringW head = key && *key ? koOverlayWidgetInternalCtrl::GetText(key) : krStringW();
    JoinTexts(out, head, NarrowToWide(krString(buffer)));
}

void SetWidgetValue(koWidget* widget, const char* key, std::int64_t value, const char* format)
{
    if (!widget)
        return;
    krStringW text;
    FormatMessage(text, key, value, format);
    widget->SetText(&text);
}

// Zero is a price and stays on screen; only a value below zero empties and hides the slot.
void ShowPrice(koWidget* slot, std::int32_t price)
{
    if (!slot)
        return;
    // (A null text empties the slot; an empty string is not taken.)
    if (price < 0)
        slot->SetText(nullptr);
    else
        SetWidgetValue(slot, nullptr, static_cast<std::uint32_t>(price), "%u");
    // An empty slot goes from the screen with its label (the slot's child),
    // so that no label or box stands beside a figure that is not there.
    slot->Show(price >= 0);
}

// The whole finance object is put back, so every booking since the copy is lost, whatever it was
// for. The copy must therefore be taken just before the thing is made, and must be a real copy,
// not a reference to the same finance. With a balance of 1000, a bait that books 20 and a listed
// price of 300, the balance goes 980, 1000, 700.
void BookListedPrice(spFinance& finance, const spFinance& before, std::int32_t price, bool made)
{
    finance = before;
    if (made)
        finance.PayConstruction(price);
}

void SetMessage(const pvwParkContext* context, const krStringW& text)
{
    if (context && context->m_pMessageLines)
        context->m_pMessageLines->SetMessage(text);
}

void ClearMessages(const pvwParkContext* context)
{
    if (context && context->m_pMessageLines)
        context->m_pMessageLines->Clear();
}

// The pointer leads into the design array itself, so it holds only as long as that array is left
// unchanged. An index of -1, as the searches return for no match, gives null.
const pwdFeatureRecord* FeatureDesign(const pwdDesignDataBase* design, std::int32_t index)
{
    if (!design || index < 0 || index >= design->m_Features.size())
        return nullptr;
    return &design->m_Features[index];
}

const pwdBuildingRecord* BuildingDesign(const pwdDesignDataBase* design, std::int32_t index)
{
    if (!design || index < 0 || index >= design->m_Buildings.size())
        return nullptr;
    return &design->m_Buildings[index];
}

// Two full passes, so that a design name anywhere in the list wins over a button name nearer the
// front. If design 2 has the text as its button name and design 5 as its own name, the answer is
// 5.
std::int32_t FindBuildingDesign(const pwdDesignDataBase* design, const char* name)
{
    if (!design || !name)
        return -1;
    for (int i = 0; i < design->m_Buildings.size(); ++i)
        if (design->m_Buildings[i].m_Name.IsEqualNoCase(name))
            return i;
    // The switches of the construction panels carry the button name of
    // their design.
    for (int i = 0; i < design->m_Buildings.size(); ++i)
        if (design->m_Buildings[i].m_Names[0].IsEqualNoCase(name))
            return i;
    return -1;
}

std::int32_t FirstBuildingOfCategory(const pwdDesignDataBase* design, std::int32_t category)
{
    if (!design)
        return -1;
    for (int i = 0; i < design->m_Buildings.size(); ++i)
        if (design->m_Buildings[i].m_Data.m_Category == category)
            return i;
    return -1;
}

// Designs between the first and the last of a category may belong to other categories, as neither
// search relies on the list being grouped.
std::int32_t LastBuildingOfCategory(const pwdDesignDataBase* design, std::int32_t category)
{
    if (!design)
        return -1;
    for (int i = design->m_Buildings.size() - 1; i >= 0; --i)
        if (design->m_Buildings[i].m_Data.m_Category == category)
            return i;
    return -1;
}

// Designs without a widget are passed over. Where two designs share a button name, the later one
// in the list decides its state.
void RefreshBuildingButtons(const pvwParkContext* context)
{
    const pwdDesignDataBase* design = DesignOf(context);
    if (!design)
        return;
    for (int i = 0; i < design->m_Buildings.size(); ++i)
        if (koWidget* button = bvwFindWidget(design->m_Buildings[i].m_Names[0].GetText()))
            button->Enable(design->m_Buildings[i].m_Available != 0);
}

// The fallback comes back as given, even without design data; it is not compared with the number
// of walls.
std::int32_t FindWall(const pwdDesignDataBase* design, const char* name, std::int32_t fallback)
{
    if (design)
        for (int i = 0; i < design->m_Walls.size(); ++i)
            if (design->m_Walls[i].m_Name.IsEqualNoCase(name))
                return i;
    return fallback;
}

// The index counts the attraction's placements, not the designs; the placement found there holds
// the design's index. Null comes back when either one is out of range.
const pwdFeatureRecord* FeatureOf(const pvwParkContext* context, const trsStaticResident* attraction,
                                  std::int32_t index)
{
    if (!attraction || index < 0 || index >= static_cast<std::int32_t>(attraction->m_Placements.size()))
        return nullptr;
    return FeatureDesign(DesignOf(context), attraction->m_Placements[static_cast<std::size_t>(index)].m_FeatureDesign);
}

bool IsAttachedPlacement(const gpkHelperInterface& marker) { return marker.GetMode() == 5 || marker.GetMode() == 7; }

// A marker on the bottom side gives (3 + 1) & 3 = 0, the door on -y; one on the right side gives
// 1, the door on +x. The mask keeps the result within 0 to 3.
std::int32_t AttachedBuildingRotation(std::int32_t sideRotation)
{
    // The marker numbers the sides right 0, top 1, left 2, bottom 3. A
    // building's door lies on its -y face at rotation 0, and each quarter
    // turn brings it to the next face: +x at 1, +y at 2, -x at 3. The side's
    // rotation plus one quarter turns the door away from the wall.
    return (sideRotation + 1) & 3;
}

// The marker is moved first because the spot is read back from it. For an attached building the
// cursor and rotation passed in are not used. The spot is filled whatever the park answers, so
// only the return value tells whether it may be used.
std::int32_t CheckBuildingSpot(gpkHelperInterface& marker, const float cursor[2], std::int32_t rotation, spPark& park,
                               const pwdBuildingRecord& design, BuildingSpot& spot)
{
    const bool attached = IsAttachedPlacement(marker);
    // An attached building goes where its marker is drawn: on the side of
    // the attraction nearest the cursor, not under the cursor itself.
    if (attached)
        marker.FollowPerimeter();
    else
        marker.MoveToRotated(cursor, rotation);
    float ground[3];
    marker.GetGroundPosition(ground);
    spot.m_X = static_cast<std::int32_t>(ground[0]);
    spot.m_Y = static_cast<std::int32_t>(ground[1]);
    // In the attached modes the marker's rotation is the number of the side it stands on and has
    // to be converted; otherwise it is already the building's own.
    spot.m_Rotation = attached ? AttachedBuildingRotation(marker.GetRotation()) : marker.GetRotation();
    // Width and depth go in as the design lists them, not swapped for a quarter turn; the rotation
    // is passed beside them.
    return park.CheckBuildingPlacement(spot.m_X, spot.m_Y, spot.m_Rotation, design.m_Data.m_Width,
                                       design.m_Data.m_Depth);
}

void PlaceBuilding(const pvwParkContext* context, spPark& park, std::int32_t designIndex,
                   const pwdBuildingRecord& design, const BuildingSpot& spot)
{
    if (!context || !context->m_pWorld)
        return;
    trsBuilding* building = context->m_pWorld->CreateBuilding(designIndex, spot.m_X, spot.m_Y, spot.m_Rotation);
    if (building && building->GetBuilding() && context->m_pAudio)
        context->m_pAudio->StartSiteAmbience(building->GetBuilding());
    park.GetFinance().PayConstruction(design.m_Data.m_Price);
    // The doors are shared out after the creation above, so that the new farm can be counted among
    // the farms.
    if (design.m_Data.m_Category == pwdBUILDING_FARM)
        park.AssignLunchDoorsToFarms();
}

} // namespace pvwConstruction

/*
 * Sells what the player clicks: Update turns a press into at most one target, stores it in a
 * member or in the context, and either warns, asks for confirmation through Ask, or sells at once.
 * The request panel later calls back through Validate into the matching Sell method, which looks
 * at the stored target again before acting. Each Sell method books the value through m_pFinance,
 * plays the money effect and removes the object together with what depends on it. Values and
 * positions are read before the removal, because the object may not outlive it.
 */
#include "VIEW/Src/ParkView/pvwStateSelling.h"

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwCursorManager.h"
#include "VIEW/Src/BaseView/bvwMessagePanel.h"
#include "VIEW/Src/BaseView/bvwRequestPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/ParkView/pvwParkObserver.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"

using namespace pvwConstruction;

namespace {

// Despite its name, this is the cursor set when the state is left; entering sets kSellCursor.
constexpr std::int32_t kSellingCursor = 0;
constexpr int kSellingButtonDown = 2;
constexpr int kButtonUp = 1;
// The distance between money effects over a sold show or fence; roads, being narrow, use the
// closer kRoadStep.
constexpr std::int32_t kAttractionStep = 12;
constexpr std::int32_t kRoadStep = 8;

// Turns a member function into the plain function pointer the request panel takes. Ask hands over
// this as a void pointer, so the cast back must name the same class. The method is a template
// argument, so each sale gets its own callback and none has to be stored.
template <void (pvwStateSelling::*Sale)()>
void Validate(void* state)
{
    (static_cast<pvwStateSelling*>(state)->*Sale)();
}

// What a dinosaur is worth: its phenotype's market value, the price the
// store and the attribute panel show.
std::int32_t DinosaurValue(const saDinosaur& dinosaur) { return dinosaur.GetPhenotype().m_MarketValue; }

const pwdBuildingRecord* RecordOf(const pvwParkContext* context, const trsBuilding* building)
{
    // Null for a missing building as well as for a missing record, so callers need one test only.
    return building ? BuildingDesign(DesignOf(context), building->m_DesignIndex) : nullptr;
}

} // namespace

pvwStateSelling::pvwStateSelling(pvwParkContext* context) : pvwParkState(pvwSTATE_SELLING, "SELLING", context)
{
    m_pSellButton = bvwFindWidget("OPEN_SELLING");
    m_AmountText.Reserve(256);
    m_RequestText.Reserve(256);
    m_AmountTextW.Reserve(256);
}

void pvwStateSelling::Enter()
{
    pvwParkState::Enter();
    m_pMarker = HelperOf(m_pContext);
    spPark* park = ParkOf(m_pContext);
    // Kept for the whole stay in the state. When it is null, AmountOf falls back to the plain
    // value and the Sell methods do nothing.
    m_pFinance = park ? &park->GetFinance() : nullptr;
    // Pressed here and released in Exit, so the toolbar button shows that selling is on.
    if (auto* button = dynamic_cast<koWidgetButton*>(m_pSellButton))
        button->SetStateQuiet(kSellingButtonDown);
    if (m_pHighlight)
        m_pHighlight->RestoreMask();
    if (m_pContext && m_pContext->m_pCursors)
        m_pContext->m_pCursors->SetCurrent(kSellCursor);
    ViewCursor(m_pContext, m_Cursor);
}

void pvwStateSelling::Exit()
{
    pvwParkState::Exit();
    if (auto* button = dynamic_cast<koWidgetButton*>(m_pSellButton))
        button->SetStateQuiet(kButtonUp);
    if (m_pMarker)
        m_pMarker->End();
    if (m_pContext && m_pContext->m_pCursors)
        m_pContext->m_pCursors->SetCurrent(kSellingCursor);
}

void pvwStateSelling::OnMouseMove(koWidgetInput* /*input*/)
{
    ViewCursor(m_pContext, m_Cursor);
    if (m_pMarker)
        m_pMarker->MoveTo(m_Cursor);
}

std::int32_t pvwStateSelling::AmountOf(std::int32_t value) const
{
    // The finances' own figure: the one the sale books.
    return m_pFinance ? m_pFinance->SaleAmount(value) : value;
}

std::int32_t pvwStateSelling::RoadValue(const spRoadSegment& segment) const
{
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    // The price is worked out from the segment's two ends and today's road price, not from what
    // was paid when it was built. Without design data the value is 0.
    return static_cast<std::int32_t>(
        RoadCost({segment.m_X0, segment.m_Y0}, {segment.m_X1, segment.m_Y1}, design ? RoadPrice(*design) : 0));
}

bool pvwStateSelling::Permitted(int flag) const
{
    const pwdDesignDataBase* design = DesignOf(m_pContext);
    // Without design data nothing that asks for permission can be sold.
    return design && design->m_SellingFlags[flag] != 0;
}

void pvwStateSelling::Ask(const char* key, std::int32_t value, void (*validate)(void* state))
{
    m_AmountText.Clear();
    // The player is shown the amount after the finances' sale rule, while AddSale is given the
    // full value, so callers must pass the value itself and not AmountOf.
    m_AmountText.AppendValue(AmountOf(value), "%d");
    m_AmountTextW = NarrowToWide(m_AmountText);
    // The text for the key and the amount are joined into a member, and the panel is then opened
    // with it. Nothing is sold yet: the panel gets the callback and this state, but no target,
    // which is why the targets are kept in members.
    JoinTexts(m_RequestText, koOverlayWidgetInternalCtrl::GetText(key), m_AmountTextW);
    if (m_pContext && m_pContext->m_pRequestPanel)
        m_pContext->m_pRequestPanel->Show(m_RequestText, validate, this, nullptr, nullptr);
}

void pvwStateSelling::Update(float /*time*/)
{
    if (!m_bPressed || !m_pHighlight || !m_pContext || !m_pContext->m_pWorld)
        return;
    // Cleared before any work, so one press leads to one request or warning.
    m_bPressed = 0;
    pwdWorldManager* world = m_pContext->m_pWorld;
    spPark* park = ParkOf(m_pContext);
    // The kinds are tried from the most specific to the widest: dinosaurs, features, shows,
    // enclosures, buildings, then the road. A dinosaur in an enclosure is thus offered before the
    // enclosure. A kind that was hit ends the search even if it cannot be sold.
    auto first = [this](int kind) -> const pvwPickHit* {
        // One bit stands for each kind, so kind 3 is tested with 1 << 3 = 8. Hits of a kind
        // outside the current mask are ignored.
        if (!(m_pHighlight->GetMask() & (1 << kind)))
            return nullptr;
        const pvwPickHitList& hits = m_pHighlight->GetHits(kind);
        return hits.empty() ? nullptr : &hits.front();
    };
    auto resident = [world](const pvwPickHit* hit) {
        // Some hits carry their resident; for the others it is found from the graphic element.
        return hit->m_pResident ? hit->m_pResident : world->FindResidentByGraphic(hit->m_pElement);
    };

    if (const pvwPickHit* hit = first(pvwPICK_DINOSAURS)) {
        m_pDinosaur = resident(hit);
        const auto* dinosaur = dynamic_cast<const trsDinosaur*>(m_pDinosaur);
        const saDinosaur* simulated = dinosaur ? dinosaur->GetDinosaur() : nullptr;
        // False when there is no simulated dinosaur, so the value below is read only from one that
        // exists.
        bool free = simulated != nullptr;
        // A dinosaur entered in any show of the park cannot be sold, since the show still lists it
        // among its participants.
        if (park && simulated)
            for (const stShow* show : park->m_Shows)
                for (const saDinosaur* participant : show->m_Participants)
                    if (participant == simulated)
                        free = false;
        if (free && Permitted(pwdSELL_DINOSAUR))
            Ask("&REQUEST_SELL_DINO", DinosaurValue(*simulated), &Validate<&pvwStateSelling::SellDinosaur>);
        else
            ShowWarning("&WARNING_SELLING_UNAVAILABLE_DINO");
        return;
    }
    if (const pvwPickHit* hit = first(pvwPICK_FEATURES)) {
        trsStaticResident* attraction = dynamic_cast<trsStaticResident*>(hit->m_pResident);
        if (!attraction && hit->m_pElement)
            attraction = world->FindAttractionOfResident(hit->m_pElement);
        // SellFeature reads its target from the context, so the attraction and, below, the feature
        // index have to be stored before it is called.
        m_pContext->m_pSelectedAttraction = attraction;
        const auto* show = dynamic_cast<const trsShow*>(attraction);
        // Stays false for a fence, which is no show, so only a running show blocks the sale of its
        // features.
        const bool running = show && show->GetShow() && show->GetShow()->m_State != stSHOW_NOT_RUNNING;
        const pwdFeatureRecord* feature = FeatureOf(m_pContext, attraction, hit->m_Feature);
        if (attraction && feature && !running && Permitted(pwdSELL_SHOWFEATURE)) {
            m_pContext->m_SelectedFeature = hit->m_Feature;
            // Ordinary features are sold on the click. A judge is confirmed first, because its
            // sale also removes the bait animals of the whole show.
            if (!feature->IsKind("Judge"))
                SellFeature();
            else
                Ask("&REQUEST_SELL_FEATURE", feature->m_Data.m_Price, &Validate<&pvwStateSelling::SellFeature>);
        } else {
            // Reset so that a refused click leaves no attraction selected in the context.
            m_pContext->m_pSelectedAttraction = nullptr;
            ShowWarning("&WARNING_SELLING_UNAVAILABLE_FEATURE");
        }
        return;
    }
    if (const pvwPickHit* hit = first(pvwPICK_SHOWS)) {
        m_pShow = dynamic_cast<trsShow*>(resident(hit));
        const stShow* show = m_pShow ? m_pShow->GetShow() : nullptr;
        if (show && show->m_State == stSHOW_NOT_RUNNING && Permitted(pwdSELL_SHOW) && park)
            Ask("&REQUEST_SELL_SHOW", park->GetAttractionValue(show), &Validate<&pvwStateSelling::SellShow>);
        else
            ShowWarning("&WARNING_SELLING_RUNNING_SHOW");
        return;
    }
    if (const pvwPickHit* hit = first(pvwPICK_ENCLOSURES)) {
        m_pFence = dynamic_cast<trsFence*>(resident(hit));
        const stFence* fence = m_pFence ? m_pFence->GetFence() : nullptr;
        if (!fence || !park)
            return;
        // Dinosaurs inside would lose their enclosure, so it has to be emptied first.
        if (!fence->m_Dinosaurs.empty())
            ShowWarning("&WARNING_SELLING_NON_EMPTY_FENCE");
        else
            Ask("&REQUEST_SELL_FENCE", park->GetAttractionValue(fence), &Validate<&pvwStateSelling::SellFence>);
        return;
    }
    if (const pvwPickHit* hit = first(pvwPICK_BUILDINGS)) {
        m_pBuilding = dynamic_cast<trsBuilding*>(resident(hit));
        const pwdBuildingRecord* record = RecordOf(m_pContext, m_pBuilding);
        // The entrance and the lunch doors are refused without a warning. A lunch door goes when
        // its lunch box or its fence is sold.
        if (!record || record->m_Data.m_Category == pwdBUILDING_ENTRANCE ||
            record->m_Data.m_Category == pwdBUILDING_LUNCHDOOR)
            return;
        Ask("&REQUEST_SELL_BUILDING", record->m_Data.m_Price, &Validate<&pvwStateSelling::SellBuilding>);
        return;
    }
    // Nothing picked: the road under the cursor, if any.
    float ground[3];
    // The ground point is needed only here, as roads are found by position and not among the
    // picked objects.
    if (!park || !GroundUnder(m_pContext, m_Cursor, ground))
        return;
    m_pRoad = park->GetRoadNetwork().FindSegmentAt(static_cast<std::int32_t>(ground[0]),
                                                   static_cast<std::int32_t>(ground[1]));
    if (m_pRoad)
        Ask("&REQUEST_SELL_ROAD", RoadValue(*m_pRoad), &Validate<&pvwStateSelling::SellRoad>);
}

void pvwStateSelling::MoneyGrid(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t step,
                                bool inclusive)
{
    pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    // A step of 0 or less would keep the loops from ever reaching their end.
    if (!world || step <= 0)
        return;
    // Exclusive bounds suit areas: from 0 to 24 in steps of 12 gives 0 and 12. Inclusive bounds
    // suit roads: a straight segment has equal ends on one axis, and an exclusive loop would then
    // play nothing at all.
    for (std::int32_t y = y0; inclusive ? y <= y1 : y < y1; y += step)
        for (std::int32_t x = x0; inclusive ? x <= x1 : x < x1; x += step) {
            // The height is taken at each point, so the effects follow the slope of the ground.
            const float at[3] = {static_cast<float>(x), static_cast<float>(y),
                                 TerrainHeight(m_pContext, static_cast<float>(x), static_cast<float>(y))};
            world->PlayMoneyEffectAt(at);
        }
}

void pvwStateSelling::RemoveBaitAnimals(trsShow* show)
{
    stShow* simulated = show ? show->GetShow() : nullptr;
    // Walks the show's elements, so it must run while the show still exists.
    if (simulated && m_pContext->m_pWorld)
        for (stElement* element : simulated->m_Elements)
            m_pContext->m_pWorld->DeleteBaitAnimal(element);
}

void pvwStateSelling::SellDinosaur()
{
    auto* dinosaur = dynamic_cast<trsDinosaur*>(m_pDinosaur);
    // Tested again because the request panel calls this some time after the click.
    if (!dinosaur || !dinosaur->GetDinosaur() || !m_pFinance || !m_pContext->m_pWorld)
        return;
    m_pFinance->AddSale(DinosaurValue(*dinosaur->GetDinosaur()));
    // The effect first: the resident is only queued for removal.
    m_pContext->m_pWorld->PlayMoneyEffectOn(dinosaur);
    m_pContext->m_pWorld->DeleteActor(dinosaur);
    // Cleared so that a second call finds no target and books nothing.
    m_pDinosaur = nullptr;
}

void pvwStateSelling::SellFeature()
{
    trsStaticResident* attraction = m_pContext ? m_pContext->m_pSelectedAttraction : nullptr;
    stAttraction* simulated = attraction ? attraction->GetAttraction() : nullptr;
    const std::int32_t index = m_pContext ? m_pContext->m_SelectedFeature : -1;
    const pwdFeatureRecord* design = FeatureOf(m_pContext, attraction, index);
    pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    // The index was stored at the click, so it is checked against the present number of elements:
    // with 3 elements, index 3 is refused.
    if (!simulated || !design || !world || !m_pFinance ||
        index >= static_cast<std::int32_t>(simulated->m_Elements.size()))
        return;
    stElement* element = simulated->m_Elements[static_cast<std::size_t>(index)];
    // The middle of the element's box: X1 = 10 and X2 = 14 give 12.
    const float cx = 0.5f * static_cast<float>(element->m_X1 + element->m_X2);
    const float cy = 0.5f * static_cast<float>(element->m_Y1 + element->m_Y2);
    const float at[3] = {cx, cy, TerrainHeight(m_pContext, cx, cy)};
    world->PlayMoneyEffectAt(at);
    if (auto* lunchBox = dynamic_cast<stLunchBox*>(element)) {
        // The wall closes again where the lunch box opened it.
        const std::int32_t cell[2] = {element->m_X1 - simulated->GetX1(), element->m_Y1 - simulated->GetY1()};
        std::int32_t border[2] = {};
        simulated->GetBorderPoint(cell, border);
        if (simulated->m_pPerimeter)
            simulated->m_pPerimeter->ClearDoorAt(border[0] + simulated->GetX1(), border[1] + simulated->GetY1());
        // The walls are rebuilt after the door is cleared, so that they close over the gap.
        world->RebuildWalls(attraction);
        world->DeleteLunchDoorOf(lunchBox);
    } else if (design->IsKind("Judge")) {
        RemoveBaitAnimals(dynamic_cast<trsShow*>(attraction));
    } else {
        world->DeleteBaitAnimal(element);
    }
    // The price is read before RemoveFeature, since the record was found by this feature's index
    // in the attraction.
    m_pFinance->AddSale(design->m_Data.m_Price);
    // Comes after the last use of element, which belongs to the feature being removed.
    world->RemoveFeature(attraction, index);
    // The observer might be following what has just been sold.
    if (m_pContext->m_pObserver)
        m_pContext->m_pObserver->StopFollowing();
}

void pvwStateSelling::SellShow()
{
    spPark* park = ParkOf(m_pContext);
    stShow* show = m_pShow ? m_pShow->GetShow() : nullptr;
    if (!show || !park || !m_pFinance || !m_pContext->m_pWorld)
        return;
    // Copied out first, because the money effects are played after the show has been deleted.
    const std::int32_t x0 = show->GetX1(), y0 = show->GetY1(), x1 = show->GetX2(), y1 = show->GetY2();
    m_pFinance->AddSale(park->GetAttractionValue(show));
    // The bait animals are found through the show's elements, so they go before DeleteAttraction.
    RemoveBaitAnimals(m_pShow);
    m_pContext->m_pWorld->DeleteAttraction(m_pShow);
    m_pShow = nullptr;
    MoneyGrid(x0, y0, x1, y1, kAttractionStep, false);
}

void pvwStateSelling::SellFence()
{
    spPark* park = ParkOf(m_pContext);
    stFence* fence = m_pFence ? m_pFence->GetFence() : nullptr;
    pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    if (!fence || !park || !m_pFinance || !world)
        return;
    for (stElement* element : fence->m_Elements)
        if (auto* lunchBox = dynamic_cast<stLunchBox*>(element))
            world->DeleteLunchDoorOf(lunchBox);
    const std::int32_t x0 = fence->GetX1(), y0 = fence->GetY1(), x1 = fence->GetX2(), y1 = fence->GetY2();
    // The value is asked for while the fence still exists, by the same call that gave the amount
    // in the request.
    m_pFinance->AddSale(park->GetAttractionValue(fence));
    world->DeleteAttraction(m_pFence);
    m_pFence = nullptr;
    MoneyGrid(x0, y0, x1, y1, kAttractionStep, false);
}

void pvwStateSelling::SellBuilding()
{
    pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    const pwdBuildingRecord* record = RecordOf(m_pContext, m_pBuilding);
    spBuilding* building = m_pBuilding ? m_pBuilding->GetBuilding() : nullptr;
    if (!world || !record || !building || !m_pFinance)
        return;
    // A farm's staff are removed with it. Each pass pops one employee, so the count falls to 0 and
    // the loop ends, even when no resident is found for an employee.
    if (auto* farm = dynamic_cast<spFarm*>(building))
        while (farm->GetStaffCount() > 0) {
            saEmployee* employee = farm->PopEmployee();
            if (trsResident* resident = world->FindEmployeeById(employee))
                world->DeleteResident(resident);
        }
    world->PlayMoneyEffectOn(m_pBuilding);
    m_pFinance->AddSale(record->m_Data.m_Price);
    // The behaviours are told, and the sound is played, while the building pointer still leads to
    // a living object; DeleteResident comes last.
    if (m_pContext->m_pBehaviors)
        m_pContext->m_pBehaviors->OnBuildingRemoved(building);
    if (m_pContext->m_pAudio)
        m_pContext->m_pAudio->PlayDestruction(sdpAudioPark::SoundOf(*record), building);
    world->DeleteResident(m_pBuilding);
    m_pBuilding = nullptr;
}

void pvwStateSelling::SellRoad()
{
    spPark* park = ParkOf(m_pContext);
    if (!m_pRoad || !park || !m_pFinance)
        return;
    // A segment can be stored in either direction, while MoneyGrid only counts upward. A road from
    // (40, 8) to (8, 8) becomes x 8 to 40 at y 8, and with a step of 8 it gets five effects: 8,
    // 16, 24, 32 and 40.
    const std::int32_t x0 = m_pRoad->m_X0 < m_pRoad->m_X1 ? m_pRoad->m_X0 : m_pRoad->m_X1;
    const std::int32_t x1 = m_pRoad->m_X0 < m_pRoad->m_X1 ? m_pRoad->m_X1 : m_pRoad->m_X0;
    const std::int32_t y0 = m_pRoad->m_Y0 < m_pRoad->m_Y1 ? m_pRoad->m_Y0 : m_pRoad->m_Y1;
    const std::int32_t y1 = m_pRoad->m_Y0 < m_pRoad->m_Y1 ? m_pRoad->m_Y1 : m_pRoad->m_Y0;
    MoneyGrid(x0, y0, x1, y1, kRoadStep, true);
    // Both the effects and the value need the segment, so they come before RemoveSegment.
    m_pFinance->AddSale(RoadValue(*m_pRoad));
    park->GetRoadNetwork().RemoveSegment(m_pRoad, true);
    m_pRoad = nullptr;
    // The routes are planned again once the segment is gone, so that nobody is sent along it; the
    // ground is then marked for redrawing.
    if (m_pContext->m_pBehaviors)
        m_pContext->m_pBehaviors->ReplanHumanRoutes();
    if (m_pContext->m_pScene)
        m_pContext->m_pScene->SetGroundDirty();
}

/*
 * Presents a simulation element to the planner's item code: bounds, food and access are read
 * straight from the element, and eating, hits and marks are written back to it. The constructor
 * casts the element once to its tile and bait types, and those pointers decide which access rules
 * apply. Admission and marks rest on TileSlot, which finds a dinosaur's place in the tile's
 * participant list; the same index then selects its flag.
 */
#include "AI/Src/ShowBehavior/asSimuElement.h"

#include "AI/Src/ParkBehavior/apSimuDinosaur.h"
#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "SIMU/Src/SimuActor/saFoodSource.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stStaticBait.h"

asSimuElement::asSimuElement(stElement& element, std::int32_t range1, std::int32_t range2)
    : m_Element(element), m_pTile(dynamic_cast<stTile*>(&element)), m_pBait(dynamic_cast<stBait*>(&element)),
      m_Range1(range1), m_Range2(range2)
{
}

void asSimuElement::GetRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const
{
    x0 = m_Element.m_X1;
    y0 = m_Element.m_Y1;
    x1 = m_Element.m_X2;
    y1 = m_Element.m_Y2;
}

std::int32_t asSimuElement::GetId() const { return m_Element.GetID(); }

std::int32_t asSimuElement::GetIndex() const { return m_Element.m_Index; }

void asSimuElement::GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const
{
    range1 = m_Range1;
    range2 = m_Range2;
}

saFoodSource* asSimuElement::Food() const
{
    // The kind name is checked before the cast, and a null result makes the food getters report 0
    // and TakeFood hand out nothing.
    if (m_Element.IsKind("LunchBox"))
        if (auto* box = dynamic_cast<stLunchBox*>(&m_Element))
            return &box->m_Food;
    if (m_Element.IsKind("StaticBait"))
        if (auto* bait = dynamic_cast<stStaticBait*>(&m_Element))
            return &bait->m_Food;
    return nullptr;
}

std::int32_t asSimuElement::GetFoodType() const
{
    const saFoodSource* food = Food();
    return food && food->m_pRecord ? food->m_pRecord->m_Key : 0;
}

std::int32_t asSimuElement::GetFoodQuantity() const
{
    const saFoodSource* food = Food();
    return food ? static_cast<std::int32_t>(food->m_Quantity) : 0;
}

std::int32_t asSimuElement::TakeFood(std::int32_t amount)
{
    saFoodSource* food = Food();
    if (!food || amount <= 0)
        return 0;
    // What Consume returns is cut to a whole number, so 2.7 is reported as 2.
    return static_cast<std::int32_t>(food->Consume(static_cast<float>(amount)));
}

bool asSimuElement::AcceptHit(std::int32_t strength)
{
    // The sign test has to come before the cast, as a strength of -1 would turn into 4294967295.
    return strength > 0 && m_Element.TakeDamage(static_cast<std::uint32_t>(strength));
}

namespace {

// The simulated dinosaur behind a planner's dinosaur, or null.
saDinosaur* asSimuElementDinosaurOf(const apPlannerDinosaur& dinosaur)
{
    const auto* simu = dynamic_cast<const apSimuDinosaur*>(&dinosaur);
    return simu ? &simu->GetDinosaur() : nullptr;
}

} // namespace

std::int32_t asSimuElement::TileSlot(const apPlannerDinosaur& dinosaur) const
{
    const saDinosaur* d = asSimuElementDinosaurOf(dinosaur);
    if (!m_pTile || !d)
        return -1;
    // Both lengths bound the search because callers use the result to index m_Flags. With three
    // participants and two flags, the third participant counts as not on the tile.
    for (std::size_t i = 0; i < m_pTile->m_Participants.size() && i < m_pTile->m_Flags.size(); ++i)
        if (m_pTile->m_Participants[i] == d)
            return static_cast<std::int32_t>(i);
    return -1;
}

bool asSimuElement::IsTriggerKind() const
{
    return m_Element.m_pFeature && m_Element.m_pFeature->m_ActionSet.m_Flag == 1;
}

bool asSimuElement::IsListed(const apPlannerDinosaur& dinosaur) const
{
    if (!m_pTile || !m_pTile->m_Armed || m_Element.m_State == stELEMENT_DESTROYED)
        return false;
    if (m_pBait && (m_pBait->m_Closed || m_pBait->m_pTaker))
        return false;
    return TileSlot(dinosaur) >= 0;
}

bool asSimuElement::IsMarked(const apPlannerDinosaur& dinosaur) const
{
    const std::int32_t i = TileSlot(dinosaur);
    // m_pTile needs no test of its own here, since TileSlot gives -1 when there is no tile.
    return i >= 0 && m_pTile->m_Flags[static_cast<std::size_t>(i)] != 0;
}

bool asSimuElement::Admits(const apPlannerDinosaur& dinosaur) const
{
    // A listed dinosaur with a clear flag gets in; once Triggered has set the flag, the same
    // dinosaur is refused until the flag is cleared.
    return !m_pTile || (IsListed(dinosaur) && !IsMarked(dinosaur));
}

void asSimuElement::Triggered(apPlannerDinosaur& dinosaur)
{
    const std::int32_t i = TileSlot(dinosaur);
    if (i >= 0)
        m_pTile->m_Flags[static_cast<std::size_t>(i)] = 1;
}

void asSimuElement::Left(apPlannerDinosaur& dinosaur)
{
    if (saDinosaur* d = asSimuElementDinosaurOf(dinosaur); d && m_pTile)
        m_pTile->ClearFlag(d);
}

void asSimuElement::Reached(apPlannerDinosaur& dinosaur)
{
    if (saDinosaur* d = asSimuElementDinosaurOf(dinosaur); d && m_pTile)
        m_pTile->Reached(d);
}

std::int32_t asSimuElement::GetTypeValue() const
{
    // A single-use bait that was taken is used up.
    return m_pBait && m_pBait->m_pTaker && m_Element.m_pFeature && m_Element.m_pFeature->m_Data.m_SingleUse == 1 ? 2
                                                                                                                 : 0;
}

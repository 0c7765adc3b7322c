#include "AI/Src/ShowBehavior/asSimuElement.h"

#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "SIMU/Src/SimuActor/saFoodSource.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stStaticBait.h"

asSimuElement::asSimuElement(stElement& element, std::int32_t range1, std::int32_t range2)
    : m_Element(element), m_Range1(range1), m_Range2(range2)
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
    return static_cast<std::int32_t>(food->Consume(static_cast<float>(amount)));
}

bool asSimuElement::AcceptHit(std::int32_t strength)
{
    return strength > 0 && m_Element.TakeDamage(static_cast<std::uint32_t>(strength));
}

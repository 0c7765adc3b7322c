/*
 * Answers the behaviour code's questions about an attraction by forwarding them to the simulation
 * object, which is held by reference and must outlive this one. Questions that only a show can
 * answer go through a pointer cast once in the constructor. For anything but a show that pointer
 * is null, and they fall back to fixed answers.
 */
#include "AI/Src/ShowBehavior/asSimuAttraction.h"

#include "AI/Src/ParkBehavior/apSimuDinosaur.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuAttraction/stJudge.h"
#include "SIMU/Src/SimuAttraction/stShow.h"

asSimuAttraction::asSimuAttraction(stAttraction& attraction)
    : m_Attraction(attraction), m_pShow(dynamic_cast<stShow*>(&attraction))
{
}

bool asSimuAttraction::IsVictoryRun() const { return m_Attraction.IsVictoryRun(); }

std::int32_t asSimuAttraction::GetShowState() const { return m_pShow ? m_pShow->m_State : 1; }

void asSimuAttraction::GetRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const
{
    x0 = m_Attraction.GetX1();
    y0 = m_Attraction.GetY1();
    x1 = m_Attraction.GetX2();
    y1 = m_Attraction.GetY2();
}

std::int32_t asSimuAttraction::GetShowType() const { return m_pShow ? m_pShow->GetJudgeKind() : 0; }

bool asSimuAttraction::IsWinner(const apPlannerDinosaur& dinosaur) const
{
    const auto* simu = dynamic_cast<const apSimuDinosaur*>(&dinosaur);
    const stJudge* judge = m_pShow ? m_pShow->m_pJudge : nullptr;
    if (!simu || !judge)
        return false;
    // Winners are matched by address, so the judge's list has to point at the same saDinosaur
    // object that the planner's dinosaur wraps.
    for (const saDinosaur* d : judge->m_Winners)
        if (d == &simu->GetDinosaur())
            return true;
    return false;
}

void asSimuAttraction::TaskCompleted(apPlannerDinosaur& dinosaur) const
{
    const auto* simu = dynamic_cast<const apSimuDinosaur*>(&dinosaur);
    if (!simu || !m_pShow || m_pShow->m_State == stSHOW_AWAITING)
        return;
    m_pShow->MarkArrived(&simu->GetDinosaur());
}

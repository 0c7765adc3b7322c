#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"

#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ParkBehavior/apPlannerAttraction.h"
#include "AI/Src/ParkBehavior/apPlannerHost.h"
#include "AI/Src/ParkBehavior/apShowActionPlanner.h"
#include "AI/Src/ParkBehavior/apSimuDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

apDinosaurBehavior::apDinosaurBehavior(saDinosaur* dinosaur, std::int32_t id, std::int32_t showPlannerId,
                                       std::int32_t fencePlannerId, const spSectorGrid* sectors,
                                       const float (*attackReach)[4])
    : m_pDinosaur(dinosaur)
{
    if (g_pIDProvider) {
        if (id > 0 && g_pIDProvider->Register(static_cast<std::uint32_t>(id), this))
            m_Id = id;
        else
            m_Id = static_cast<std::int32_t>(g_pIDProvider->NewID(this));
    } else {
        m_Id = id;
    }
    m_pSimu = krNEW(krMEM_SLOT_DEFAULT, apSimuDinosaur, *dinosaur, sectors, attackReach);
    m_pShowPlanner = krNEW(krMEM_SLOT_DEFAULT, apShowActionPlanner, m_pSimu, showPlannerId);
    m_pFencePlanner = krNEW(krMEM_SLOT_DEFAULT, apFenceActionPlanner, m_pSimu, fencePlannerId);
}

apDinosaurBehavior::~apDinosaurBehavior()
{
    // The planners leave their attraction behaviours as they go.
    krDELETE(m_pFencePlanner);
    krDELETE(m_pShowPlanner);
    krDELETE(m_pSimu);
    if (g_pIDProvider && m_Id > 0)
        g_pIDProvider->Remove(static_cast<std::uint32_t>(m_Id), this);
}

void apDinosaurBehavior::JoinShow(stShow* show, apPlannerHost* behavior)
{
    m_State = apPLACE_SHOW;
    m_pShow = show;
    if (!behavior)
        return;
    // Binding clears the detached mark (also for a planner still
    // registered); registering collects the candidates of every slot.
    m_pShowPlanner->SetAttraction(behavior->GetAttraction());
    behavior->RegisterParticipant(m_pShowPlanner);
}

void apDinosaurBehavior::LeaveShow(apPlannerHost* behavior)
{
    if (m_State == apPLACE_SHOW)
        m_State = apPLACE_NONE;
    if (behavior)
        behavior->UnregisterParticipant(m_pShowPlanner, true);
}

void apDinosaurBehavior::JoinFence(stFence* fence, apPlannerHost* behavior)
{
    m_State = apPLACE_FENCE;
    m_pFence = fence;
    if (!behavior)
        return;
    m_pFencePlanner->SetAttraction(behavior->GetAttraction());
    behavior->RegisterParticipant(m_pFencePlanner);
}

void apDinosaurBehavior::LeaveFence(apPlannerHost* behavior)
{
    if (m_State == apPLACE_FENCE)
        m_State = apPLACE_NONE;
    if (behavior)
        behavior->UnregisterParticipant(m_pFencePlanner, true);
}

void apDinosaurBehavior::Update(float step)
{
    if (m_State == apPLACE_FENCE) {
        m_pFencePlanner->Update(step);
    } else if (m_State == apPLACE_SHOW) {
        const apPlannerAttraction* a = m_pShowPlanner->GetAttraction();
        if (a && a->IsShow()) {
            const std::int32_t s = a->GetShowState();
            if (s == stSHOW_MAIN || s == stSHOW_VICTORY_RUN)
                m_pShowPlanner->Update(step);
        }
    }
}

bool apDinosaurBehavior::Save(krStream& stream, bool flag) const
{
    saStreamWriter w(stream);
    w.Write(m_State);
    if (w.IsFailed())
        return false;
    if (m_State == apPLACE_FENCE)
        return m_pFencePlanner->Save(stream, flag);
    if (m_State == apPLACE_SHOW)
        return m_pShowPlanner->Save(stream, flag);
    return true;
}

bool apDinosaurBehavior::Load(krStream& stream, std::int32_t version, bool flag)
{
    if (version >= kStateVersion) {
        saStreamReader r(stream);
        std::int32_t state = 0;
        if (!r.Read(state)) {
            krREPORT(krERR_WARNING, "apDinosaurBehavior %d: saved block ends early", m_Id);
            return false;
        }
        if (state < apPLACE_NONE || state > apPLACE_NEW) {
            krREPORT(krERR_WARNING, "apDinosaurBehavior %d: saved state %d refused", m_Id, state);
            return false;
        }
        m_State = state;
        // The joins before the load (the enclosures', then the shows') give
        // a contestant that is back in its enclosure, while a show still
        // lists it, the show's path finder. The place it was saved in
        // decides, as its last join did before the save: planning over the
        // show's ground it would find no walk in its enclosure and stand
        // still for good, beside its food.
        const apPlannerHost* host = m_State == apPLACE_FENCE  ? m_pFencePlanner->GetBehavior()
                                    : m_State == apPLACE_SHOW ? m_pShowPlanner->GetBehavior()
                                                              : nullptr;
        if (host)
            m_pSimu->SetPathFinder(host->GetPathFinder());
    }
    if (m_State == apPLACE_FENCE)
        return m_pFencePlanner->Load(stream, version, flag);
    if (m_State == apPLACE_SHOW)
        return m_pShowPlanner->Load(stream, version, flag);
    return true;
}

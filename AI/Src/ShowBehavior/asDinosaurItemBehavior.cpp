#include "AI/Src/ShowBehavior/asDinosaurItemBehavior.h"

#include "AI/Src/ParkBehavior/apActionPlanner.h"
#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"
#include "AI/Src/ShowBehavior/asEncounterList.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "core/krErrorRegistry.h"

asDinosaurItemBehavior::asDinosaurItemBehavior(apActionPlanner* owner, const apPlannerAttraction* attraction,
                                               asItemEventSink* events)
    : asElementItemBehavior(nullptr, attraction, events), m_pOwner(owner)
{
}

asDinosaurItemBehavior::~asDinosaurItemBehavior()
{
    if (m_pEncounters)
        m_pEncounters->RemoveTarget(this);
}

apPlannerDinosaur* asDinosaurItemBehavior::OwnerDinosaur() const
{
    return m_pOwner ? m_pOwner->GetDinosaur() : nullptr;
}

bool asDinosaurItemBehavior::GetReferencePoint(std::int32_t& x, std::int32_t& y) const
{
    const apPlannerDinosaur* d = OwnerDinosaur();
    if (!d) {
        x = y = -1;
        return false;
    }
    x = d->GetCellX();
    y = d->GetCellY();
    return true;
}

void asDinosaurItemBehavior::GetPerceptionRanges(std::int32_t& range1, std::int32_t& range2) const
{
    const apPlannerDinosaur* d = OwnerDinosaur();
    range1 = d ? d->GetPerception() : 0;
    range2 = 50;
}

std::int32_t asDinosaurItemBehavior::GetFoodQuantity() const
{
    const apPlannerDinosaur* d = OwnerDinosaur();
    return d ? d->GetFoodValue() : 0;
}

std::int32_t asDinosaurItemBehavior::GetItemId() const
{
    const apPlannerDinosaur* d = OwnerDinosaur();
    return d ? d->GetId() : 0;
}

std::int32_t asDinosaurItemBehavior::ResolveEncounter(apActionPlanner* attacker)
{
    asItemBooking* booking = FindBooking(attacker);
    apPlannerDinosaur* target = OwnerDinosaur();
    if (!booking || !target || !attacker->GetDinosaur())
        return -1;
    apPlannerDinosaur& a = *attacker->GetDinosaur();
    booking->m_Phase = asPHASE_PERFORMING;
    SetBusy();
    attacker->SetBusy();

    std::int32_t weight = 0;
    const std::int32_t index = asDrawDinosaurAttack(a, weight);
    std::int32_t action;
    if (index == 0) {
        const std::int32_t mine = a.GetSizeCategory();
        const std::int32_t theirs = target->GetSizeCategory();
        action = mine > theirs ? 9 : (mine < theirs ? 10 : 11);
    } else {
        action = index <= 4 ? 11 + index : 51;
    }
    a.SetAction(action, target->GetCellX(), target->GetCellY(), a.GetActionDuration(action), 2, 0, 1);
    const std::int32_t b = asRoll(weight);

    const std::int32_t side = target->HitSide(a.GetCellX(), a.GetCellY());
    std::int32_t defence = -1, reaction = -1, e = -1;
    if (side >= 1 && side <= 3) {
        static const std::int32_t kDefence[4] = {0, 22, 24, 23};
        static const std::int32_t kReaction[4] = {0, 20, 18, 19};
        defence = kDefence[side];
        reaction = kReaction[side];
        if (target->CanPerform(defence))
            e = asRoll(target->GetDefenceTotal());
    } else {
        reaction = (port::rand() & 1) ? 20 : 19;
    }

    if (e < b) {
        const std::int32_t h = asRoll(target->GetResistance());
        if (h < b) {
            m_Result = 0;
            m_Damage = static_cast<std::int16_t>(b - h);
        } else {
            m_Result = 1;
            m_Damage = static_cast<std::int16_t>(h - b);
            target->Stop();
            reaction = -1;
        }
    } else {
        m_Result = 2;
        m_Damage = 0;
        reaction = defence;
    }
    m_Reaction = reaction;
    m_ReactionStarted = 0;
    if (reaction < 0)
        return -1;
    const std::int32_t left = m_pOwner->LeaveEncounters();
    m_pOwner->DropBooking();
    m_pOwner->SetBusy();
    return left;
}

bool asDinosaurItemBehavior::SaveDinosaur(krStream& stream) const
{
    if (!Save(stream))
        return false;
    saStreamWriter w(stream);
    w.Write(m_X);
    w.Write(m_Y);
    w.Write(m_Damage);
    w.Write(m_ReactionStarted);
    w.Write(m_Reaction);
    return !w.IsFailed();
}

bool asDinosaurItemBehavior::LoadDinosaur(krStream& stream, std::int32_t version)
{
    if (version < 42)
        return true;
    if (!Load(stream, version))
        return false;
    saStreamReader r(stream);
    std::int32_t x = 0, y = 0, reaction = -1;
    std::int16_t damage = 0;
    std::uint8_t started = 0;
    if (!r.Read(x) || !r.Read(y) || !r.Read(damage) || !r.Read(started) || !r.Read(reaction)) {
        krREPORT(krERR_WARNING, "asDinosaurItemBehavior: saved item is cut short");
        return false;
    }
    m_X = x;
    m_Y = y;
    m_Damage = damage;
    m_ReactionStarted = started ? 1 : 0;
    m_Reaction = reaction;
    return true;
}

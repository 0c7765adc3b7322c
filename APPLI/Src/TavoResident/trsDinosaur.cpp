/*
 * Binds a dinosaur to its parts and saves what is needed to rebuild them: the mobile part, three
 * behaviour values, a class tag and the genotype, in that order. Forms older than the stored
 * behaviour values get them computed from the simulation id, so the base part has to be read
 * first. TakeForm then copies the staged values and genotype into the live resident.
 */
#include "APPLI/Src/TavoResident/trsDinosaur.h"

#include "APPLI/Src/TavoResident/trsResidentForm.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "core/krMem.h"

std::int32_t trsDinosaur::s_ClassID = trsKIND_DINOSAUR;

rsResident* trsDinosaur::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, trsDinosaur); }

void trsDinosaur::Bind(saDinosaur* dinosaur, trsSceneElement* element, trsAnimator* animator,
                       apDinosaurBehavior* behavior, trsDinosaurSound* emitter, std::int32_t behaviorValue1,
                       std::int32_t behaviorValue2, std::int32_t behaviorValue3)
{
    m_pDinosaur = dinosaur;
    m_pAnimator = animator;
    m_pBehavior = behavior;
    m_pEmitter = emitter;
    m_BehaviorValue1 = behaviorValue1;
    m_BehaviorValue2 = behaviorValue2;
    m_BehaviorValue3 = behaviorValue3;
    // The base Bind is hidden by this one, hence the qualified call; it also takes the dinosaur's
    // id when the pointer is not null.
    trsMobileResident::Bind(dinosaur, element);
}

namespace {

// Adds as unsigned, so an id near the int32 maximum read from a form wraps instead of overflowing.
std::int32_t Offset(std::int32_t id, std::int32_t offset)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(id) + static_cast<std::uint32_t>(offset));
}

} // namespace

bool trsDinosaur::ReadForm(trsFormReader& reader, std::int32_t version)
{
    if (!trsMobileResident::ReadForm(reader, version))
        return false;
    if (version >= trsSAVE_BEHAVIOR_VALUES) {
        if (!reader.ReadInt32(m_BehaviorValue1, "the behaviour values") ||
            !reader.ReadInt32(m_BehaviorValue2, "the behaviour values") ||
            !reader.ReadInt32(m_BehaviorValue3, "the behaviour values"))
            return false;
    } else {
        // With simulation id 7 the three values become 9897, 9997 and 20000. In a version 1 form
        // no id was read, so they are the bare offsets.
        m_BehaviorValue1 = Offset(GetSimulationID(), trsDINOSAUR_BEHAVIOR_OFFSET_1);
        m_BehaviorValue2 = Offset(GetSimulationID(), trsDINOSAUR_BEHAVIOR_OFFSET_2);
        m_BehaviorValue3 = Offset(GetSimulationID(), trsDINOSAUR_BEHAVIOR_OFFSET_3);
    }
    if (!ReadClassTag(reader))
        return false;
    // The genotype reads through the form reader: a short genotype fails
    // the whole form.
    m_Genotype.Load(reader, version);
    return !reader.IsFailed();
}

void trsDinosaur::WriteForm(trsFormWriter& writer) const
{
    trsMobileResident::WriteForm(writer);
    writer.WriteInt32(m_BehaviorValue1);
    writer.WriteInt32(m_BehaviorValue2);
    writer.WriteInt32(m_BehaviorValue3);
    writer.WriteInt32(GetClassID());
    // The genotype goes straight to the stream and not through the writer, so an earlier refused
    // write has to be tested here to keep it from landing behind a gap.
    if (!writer.IsFailed())
        m_Genotype.Save(writer.GetStream());
}

void trsDinosaur::TakeForm(const trsResident& staged)
{
    trsMobileResident::TakeForm(staged);
    const auto& s = static_cast<const trsDinosaur&>(staged);
    m_BehaviorValue1 = s.m_BehaviorValue1;
    m_BehaviorValue2 = s.m_BehaviorValue2;
    m_BehaviorValue3 = s.m_BehaviorValue3;
    m_Genotype.Copy(s.m_Genotype);
}

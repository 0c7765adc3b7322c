#include "APPLI/Src/TavoResident/trsFence.h"

#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "APPLI/Src/TavoResident/trsResidentForm.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "core/krMem.h"

std::int32_t trsFence::s_ClassID = trsKIND_FENCE;

rsResident* trsFence::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, trsFence); }

void trsFence::Bind(stFence* fence, asFenceBehavior* behavior, gscElement* element, sdtAttraction* emitter)
{
    m_pFence = fence;
    m_pBehavior = behavior;
    if (fence)
        m_SimulationValue = fence->GetID();
    if (behavior)
        m_BehaviorValue = behavior->GetID();
    trsStaticResident::Bind(fence, element, emitter);
}

bool trsFence::ReadForm(trsFormReader& reader, std::int32_t version)
{
    if (!trsStaticResident::ReadForm(reader, version) || !ReadClassTag(reader))
        return false;
    // The fence repeats its design and corners after its tag; this copy wins.
    std::int32_t design = 0;
    if (!reader.ReadInt32(design, "the design index") || !reader.ReadInt32(m_Corner1X, "the first corner") ||
        !reader.ReadInt32(m_Corner1Y, "the first corner") || !reader.ReadInt32(m_Corner2X, "the second corner") ||
        !reader.ReadInt32(m_Corner2Y, "the second corner"))
        return false;
    m_DesignIndex = ConvertOldDesign(design, version);
    if (version >= trsSAVE_ATTRACTION_VALUE && !reader.ReadInt32(m_SimulationValue, "the simulation value"))
        return false;
    if (version >= trsSAVE_BEHAVIOR_VALUES) {
        if (!reader.ReadInt32(m_BehaviorValue, "the behaviour value"))
            return false;
    } else {
        m_BehaviorValue =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(GetSimulationID()) + trsFENCE_BEHAVIOR_OFFSET);
    }
    return true;
}

void trsFence::WriteForm(trsFormWriter& writer) const
{
    trsStaticResident::WriteForm(writer);
    writer.WriteInt32(GetClassID());
    writer.WriteInt32(m_DesignIndex);
    writer.WriteInt32(m_Corner1X);
    writer.WriteInt32(m_Corner1Y);
    writer.WriteInt32(m_Corner2X);
    writer.WriteInt32(m_Corner2Y);
    writer.WriteInt32(m_SimulationValue);
    writer.WriteInt32(m_BehaviorValue);
}

void trsFence::TakeForm(const trsResident& staged)
{
    trsStaticResident::TakeForm(staged);
    const auto& s = static_cast<const trsFence&>(staged);
    m_SimulationValue = s.m_SimulationValue;
    m_BehaviorValue = s.m_BehaviorValue;
}

/*
 * Loads, saves and copies a visitor's type, appearance and profile on top of the mobile resident's
 * form, and binds its parts. The parts are neither saved nor copied by this class, so Bind has to
 * supply them separately.
 */
#include "APPLI/Src/TavoResident/trsVisitor.h"

#include "APPLI/Src/TavoResident/trsResidentForm.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "core/krMem.h"

std::int32_t trsVisitor::s_ClassID = trsKIND_VISITOR;

rsResident* trsVisitor::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, trsVisitor); }

void trsVisitor::Bind(saVisitor* visitor, trsSceneElement* graphics, apVisitorBehavior* behavior,
                      trsVisitorSound* emitter)
{
    m_pVisitor = visitor;
    m_pBehavior = behavior;
    m_pEmitter = emitter;
    trsMobileResident::Bind(visitor, graphics);
}

bool trsVisitor::ReadForm(trsFormReader& reader, std::int32_t version)
{
    if (!trsMobileResident::ReadForm(reader, version) || !ReadClassTag(reader) ||
        !reader.ReadInt32(m_TypeIndex, "the visitor type") || !reader.ReadInt32(m_AppearanceIndex, "the appearance"))
        return false;
    // Saves before version 5 end here, and the profile index keeps its current value, 0 in a new
    // visitor.
    return version < trsSAVE_VISITOR_PROFILE || reader.ReadInt32(m_ProfileIndex, "the profile");
}

void trsVisitor::WriteForm(trsFormWriter& writer) const
{
    trsMobileResident::WriteForm(writer);
    // Written where ReadForm calls ReadClassTag, ahead of the three indices.
    writer.WriteInt32(GetClassID());
    writer.WriteInt32(m_TypeIndex);
    writer.WriteInt32(m_AppearanceIndex);
    writer.WriteInt32(m_ProfileIndex);
}

void trsVisitor::TakeForm(const trsResident& staged)
{
    trsMobileResident::TakeForm(staged);
    // Unchecked cast: staged must be a visitor.
    const auto& s = static_cast<const trsVisitor&>(staged);
    m_TypeIndex = s.m_TypeIndex;
    m_AppearanceIndex = s.m_AppearanceIndex;
    m_ProfileIndex = s.m_ProfileIndex;
}

/*
 * Binds a fence to its parts and adds its own section to the static resident's form. That section
 * is a class tag, the rectangle again and the behaviour values, and ReadForm and WriteForm must
 * keep the same order. TakeForm is inherited, since the class itself adds only pointers.
 */
#include "APPLI/Src/TavoResident/trsFence.h"

#include "AI/Src/ShowBehavior/asAttractionBehavior.h"
#include "APPLI/Src/TavoResident/trsResidentForm.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "core/krMem.h"

std::int32_t trsFence::s_ClassID = trsKIND_FENCE;

rsResident* trsFence::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, trsFence); }

void trsFence::Bind(stFence* fence, asFenceBehavior* behavior, trsSceneElement* element, trsAttractionSound* emitter)
{
    m_pFence = fence;
    m_pBehavior = behavior;
    BindValues(fence, behavior);
    trsStaticResident::Bind(fence, element, emitter);
}

bool trsFence::ReadForm(trsFormReader& reader, std::int32_t version)
{
    // The tag is tested before the second rectangle, so a form of another class is refused before
    // its numbers are taken as corners.
    if (!trsStaticResident::ReadForm(reader, version) || !ReadClassTag(reader))
        return false;
    // The fence repeats its design and corners after its tag; this copy wins.
    return ReadRectangle(reader, version) && ReadValues(reader, version, trsFENCE_BEHAVIOR_OFFSET);
}

void trsFence::WriteForm(trsFormWriter& writer) const
{
    trsStaticResident::WriteForm(writer);
    writer.WriteInt32(GetClassID());
    WriteRectangle(writer);
    WriteValues(writer);
}

/*
 * Keeps a camera's lens values, option flags and optional target link, and turns them into text
 * and back. The id ties the object to the camera controller, which SetID tells to add the camera
 * and Unregister to remove it. The target link is owned here, while GetActiveLink and GetTarget
 * hand it out as a bare pointer, so a pointer fetched earlier does not outlive a ReadTxt that
 * replaces or drops the link.
 */
#include "krWorldExample/src/rsCamera.h"

#include "core/krMem.h"
#include "krResident/src/lkLink.h"
#include "krResident/src/wdCameraCtrl.h"
#include "krResident/src/wdLinkPrototype.h"
#include "krWorldExample/src/rsExampleBinary.h"
#include "math/kmMath.h"

namespace {

// Any non-zero number sets the flag and 0 clears it; when no number can be read the flag keeps its
// value.
void ReadFlag(const krString& text, int& position, bool& flag)
{
    std::uint8_t value = 0;
    if (krString::ReadInt8(value, text, position))
        flag = value != 0;
}

} // namespace

// The field of view is in radians: a quarter of pi, about 0.785, is 45 degrees.
rsCamera::rsCamera() : m_FieldOfView(kmPI * 0.25f) { SetPosition(kmVector3(0.0f, 10.0f, 0.0f)); }

rsCamera::~rsCamera() { krDELETE(m_pTargetLink); }

rsResident* rsCamera::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, rsCamera); }

void rsCamera::SetID(std::int32_t id)
{
    rsMovable::SetID(id);
    if (g_pCameraCtrl)
        g_pCameraCtrl->AddCamera(rsResidentID(id));
}

bool rsCamera::Unregister()
{
    // The controller's entry is found by id, so it is removed before the base class unregisters
    // the resident.
    if (g_pCameraCtrl)
        g_pCameraCtrl->RemoveCamera(rsResidentID(GetID()));
    return rsMovable::Unregister();
}

bool rsCamera::Write(krStream& stream) { return rsWriteExampleMarker(stream, 0); }

bool rsCamera::Read(krStream& stream) { return rsReadExampleMarker(stream); }

void rsCamera::WriteTxt(krString& text)
{
    WriteTxtVersion(text);
    rsMovable::WriteTxt(text);
    text.AppendChar('\n');
    for (float value : {m_FieldOfView, m_AspectRatio, m_NearPlane, m_FarPlane}) {
        text.AppendFloat(value, "%f");
        text.AppendChar(' ');
    }
    text.AppendFloat(m_Vector.x, "%f");
    text.AppendChar(',');
    text.AppendFloat(m_Vector.y, "%f");
    text.AppendChar(',');
    text.AppendFloat(m_Vector.z, "%f");
    text.AppendChar(' ');
    for (bool flag : {m_Flag1, m_Flag2, m_Targeting}) {
        text.AppendBool(flag);
        text.AppendChar(' ');
    }
    // The fourth flag is written outside the loop because no blank follows it: both endings below
    // begin with a line feed.
    text.AppendBool(m_TargetFrame);
    if (m_pTargetLink) {
        text.AppendText("\nTarget ");
        // The class id goes ahead of the link's own form because ReadTxt must create a link of
        // that class before it can let it read the rest.
        text.AppendValue(m_pTargetLink->GetClassID(), "%u");
        text.AppendChar(' ');
        m_pTargetLink->WriteTxt(text);
    } else {
        text.AppendText("\nNoTarget");
    }
}

bool rsCamera::ReadTxt(const krString& text, int& position)
{
    if (!ReadTxtVersion(text, position, "rsCamera"))
        return false;
    if (!rsMovable::ReadTxt(text, position))
        return false;
    // Numbers that are missing keep their values.
    krString::ReadFloat(m_FieldOfView, text, position);
    krString::ReadFloat(m_AspectRatio, text, position);
    krString::ReadFloat(m_NearPlane, text, position);
    krString::ReadFloat(m_FarPlane, text, position);
    // The vector's components are joined by one character (a comma), which
    // is stepped over; the readers refuse a position past the text's end.
    krString::ReadFloat(m_Vector.x, text, position);
    ++position;
    krString::ReadFloat(m_Vector.y, text, position);
    ++position;
    krString::ReadFloat(m_Vector.z, text, position);
    ReadFlag(text, position, m_Flag1);
    ReadFlag(text, position, m_Flag2);
    ReadFlag(text, position, m_Targeting);
    ReadFlag(text, position, m_TargetFrame);

    krString word;
    if (!word.ReadWord(text, position))
        return false;
    if (word.IsEqualNoCase("NoTarget")) {
        krDELETE(m_pTargetLink);
        // Cleared so that neither the destructor nor a later read deletes the same link again.
        m_pTargetLink = nullptr;
        return true;
    }
    if (!word.IsEqualNoCase("Target"))
        return false;
    std::int32_t linkClassID = 0;
    if (!krString::ReadInt(linkClassID, text, position))
        return false;
    // The new link is created before the old one is destroyed, so an unknown class id leaves the
    // present target in place. The lens values and flags read above have changed by then.
    lkLink* link = wdLinkPrototype::CreateLink(linkClassID);
    if (!link) {
        krREPORT(rsERR_BAD_DATA, "rsCamera::ReadTxt: no link class %d", linkClassID);
        return false;
    }
    krDELETE(m_pTargetLink);
    m_pTargetLink = link;
    // The camera already owns the new link here, so it stays attached even when its own read
    // answers false.
    return m_pTargetLink->ReadTxt(text, position);
}

lkLink* rsCamera::GetActiveLink()
{
    // Needs both flags and an existing link; with any of the three missing, the camera falls back
    // to the movable's own link. GetTarget asks for the targeting flag alone and may answer null
    // even when it is set.
    if (m_Targeting && m_TargetFrame && m_pTargetLink)
        return m_pTargetLink;
    return rsMovable::GetActiveLink();
}

lkLink* rsCamera::GetTarget() { return m_Targeting ? m_pTargetLink : nullptr; }

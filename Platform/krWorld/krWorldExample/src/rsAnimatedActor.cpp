/*
 * Runs the part of an animated actor that does not depend on how its skeleton is obtained.
 * Commands start an import through the derived class's ImportSkin and ImportAnim, or change the
 * play clock. Drawing and the attach matrix call UpdatePose, which goes through the derived
 * UpdatePoseAt, and then read m_Pose. That pose is shared by both paths, so code that reads it
 * must refresh it first. Attach point names and indices come from m_Skeleton alone and need no
 * pose.
 */
#include "krWorldExample/src/rsAnimatedActor.h"

#include "core/krErrorRegistry.h"
#include "krWorldExample/src/rsExampleBinary.h"

rsAnimatedActor::rsAnimatedActor() : m_StartTime(rsActorShared::Now()) { m_Animations.reserve(100); }

rsAnimatedActor::~rsAnimatedActor() = default;

bool rsAnimatedActor::DoInstruction(const krStringList& words)
{
    if (words.empty())
        return false;
    const krString& command = words[0];
    const int count = words.size();
    // An import command with the wrong word count is not refused here but falls through:
    // "ImportSkin" without a name has count 1, is no clock command either, and ends in
    // rsMovable::DoInstruction.
    if (command.IsEqualNoCase("ImportSkin") && count == 2) {
        ImportSkin(words[1]);
        return true;
    }
    if (command.IsEqualNoCase("ImportAnim") && count == 2) {
        ImportAnim(words[1]);
        return true;
    }
    if (rsActorShared::DoClockCommand(words, m_bAnimation, m_Acceleration, m_StartTime))
        return true;
    return rsMovable::DoInstruction(words);
}

bool rsAnimatedActor::Write(krStream& stream) { return rsWriteExampleMarker(stream, 0); }
bool rsAnimatedActor::Read(krStream& stream) { return rsReadExampleMarker(stream); }

bool rsAnimatedActor::CanImport(bool& once, const char* what, const krString& name) const
{
    if (m_bSkeleton)
        return true;
    // The flag belongs to the caller and is cleared through the reference, so later refusals with
    // the same flag are silent but still answer false.
    if (once) {
        once = false;
        krREPORT(krERR_WARNING, "Vous devez avoir un Squelette pour charger %s %s", what, name.GetText());
    }
    return false;
}

void rsAnimatedActor::UpdatePose() { UpdatePoseAt(rsActorShared::Now()); }

void rsAnimatedActor::Draw()
{
    if (!m_bSkeleton)
        return;
    // Both branches below read m_Pose, so it is brought to the present time first.
    UpdatePose();
    if (!m_bSkin)
        rsActorShared::DrawBones(m_Pose);
    else
        m_Meshes.Draw(m_Pose);
}

void rsAnimatedActor::DrawDebugShape()
{
    kmMatrix world;
    rsActorShared::DrawDebugBox(GetWorldMatrix(world));
}

void rsAnimatedActor::GetAttachPoints(rsAttachPointList& points) { rsActorShared::GetAttachPoints(m_Skeleton, points); }
void rsAnimatedActor::GetAttachPointNames(krStringList& names)
{
    rsActorShared::GetAttachPointNames(m_Skeleton, names);
}
std::int32_t rsAnimatedActor::FindAttachPoint(const krString& name)
{
    return rsActorShared::FindAttachPoint(m_Skeleton, name);
}
krString& rsAnimatedActor::GetAttachPointName(krString& out, std::int32_t attachPoint)
{
    return rsActorShared::GetAttachPointName(m_Skeleton, out, attachPoint);
}
kmMatrix& rsAnimatedActor::GetAttachMatrix(kmMatrix& out, std::int32_t attachPoint)
{
    // Runs on each call, so asking for position, up and front in turn poses three times, each at
    // its own clock reading.
    UpdatePose();
    kmMatrix world;
    GetWorldMatrix(world);
    return rsActorShared::GetAttachMatrix(m_Pose, world, out, attachPoint);
}
kmVector3& rsAnimatedActor::GetAttachPosition(kmVector3& out, std::int32_t attachPoint)
{
    kmMatrix m;
    return out = rsActorShared::FromAttachMatrix(GetAttachMatrix(m, attachPoint), rsActorShared::AttachRow::Position);
}
// An actor's attach points are not scaled, and their axes are those of the
// attach matrix's rows (right, minus front, up).
kmVector3& rsAnimatedActor::GetAttachScale(kmVector3& out, std::int32_t)
{
    out = kmVector3(1.0f, 1.0f, 1.0f);
    return out;
}
float rsAnimatedActor::GetAttachHeading(std::int32_t) { return 0.0f; }
float rsAnimatedActor::GetAttachPitch(std::int32_t) { return 0.0f; }
float rsAnimatedActor::GetAttachRoll(std::int32_t) { return 0.0f; }
kmVector3& rsAnimatedActor::GetAttachUp(kmVector3& out, std::int32_t attachPoint)
{
    kmMatrix m;
    return out = rsActorShared::FromAttachMatrix(GetAttachMatrix(m, attachPoint), rsActorShared::AttachRow::Up);
}
kmVector3& rsAnimatedActor::GetAttachFront(kmVector3& out, std::int32_t attachPoint)
{
    kmMatrix m;
    return out = rsActorShared::FromAttachMatrix(GetAttachMatrix(m, attachPoint), rsActorShared::AttachRow::Front);
}
kmVector3& rsAnimatedActor::GetAttachRight(kmVector3& out, std::int32_t attachPoint)
{
    kmMatrix m;
    return out = rsActorShared::FromAttachMatrix(GetAttachMatrix(m, attachPoint), rsActorShared::AttachRow::Right);
}

void rsAnimatedActor::WriteTxt(krString& text)
{
    WriteTxtVersion(text);
    rsMovable::WriteTxt(text);
    text.AppendChar('\n');
    WriteSkeletonTxt(text);
    text.AppendChar(' ');
    rsActorShared::WriteFlagText(text, m_bSkin, m_SkinName);
    text.AppendChar(' ');
    rsActorShared::WriteFlagText(text, m_bAnimation, m_AnimName);
    text.AppendChar(' ');
    // The cast keeps the low 32 bits as a signed number: 5000000000 is written as 705032704, and
    // 3000000000 as -1294967296.
    text.AppendValue(std::int32_t(std::uint32_t(std::uint64_t(m_StartTime))), "%d");
    text.AppendChar(' ');
    text.AppendFloat(m_Acceleration, "%f");
}

bool rsAnimatedActor::ReadClockTxt(const krString& text, int& position)
{
    std::int32_t start = 0;
    // A missing start time keeps the old one, but a missing acceleration fails the read, even
    // though a start time found just before is already stored.
    if (krString::ReadInt(start, text, position))
        m_StartTime = start;
    float acceleration = 0.0f;
    if (!krString::ReadFloat(acceleration, text, position)) {
        ReportBadTxt(GetClassName());
        return false;
    }
    m_Acceleration = acceleration;
    return true;
}

// Names, meshes and animations are not copied, so the clone must have them from its own imports.
// With the same start time and acceleration, both actors reach the same tick count at the same
// moment.
void rsAnimatedActor::CopyPlayState(rsAnimatedActor& copy) const
{
    copy.m_bSkin = m_bSkin;
    copy.m_bAnimation = m_bAnimation;
    copy.m_StartTime = m_StartTime;
    copy.m_Acceleration = m_Acceleration;
}

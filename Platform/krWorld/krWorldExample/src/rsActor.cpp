/*
 * Runs an actor whose skeleton, skin and sampled animation come from files and become a bone pose
 * for a given moment. The skeleton import has to come first: it sets m_Folder, from which the
 * other files are found, and lowers the skin and animation flags. UpdatePoseAt turns the elapsed
 * clock into a play-list entry and sample, or takes the bind pose when nothing plays. ReadTxt and
 * Clone rebuild an actor through the same imports and handle the clock state last, because
 * importing an animation restarts it.
 */
#include "krWorldExample/src/rsActor.h"

#include <cstdlib>

#include "core/krFileFunc.h"
#include "core/krMem.h"
#include "graph/kgAnimResource.h"
#include "graph/kgMesh.h"

namespace {

// Once-per-process warnings of imports made before any skeleton import.
bool s_bSkinWarning = true;
bool s_bSkinMeshWarning = true;
bool s_bAnimWarning = true;

using rsActorShared::Join;
using rsActorShared::ReportCantLoad;

} // namespace

rsActor::rsActor() = default;

rsActor::~rsActor() = default;

rsResident* rsActor::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, rsActor); }

void rsActor::ResetWarnings()
{
    s_bSkinWarning = true;
    s_bSkinMeshWarning = true;
    s_bAnimWarning = true;
}

bool rsActor::DoInstruction(const krStringList& words)
{
    // A recognised command counts as handled even when its file fails to load; with any other word
    // count it goes on to the base class.
    if (words.size() == 2 && words[0].IsEqualNoCase("ImportSquel")) {
        ImportSkeleton(words[1]);
        return true;
    }
    return rsAnimatedActor::DoInstruction(words);
}

bool rsActor::ImportSkeleton(const krString& path)
{
    // Loaded aside first, so that a failure leaves the actor as it was.
    kgSkeletonResource loaded;
    if (!loaded.Load(path.GetText(), 0)) {
        ReportCantLoad(path);
        return false;
    }
    // The one loaded skeleton fills both places of the pair that MergeSkeletons takes.
    const kgSkeletonResource* pair[2] = {&loaded, &loaded};
    m_Skeleton.MergeSkeletons(pair, kgMorphEntryList(), true);
    m_SkeletonPath.AssignString(path);
    m_Folder = rsActorShared::Directory(path);
    m_Pose.Build(m_Skeleton);
    m_bSkeleton = true;
    m_bSkin = false;
    m_bAnimation = false;
    // The samples were built against the old skeleton and cannot serve the new one. m_PlayList
    // keeps its entry, but the empty m_AnimName holds UpdatePoseAt to the bind pose even if the
    // flag is raised again.
    m_Animations.clear();
    m_AnimName.Clear();
    return true;
}

void rsActor::ImportSkin(const krString& name)
{
    if (krFileFunc::Exists(Join(m_Folder, "/Mesh/", name), true)) {
        ImportSkinWithMesh(name);
        return;
    }
    ImportSkinFile(name, false);
}

void rsActor::ImportSkinWithMesh(const krString& name) { ImportSkinFile(name, true); }

void rsActor::ImportSkinFile(const krString& name, bool withMesh)
{
    // The two ways of importing a skin have separate warning flags, so a warning from one does not
    // silence the other.
    if (!CanImport(withMesh ? s_bSkinMeshWarning : s_bSkinWarning, "la skin", name))
        return;
    const krString path = Join(m_Folder, "/Skin/", name);
    kgImportMeshList records;
    // Records are read into a local list, so a failed load leaves the earlier meshes, name and
    // flag in place.
    if (!LoadSkinFile(records, path.GetText(), 0)) {
        ReportCantLoad(path);
        return;
    }
    // Only skinned records take geometry from the mesh file. The result of each replacement is
    // ignored: a record that cannot be replaced is built with the skin file's own vertices.
    if (withMesh)
        for (kgImportMesh& record : records)
            if (rsActorMeshSet::IsSkinned(record))
                ReplaceSkinGeometry(record, name);
    m_Meshes.Build(m_Skeleton, records);
    m_SkinName.AssignString(name);
    m_bSkin = true;
}

bool rsActor::ReplaceSkinGeometry(kgImportMesh& record, const krString& name)
{
    kgImportMeshList meshes;
    if (!LoadMeshFile(meshes, Join(m_Folder, "/Mesh/", name).GetText(), 0)) {
        ReportCantLoad(name);
        return false;
    }
    // A mesh file without records, or whose first record does not hold the
    // skin's vertices one for one, leaves the record as the skin file gave
    // it.
    if (meshes.empty() || !rsActorShared::TakeGeometry(record, meshes[0], name.GetText()))
        return false;
    // New vertices need offsets that match the current skeleton's bind pose. This also leaves
    // m_Pose in that pose under an identity world until the next pose update.
    rsActorShared::SetBindOffsets(record, m_Skeleton, m_Pose);
    return true;
}

void rsActor::ImportAnim(const krString& name)
{
    if (!CanImport(s_bAnimWarning, "une Anim", name))
        return;
    const krString path = Join(m_Folder, "/Anim/", name);
    kgAnimResource anim;
    if (!anim.Load(path.GetText(), 0)) {
        ReportCantLoad(path);
        return;
    }
    m_AnimName.AssignString(name);
    // The list shrinks to this one animation, while samples of earlier ones stay in the map. The
    // name passed in must not be an entry of this list, which is emptied before the name is read
    // again.
    m_PlayList.clear();
    m_PlayList.push_back(name);
    kgMatrixAnim& samples = rsActorShared::FindOrInsert(m_Animations, name);
    samples.Build(m_Skeleton, anim, rsACTOR_SAMPLE_STEP);
    m_bAnimation = true;
    m_StartTime = rsActorShared::Now();
    // The playing length equals this animation's sample count, since it is the list's only entry.
    m_PlayListSamples = samples.m_SampleCount;
}

// Treats the list as one long loop and walks it, summing sample counts, until the sum passes the
// wrapped frame. With counts 10 and 20, a total of 30 and frame 42, f is 12; the sum goes 10, then
// 30, so entry 1 is chosen and its sample is 12 + 20 - 30 = 2.
void rsActor::SelectPlayListFrame(std::int64_t ticks, std::uint32_t& entry, std::uint32_t& sample) const
{
    entry = 0;
    sample = 0;
    // A zero length would make the modulo below divide by zero.
    if (m_PlayListSamples == 0)
        return;
    const std::uint32_t f = std::uint32_t(ticks / rsACTOR_SAMPLE_STEP) % m_PlayListSamples;
    std::uint32_t sum = 0, chosen = 0, chosenCount = 0;
    bool stopped = false;
    for (int i = 0; i < m_PlayList.size(); ++i) {
        const auto found = m_Animations.find(m_PlayList[i]);
        const std::uint32_t count = found == m_Animations.end() ? 0 : found->second.m_SampleCount;
        sum += count;
        if (f < sum) {
            chosen = std::uint32_t(i);
            chosenCount = count;
            stopped = true;
            break;
        }
    }
    if (!stopped && !m_PlayList.empty()) {
        const auto found = m_Animations.find(m_PlayList[0]);
        chosenCount = found == m_Animations.end() ? 0 : found->second.m_SampleCount;
    }
    entry = chosen;
    sample = (f + chosenCount - sum) % m_PlayListSamples;
}

void rsActor::UpdatePoseAt(std::int64_t now)
{
    // The world matrix is brought up to date first because the bones are placed relative to it.
    UpdateWorldMatrix();
    kmMatrix world;
    GetWorldMatrix(world);
    // Playing needs an animation name and a play list; an entry the map
    // lacks (its file failed to load) plays as an empty animation.
    if (m_bAnimation && !m_AnimName.IsEmpty() && !m_PlayList.empty()) {
        std::uint32_t entry = 0, sample = 0;
        SelectPlayListFrame(rsActorShared::Ticks(now, m_StartTime, m_Acceleration), entry, sample);
        const kgMatrixAnim& anim = rsActorShared::FindOrInsert(m_Animations, m_PlayList[int(entry)]);
        m_Pose.ApplyMatrixAnim(world, anim, sample);
    } else {
        m_Pose.SetBindPose(world, m_Skeleton);
    }
}

void rsActor::WriteSkeletonTxt(krString& text) { rsActorShared::WriteFlagText(text, m_bSkeleton, m_SkeletonPath); }

bool rsActor::ReadTxt(const krString& text, int& position)
{
    // The fields are consumed strictly in the order they were written, each read moving the
    // position on for the next. The skeleton must be imported before the rest, as its import
    // clears their flags.
    if (!ReadTxtVersion(text, position, "rsActor") || !rsMovable::ReadTxt(text, position))
        return false;
    bool flag = false;
    bool skeleton = false;
    if (rsActorShared::ReadFlag(text, position, flag))
        skeleton = flag;
    krString path;
    rsActorShared::ReadQuotedText(text, position, path);
    if (skeleton)
        ImportSkeleton(path);
    bool skin = false;
    if (rsActorShared::ReadFlag(text, position, flag))
        skin = flag;
    krString skinName;
    rsActorShared::ReadQuotedText(text, position, skinName);
    if (skin)
        ImportSkin(skinName);
    bool animation = false;
    if (rsActorShared::ReadFlag(text, position, flag))
        animation = flag;
    krString animName;
    rsActorShared::ReadQuotedText(text, position, animName);
    if (animation) {
        ImportAnim(animName);
    } else if (!animName.IsEmpty() && m_bSkeleton) {
        // A stopped animation keeps its name; it plays again once imported.
        m_bAnimation = false;
        m_AnimName = animName;
    }
    // Read after ImportAnim, which sets the start time to the present.
    return ReadClockTxt(text, position);
}

rsActor* rsActor::Clone()
{
    rsActor* copy = krNEW(krMEM_SLOT_DEFAULT, rsActor);
    // The clone stands where this actor stands; it has no parent or
    // children of its own yet and gets its id when registered.
    kmMatrix local;
    copy->SetMatrix(GetMatrix(local));
    if (m_bSkeleton && copy->ImportSkeleton(m_SkeletonPath)) {
        if (m_bSkin)
            copy->ImportSkin(m_SkinName);
        // Each import fills the copy's sample map but also cuts its play list to one entry, so the
        // list, its length and the current name are copied afterwards.
        for (const krString& name : m_PlayList)
            copy->ImportAnim(name);
        copy->m_PlayList = m_PlayList;
        copy->m_PlayListSamples = m_PlayListSamples;
        copy->m_AnimName = m_AnimName;
    }
    CopyPlayState(*copy);
    return copy;
}

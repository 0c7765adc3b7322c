/*
 * Builds one animated character from two models and poses it. ImportSkeleton() waits for both
 * paths, then runs the chain in its required order: LoadSkeletons() merges the skeletons,
 * ImportSkin() builds the meshes on the result and ImportAnim() the animation samples. All three
 * steps take their blend from m_Bones, so the list has to be filled before they run; changing it
 * later alters nothing already built. UpdatePoseAt() then plays the current animation on the
 * merged skeleton, or shows the bind pose without one.
 */
#include "krWorldExample/src/rsMergeActor.h"

#include <cstdlib>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgMesh.h"

namespace {

// Once-per-process warnings of imports made before any skeleton import.
bool s_bMergeSkinWarning = true;
bool s_bMergeAnimWarning = true;

// One selectable body part. The part is a single bit that callers pass in, whereas the code is
// merely copied into each rsMergeBone and plays no role in the selection.
struct PartBones {
    std::int32_t part;
    std::int32_t code;
    const char* const* names;
    int count;
};

const char* const kHead[] = {"Bip01_Neck",      "Bip01_Neck1",      "Bip01_Neck2",     "Bip01_Head",
                             "Bip01_Ponytail1", "Bip01_Ponytail11", "Bip01_Ponytail2", "Bip01_Ponytail21"};
const char* const kArms[] = {"Bip01_R_Clavicle", "Bip01_R_UpperArm", "Bip01_R_Forearm",  "Bip01_R_Hand",
                             "Bip01_R_Finger0",  "Bip01_R_Finger01", "Bip01_R_Finger02", "Bip01_L_Clavicle",
                             "Bip01_L_UpperArm", "Bip01_L_Forearm",  "Bip01_L_Hand",     "Bip01_L_Finger0",
                             "Bip01_L_Finger01", "Bip01_L_Finger02"};
const char* const kLegs[] = {"Bip01_R_Thigh", "Bip01_R_Calf",  "Bip01_R_HorseLink", "Bip01_R_Foot", "Bip01_R_Toe0",
                             "Bip01_R_Toe01", "Bip01_R_Toe02", "Bip01_L_Thigh",     "Bip01_L_Calf", "Bip01_L_HorseLink",
                             "Bip01_L_Foot",  "Bip01_L_Toe0",  "Bip01_L_Toe01",     "Bip01_L_Toe02"};
const char* const kSpine[] = {"Bip01_Pelvis", "Bip01_Spine", "Bip01_Spine1", "Bip01_Spine2", "Bip01_Spine3"};
const char* const kTail[] = {"Bip01_Tail", "Bip01_Tail1", "Bip01_Tail2", "Bip01_Tail3", "Bip01_Tail4"};

// The parts are the bits 1 << 0 to 1 << 4, which is how RebuildBonesList() pairs them with
// m_PartWeights. A new row therefore also needs a larger kPartCount and another default weight.
const PartBones kParts[] = {
    {1, 8, kHead, int(sizeof kHead / sizeof kHead[0])},    {2, 43, kArms, int(sizeof kArms / sizeof kArms[0])},
    {4, 81, kLegs, int(sizeof kLegs / sizeof kLegs[0])},   {8, 2, kSpine, int(sizeof kSpine / sizeof kSpine[0])},
    {16, 100, kTail, int(sizeof kTail / sizeof kTail[0])},
};

using rsActorShared::Join;
using rsActorShared::ReportCantLoad;

// Reduces the bones list to the name and weight pairs the merge calls take. The part code is
// dropped, and an empty list gives no entries.
kgMorphEntryList MorphEntries(const rsMergeBoneList& bones)
{
    kgMorphEntryList entries;
    for (const rsMergeBone& bone : bones) {
        kgMorphEntry entry;
        entry.m_Name.AssignString(bone.m_Name);
        entry.m_Weight = bone.m_Weight;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

// The part must equal one row's bit exactly: 3 is reported as unknown, not split into head and
// arms. The list is not cleared, so asking for the same part twice enters its bones twice. Part 8
// with weight 0.5, for example, appends the five spine bones, each with code 2 and weight 0.5.
void BuildBonesList(rsMergeBoneList& list, std::int32_t part, float weight)
{
    for (const PartBones& bones : kParts) {
        if (bones.part != part)
            continue;
        for (int i = 0; i < bones.count; ++i) {
            rsMergeBone bone;
            bone.m_Name.Assign(bones.names[i]);
            bone.m_Part = bones.code;
            bone.m_Weight = weight;
            list.push_back(std::move(bone));
        }
        return;
    }
    krREPORT(krERR_FAILED, "BuildBonesList(), unknown body part: %d", part);
}

rsMergeActor::rsMergeActor() = default;

rsMergeActor::~rsMergeActor() = default;

rsResident* rsMergeActor::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, rsMergeActor); }

void rsMergeActor::ResetWarnings()
{
    s_bMergeSkinWarning = true;
    s_bMergeAnimWarning = true;
}

bool rsMergeActor::DoInstruction(const krStringList& words)
{
    if (words.size() == 3 && words[0].IsEqualNoCase("ImportSquel")) {
        // If the actor already holds both paths, this first call runs a complete import with the
        // old second path, and the next call replaces its result.
        ImportSkeleton(words[1], 1);
        ImportSkeleton(words[2], 2);
        return true;
    }
    return rsAnimatedActor::DoInstruction(words);
}

void rsMergeActor::ImportSkeleton(const krString& path, std::int32_t which)
{
    (which == 1 ? m_FirstPath : m_SecondPath).AssignString(path);
    if (m_FirstPath.IsEmpty() || m_SecondPath.IsEmpty())
        return;
    RebuildBonesList(0);
    // The folder comes from whichever path completed the pair, and the mesh, skin and animation
    // files of both models are then looked up there.
    m_Folder = rsActorShared::Directory(path);
    m_bSkeleton = true;
    m_bSkin = false;
    m_bAnimation = false;
    // The samples were built for the previous skeleton, so they are dropped before a new one is
    // merged.
    m_Animations.clear();
    m_AnimName.Clear();
    LoadSkeletons();
    const krString base = rsActorShared::FileName(m_FirstPath);
    ImportSkin(base);
    ImportAnim(base);
}

void rsMergeActor::LoadSkeletons()
{
    // Cleared first and set again only at the very end, so either early return leaves it false.
    // The merged skeleton and poses then keep their former contents although m_First may already
    // be new, and MergeSkinMesh() relies on this flag to stay away from such a mix.
    m_bLoaded = false;
    if (!m_First.Load(m_FirstPath.GetText(), 0)) {
        ReportCantLoad(m_FirstPath);
        return;
    }
    if (!m_Second.Load(m_SecondPath.GetText(), 0)) {
        ReportCantLoad(m_SecondPath);
        return;
    }
    const kgSkeletonResource* pair[2] = {&m_First, &m_Second};
    m_Skeleton.MergeSkeletons(pair, MorphEntries(m_Bones), true);
    m_Pose.Build(m_Skeleton);
    m_FirstPose.Build(m_First);
    m_SecondPose.Build(m_Second);
    m_bLoaded = true;
}

void rsMergeActor::ImportSkin(const krString& name)
{
    if (!CanImport(s_bMergeSkinWarning, "la skin", name))
        return;
    const krString path = Join(m_Folder, "/Skin/", name);
    kgImportMeshList records;
    if (!LoadSkinFile(records, path.GetText(), 0)) {
        ReportCantLoad(path);
        return;
    }
    // Skinned records are blended in place before the meshes are built from them; other records
    // pass through unchanged. A record whose merge fails is still built, in the form the skin file
    // gave it.
    for (kgImportMesh& record : records)
        if (rsActorMeshSet::IsSkinned(record))
            MergeSkinMesh(record);
    m_Meshes.Build(m_Skeleton, records);
    m_SkinName.AssignString(name);
    m_bSkin = true;
}

// Prepares the skinned mesh of each model as a blend source, then morphs the record between the
// two. The record is touched only by the last call, so a failure on the way leaves it intact,
// though m_FirstSource may already have been replaced.
void rsMergeActor::MergeSkinMesh(kgImportMesh& record)
{
    // Without both skeletons there is nothing to merge against: the record
    // stays as the skin file gave it.
    if (!m_bLoaded)
        return;
    const krString* paths[2] = {&m_FirstPath, &m_SecondPath};
    const kgSkeletonResource* skeletons[2] = {&m_First, &m_Second};
    kgSkeletonPose* poses[2] = {&m_FirstPose, &m_SecondPose};
    kgImportMesh* sources[2] = {&m_FirstSource, &m_SecondSource};
    for (int n = 0; n < 2; ++n) {
        const krString& skeletonPath = *paths[n];
        kgImportMeshList meshes, skins;
        if (!LoadMeshFile(meshes, Join(m_Folder, "/Mesh/", rsActorShared::FileName(skeletonPath)).GetText(), 0) ||
            !LoadSkinFile(skins, skeletonPath.GetText(), 0)) {
            ReportCantLoad(skeletonPath);
            return;
        }
        kgImportMesh* skinned = nullptr;
        for (kgImportMesh& candidate : skins)
            if (rsActorMeshSet::IsSkinned(candidate)) {
                // This points into the local skins list, which ends with this pass of the loop;
                // the mesh is therefore copied into its source member below.
                skinned = &candidate;
                break;
            }
        // A model without a skinned mesh, or whose mesh file does not hold
        // that mesh's vertices, cannot be merged.
        if (!skinned || meshes.empty() || !rsActorShared::TakeGeometry(*skinned, meshes[0], skeletonPath.GetText())) {
            ReportCantLoad(skeletonPath);
            return;
        }
        rsActorShared::SetBindOffsets(*skinned, *skeletons[n], *poses[n]);
        *sources[n] = *skinned;
    }
    kgImportVector<kmMatrix> blended;
    const kgSkeletonResource* pair[2] = {&m_First, &m_Second};
    // The skeleton blend takes a single weight, that of the first listed bone. An empty list gives
    // 0, which keeps the first model.
    kgSkeletonResource::BlendSkeletons(blended, pair, m_Bones.empty() ? 0.0f : m_Bones[0].m_Weight);
    const kgImportMesh* meshPair[2] = {&m_FirstSource, &m_SecondSource};
    record.MorphBodyParts(meshPair, MorphEntries(m_Bones), blended, m_First, true);
}

// Both animation files are found through the skeleton file names; the given name only labels the
// merged result in m_Animations and m_AnimName. If either file fails to load, the current
// animation and its start time stay as they are.
void rsMergeActor::ImportAnim(const krString& name)
{
    if (!CanImport(s_bMergeAnimWarning, "une Anim", name))
        return;
    const krString firstPath = Join(m_Folder, "/Anim/", rsActorShared::FileName(m_FirstPath));
    if (!m_FirstAnim.Load(firstPath.GetText(), 0)) {
        ReportCantLoad(firstPath);
        return;
    }
    const krString secondPath = Join(m_Folder, "/Anim/", rsActorShared::FileName(m_SecondPath));
    if (!m_SecondAnim.Load(secondPath.GetText(), 0)) {
        ReportCantLoad(secondPath);
        return;
    }
    kgAnimResource merged;
    const kgAnimResource* pair[2] = {&m_FirstAnim, &m_SecondAnim};
    merged.MorphBodyParts(pair, MorphEntries(m_Bones), true);
    m_AnimName.AssignString(name);
    rsActorShared::FindOrInsert(m_Animations, name).Build(m_Skeleton, merged, rsACTOR_SAMPLE_STEP);
    m_bAnimation = true;
    m_StartTime = rsActorShared::Now();
}

// Bit i of the mask selects part 1 << i with weight m_PartWeights[i]. A mask of 5 lists the 8 head
// bones and then the 14 leg bones, 0 leaves the list empty, and bits above 16 are ignored without
// a report.
void rsMergeActor::RebuildBonesList(std::int32_t mask)
{
    m_Bones.clear();
    for (int i = 0; i < kPartCount; ++i) {
        const std::int32_t bit = 1 << i;
        if (mask & bit)
            BuildBonesList(m_Bones, bit, m_PartWeights[i]);
    }
}

void rsMergeActor::UpdatePoseAt(std::int64_t now)
{
    UpdateWorldMatrix();
    kmMatrix world;
    GetWorldMatrix(world);
    if (m_bAnimation && !m_AnimName.IsEmpty()) {
        const kgMatrixAnim& anim = rsActorShared::FindOrInsert(m_Animations, m_AnimName);
        m_Pose.ApplyMatrixAnimFrame(world, anim, rsActorShared::Ticks(now, m_StartTime, m_Acceleration));
    } else {
        m_Pose.SetBindPose(world, m_Skeleton);
    }
}

// The second path has to follow the first directly, because ReadTxt() reads two quoted paths in a
// row after the flag.
void rsMergeActor::WriteSkeletonTxt(krString& text)
{
    rsActorShared::WriteFlagText(text, m_bSkeleton, m_FirstPath);
    text.AppendText(" \"");
    text.Append(m_SecondPath);
    text.AppendChar('"');
}

bool rsMergeActor::ReadTxt(const krString& text, int& position)
{
    if (!ReadTxtVersion(text, position, "rsMergeActor") || !rsMovable::ReadTxt(text, position))
        return false;
    bool flag = false;
    if (rsActorShared::ReadFlag(text, position, flag))
        m_bSkeleton = flag;
    rsActorShared::ReadQuotedText(text, position, m_FirstPath);
    rsActorShared::ReadQuotedText(text, position, m_SecondPath);
    if (m_bSkeleton) {
        // ImportSkeleton() assigns its argument to these same members, so it is handed copies. It
        // also imports a skin and an animation named after the first model; the fields read below
        // then replace those flags and names.
        const krString first = m_FirstPath, second = m_SecondPath;
        ImportSkeleton(first, 1);
        ImportSkeleton(second, 2);
    }
    if (rsActorShared::ReadFlag(text, position, flag))
        m_bSkin = flag;
    krString skin;
    if (rsActorShared::ReadQuotedText(text, position, skin))
        m_SkinName = skin;
    if (m_bSkin)
        ImportSkin(krString(m_SkinName));
    if (rsActorShared::ReadFlag(text, position, flag))
        m_bAnimation = flag;
    krString anim;
    if (rsActorShared::ReadQuotedText(text, position, anim))
        m_AnimName = anim;
    if (m_bAnimation)
        ImportAnim(krString(m_AnimName));
    // The clock is read last because ImportAnim() sets the start time to now, which would
    // overwrite the stored one. Only this step decides the answer from here on: a failed import
    // does not refuse the text.
    return ReadClockTxt(text, position);
}

rsMergeActor* rsMergeActor::Clone()
{
    rsMergeActor* copy = krNEW(krMEM_SLOT_DEFAULT, rsMergeActor);
    // The clone stands where this actor stands; it has no parent or
    // children of its own yet and gets its id when registered.
    kmMatrix local;
    copy->SetMatrix(GetMatrix(local));
    // The bones and weights must be in place before LoadSkeletons() and the imports below, which
    // blend by them.
    copy->m_Bones = m_Bones;
    for (int i = 0; i < kPartCount; ++i)
        copy->m_PartWeights[i] = m_PartWeights[i];
    if (m_bSkeleton) {
        // The import empties the bones list: keep this actor's.
        copy->m_FirstPath = m_FirstPath;
        copy->m_SecondPath = m_SecondPath;
        copy->m_Folder = m_Folder;
        copy->m_bSkeleton = true;
        copy->m_Animations.clear();
        copy->LoadSkeletons();
        if (m_bSkin)
            copy->ImportSkin(krString(m_SkinName));
        if (!m_AnimName.IsEmpty())
            copy->ImportAnim(krString(m_AnimName));
    }
    // This comes after ImportAnim(), which restarts the copy's clock and would otherwise undo the
    // copied play state.
    CopyPlayState(*copy);
    return copy;
}

/*
 * Supplies what the actors have in common: sorting imported records into mesh sets, clock
 * arithmetic, fitting geometry to a skin, attach points, debug drawing and text fields. A mesh set
 * is built against a skeleton and later drawn with a pose, the two being tied together by bone
 * index. Attach points are the same indexes, where 0 stands for the actor's own matrix and is also
 * the answer for an unknown name.
 */
#include "krWorldExample/src/rsActorShared.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/krClock.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krNumber.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"

namespace {

// The engine's built-in material that debug shapes draw with.
constexpr int kActorDebugMaterial = 3;

// A name the skeleton lacks gives 0, which callers cannot tell from a real match on bone 0.
std::int32_t BoneOf(const kgSkeletonResource& skeleton, const krString& name)
{
    std::uint32_t index = 0;
    return skeleton.FindBone(name, index) ? std::int32_t(index) : 0;
}

} // namespace

// Matches the letters anywhere in the name and in any case, on a lowered copy: "MyBIP_Arm" becomes
// "mybip_arm" and counts as Biped.
bool rsActorMeshSet::IsBiped(const kgImportMesh& record)
{
    krString lower;
    lower.AssignString(record.m_Name);
    lower.MakeLower();
    return std::strstr(lower.GetText(), "bip") != nullptr;
}

// Works in two passes, counting the records of each kind to size the containers and then filling
// them through one iterator per kind. Both passes must classify a record in the same way, or an
// iterator would run past its container's end.
void rsActorMeshSet::Build(const kgSkeletonResource& skeleton, const kgImportMeshList& records)
{
    std::size_t counts[4] = {0, 0, 0, 0}; // skin, bone, Biped bone, Biped skin
    for (const kgImportMesh& record : records) {
        const bool skinned = IsSkinned(record), biped = IsBiped(record);
        // A skinned record named "Bip_Body" adds to slot 3, an unskinned "Sword" to slot 1.
        ++counts[skinned ? (biped ? 3 : 0) : (biped ? 2 : 1)];
    }
    // Fresh meshes each time: a mesh holds device handles and is rebuilt
    // rather than reused.
    m_SkinMeshes.clear();
    m_SkinMeshes.resize(counts[0]);
    m_BoneMeshes.clear();
    m_BoneMeshes.resize(counts[1]);
    m_BoneMeshBones.assign(counts[1], 0);
    m_BipedBoneMeshes.clear();
    m_BipedBoneMeshes.resize(counts[2]);
    m_BipedBoneMeshBones.assign(counts[2], 0);
    m_BipedSkinMeshes.clear();
    m_BipedSkinMeshes.resize(counts[3]);
    m_BipedSkinSlots.assign(counts[3], 0);

    auto skin = m_SkinMeshes.begin();
    auto bone = m_BoneMeshes.begin();
    auto bipedBone = m_BipedBoneMeshes.begin();
    auto bipedSkin = m_BipedSkinMeshes.begin();
    std::size_t boneIndex = 0, bipedBoneIndex = 0;
    for (const kgImportMesh& record : records) {
        const bool skinned = IsSkinned(record), biped = IsBiped(record);
        if (skinned && !biped) {
            (skin++)->Build(skeleton, record, rsActorShared::kTextureFolder);
        } else if (skinned) {
            (bipedSkin++)->Build(skeleton, record, rsActorShared::kTextureFolder);
        } else if (!biped) {
            (bone++)->Build(record, rsActorShared::kTextureFolder);
            // The bone list runs parallel to the mesh list, so the index moves on exactly when the
            // mesh iterator does.
            m_BoneMeshBones[boneIndex++] = BoneOf(skeleton, record.m_Name);
        } else {
            (bipedBone++)->Build(record, rsActorShared::kTextureFolder);
            m_BipedBoneMeshBones[bipedBoneIndex++] = BoneOf(skeleton, record.m_Name);
        }
    }
}

// Draws the plain skin and bone meshes; the two Biped sets are left out.
void rsActorMeshSet::Draw(const kgSkeletonPose& pose)
{
    for (kgSkinMesh& mesh : m_SkinMeshes)
        mesh.Draw(pose);
    std::size_t i = 0;
    for (kgMesh& mesh : m_BoneMeshes) {
        const std::int32_t bone = m_BoneMeshBones[i++];
        // The index came from the skeleton given to Build, so it is checked against this pose, and
        // a mesh whose bone lies outside it is skipped.
        if (bone >= 0 && std::uint32_t(bone) < pose.GetBoneCount())
            mesh.Draw(pose.GetBone(std::uint32_t(bone)).m_World);
    }
}

namespace rsActorShared {

std::int64_t Now()
{
    krClockQPC clock;
    return clock.GetTime();
}

// Changes only the value its command names and returns false, with everything untouched, for words
// it does not know. Extra words after AnimStop or AnimStart are ignored, while SetAnimAccel needs
// exactly one value.
bool DoClockCommand(const krStringList& words, bool& animating, float& acceleration, std::int64_t& startTime)
{
    if (words.empty())
        return false;
    const krString& command = words[0];
    if (command.IsEqualNoCase("AnimStop") || command.IsEqualNoCase("AnimStart"))
        animating = command.IsEqualNoCase("AnimStart");
    else if (command.IsEqualNoCase("SetAnimAccel") && words.size() == 2)
        acceleration = krTextToFloat(words[1].GetText());
    else
        return false;
    // Restarting on every accepted command means a new acceleration applies from zero elapsed
    // time, not to the time already played.
    startTime = Now();
    return true;
}

// Scales the elapsed time: now 1500, start 1000 and acceleration 0.5 give 250. Subtracting in
// floating point avoids signed overflow between distant times.
std::int64_t Ticks(std::int64_t now, std::int64_t start, float acceleration)
{
    const long double product = (static_cast<long double>(now) - static_cast<long double>(start)) * acceleration;
    if (std::isnan(product))
        return 0;
    // Converting a value outside the integer's range is undefined, so the product is clamped
    // first. Where long double is no wider than double, the maximum rounds up to 2^63, which is
    // why the comparison includes equality.
    constexpr long double kHigh = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
    constexpr long double kLow = static_cast<long double>(std::numeric_limits<std::int64_t>::min());
    if (product >= kHigh)
        return std::numeric_limits<std::int64_t>::max();
    if (product <= kLow)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(product);
}

kgMatrixAnim& FindOrInsert(rsActorAnimMap& map, const krString& name)
{
    auto found = map.find(name);
    if (found == map.end())
        found = map.emplace(name, kgMatrixAnim()).first;
    return found->second;
}

krString Directory(const krString& path)
{
    krString out;
    krFileFunc::GetDirectory(out, path);
    return out;
}

krString FileName(const krString& path)
{
    krString out;
    krFileFunc::GetFileName(out, path);
    return out;
}

// Under an identity world each bone's matrix is its bind placement in model space, and the inverse
// carries vertices from there into the bone's space: a bone moved by (0, 5, 0) gets an offset of
// (0, -5, 0). The pose passed in is overwritten. Bones the skeleton or pose lacks, or whose matrix
// has no inverse, keep their offset.
void SetBindOffsets(kgImportMesh& record, const kgSkeletonResource& skeleton, kgSkeletonPose& pose)
{
    kmMatrix identity;
    identity.SetIdentity();
    pose.SetBindPose(identity, skeleton);
    for (kgImportSkinBone& bone : record.m_SkinBones) {
        std::uint32_t index = 0;
        if (!skeleton.FindBone(bone.m_Name, index) || index >= pose.GetBoneCount())
            continue;
        kmMatrix inverse;
        if (inverse.SetInverse(pose.GetBone(index).m_World))
            bone.m_Offset = inverse;
    }
}

bool TakeGeometry(kgImportMesh& record, const kgImportMesh& source, const char* name)
{
    const std::size_t n = record.m_Positions.size();
    // Everything is checked before the first assignment, so a misfit leaves the record untouched.
    // An array counts only when its flag is set: 120 positions with 118 flagged normals are
    // refused. Counts alone are compared, so the vertex order has to agree already.
    if (source.m_Positions.size() != n || (source.m_bHasTexCoords && source.m_TexCoords.size() != n) ||
        (source.m_bHasNormals && source.m_Normals.size() != n) ||
        (source.m_bHasColors && source.m_Colors.size() != n)) {
        krREPORT(krERR_WARNING, "The mesh of %s does not fit its skin", name);
        return false;
    }
    record.m_Positions = source.m_Positions;
    record.m_bHasTexCoords = source.m_bHasTexCoords;
    record.m_TexCoords = source.m_TexCoords;
    record.m_bHasNormals = source.m_bHasNormals;
    record.m_Normals = source.m_Normals;
    record.m_bHasColors = source.m_bHasColors;
    record.m_Colors = source.m_Colors;
    return true;
}

void DrawDebugBox(const kmMatrix& world)
{
    if (!g_pEngineDx8 || !g_pEngineDx8->GetPrimitiveBatcher())
        return;
    g_pEngineDx8->SetWorldMatrix(world);
    g_pEngineDx8->GetDefaultMaterial(kActorDebugMaterial).Use();
    g_pEngineDx8->GetPrimitiveBatcher()->DrawWireBox();
}

void DrawBones(kgSkeletonPose& pose)
{
    if (!g_pEngineDx8)
        return;
    kmMatrix identity;
    // The pose's bone matrices already include the actor's world, so a second one must not be
    // applied.
    identity.SetIdentity();
    g_pEngineDx8->SetWorldMatrix(identity);
    pose.DrawBones();
}

void GetAttachPoints(const kgSkeletonResource& skeleton, rsAttachPointList& points)
{
    points.clear();
    for (std::uint32_t i = 0; i < skeleton.GetBoneCount(); ++i)
        points.push_back(std::int32_t(i));
}

void GetAttachPointNames(const kgSkeletonResource& skeleton, krStringList& names)
{
    names.clear();
    for (const krString& name : skeleton.m_Names)
        names.push_back(name);
}

std::int32_t FindAttachPoint(const kgSkeletonResource& skeleton, const krString& name)
{
    return BoneOf(skeleton, name);
}

krString& GetAttachPointName(const kgSkeletonResource& skeleton, krString& out, std::int32_t attachPoint)
{
    // With 12 bones, points 0 to 11 have names, while -1 and 12 both answer "top".
    if (attachPoint >= 0 && std::uint32_t(attachPoint) < skeleton.GetBoneCount())
        out.AssignString(skeleton.m_Names[std::size_t(attachPoint)]);
    else
        out.Assign("top");
    return out;
}

// Point 0 gives the actor's world matrix rather than bone 0's, as does any point out of range, so
// an unknown name resolved to 0 attaches to the actor itself.
kmMatrix& GetAttachMatrix(const kgSkeletonPose& pose, const kmMatrix& world, kmMatrix& out, std::int32_t attachPoint)
{
    if (attachPoint <= 0 || std::uint32_t(attachPoint) >= pose.GetBoneCount())
        out = world;
    else
        out = pose.GetBone(std::uint32_t(attachPoint)).m_World;
    return out;
}

void WriteFlagText(krString& text, bool flag, const krString& value)
{
    text.AppendText(flag ? "1 \"" : "0 \"");
    text.Append(value);
    text.AppendChar('"');
}

bool ReadFlag(const krString& text, int& position, bool& flag)
{
    std::int32_t value = 0;
    if (!krString::ReadInt(value, text, position))
        return false;
    // Only the low byte decides: 257 reads as true, 256 as false.
    flag = (value & 0xFF) != 0;
    return true;
}

bool ReadQuotedText(const krString& text, int& position, krString& value)
{
    // Reads with a copy of the position, so a failed read changes neither the caller's position
    // nor the value.
    int cursor = position;
    krString read;
    if (!read.ReadQuoted(text, cursor))
        return false;
    value = std::move(read);
    position = cursor;
    return true;
}

// Takes one row of the matrix, with the second row negated for the front: an identity matrix gives
// right (1, 0, 0), front (0, -1, 0) and up (0, 0, 1).
kmVector3 FromAttachMatrix(const kmMatrix& m, AttachRow row)
{
    switch (row) {
    case AttachRow::Position: return kmVector3(m._41, m._42, m._43);
    case AttachRow::Right: return kmVector3(m._11, m._12, m._13);
    case AttachRow::Front: return kmVector3(-m._21, -m._22, -m._23);
    case AttachRow::Up: break;
    }
    return kmVector3(m._31, m._32, m._33);
}

void ReportCantLoad(const krString& path) { krREPORT(krERR_WARNING, "Can't load file %s", path.GetText()); }

// Adds no separators of its own, so the subfolder must bring them: "data", "/Skin/" and "hero.x"
// give "data/Skin/hero.x".
krString Join(const krString& folder, const char* subfolder, const krString& name)
{
    krString path;
    path.AssignString(folder);
    path.AppendText(subfolder);
    path.Append(name);
    return path;
}

} // namespace rsActorShared

// The machinery the two animated actors (rsActor and rsMergeActor) share:
// the seven mesh lists built from the records of a skin file, their
// drawing, the attach points over a skeleton's bones, the animation map,
// the play-clock arithmetic and the pieces of their text form.
//
// A skin file's records fall into four groups by two tests: skinned (at
// least one skin bone) or not, and whether the name, lower-cased, contains
// "bip". Skinned records without "bip" become skin meshes, unskinned ones
// bone meshes that follow the skeleton bone of their name (bone 0 when no
// bone has it); the "bip" groups become the Biped lists, which are kept but
// never drawn.
#pragma once
#include <cstdint>
#include <list>
#include <unordered_map>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgAnim.h"
#include "graph/kgImportMesh.h"
#include "graph/kgMesh.h"
#include "graph/kgSkeletonResource.h"
#include "krResident/src/rsResident3DTree.h"
#include "krResident/src/wdNameCtrl.h"

// Ticks between two samples of an actor's sampled animations.
constexpr std::int64_t rsACTOR_SAMPLE_STEP = 192;
// Acceleration of a new actor: ticks played per millisecond.
constexpr float rsACTOR_DEFAULT_ACCELERATION = 3.0f;

// Name of an animation to its samples; names compare without case.
using rsActorAnimMap = std::unordered_map<krString, kgMatrixAnim, wdNoCaseHash, wdNoCaseEqual,
                                          krMemSTLAllocator<std::pair<const krString, kgMatrixAnim>>>;

class rsActorMeshSet {
public:
    template <class T>
    using List = std::list<T, krMemSTLAllocator<T>>;
    using IndexList = kgImportVector<std::int32_t>;

    // Whether a record counts as skinned / as a Biped record.
    static bool IsSkinned(const kgImportMesh& record) { return !record.m_SkinBones.empty(); }
    static bool IsBiped(const kgImportMesh& record);

    // Rebuilds every list from the records against the skeleton, textures
    // looked for in "data/texture".
    void Build(const kgSkeletonResource& skeleton, const kgImportMeshList& records);
    // The skin meshes with the pose, then each bone mesh at the world matrix
    // of its bone in the pose. The Biped lists are not drawn.
    void Draw(const kgSkeletonPose& pose);

    List<kgSkinMesh> m_SkinMeshes;
    List<kgMesh> m_BoneMeshes;
    IndexList m_BoneMeshBones;
    List<kgMesh> m_BipedBoneMeshes;
    IndexList m_BipedBoneMeshBones;
    List<kgSkinMesh> m_BipedSkinMeshes;
    IndexList m_BipedSkinSlots;
};

namespace rsActorShared {

// The texture folder of the actors' meshes.
constexpr const char* kTextureFolder = "data/texture";

// The engine clock's milliseconds (krClockQPC).
std::int64_t Now();
// The animation clock's commands of both actors: "AnimStop", "AnimStart"
// and "SetAnimAccel <factor>", each of which restarts the clock at Now().
// False, with nothing changed, for any other command.
bool DoClockCommand(const krStringList& words, bool& animating, float& acceleration, std::int64_t& startTime);
// (now - start) x acceleration as a tick count, truncated toward zero; a
// product outside the 64-bit range is clamped.
std::int64_t Ticks(std::int64_t now, std::int64_t start, float acceleration);

// Samples of the actors' animations: the entry of the name, inserted empty
// when missing.
kgMatrixAnim& FindOrInsert(rsActorAnimMap& map, const krString& name);

// Directory and file-name parts of a path (either separator).
krString Directory(const krString& path);
krString FileName(const krString& path);

// Sets the pose (built from the skeleton) to the skeleton's bind pose with
// the identity as root, and gives each skin bone of the record the inverse
// of the world matrix, in that pose, of the skeleton's bone of the same
// name (no case). Bones the skeleton lacks keep their offsets.
void SetBindOffsets(kgImportMesh& record, const kgSkeletonResource& skeleton, kgSkeletonPose& pose);
// The record takes the geometry of another: positions, texture
// coordinates, normals and colours with their flags. The source's vertex
// lists must match the record's vertices one for one; otherwise the record
// is left as it was and false is answered (reported with the name).
bool TakeGeometry(kgImportMesh& record, const kgImportMesh& source, const char* name);

// Debug drawing of a movable at its world matrix: the wire unit box in the
// engine's debug material.
void DrawDebugBox(const kmMatrix& world);
// Bone lines of a pose (engine world matrix at identity).
void DrawBones(kgSkeletonPose& pose);

// Attach points over a skeleton's bones (index 0: the actor itself).
void GetAttachPoints(const kgSkeletonResource& skeleton, rsAttachPointList& points);
void GetAttachPointNames(const kgSkeletonResource& skeleton, krStringList& names);
std::int32_t FindAttachPoint(const kgSkeletonResource& skeleton, const krString& name);
krString& GetAttachPointName(const kgSkeletonResource& skeleton, krString& out, std::int32_t attachPoint);
// Index 0, or an index the pose has not: the actor's world matrix; any other
// the bone's world matrix in the pose (already posed by the caller).
kmMatrix& GetAttachMatrix(const kgSkeletonPose& pose, const kmMatrix& world, kmMatrix& out, std::int32_t attachPoint);
// An attach point's position and axes read off its attach matrix: the
// translation row, and the rows right, minus front and up.
enum class AttachRow { Position, Right, Front, Up };
kmVector3 FromAttachMatrix(const kmMatrix& m, AttachRow row);

// Text-form pieces: a flag digit and a blank-led quoted text; a small
// integer (low 8 bits) as a flag, a quoted text (unchanged when a quote is
// missing).
void WriteFlagText(krString& text, bool flag, const krString& value);
bool ReadFlag(const krString& text, int& position, bool& flag);
bool ReadQuotedText(const krString& text, int& position, krString& value);

// The warning of a model or animation file that cannot be loaded, and a
// file's path: folder, subfolder text and name joined as they stand.
void ReportCantLoad(const krString& path);
krString Join(const krString& folder, const char* subfolder, const krString& name);

} // namespace rsActorShared

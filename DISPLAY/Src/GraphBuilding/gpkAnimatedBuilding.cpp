/*
 * Runs a model whose meshes hang on the bones of an animated skeleton, either with a time that
 * keeps growing or as a door played forwards and backwards. Build finds seats and effect points by
 * bone name. Advance moves just the time, Pose turns it into bone matrices, and meshes, seats and
 * effects then read those matrices, so they show the last pose made. Occupants are borrowed
 * pointers, and effects are recognised by index and start count, because the effect manager reuses
 * its instances.
 */
#include "DISPLAY/Src/GraphBuilding/gpkAnimatedBuilding.h"

#include <cmath>
#include <cstring>
#include <string>

#include "DISPLAY/Src/GraphActor/gacActor.h"
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saPerson.h"
#include "core/krMem.h"
#include "graph/kgAnim.h"
#include "graph/kgAnimResource.h"
#include "graph/kgMesh.h"
#include "graph/kgSkeletonResource.h"

namespace {

constexpr std::int64_t kTicksPerSample = 160;
constexpr std::size_t kMaxEffectName = 63;

} // namespace

// Places the occupant by m_Matrix, which the callers refresh with FollowPose beforehand. An
// occupant no longer in state 2 is dropped here, which frees the seat without a separate call.
void gpkBuildingSeat::Apply()
{
    if (!m_pOccupant)
        return;
    if (m_pOccupant->m_LastState != 2) {
        m_pOccupant = nullptr;
        return;
    }
    kmMatrix scale;
    // The actor's own coordinates grow a hundredfold before the seat's matrix acts on them, so 0.5
    // becomes 50, while the seat's position is not scaled.
    scale.SetScaling(kmVector3(100.0f, 100.0f, 100.0f));
    if (!m_pOccupant->m_pWorldMatrix)
        m_pOccupant->SetWorldMatrix(nullptr);
    m_pOccupant->m_pWorldMatrix->SetProduct(m_Matrix, scale); // the scaling first
    m_pOccupant->m_bSeatedPose = m_bD;
}

gpkAnimatedBuilding::gpkAnimatedBuilding(const char* skeleton, const char* meshList, const char* animation,
                                         const char* textureFolder, gpkEffectManager* effects,
                                         const kmMatrix* elementMatrix, bool door)
    : m_pElementMatrix(elementMatrix), m_bDoor(door), m_pEffects(effects)
{
    // This skeleton and the animation below live just as long as the constructor, so Build must
    // take all it needs from them.
    kgSkeletonResource skel;
    if (skeleton)
        skel.Load(skeleton, 0);
    gscBoneList* bones = nullptr;
    // The skeleton has to be loaded before this call, which uses it to fill the bone list: entry i
    // is the bone that mesh i hangs on.
    gscMeshList* meshes = g_pMeshBank ? g_pMeshBank->GetMeshList(meshList, textureFolder, &skel, &bones) : nullptr;
    kgAnimResource anim;
    if (animation)
        anim.Load(animation, 1);
    Build(skel, anim, meshes, bones);
}

gpkAnimatedBuilding::gpkAnimatedBuilding(const kgSkeletonResource& skeleton, const kgAnimResource& animation,
                                         gscMeshList* meshes, gscBoneList* bones, gpkEffectManager* effects,
                                         const kmMatrix* elementMatrix, bool door)
    : m_pElementMatrix(elementMatrix), m_bDoor(door), m_pEffects(effects)
{
    Build(skeleton, animation, meshes, bones);
}

void gpkAnimatedBuilding::Build(const kgSkeletonResource& skeleton, const kgAnimResource& animation,
                                gscMeshList* meshes, gscBoneList* bones)
{
    kmMatrix identity;
    identity.SetIdentity();
    // Without an element matrix the model stands at the origin.
    const kmMatrix& root = m_pElementMatrix ? *m_pElementMatrix : identity;
    m_pPose = krNEW(krMEM_SLOT_GRAPH, kgSkeletonPose);
    m_pPose->Build(skeleton);
    kgPoseFlags flags;
    flags.m_LoopedSamples = 0;
    flags.m_Reserved = 0;
    flags.m_RootMotion = 1;
    m_pPose->SetFlags(flags);
    m_pPose->SetBindPose(root, skeleton);
    m_pMeshes = meshes;
    m_pBones = bones;
    m_pAnim = krNEW(krMEM_SLOT_GRAPH, kgMatrixAnim);
    m_pAnim->Build(skeleton, animation, kTicksPerSample);
    // Seats start at the first sample's pose, the pose they are drawn at
    // (the bind pose lacks the root track's scale to world units).
    if (m_pAnim->m_SampleCount > 0)
        Pose(false);
    // Seats and effect points, in bone order.
    for (std::uint32_t i = 0; i < skeleton.GetBoneCount(); ++i) {
        const krString& name = skeleton.m_Names[i];
        const char* text = name.GetText() ? name.GetText() : "";
        const bool seat = std::strncmp(text, "Dummy", 5) == 0;
        const bool part = std::strncmp(text, "Part_", 5) == 0;
        if (!seat && !part)
            continue;
        std::uint32_t bone = 0;
        if (!skeleton.FindBone(name, bone))
            break;
        if (seat) {
            gpkBuildingSeat s;
            s.m_Bone = std::int32_t(bone);
            s.m_Matrix = m_pPose->GetBone(bone).m_World;
            // Five characters have matched, so text[5] is at worst the terminating zero. DummyD1
            // sets the flag and Dummy1 does not; Apply hands it to the occupant as m_bSeatedPose.
            s.m_bD = text[5] == 'D';
            m_Seats.push_back(s);
        } else {
            // Part_Smoke becomes Smoke.ini. The limit counts the name without its extension, so
            // the result has at most 67 characters.
            std::string effect(text + 5);
            if (effect.size() > kMaxEffectName)
                effect.resize(kMaxEffectName);
            effect += ".ini";
            gpkPartEffect e;
            e.m_Name = krString(effect.c_str());
            e.m_Bone = std::int32_t(bone);
            m_PartEffects.push_back(e);
        }
    }
}

gpkAnimatedBuilding::~gpkAnimatedBuilding()
{
    krDELETE(m_pAnim);
    krDELETE(m_pPose);
    m_Seats.clear();
    // Must run before the list is cleared, since the list holds the indices. Stopping reads no
    // bone, so the pose may already be gone, but the effect manager must still exist.
    StopEffects();
    m_PartEffects.clear();
}

std::uint32_t gpkAnimatedBuilding::GetSampleCount() const { return m_pAnim ? m_pAnim->m_SampleCount : 0; }

void gpkAnimatedBuilding::Advance(float samples)
{
    if (!m_bDoor) {
        m_Time += samples;
        return;
    }
    // The count becomes a float before 1 is taken off, so an empty animation gives -1 and not a
    // huge unsigned number; the clamp then makes it 0.
    const float last = float(GetSampleCount()) - 1.0f;
    if (m_DoorState == gpkDOOR_OPENING) {
        m_Time += samples;
        // With 30 samples last is 29: a step of 1 from 28.5 gives 29.5, which is cut back to 29,
        // and the door rests open.
        if (m_Time > last) {
            m_Time = last < 0.0f ? 0.0f : last;
            m_DoorState = gpkDOOR_REST;
        }
    } else if (m_DoorState == gpkDOOR_CLOSING) {
        m_Time -= samples;
        if (m_Time < 0.0f) {
            m_Time = 0.0f;
            m_DoorState = gpkDOOR_REST;
        }
    }
}

void gpkAnimatedBuilding::Open()
{
    m_Time = 0.0f;
    m_DoorState = gpkDOOR_OPENING;
}

// Starts from the last sample whatever the present time, as Open starts from 0, so a door closed
// halfway through its opening first jumps to fully open.
void gpkAnimatedBuilding::Close()
{
    m_DoorState = gpkDOOR_CLOSING;
    const float last = float(GetSampleCount()) - 1.0f;
    m_Time = last < 0.0f ? 0.0f : last;
}

// The result stays in m_pPose. After a ground pass the bones remain flattened until the next
// Pose(false), and seats or effects read in between would lie at height 0.
void gpkAnimatedBuilding::Pose(bool groundPass)
{
    if (!m_pPose || !m_pAnim)
        return;
    kmMatrix root;
    root.SetIdentity();
    if (m_pElementMatrix)
        root = *m_pElementMatrix;
    // The ground pass paints the building's shadow into the ground texture,
    // seen from high above in perspective: the model is laid flat at height
    // 0, its footprint straight below it. (Standing, its canopies and roofs
    // leant away from the view's centre and their shadows stuck out past
    // the building's foot.)
    if (groundPass)
        root._13 = root._23 = root._33 = root._43 = 0.0f;
    // A time that ran past what a sample number holds restarts the loop.
    const float t = m_Time >= 0.0f && m_Time < 4.0e9f ? m_Time : 0.0f;
    // The time is cut to a whole sample without blending: 12.7 shows sample 12. The range test
    // matters because converting a negative or too large float to an unsigned integer is
    // undefined; a NaN fails the comparisons and gives 0 too.
    m_pPose->ApplyMatrixAnim(root, *m_pAnim, std::uint32_t(t));
}

void gpkAnimatedBuilding::Draw(gscGraphicContext& context, bool groundPass)
{
    Pose(groundPass);
    if (!m_pMeshes || !m_pPose)
        return;
    for (std::size_t i = 0; i < m_pMeshes->size(); ++i) {
        kgMesh* mesh = (*m_pMeshes)[i];
        if (!mesh)
            continue;
        // A missing bone list, or one shorter than the mesh list, gives -1, which the next step
        // turns into bone 0.
        const std::int32_t bone = m_pBones && i < m_pBones->size() ? (*m_pBones)[i] : -1;
        // A mesh whose name names no bone stands at the model's root.
        const std::uint32_t b = bone >= 0 && std::uint32_t(bone) < m_pPose->GetBoneCount() ? std::uint32_t(bone) : 0;
        if (m_pPose->GetBoneCount() == 0)
            continue;
        const kmMatrix world = m_pPose->GetBone(b).m_World;
        gscDrawMeshWithOverrides(context, *mesh, &world);
    }
}

// Expects this frame's pose to be made already, by Draw or Pose; posing afterwards would leave the
// occupants one pose behind.
void gpkAnimatedBuilding::UpdateSeats()
{
    for (gpkBuildingSeat& seat : m_Seats) {
        FollowPose(seat);
        seat.Apply();
    }
}

// Given null this is true as soon as one seat is free, so the seating methods sort out null
// occupants before asking.
bool gpkAnimatedBuilding::Seats(const gacActor* occupant) const
{
    for (const gpkBuildingSeat& seat : m_Seats)
        if (seat.m_pOccupant == occupant)
            return true;
    return false;
}

void gpkAnimatedBuilding::FollowPose(gpkBuildingSeat& seat) const
{
    if (m_pPose && std::uint32_t(seat.m_Bone) < m_pPose->GetBoneCount())
        seat.m_Matrix = m_pPose->GetBone(std::uint32_t(seat.m_Bone)).m_World;
}

void gpkAnimatedBuilding::SeatOccupants(gacActor* const* occupants, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        gacActor* occupant = occupants[i];
        if (!occupant)
            continue;
        if (Seats(occupant))
            continue;
        // The first free seat in bone order is taken. When all are full the occupant is left
        // unseated.
        for (gpkBuildingSeat& seat : m_Seats) {
            if (seat.m_pOccupant)
                continue;
            FollowPose(seat);
            seat.m_pOccupant = occupant;
            seat.Apply();
            // The person gets the seat's x and y cut to whole numbers, so 1234.7 becomes 1234.
            // ReseatOccupants depends on this same cut.
            if (saPerson* person = occupant->GetPerson())
                person->SetPosition(std::int32_t(seat.m_Matrix._41), std::int32_t(seat.m_Matrix._42));
            break;
        }
    }
}

// Recovers who sat where from the persons' positions alone, which works while the model's pose
// puts the seats where they were when SeatOccupants placed those persons.
void gpkAnimatedBuilding::ReseatOccupants(gacActor* const* occupants, std::size_t count)
{
    // The seats follow the model's present pose (none was drawn yet).
    Pose(false);
    for (std::size_t i = 0; i < count; ++i) {
        gacActor* occupant = occupants[i];
        const saPerson* person = occupant ? occupant->GetPerson() : nullptr;
        if (!person)
            continue;
        if (Seats(occupant))
            continue;
        for (gpkBuildingSeat& seat : m_Seats) {
            if (seat.m_pOccupant)
                continue;
            FollowPose(seat);
            // Both sides are cut alike, so exact comparison works: a person at (1234, 560) fits a
            // seat at (1234.7, 560.2). Seats with equal whole coordinates are handed out in bone
            // order, and a person who fits none stays unseated.
            if (person->m_Position[0] != float(std::int32_t(seat.m_Matrix._41)) ||
                person->m_Position[1] != float(std::int32_t(seat.m_Matrix._42)))
                continue;
            seat.m_pOccupant = occupant;
            seat.Apply();
            break;
        }
    }
}

// Has to be called before a seated actor is destroyed, because UpdateSeats reads through the
// pointer. One match is enough, since both seating methods refuse an occupant who already has a
// seat.
void gpkAnimatedBuilding::ForgetOccupant(const gacActor* occupant)
{
    for (gpkBuildingSeat& seat : m_Seats) {
        if (seat.m_pOccupant == occupant) {
            seat.m_pOccupant = nullptr;
            return;
        }
    }
}

kmVector3 gpkAnimatedBuilding::BonePosition(std::int32_t bone) const
{
    // A bone index out of range falls back to the element's own position, or to the origin without
    // an element matrix.
    if (!m_pPose || bone < 0 || std::uint32_t(bone) >= m_pPose->GetBoneCount())
        return m_pElementMatrix ? m_pElementMatrix->GetPosition() : kmVector3(0.0f, 0.0f, 0.0f);
    return m_pPose->GetBone(std::uint32_t(bone)).m_World.GetPosition();
}

void gpkAnimatedBuilding::StartEffects()
{
    if (m_bEffectsStarted || !m_pEffects)
        return;
    m_bEffectsStarted = true;
    // The spawn points come from the bones, so the model is posed standing first; an earlier
    // ground pass may have left them flattened.
    Pose(false);
    for (gpkPartEffect& e : m_PartEffects) {
        e.m_Index = m_pEffects->Spawn(e.m_Name.GetText(), BonePosition(e.m_Bone), false);
        const gpkEffectInstance* instance = m_pEffects->GetInstance(e.m_Name.GetText(), e.m_Index);
        // The start count marks this particular run of the instance, for OwnInstance to compare
        // later.
        e.m_Start = instance ? instance->m_Starts : 0;
    }
}

// An index alone does not prove ownership. If the effect was spawned at start count 5 and the
// instance has since been started again for someone else, the count is 6 and null comes back.
gpkEffectInstance* gpkAnimatedBuilding::OwnInstance(const gpkPartEffect& e) const
{
    gpkEffectInstance* instance =
        e.m_Index >= 0 && m_pEffects ? m_pEffects->GetInstance(e.m_Name.GetText(), e.m_Index) : nullptr;
    // A burst that finished on its own may since run for another owner.
    return instance && instance->m_bActive && instance->m_Starts == e.m_Start ? instance : nullptr;
}

void gpkAnimatedBuilding::StopEffects()
{
    // Forgetting the indices keeps a later owner of a reused instance safe
    // from this model.
    for (gpkPartEffect& e : m_PartEffects) {
        // OwnInstance gives null when there is no effect manager, so m_pEffects needs no test of
        // its own here.
        if (OwnInstance(e))
            m_pEffects->Stop(e.m_Name.GetText(), e.m_Index);
        e.m_Index = -1;
    }
}

void gpkAnimatedBuilding::MoveEffects()
{
    if (!m_pEffects)
        return;
    for (const gpkPartEffect& e : m_PartEffects) {
        gpkEffectInstance* instance = OwnInstance(e);
        if (!instance)
            continue;
        const kmVector3 p = BonePosition(e.m_Bone);
        // The instance's position and that of its emitters are stored apart, so both have to be
        // moved.
        instance->m_Position = p;
        gpkEffectContainer::SetEmitterPosition(*instance, p);
    }
}

// Null when the list is missing or empty. The first entry can itself be null, a case Draw also
// allows for.
kgMesh* gpkAnimatedBuilding::GetFirstMesh() const
{
    return m_pMeshes && !m_pMeshes->empty() ? (*m_pMeshes)[0] : nullptr;
}

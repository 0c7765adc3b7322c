// The animated model of a park building: rigid meshes, each hung on the
// skeleton bone of its name, moved by a skeletal animation sampled once at
// construction (one matrix per bone every 160 ticks). The skeleton also
// carries the fittings: bones named "Dummy..." are seats on which the
// building's occupants are placed and follow the animation (a capital D
// after "Dummy" marks the seated pose), bones named "Part_<name>" are
// effect points where the effect "<name>.ini" runs and follows the bone.
// A door model opens (plays forward once) and closes (backward once) on
// command instead of looping.
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "core/krMemSTL.h"
#include "core/krString.h"
#include "math/kmMatrix.h"

class gacActor;
class gpkEffectInstance;
class gpkEffectManager;
class gscGraphicContext;
class gscMeshElement;
class kgMatrixAnim;
class gpkEffectInstance;
class kgMesh;
class kgSkeletonPose;
class kgSkeletonResource;
class kgAnimResource;

struct gpkPartEffect {
    krString m_Name; // the bone name after "Part_" (at most 63 characters) + ".ini"
    std::int32_t m_Bone = 0;
    std::int32_t m_Index = -1; // the instance index the effect manager gave; -1 not running
    std::uint32_t m_Start = 0; // the instance's start count at the model's start
};

class gpkBuildingSeat {
public:
    // The occupant takes the seat's pose while its person is seated (state
    // 2); otherwise the seat frees itself and leaves the occupant alone.
    void Apply();

    kmMatrix m_Matrix;
    std::int32_t m_Bone = 0;
    bool m_bD = false;
    gacActor* m_pOccupant = nullptr;
};

enum gpkDoorState : std::int32_t { gpkDOOR_OPENING = 0, gpkDOOR_CLOSING = 1, gpkDOOR_REST = 2 };

class gpkAnimatedBuilding {
public:
    // elementMatrix: the owning element's world matrix, the root of every
    // pose (not owned; it must outlive the model).
    gpkAnimatedBuilding(const char* skeleton, const char* meshList, const char* animation, const char* textureFolder,
                        gpkEffectManager* effects, const kmMatrix* elementMatrix, bool door);
    // From resources already loaded (the same steps; tests and tools).
    gpkAnimatedBuilding(const kgSkeletonResource& skeleton, const kgAnimResource& animation, gscMeshList* meshes,
                        gscBoneList* bones, gpkEffectManager* effects, const kmMatrix* elementMatrix, bool door);
    ~gpkAnimatedBuilding();
    gpkAnimatedBuilding(const gpkAnimatedBuilding&) = delete;
    gpkAnimatedBuilding& operator=(const gpkAnimatedBuilding&) = delete;

    void Advance(float samples);
    void Open();
    void Close();
    // Poses sample trunc(time) (modulo the sample count) under the element
    // matrix (height 0 in a ground pass) and draws every mesh at its bone.
    void Draw(gscGraphicContext& context, bool groundPass);
    void Pose(bool groundPass);
    void UpdateSeats();
    void SeatOccupants(gacActor* const* occupants, std::size_t count);
    // After a loaded game: each occupant that holds no seat takes the first
    // free seat on the cell its person stands on (where a seat put it
    // before the save), and none is moved; one standing elsewhere stays
    // unseated.
    void ReseatOccupants(gacActor* const* occupants, std::size_t count);
    void ForgetOccupant(const gacActor* occupant);
    // Starts the effect points' effects, once in the model's life.
    void StartEffects();
    // Stops the effects this model started; they are not restarted.
    void StopEffects();
    // The running effects follow their bones.
    void MoveEffects();
    kgMesh* GetFirstMesh() const;

    float GetTime() const { return m_Time; }
    std::int32_t GetDoorState() const { return m_DoorState; }
    std::uint32_t GetSampleCount() const;
    const std::vector<gpkBuildingSeat, krMemSTLAllocator<gpkBuildingSeat>>& GetSeats() const { return m_Seats; }
    const std::vector<gpkPartEffect, krMemSTLAllocator<gpkPartEffect>>& GetPartEffects() const { return m_PartEffects; }
    const kgSkeletonPose* GetPose() const { return m_pPose; }
    bool HaveEffectsStarted() const { return m_bEffectsStarted; }

private:
    // Whether a seat holds the occupant already.
    bool Seats(const gacActor* occupant) const;
    // The seat's place from its bone in the present pose.
    void FollowPose(gpkBuildingSeat& seat) const;
    void Build(const kgSkeletonResource& skeleton, const kgAnimResource& animation, gscMeshList* meshes,
               gscBoneList* bones);
    kmVector3 BonePosition(std::int32_t bone) const;
    // The entry's instance while it still runs the start this model made;
    // null once it finished, was stopped or serves another start.
    gpkEffectInstance* OwnInstance(const gpkPartEffect& e) const;

    kgSkeletonPose* m_pPose = nullptr;
    kgMatrixAnim* m_pAnim = nullptr;
    gscBoneList* m_pBones = nullptr;  // the mesh bank's (not owned)
    gscMeshList* m_pMeshes = nullptr; // the mesh bank's (not owned)
    std::vector<gpkPartEffect, krMemSTLAllocator<gpkPartEffect>> m_PartEffects;
    bool m_bEffectsStarted = false;
    const kmMatrix* m_pElementMatrix;
    float m_Time = 0.0f;
    bool m_bDoor;
    std::int32_t m_DoorState = gpkDOOR_REST;
    std::vector<gpkBuildingSeat, krMemSTLAllocator<gpkBuildingSeat>> m_Seats;
    gpkEffectManager* m_pEffects;
};

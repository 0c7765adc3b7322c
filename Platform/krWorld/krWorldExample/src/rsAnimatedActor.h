// rsAnimatedActor: what the two animated actors (rsActor, one model, and
// rsMergeActor, two models merged) have in common. Each has a skeleton it
// draws and a pose of it, the meshes of one skin file, a map of sampled
// animations and a play clock; the base answers the commands, the drawing,
// the attach points and the text form's common pieces over those, and
// leaves the skeleton import, the skin and animation imports and the
// posing to the actor.
//
// Commands answered here: "ImportSkin name", "ImportAnim name",
// "AnimStop", "AnimStart", "SetAnimAccel value".
//
// Text form: "0", a blank, the movable form, a line feed, the actor's own
// skeleton piece, then separated by single blanks: the skin flag and quoted
// skin name, the animation flag and quoted animation name, the start
// time's low 32 bits ("%d") and the acceleration ("%f").
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "graph/kgAnim.h"
#include "graph/kgSkeletonResource.h"
#include "krResident/src/rsMovable.h"
#include "krWorldExample/src/rsActorShared.h"

class rsAnimatedActor : public rsMovable {
public:
    rsAnimatedActor();
    ~rsAnimatedActor() override;

    bool DoInstruction(const krStringList& words) override;
    bool Write(krStream& stream) override;
    bool Read(krStream& stream) override;
    void WriteTxt(krString& text) override;
    // Nothing without a skeleton; the bones' lines without a skin, else the
    // skin's meshes, in the pose of the present time.
    void Draw() override;
    void DrawDebugShape() override;

    void GetAttachPoints(rsAttachPointList& points) override;
    void GetAttachPointNames(krStringList& names) override;
    std::int32_t FindAttachPoint(const krString& name) override;
    krString& GetAttachPointName(krString& out, std::int32_t attachPoint) override;
    kmVector3& GetAttachPosition(kmVector3& out, std::int32_t attachPoint) override;
    kmVector3& GetAttachScale(kmVector3& out, std::int32_t attachPoint) override;
    float GetAttachHeading(std::int32_t attachPoint) override;
    float GetAttachPitch(std::int32_t attachPoint) override;
    float GetAttachRoll(std::int32_t attachPoint) override;
    kmVector3& GetAttachUp(kmVector3& out, std::int32_t attachPoint) override;
    kmVector3& GetAttachFront(kmVector3& out, std::int32_t attachPoint) override;
    kmVector3& GetAttachRight(kmVector3& out, std::int32_t attachPoint) override;
    kmMatrix& GetAttachMatrix(kmMatrix& out, std::int32_t attachPoint) override;

    virtual void ImportSkin(const krString& name) = 0;
    virtual void ImportAnim(const krString& name) = 0;
    // Poses the skeleton for the engine clock's present time.
    virtual void UpdatePose();
    // Poses for a given engine-clock time.
    virtual void UpdatePoseAt(std::int64_t now) = 0;

    // State, for the tools and the tests.
    const krString& GetFolder() const { return m_Folder; }
    const krString& GetSkinName() const { return m_SkinName; }
    const krString& GetAnimName() const { return m_AnimName; }
    bool HasSkeleton() const { return m_bSkeleton; }
    bool HasSkin() const { return m_bSkin; }
    bool IsAnimating() const { return m_bAnimation; }
    std::int64_t GetStartTime() const { return m_StartTime; }
    void SetStartTime(std::int64_t time) { m_StartTime = time; }
    float GetAcceleration() const { return m_Acceleration; }
    const rsActorMeshSet& GetMeshes() const { return m_Meshes; }
    const rsActorAnimMap& GetAnimations() const { return m_Animations; }
    const kgSkeletonResource& GetSkeleton() const { return m_Skeleton; }
    const kgSkeletonPose& GetPose() const { return m_Pose; }

protected:
    // The text form's skeleton piece (flag and quoted path or paths).
    virtual void WriteSkeletonTxt(krString& text) = 0;
    // The text form's last two values, the start time and the acceleration;
    // false (reported with the class name) when the acceleration is missing.
    bool ReadClockTxt(const krString& text, int& position);
    // Whether there is a skeleton to import onto; without one, the warning
    // that "what" (e.g. "la skin") needs one, once while "once" holds.
    bool CanImport(bool& once, const char* what, const krString& name) const;
    // The skin and play state a clone takes over after its imports.
    void CopyPlayState(rsAnimatedActor& copy) const;

    krString m_Folder;
    krString m_SkinName;
    krString m_AnimName;
    bool m_bSkeleton = false;
    bool m_bSkin = false;
    bool m_bAnimation = false;
    // The skeleton drawn and the pose it is drawn in.
    kgSkeletonResource m_Skeleton;
    kgSkeletonPose m_Pose;
    rsActorMeshSet m_Meshes;
    rsActorAnimMap m_Animations;
    std::int64_t m_StartTime = 0;
    float m_Acceleration = rsACTOR_DEFAULT_ACCELERATION;
};

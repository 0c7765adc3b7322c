// rsActor: the single-model animated actor. It has one skeleton (an .x text
// model named by its path), the skin and static meshes of one skin file
// (in the "Skin" subfolder of the skeleton's folder, its geometry replaced
// by the "Mesh" subfolder's file of the same name when there is one) and a
// map of sampled animations (the "Anim" subfolder) from which a play list
// is played.
//
// Commands: "ImportSquel path", "ImportSkin name", "ImportAnim name",
// "AnimStop", "AnimStart", "SetAnimAccel value".
//
// Text form: "0", a blank, the movable form, a line feed, then separated by
// single blanks: the skeleton flag and quoted skeleton path, the skin flag
// and quoted skin name, the animation flag and quoted animation name, the
// start time's low 32 bits ("%d") and the acceleration ("%f"). Reading it
// imports the skeleton, skin and animation whose flags are set; the flags
// then follow from those imports (a skeleton flag is never set without a
// loaded skeleton).
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "graph/kgAnim.h"
#include "graph/kgSkeletonResource.h"
#include "krResident/src/rsMovable.h"
#include "krWorldExample/src/rsActorShared.h"

class rsActor : public rsMovable {
public:
    static constexpr std::int32_t kClassID = 10;

    rsActor();
    ~rsActor() override;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsActor"; }
    rsResident* CreateInstance() const override;
    bool DoInstruction(const krStringList& words) override;
    bool Write(krStream& stream) override;
    bool Read(krStream& stream) override;
    void WriteTxt(krString& text) override;
    bool ReadTxt(const krString& text, int& position) override;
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

    // A new, unregistered actor with the same skeleton, skin, animation and
    // play state and local matrix, without parent or children (meshes and
    // samples rebuilt from the files).
    virtual rsActor* Clone();
    // Poses the skeleton for the engine clock's present time.
    virtual void UpdatePose();

    // False (reported) when the skeleton file does not load; the actor is
    // then unchanged.
    bool ImportSkeleton(const krString& path);
    void ImportSkin(const krString& name);
    void ImportSkinWithMesh(const krString& name);
    // False when the mesh file does not load or does not fit the record.
    bool ReplaceSkinGeometry(kgImportMesh& record, const krString& name);
    void ImportAnim(const krString& name);
    // The play-list entry and its sample at a tick time.
    void SelectPlayListFrame(std::int64_t ticks, std::uint32_t& entry, std::uint32_t& sample) const;
    // Poses for a given engine-clock time.
    void UpdatePoseAt(std::int64_t now);

    // State, for the tools and the tests.
    const krString& GetSkeletonPath() const { return m_SkeletonPath; }
    const krString& GetFolder() const { return m_Folder; }
    const krString& GetSkinName() const { return m_SkinName; }
    const krString& GetAnimName() const { return m_AnimName; }
    const krStringList& GetPlayList() const { return m_PlayList; }
    std::uint32_t GetPlayListSamples() const { return m_PlayListSamples; }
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

    // Lets the once-per-process warnings speak again (tests).
    static void ResetWarnings();

private:
    // The skin import over the skin file, with or without the mesh file.
    void ImportSkinFile(const krString& name, bool withMesh);

    krString m_SkeletonPath;
    krString m_Folder;
    krString m_SkinName;
    krString m_AnimName;
    krStringList m_PlayList;
    bool m_bSkeleton = false;
    bool m_bSkin = false;
    bool m_bAnimation = false;
    kgSkeletonResource m_Skeleton;
    kgSkeletonPose m_Pose;
    rsActorMeshSet m_Meshes;
    rsActorAnimMap m_Animations;
    std::uint32_t m_PlayListSamples = 0;
    std::int64_t m_StartTime = 0;
    float m_Acceleration = rsACTOR_DEFAULT_ACCELERATION;
};

// rsMergeActor: an animated, skinned character merged from two models. Each
// model is named by the path of its skeleton file (an .x text model that
// also holds the model's skinned mesh); the files that belong to a model
// carry its skeleton file's name and lie in the subfolders "Mesh", "Skin"
// and "Anim" of the actor's folder.
//
// The merge follows the bones list: each listed bone takes a blend of the
// two models' bones at its weight, and the vertices it moves a blend of the
// two meshes; every other bone and vertex comes from the first model. The
// actor's own skeleton import empties the list, so after an import through
// the commands the merged model is the first model with its animation.
//
// Commands: "ImportSquel first second", "ImportSkin name", "ImportAnim
// name", "AnimStop", "AnimStart", "SetAnimAccel value".
//
// Text form: "0", a blank, the movable form, a line feed, then separated by
// single blanks: the skeleton flag, the two quoted skeleton paths, the skin
// flag, the quoted skin name, the animation flag, the quoted animation name,
// the start time's low 32 bits ("%d") and the acceleration ("%f"). Reading
// it imports again what the flags say.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "graph/kgAnim.h"
#include "graph/kgAnimResource.h"
#include "graph/kgImportMesh.h"
#include "graph/kgSkeletonResource.h"
#include "krResident/src/rsMovable.h"
#include "krWorldExample/src/rsActorShared.h"

// A bone merged from both models: its Biped name, its body part's code and
// its weight (0 keeps the first model, 1 takes the second).
struct rsMergeBone {
    krString m_Name;
    std::int32_t m_Part = 0;
    float m_Weight = 0.0f;
};
using rsMergeBoneList = kgImportVector<rsMergeBone>;

// Appends the bones of one body part (1 head, 2 arms, 4 legs, 8 spine,
// 16 tail) with the part's code and the weight. Any other part is reported
// ("BuildBonesList(), unknown body part: %d") and appends nothing.
void BuildBonesList(rsMergeBoneList& list, std::int32_t part, float weight);

class rsMergeActor : public rsMovable {
public:
    static constexpr std::int32_t kClassID = 17;
    static constexpr int kPartCount = 5;

    rsMergeActor();
    ~rsMergeActor() override;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsMergeActor"; }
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

    // A new, unregistered merge actor with the same models, skin, animation,
    // play state, bones list and local matrix, without parent or children
    // (the meshes and samples are rebuilt from the files).
    virtual rsMergeActor* Clone();
    // Poses the merged skeleton for the engine clock's present time.
    virtual void UpdatePose();

    // Stores a skeleton path (which 1: first, else second) and imports both
    // models when both paths are known.
    void ImportSkeleton(const krString& path, std::int32_t which);
    void LoadSkeletons();
    void ImportSkin(const krString& name);
    void MergeSkinMesh(kgImportMesh& record);
    void ImportAnim(const krString& name);
    void RebuildBonesList(std::int32_t mask);
    // Poses for a given engine-clock time.
    void UpdatePoseAt(std::int64_t now);

    // State, for the tools and the tests.
    const krString& GetFirstPath() const { return m_FirstPath; }
    const krString& GetSecondPath() const { return m_SecondPath; }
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
    const kgSkeletonResource& GetSkeleton() const { return m_Merged; }
    const kgSkeletonPose& GetPose() const { return m_MergedPose; }
    const rsMergeBoneList& GetBonesList() const { return m_Bones; }
    const kgImportMesh& GetSourceMesh(int n) const { return n == 0 ? m_FirstSource : m_SecondSource; }

    // Lets the once-per-process warnings speak again (tests).
    static void ResetWarnings();

private:
    krString m_FirstPath;
    krString m_SecondPath;
    krString m_Folder;
    krString m_SkinName;
    krString m_AnimName;
    bool m_bSkeleton = false;
    bool m_bSkin = false;
    bool m_bAnimation = false;
    rsActorMeshSet m_Meshes;
    rsActorAnimMap m_Animations;
    std::int64_t m_StartTime = 0;
    float m_Acceleration = rsACTOR_DEFAULT_ACCELERATION;
    kgSkeletonResource m_Merged;
    kgSkeletonResource m_First;
    kgSkeletonResource m_Second;
    kgSkeletonPose m_MergedPose;
    kgSkeletonPose m_FirstPose;
    kgSkeletonPose m_SecondPose;
    kgImportMesh m_FirstSource;
    kgImportMesh m_SecondSource;
    kgAnimResource m_FirstAnim;
    kgAnimResource m_SecondAnim;
    rsMergeBoneList m_Bones;
    float m_PartWeights[kPartCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Whether both skeleton files loaded in the last skeleton import.
    bool m_bLoaded = false;
};

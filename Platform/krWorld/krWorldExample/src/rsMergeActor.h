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
#include "krWorldExample/src/rsAnimatedActor.h"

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

class rsMergeActor : public rsAnimatedActor {
public:
    static constexpr std::int32_t kClassID = 17;
    static constexpr int kPartCount = 5;

    rsMergeActor();
    ~rsMergeActor() override;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsMergeActor"; }
    rsResident* CreateInstance() const override;
    bool DoInstruction(const krStringList& words) override;
    bool ReadTxt(const krString& text, int& position) override;

    // A new, unregistered merge actor with the same models, skin, animation,
    // play state, bones list and local matrix, without parent or children
    // (the meshes and samples are rebuilt from the files).
    virtual rsMergeActor* Clone();

    // Stores a skeleton path (which 1: first, else second) and imports both
    // models when both paths are known.
    void ImportSkeleton(const krString& path, std::int32_t which);
    void LoadSkeletons();
    void ImportSkin(const krString& name) override;
    void MergeSkinMesh(kgImportMesh& record);
    void ImportAnim(const krString& name) override;
    void RebuildBonesList(std::int32_t mask);
    // Poses the merged skeleton for a given engine-clock time.
    void UpdatePoseAt(std::int64_t now) override;

    // State, for the tools and the tests. The skeleton and pose are the
    // merged model's.
    const krString& GetFirstPath() const { return m_FirstPath; }
    const krString& GetSecondPath() const { return m_SecondPath; }
    const rsMergeBoneList& GetBonesList() const { return m_Bones; }
    const kgImportMesh& GetSourceMesh(int n) const { return n == 0 ? m_FirstSource : m_SecondSource; }

    // Lets the once-per-process warnings speak again (tests).
    static void ResetWarnings();

protected:
    void WriteSkeletonTxt(krString& text) override;

private:
    krString m_FirstPath;
    krString m_SecondPath;
    kgSkeletonResource m_First;
    kgSkeletonResource m_Second;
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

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
#include "krWorldExample/src/rsAnimatedActor.h"

class rsActor : public rsAnimatedActor {
public:
    static constexpr std::int32_t kClassID = 10;

    rsActor();
    ~rsActor() override;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsActor"; }
    rsResident* CreateInstance() const override;
    bool DoInstruction(const krStringList& words) override;
    bool ReadTxt(const krString& text, int& position) override;

    // A new, unregistered actor with the same skeleton, skin, animation and
    // play state and local matrix, without parent or children (meshes and
    // samples rebuilt from the files).
    virtual rsActor* Clone();

    // False (reported) when the skeleton file does not load; the actor is
    // then unchanged.
    bool ImportSkeleton(const krString& path);
    void ImportSkin(const krString& name) override;
    void ImportSkinWithMesh(const krString& name);
    // False when the mesh file does not load or does not fit the record.
    bool ReplaceSkinGeometry(kgImportMesh& record, const krString& name);
    void ImportAnim(const krString& name) override;
    // The play-list entry and its sample at a tick time.
    void SelectPlayListFrame(std::int64_t ticks, std::uint32_t& entry, std::uint32_t& sample) const;
    void UpdatePoseAt(std::int64_t now) override;

    // State, for the tools and the tests.
    const krString& GetSkeletonPath() const { return m_SkeletonPath; }
    const krStringList& GetPlayList() const { return m_PlayList; }
    std::uint32_t GetPlayListSamples() const { return m_PlayListSamples; }

    // Lets the once-per-process warnings speak again (tests).
    static void ResetWarnings();

protected:
    void WriteSkeletonTxt(krString& text) override;

private:
    // The skin import over the skin file, with or without the mesh file.
    void ImportSkinFile(const krString& name, bool withMesh);

    krString m_SkeletonPath;
    krStringList m_PlayList;
    std::uint32_t m_PlayListSamples = 0;
};

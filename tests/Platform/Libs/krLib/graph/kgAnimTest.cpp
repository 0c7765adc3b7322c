#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "../core/krStringTestReports.h"
#include "core/krBinaryReader.h"
#include "graph/kgAnim.h"
#include "graph/kgVMeshXMdl.h"
#include "graph/kgXFileImport.h"
#include "support/EngineTest.h"

namespace fs = std::filesystem;

namespace {

const std::int32_t kParse = kgXFileImport::ParseErrorKind();

bool Contains(const krTestReportCapture& capture, const std::string& text)
{
    for (const auto& r : capture.Reports())
        if (r.text.find(text) != std::string::npos)
            return true;
    return false;
}

void ExpectMatrixNear(const kmMatrix& a, const kmMatrix& b, float tolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "element " << r << "," << c;
}

kmMatrix Translation(float x, float y, float z)
{
    kmMatrix m;
    m.SetTranslation(kmVector3(x, y, z));
    return m;
}

kmMatrix RotationZ(float angle)
{
    kmMatrix m;
    m.SetRotationZ(angle);
    return m;
}

// A three-bone chain Hip -> Spine -> (unnamed) with hand-checkable frames:
// the root is translated by 100 in x (scaled by 0.01 to 1), Spine is turned
// a quarter about z and moved 2 along x, the tip is moved 3 along x.
const char* const kChain = R"(xof 0303txt 0032
Frame Hip {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 100.0,0.0,0.0,1.0;; }
 Frame Spine {
  FrameTransformMatrix { 0.0,1.0,0.0,0.0, -1.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, 2.0,0.0,0.0,1.0;; }
  Frame {
   FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 3.0,0.0,0.0,1.0;; }
  }
 }
 Frame { }
}
)";

// Two tracks: Hip keyed at 1000 and 1480 (gap filled at 160 and 320 after
// the start is moved to 0), Spine keyed at 0, 160, 320 and 3200.
const char* const kAnim = R"(xof 0303txt 0032
AnimationSet Walk {
 Animation {
  AnimationKey {
   4;
   2;
   1000;16;1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;;,
   1480;16;1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 3.0,0.0,0.0,1.0;;;
  }
  { Hip }
 }
 Animation {
  AnimationKey {
   4;
   4;
   0;16;1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;;,
   160;16;1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,1.0,1.0;;,
   320;16;1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,2.0,1.0;;,
   3200;16;1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,3.0,1.0;;;
  }
  { Spine }
 }
}
)";

class kgAnimTest : public EngineTest {
protected:
    fs::path Write(const char* name, const std::string& text)
    {
        const fs::path path = Scratch() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void LoadChain(kgSkeletonResource& skeleton)
    {
        ASSERT_TRUE(skeleton.LoadFrameHierarchy(Write("chain.x", kChain).string().c_str()));
    }
    void LoadAnim(kgAnimResource& anim) { ASSERT_TRUE(anim.LoadXAnimations(Write("walk.x", kAnim).string().c_str())); }
    template <class R>
    bool RoundTrip(R& from, R& to)
    {
        kgModelCacheWriter writer;
        if (!from.WriteCacheImage(writer))
            return false;
        return to.ReadCacheImage(writer.GetBuffer().data(), writer.GetBuffer().size(), "mem", krString(""));
    }
};

TEST_F(kgAnimTest, SkeletonFromFrameHierarchy)
{
    kgSkeletonResource skeleton;
    LoadChain(skeleton);
    ASSERT_EQ(skeleton.GetBoneCount(), 4u);
    EXPECT_STREQ(skeleton.m_Names[2].GetText(), "ajoutNameBone0");
    EXPECT_STREQ(skeleton.m_Names[3].GetText(), "ajoutNameBone1");
    const std::vector<std::int32_t> parents(skeleton.m_Parents.begin(), skeleton.m_Parents.end());
    EXPECT_EQ(parents, (std::vector<std::int32_t>{-1, 0, 1, 0}));
    ASSERT_EQ(skeleton.m_Children[0].size(), 2u);
    EXPECT_EQ(skeleton.m_Children[0][1], 3u);
    // The root's matrix is scaled by 0.01, children's are kept as written.
    EXPECT_FLOAT_EQ(skeleton.m_BindMatrices[0]._11, 0.01f);
    EXPECT_FLOAT_EQ(skeleton.m_BindMatrices[0]._41, 1.0f);
    EXPECT_FLOAT_EQ(skeleton.m_BindMatrices[1]._41, 2.0f);
    EXPECT_TRUE(skeleton.IsConsistent());

    std::uint32_t index = 0;
    EXPECT_TRUE(skeleton.FindBone("spine", index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(skeleton.FindBone("Tail", index));
    kgImportVector<krString> names;
    names.push_back(krString("SPINE"));
    names.push_back(krString("Tail"));
    skeleton.ClearBoneFlags(names);
    EXPECT_EQ(skeleton.m_Flags[1], 0u);
    EXPECT_EQ(skeleton.m_Flags[2], 1u);

    krTestReportCapture capture({krERR_WARNING});
    kgSkeletonResource missing;
    EXPECT_FALSE(missing.LoadFrameHierarchy((Scratch() / "none.x").string().c_str()));
    EXPECT_TRUE(Contains(capture, "non lu"));
}

TEST_F(kgAnimTest, SkeletonCacheRoundTripsAndRefusesBrokenTrees)
{
    kgSkeletonResource skeleton, copy;
    LoadChain(skeleton);
    ASSERT_TRUE(RoundTrip(skeleton, copy));
    ASSERT_EQ(copy.GetBoneCount(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(copy.m_BindMatrices[i] == skeleton.m_BindMatrices[i]);
        EXPECT_STREQ(copy.m_Names[i].GetText(), skeleton.m_Names[i].GetText());
        EXPECT_EQ(copy.m_Parents[i], skeleton.m_Parents[i]);
    }

    // A parent after its child, a table shorter than the others and a child
    // index out of range all break what the pose relies on.
    krTestReportCapture capture({krERR_WARNING, krERR_FAILED, kParse});
    const auto refused = [&](auto damage) {
        kgSkeletonResource bad, read;
        LoadChain(bad);
        damage(bad);
        return !RoundTrip(bad, read) && read.GetBoneCount() == 0;
    };
    EXPECT_TRUE(refused([](kgSkeletonResource& s) { s.m_Parents[1] = 2; }));
    EXPECT_TRUE(refused([](kgSkeletonResource& s) { s.m_Flags.pop_back(); }));
    EXPECT_TRUE(refused([](kgSkeletonResource& s) { s.m_Children[1][0] = 9; }));
}

TEST_F(kgAnimTest, AnimationKeysAreRebasedGapFilledAndCached)
{
    kgAnimResource anim;
    LoadAnim(anim);
    ASSERT_EQ(anim.m_Tracks.size(), 2u);
    const kgAnimTrack& hip = anim.m_Tracks[0];
    EXPECT_STREQ(hip.m_Name.GetText(), "Hip");
    const std::vector<std::int64_t> keys(hip.m_Keys.begin(), hip.m_Keys.end());
    EXPECT_EQ(keys, (std::vector<std::int64_t>{0, 160, 320, 480}));
    EXPECT_FLOAT_EQ(hip.m_Matrices[2]._41, 0.0f); // a filled key repeats the previous one
    EXPECT_FLOAT_EQ(hip.m_Matrices[3]._41, 3.0f);
    EXPECT_EQ(anim.m_Tracks[1].m_Keys.size(), 21u); // 0..3200 every 160
    EXPECT_EQ(anim.m_Duration, 3200);               // the longest track, not the sum

    kgAnimResource copy;
    ASSERT_TRUE(RoundTrip(anim, copy));
    ASSERT_EQ(copy.m_Tracks.size(), 2u);
    EXPECT_EQ(copy.m_Duration, 3200);
    EXPECT_EQ(copy.m_Tracks[1].m_Keys, anim.m_Tracks[1].m_Keys);
    EXPECT_TRUE(copy.m_Tracks[1].m_Matrices[20] == anim.m_Tracks[1].m_Matrices[20]);

    // A track whose matrices do not match its keys is refused.
    krTestReportCapture capture({krERR_WARNING, krERR_FAILED, kParse});
    anim.m_Tracks[0].m_Matrices.pop_back();
    kgAnimResource bad;
    EXPECT_FALSE(RoundTrip(anim, bad));
    EXPECT_TRUE(bad.m_Tracks.empty());

    // An Animation block without its braces is reported, not trusted.
    kgAnimResource broken;
    EXPECT_TRUE(broken.LoadXAnimations(Write("broken.x", "Animation { } Animation {").string().c_str()));
    EXPECT_GE(capture.Count(kParse), 1u);
    EXPECT_FALSE(broken.LoadXAnimations((Scratch() / "none.x").string().c_str()));
    EXPECT_TRUE(Contains(capture, "Can't load file"));
}

TEST_F(kgAnimTest, TrackSamplingBetweenAndOutsideKeys)
{
    kgAnimTrack track;
    track.m_Keys.push_back(0);
    track.m_Keys.push_back(320);
    track.m_Matrices.push_back(Translation(0, 0, 0));
    track.m_Matrices.push_back(Translation(4, 0, 0));
    kmMatrix m;
    track.GetMatrix(m, 80);
    EXPECT_FLOAT_EQ(m._41, 1.0f);
    EXPECT_FLOAT_EQ(track.GetPosition(160).x, 2.0f);
    EXPECT_FLOAT_EQ(track.GetPosition(-5).x, 0.0f);  // before the first key
    EXPECT_FLOAT_EQ(track.GetPosition(320).x, 4.0f); // at and after the last
    EXPECT_FLOAT_EQ(track.GetPosition(9999).x, 4.0f);

    kgAnimTrack single;
    single.m_Keys.push_back(50);
    single.m_Matrices.push_back(RotationZ(0.5f));
    kmQuaternion q;
    single.GetRotation(q, 0);
    EXPECT_NEAR(std::fabs(q.z), std::sin(0.25f), 1e-5f);
    single.GetRotation(q, 100000);
    EXPECT_NEAR(std::fabs(q.z), std::sin(0.25f), 1e-5f);

    kgAnimTrack empty;
    empty.GetMatrix(m, 10);
    EXPECT_TRUE(m == kmMatrix());
}

TEST_F(kgAnimTest, SampleCountsAndIndices)
{
    kgSkeletonResource skeleton;
    LoadChain(skeleton);
    kgAnimResource anim;
    anim.m_Duration = 48000; // ten seconds
    for (const char* name : {"Hip", "Spine", "Unknown"}) {
        kgAnimTrack& t = anim.m_Tracks.emplace_back();
        t.m_Name = krString(name);
        t.m_Keys.push_back(0);
        t.m_Matrices.push_back(Translation(1, 2, 3));
    }
    krTestReportCapture capture({krERR_WARNING});

    kgMatrixAnim matrices;
    matrices.Build(skeleton, anim, 160);
    EXPECT_EQ(matrices.m_SampleCount, 301u);
    EXPECT_EQ(matrices.GetFrameIndex(48160), 0u);
    EXPECT_EQ(matrices.GetFrameIndex(160 * 7), 7u);
    ASSERT_EQ(matrices.m_BoneIndices.size(), 2u); // the unknown bone is dropped
    // Only the track of bone 0 is scaled by 0.01.
    EXPECT_FLOAT_EQ(matrices.m_Samples[0][5]._41, 0.01f);
    EXPECT_FLOAT_EQ(matrices.m_Samples[1][5]._41, 1.0f);

    struct Case {
        float rate;
        std::int32_t samples;
    };
    for (const Case c : {Case{30.0f, 301}, Case{15.0f, 151}}) {
        kgQuatAnim quats;
        quats.Build(skeleton, anim, "Spine", c.rate, true);
        EXPECT_EQ(quats.m_SampleCount, c.samples);
        EXPECT_EQ(quats.m_RootTrack, 1);
        ASSERT_EQ(quats.m_RootPositions.size(), std::size_t(c.samples));
        EXPECT_FLOAT_EQ(quats.GetRootPosition(3.0f).y, 2.0f);
    }
    EXPECT_TRUE(Contains(capture, "Bone Unknown not found in skeleton"));

    // Looped indices run over every sample once in one length, then wrap.
    kgQuatAnim quats;
    quats.Build(skeleton, anim, "Nobody", 30.0f, true);
    EXPECT_TRUE(Contains(capture, "Root bone Nobody not found in skeleton"));
    EXPECT_TRUE(quats.m_RootPositions.empty());
    EXPECT_EQ(quats.m_RootTrack, 1); // no track of that name
    EXPECT_EQ(quats.GetLoopedIndex(0.0f), 0);
    EXPECT_EQ(quats.GetLoopedIndex(5.0f), 150);
    EXPECT_EQ(quats.GetLoopedIndex(10.01f), 0);

    // Damaged durations and rates build nothing instead of huge lists.
    anim.m_Duration = std::int64_t(1) << 50;
    matrices.Build(skeleton, anim, 1);
    EXPECT_EQ(matrices.m_SampleCount, 0u);
    quats.Build(skeleton, anim, "Hip", 0.0f, true);
    EXPECT_EQ(quats.m_SampleCount, 0);
}

TEST_F(kgAnimTest, PoseWorldMatricesOfTheChain)
{
    kgSkeletonResource skeleton;
    LoadChain(skeleton);
    kgSkeletonPose pose;
    pose.Build(skeleton);
    ASSERT_EQ(pose.GetBoneCount(), 4u);
    const kmMatrix root = Translation(0, 0, 5);
    pose.SetBindPose(root, skeleton);

    // By hand: Hip = S(0.01) T(1,0,0) T(0,0,5); Spine = Rz(90) T(2,0,0) x Hip;
    // tip = T(3,0,0) x Spine.
    kmMatrix hip;
    hip.SetScaling(kmVector3(0.01f, 0.01f, 0.01f));
    hip._41 = 1.0f;
    hip._43 = 5.0f;
    kmMatrix spine = RotationZ(1.5707964f);
    spine._41 = 2.0f;
    kmMatrix spineWorld, tipWorld;
    spineWorld.SetProduct(hip, spine);
    tipWorld.SetProduct(spineWorld, Translation(3, 0, 0));
    ExpectMatrixNear(pose.GetBone(0).m_World, hip);
    ExpectMatrixNear(pose.GetBone(1).m_World, spineWorld);
    ExpectMatrixNear(pose.GetBone(2).m_World, tipWorld);
    // The tip: (3,0,0) turned to (0,3,0), moved by 2 in x, then scaled and
    // moved by the root: (0.02, 0.03, 0) + (1, 0, 5).
    EXPECT_NEAR(pose.GetBone(2).m_World._41, 1.02f, 1e-5f);
    EXPECT_NEAR(pose.GetBone(2).m_World._42, 0.03f, 1e-5f);
    EXPECT_NEAR(pose.GetBone(2).m_World._43, 5.0f, 1e-5f);

    // A disabled bone keeps its last world matrix and its child follows it.
    const kmMatrix before = pose.GetBone(1).m_World;
    pose.GetBone(1).m_bEnabled = 0;
    pose.SetBindPose(Translation(7, 7, 7), skeleton);
    EXPECT_TRUE(pose.GetBone(1).m_World == before);
    ExpectMatrixNear(pose.GetBone(2).m_World, tipWorld);

    kgSkeletonPose empty;
    empty.SetBindPose(root, skeleton); // no bones: nothing happens
    EXPECT_EQ(empty.GetBoneCount(), 0u);
}

TEST_F(kgAnimTest, PoseFromMatrixAndQuaternionAnimations)
{
    kgSkeletonResource skeleton;
    LoadChain(skeleton);
    kgSkeletonPose pose;
    pose.Build(skeleton);

    kgMatrixAnim anim;
    anim.m_SampleCount = 5;
    anim.m_Step = 160;
    for (std::int32_t bone : {1, 2, 3}) {
        anim.m_BoneIndices.push_back(bone);
        auto& samples = anim.m_Samples.emplace_back();
        for (int s = 0; s < 5; ++s)
            samples.push_back(Translation(3, 4, float(s)));
    }
    const kmMatrix identity;
    pose.ApplyMatrixAnim(identity, anim, 7); // wraps to sample 2
    EXPECT_FLOAT_EQ(pose.GetBone(1).m_Local._43, 2.0f);
    EXPECT_FLOAT_EQ(pose.GetBone(1).m_Local._41, 3.0f);
    kgPoseFlags flags;
    flags.m_RootMotion = 0;
    pose.SetFlags(flags);
    pose.ApplyMatrixAnim(identity, anim, 2);
    // Without root motion the first two tracks keep only their height.
    EXPECT_FLOAT_EQ(pose.GetBone(1).m_Local._41, 0.0f);
    EXPECT_FLOAT_EQ(pose.GetBone(1).m_Local._42, 0.0f);
    EXPECT_FLOAT_EQ(pose.GetBone(1).m_Local._43, 2.0f);
    EXPECT_FLOAT_EQ(pose.GetBone(3).m_Local._41, 3.0f);

    // Quaternion animation: root follows the scaled root positions with root
    // motion, stays at its time-0 place without.
    kgAnimResource resource;
    LoadAnim(resource);
    kgQuatAnim quats;
    quats.Build(skeleton, resource, "Hip", 30.0f, true);
    ASSERT_EQ(quats.m_RootTrack, 0);
    pose.Build(skeleton);
    pose.m_RootScale = kmVector3(2.0f, 2.0f, 2.0f);
    pose.ApplyAnim(identity, quats, 0.1f, nullptr); // sample 3: x = 3
    EXPECT_NEAR(pose.GetBone(0).m_Local._41, 6.0f, 1e-5f);
    const kmMatrix extra = Translation(0, 10, 0);
    flags.m_RootMotion = 0;
    pose.SetFlags(flags);
    pose.ApplyAnim(identity, quats, 0.1f, &extra);
    EXPECT_NEAR(pose.GetBone(0).m_Local._41, 0.0f, 1e-5f);
    EXPECT_NEAR(pose.GetBone(0).m_Local._42, 0.0f, 1e-5f); // extra unused

    // Blending with weight 0 equals anim1 for the other bones.
    pose.SetFlags(kgPoseFlags());
    pose.ApplyAnim(identity, quats, 0.05f, nullptr);
    const kmMatrix spine = pose.GetBone(1).m_Local;
    pose.BlendAnims(identity, quats, 0.05f, quats, 0.9f, 0.0f, nullptr);
    ExpectMatrixNear(pose.GetBone(1).m_Local, spine);
}

TEST_F(kgAnimTest, BlendingAndMorphingKeepScaleAndReportUnknownBones)
{
    // BlendMatrix: half-way between two quarter turns, translation halfway,
    // and A's scale kept.
    kmMatrix a = RotationZ(0.0f), b = RotationZ(1.5707964f), out;
    a.m[0][0] = a.m[1][1] = a.m[2][2] = 2.0f;
    a._41 = 2.0f;
    b._41 = 4.0f;
    kgXFileImport::BlendMatrix(out, a, b, 0.5f);
    kmMatrix expected = RotationZ(0.7853982f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            expected.m[r][c] *= 2.0f;
    expected._41 = 3.0f;
    ExpectMatrixNear(out, expected);

    kgSkeletonResource s1, s2, merged;
    LoadChain(s1);
    LoadChain(s2);
    s2.m_BindMatrices[1] = Translation(9, 0, 0);
    const kgSkeletonResource* pair[2] = {&s1, &s2};
    kgMorphEntryList entries;
    entries.push_back(kgMorphEntry{krString("spine"), 0.0f});
    entries.push_back(kgMorphEntry{krString("Tail"), 0.0f});
    krTestReportCapture capture({kParse});
    merged.MergeSkeletons(pair, entries, true);
    EXPECT_TRUE(Contains(capture, "MergeSkeletons(): bone Tail not found"));
    ExpectMatrixNear(merged.m_BindMatrices[1], s1.m_BindMatrices[1]);
    entries[0].m_Weight = 1.0f;
    merged.MergeSkeletons(pair, entries, true);
    ExpectMatrixNear(merged.m_BindMatrices[1], s2.m_BindMatrices[1]);

    kgAnimResource a1, a2, morphed;
    LoadAnim(a1);
    LoadAnim(a2);
    for (kmMatrix& m : a2.m_Tracks[1].m_Matrices)
        m._43 += 10.0f;
    const kgAnimResource* animPair[2] = {&a1, &a2};
    kgMorphEntryList parts;
    parts.push_back(kgMorphEntry{krString("SPINE"), 0.5f});
    morphed.MorphBodyParts(animPair, parts, true);
    EXPECT_NEAR(morphed.m_Tracks[1].m_Matrices[2]._43, 7.0f, 1e-5f); // 2 and 12
    EXPECT_TRUE(morphed.m_Tracks[0].m_Matrices[3] == a1.m_Tracks[0].m_Matrices[3]);
}

TEST_F(kgAnimTest, MeshBodyPartsMoveTowardTheTargetAndTakeTheBlendedOffsets)
{
    kgSkeletonResource skeleton;
    LoadChain(skeleton);
    kgImportMesh base, target, morphed;
    for (int v = 0; v < 3; ++v) {
        base.m_Positions.push_back(kmVector3(float(v), 0, 0));
        target.m_Positions.push_back(kmVector3(float(v), 10, 0));
        base.m_Colors.push_back(0xFF000000u);
        target.m_Colors.push_back(0xFF0000FFu);
    }
    base.m_bHasColors = target.m_bHasColors = true;
    kgImportSkinBone bone;
    bone.m_Name = krString("Spine");
    bone.m_VertexIndices.push_back(1);
    bone.m_VertexIndices.push_back(9); // past the vertices: left alone
    bone.m_Weights.push_back(1.0f);
    bone.m_Weights.push_back(1.0f);
    base.m_SkinBones.push_back(bone);
    target.m_SkinBones.push_back(bone);
    const kgImportMesh* pair[2] = {&base, &target};
    kgImportVector<kmMatrix> matrices(4);
    matrices[1] = Translation(0, 0, 4);
    kgMorphEntryList entries;
    entries.push_back(kgMorphEntry{krString("SPINE"), 0.5f});
    morphed.MorphBodyParts(pair, entries, matrices, skeleton, true);
    EXPECT_FLOAT_EQ(morphed.m_Positions[1].y, 5.0f);
    EXPECT_FLOAT_EQ(morphed.m_Positions[0].y, 0.0f); // not this bone's vertex
    // Each byte is trunc(0.5 x base) + trunc(0.5 x target): 255 and 255 give 254.
    EXPECT_EQ(morphed.m_Colors[1], 0xFE00007Fu);
    EXPECT_FLOAT_EQ(morphed.m_SkinBones[0].m_Offset._43, -4.0f);
    // Without copying first every entry starts again from the base.
    entries[0].m_Weight = 1.0f;
    morphed.MorphBodyParts(pair, entries, matrices, skeleton, false);
    EXPECT_FLOAT_EQ(morphed.m_Positions[1].y, 10.0f);
}

// Flex scenes: every node but the skinned mesh becomes a bone under
// "Scene_Root", and the scene's motion gives the tracks.
TEST_F(kgAnimTest, SkeletonAndAnimationFromAFlexScene)
{
    fs::copy_file("data/graphics/models/test/fullscene.flx", Scratch() / "scene.flx");
    const std::string source = (Scratch() / "scene.flx").string();
    krTestReportCapture capture({krERR_WARNING});
    kgSkeletonResource skeleton;
    ASSERT_TRUE(skeleton.LoadText(source.c_str()));
    ASSERT_GE(skeleton.GetBoneCount(), 2u);
    EXPECT_STREQ(skeleton.m_Names[0].GetText(), "Scene_Root");
    EXPECT_FLOAT_EQ(skeleton.m_BindMatrices[0]._11, 0.01f);
    EXPECT_TRUE(skeleton.IsConsistent());
    kgAnimResource anim;
    ASSERT_TRUE(anim.LoadText(source.c_str()));
    ASSERT_FALSE(anim.m_Tracks.empty());
    for (const kgAnimTrack& track : anim.m_Tracks)
        EXPECT_EQ(track.m_Keys.size(), track.m_Matrices.size());
    EXPECT_GT(anim.m_Duration, 0);
}

// The generated test creature: its skin, skeleton and animations load from
// the .x sources, write their caches and read them back the same; the skin's
// offsets agree with the skeleton (the bind pose puts every vertex at its
// mesh position under the root scale), and the animation moves the head.
TEST_F(kgAnimTest, TestCreatureLoadsCachesAndPoses)
{
    for (const char* name : {"creature.x", "creature_swing.x", "creature_nod.x"})
        fs::copy_file(fs::path("data/graphics/models/test") / name, Scratch() / name);
    const std::string source = (Scratch() / "creature.x").string();
    kgImportMeshList skin, skinCached;
    kgSkeletonResource skeleton, skeletonCached;
    kgAnimResource swing, swingCached;
    {
        kgVMeshXMdl model(kgMODEL_KIND_SKIN);
        model.SetList(&skin);
        ASSERT_TRUE(model.Load(source.c_str(), 0));
        model.SetList(&skinCached);
        ASSERT_TRUE(model.Load(source.c_str(), 1));
    }
    ASSERT_TRUE(skeleton.Load(source.c_str(), 0));
    ASSERT_TRUE(skeletonCached.Load(source.c_str(), 1));
    const std::string swingSource = (Scratch() / "creature_swing.x").string();
    ASSERT_TRUE(swing.Load(swingSource.c_str(), 0));
    ASSERT_TRUE(swingCached.Load(swingSource.c_str(), 1));
    for (const char* cache : {"creature.skin", "creature.skel", "creature_swing.anim"})
        EXPECT_TRUE(fs::exists(Scratch() / cache)) << cache;

    ASSERT_EQ(skin.size(), 1u);
    ASSERT_EQ(skinCached.size(), 1u);
    EXPECT_EQ(skin[0].m_Positions, skinCached[0].m_Positions);
    EXPECT_EQ(skin[0].m_Indices, skinCached[0].m_Indices);
    ASSERT_EQ(skin[0].m_SkinBones.size(), 4u);
    ASSERT_EQ(skeleton.GetBoneCount(), 5u);
    ASSERT_EQ(skeletonCached.GetBoneCount(), 5u);
    EXPECT_EQ(skeleton.m_Parents, skeletonCached.m_Parents);
    ASSERT_EQ(swing.m_Tracks.size(), 5u);
    EXPECT_EQ(swing.m_Duration, 4800);
    EXPECT_EQ(swingCached.m_Duration, 4800);
    EXPECT_EQ(swingCached.m_Tracks[2].m_Keys, swing.m_Tracks[2].m_Keys);

    kgSkeletonPose pose;
    pose.Build(skeleton);
    pose.SetBindPose(kmMatrix(), skeleton);
    for (const kgImportSkinBone& bone : skin[0].m_SkinBones) {
        std::uint32_t b = 0;
        ASSERT_TRUE(skeleton.FindBone(bone.m_Name, b)) << bone.m_Name.GetText();
        kmMatrix toWorld;
        toWorld.SetProduct(pose.GetBone(b).m_World, bone.m_Offset); // offset, then the bone
        for (std::uint32_t v : bone.m_VertexIndices) {
            const kmVector3& p = skin[0].m_Positions[v];
            const float x = p.x * toWorld._11 + p.y * toWorld._21 + p.z * toWorld._31 + toWorld._41;
            const float z = p.x * toWorld._13 + p.y * toWorld._23 + p.z * toWorld._33 + toWorld._43;
            EXPECT_NEAR(x, p.x * 0.01f, 1e-4f);
            EXPECT_NEAR(z, p.z * 0.01f, 1e-4f);
        }
    }

    kgMatrixAnim anim;
    anim.Build(skeleton, swing, 160);
    EXPECT_EQ(anim.m_SampleCount, 31u);
    std::uint32_t head = 0;
    ASSERT_TRUE(skeleton.FindBone("Head", head));
    pose.ApplyMatrixAnimFrame(kmMatrix(), anim, 0);
    EXPECT_NEAR(pose.GetBone(head).m_World._41, 1.0f, 1e-4f); // 100 cm forward
    EXPECT_NEAR(pose.GetBone(head).m_World._42, 0.0f, 1e-4f);
    // The neck's key at 1200 turns it 45 degrees; the frames between keys
    // repeat the previous key, so sample 7 (1120) still has the rest pose and
    // sample 8 (1280) the turn: the head, 40 cm past the neck, moves to
    // 0.6 + 0.4 cos 45, 0.4 sin 45.
    pose.ApplyMatrixAnimFrame(kmMatrix(), anim, 1200);
    EXPECT_NEAR(pose.GetBone(head).m_World._42, 0.0f, 1e-4f);
    pose.ApplyMatrixAnimFrame(kmMatrix(), anim, 1280);
    EXPECT_NEAR(pose.GetBone(head).m_World._41, 0.6f + 0.4f * 0.707107f, 1e-4f);
    EXPECT_NEAR(pose.GetBone(head).m_World._42, 0.4f * 0.707107f, 1e-4f);
}

} // namespace

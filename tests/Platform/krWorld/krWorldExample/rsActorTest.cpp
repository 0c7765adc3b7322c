// The animated actors on the port's Direct3D, with the committed rigs of
// data/graphics/models/actors copied to a scratch folder (loading writes the
// models' caches beside them). The single-model actor imports and plays by
// command file, wraps its animation, stops when its skeleton is imported
// again, replaces its skin's geometry by its Mesh file, round-trips its text
// form and refuses missing files; the merge actor merges the two rigs bone
// by bone and animates both.
#include "ExampleWorldTestSupport.h"

#include "core/krFileFunc.h"
#include "core/krMem.h"
#include "graph/kgMesh.h"
#include "krWorldExample/src/rsActor.h"
#include "krWorldExample/src/rsMergeActor.h"

using wdexample::ExampleWorldTest;

namespace {

namespace fs = std::filesystem;

constexpr float kEps = 1e-4f;

::testing::AssertionResult SameMatrix(const kmMatrix& a, const kmMatrix& b)
{
    const float* pa = &a._11;
    const float* pb = &b._11;
    for (int i = 0; i < 16; ++i)
        if (std::fabs(pa[i] - pb[i]) > kEps)
            return ::testing::AssertionFailure() << "element " << i << ": " << pa[i] << " vs " << pb[i];
    return ::testing::AssertionSuccess();
}

class rsActorTest : public ExampleWorldTest {
protected:
    void SetUp() override
    {
        ExampleWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        fs::copy("data/graphics/models/actors", Scratch() / "actors", fs::copy_options::recursive);
        m_Folder = (Scratch() / "actors").string();
        rsActor::ResetWarnings();
        rsMergeActor::ResetWarnings();
    }

    std::string Rig(const char* file) const { return m_Folder + "/" + file; }

    // Runs command lines on a resident as a command file.
    bool RunFile(rsResident& resident, const std::string& lines)
    {
        return resident.LoadTxt(krString(WriteFile("commands.txt", lines).c_str()));
    }

    static bool Command(rsResident& resident, std::initializer_list<const char*> words)
    {
        krStringList list;
        for (const char* w : words)
            list.Add(w);
        return resident.DoInstruction(list);
    }

    // The actor's pose at a time after its start, and the reference pose of
    // a sample of the animation it plays.
    static const kgSkeletonPose& PoseAt(rsActor& actor, std::int64_t ms)
    {
        actor.UpdatePoseAt(actor.GetStartTime() + ms);
        return actor.GetPose();
    }

    std::string m_Folder;
};

// Bone 3 (the neck) is the raptor's moving bone, bone 6 (the tail) the
// stego's.
constexpr std::uint32_t kNeck = 3;
constexpr std::uint32_t kTail = 6;

TEST_F(rsActorTest, CommandFileImportsARigAndPlaysOneSampleEvery64MsThenWraps)
{
    rsResidentID handle;
    rsActor* actor = Create<rsActor>("rsActor", handle);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetClassID(), 10);
    EXPECT_FLOAT_EQ(actor->GetAcceleration(), 3.0f);

    ASSERT_TRUE(RunFile(*actor, "ImportSquel " + Rig("raptor.x") +
                                    "\nimportskin raptor.x\nIMPORTANIM raptor.x\nSetAnimAccel 3\nAnimStart\n"));
    EXPECT_TRUE(actor->HasSkeleton());
    EXPECT_TRUE(actor->HasSkin());
    EXPECT_TRUE(actor->IsAnimating());
    EXPECT_EQ(std::string(actor->GetFolder().GetText()), m_Folder);
    ASSERT_EQ(actor->GetSkeleton().GetBoneCount(), 7u);

    // The skin file's records by group: the skinned body, the crest on its
    // bone, and the "Bip" helper kept aside.
    const rsActorMeshSet& meshes = actor->GetMeshes();
    EXPECT_EQ(meshes.m_SkinMeshes.size(), 1u);
    ASSERT_EQ(meshes.m_BoneMeshes.size(), 1u);
    EXPECT_EQ(meshes.m_BoneMeshBones[0], 5);
    EXPECT_EQ(meshes.m_BipedBoneMeshes.size(), 1u);
    EXPECT_EQ(meshes.m_BipedSkinMeshes.size(), 0u);

    ASSERT_EQ(actor->GetPlayList().size(), 1);
    EXPECT_EQ(actor->GetPlayListSamples(), 10u);
    const kgMatrixAnim& anim = actor->GetAnimations().begin()->second;
    ASSERT_EQ(anim.m_SampleCount, 10u);

    kmMatrix world;
    actor->GetWorldMatrix(world);
    kgSkeletonPose reference;
    reference.Build(actor->GetSkeleton());
    struct Case {
        std::int64_t ms;
        std::uint32_t sample;
    };
    const Case cases[] = {{0, 0}, {63, 0}, {64, 1}, {128, 2}, {639, 9}, {640, 0}, {704, 1}, {1279, 9}, {1280, 0}};
    for (const Case& c : cases) {
        reference.ApplyMatrixAnim(world, anim, c.sample);
        EXPECT_TRUE(SameMatrix(PoseAt(*actor, c.ms).GetBone(kNeck).m_World, reference.GetBone(kNeck).m_World))
            << c.ms << " ms";
    }
    // The samples differ, so the table above tells them apart.
    kmMatrix first = PoseAt(*actor, 0).GetBone(kNeck).m_World;
    EXPECT_FALSE(SameMatrix(first, PoseAt(*actor, 128).GetBone(kNeck).m_World));

    // Acceleration 0 freezes the first sample with the flag still set.
    ASSERT_TRUE(Command(*actor, {"SetAnimAccel", "zero"}));
    EXPECT_FLOAT_EQ(actor->GetAcceleration(), 0.0f);
    EXPECT_TRUE(actor->IsAnimating());
    EXPECT_TRUE(SameMatrix(PoseAt(*actor, 500).GetBone(kNeck).m_World, first));

    // AnimStop shows the bind pose; AnimStart plays from the first sample.
    ASSERT_TRUE(Command(*actor, {"SetAnimAccel", "3"}));
    ASSERT_TRUE(Command(*actor, {"AnimStop"}));
    kgSkeletonPose bind;
    bind.Build(actor->GetSkeleton());
    bind.SetBindPose(world, actor->GetSkeleton());
    EXPECT_TRUE(SameMatrix(PoseAt(*actor, 128).GetBone(kNeck).m_World, bind.GetBone(kNeck).m_World));
    ASSERT_TRUE(Command(*actor, {"AnimStart", "extra", "words"}));
    EXPECT_TRUE(SameMatrix(PoseAt(*actor, 0).GetBone(kNeck).m_World, first));
}

TEST_F(rsActorTest, ReimportingTheSkeletonStopsPlaybackAndEmptiesTheAnimations)
{
    rsResidentID handle;
    rsActor* actor = Create<rsActor>("rsActor", handle);
    ASSERT_NE(actor, nullptr);
    ASSERT_TRUE(RunFile(*actor, "ImportSquel " + Rig("raptor.x") + "\nImportAnim raptor.x\nImportAnim stego.x\n"));
    // Two imports: both sampled, only the second in the play list.
    EXPECT_EQ(actor->GetAnimations().size(), 2u);
    ASSERT_EQ(actor->GetPlayList().size(), 1);
    EXPECT_STREQ(actor->GetPlayList()[0].GetText(), "stego.x");
    EXPECT_STREQ(actor->GetAnimName().GetText(), "stego.x");

    ASSERT_TRUE(Command(*actor, {"ImportSquel", Rig("raptor.x").c_str()}));
    EXPECT_FALSE(actor->IsAnimating());
    EXPECT_TRUE(actor->GetAnimations().empty());
    EXPECT_TRUE(actor->GetAnimName().IsEmpty());

    // Started again without an animation name, it stays in the bind pose.
    ASSERT_TRUE(Command(*actor, {"AnimStart"}));
    kmMatrix world;
    actor->GetWorldMatrix(world);
    kgSkeletonPose bind;
    bind.Build(actor->GetSkeleton());
    bind.SetBindPose(world, actor->GetSkeleton());
    for (std::int64_t ms : {0, 64, 200})
        EXPECT_TRUE(SameMatrix(PoseAt(*actor, ms).GetBone(kNeck).m_World, bind.GetBone(kNeck).m_World)) << ms;
}

TEST_F(rsActorTest, MeshFileReplacesTheSkinGeometryOnlyWhenItFits)
{
    // The stego's body in the raptor's Mesh file: same vertex count, other
    // places, so the raptor's skin takes them.
    fs::copy_file(Scratch() / "actors/Mesh/stego.x", Scratch() / "actors/Mesh/raptor.x",
                  fs::copy_options::overwrite_existing);
    kgImportMeshList stego;
    ASSERT_TRUE(LoadMeshFile(stego, Rig("Mesh/stego.x").c_str(), 0));
    ASSERT_FALSE(stego.empty());

    rsResidentID handle;
    rsActor* actor = Create<rsActor>("rsActor", handle);
    ASSERT_NE(actor, nullptr);
    ASSERT_TRUE(actor->ImportSkeleton(krString(Rig("raptor.x").c_str())));
    actor->ImportSkin(krString("raptor.x"));
    ASSERT_EQ(actor->GetMeshes().m_SkinMeshes.size(), 1u);
    actor->UpdatePoseAt(actor->GetStartTime());
    kgSkinMesh& body = const_cast<kgSkinMesh&>(actor->GetMeshes().m_SkinMeshes.front());
    body.SkinVertices(actor->GetPose());
    ASSERT_EQ(body.GetSkinnedPositions().size(), stego[0].m_Positions.size());
    for (std::size_t v = 0; v < stego[0].m_Positions.size(); v += 7) {
        EXPECT_NEAR(body.GetSkinnedPositions()[v].x, stego[0].m_Positions[v].x, kEps) << v;
        EXPECT_NEAR(body.GetSkinnedPositions()[v].z, stego[0].m_Positions[v].z, kEps) << v;
    }

    // A Mesh file of another vertex count is refused with a report, and the
    // skin keeps its own geometry. (New names: a source rewritten within the
    // second its cache was made would still be read from that cache.)
    fs::copy_file(Scratch() / "actors/Skin/raptor.x", Scratch() / "actors/Skin/small.x");
    WriteFile("actors/Mesh/small.x", wdexample::XModel({{0, 0, 0, 1, 1, 1}}));
    krTestReportCapture reports({krERR_WARNING});
    actor->ImportSkin(krString("small.x"));
    EXPECT_EQ(reports.Count(krERR_WARNING), 1u);
    ASSERT_EQ(actor->GetMeshes().m_SkinMeshes.size(), 1u);
    EXPECT_TRUE(actor->HasSkin());
}

TEST_F(rsActorTest, MissingFilesAndImportsWithoutSkeletonAreReported)
{
    rsResidentID handle;
    rsActor* actor = Create<rsActor>("rsActor", handle);
    ASSERT_NE(actor, nullptr);
    krTestReportCapture reports({krERR_WARNING});

    // Skin and animation before any skeleton: one warning each per process.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Command(*actor, {"ImportSkin", "raptor.x"}));
        ASSERT_TRUE(Command(*actor, {"ImportAnim", "raptor.x"}));
    }
    ASSERT_EQ(reports.Reports().size(), 2u);
    EXPECT_EQ(reports.Reports()[0].text, "Vous devez avoir un Squelette pour charger la skin raptor.x");
    EXPECT_EQ(reports.Reports()[1].text, "Vous devez avoir un Squelette pour charger une Anim raptor.x");
    EXPECT_FALSE(actor->HasSkin());

    // ImportSquel takes one path exactly.
    EXPECT_FALSE(Command(*actor, {"ImportSquel", "a", "b"}));
    EXPECT_FALSE(Command(*actor, {"NoSuchCommand"}));
    EXPECT_FALSE(actor->DoInstruction(krStringList()));

    // A missing skeleton leaves the actor as it was.
    reports.Clear();
    const std::string missing = Rig("nothing.x");
    ASSERT_TRUE(Command(*actor, {"ImportSquel", missing.c_str()}));
    EXPECT_FALSE(actor->HasSkeleton());
    EXPECT_TRUE(actor->GetSkeletonPath().IsEmpty());
    bool named = false;
    for (const auto& r : reports.Reports())
        named = named || r.text == "Can't load file " + missing;
    EXPECT_TRUE(named);

    // Missing skin and animation files after a good skeleton.
    ASSERT_TRUE(Command(*actor, {"ImportSquel", Rig("raptor.x").c_str()}));
    ASSERT_TRUE(Command(*actor, {"ImportAnim", "raptor.x"}));
    reports.Clear();
    ASSERT_TRUE(Command(*actor, {"ImportSkin", "absent.x"}));
    ASSERT_TRUE(Command(*actor, {"ImportAnim", "absent.x"}));
    EXPECT_FALSE(actor->HasSkin());
    EXPECT_STREQ(actor->GetAnimName().GetText(), "raptor.x");
    EXPECT_EQ(actor->GetAnimations().size(), 1u);
    named = false;
    for (const auto& r : reports.Reports())
        named = named || r.text == "Can't load file " + m_Folder + "/Anim/absent.x";
    EXPECT_TRUE(named);
}

TEST_F(rsActorTest, TextFormRoundTripsAndReimports)
{
    rsResidentID handle, copyHandle;
    rsActor* actor = Create<rsActor>("rsActor", handle);
    rsActor* copy = Create<rsActor>("rsActor", copyHandle);
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(RunFile(*actor, "ImportSquel " + Rig("raptor.x") +
                                    "\nImportSkin raptor.x\nImportAnim raptor.x\nSetAnimAccel 2.5\n"));
    actor->SetPosition(kmVector3(1, 2, 3));
    actor->SetStartTime(123456);
    krString text;
    actor->WriteTxt(text);
    const std::string form = text.GetText();
    const std::string tail = "1 \"" + Rig("raptor.x") + "\" 1 \"raptor.x\" 1 \"raptor.x\" 123456 2.500000";
    ASSERT_GE(form.size(), tail.size());
    EXPECT_EQ(form.substr(form.size() - tail.size()), tail);
    EXPECT_EQ(form.substr(0, 2), "0 ");

    int position = 0;
    ASSERT_TRUE(copy->ReadTxt(text, position));
    EXPECT_TRUE(copy->HasSkeleton());
    EXPECT_TRUE(copy->HasSkin());
    EXPECT_TRUE(copy->IsAnimating());
    EXPECT_STREQ(copy->GetSkeletonPath().GetText(), Rig("raptor.x").c_str());
    EXPECT_STREQ(copy->GetAnimName().GetText(), "raptor.x");
    EXPECT_EQ(copy->GetStartTime(), 123456);
    EXPECT_FLOAT_EQ(copy->GetAcceleration(), 2.5f);
    EXPECT_EQ(copy->GetMeshes().m_SkinMeshes.size(), 1u);
    EXPECT_EQ(copy->GetPlayListSamples(), 10u);
    kmVector3 at;
    copy->GetPosition(at);
    EXPECT_FLOAT_EQ(at.z, 3.0f);
    krString again;
    copy->WriteTxt(again);
    EXPECT_STREQ(again.GetText(), text.GetText());

    // A clone holds the same skeleton, skin and play state.
    rsActor* clone = copy->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->HasSkin());
    EXPECT_EQ(clone->GetStartTime(), 123456);
    EXPECT_EQ(clone->GetPlayListSamples(), 10u);
    clone->UpdatePoseAt(123456 + 100);
    copy->UpdatePoseAt(123456 + 100);
    EXPECT_TRUE(SameMatrix(clone->GetPose().GetBone(kNeck).m_World, copy->GetPose().GetBone(kNeck).m_World));
    krDELETE(clone);

    // A stopped animation keeps its name through the form.
    ASSERT_TRUE(Command(*actor, {"AnimStop"}));
    krString stopped;
    actor->WriteTxt(stopped);
    position = 0;
    ASSERT_TRUE(copy->ReadTxt(stopped, position));
    EXPECT_FALSE(copy->IsAnimating());
    EXPECT_STREQ(copy->GetAnimName().GetText(), "raptor.x");

    // Another version and a form cut before its acceleration are refused.
    krTestReportCapture reports({rsERR_BAD_DATA});
    const krString wrong(("1" + form.substr(1)).c_str());
    position = 0;
    EXPECT_FALSE(copy->ReadTxt(wrong, position));
    const krString cut(form.substr(0, form.size() - tail.size()).c_str());
    position = 0;
    EXPECT_FALSE(copy->ReadTxt(cut, position));
    ASSERT_EQ(reports.Count(rsERR_BAD_DATA), 2u);
    EXPECT_EQ(reports.Reports()[0].text, "Bad data in rsActor::ReadTxt");
}

TEST_F(rsActorTest, DrawsBonesWithoutSkinAndOnlyTheVisibleMeshesWithIt)
{
    rsResidentID handle;
    rsActor* actor = Create<rsActor>("rsActor", handle);
    ASSERT_NE(actor, nullptr);
    Begin();
    actor->Draw();
    EXPECT_EQ(CallCount(), 0u); // nothing without a skeleton
    End();

    ASSERT_TRUE(actor->ImportSkeleton(krString(Rig("raptor.x").c_str())));
    Begin();
    actor->Draw();
    EXPECT_EQ(CallCount(), 6u); // a line from each bone's parent
    End();

    // With the skin: the body and the crest; the "Bip" helper is not drawn.
    actor->ImportSkin(krString("raptor.x"));
    actor->SetPosition(kmVector3(5, 0, 0));
    Begin();
    actor->Draw();
    ASSERT_EQ(CallCount(), 2u);
    End();

    // Attach points are the bones; 0 and unknown names mean the actor.
    rsAttachPointList points;
    actor->GetAttachPoints(points);
    EXPECT_EQ(points.size(), 7u);
    krString name;
    EXPECT_STREQ(actor->GetAttachPointName(name, 5).GetText(), "Crest");
    EXPECT_STREQ(actor->GetAttachPointName(name, 7).GetText(), "top");
    EXPECT_EQ(actor->FindAttachPoint(krString("bip01_head")), 4);
    EXPECT_EQ(actor->FindAttachPoint(krString("Wing")), 0);
    kmVector3 position;
    actor->GetAttachPosition(position, 0);
    EXPECT_FLOAT_EQ(position.x, 5.0f);
    actor->GetAttachPosition(position, 1);
    EXPECT_NEAR(position.x, 5.0f, kEps);
    EXPECT_NEAR(position.z, 0.9f, kEps); // the pelvis 90 cm up
}

// ---------------------------------------------------------------------------
// The merge actor

TEST_F(rsActorTest, MergeActorImportsBothRigsAndEqualsTheFirstWithAnEmptyBonesList)
{
    rsResidentID handle;
    rsMergeActor* actor = Create<rsMergeActor>("rsMergeActor", handle);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetClassID(), 17);
    ASSERT_TRUE(RunFile(*actor, "ImportSquel " + Rig("raptor.x") + " " + Rig("stego.x") + "\nSetAnimAccel 3\n"));
    EXPECT_TRUE(actor->HasSkeleton());
    EXPECT_TRUE(actor->HasSkin());
    EXPECT_TRUE(actor->IsAnimating());
    EXPECT_TRUE(actor->GetBonesList().empty());
    EXPECT_STREQ(actor->GetSkinName().GetText(), "raptor.x");
    EXPECT_STREQ(actor->GetAnimName().GetText(), "raptor.x");

    // The merged skeleton is the raptor's, and so is the animation.
    rsResidentID single;
    rsActor* raptor = Create<rsActor>("rsActor", single);
    ASSERT_NE(raptor, nullptr);
    ASSERT_TRUE(RunFile(*raptor, "ImportSquel " + Rig("raptor.x") + "\nImportAnim raptor.x\n"));
    ASSERT_EQ(actor->GetSkeleton().GetBoneCount(), raptor->GetSkeleton().GetBoneCount());
    for (std::uint32_t b = 0; b < raptor->GetSkeleton().GetBoneCount(); ++b)
        EXPECT_TRUE(SameMatrix(actor->GetSkeleton().m_BindMatrices[b], raptor->GetSkeleton().m_BindMatrices[b]));
    for (std::int64_t ms : {0, 64, 300, 700}) {
        actor->UpdatePoseAt(actor->GetStartTime() + ms);
        raptor->UpdatePoseAt(raptor->GetStartTime() + ms);
        EXPECT_TRUE(SameMatrix(actor->GetPose().GetBone(kNeck).m_World, raptor->GetPose().GetBone(kNeck).m_World))
            << ms;
    }
    // The merged body is the raptor's with its Mesh file's geometry.
    EXPECT_EQ(actor->GetSourceMesh(0).m_Positions.size(), 40u);
    EXPECT_EQ(actor->GetMeshes().m_SkinMeshes.size(), 1u);

    // It draws the merged body and the crest, not the "Bip" helper.
    Begin();
    actor->Draw();
    EXPECT_EQ(CallCount(), 2u);
    End();

    // A clone holds the same models and play state.
    rsMergeActor* clone = actor->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetSecondPath().GetText(), Rig("stego.x").c_str());
    EXPECT_TRUE(clone->HasSkin());
    EXPECT_EQ(clone->GetStartTime(), actor->GetStartTime());
    clone->UpdatePoseAt(clone->GetStartTime() + 200);
    actor->UpdatePoseAt(actor->GetStartTime() + 200);
    EXPECT_TRUE(SameMatrix(clone->GetPose().GetBone(kNeck).m_World, actor->GetPose().GetBone(kNeck).m_World));
    krDELETE(clone);

    // Two names, the same two files: two equal samplings.
    ASSERT_TRUE(Command(*actor, {"ImportAnim", "other"}));
    ASSERT_EQ(actor->GetAnimations().size(), 2u);
    EXPECT_EQ(actor->GetAnimations().find(krString("other"))->second.m_SampleCount, 10u);

    // One path alone is not the command.
    EXPECT_FALSE(Command(*actor, {"ImportSquel", Rig("raptor.x").c_str()}));

    // Importing the skeletons again stops playback.
    ASSERT_TRUE(Command(*actor, {"AnimStart"}));
    krTestReportCapture quiet({krERR_WARNING});
    actor->ImportSkeleton(krString(Rig("stego.x").c_str()), 2);
    EXPECT_EQ(actor->GetAnimations().size(), 1u); // the import's own animation
}

TEST_F(rsActorTest, MergedBonesTakeTheSecondRigAndTheActorAnimatesBoth)
{
    rsResidentID handle;
    rsMergeActor* actor = Create<rsMergeActor>("rsMergeActor", handle);
    ASSERT_NE(actor, nullptr);
    ASSERT_TRUE(Command(*actor, {"ImportSquel", Rig("raptor.x").c_str(), Rig("stego.x").c_str()}));
    // Spine and tail from the stego at full weight, the rest the raptor's.
    actor->RebuildBonesList(8 | 16);
    ASSERT_EQ(actor->GetBonesList().size(), 10u);
    EXPECT_EQ(actor->GetBonesList()[0].m_Part, 2);
    EXPECT_EQ(actor->GetBonesList()[5].m_Part, 100);
    actor->LoadSkeletons();
    actor->ImportSkin(krString("raptor.x"));
    actor->ImportAnim(krString("merged"));
    ASSERT_TRUE(actor->IsAnimating());

    rsResidentID h1, h2;
    rsActor* raptor = Create<rsActor>("rsActor", h1);
    rsActor* stego = Create<rsActor>("rsActor", h2);
    ASSERT_TRUE(RunFile(*raptor, "ImportSquel " + Rig("raptor.x") + "\nImportAnim raptor.x\n"));
    ASSERT_TRUE(RunFile(*stego, "ImportSquel " + Rig("stego.x") + "\nImportAnim stego.x\n"));
    // Bind: the tail is the stego's (50 cm), the neck the raptor's.
    EXPECT_NEAR(actor->GetSkeleton().m_BindMatrices[kTail]._41, -50.0f, kEps);
    EXPECT_NEAR(actor->GetSkeleton().m_BindMatrices[kNeck]._41, 40.0f, kEps);

    // Over the loop the neck swings as the raptor's and the tail turns as
    // the stego's.
    const auto rotation = [](const kmMatrix& m) { return std::atan2(m._12, m._11); };
    for (std::int64_t ms : {0, 128, 192, 320, 448}) {
        actor->UpdatePoseAt(actor->GetStartTime() + ms);
        raptor->UpdatePoseAt(raptor->GetStartTime() + ms);
        stego->UpdatePoseAt(stego->GetStartTime() + ms);
        const kgSkeletonPose& pose = actor->GetPose();
        EXPECT_NEAR(rotation(pose.GetBone(kNeck).m_Local), rotation(raptor->GetPose().GetBone(kNeck).m_Local), kEps)
            << ms;
        EXPECT_NEAR(rotation(pose.GetBone(kTail).m_Local), rotation(stego->GetPose().GetBone(kTail).m_Local), kEps)
            << ms;
    }
    actor->UpdatePoseAt(actor->GetStartTime() + 192);
    EXPECT_GT(std::fabs(rotation(actor->GetPose().GetBone(kTail).m_Local)), 0.1f);

    // The merged body in the bind pose: the tail box (vertices 32 to 39)
    // has the stego's length (it reaches 1.0 m behind the origin, the
    // raptor's 1.4 m); the neck box (16 to 23) keeps the raptor's neck and
    // head (75 cm) on the stego's longer spine (50 cm): 1.25 m forward.
    ASSERT_EQ(actor->GetMeshes().m_SkinMeshes.size(), 1u);
    ASSERT_TRUE(Command(*actor, {"AnimStop"}));
    actor->UpdatePose();
    kgSkinMesh& body = const_cast<kgSkinMesh&>(actor->GetMeshes().m_SkinMeshes.front());
    body.SkinVertices(actor->GetPose());
    const auto& skinned = body.GetSkinnedPositions();
    ASSERT_EQ(skinned.size(), 40u);
    float tailEnd = 0.0f, neckEnd = 0.0f;
    for (std::size_t v = 32; v < 40; ++v)
        tailEnd = std::min(tailEnd, skinned[v].x);
    for (std::size_t v = 16; v < 24; ++v)
        neckEnd = std::max(neckEnd, skinned[v].x);
    EXPECT_NEAR(tailEnd, -1.0f, 1e-3f);
    EXPECT_NEAR(neckEnd, 1.25f, 1e-3f);
}

TEST_F(rsActorTest, MergeActorTextFormRoundTripsAndMissingFilesAreReported)
{
    rsResidentID handle, copyHandle;
    rsMergeActor* actor = Create<rsMergeActor>("rsMergeActor", handle);
    rsMergeActor* copy = Create<rsMergeActor>("rsMergeActor", copyHandle);
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(copy, nullptr);

    krTestReportCapture reports({krERR_WARNING, rsERR_BAD_DATA});
    // Before any skeleton: one warning each per process.
    for (int i = 0; i < 2; ++i) {
        actor->ImportSkin(krString("x"));
        actor->ImportAnim(krString("y"));
    }
    ASSERT_EQ(reports.Reports().size(), 2u);
    EXPECT_EQ(reports.Reports()[0].text, "Vous devez avoir un Squelette pour charger la skin x");
    EXPECT_EQ(reports.Reports()[1].text, "Vous devez avoir un Squelette pour charger une Anim y");

    ASSERT_TRUE(Command(*actor, {"ImportSquel", Rig("raptor.x").c_str(), Rig("stego.x").c_str()}));
    ASSERT_TRUE(Command(*actor, {"SetAnimAccel", "1.5"}));
    actor->SetStartTime(-42);
    krString text;
    actor->WriteTxt(text);
    const std::string tail =
        "1 \"" + Rig("raptor.x") + "\" \"" + Rig("stego.x") + "\" 1 \"raptor.x\" 1 \"raptor.x\" -42 1.500000";
    const std::string form = text.GetText();
    ASSERT_GE(form.size(), tail.size());
    EXPECT_EQ(form.substr(form.size() - tail.size()), tail);
    int position = 0;
    ASSERT_TRUE(copy->ReadTxt(text, position));
    krString again;
    copy->WriteTxt(again);
    EXPECT_STREQ(again.GetText(), text.GetText());
    EXPECT_EQ(copy->GetMeshes().m_SkinMeshes.size(), 1u);
    EXPECT_EQ(copy->GetAnimations().size(), 1u);

    reports.Clear();
    const krString wrong(("7" + form.substr(1)).c_str());
    position = 0;
    EXPECT_FALSE(copy->ReadTxt(wrong, position));
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Bad data in rsMergeActor::ReadTxt");

    // A second rig that is missing: reported with its path; the merged
    // skeleton stays as it was.
    reports.Clear();
    const std::string missing = Rig("nothing.x");
    ASSERT_TRUE(Command(*actor, {"ImportSquel", Rig("raptor.x").c_str(), missing.c_str()}));
    bool named = false;
    for (const auto& r : reports.Reports())
        named = named || r.text == "Can't load file " + missing;
    EXPECT_TRUE(named);
    EXPECT_EQ(actor->GetSkeleton().GetBoneCount(), 7u);

    // A second rig whose Mesh file has another vertex count cannot be
    // merged into the skin: reported, and the skin file's own body is built.
    // (A folder of its own: a source rewritten within the second its cache
    // was made would still be read from that cache.)
    fs::copy("data/graphics/models/actors", Scratch() / "odd", fs::copy_options::recursive);
    WriteFile("odd/Mesh/stego.x", wdexample::XModel({{0, 0, 0, 1, 1, 1}}));
    const std::string oddStego = (Scratch() / "odd/stego.x").string();
    reports.Clear();
    ASSERT_TRUE(Command(*actor, {"ImportSquel", (Scratch() / "odd/raptor.x").string().c_str(), oddStego.c_str()}));
    named = false;
    for (const auto& r : reports.Reports())
        named = named || r.text == "Can't load file " + oddStego;
    EXPECT_TRUE(named);
    EXPECT_EQ(actor->GetMeshes().m_SkinMeshes.size(), 1u);

    // An unknown body part.
    reports.Clear();
    krTestReportCapture failures({krERR_FAILED});
    rsMergeBoneList list;
    BuildBonesList(list, 3, 0.5f);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(failures.Reports().size(), 1u);
    EXPECT_EQ(failures.Reports()[0].text, "BuildBonesList(), unknown body part: 3");
    BuildBonesList(list, 2, 0.5f);
    EXPECT_EQ(list.size(), 14u);
}

} // namespace

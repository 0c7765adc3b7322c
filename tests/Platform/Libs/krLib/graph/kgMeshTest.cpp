// Static and skinned meshes on the port's Direct3D: the batches, state sets,
// indices and skin tables built from import records, the engine's own
// skinning, the ray tests, records that are refused, and frames read back
// from the back buffer with a textured mesh and the generated test creature
// posed at two times of its animation.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgAnim.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageClass.h"
#include "graph/kgMesh.h"
#include "graph/kgSkeletonResource.h"
#include "kgFrameTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Reaches the engine's caps from a test (a pointer to the protected member
// taken through a class that exposes it; no cast of the engine object).
struct kgCapsAccess : kgEngineDx8 {
    static port::D3DCAPS8& Caps(kgEngineDx8& engine)
    {
        port::D3DCAPS8 kgEngineDx8::*member = &kgCapsAccess::m_Caps;
        return engine.*member;
    }
    static bool& SoftwareVP(kgEngineDx8& engine)
    {
        bool kgEngineDx8::*member = &kgCapsAccess::m_bSoftwareVP;
        return engine.*member;
    }
};

kgImportMaterial Material(std::uint32_t diffuse, std::uint8_t flag = 0, const char* texture = "")
{
    kgImportMaterial m;
    m.m_Ambient = 0xFF404040u;
    m.m_Diffuse = diffuse;
    m.m_Flag = flag;
    m.m_TextureName.Assign(texture);
    return m;
}

// A square of side 1 about the origin in the z = 0 plane, two triangles of
// material 0, with texture coordinates.
kgImportMesh Square()
{
    kgImportMesh mesh;
    mesh.m_Name.Assign("square");
    mesh.m_Positions = {kmVector3(-0.5f, -0.5f, 0), kmVector3(0.5f, -0.5f, 0), kmVector3(0.5f, 0.5f, 0),
                        kmVector3(-0.5f, 0.5f, 0)};
    mesh.m_Indices = {0, 1, 2, 0, 2, 3};
    mesh.m_FaceMaterials = {0, 0};
    mesh.m_bHasTexCoords = true;
    mesh.m_TexCoords = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    mesh.m_Materials.push_back(Material(0xFFFFFFFFu));
    return mesh;
}

// A skeleton of bones in a row along x, each 1 unit past its parent.
void RowSkeleton(kgSkeletonResource& s, int bones)
{
    for (int b = 0; b < bones; ++b) {
        kmMatrix bind;
        bind.SetTranslation(kmVector3(b == 0 ? 0.0f : 1.0f, 0.0f, 0.0f));
        s.m_BindMatrices.push_back(bind);
        s.m_Children.emplace_back();
        s.m_Parents.push_back(b - 1);
        s.m_Names.push_back(krString(("B" + std::to_string(b)).c_str()));
        s.m_Flags.push_back(1);
        if (b > 0)
            s.m_Children[std::size_t(b - 1)].push_back(std::uint32_t(b));
    }
}

kgImportSkinBone SkinBone(const char* name, std::vector<std::uint32_t> vertices, std::vector<float> weights)
{
    kgImportSkinBone bone;
    bone.m_Name.Assign(name);
    bone.m_VertexIndices.assign(vertices.begin(), vertices.end());
    bone.m_Weights.assign(weights.begin(), weights.end());
    return bone;
}

class kgMeshTest : public kgFrameTest {
protected:
    void TearDown() override
    {
        m_Camera.Release();
        kgFrameTest::TearDown();
        if (!m_Scratch.empty()) {
            std::error_code ec;
            fs::remove_all(m_Scratch, ec);
        }
    }

    const fs::path& Scratch()
    {
        if (m_Scratch.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            m_Scratch = fs::temp_directory_path() /
                        ("tavo_kgMesh_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
            fs::remove_all(m_Scratch);
            fs::create_directories(m_Scratch);
        }
        return m_Scratch;
    }

    // A camera above the origin looking down the z axis.
    void LookDown(float height, float x = 0.0f)
    {
        if (m_Camera.IsEmpty())
            m_Camera.Create();
        m_Camera.SetPosition(kmVector3(x, 0.0f, height));
        m_Camera.SetTarget(kmVector3(x, 0.0f, 0.0f));
        m_Camera.SetUp(kmVector3(0.0f, 1.0f, 0.0f));
        m_Camera.SetProjection(0.7f, float(kWidth) / float(kHeight), 0.1f, 100.0f);
        m_Camera.Use();
    }

    // The pixel a world point falls on, through the camera.
    void Project(const kmVector3& p, int& x, int& y) const
    {
        const kmMatrix view = m_Camera.GetViewMatrix(), proj = m_Camera.GetProjectionMatrix();
        kmMatrix vp;
        vp.SetProduct(proj, view); // view, then projection
        const float cx = p.x * vp._11 + p.y * vp._21 + p.z * vp._31 + vp._41;
        const float cy = p.x * vp._12 + p.y * vp._22 + p.z * vp._32 + vp._42;
        const float cw = p.x * vp._14 + p.y * vp._24 + p.z * vp._34 + vp._44;
        x = int((cx / cw + 1.0f) * 0.5f * float(kWidth));
        y = int((1.0f - cy / cw) * 0.5f * float(kHeight));
    }
    std::uint32_t PixelAt(const kmVector3& p)
    {
        int x = 0, y = 0;
        Project(p, x, y);
        EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << x << "," << y;
        return Pixel(x, y);
    }

    kgCameraID m_Camera;
    fs::path m_Scratch;
};

} // namespace

// One batch per material in the record's order: faces regrouped with their
// winding reversed, an unused material left empty and never drawn, and the
// state set chosen from two-sidedness, alpha (a textured material's diffuse
// alpha or its texture's alpha; never without a texture) and vertex colours.
TEST_F(kgMeshTest, BatchesIndicesAndStateSetsFollowTheMaterials)
{
    kgImportMesh mesh = Square();
    mesh.m_Indices = {0, 1, 2, 1, 2, 3, 0, 2, 3};
    mesh.m_FaceMaterials = {2, 0, 2};
    mesh.m_Materials = {Material(0x80FFFFFFu), Material(0xFFFFFFFFu), Material(0xFFFFFFFFu, 1)};
    kgMesh plain;
    ASSERT_TRUE(plain.Build(mesh, ""));
    ASSERT_EQ(plain.GetBatchCount(), 3u);
    struct Batch {
        std::int32_t first, count, lowest, span;
        kgNamedState state;
    };
    const Batch want[] = {
        {0, 3, 1, 3, kgSTATE_SET_TEXTURE},           // untextured: alpha ignored
        {3, 0, 0, 0, kgSTATE_SET_TEXTURE},           // no face uses it
        {3, 6, 0, 4, kgSTATE_SET_TEXTURE_TWO_SIDED}, // flag 1
    };
    for (std::uint32_t b = 0; b < 3; ++b) {
        EXPECT_EQ(plain.GetFirstIndex(b), want[b].first) << b;
        EXPECT_EQ(plain.GetIndexCount(b), want[b].count) << b;
        if (want[b].count) {
            EXPECT_EQ(plain.GetLowestVertex(b), want[b].lowest) << b;
            EXPECT_EQ(plain.GetVertexSpan(b), want[b].span) << b;
        }
        EXPECT_EQ(plain.GetRenderState(b).GetID(), States().GetNamed(want[b].state).GetID()) << b;
        EXPECT_TRUE(plain.GetTexture(0, b).IsEmpty());
        EXPECT_TRUE(plain.GetTexture(1, b).IsEmpty());
    }
    kgVertexIndexed buffer = plain.GetBuffer();
    ASSERT_TRUE(buffer.LockAll());
    std::vector<std::int32_t> indices;
    for (std::int32_t i = 0; i < buffer.GetIndexCount(); ++i)
        indices.push_back(buffer.GetIndex(std::uint32_t(i)));
    buffer.Unlock();
    EXPECT_EQ(indices, (std::vector<std::int32_t>{1, 3, 2, 0, 2, 1, 0, 3, 2}));

    // Textures: a name that names no file is looked for by its file part in
    // the texture directory; with vertex colours the lighted sets are used.
    const auto save = [&](const char* name, std::int32_t type, std::uint32_t texel) {
        kgImageClass image;
        image.Create(4, 4, type);
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 4; ++x)
                for (std::uint32_t k = 0; k < std::uint32_t(kgColorTypeDx8::GetBitsPerPixel(type) / 8); ++k)
                    image.GetRow(y)[x * (kgColorTypeDx8::GetBitsPerPixel(type) / 8) + k] =
                        std::uint8_t(texel >> (8 * k));
        ASSERT_TRUE(image.Save((Scratch() / name).string().c_str()));
    };
    save("glass.tga", kgCOLOR_A8R8G8B8, 0x80FF0000u);
    save("wood.tga", kgCOLOR_R8G8B8, 0x00804020u);
    mesh.m_bHasColors = true;
    mesh.m_Colors = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    mesh.m_Materials = {Material(0xFFFFFFFFu, 1, "maps\\glass.tga"), Material(0xFFFFFFFFu),
                        Material(0xFFFFFFFFu, 0, (Scratch() / "wood.tga").string().c_str())};
    kgMesh textured;
    ASSERT_TRUE(textured.Build(mesh, Scratch().string().c_str()));
    EXPECT_EQ(textured.GetRenderState(0).GetID(),
              States().GetNamed(kgSTATE_SET_TEXTURE_ALPHA_LIGHTED_TWO_SIDED).GetID());
    EXPECT_EQ(textured.GetRenderState(2).GetID(), States().GetNamed(kgSTATE_SET_TEXTURE_LIGHTED).GetID());
    for (std::uint32_t b : {0u, 2u}) {
        std::uint32_t w = 0, h = 0;
        ASSERT_FALSE(textured.GetTexture(0, b).IsEmpty()) << b;
        textured.GetTexture(0, b).GetImageSize(w, h);
        EXPECT_EQ(w, 4u) << b;
    }

    // Drawing records one call per non-empty batch.
    Recording device(*m_pEngine);
    Begin();
    plain.Draw(kmMatrix());
    End();
    EXPECT_EQ(device->Count("DrawIndexedPrimitive"), 2u);
}

// Skin bones bound by name: with two matrices per vertex, a vertex of bones
// a then b keeps a's weight and the palette indices (a, b); a vertex of a
// alone (a, a); a bone the skeleton lacks is reported and its influences
// are ignored. The engine's skinning blends one to four palette entries.
TEST_F(kgMeshTest, SkinTablesAndTheEnginesSkinning)
{
    kgSkeletonResource skeleton;
    RowSkeleton(skeleton, 4);
    kgSkeletonPose pose;
    pose.Build(skeleton);
    pose.SetBindPose(kmMatrix(), skeleton); // bone b at x = b

    kgImportMesh mesh = Square();
    mesh.m_Positions = {kmVector3(0, 0, 0), kmVector3(0, 1, 0), kmVector3(0, 0, 1), kmVector3(0, 1, 1)};
    mesh.m_MaxSkinWeightsPerVertex = 2;
    mesh.m_SkinBones = {SkinBone("B1", {0, 1}, {0.3f, 0.6f}), SkinBone("B2", {0}, {0.7f}),
                        SkinBone("Nope", {2}, {1.0f})};
    krTestReportCapture reports({krERR_WARNING});
    kgSkinMesh skin;
    ASSERT_TRUE(skin.Build(skeleton, mesh, ""));
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Bones Nope not found");
    EXPECT_FALSE(skin.IsDeviceBlended()); // the port's device does not blend
    EXPECT_EQ(skin.GetBoneIndex(0), 1);
    EXPECT_EQ(skin.GetBoneIndex(1), 2);
    EXPECT_EQ(skin.GetBoneIndex(2), 0);
    EXPECT_FLOAT_EQ(skin.GetWeight(0, 0), 0.3f);
    EXPECT_EQ(skin.GetPaletteIndex(0, 0), 0u);
    EXPECT_EQ(skin.GetPaletteIndex(0, 1), 1u);
    EXPECT_FLOAT_EQ(skin.GetWeight(1, 0), 0.6f);
    EXPECT_EQ(skin.GetPaletteIndex(1, 0), 0u);
    EXPECT_EQ(skin.GetPaletteIndex(1, 1), 0u);
    skin.SkinVertices(pose);
    const auto& out = skin.GetSkinnedPositions();
    EXPECT_NEAR(out[0].x, 0.3f * 1.0f + 0.7f * 2.0f, 1e-5f);
    EXPECT_NEAR(out[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(out[1].y, 1.0f, 1e-5f);
    EXPECT_NEAR(out[2].z, 1.0f, 1e-5f); // untouched by its missing bone

    // One vertex at the origin under bones 0 to d - 1 with these weights:
    // its x is the weighted sum of the bones' x.
    struct Case {
        std::uint32_t d;
        std::vector<float> weights;
        float x;
    };
    const Case cases[] = {
        {1, {1.0f}, 0.0f},
        {2, {0.25f, 0.75f}, 0.75f},
        {3, {0.2f, 0.3f, 0.5f}, 1.3f},
        {4, {0.1f, 0.2f, 0.3f, 0.4f}, 2.0f},
    };
    for (const Case& c : cases) {
        kgImportMesh one = Square();
        one.m_MaxSkinWeightsPerVertex = c.d;
        for (std::uint32_t b = 0; b < c.d; ++b)
            one.m_SkinBones.push_back(SkinBone(("B" + std::to_string(b)).c_str(), {0}, {c.weights[b]}));
        one.m_Positions[0] = kmVector3(0, 0, 0);
        kgSkinMesh s;
        ASSERT_TRUE(s.Build(skeleton, one, "")) << c.d;
        s.SkinVertices(pose);
        EXPECT_NEAR(s.GetSkinnedPositions()[0].x, c.x, 1e-5f) << c.d;
        EXPECT_NEAR(s.GetSkinnedPositions()[1].x, 0.5f, 1e-5f) << c.d; // no bone: follows palette entry 0
    }

    // Without a weight count, or with more than four (reported once, at
    // build; a huge count from a damaged file allocates nothing for it),
    // each vertex follows its first bone.
    for (std::uint32_t d : {0u, 5u, 0x40000000u}) {
        kgImportMesh odd = Square();
        odd.m_MaxSkinWeightsPerVertex = d;
        odd.m_Positions[0] = kmVector3(0, 0, 0);
        odd.m_SkinBones = {SkinBone("B2", {0}, {0.4f}), SkinBone("B3", {0}, {0.6f})};
        reports.Clear();
        kgSkinMesh s;
        ASSERT_TRUE(s.Build(skeleton, odd, "")) << d;
        s.SkinVertices(pose);
        s.SkinVertices(pose);
        EXPECT_NEAR(s.GetSkinnedPositions()[0].x, 2.0f, 1e-5f) << d;
        if (d > 4) {
            ASSERT_EQ(reports.Reports().size(), 1u);
            EXPECT_EQ(reports.Reports()[0].text, "nombre (" + std::to_string(d) + ") de matrice de skin non supporté");
        } else {
            EXPECT_TRUE(reports.Reports().empty());
        }
    }
}

// Ray tests: the static mesh answers hits closer than 50000 units, the
// nearest; the skinned test keeps its first hit, or a later one lower on
// all three axes.
TEST_F(kgMeshTest, RayTestsKeepTheirHitCloserThanTheLimit)
{
    kgMesh square;
    ASSERT_TRUE(square.Build(Square(), ""));
    kmVector3 point(7, 7, 7), normal;
    const float down[6] = {0.1f, 0.2f, 10.0f, 0, 0, -1};
    ASSERT_TRUE(square.Intersect(point, normal, down));
    EXPECT_NEAR(point.x, 0.1f, 1e-5f);
    EXPECT_NEAR(point.z, 0.0f, 1e-5f);
    const float far[6] = {0.1f, 0.2f, 50000.0f, 0, 0, -1};
    point = kmVector3(7, 7, 7);
    EXPECT_FALSE(square.Intersect(point, normal, far));
    EXPECT_FLOAT_EQ(point.x, 7.0f);

    // Two squares, the lower first: the skinned test keeps the first hit, a
    // later one only when it is lower on every axis; the ray from above
    // meets both squares at the same x and y, so the lower square's point
    // stays, though the upper one is nearer.
    kgSkeletonResource skeleton;
    RowSkeleton(skeleton, 1);
    kgSkeletonPose pose;
    pose.Build(skeleton);
    pose.SetBindPose(kmMatrix(), skeleton);
    kgImportMesh two = Square();
    for (int k = 0; k < 4; ++k)
        two.m_Positions.push_back(kmVector3(two.m_Positions[std::size_t(k)].x, two.m_Positions[std::size_t(k)].y, 1));
    two.m_TexCoords.insert(two.m_TexCoords.end(), two.m_TexCoords.begin(), two.m_TexCoords.end());
    two.m_Indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    two.m_FaceMaterials = {0, 0, 0, 0};
    two.m_MaxSkinWeightsPerVertex = 1;
    two.m_SkinBones = {SkinBone("B0", {0, 1, 2, 3, 4, 5, 6, 7}, {1, 1, 1, 1, 1, 1, 1, 1})};
    kgSkinMesh skin;
    ASSERT_TRUE(skin.Build(skeleton, two, ""));
    skin.SkinVertices(pose);
    point = kmVector3(7, 7, 7);
    ASSERT_TRUE(skin.AxisIntersectMesh(point, normal, down));
    EXPECT_NEAR(point.z, 0.0f, 1e-5f);
    EXPECT_NEAR(point.y, 0.2f, 1e-5f);
    // Slanted down through both, the ray meets the upper square first, at
    // (0.1, 0.2, 1), and the lower one beyond, at (0, 0.1, 0): the lower
    // square's hit, tested first, stays, for the nearer one is not lower on
    // every axis.
    const float slantDown[6] = {0.2f, 0.3f, 2.0f, -0.1f, -0.1f, -1.0f};
    ASSERT_TRUE(skin.AxisIntersectMesh(point, normal, slantDown));
    EXPECT_NEAR(point.x, 0.0f, 1e-5f);
    EXPECT_NEAR(point.y, 0.1f, 1e-5f);
    EXPECT_NEAR(point.z, 0.0f, 1e-5f);
    // Two squares, the upper first: the later hit, the lower square's, is
    // lower on every axis along this ray and replaces the first.
    two.m_Indices = {4, 5, 6, 4, 6, 7, 0, 1, 2, 0, 2, 3};
    kgSkinMesh upperFirst;
    ASSERT_TRUE(upperFirst.Build(skeleton, two, ""));
    upperFirst.SkinVertices(pose);
    ASSERT_TRUE(upperFirst.AxisIntersectMesh(point, normal, slantDown));
    EXPECT_NEAR(point.z, 0.0f, 1e-5f);
    const float farther[6] = {0.1f, 0.2f, 50001.0f, 0, 0, -1}; // the lower square at 50001
    EXPECT_FALSE(skin.AxisIntersectMesh(point, normal, farther));
    const float miss[6] = {5.0f, 5.0f, 10.0f, 0, 0, -1};
    EXPECT_FALSE(skin.AxisIntersectMesh(point, normal, miss));
}

// Records that break their own lists, that 16-bit indices cannot reach or
// that hold nothing are refused with a report; the mesh stays empty and
// draws nothing. A damaged cache is refused by the loaders.
TEST_F(kgMeshTest, BadRecordsAndCachesAreRefusedWithReports)
{
    struct Case {
        const char* what;
        void (*spoil)(kgImportMesh&);
    };
    const Case cases[] = {
        {"index past the vertices", [](kgImportMesh& m) { m.m_Indices[4] = 9; }},
        {"face without material id", [](kgImportMesh& m) { m.m_FaceMaterials.pop_back(); }},
        {"material id past the list", [](kgImportMesh& m) { m.m_FaceMaterials[1] = 3; }},
        {"short uv list", [](kgImportMesh& m) { m.m_TexCoords.pop_back(); }},
        {"skin vertex past the list", [](kgImportMesh& m) { m.m_SkinBones[0].m_VertexIndices[0] = 4; }},
        {"no triangles",
         [](kgImportMesh& m) {
             m.m_Indices.clear();
             m.m_FaceMaterials.clear();
         }},
        {"more vertices than 16 bits reach",
         [](kgImportMesh& m) {
             m.m_Positions.resize(70000);
             m.m_TexCoords.resize(70000);
         }},
    };
    kgSkeletonResource skeleton;
    RowSkeleton(skeleton, 1);
    for (const Case& c : cases) {
        kgImportMesh mesh = Square();
        mesh.m_MaxSkinWeightsPerVertex = 1;
        mesh.m_SkinBones = {SkinBone("B0", {0, 1, 2, 3}, {1, 1, 1, 1})};
        c.spoil(mesh);
        krTestReportCapture reports({krERR_WARNING, kgERR_MAX_PARSING});
        kgMesh plain;
        EXPECT_FALSE(plain.Build(mesh, "")) << c.what;
        EXPECT_TRUE(plain.GetBuffer().IsEmpty()) << c.what;
        kgSkinMesh skin;
        EXPECT_FALSE(skin.Build(skeleton, mesh, "")) << c.what;
        EXPECT_EQ(reports.Reports().size(), 2u) << c.what;
        kgSkeletonPose pose;
        pose.Build(skeleton);
        Begin();
        plain.Draw(kmMatrix());
        skin.Draw(pose);
        End();
    }

    fs::copy_file("data/graphics/models/test/creature.x", Scratch() / "creature.x");
    const std::string source = (Scratch() / "creature.x").string();
    kgImportMeshList meshes;
    ASSERT_TRUE(LoadSkinFile(meshes, source.c_str(), 0));
    ASSERT_EQ(meshes.size(), 1u);
    fs::resize_file(Scratch() / "creature.skin", fs::file_size(Scratch() / "creature.skin") / 2);
    krTestReportCapture reports({krERR_WARNING, krERR_FAILED, kgERR_MAX_PARSING, kgERR_MAX_OPEN});
    kgImportMeshList damaged;
    EXPECT_FALSE(LoadSkinFile(damaged, source.c_str(), 1));
    EXPECT_FALSE(reports.Reports().empty());
    EXPECT_FALSE(LoadMeshFile(damaged, (Scratch() / "missing.x").string().c_str(), 0));
}

// A textured, two-sided square drawn at two places in two frames covers the
// pixels under it with its texture and leaves the rest to the background.
TEST_F(kgMeshTest, StaticMeshDrawsItsTextureWhereItsWorldMatrixPutsIt)
{
    kgImageClass image;
    image.Create(4, 4, kgCOLOR_R8G8B8);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            image.GetRow(y)[3 * x] = 0x00;     // blue
            image.GetRow(y)[3 * x + 1] = 0x00; // green
            image.GetRow(y)[3 * x + 2] = 0xFF; // red
        }
    ASSERT_TRUE(image.Save((Scratch() / "red.tga").string().c_str()));
    kgImportMesh mesh = Square();
    mesh.m_Materials[0] = Material(0xFFFFFFFFu, 1, "textures/red.tga");
    kgMesh square;
    ASSERT_TRUE(square.Build(mesh, Scratch().string().c_str()));
    const std::uint32_t bg = kBackground & 0xFFFFFFu;
    for (float x : {-0.6f, 0.6f}) {
        Begin();
        LookDown(4.0f);
        kmMatrix world;
        world.SetTranslation(kmVector3(x, 0.0f, 0.0f));
        square.Draw(world);
        End();
        EXPECT_TRUE(Near(PixelAt(kmVector3(x, 0.0f, 0.0f)), 0xFF0000, 4)) << x;
        EXPECT_TRUE(Near(PixelAt(kmVector3(x + 0.3f, 0.3f, 0.0f)), 0xFF0000, 4)) << x;
        EXPECT_TRUE(Near(PixelAt(kmVector3(-x, 0.0f, 0.0f)), bg, 2)) << x;
        EXPECT_TRUE(Near(PixelAt(kmVector3(x, 0.75f, 0.0f)), bg, 2)) << x;
    }
}

// The generated creature, skinned by the engine and drawn at two times of
// its "swing" animation: the body stays, the head is at rest at time 0 and
// turned 45 degrees at 1280 ticks; the same after a device reset, and the
// same again by a device that blends.
TEST_F(kgMeshTest, SkinnedCreatureFollowsItsAnimationOnScreen)
{
    for (const char* name : {"creature.x", "creature_swing.x"})
        fs::copy_file(fs::path("data/graphics/models/test") / name, Scratch() / name);
    const std::string source = (Scratch() / "creature.x").string();
    kgImportMeshList meshes;
    ASSERT_TRUE(LoadSkinFile(meshes, source.c_str(), 0));
    ASSERT_EQ(meshes.size(), 1u);
    kgSkeletonResource skeleton;
    ASSERT_TRUE(skeleton.Load(source.c_str(), 0));
    kgAnimResource swing;
    ASSERT_TRUE(swing.Load((Scratch() / "creature_swing.x").string().c_str(), 0));
    kgMatrixAnim anim;
    anim.Build(skeleton, swing, 160);
    kgSkeletonPose pose;
    pose.Build(skeleton);

    const std::uint32_t white = 0xFFFFFF, bg = kBackground & 0xFFFFFFu;
    // Head box centres in metres: at rest, and with the neck turned 45
    // degrees about its joint at (0.6, 0, 1).
    const kmVector3 rest(1.2f, 0.0f, 1.0f), turned(0.6f + 0.6f * 0.707107f, 0.6f * 0.707107f, 1.0f);
    const auto frames = [&](kgSkinMesh& skin) {
        for (std::int64_t time : {std::int64_t(0), std::int64_t(1280)}) {
            Begin();
            LookDown(4.0f, 0.1f);
            pose.ApplyMatrixAnimFrame(kmMatrix(), anim, time);
            skin.Draw(pose);
            End();
            EXPECT_TRUE(Near(PixelAt(kmVector3(0.0f, 0.0f, 1.2f)), white, 4)) << time; // the body
            EXPECT_TRUE(Near(PixelAt(kmVector3(-0.3f, 0.1f, 1.2f)), white, 4)) << time;
            EXPECT_TRUE(Near(PixelAt(time ? turned : rest), white, 4)) << time;
            EXPECT_TRUE(Near(PixelAt(time ? rest : turned), bg, 2)) << time;
            EXPECT_TRUE(Near(PixelAt(kmVector3(0.0f, 0.6f, 1.0f)), bg, 2)) << time;
        }
    };
    {
        kgSkinMesh skin;
        ASSERT_TRUE(skin.Build(skeleton, meshes[0], ""));
        EXPECT_FALSE(skin.IsDeviceBlended());
        frames(skin);
        // A device reset gives the dynamic buffer new, empty storage: the
        // next draw fills it again.
        port::d3d8::SimulateDeviceLost(true);
        m_pEngine->CheckDevice();
        port::d3d8::SimulateDeviceLost(false);
        m_pEngine->CheckDevice();
        m_pEngine->CheckDevice();
        ASSERT_TRUE(m_pEngine->IsDeviceUsable());
        frames(skin);
    }
    // With caps that admit indexed blending under software vertex
    // processing, the palette goes to the device, which blends the same.
    port::D3DCAPS8& caps = kgCapsAccess::Caps(*m_pEngine);
    const port::D3DCAPS8 saved = caps;
    const bool savedVP = kgCapsAccess::SoftwareVP(*m_pEngine);
    caps.MaxVertexBlendMatrices = 4;
    caps.MaxVertexBlendMatrixIndex = 255;
    kgCapsAccess::SoftwareVP(*m_pEngine) = true;
    {
        kgSkinMesh skin;
        ASSERT_TRUE(skin.Build(skeleton, meshes[0], ""));
        EXPECT_TRUE(skin.IsDeviceBlended());
        frames(skin);
    }
    caps = saved;
    kgCapsAccess::SoftwareVP(*m_pEngine) = savedVP;
}

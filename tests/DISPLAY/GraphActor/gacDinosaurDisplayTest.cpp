// The dinosaur's display parts without a device: blob shadow vertices and
// the batch's growth, the selection marker's size and scale, the element's
// shadow heading, the need billboard's icon and bars, and the skin table's
// files and Apply; and a mesh element's pick pass, on the device.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "DISPLAY/GraphScene/gscDeviceTestSupport.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurBillboard.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "graph/kgImportMesh.h"
#include "graph/kgMesh.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "support/EngineTest.h"

namespace {

std::vector<std::string>& Warnings()
{
    static std::vector<std::string> s_Warnings;
    return s_Warnings;
}
void Record(krErrorInfo* info) { Warnings().push_back(info->m_Text); }

class gacDinosaurDisplayTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Warnings().clear();
        m_pRegistry->Register(krERR_WARNING, "Warning", &Record);
    }
    void Write(const char* name, const std::string& text) { std::ofstream(Scratch() / name, std::ios::binary) << text; }
    // The skin table's three files written into the scratch folder, their
    // meshes named below "el\".
    gacSkinTableFiles SkinTableFiles(const std::string& references, const std::string& adornments,
                                     const std::string& skins)
    {
        Write("refs.dic", references);
        Write("adorn.ini", adornments);
        Write("skin.ini", skins);
        m_Folder = Scratch().string() + "/";
        gacSkinTableFiles files;
        files.m_GenotypeFolder = m_Folder.c_str();
        files.m_TranslationFile = "refs.dic";
        files.m_AdornmentFile = "adorn.ini";
        files.m_SkinFile = "skin.ini";
        files.m_ElementFolder = "el\\";
        return files;
    }
    std::string m_Folder;
};

// A flat square of 20 x 20 units around the origin, facing up.
kgImportMesh PickSquare()
{
    kgImportMesh mesh;
    mesh.m_Name.Assign("square");
    mesh.m_Positions = {kmVector3(-10.0f, -10.0f, 0), kmVector3(10.0f, -10.0f, 0), kmVector3(10.0f, 10.0f, 0),
                        kmVector3(-10.0f, 10.0f, 0)};
    mesh.m_Indices = {0, 1, 2, 0, 2, 3};
    mesh.m_FaceMaterials = {0, 0};
    kgImportMaterial material;
    material.m_Diffuse = 0xFFFFFFFFu;
    mesh.m_Materials.push_back(material);
    return mesh;
}

} // namespace

TEST_F(gacDinosaurDisplayTest, AShadowIsTwoTrianglesTurnedByItsHeading)
{
    gscBlobShadows batch;
    gscBlobShadow s;
    s.m_Shape = 1;
    s.m_Position[0] = 10.0f;
    s.m_Position[1] = 20.0f;
    s.m_Position[2] = 3.0f;
    s.m_HalfX = 2.0f;
    s.m_HalfY = 1.0f;
    s.m_bRotate = false;
    gscShadowVertex v[6];
    batch.WriteVertices(s, v);
    // c0 (-hx, +hy) (uA, vB), c1 (uB, vB), c2 (uB, vA), c0, c2, c3 (uA, vA).
    const float corners[6][2] = {{-2, 1}, {2, 1}, {2, -1}, {-2, 1}, {2, -1}, {-2, -1}};
    const float uv[6][2] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, 10.0f + corners[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, 20.0f + corners[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].z, 3.05f) << i;
        EXPECT_FLOAT_EQ(v[i].u, uv[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].v, uv[i][1]) << i;
        EXPECT_EQ(v[i].colour, 0xFFFFFFFFu) << i;
    }
    // Heading pi/2: the corner (-hx, +hy) goes to (-hy, -hx); alpha counts
    // only when asked for.
    s.m_bRotate = true;
    s.m_Heading = 1.5707964f;
    s.m_bUseAlpha = true;
    s.m_Alpha = 0.5f;
    batch.WriteVertices(s, v);
    EXPECT_NEAR(v[0].x - 10.0f, -1.0f, 1e-5f);
    EXPECT_NEAR(v[0].y - 20.0f, -2.0f, 1e-5f);
    EXPECT_EQ(v[0].colour, 0x7FFFFFFFu);
}

TEST_F(gacDinosaurDisplayTest, TheBatchGrowsByAHundredBeyondTheNeed)
{
    gscBlobShadows batch;
    EXPECT_EQ(batch.GetCapacity(), 200u);
    std::vector<gscBlobShadow> shadows(201);
    for (const gscBlobShadow& s : shadows)
        batch.Add(&s);
    gscViewDesc desc;
    gscGraphicContext context(desc);
    batch.Draw(context);
    EXPECT_EQ(batch.GetCapacity(), 301u);
    EXPECT_EQ(batch.GetPendingCount(), 0u);
    batch.Draw(context); // nothing added: nothing drawn
    EXPECT_EQ(batch.GetCapacity(), 301u);
}

TEST_F(gacDinosaurDisplayTest, TheMarkerAndTheElementFollowTheDinosaur)
{
    gscFocusMarker marker("", nullptr);
    marker.SetSize(350.0f);
    // Distance factor 1 up to 100 units, 3 from 400; the pulse is 1.1 at time 0.
    const kmVector3 at(5.0f, 6.0f, 7.0f);
    const kmMatrix near = marker.ComputeMatrix(at, 80.0f);
    EXPECT_NEAR(near._11, 350.0f * 1.1f, 1e-2f);
    EXPECT_NEAR(near._43, 8.0f, 1e-4f); // the position stays, raised by 1
    const kmMatrix far = marker.ComputeMatrix(at, 900.0f);
    EXPECT_NEAR(far._11, 350.0f * 1.1f * 3.0f, 1e-1f);
    // A deleted selected element is forgotten.
    saPhenotype p;
    p.m_Height = 150;
    p.m_Width = 80;
    {
        gscDinosaurElement element(nullptr, nullptr, nullptr);
        g_pDinosaurMarker = &marker;
        marker.SetElement(&element);
    }
    EXPECT_EQ(marker.GetElement(), nullptr);
    g_pDinosaurMarker = nullptr;
    // The shadow heading: a dinosaur facing -y (m21 = 0) is not turned by
    // a quarter whatever it faces.
    kmMatrix world;
    world._21 = 0.0f;
    world._22 = 1.0f;
    EXPECT_NEAR(gscDinosaurElement::HeadingOf(world), std::atan2(-1.0f, 0.0f), 1e-6f);
    world._22 = -1.0f;
    EXPECT_NEAR(gscDinosaurElement::HeadingOf(world), 1.5707964f, 1e-6f);
    // With no level chosen nothing is drawn and no shadow added.
    gscBlobShadows batch;
    gscDinosaurElement element(nullptr, &batch, nullptr);
    gscViewDesc desc;
    gscGraphicContext context(desc);
    element.Draw(context);
    EXPECT_EQ(batch.GetPendingCount(), 0u);
}

TEST_F(gacDinosaurDisplayTest, TheBillboardShowsTheNeedAndFillsItsBars)
{
    gacDinosaurBillboard billboard(nullptr);
    EXPECT_FALSE(billboard.GetIcon().m_bVisible);
    // Needs 1, 1, 4, 0: violence, stays, hidden, food.
    billboard.ShowNeed(1);
    EXPECT_TRUE(billboard.GetIcon().m_bVisible);
    EXPECT_STREQ(billboard.GetIcon().m_TextureName.GetText(), g_NeedIconNames[1]);
    billboard.ShowNeed(1);
    EXPECT_STREQ(billboard.GetIcon().m_TextureName.GetText(), g_NeedIconNames[1]);
    billboard.ShowNeed(4);
    EXPECT_FALSE(billboard.GetIcon().m_bVisible);
    billboard.ShowNeed(0);
    EXPECT_TRUE(billboard.GetIcon().m_bVisible);
    EXPECT_STREQ(billboard.GetIcon().m_TextureName.GetText(), g_NeedIconNames[0]);
    // Health 30 of 120 fills 16 pixels; above the maximum 64, clamped; an
    // empty range fills nothing.
    gscScreenBar& bar = billboard.GetBar(0);
    bar.m_Minimum = 0.0f;
    bar.m_Maximum = 120.0f;
    bar.m_Value = 30.0f;
    EXPECT_FLOAT_EQ(bar.FillWidth(), 16.0f);
    bar.m_Value = 500.0f;
    EXPECT_FLOAT_EQ(bar.FillWidth(), 64.0f);
    EXPECT_FLOAT_EQ(bar.m_Value, 120.0f);
    bar.m_Maximum = 0.0f;
    EXPECT_FLOAT_EQ(bar.FillWidth(), 0.0f);
    // An anchor with neither pose nor element keeps the origin.
    gscScreenAnchor anchor;
    anchor.Update();
    EXPECT_FLOAT_EQ(anchor.GetPosition().z, 0.0f);
}

TEST_F(gacDinosaurDisplayTest, TheSkinTableReadsItsFilesAndDressesADinosaur)
{
    const gacSkinTableFiles files =
        SkinTableFiles("// sizes\n100\n100\n100\n100\n100\n",
                       "3\nh1.mesh\nh1b.mesh\nh2.mesh\nh2b.mesh\nh3.mesh\nh3b.mesh\n2\n3\nc1\nc2\nc3\nc4\nc5\nc6\n",
                       "pat\\\n3\none.tga\nVOID\nthree.tga\nstate\\\n2\na.tga\nvoid\nc.tga\nd.tga\ne.tga\nf.tga\n");
    gscMeshBank bank;
    gacDinosaurSkinTable table(files, &bank);
    ASSERT_EQ(table.GetPairCount(), 3u);
    EXPECT_STREQ(table.GetPairName(2, 1).GetText(), "el\\h3b.mesh");
    EXPECT_EQ(table.GetExtremities().size(), 6);
    EXPECT_STREQ(table.GetPatternNames()[1].GetText(), "");
    ASSERT_EQ(table.GetStateSetCount(), 2u);
    EXPECT_STREQ(table.GetStateSet(0)[1].GetText(), "");

    saPhenotype p;
    for (int part = 0; part < saPART_COUNT; ++part) {
        p.m_PartWidth[part] = 50;
        p.m_PartScale[part] = 2.0f;
    }
    p.m_Decorations[0] = 3; // the third pair
    p.m_Decorations[5] = 1;
    p.m_Decorations[18] = 2; // the right cheek copies the left one anyway
    p.m_Decorations[6] = 1;  // back
    p.m_Decorations[12] = 9; // beyond the table
    p.m_SkinNumber = 1;      // "VOID"
    p.m_TraitNumber = 0;
    gacDinosaurSkin skin;
    table.ApplyPhenotype(p, skin);
    ASSERT_NE(skin.m_Meshes[0], nullptr);
    EXPECT_EQ(bank.GetMeshCount(), 4u); // both meshes of the two pairs used
    EXPECT_EQ(skin.m_Meshes[18], skin.m_Meshes[5]);
    EXPECT_EQ(skin.m_Meshes[12], nullptr);
    EXPECT_EQ(skin.m_Meshes[1], nullptr);
    // Head adornments are divided by the neck proportion, back ones are not.
    EXPECT_NEAR(skin.m_Matrices[0].GetScale().x, 25.0f, 1e-3f);
    EXPECT_NEAR(skin.m_Matrices[6].GetScale().x, 50.0f, 1e-3f);
    EXPECT_TRUE(skin.m_bNoPattern);
    EXPECT_FALSE(skin.m_bNoState[0]);
    EXPECT_TRUE(skin.m_bNoState[1]);
    // Out of range: reported, no texture, nothing read outside the lists.
    p.m_SkinNumber = 7;
    p.m_TraitNumber = 5;
    Warnings().clear();
    table.ApplyPhenotype(p, skin);
    EXPECT_TRUE(skin.m_bNoPattern);
    EXPECT_TRUE(skin.m_bNoState[0] && skin.m_bNoState[1] && skin.m_bNoState[2]);
    EXPECT_GE(Warnings().size(), 3u);
    // A reference size of 0 scales by 1.
    EXPECT_FLOAT_EQ(gacDinosaurSkinTable::Scale(40, 0, 1.0f), 1.0f);
}

TEST_F(gacDinosaurDisplayTest, FingersAndToesWearTheExtremityOfTheDinosaursDiet)
{
    // Two rows of seven extremities: e1 to e14.
    std::string adornments = "0\n2\n7\n";
    for (int i = 1; i <= 14; ++i)
        adornments += "e" + std::to_string(i) + "\n";
    const gacSkinTableFiles files =
        SkinTableFiles("100\n100\n100\n100\n100\n", adornments, "pat\\\n1\nvoid\nstate\\\n1\nvoid\nvoid\nvoid\n");
    gscMeshBank bank;
    gacDinosaurSkinTable table(files, &bank);
    ASSERT_EQ(table.GetExtremities().size(), 14u);

    saPhenotype p;
    for (int part = 0; part < saPART_COUNT; ++part)
        p.m_PartWidth[part] = 100;
    p.m_PartScale[saPART_ARMS] = 2.0f;
    p.m_PartScale[saPART_LEGS] = 4.0f;
    // The diet values that follow the decoration slots: a carnivore's 14, a
    // herbivore's 2 (and the decorations themselves stay where they were).
    for (const std::int32_t diet : {14, 2}) {
        SCOPED_TRACE(diet);
        for (std::int32_t& v : p.m_DietValues)
            v = diet;
        gacDinosaurSkin skin;
        table.ApplyPhenotype(p, skin);
        kgMesh* extremity = bank.GetMesh(("el\\e" + std::to_string(diet)).c_str(), "");
        ASSERT_NE(extremity, nullptr);
        for (int point = 0; point < 23; ++point)
            EXPECT_EQ(skin.m_Meshes[point], nullptr) << point;
        for (int point = 23; point < gacATTACH_POINT_COUNT; ++point) {
            EXPECT_EQ(skin.m_Meshes[point], extremity) << point;
            // Fingers by the arms' scale, toes by the legs'.
            EXPECT_NEAR(skin.m_Matrices[point].GetScale().x, point < 29 ? 50.0f : 25.0f, 1e-3f) << point;
        }
    }
}

TEST_F(gacDinosaurDisplayTest, AMeshElementShowsTheMeshAtItsIndex)
{
    gscMeshElement element;
    EXPECT_EQ(element.GetIndex(), -1);
    kgMesh a, b, c;
    element.AddMeshPointer(&a);
    EXPECT_EQ(element.GetIndex(), 0);
    element.AddMeshPointer(&b);
    element.AddMeshPointer(&c);
    element.SetIndex(-1);
    EXPECT_EQ(element.GetMeshCount(), 3u);
    element.SetIndex(2);
    EXPECT_EQ(element.GetIndex(), 2);
    element.SetIndex(7); // beyond the list: nothing drawn or picked
    gscViewDesc desc;
    gscGraphicContext context(desc);
    gscPickHits hits;
    element.Draw(context);
    element.Pick(context, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(gacDinosaurDisplayTest, APickMeetsTheMeshUnderTheStackTopWithoutTheElementsOwnMatrix)
{
    gsctest::Device device;
    ASSERT_TRUE(device.Start(*m_pRegistry));
    kgMesh square;
    ASSERT_TRUE(square.Build(PickSquare(), ""));

    // The camera looks straight down at the origin; the cursor at the
    // screen's centre.
    gscGraphicContext context{gscViewDesc()};
    context.m_Camera.SetPosition(kmVector3(0.0f, -1.0f, 100.0f));
    context.m_Camera.SetTarget(kmVector3(0.0f, 0.0f, 0.0f));
    context.m_Camera.SetUp(kmVector3(0.0f, 0.0f, 1.0f));
    context.BeginFrame();
    context.m_CursorX = gsctest::Device::kWidth / 2;
    context.m_CursorY = gsctest::Device::kHeight / 2;
    context.m_pMatrixStack->LoadIdentity();

    gscMeshElement element;
    element.AddMeshPointer(&square);
    gscPickHits hits;
    element.Pick(context, hits);
    ASSERT_EQ(hits.size(), 1u) << "the square under the cursor is not picked";

    // Its own world matrix carries the square far off to draw it; the pick
    // still meets it at the origin.
    kmMatrix away;
    away.SetTranslation(kmVector3(500.0f, 0.0f, 0.0f));
    element.SetWorldMatrix(&away);
    hits.clear();
    element.Pick(context, hits);
    EXPECT_EQ(hits.size(), 1u);

    // The stack top its parents leave moves the pick.
    context.m_pMatrixStack->GetTop() = away;
    hits.clear();
    element.Pick(context, hits);
    EXPECT_TRUE(hits.empty());
    context.m_pMatrixStack->LoadIdentity();
    device.Stop();
}

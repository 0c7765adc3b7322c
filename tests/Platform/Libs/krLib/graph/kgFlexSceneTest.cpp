/*
 * Checks the way from scene text to meshes ready for import: first the readers of single values
 * and the search for sections, then a whole scene field by field, then its conversion, then
 * damaged text. Load or LoadText fills the lists of kgFlexScene, and BuildMeshes turns them into a
 * kgImportMeshList, so loading has to come first. The tests that look at messages create a capture
 * before the call that reports. The skin tests copy the modelled positions before converting, to
 * compare them with what the scene holds afterwards. The last tests check sorting by material,
 * quaternions and the generator of the model sources.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../core/krStringTestReports.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgFlexScene.h"
#include "graph/kmQuaternion.h"
#include "support/EngineTest.h"

namespace fs = std::filesystem;

namespace {

// A relative path, so it is found from the working directory of the test run.
constexpr const char* kFullScene = "data/graphics/models/test/fullscene.flx";

// Binary mode keeps line ends and other bytes as they are, which the byte-for-byte comparison
// needs. A file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Looks for a part of a message, so a test need not know the whole text. Only reports with the
// codes the capture was made for are searched.
bool Contains(const krTestReportCapture& capture, const std::string& text)
{
    for (const auto& r : capture.Reports())
        if (r.text.find(text) != std::string::npos)
            return true;
    return false;
}

class kgFlexSceneTest : public EngineTest {
protected:
    // A scene over the text alone, every section read (most are absent).
    void Scan(kgFlexScene& scene, const std::string& text) { scene.LoadText(text.data(), text.size(), "test"); }
};

// ------------------------------------------------------------------- scanner

TEST_F(kgFlexSceneTest, RealsReadAsTheScannerRuleSays)
{
    // A report does not always mean that the value is lost. Without a separator the integer part
    // is returned along with a warning, so 1#QNAN0 gives 1, while seven fraction digits give an
    // error and 0.
    struct Case {
        const char* text;
        float value;
        const char* report; // expected message, or null for none
    } cases[] = {
        {"1.5", 1.5f, nullptr},
        {"-0.25", -0.25f, nullptr},
        {"3,5", 3.5f, nullptr},               // a comma is a decimal separator
        {"2. 5", 2.05f, nullptr},             // the blank counts as a fraction digit
        {"7", 7.0f, "Check isolated vertex"}, // no separator: the integer, warned
        {"-7 ", -7.0f, "Check isolated vertex"},
        {"1#QNAN0", 1.0f, "Check isolated vertex"},
        {"0.123456", 0.123456f, nullptr},
        {"0.1234567", 0.0f, "Error reading X file"}, // seven fraction digits
        {"4.", 4.0f, nullptr},
        {"", 0.0f, "Check isolated vertex"}, // nothing at all reads 0
    };
    for (const Case& c : cases) {
        krTestReportCapture capture({kgERR_MAX_PARSING});
        kgFlexScene scene;
        // Text and cursor are set directly, so that only the number reader is at work and no
        // section is looked for.
        scene.m_Text.Assign(c.text);
        scene.m_Cursor = 0;
        EXPECT_FLOAT_EQ(scene.GetFloat(), c.value) << c.text;
        // Both sides are checked: the expected message must be there, and a row without one must
        // stay silent.
        if (c.report)
            EXPECT_TRUE(Contains(capture, c.report)) << c.text;
        else
            EXPECT_EQ(capture.Reports().size(), 0u) << c.text;
    }
    // The warning can be switched off (the texture transform block does).
    krTestReportCapture capture({kgERR_MAX_PARSING});
    kgFlexScene scene;
    scene.m_Text.Assign("7");
    // The switch is static and so holds for all scenes, not only this one.
    kgFlexScene::SetFloatWarning(false);
    EXPECT_FLOAT_EQ(scene.GetFloat(), 7.0f);
    // Must be switched on again, or later tests that expect the warning would fail.
    kgFlexScene::SetFloatWarning(true);
    EXPECT_EQ(capture.Reports().size(), 0u);
}

// Every call reads one label with its value and leaves the cursor behind it, so the order of the
// calls follows the letters a to g in the text.
TEST_F(kgFlexSceneTest, BooleansAndLabeledValues)
{
    krTestReportCapture capture({kgERR_MAX_PARSING});
    kgFlexScene scene;
    scene.m_Text.Assign("a: true b: false c: True d: 12 e:\n  next line\nf: x g: -3");
    EXPECT_TRUE(scene.GetBool());
    EXPECT_FALSE(scene.GetBool());
    // Checked between the calls, to show that the two good values gave no report and the next one
    // does.
    EXPECT_EQ(capture.Count(kgERR_MAX_PARSING), 0u);
    EXPECT_FALSE(scene.GetBool()); // capital letter: refused
    EXPECT_TRUE(Contains(capture, "Error in GetBool()"));
    // The argument is what comes back when no number is found; here 12 is found and 99 is not
    // used.
    EXPECT_EQ(scene.ReadLabeledInt(99), 12);
    krString line;
    scene.GetNameLine(line); // a label ending its line takes the next line
    EXPECT_STREQ(line.GetText(), "next line");
    // Although x is no number, the cursor has passed the label f, so the next call reads g.
    EXPECT_EQ(scene.ReadLabeledInt(99), 99); // no digit: the value is kept
    EXPECT_EQ(scene.ReadLabeledInt(99), -3);
    scene.GetNameLine(line); // the text ends first
    EXPECT_STREQ(line.GetText(), "???");
}

// Shows that a section word needs no word boundary after it and that a failed search changes
// nothing.
TEST_F(kgFlexSceneTest, SectionWordsAreFoundByPlainSearch)
{
    kgFlexScene scene;
    scene.m_Text.Assign("xx MESHESx HELPERS");
    // MESHES is found inside MESHESx. The cursor is left on its first letter, which is at 3, after
    // two letters and a blank.
    EXPECT_TRUE(scene.FindSection("MESHES"));
    EXPECT_EQ(scene.m_Cursor, 3);
    EXPECT_FALSE(scene.FindSection("CAMERAS"));
    EXPECT_EQ(scene.m_Cursor, 3); // back where the search began
    // The search goes on from 3, as the failed one did not use up any text.
    EXPECT_TRUE(scene.FindSection("HELPERS"));
    EXPECT_EQ(scene.m_Cursor, 11);
}

// ------------------------------------------------------- the generated scene

TEST_F(kgFlexSceneTest, FullSceneReadsEverySection)
{
    // Made before loading, because the check below demands that a sound scene gives no report at
    // all.
    krTestReportCapture capture({kgERR_MAX_PARSING});
    kgFlexScene scene;
    // An ASSERT, since everything after it reads lists that are filled only by a successful load.
    ASSERT_TRUE(scene.Load(kFullScene));
    for (const auto& r : capture.Reports())
        ADD_FAILURE() << "unexpected report: " << r.text;

    // Header.
    EXPECT_EQ(scene.m_HeaderValues[0], 1);
    EXPECT_EQ(scene.m_HeaderValues[2], 30);
    EXPECT_EQ(scene.m_HeaderValues[3], 160);
    // The header counts six mesh objects, one more than the list below holds.
    EXPECT_EQ(scene.m_MeshCount1 + scene.m_MeshCount2, 6);
    EXPECT_EQ(scene.m_CameraCount, 1);
    EXPECT_EQ(scene.m_HelperCount, 2);
    EXPECT_EQ(scene.m_ControllerCount, 2);
    EXPECT_EQ(scene.m_MaterialCount, 2);
    EXPECT_EQ(scene.m_TextureCount, 2);

    // Meshes: the target object is read and dropped.
    ASSERT_EQ(scene.m_Meshes.size(), 5u);
    // A reference into the scene's list, so it is good only while the list is not resized.
    const kgFlexMesh& box = scene.m_Meshes[0];
    EXPECT_STREQ(box.m_Node.m_Name.GetText(), "Box_01");
    EXPECT_EQ(box.m_Node.m_ID, 1);
    EXPECT_EQ(box.m_Node.m_ParentID, 0);
    EXPECT_TRUE(box.m_Node.m_bFlag);
    EXPECT_FLOAT_EQ(box.m_Node.m_Position.x, 100.0f);
    EXPECT_FLOAT_EQ(box.m_Node.m_Rotation.w, 1.0f);
    EXPECT_FLOAT_EQ(box.m_Node.m_Scale.z, 1.0f);
    EXPECT_EQ(box.m_Node.m_Color, 0xFF0000);
    EXPECT_TRUE(box.m_Node.m_bFlag2);
    EXPECT_FALSE(box.m_Node.m_bFlag3);
    EXPECT_TRUE(box.m_bCastShadows);
    EXPECT_FALSE(box.m_bSkin || box.m_bSkeleton || box.m_bInstance || box.m_bTarget);
    EXPECT_TRUE(box.m_bConvertible);
    EXPECT_EQ(box.m_FaceCount, 12);
    EXPECT_EQ(box.m_VertexCount, 8);
    // Twelve faces with three corners each give 36.
    EXPECT_EQ(box.m_TexCoordCount, 36);
    EXPECT_EQ(box.m_ColorCount, 36);
    EXPECT_EQ(box.m_Flags, 0xF0038u);
    EXPECT_FALSE(box.m_bParity);
    ASSERT_EQ(box.m_OldPositions.size(), 8u);
    EXPECT_FLOAT_EQ(box.m_OldPositions[7].z, 10.0f);
    EXPECT_EQ(box.m_OldTexCoords.size(), 36u);
    EXPECT_EQ(box.m_OldColors.size(), 36u);
    EXPECT_EQ(box.m_FaceLists[0].size(), 36u);
    EXPECT_EQ(box.m_FaceLists[1][35], 35);
    EXPECT_EQ(box.m_FaceValues[0].c, 7);
    // Its geometry block.
    EXPECT_EQ(box.m_GeoFaceCount, 12);
    ASSERT_EQ(box.m_Groups.size(), 2u);
    EXPECT_EQ(box.m_Groups[0].m_MaterialID, 0);
    EXPECT_EQ(box.m_Groups[1].m_MaterialID, 1);
    // Each face belongs to one group, so the counts of the groups add up to the face count.
    EXPECT_EQ(box.m_GroupFaceCounts[0] + box.m_GroupFaceCounts[1], 12);
    EXPECT_EQ(box.m_FaceIndices.size(), 36u);
    EXPECT_EQ(box.m_FaceNormals.size(), 12u);
    EXPECT_EQ(box.m_PositionCount, 8);
    // Eight positions serve 36 vertices: each vertex names its position through m_PositionIndices,
    // so corners can share a place and differ in normal or colour.
    EXPECT_EQ(box.m_GeoVertexCount, 36);
    EXPECT_EQ(box.m_ThirdCount, 1);
    EXPECT_EQ(box.m_PositionIndices.size(), 36u);
    EXPECT_EQ(box.m_Positions.size(), 8u);
    EXPECT_EQ(box.m_TexCoordIndices.size(), 36u);
    // The values lie in one flat list, so 36 vertices with two components make 72.
    EXPECT_EQ(box.m_TexCoords.size(), 72u); // two components
    EXPECT_EQ(box.m_Normals.size(), 36u);
    EXPECT_EQ(box.m_Colors.size(), 36u);
    EXPECT_EQ(box.m_IDs.size(), 12u);
    ASSERT_EQ(box.m_Slots.size(), 2u);
    EXPECT_EQ(box.m_Slots[1].m_MaterialIndex, 1);
    EXPECT_EQ(box.m_Slots[1].m_Values[0], 1);

    // The quantised crate: 16-bit values times the scale.
    const kgFlexMesh& crate = scene.m_Meshes[1];
    EXPECT_TRUE(crate.m_Flags & kgFLEX_QUANTISED);
    ASSERT_EQ(crate.m_OldPositions.size(), 8u);
    // Compared with a tolerance because a value rebuilt from 16 bits and a scale is rarely exact.
    EXPECT_NEAR(crate.m_OldPositions[7].x, 5.0f, 1e-4f);
    EXPECT_EQ(crate.m_TexCoords.size(), 108u); // three components
    EXPECT_EQ(crate.m_Node.m_ParentID, 1);

    // The skinned body and the two bones.
    const kgFlexMesh& body = scene.m_Meshes[2];
    EXPECT_TRUE(body.m_bSkin);
    // One count for each of ten positions. The bone, weight and offset lists below run in step,
    // and the counts cut them up: the first position takes 5 of the 15 entries, and the other nine
    // share 10.
    EXPECT_EQ(body.m_InfluenceCounts.size(), 10u);
    EXPECT_EQ(body.m_InfluenceCounts[0], 5);
    EXPECT_EQ(body.m_BoneIDs.size(), 15u);
    EXPECT_EQ(body.m_Weights.size(), 15u);
    EXPECT_EQ(body.m_Offsets.size(), 15u);
    EXPECT_EQ(body.m_BoneCount, 2);
    // Two numbers for each bone, so entry 2 starts the second bone. Its 11 is the m_BoneID of the
    // record Bip_Spine.
    EXPECT_EQ(body.m_BoneList.size(), 4u);
    EXPECT_EQ(body.m_BoneList[2], 11);
    EXPECT_TRUE(scene.m_Meshes[3].m_bSkeleton);
    EXPECT_EQ(scene.m_Meshes[3].m_BoneID, 10);
    EXPECT_EQ(scene.m_Meshes[4].m_BoneID, 11);
    EXPECT_STREQ(scene.m_Meshes[4].m_Node.m_Name.GetText(), "Bip_Spine");

    // Cameras and helpers; both are nodes.
    ASSERT_EQ(scene.m_Cameras.size(), 1u);
    EXPECT_FALSE(scene.m_Cameras[0].m_bOrthographic);
    EXPECT_NEAR(scene.m_Cameras[0].m_CameraReals[0], 0.785398f, 1e-6f);
    EXPECT_FLOAT_EQ(scene.m_Cameras[0].m_CameraReals[1], 10.0f);
    EXPECT_FLOAT_EQ(scene.m_Cameras[0].m_CameraReals[2], 10000.0f);
    EXPECT_EQ(scene.m_Cameras[0].m_CameraCount, 1);
    EXPECT_FLOAT_EQ(scene.m_Cameras[0].m_CameraReals[4], 1.333333f);
    // The camera is also a node, so one camera and two helpers make three and the helpers start at
    // index 1.
    ASSERT_EQ(scene.m_Nodes.size(), 3u);
    EXPECT_STREQ(scene.m_Nodes[0].m_Name.GetText(), "Camera_01");
    EXPECT_EQ(scene.m_Nodes[1].m_HelperKind, 0);
    EXPECT_EQ(scene.m_Nodes[2].m_HelperKind, 1);
    EXPECT_FLOAT_EQ(scene.m_Nodes[2].m_HelperSizes[2], 3.5f);
    EXPECT_EQ(scene.m_Nodes[2].m_ParentID, 8);

    // Textures and materials.
    ASSERT_EQ(scene.m_Textures.size(), 2u);
    // The folder stays in the name at this stage; BuildMeshes later keeps only what follows the
    // backslash.
    EXPECT_STREQ(scene.m_Textures[1].m_FileName.GetText(), "maps\\stone.tga");
    EXPECT_FLOAT_EQ(scene.m_Textures[0].m_Transform.m_Values[2], 1.0f);
    EXPECT_FLOAT_EQ(scene.m_Textures[0].m_Transform.m_Matrix[8], 1.0f);
    ASSERT_EQ(scene.m_Materials.size(), 3u); // two and a default
    const kgFlexMaterial& wood = scene.m_Materials[0];
    EXPECT_STREQ(wood.m_Name.GetText(), "Wood Planks"); // blanks kept
    EXPECT_EQ(wood.m_MapTextureIDs[1], 0);
    // No texture is marked by -1, since 0 is the index of the first texture.
    EXPECT_EQ(wood.m_MapTextureIDs[0], -1);
    // A full-strength diffuse map hides the diffuse colour; half strength
    // keeps it.
    EXPECT_FLOAT_EQ(wood.m_Diffuse.x, 1.0f);
    EXPECT_FLOAT_EQ(wood.m_Ambient.x, 0.3f);
    EXPECT_FLOAT_EQ(scene.m_Materials[1].m_Diffuse.z, 0.75f);
    EXPECT_TRUE(wood.m_Flags[2]);
    EXPECT_EQ(wood.m_FirstInt, 3);
    EXPECT_EQ(wood.m_SecondInt, 2);
    EXPECT_FLOAT_EQ(wood.m_Reals[0], 12.5f);
    EXPECT_FLOAT_EQ(wood.m_Reals[6], 1.5f);
    EXPECT_FLOAT_EQ(wood.m_Transform.m_Matrix[4], 1.0f);
    // The default material of the crate, from its red object colour.
    const kgFlexMaterial& def = scene.m_Materials[2];
    EXPECT_STREQ(def.m_Name.GetText(), "Default");
    // It is placed after the two materials of the file, so its id is also its index. The group and
    // the slot of the crate are made to point to it, as the checks below show.
    EXPECT_EQ(def.m_ID, 2);
    // The colour byte is divided by 256 and not by 255: 255 / 256 is 0.99609375.
    EXPECT_FLOAT_EQ(def.m_Diffuse.x, 0.99609375f);
    EXPECT_FLOAT_EQ(def.m_Ambient.y, 0.0f);
    EXPECT_FLOAT_EQ(def.m_Reals[1], 0.05f);
    EXPECT_EQ(crate.m_Groups[0].m_MaterialID, 2);
    EXPECT_EQ(crate.m_Slots[0].m_MaterialIndex, 2);

    // Controllers and the motion.
    ASSERT_EQ(scene.m_Controllers.size(), 2u);
    EXPECT_EQ(scene.m_Controllers[0].m_Kind, 5);
    EXPECT_EQ(scene.m_Controllers[0].m_ObjectID, 1);
    EXPECT_EQ(scene.m_Controllers[0].m_SampleCount, 2);
    EXPECT_EQ(scene.m_Controllers[0].m_Value, 160);
    EXPECT_FLOAT_EQ(scene.m_Controllers[0].m_Samples[7], 10.0f);
    EXPECT_EQ(scene.m_Controllers[1].m_Kind, 6);
    EXPECT_EQ(scene.m_Controllers[1].m_Samples.size(), 20u);
    EXPECT_FLOAT_EQ(scene.m_Controllers[1].m_Samples[19], 2.0f);
    EXPECT_STREQ(scene.m_Motion.m_Name1.GetText(), "Bend");
    EXPECT_STREQ(scene.m_Motion.m_Name2.GetText(), "Bip");
    EXPECT_EQ(scene.m_Motion.m_Values[1], 2);
    EXPECT_TRUE(scene.m_Motion.m_bFlag);
    ASSERT_EQ(scene.m_Motion.m_Tracks.size(), 2u);
    EXPECT_EQ(scene.m_Motion.m_Tracks[1].m_BoneID, 11);
    ASSERT_EQ(scene.m_Motion.m_Tracks[1].m_Rotations.size(), 3u);
    // This is the sine of 0.5. A quaternion holds the sine of half the angle, so the third key is
    // a turn of one radian about y.
    EXPECT_NEAR(scene.m_Motion.m_Tracks[1].m_Rotations[2].y, 0.479426f, 1e-6f);
    EXPECT_FLOAT_EQ(scene.m_Motion.m_Tracks[1].m_Positions[0].z, 50.0f);
}

// ------------------------------------------------------------- conversion

TEST_F(kgFlexSceneTest, StaticConversionGivesWorldMeshesAndMaterials)
{
    kgFlexScene scene;
    ASSERT_TRUE(scene.Load(kFullScene));
    kgImportMeshList list;
    // With true no mesh gets bones; the skinned record is converted as a plain mesh like the
    // others.
    scene.BuildMeshes(list, true);
    // Every mesh record in scene order, the skinned one last.
    ASSERT_EQ(list.size(), 5u);
    // Body is the third record of the scene and moves to the end; the others keep their order.
    const char* order[] = {"Box_01", "Crate", "Bip_Root", "Bip_Spine", "Body"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_STREQ(list[i].m_Name.GetText(), order[i]);
    for (const kgImportMesh& mesh : list)
        EXPECT_TRUE(mesh.IsConsistent(mesh.m_Name.GetText(), true)) << mesh.m_Name.GetText();

    // The root box stands at (100, 0, 0) in centimetres: (1, 0, 0) scaled.
    const kgImportMesh& box = list[0];
    // The eight positions are written out once for each vertex, so the mesh has 36.
    ASSERT_EQ(box.m_Positions.size(), 36u);
    // The box reaches 10 units to each side of 100. Scaled by 0.01 its corners have x at 0.9 or
    // 1.1, both 0.1 away from 1.
    for (const kmVector3& p : box.m_Positions) {
        EXPECT_NEAR(std::abs(p.x - 1.0f), 0.1f, 1e-5f);
        EXPECT_NEAR(std::abs(p.y), 0.1f, 1e-5f);
    }
    EXPECT_EQ(box.GetTriangleCount(), 12u);
    EXPECT_TRUE(box.m_bHasTexCoords && box.m_bHasNormals && box.m_bHasColors);
    // Texture coordinates have v negated.
    bool negative = false;
    // Also asks for at least one value below zero, as a list of zeros alone would pass the first
    // check.
    for (const kgImportUV& uv : box.m_TexCoords) {
        EXPECT_LE(uv.v, 0.0f);
        negative = negative || uv.v < 0.0f;
    }
    EXPECT_TRUE(negative);
    for (const kmVector3& n : box.m_Normals)
        EXPECT_NEAR(n.Length(), 1.0f, 1e-5f);
    // Materials in slot order: wood (textured, special), stone.
    ASSERT_EQ(box.m_Materials.size(), 2u);
    const kgImportMaterial& wood = box.m_Materials[0];
    EXPECT_STREQ(wood.m_MaterialName.GetText(), "Wood Planks");
    EXPECT_STREQ(wood.m_TextureName.GetText(), "wood.tga");
    EXPECT_EQ(wood.m_Diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(wood.m_Ambient, 0xFF4C3319u); // (0.3, 0.2, 0.1) x 255.99
    EXPECT_EQ(wood.m_Specular, 0xFFE6E6E6u);
    EXPECT_EQ(wood.m_Emissive, 0xFF000000u); // self-illumination 0.5: black
    EXPECT_EQ(wood.m_Flag, 1);
    EXPECT_FLOAT_EQ(wood.m_Power, 12.5f);
    const kgImportMaterial& stone = box.m_Materials[1];
    EXPECT_STREQ(stone.m_TextureName.GetText(), "stone.tga"); // after the backslash
    // Colours are multiplied by 255.99 and cut to whole numbers: 0.75 gives 191.99 and so 191,
    // which is 0xBF.
    EXPECT_EQ(stone.m_Diffuse, 0xFF3F7FBFu);
    EXPECT_EQ(stone.m_Emissive, 0xFF7F7F99u); // (0.5, 0.5, 0.6)
    EXPECT_EQ(stone.m_Flag, 0);
    // Faces regrouped by material, vertices renumbered in first use.
    ASSERT_EQ(box.m_FaceMaterials.size(), 12u);
    // Both materials have six faces, so the change from material 0 to 1 falls at face 6.
    for (std::size_t f = 0; f < 12; ++f)
        EXPECT_EQ(box.m_FaceMaterials[f], f < 6 ? 0 : 1) << f;
    EXPECT_EQ(box.m_Indices[0], 0u);
    std::uint32_t highest = 0;
    // Numbering by first use means that an index is one seen before or exactly the next new one.
    // With highest at 4, a 5 is allowed and a 6 is not.
    for (std::uint32_t index : box.m_Indices) {
        EXPECT_LE(index, highest + 1);
        highest = std::max(highest, index);
    }
    EXPECT_FALSE(box.m_bInstance);
    // The skin fields stay empty in a mesh converted without bones.
    EXPECT_EQ(box.m_MaxSkinWeightsPerVertex, 0u);
    EXPECT_TRUE(box.m_SkinBones.empty());

    // The crate is a child: its world matrix is its own times the box's.
    const kgImportMesh& crate = list[1];
    // Besides its own place the crate gets that of the box, so its x starts at 1 and not at 0.
    for (const kmVector3& p : crate.m_Positions) {
        EXPECT_GE(p.x, 1.0f - 1e-5f);
        EXPECT_LE(p.x, 1.05f + 1e-5f);
        EXPECT_GE(p.y, 0.2f - 1e-5f);
    }
    ASSERT_EQ(crate.m_Materials.size(), 1u);
    EXPECT_STREQ(crate.m_Materials[0].m_MaterialName.GetText(), "Default");
    // The red of 255 / 256 times 255.99 is 254.99 and is cut to 254, which is 0xFE; the colour
    // loses one step on its way.
    EXPECT_EQ(crate.m_Materials[0].m_Diffuse, 0xFFFE0000u);
    EXPECT_TRUE(crate.m_Materials[0].m_TextureName.IsEmpty());
}

// Converts the same scene with false, which makes the skinned record a mesh with bones, weights
// and offsets.
TEST_F(kgFlexSceneTest, SkinConversionBuildsBonesFromTheSkeleton)
{
    kgFlexScene scene;
    ASSERT_TRUE(scene.Load(kFullScene));
    // A copy and not a reference, because the scene's own list is read again after the conversion.
    const kgFlexVector<kmVector3> modelled = scene.m_Meshes[2].m_Positions;
    kgImportMeshList list;
    scene.BuildMeshes(list, false);
    ASSERT_EQ(list.size(), 5u);
    const kgImportMesh& body = list.back();
    EXPECT_STREQ(body.m_Name.GetText(), "Body");
    EXPECT_TRUE(body.IsConsistent("Body", true));
    // Five influences on one position: only four count.
    EXPECT_EQ(body.m_MaxSkinWeightsPerVertex, 4u);
    EXPECT_EQ(body.m_MaxSkinWeightsPerFace, 0xFFFFFFFFu);
    EXPECT_EQ(body.m_SkinBoneCount, 2u);
    ASSERT_EQ(body.m_SkinBones.size(), 2u);
    EXPECT_STREQ(body.m_SkinBones[0].m_Name.GetText(), "Bip_Root");
    EXPECT_STREQ(body.m_SkinBones[1].m_Name.GetText(), "Bip_Spine");

    // The offsets of the file, carried by the bones' world matrices, give
    // back the column the body was modelled as: the lower ring on the root,
    // the upper ring on the spine (turned a quarter about z, 50 up).
    ASSERT_EQ(body.m_Positions.size(), 48u); // 4 sides x (2 wall + 2 cap) x 3
    // The list as it stands after BuildMeshes. The small tolerance allows for the rounding of
    // numbers written as text and for the matrix products.
    const kgFlexVector<kmVector3>& skinned = scene.m_Meshes[2].m_Positions;
    ASSERT_EQ(skinned.size(), modelled.size());
    for (std::size_t i = 0; i < modelled.size(); ++i) {
        EXPECT_NEAR(skinned[i].x, modelled[i].x, 1e-3f) << i;
        EXPECT_NEAR(skinned[i].y, modelled[i].y, 1e-3f) << i;
        EXPECT_NEAR(skinned[i].z, modelled[i].z, 1e-3f) << i;
    }
    // Every vertex is influenced with weights summing to 1, but the one with
    // five influences (only its first four, 0.8 in all).
    std::vector<float> sum(body.m_Positions.size(), 0.0f);
    // The weights are stored by bone, so they are added up by vertex here before the sums can be
    // checked.
    for (const kgImportSkinBone& bone : body.m_SkinBones) {
        // The inner loop uses one index for both lists, so their sizes must agree before it runs.
        ASSERT_EQ(bone.m_Weights.size(), bone.m_VertexIndices.size());
        for (std::size_t i = 0; i < bone.m_VertexIndices.size(); ++i)
            sum[bone.m_VertexIndices[i]] += bone.m_Weights[i];
    }
    int partial = 0;
    for (float s : sum) {
        if (std::abs(s - 0.8f) < 1e-5f)
            ++partial;
        else
            EXPECT_NEAR(s, 1.0f, 1e-5f);
    }
    // No exact count is asked for, since a single position can be written out as several vertices.
    EXPECT_GT(partial, 0);
    // A bone's offset is the inverse of its world matrix: the spine's takes
    // its own origin to the origin.
    kmVector3 origin;
    // The point is given in the units of the scene, 50 and not 0.5, so the offset works on
    // positions before they are scaled.
    kmVector3::TransformCoord(&origin, body.m_SkinBones[1].m_Offset, kmVector3(0, 0, 50));
    EXPECT_NEAR(origin.x, 0.0f, 1e-4f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-4f);
    EXPECT_NEAR(origin.z, 0.0f, 1e-4f);
}

// A rigid skin ties each position to one bone. The same file holds an instanced record, which is
// reported and stays without geometry.
TEST_F(kgFlexSceneTest, RigidSkinAndInstancedRecords)
{
    krTestReportCapture capture({kgERR_MAX_PARSING});
    kgFlexScene scene;
    ASSERT_TRUE(scene.Load("data/graphics/models/test/rigidskin.flx"));
    EXPECT_TRUE(Contains(capture, "Instance mesh not yet supported"));
    ASSERT_EQ(scene.m_Meshes.size(), 4u);
    // Refers into the scene, so it shows the positions as they are after BuildMeshes too; the ones
    // from before need the copy below.
    const kgFlexMesh& arm = scene.m_Meshes[2];
    EXPECT_TRUE(arm.m_Flags & kgFLEX_RIGID_SKIN);
    // One offset and one bone for each of the eight positions, so no list of influence counts is
    // needed.
    EXPECT_EQ(arm.m_Offsets.size(), 8u);
    EXPECT_EQ(arm.m_BoneIDs.size(), 8u);
    EXPECT_TRUE(arm.m_InfluenceCounts.empty());
    const kgFlexVector<kmVector3> modelled = arm.m_Positions;
    EXPECT_TRUE(scene.m_Meshes[3].m_bInstance);
    EXPECT_TRUE(scene.m_Meshes[3].m_Positions.empty());

    // Loading gave a message about instances as well; clearing makes sure that the next one comes
    // from the conversion.
    capture.Clear();
    kgImportMeshList list;
    scene.BuildMeshes(list, false);
    EXPECT_TRUE(Contains(capture, "Error : instances are not supported!"));
    // The instance keeps its entry in the list, as an empty mesh with the flag set, so four
    // records still give four meshes.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_STREQ(list[2].m_Name.GetText(), "Arm_copy");
    EXPECT_TRUE(list[2].m_bInstance);
    EXPECT_EQ(list[2].GetTriangleCount(), 0u);
    // Each position rides its one bone: the offsets give back the model.
    const kgImportMesh& skin = list[3];
    EXPECT_STREQ(skin.m_Name.GetText(), "Arm");
    EXPECT_EQ(skin.m_MaxSkinWeightsPerVertex, 1u);
    for (std::size_t i = 0; i < modelled.size(); ++i) {
        EXPECT_NEAR(arm.m_Positions[i].x, modelled[i].x, 1e-3f) << i;
        EXPECT_NEAR(arm.m_Positions[i].y, modelled[i].y, 1e-3f) << i;
        EXPECT_NEAR(arm.m_Positions[i].z, modelled[i].z, 1e-3f) << i;
    }
    ASSERT_EQ(skin.m_SkinBones.size(), 2u);
    // Each vertex is in the list of exactly one bone, so the two lists together are as long as the
    // vertex list.
    EXPECT_EQ(skin.m_SkinBones[0].m_VertexIndices.size() + skin.m_SkinBones[1].m_VertexIndices.size(),
              skin.m_Positions.size());
    for (const kgImportSkinBone& bone : skin.m_SkinBones)
        for (float w : bone.m_Weights)
            EXPECT_EQ(w, 1.0f);
}

TEST_F(kgFlexSceneTest, ObjectOrderPutsParentsFirstByIdAndEndsOnBadIds)
{
    kgFlexScene scene;
    // Builds a node that is only moved along x, with a scale of 1, so that _41 of its world matrix
    // is the plain sum of x up the chain of parents.
    auto node = [](const char* name, int id, int parent, float x) {
        kgFlexNode n;
        n.m_Name.Assign(name);
        n.m_ID = id;
        n.m_ParentID = parent;
        n.m_Position = kmVector3(x, 0, 0);
        n.m_Scale = kmVector3(1, 1, 1);
        return n;
    };
    // The child (id 2) comes first in the file; an object with id 0 and one
    // repeating id 2 still get matrices; an object naming itself as its
    // parent has none.
    scene.m_Nodes.push_back(node("child", 2, 1, 5));
    scene.m_Nodes.push_back(node("zero", 0, 0, 1));
    scene.m_Nodes.push_back(node("parent", 1, 0, 100));
    scene.m_Nodes.push_back(node("again", 2, 0, 7));
    // The id is far larger than the number of nodes, so ids cannot serve as positions in a list.
    scene.m_Nodes.push_back(node("self", 2000000000, 2000000000, 3));
    scene.ComputeWorldMatrices(false);
    // Holds indices into m_Nodes and not ids. Id 1 is at index 2 and comes first, then id 2 at
    // index 0, then the very large id at index 4.
    ASSERT_EQ(scene.m_ObjectOrder.size(), 5u);
    EXPECT_EQ(scene.m_ObjectOrder[0], 2);
    EXPECT_EQ(scene.m_ObjectOrder[1], 0);
    EXPECT_EQ(scene.m_ObjectOrder[2], 4);
    // The child's 5 plus the parent's 100, although the parent stands later in the list.
    EXPECT_FLOAT_EQ(scene.m_Nodes[0].m_WorldMatrix._41, 105.0f);
    EXPECT_FLOAT_EQ(scene.m_Nodes[1].m_WorldMatrix._41, 1.0f);
    EXPECT_FLOAT_EQ(scene.m_Nodes[3].m_WorldMatrix._41, 7.0f);
    // A node that names itself is treated as one without a parent and keeps its own 3.
    EXPECT_FLOAT_EQ(scene.m_Nodes[4].m_WorldMatrix._41, 3.0f);
    // Computed once per scene.
    scene.m_Nodes[2].m_Position.x = 0;
    // The second call changes nothing: with the parent moved to 0 a new calculation would give 5.
    // Nodes must be complete before the first call.
    scene.ComputeWorldMatrices(false);
    EXPECT_FLOAT_EQ(scene.m_Nodes[0].m_WorldMatrix._41, 105.0f);
}

// ----------------------------------------------------------------- bad data

TEST_F(kgFlexSceneTest, DamagedScenesAreReportedNeverFatal)
{
    const std::string full = ReadText(kFullScene);
    ASSERT_FALSE(full.empty());
    // Changes the first place where the text occurs. If the text is no longer in the scene file
    // the test fails, as the case would otherwise run on a sound scene without anyone noticing.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = full;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    // Each case damages one thing. The group count is made huge by putting digits in front of it,
    // so that a 6 becomes 650006.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"huge mesh count", replace("Mesh objects: 6", "Mesh objects: 2000000000")},
        {"negative mesh count", replace("Mesh objects: 6", "Mesh objects: -5")},
        {"huge group face count", replace("Group faces (", "Group faces (65000")},
        {"huge slot count", replace("Material slots: 2", "Material slots: 2147483647")},
        {"huge sample count", replace("2 samples", "999999999 samples")},
        {"huge key count", replace("Keys: 3", "Keys: 2147483647")},
        {"huge influence", replace("Influences: 5", "Influences: 2147483647")},
        {"index past the positions", replace("Position indices: 0", "Position indices: 60000")},
        {"material past the list", replace("material: 1 channel", "material: 77 channel")},
        {"bad numbers", replace("Positions (8)\n-10.0", "Positions (8)\n-x.q")},
        {"unknown controller", replace("PR controller", "XY controller")},
        {"no sections", "Format: 1\nMESHES"},
        {"binary junk", std::string("\x01\xff(:(:)\n:\x80", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        krTestReportCapture capture({kgERR_MAX_PARSING});
        kgFlexScene scene;
        Scan(scene, c.text);
        kgImportMeshList list;
        scene.BuildMeshes(list, true);
        // Damage may cost meshes, and the list may even be empty, but a mesh that is delivered
        // must be sound.
        for (const kgImportMesh& mesh : list)
            EXPECT_TRUE(mesh.IsConsistent("damaged", true));
        // The text that just stops after its section word need not give a report; all the other
        // cases must.
        if (std::string(c.what) != "no sections") {
            EXPECT_GT(capture.Reports().size(), 0u);
        }
    }
    // Cut anywhere, the scene still reads and converts into sound meshes.
    for (std::size_t cut = 0; cut < full.size(); cut += 37) {
        krTestReportCapture capture({kgERR_MAX_PARSING});
        kgFlexScene scene;
        // The rest of the scene still follows in memory after the cut, so reading has to stop at
        // the given length and not at a closing zero.
        scene.LoadText(full.data(), cut, "cut");
        kgImportMeshList list;
        scene.BuildMeshes(list, cut % 2 == 0);
        for (const kgImportMesh& mesh : list)
            ASSERT_TRUE(mesh.IsConsistent("cut", true)) << "cut at " << cut;
    }
}

TEST_F(kgFlexSceneTest, MissingFileIsReported)
{
    // A missing file is reported under another code than the parsing messages, so the capture is
    // made for that one.
    krTestReportCapture capture({krERR_ASSERT_SILENT});
    kgFlexScene scene;
    EXPECT_FALSE(scene.Load("no/such/scene.flx"));
    // The path stands in front of the message, which tells the user which file was asked for.
    EXPECT_TRUE(Contains(capture, "no/such/scene.flx : File not found"));
}

TEST_F(kgFlexSceneTest, SectionsOutOfOrderAndMeshFlags)
{
    // No CAMERAS but HELPERS; a non-convertible record is dropped; an
    // unknown controller kind ends the section.
    const std::string text =
        "h\na:0\nb:0\nc:0\nd:0\nA: 0 0 0\nB: 0 0 0\nm1: 1\nm2: 0\ncam: 0\nx: 0\ny: 0\nhelp: 1\nctl: 2\n"
        "mat: 0\ntex: 0\ns: 0\nn: 0\n"
        "MESHES\nName: Bad one\nid: 1\np: 0\nt: 0\nf: true\npos: 0 0 0\nrot: 0 0 0 1\nsc: 1 1 1\ncol: 0\n"
        "f2: true\nf3: true\npp: 0 0 0\npr: 0 0 0 1\n(Non convertible object)\n(Whatever)\nFaces: 0\n0\n0\n0\n0\n"
        "Parity is true.\nTrailer: 0\n"
        "HELPERS\nName: Point\nid: 2\np: 0\nt: 0\nf: true\npos: 1.0 2.0 3.0\nrot: 0.0 0.0 0.0 1.0\n"
        "sc: 1.0 1.0 1.0\ncol: 0\nf2: true\nf3: true\npp: 0.0 0.0 0.0\npr: 0.0 0.0 0.0 1.0\n"
        "kind: Sphere Gizmo\nflag: false\nr: 4.0\nh: 3.0\n"
        "CONTROLLERS\nname: c\ni: 0\no: 2\nkind: TCB controller\nMOTIONS\n";
    krTestReportCapture capture({kgERR_MAX_PARSING});
    kgFlexScene scene;
    Scan(scene, text);
    // The record is read to its end before it is dropped, so the sections after it are still
    // found.
    EXPECT_TRUE(scene.m_Meshes.empty());
    EXPECT_TRUE(scene.m_Cameras.empty());
    ASSERT_EQ(scene.m_Nodes.size(), 1u);
    EXPECT_EQ(scene.m_Nodes[0].m_HelperKind, 2);
    // The text gives 4.0 first and 3.0 second, but they are stored the other way round, in places
    // 3 and 2.
    EXPECT_FLOAT_EQ(scene.m_Nodes[0].m_HelperSizes[3], 4.0f);
    EXPECT_FLOAT_EQ(scene.m_Nodes[0].m_HelperSizes[2], 3.0f);
    EXPECT_FLOAT_EQ(scene.m_Nodes[0].m_Position.z, 3.0f);
    // The header announces two controllers. The first has an unknown kind, so nothing is kept and
    // the second is not tried.
    EXPECT_TRUE(scene.m_Controllers.empty());
    EXPECT_TRUE(Contains(capture, "Unknown controller"));
    EXPECT_TRUE(scene.m_Motion.m_Tracks.empty());
}

// ---------------------------------------------------------- import meshes

TEST_F(kgFlexSceneTest, SortByMaterialRegroupsFacesAndRenumbersVertices)
{
    // The x of each vertex is its old number and the colour is that number plus 10, so both show
    // where a vertex has gone.
    kgImportMesh mesh;
    for (int i = 0; i < 5; ++i)
        mesh.m_Positions.push_back(kmVector3(float(i), 0, 0));
    mesh.m_bHasColors = true;
    mesh.m_Colors = {10, 11, 12, 13, 14};
    // The second face has material 0 and goes first; the two faces of material 1 follow in their
    // old order.
    mesh.m_Indices = {3, 4, 2, /**/ 0, 1, 2, /**/ 4, 3, 0, /**/ 1, 1, 1};
    mesh.m_FaceMaterials = {1, 0, 1, 7}; // the last face names no material
    // Two materials allow the ids 0 and 1, so the 7 above is out of range.
    mesh.m_Materials.resize(2);
    mesh.m_SkinBones.resize(1);
    mesh.m_SkinBones[0].m_VertexIndices = {4};
    mesh.m_SkinBones[0].m_Weights = {1.0f};
    mesh.SortByMaterial();
    // The face with material 7 is not carried over: its place at the end is filled with zeros, for
    // the material as for its three indices. The number of faces stays the same.
    const kgImportVector<std::uint16_t> ids = {0, 1, 1, 0};
    EXPECT_EQ(mesh.m_FaceMaterials, ids);
    // Old 0, 1, 2 come first (face of material 0), then 3 and 4.
    const kgImportVector<std::uint32_t> indices = {0, 1, 2, 3, 4, 2, 4, 3, 0, 0, 0, 0};
    EXPECT_EQ(mesh.m_Indices, indices);
    EXPECT_FLOAT_EQ(mesh.m_Positions[3].x, 3.0f);
    // Colours must move together with the positions, or each vertex would get the colour of
    // another.
    EXPECT_EQ(mesh.m_Colors[4], 14u);
    // Bones name vertices by number, so their lists have to follow the new numbering; here old 4
    // is new 4 again.
    EXPECT_EQ(mesh.m_SkinBones[0].m_VertexIndices[0], 4u);

    // Already in order: unchanged.
    kgImportMesh sorted;
    for (int i = 0; i < 4; ++i)
        sorted.m_Positions.push_back(kmVector3(float(i), 1, 2));
    sorted.m_Indices = {0, 1, 2, 1, 3, 2};
    sorted.m_FaceMaterials = {0, 1};
    sorted.m_Materials.resize(2);
    // A copy from before the sort, to compare with.
    kgImportMesh copy = sorted;
    sorted.SortByMaterial();
    EXPECT_EQ(sorted.m_Indices, copy.m_Indices);
    EXPECT_EQ(sorted.m_FaceMaterials, copy.m_FaceMaterials);
    EXPECT_EQ(sorted.m_Positions[3].x, 3.0f);
}

TEST(kmQuaternion, MatrixConversionAndShorterArcSlerp)
{
    kmMatrix m;
    // The sine and cosine of 22.5 degrees, as a quaternion holds half the angle.
    m.SetRotationQuaternion(0.0f, 0.0f, 0.38268343f, 0.92387953f); // 45 degrees about z
    kmQuaternion q;
    q.SetRotationMatrix(m);
    EXPECT_NEAR(q.z, 0.38268343f, 1e-6f);
    EXPECT_NEAR(q.w, 0.92387953f, 1e-6f);

    kmQuaternion identity;
    identity.SetIdentity();
    const kmQuaternion quarter(0.0f, 0.0f, 0.70710678f, 0.70710678f);
    kmQuaternion half;
    // Halfway between no turn and a quarter turn is 45 degrees, the same numbers as above.
    half.Slerp(identity, quarter, 0.5f);
    EXPECT_NEAR(half.z, 0.38268343f, 1e-6f);
    EXPECT_NEAR(half.w, 0.92387953f, 1e-6f);
    // The same rotation written negated: the shorter arc is still taken.
    const kmQuaternion negated(0.0f, 0.0f, -0.70710678f, -0.70710678f);
    half.Slerp(identity, negated, 0.5f);
    // The signs are checked as well: the result lies on the side of the identity and is not the
    // negated form.
    EXPECT_NEAR(half.z, 0.38268343f, 1e-6f);
    EXPECT_NEAR(half.w, 0.92387953f, 1e-6f);

    // The length is 5, since 9 + 16 is 25, so y becomes 3 / 5.
    kmQuaternion n(0.0f, 3.0f, 0.0f, 4.0f);
    n.Normalize();
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    kmQuaternion zero(0, 0, 0, 0);
    // A quaternion of length zero cannot be scaled to 1; it must stay zero and not turn into the
    // result of a division by zero.
    zero.Normalize();
    EXPECT_EQ(zero.w, 0.0f);
}

// --------------------------------------------------------------- generator

TEST(modelgen, RegeneratesTheCommittedSourcesByteForByte)
{
    // The folder of the tools comes from the environment, so the test fails at once when it is run
    // without it.
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const fs::path out = fs::temp_directory_path() / ("tavo_modelgen_" + std::to_string(::getpid()));
    // Removes what an earlier run with the same process number may have left, as old files would
    // be compared too.
    fs::remove_all(out);
    // Both paths are quoted because they may contain blanks.
    const std::string command = std::string("\"") + tools + "/modelgen\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        // The generator writes the same folder layout as the models folder, so the path below the
        // output folder also finds the committed file.
        const fs::path committed = fs::path("data/graphics/models") / fs::relative(entry.path(), out);
        // The comparison starts from the generated files; other files in the models folder are not
        // looked at.
        EXPECT_EQ(ReadText(entry.path()), ReadText(committed)) << committed;
        ++files;
    }
    // Without this a generator that wrote nothing would pass, because the loop would have nothing
    // to compare.
    EXPECT_GE(files, 5);
    fs::remove_all(out);
}

} // namespace

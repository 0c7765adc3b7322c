/*
 * Checks the importer of text .x models, from single parsing helpers up to whole models. Model
 * sources are written as text into the scratch folder, parsed by a short-lived kgVMeshXMdl into a
 * kgImportMeshList owned by the test, and then compared field by field. Where a source is faulty,
 * a krTestReportCapture is opened before the load, because the loader often still returns true and
 * the fault shows only in the reports and in the list. One test goes through Load instead, to
 * compare a parsed model with its reload once a cache file exists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../core/krStringTestReports.h"
#include "graph/kgVMeshXMdl.h"
#include "graph/kgXFileImport.h"
#include "support/EngineTest.h"

namespace fs = std::filesystem;

namespace {

// Asked of the importer instead of being spelled out, so the counts below follow the kind it
// reports under.
const std::int32_t kParse = kgXFileImport::ParseErrorKind();
const std::int32_t kOpen = krErrKind(0x80000120u);

// Matches part of a message in the captured reports whatever their kind, so a test can pin the
// telling words and leave the rest free. With no reports it returns false.
bool Contains(const krTestReportCapture& capture, const std::string& text)
{
    for (const auto& r : capture.Reports())
        if (r.text.find(text) != std::string::npos)
            return true;
    return false;
}

class kgXFileImportTest : public EngineTest {
protected:
    fs::path Write(const char* name, const std::string& text)
    {
        const fs::path path = Scratch() / name;
        // Binary mode keeps the line ends as given, so offsets match the string. The temporary
        // stream closes at the end of this statement, so the file is complete before the path is
        // used, and a file of the same name is replaced, which the loops below rely on.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Returns the loader's own result, which is true for a readable source even when no mesh was
    // accepted, so callers must look at the list as well. The list belongs to the caller and
    // outlives the model.
    bool Read(kgImportMeshList& list, const fs::path& path, std::uint32_t kind)
    {
        kgVMeshXMdl model(kind);
        model.SetList(&list);
        // A kind other than kgMODEL_KIND_MESH goes to the skin loader.
        return kind == kgMODEL_KIND_MESH ? model.LoadXMesh(path.string().c_str())
                                         : model.LoadXSkin(path.string().c_str());
    }
};

TEST_F(kgXFileImportTest, ReadFloatXFollowsTheNumberForm)
{
    struct Case {
        const char* text;
        float expected;
        int end;       // position after the read
        bool reported; // "Error in ReadFloatX()" and the destination kept
    };
    // In ";, 1,5;" the leading separators and the blank are skipped, the second comma serves as
    // the decimal point, and the read stops at index 6 on the closing semicolon. Seven decimals
    // are refused with a report, yet the position still moves past the number to 9. An empty text
    // gives 0 without a report.
    const Case cases[] = {
        {"-0.5;", -0.5f, 4, false},    {"3;", 3.0f, 1, false},      {"2.;", 2.0f, 2, false},
        {";, 1,5;", 1.5f, 6, false},   {"0.125", 0.125f, 5, false}, {"- 7.25", -7.25f, 6, false},
        {"0.1234567", 99.0f, 9, true}, {"", 0.0f, 0, false},
    };
    for (const Case& c : cases) {
        krTestReportCapture capture({kParse});
        // A value no successful case expects, so a destination left alone can be told from one
        // that was written.
        float value = 99.0f;
        int position = 0;
        // The position is both input and output: it enters as 0 and leaves on the first character
        // not consumed, which is where the next read would start.
        kgXFileImport::ReadFloatX(value, krString(c.text), position);
        EXPECT_FLOAT_EQ(value, c.expected) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
        EXPECT_EQ(capture.Count(kParse), c.reported ? 1u : 0u) << c.text;
    }
}

TEST_F(kgXFileImportTest, BlockHeadersAreReadBackwardsFromTheBrace)
{
    struct Case {
        const char* text;
        const char* type;
        const char* name;
    };
    // The backward scan ends at the previous semicolon or closing brace. Two words give type and
    // name, a single word is the type with an empty name, and no word at all leaves both empty.
    // The blank before the brace is optional.
    const Case cases[] = {
        {"x;\n Frame Hip {", "Frame", "Hip"},
        {"1;;\n}\nMesh {", "Mesh", ""},
        {"3;0,1,2;;\n  MeshNormals{", "MeshNormals", ""},
        {";{", "", ""},
    };
    for (const Case& c : cases) {
        const krString text(c.text);
        krString type, name;
        // Each text ends with its brace, so the last index is the brace itself: 1 for ";{", which
        // has length 2.
        kgXFileImport::ReadBlockHeader(text, text.GetLength() - 1, type, name);
        EXPECT_STREQ(type.GetText(), c.type) << c.text;
        EXPECT_STREQ(name.GetText(), c.name) << c.text;
    }
}

// One static model with the shapes the reader must get right: a root frame
// named Body, an unnamed child frame (its mesh takes the name Body), a quad,
// normals of length 2, a texture path with a backslash and a vertex at 100
// units (imported at 1 under the root scale).
const char* const kStaticModel = R"(xof 0303txt 0032
template Vector { <3d82ab5e-62da-11cf-ab39-0020af71e433> FLOAT x; FLOAT y; FLOAT z; }
Frame Body {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
 Frame {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,200.0,0.0,1.0;; }
  Mesh {
   4;
   100.0;0.0;0.0;,
   0.0;100.0;0.0;,
   0.0;0.0;100.0;,
   100.0;100.0;0.0;;
   1;
   4;0,1,2,3;;
   MeshNormals {
    4;
    2.0;0.0;0.0;,
    0.0;2.0;0.0;,
    0.0;0.0;2.0;,
    0.0;0.0;0.0;;
    1;
    4;0,1,2,3;;
   }
   MeshTextureCoords { 4; 0.0;0.0;, 1.0;0.0;, 0.0;1.0;, 1.0;1.0;; }
   MeshMaterialList {
    1;
    1;
    0;;
    Material {
     1.0;0.5;0.0;1.0;;
     8.0;
     1.0;1.0;1.0;;
     0.0;0.0;0.0;;
     TextureFilename { "textures\\skin.tga"; }
    }
   }
  }
 }
}
)";

TEST_F(kgXFileImportTest, StaticModelIsPlacedScaledAndNamed)
{
    kgImportMeshList list;
    ASSERT_TRUE(Read(list, Write("body.x", kStaticModel), kgMODEL_KIND_MESH));
    ASSERT_EQ(list.size(), 1u);
    const kgImportMesh& mesh = list[0];
    EXPECT_STREQ(mesh.m_Name.GetText(), "Body");
    ASSERT_EQ(mesh.m_Positions.size(), 4u);
    // (100, 0, 0) moved by the child frame (y + 200), then scaled by 0.01.
    EXPECT_FLOAT_EQ(mesh.m_Positions[0].x, 1.0f);
    // y is 0 in the source, plus 200 from the child frame, times 0.01.
    EXPECT_FLOAT_EQ(mesh.m_Positions[0].y, 2.0f);
    const std::vector<std::uint32_t> indices(mesh.m_Indices.begin(), mesh.m_Indices.end());
    // The quad 0,1,2,3 is split as a fan around its first corner.
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    // The source gives one material index for the one quad; it is repeated for both triangles so
    // that faces and materials stay in step.
    EXPECT_EQ(mesh.m_FaceMaterials.size(), 2u);
    ASSERT_TRUE(mesh.m_bHasNormals);
    // The source normal (0, 2, 0) comes out with length 1.
    EXPECT_FLOAT_EQ(mesh.m_Normals[1].y, 1.0f);
    EXPECT_FLOAT_EQ(mesh.m_Normals[3].x, 0.0f); // a zero normal stays zero
    ASSERT_TRUE(mesh.m_bHasTexCoords);
    EXPECT_FLOAT_EQ(mesh.m_TexCoords[3].u, 1.0f);
    ASSERT_EQ(mesh.m_Materials.size(), 1u);
    // The folder is dropped and only the file name is kept.
    EXPECT_STREQ(mesh.m_Materials[0].m_TextureName.GetText(), "skin.tga");
    // The Material block has no name in the source, so it gets a generated one.
    EXPECT_STREQ(mesh.m_Materials[0].m_MaterialName.GetText(), "MAT_0");
    // Packed as alpha, red, green, blue. Green 0.5 gives 127.5, which is cut to 127 (7F) and not
    // rounded up.
    EXPECT_EQ(mesh.m_Materials[0].m_Diffuse, 0xFFFF7F00u);
    // The block holds no ambient colour; the diffuse one is used for it.
    EXPECT_EQ(mesh.m_Materials[0].m_Ambient, mesh.m_Materials[0].m_Diffuse);
    EXPECT_FLOAT_EQ(mesh.m_Materials[0].m_Power, 8.0f);
    EXPECT_TRUE(mesh.IsConsistent("body.x", false));
}

// A skinned mesh: no root scale, the latest frame matrix places the
// vertices, and the bone offsets are brought to the moved positions.
const char* const kSkinModel = R"(xof 0303txt 0032
Frame Root {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 10.0,0.0,0.0,1.0;; }
 Mesh Skin {
  3;
  0.0;0.0;0.0;,
  1.0;0.0;0.0;,
  0.0;1.0;0.0;;
  1;
  3;0,1,2;;
  XSkinMeshHeader { 2; 4; 1; }
  SkinWeights {
   "Bone1";
   2;
   1,
   2;
   0.25,
   1.0;
   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;;
  }
 }
 Mesh Empty {
  0;;
  0;;
 }
}
)";

TEST_F(kgXFileImportTest, SkinnedModelKeepsWeightsOffsetsAndEmptyMeshes)
{
    kgImportMeshList list;
    ASSERT_TRUE(Read(list, Write("skin.x", kSkinModel), kgMODEL_KIND_SKIN));
    ASSERT_EQ(list.size(), 2u);
    const kgImportMesh& mesh = list[0];
    EXPECT_STREQ(mesh.m_Name.GetText(), "Skin");
    // Source x of 1 plus 10 from the frame. The factor 0.01 of static models would have given
    // 0.11.
    EXPECT_FLOAT_EQ(mesh.m_Positions[1].x, 11.0f);
    // The three numbers of XSkinMeshHeader in order: weights per vertex, weights per face, bones.
    EXPECT_EQ(mesh.m_MaxSkinWeightsPerVertex, 2u);
    EXPECT_EQ(mesh.m_MaxSkinWeightsPerFace, 4u);
    EXPECT_EQ(mesh.m_SkinBoneCount, 1u);
    ASSERT_EQ(mesh.m_SkinBones.size(), 1u);
    const kgImportSkinBone& bone = mesh.m_SkinBones[0];
    EXPECT_STREQ(bone.m_Name.GetText(), "Bone1");
    // The SkinWeights block lists the vertices 1 and 2 first and then their weights 0.25 and 1.0,
    // so the two runs have the same length.
    ASSERT_EQ(bone.m_Weights.size(), 2u);
    EXPECT_FLOAT_EQ(bone.m_Weights[0], 0.25f);
    // Offset = inverse(frame) x identity: the translation -10 undoes the
    // frame that moved the vertices.
    EXPECT_FLOAT_EQ(bone.m_Offset._41, -10.0f);
    // A mesh that declares no vertices is still handed on under its name, unlike the mesh with a
    // bad index in the next test, which is dropped.
    EXPECT_TRUE(list[1].m_Positions.empty());
    EXPECT_STREQ(list[1].m_Name.GetText(), "Empty");
}

TEST_F(kgXFileImportTest, MalformedSourcesAreReportedAndNeverReadPastTheText)
{
    {
        krTestReportCapture capture({krERR_WARNING, kOpen});
        kgImportMeshList list;
        // A file that cannot be opened makes the load return false, and each loader words its
        // report differently.
        EXPECT_FALSE(Read(list, Scratch() / "missing.x", kgMODEL_KIND_MESH));
        EXPECT_TRUE(Contains(capture, "non lu"));
        EXPECT_FALSE(Read(list, Scratch() / "missing.x", kgMODEL_KIND_SKIN));
        EXPECT_TRUE(Contains(capture, "file not found : "));
    }
    {
        // An index past the vertices: the mesh is refused, not handed on.
        krTestReportCapture capture({krERR_WARNING, krERR_FAILED, kParse});
        kgImportMeshList list;
        // Three vertices allow the indices 0 to 2, so the face 0,1,7 is bad. The load as a whole
        // still succeeds; only the mesh is left out.
        EXPECT_TRUE(
            Read(list, Write("bad.x", "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }"), kgMODEL_KIND_MESH));
        EXPECT_TRUE(list.empty());
        EXPECT_TRUE(Contains(capture, "Le mesh M est vide"));
    }
    {
        // Fewer Material blocks than announced: one report per missing slot.
        krTestReportCapture capture({krERR_WARNING, kParse});
        kgImportMeshList list;
        EXPECT_TRUE(Read(list,
                         Write("mat.x", "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                                        " MeshMaterialList { 3; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"),
                         kgMODEL_KIND_MESH));
        ASSERT_EQ(list.size(), 1u);
        // The list keeps the announced size of 3 although one block follows, so material indices
        // stay within it. The two slots without a block make the two reports.
        EXPECT_EQ(list[0].m_Materials.size(), 3u);
        EXPECT_EQ(capture.Count(kParse), 2u);
    }
    // Truncations of a whole model at every length, and huge counts, end
    // the walk at the end of the text.
    const std::string full = kSkinModel;
    // Lengths grow in steps of 7, which moves the cut through numbers, names and braces. The first
    // file is empty, and a header cut short such as "xof 030" must not be refused either.
    for (std::size_t n = 0; n < full.size(); n += 7) {
        krTestReportCapture capture({krERR_WARNING, krERR_FAILED, kParse, kOpen});
        kgImportMeshList list;
        EXPECT_TRUE(Read(list, Write("cut.x", full.substr(0, n)), kgMODEL_KIND_SKIN));
        // Whatever a cut source still yields must hold together, since users of the list index one
        // array with values from another.
        for (const kgImportMesh& mesh : list)
            EXPECT_TRUE(mesh.IsConsistent("cut.x", false));
    }
    kgImportMeshList list;
    krTestReportCapture capture({krERR_WARNING, krERR_FAILED, kParse});
    // The first count fits in 32 bits but has one vertex behind it, and the second is beyond 32
    // bits. The test asks only that the load comes back with true.
    EXPECT_TRUE(
        Read(list, Write("huge.x", "Mesh { 2000000000; 1;2;3;; 99999999999; 4;0,1,2,3;; }"), kgMODEL_KIND_SKIN));
}

TEST_F(kgXFileImportTest, CommittedModelsLoadWriteCachesAndReloadIdentically)
{
    for (const char* name : {"building", "fencepost", "rock", "tree"}) {
        const fs::path source = Scratch() / (std::string(name) + ".x");
        // The cache is written next to the source, so a copy is loaded to keep the data folder
        // unchanged. The source path is relative and needs the working directory that contains
        // data.
        fs::copy_file(fs::path("data/graphics/models/park/x") / (std::string(name) + ".x"), source);
        kgImportMeshList parsed, cached;
        {
            // The scope destroys the model before its cache file is looked for.
            kgVMeshXMdl model(kgMODEL_KIND_MESH);
            model.SetList(&parsed);
            ASSERT_TRUE(model.Load(source.string().c_str(), 0)) << name;
        }
        ASSERT_TRUE(fs::exists(Scratch() / (std::string(name) + ".mesh"))) << name;
        {
            // A new model and a second list, so nothing from the first load can pass for reloaded
            // data.
            kgVMeshXMdl model(kgMODEL_KIND_MESH);
            model.SetList(&cached);
            ASSERT_TRUE(model.Load(source.string().c_str(), 1)) << name;
        }
        ASSERT_FALSE(parsed.empty()) << name;
        // The loop below indexes both lists with the same i, so unequal sizes must stop the test
        // here.
        ASSERT_EQ(parsed.size(), cached.size()) << name;
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_TRUE(parsed[i].IsConsistent(name, true));
            EXPECT_STREQ(parsed[i].m_Name.GetText(), cached[i].m_Name.GetText());
            // Compared with plain equality and no tolerance: the second load has to give back the
            // same values.
            EXPECT_EQ(parsed[i].m_Positions, cached[i].m_Positions) << name;
            EXPECT_EQ(parsed[i].m_Indices, cached[i].m_Indices) << name;
            EXPECT_EQ(parsed[i].m_Normals, cached[i].m_Normals) << name;
            EXPECT_EQ(parsed[i].m_TexCoords, cached[i].m_TexCoords) << name;
            EXPECT_EQ(parsed[i].m_FaceMaterials, cached[i].m_FaceMaterials) << name;
        }
    }
}

} // namespace

// Exporters write a shared material once at the top of the file and refer to
// it inside each mesh's material list ("{ Wood }"). The reference is skipped:
// the blocks after the list (skin header, weights) still belong to the mesh,
// and a later frame keeps the transform of the frame around it.
TEST_F(kgXFileImportTest, MaterialReferencesInAListAreSkippedWithTheirBraces)
{
    const char* const kShared = R"(xof 0303txt 0032
Material Wood { 0.5;0.25;0.0;1.0;; 4.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
Frame Outer {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 100.0,0.0,0.0,1.0;; }
 Frame First {
  Mesh Skin {
   3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;;
   1; 3;0,1,2;;
   MeshMaterialList { 1; 1; 0;; { Wood } }
   XSkinMeshHeader { 1; 1; 1; }
   SkinWeights { "Bone1"; 1; 0; 1.0; 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,0.0,0.0,1.0;; }
  }
 }
 Frame Second {
  Mesh Late { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }
 }
}
)";
    const fs::path path = Write("shared.x", kShared);
    {
        krTestReportCapture capture({krERR_WARNING, kParse});
        kgImportMeshList list;
        ASSERT_TRUE(Read(list, path, kgMODEL_KIND_SKIN));
        ASSERT_EQ(list.size(), 2u);
        // The weights stand after the reference. Taking the closing brace of "{ Wood }" for the
        // end of the list or the mesh would lose them.
        EXPECT_EQ(list[0].m_SkinBones.size(), 1u);
        EXPECT_EQ(list[0].m_MaxSkinWeightsPerVertex, 1u);
        // The announced slot remains although its reference is skipped.
        EXPECT_EQ(list[0].m_Materials.size(), 1u);
        // A reference fills its slot as far as reports go, so the parse error for a missing
        // Material block does not appear; the skipped name is mentioned in a warning instead.
        EXPECT_EQ(capture.Count(kParse), 0u);
        EXPECT_TRUE(Contains(capture, "Wood"));
    }
    {
        krTestReportCapture capture({krERR_WARNING, kParse});
        kgImportMeshList list;
        ASSERT_TRUE(Read(list, path, kgMODEL_KIND_MESH));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_STREQ(list[1].m_Name.GetText(), "Late");
        // (1, 0, 0) moved by Outer (x + 100), then scaled by 0.01.
        EXPECT_NEAR(list[1].m_Positions[1].x, 1.01f, 1e-5f);
    }
}

// The binary and the compressed forms are refused with a report, not read
// as a model without meshes; a text file without a header is still read.
TEST_F(kgXFileImportTest, BinaryAndCompressedFilesAreRefusedAndReported)
{
    // Each case uses the same valid mesh, so the header alone decides between one mesh and none.
    const std::string mesh = "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
    const struct {
        std::string header;
        bool read;
    } cases[] = {{"xof 0303bin 0032", false},
                 {"xof 0303tzip0032", false},
                 {"xof 0303bzip0032", false},
                 {"xof 0303txt 0032", true},
                 {"", true}};
    for (const auto& c : cases) {
        const fs::path path = Write("form.x", c.header + "\n" + mesh);
        // Both loaders have to make the check, since each is called directly.
        for (std::uint32_t kind : {kgMODEL_KIND_MESH, kgMODEL_KIND_SKIN}) {
            krTestReportCapture capture({krERR_WARNING, kParse});
            kgImportMeshList list;
            EXPECT_EQ(Read(list, path, kind), c.read) << c.header;
            EXPECT_EQ(list.size(), c.read ? 1u : 0u) << c.header;
            // Tests both directions: the report must come with a refusal and must be absent when
            // the text is read.
            EXPECT_EQ(Contains(capture, "only the text form"), !c.read) << c.header;
        }
    }
}

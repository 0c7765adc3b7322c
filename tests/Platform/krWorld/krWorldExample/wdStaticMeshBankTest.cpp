// The world's static mesh bank on the port's Direct3D: one entry per
// AddMesh with its own load of the file, failed loads reported and kept as
// empty entries, the names the bank gives back, and the draw of every mesh
// of an entry at one world matrix.
#include "ExampleWorldTestSupport.h"

#include "graph/kgMesh.h"

namespace fs = std::filesystem;
using wdexample::Block;
using wdexample::ExampleWorldTest;
using wdexample::XModel;

namespace {

const std::vector<Block> kThreeBlocks = {
    {-1, 0, -2, 0, 1, 0},
    {0, 0, 0, 3, 2, 1},
    {1, 4, 1, 2, 5, 2},
};

class wdStaticMeshBankTest : public ExampleWorldTest {};

// The kind of the .x reader's syntax reports.
const std::int32_t kParseErrorKind = krErrKind(0x80000121u);

// Every AddMesh reads the file anew into an entry of its own, even under a
// name already in the bank; a file that cannot be read is reported and
// leaves an entry with an empty name that draws nothing, and the next good
// file takes the next index.
TEST_F(wdStaticMeshBankTest, EachAddLoadsItsFileOnceAndBadFilesGiveReportedEmptyEntries)
{
    const std::string model = WriteFile("blocks.x", XModel(kThreeBlocks));
    const krString name(model.c_str());
    ASSERT_EQ(g_pStaticMeshBank, m_pBank.get());
    EXPECT_STREQ(m_pBank->GetMeshName(-1).GetText(), "NOMESH");

    EXPECT_EQ(m_pBank->AddMesh(name), 0);
    ASSERT_NE(m_pBank->GetMeshes(0), nullptr);
    EXPECT_EQ(m_pBank->GetMeshes(0)->size(), 3u);
    for (const kgMesh* mesh : *m_pBank->GetMeshes(0))
        EXPECT_EQ(mesh->GetBatchCount(), 1u);

    // The source changes (a later date makes its cache stale): a second add
    // of the same name reads it again, the first entry keeps what it read.
    WriteFile("blocks.x", XModel({kThreeBlocks[0]}));
    fs::last_write_time(model, fs::last_write_time(model) + std::chrono::seconds(5));
    EXPECT_EQ(m_pBank->AddMesh(name), 1);
    EXPECT_EQ(m_pBank->GetMeshes(1)->size(), 1u);
    EXPECT_EQ(m_pBank->GetMeshes(0)->size(), 3u);
    EXPECT_STREQ(m_pBank->GetMeshName(0).GetText(), model.c_str());
    EXPECT_STREQ(m_pBank->GetMeshName(1).GetText(), model.c_str());

    // A file that does not exist is reported by the bank and gives an empty
    // entry.
    const std::string missing = (Scratch() / "missing.x").string();
    {
        krTestReportCapture reports({krERR_WARNING});
        EXPECT_EQ(m_pBank->AddMesh(krString(missing.c_str())), 2);
        // The loader's own report, then the bank's.
        ASSERT_FALSE(reports.Reports().empty());
        EXPECT_EQ(reports.Reports().back().text, "Non lecture de " + missing);
        EXPECT_TRUE(m_pBank->GetMeshName(2).IsEmpty());
        EXPECT_TRUE(m_pBank->GetMeshes(2)->empty());
    }
    // A damaged model is reported by the model reader; the bank keeps what
    // it could build from it: here nothing, so the entry draws nothing.
    // (Its only mesh has an index past its vertices.)
    const std::string damaged = WriteFile("damaged.x", "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }");
    {
        krTestReportCapture reports({krERR_WARNING, krERR_FAILED, kParseErrorKind});
        EXPECT_EQ(m_pBank->AddMesh(krString(damaged.c_str())), 3);
        EXPECT_FALSE(reports.Reports().empty());
        EXPECT_TRUE(m_pBank->GetMeshes(3)->empty());
    }
    const std::int32_t expected = 4;
    EXPECT_EQ(m_pBank->AddMesh(name), expected);
    EXPECT_STREQ(m_pBank->GetMeshName(expected).GetText(), model.c_str());

    // Indices the bank never gave name nothing and draw nothing.
    EXPECT_TRUE(m_pBank->GetMeshName(99).IsEmpty());
    EXPECT_TRUE(m_pBank->GetMeshName(-2).IsEmpty());
    EXPECT_EQ(m_pBank->GetMeshes(99), nullptr);
    Begin();
    m_pBank->Draw(2, kmMatrix());
    m_pBank->Draw(3, kmMatrix());
    m_pBank->Draw(99, kmMatrix());
    m_pBank->Draw(-1, kmMatrix());
    EXPECT_EQ(CallCount(), 0u);
    End();
}

// A file of three mesh records draws three meshes, each at the same world
// matrix, and the device draws all of their triangles.
TEST_F(wdStaticMeshBankTest, ThreeRecordsDrawThreeMeshesAtTheWorldMatrix)
{
    const std::int32_t index = m_pBank->AddMesh(krString(WriteFile("blocks.x", XModel(kThreeBlocks)).c_str()));
    kmMatrix world;
    world.SetTranslation(kmVector3(7, -3, 2));
    world.PreScale(kmVector3(2, 2, 2));
    Recording device(*m_pEngine);
    ViewWholeScene(device.Get());
    Begin();
    m_pBank->Draw(index, world);
    ASSERT_EQ(CallCount(), 3u);
    for (std::uint32_t call = 0; call < 3; ++call)
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ((&WorldOf(call)._11)[i], (&world._11)[i]) << call << " " << i;
    End();
    EXPECT_GT(Triangles(index), 0u);
    EXPECT_EQ(device->m_Primitives, Triangles(index));
}

} // namespace

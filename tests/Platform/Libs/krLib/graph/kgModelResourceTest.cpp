#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "../core/krStringTestReports.h"
#include "core/krBinaryReader.h"
#include "core/krFileFunc.h"
#include "core/krFile.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgSkeletonResource.h"
#include "graph/kgVMeshXMdl.h"
#include "support/EngineTest.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const fs::path& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::uint32_t U32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

bool Contains(const krTestReportCapture& capture, const std::string& text)
{
    for (const auto& r : capture.Reports())
        if (r.text.find(text) != std::string::npos)
            return true;
    return false;
}

class kgModelResourceTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        m_Source = Scratch() / "scene.flx";
        m_Cache = Scratch() / "scene.mesh";
        m_Base = std::chrono::time_point_cast<std::chrono::seconds>(fs::file_time_type::clock::now()) -
                 std::chrono::hours(24 * 30);
        fs::copy_file("data/graphics/models/test/fullscene.flx", m_Source);
        SetDate(m_Source, 1000);
    }

    // Last-write times a whole number of seconds apart, so that the cache
    // dates (kept to the second) tell them apart. They count from one base
    // taken once, so that the same number gives the same date however long
    // the test has run.
    void SetDate(const fs::path& path, int seconds)
    {
        fs::last_write_time(path, m_Base + std::chrono::seconds(seconds));
    }

    bool LoadMeshes(kgImportMeshList& list, std::int32_t mode, const fs::path& source,
                    std::uint32_t kind = kgMODEL_KIND_MESH)
    {
        kgVMeshXMdl model(kind);
        model.SetList(&list);
        return model.Load(source.string().c_str(), mode);
    }

    fs::path m_Source, m_Cache;
    fs::file_time_type m_Base;
};

TEST_F(kgModelResourceTest, CacheIsWrittenDatedAndReused)
{
    kgImportMeshList list;
    ASSERT_TRUE(LoadMeshes(list, 0, m_Source));
    ASSERT_EQ(list.size(), 5u);
    // The cache beside the source: header, CRC of the rest, kind id.
    const Bytes cache = ReadBytes(m_Cache);
    ASSERT_GT(cache.size(), 13u);
    EXPECT_EQ(cache[0], 1);
    EXPECT_EQ(U32(cache, 1), 3u);
    EXPECT_EQ(U32(cache, 5), krComputeCRC32(cache.data() + 9, cache.size() - 9));
    EXPECT_EQ(U32(cache, 9), kgMODEL_KIND_MESH);
    EXPECT_EQ(U32(cache, 13), 5u); // mesh count
    EXPECT_EQ(krFileFunc::GetFileDate(krString(m_Cache.c_str())), krFileFunc::GetFileDate(krString(m_Source.c_str())));
    for (const auto& entry : fs::directory_iterator(m_Cache.parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path(); // no temporary left
    // The texture names of a cache read carry the source's directory.
    const std::string directory = m_Source.parent_path().string();
    EXPECT_EQ(std::string(list[0].m_Materials[0].m_TextureName.GetText()), directory + "/wood.tga");
    EXPECT_TRUE(list[1].m_Materials[0].m_TextureName.IsEmpty());

    // A source that cannot be parsed but carries the cache's date is not
    // read again: the cache is current.
    WriteBytes(m_Source, Bytes{'x'});
    SetDate(m_Source, 1000);
    kgImportMeshList again;
    ASSERT_TRUE(LoadMeshes(again, 0, m_Source));
    ASSERT_EQ(again.size(), 5u);
    EXPECT_EQ(ReadBytes(m_Cache), cache);
    // Without its source the cache is read with no date check.
    fs::remove(m_Source);
    kgImportMeshList cacheOnly;
    ASSERT_TRUE(LoadMeshes(cacheOnly, 0, m_Source));
    EXPECT_EQ(cacheOnly.size(), 5u);
}

// A rebuild killed before its rename leaves "<cache>.<pid>.tmp" beside the
// cache: the next load removes those of processes that are gone, and leaves
// those of a running program (here the test's parent and init) and any other
// file.
TEST_F(kgModelResourceTest, TemporariesOfDeadRebuildsAreRemoved)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const auto temporary = [&](long pid) { return m_Cache.string() + "." + std::to_string(pid) + ".tmp"; };
    const std::vector<std::string> gone = {temporary(child), temporary(2147483646),
                                           (Scratch() / "other.MESH.").string() + std::to_string(child) + ".TMP"};
    const std::vector<std::string> kept = {
        temporary(1), temporary(getppid()), (Scratch() / "scene.flx.").string() + std::to_string(child) + ".tmp",
        (Scratch() / "notes.").string() + std::to_string(child) + ".tmp", m_Cache.string() + ".12ab.tmp"};
    for (const std::string& path : gone)
        WriteBytes(path, Bytes{1, 2});
    for (const std::string& path : kept)
        WriteBytes(path, Bytes{1, 2});
    fs::create_directory(temporary(2147483645)); // a folder is no temporary

    kgImportMeshList list;
    ASSERT_TRUE(LoadMeshes(list, 0, m_Source));
    for (const std::string& path : gone)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const std::string& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::is_directory(temporary(2147483645)));
}

TEST_F(kgModelResourceTest, SourceDateChangeRebuildsTheCache)
{
    kgImportMeshList list;
    ASSERT_TRUE(LoadMeshes(list, 0, m_Source));
    // Another scene with an older date: any difference counts.
    fs::copy_file("data/graphics/models/park/rock.flx", m_Source, fs::copy_options::overwrite_existing);
    SetDate(m_Source, 10);
    // Into the list of the earlier load: its emptied meshes do not reach the
    // new cache.
    ASSERT_TRUE(LoadMeshes(list, 0, m_Source));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].m_Name.GetText(), "Rock");
    EXPECT_EQ(U32(ReadBytes(m_Cache), 13), 1u);
    // Mode 1 never looks at the source: it reads the cache as it is.
    fs::copy_file("data/graphics/models/park/tree.flx", m_Source, fs::copy_options::overwrite_existing);
    SetDate(m_Source, 20);
    kgImportMeshList cacheOnly;
    ASSERT_TRUE(LoadMeshes(cacheOnly, 1, m_Source));
    ASSERT_EQ(cacheOnly.size(), 1u);
}

TEST_F(kgModelResourceTest, DamagedCachesAreRebuiltFromTheSourceOrRefused)
{
    kgImportMeshList list;
    ASSERT_TRUE(LoadMeshes(list, 0, m_Source));
    const Bytes good = ReadBytes(m_Cache);
    const auto date = fs::last_write_time(m_Cache);

    Bytes badCrc = good;
    badCrc[good.size() / 2] ^= 0x40;
    Bytes wrongVersion = good;
    wrongVersion[1] = 2;
    Bytes wrongKind = good;
    wrongKind[9] ^= 1;
    wrongKind[5] = 0; // CRC fixed below
    {
        const std::uint32_t crc = krComputeCRC32(wrongKind.data() + 9, wrongKind.size() - 9);
        for (int k = 0; k < 4; ++k)
            wrongKind[5 + std::size_t(k)] = std::uint8_t(crc >> (8 * k));
    }
    struct Case {
        const char* what;
        Bytes bytes;
        const char* report; // what the failing read says
    } cases[] = {
        {"truncated", Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 3)), "Bad CRC for"},
        {"header only", Bytes(good.begin(), good.begin() + 7), "too short"},
        {"bad CRC", badCrc, "Bad CRC for"},
        {"wrong version", wrongVersion, "Unexpected version"},
        {"wrong kind", wrongKind, "Wrong file ID for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the source at hand (mode 0) the cache is made again.
        WriteBytes(m_Cache, c.bytes);
        fs::last_write_time(m_Cache, date);
        {
            krTestReportCapture capture({kgERR_MAX_PARSING, krERR_FILE_READ, krERR_FILE_VERSION, krERR_WARNING});
            kgImportMeshList meshes;
            ASSERT_TRUE(LoadMeshes(meshes, 0, m_Source));
            EXPECT_EQ(meshes.size(), 5u);
            EXPECT_TRUE(Contains(capture, c.report));
            EXPECT_EQ(ReadBytes(m_Cache), good);
        }
        // Cache only (mode 1): the load fails.
        WriteBytes(m_Cache, c.bytes);
        {
            krTestReportCapture capture({kgERR_MAX_PARSING, krERR_FILE_READ, krERR_FILE_VERSION, krERR_WARNING});
            kgImportMeshList meshes;
            EXPECT_FALSE(LoadMeshes(meshes, 1, m_Source));
            EXPECT_TRUE(Contains(capture, c.report));
            EXPECT_TRUE(Contains(capture, "Can't load file " + m_Cache.string()));
        }
    }
}

// A design may name a cache itself ("farm.skel"): that cache is its own
// source. Whole, it loads as it is; damaged, the load reports the bad CRC
// and fails, in every mode, and the file is left as it was: it is never
// parsed as a text source and rebuilt over itself.
TEST_F(kgModelResourceTest, ACacheNamedAsItsOwnSourceIsReadAndNeverRebuiltFromItself)
{
    const fs::path shipped = "data/graphics/buildings/farm/farm.skel";
    const fs::path cache = Scratch() / "farm.skel";
    const Bytes good = ReadBytes(shipped);
    ASSERT_GT(good.size(), kgModelResource::kCacheHeaderSize);
    Bytes flipped = good;
    flipped[good.size() / 2] ^= 0x01;
    for (std::int32_t mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        WriteBytes(cache, good);
        {
            kgSkeletonResource skeleton;
            EXPECT_TRUE(skeleton.Load(cache.string().c_str(), mode));
            EXPECT_GT(skeleton.GetBoneCount(), 0u);
        }
        WriteBytes(cache, flipped);
        krTestReportCapture capture({kgERR_MAX_PARSING, krERR_WARNING});
        kgSkeletonResource skeleton;
        EXPECT_FALSE(skeleton.Load(cache.string().c_str(), mode));
        EXPECT_TRUE(Contains(capture, "Bad CRC for " + cache.string()));
        EXPECT_TRUE(Contains(capture, "Can't load file " + cache.string()));
        EXPECT_EQ(ReadBytes(cache), flipped) << "the damaged cache was written over";
    }
}

TEST_F(kgModelResourceTest, MissingFilesAndKinds)
{
    krTestReportCapture capture({krERR_WARNING, kgERR_MAX_PARSING, krERR_FAILED});
    kgImportMeshList list;
    // No cache, mode 1: refused without parsing the source.
    EXPECT_FALSE(LoadMeshes(list, 1, m_Source));
    EXPECT_TRUE(Contains(capture, "Can't load file " + m_Cache.string()));
    EXPECT_FALSE(fs::exists(m_Cache));
    // Neither source nor cache.
    EXPECT_FALSE(LoadMeshes(list, 0, Scratch() / "none.flx"));
    // A source that cannot be read (a folder of that name; every readable
    // .x text parses) gives no model and is reported.
    const fs::path broken = Scratch() / "broken.x";
    fs::create_directory(broken);
    capture.Clear();
    EXPECT_FALSE(LoadMeshes(list, 0, broken));
    EXPECT_TRUE(Contains(capture, "Can't load file "));
    // The skin kind writes its own cache; a mesh cache copied under the skin
    // extension is another kind.
    ASSERT_TRUE(LoadMeshes(list, 0, m_Source, kgMODEL_KIND_SKIN));
    EXPECT_TRUE(fs::exists(Scratch() / "scene.skin"));
    ASSERT_TRUE(LoadMeshes(list, 0, m_Source));
    fs::copy_file(m_Cache, Scratch() / "scene.skin", fs::copy_options::overwrite_existing);
    capture.Clear();
    EXPECT_FALSE(LoadMeshes(list, 1, m_Source, kgMODEL_KIND_SKIN));
    EXPECT_TRUE(Contains(capture, "Wrong file ID for"));
    // An id of neither kind is reported and works with the mesh extension.
    capture.Clear();
    kgVMeshXMdl odd(7);
    EXPECT_TRUE(Contains(capture, "kgVMeshXMdl(): Invalid param, FileID = 7"));
    EXPECT_STREQ(odd.GetExtension().GetText(), "mesh");
}

// ------------------------------------------------------------------ payload

kgImportMesh SmallMesh()
{
    kgImportMesh mesh;
    mesh.m_Name.Assign("small");
    mesh.m_Positions = {kmVector3(0, 0, 0), kmVector3(1, 0, 0), kmVector3(0, 1, 0)};
    mesh.m_Indices = {0, 1, 2};
    kgImportMaterial material;
    material.m_Diffuse = 0x80FF4020u;
    material.m_Power = 3.5f;
    material.m_Flag = 1;
    material.m_TextureName.Assign("bark.tga");
    material.m_MaterialName.Assign("MAT_0");
    mesh.m_Materials.push_back(material);
    mesh.m_FaceMaterials = {0};
    mesh.m_bInstance = true;
    mesh.m_ExtraVectorCount = 1;
    mesh.m_ExtraVectors = {kmVector3(1, 2, 3)};
    return mesh;
}

Bytes Payload(const kgImportMesh& mesh)
{
    kgModelCacheWriter writer;
    EXPECT_TRUE(mesh.Write(writer));
    return Bytes(writer.GetBuffer().begin(), writer.GetBuffer().end());
}

TEST_F(kgModelResourceTest, MeshRecordRoundTripsAndChecksItsCounts)
{
    const kgImportMesh mesh = SmallMesh();
    const Bytes payload = Payload(mesh);
    // name (4 + 6), 3 positions, 3 indices, three empty optional lists, one
    // material (21 + 13 + 10), one face id, skin header, no bones.
    EXPECT_EQ(payload.size(), 10u + 4 + 36 + 4 + 12 + 3 * 5 + 4 + 44 + 4 + 2 + 16);
    krBinaryReader reader(payload.data(), payload.size(), "payload");
    kgImportMesh read;
    const krString directory("data/models");
    ASSERT_TRUE(read.Read(reader, &directory));
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_STREQ(read.m_Name.GetText(), "small");
    EXPECT_EQ(read.m_Positions, mesh.m_Positions);
    EXPECT_EQ(read.m_Indices, mesh.m_Indices);
    EXPECT_FALSE(read.m_bHasTexCoords || read.m_bHasNormals || read.m_bHasColors);
    EXPECT_EQ(read.m_Materials[0].m_Diffuse, 0x80FF4020u);
    EXPECT_EQ(read.m_Materials[0].m_Flag, 1);
    EXPECT_FLOAT_EQ(read.m_Materials[0].m_Power, 3.5f);
    EXPECT_STREQ(read.m_Materials[0].m_TextureName.GetText(), "data/models/bark.tga");
    EXPECT_STREQ(read.m_Materials[0].m_MaterialName.GetText(), "MAT_0");
    // Never stored: the instance flag and the extra vectors.
    EXPECT_FALSE(read.m_bInstance);
    EXPECT_EQ(read.m_ExtraVectorCount, 0u);
    EXPECT_TRUE(read.m_ExtraVectors.empty());

    // Damaged records fail the read with a report, never a huge list.
    auto withU32 = [&](std::size_t at, std::uint32_t v) {
        Bytes b = payload;
        for (int k = 0; k < 4; ++k)
            b[at + std::size_t(k)] = std::uint8_t(v >> (8 * k));
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"truncated", Bytes(payload.begin(), payload.end() - 3)},
        {"huge position count", withU32(10, 0x7FFFFFFFu)},
        {"count with the top bit", withU32(10, 0xFFFFFFF0u)},
        {"index past the positions", withU32(10 + 4 + 36 + 4 + 8, 3)},
        {"huge name", withU32(0, 1u << 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        krTestReportCapture capture({krERR_WARNING, kgERR_MAX_PARSING});
        krBinaryReader bad(c.bytes.data(), c.bytes.size(), c.what);
        kgImportMesh out;
        EXPECT_FALSE(out.Read(bad, nullptr));
        EXPECT_GT(capture.Reports().size(), 0u);
    }
}

} // namespace

// The sky box: its six quads and the face pictures of a folder below
// data/skybox/, recognised by base name without regard to case.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageClass.h"
#include "graph/kgSkyBox.h"
#include "kgFrameTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder of its own and makes it the current directory, because the sky
// box looks for data/skybox/ by relative path. The process id in the folder name keeps parallel
// runs apart.
class kgSkyBoxTest : public kgFrameTest {
protected:
    void SetUp() override
    {
        kgFrameTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked again
        // here. m_Previous then stays empty, which tells TearDown that there is nothing to undo.
        if (IsSkipped())
            return;
        m_Previous = fs::current_path();
        m_Dir = fs::temp_directory_path() / ("kgSkyBoxTest" + std::to_string(::getpid()));
        fs::create_directories(m_Dir / "data/skybox/sky");
        fs::current_path(m_Dir);
    }
    void TearDown() override
    {
        if (!m_Previous.empty()) {
            // Leaves the scratch folder before deleting it, so that the process is not left in a
            // directory that no longer exists.
            fs::current_path(m_Previous);
            fs::remove_all(m_Dir);
        }
        kgFrameTest::TearDown();
    }
    // Writes an 8 by 8 picture of one colour. A failed ASSERT leaves only this helper; the calling
    // test runs on.
    static void Picture(const fs::path& path, std::uint32_t colour)
    {
        kgImageClass image;
        image.Create(8, 8, kgCOLOR_X8R8G8B8);
        for (std::uint32_t y = 0; y < 8; ++y)
            for (std::uint32_t x = 0; x < 8; ++x)
                reinterpret_cast<std::uint32_t*>(image.GetRow(y))[x] = colour;
        ASSERT_TRUE(image.Save(path.string().c_str()));
    }

    fs::path m_Previous;
    fs::path m_Dir;
};

} // namespace

TEST_F(kgSkyBoxTest, SixQuadsAroundTheOriginWithTheirCorners)
{
    kgSkyBox sky;
    for (int face = 0; face < kgSkyBox::kFaces; ++face) {
        EXPECT_FALSE(sky.GetQuad(face).IsEmpty());
        EXPECT_EQ(sky.GetQuad(face).GetVertexCount(), 4u);
        EXPECT_TRUE(sky.GetTexture(face).IsEmpty());
    }
    // The top face lies on z = 1, its strip from (1, -1) to (-1, 1).
    kmVector3 low, high;
    // The bounding box is read between LockAll and Unlock. Equal low and high z then show that the
    // quad is flat in its plane.
    kgVertex top = sky.GetQuad(2);
    ASSERT_TRUE(top.LockAll());
    top.GetBoundingBox(&low, &high);
    top.Unlock();
    EXPECT_FLOAT_EQ(low.z, 1.0f);
    EXPECT_FLOAT_EQ(high.z, 1.0f);
    EXPECT_FLOAT_EQ(low.x, -1.0f);
    EXPECT_FLOAT_EQ(high.y, 1.0f);
    kgVertex front = sky.GetQuad(0);
    ASSERT_TRUE(front.LockAll());
    front.GetBoundingBox(&low, &high); // front: x = -1
    front.Unlock();
    EXPECT_FLOAT_EQ(high.x, -1.0f);
}

TEST_F(kgSkyBoxTest, FacesComeFromTheFolderByBaseName)
{
    Picture("data/skybox/sky/FRONT.TGA", 0xFFFF0000u);
    Picture("data/skybox/sky/back.tga", 0xFF00FF00u);
    std::ofstream("data/skybox/sky/notes.txt") << "not a face";
    kgSkyBox sky;
    sky.SetSkyBox("sky");
    EXPECT_STREQ(sky.GetName().GetText(), "sky");
    // The second operand is the expected emptiness: false for faces 0 and 3, which have a picture,
    // true for the others. Face 0 is found although its file name is in capitals, and notes.txt
    // fills no face.
    for (int face = 0; face < kgSkyBox::kFaces; ++face)
        EXPECT_EQ(sky.GetTexture(face).IsEmpty(), face != 0 && face != 3) << kgSkyBox::GetFaceName(face);
    std::uint32_t w = 0, h = 0;
    sky.GetTexture(0).GetImageSize(w, h);
    EXPECT_EQ(w, 8u);

    // A second sky box of the same folder shares the textures; a missing
    // folder leaves every face empty.
    kgSkyBox again;
    again.SetSkyBox("sky");
    EXPECT_EQ(again.GetTexture(0).GetID(), sky.GetTexture(0).GetID());
    EXPECT_EQ(again.GetTexture(3).GetID(), sky.GetTexture(3).GetID());
    kgSkyBox none;
    none.SetSkyBox("nowhere");
    for (int face = 0; face < kgSkyBox::kFaces; ++face)
        EXPECT_TRUE(none.GetTexture(face).IsEmpty());
}

TEST_F(kgSkyBoxTest, ASixPictureFolderSetsEveryFace)
{
    // File names are built from GetFaceName, so the test follows the class's own table. Each face
    // gets its own green: face 5 has 5 * 40 = 200, the colour 0xFF00C800.
    for (int face = 0; face < kgSkyBox::kFaces; ++face)
        Picture(fs::path("data/skybox/sky") / (std::string(kgSkyBox::GetFaceName(face)) + ".tga"),
                0xFF000000u | std::uint32_t(face * 40) << 8);
    kgSkyBox sky;
    sky.SetSkyBox("sky");
    for (int face = 0; face < kgSkyBox::kFaces; ++face)
        EXPECT_FALSE(sky.GetTexture(face).IsEmpty()) << kgSkyBox::GetFaceName(face);
}

// The day sky box of the data tree: its generator rebuilds the six committed
// face pictures byte for byte, the engine's sky box loads all six, and a
// cloud's underside greys without a seam.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Libs/krLib/graph/kgFrameTestSupport.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageClass.h"
#include "graph/kgSkyBox.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(skygen, RegeneratesTheCommittedSkyBoxByteForByte)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const fs::path out = fs::temp_directory_path() / ("tavo_skygen_" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = std::string("\"") + tools + "/skygen\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const fs::path committed = fs::path("data/skybox/day") / entry.path().filename();
        const std::string made = ReadBytes(entry.path());
        EXPECT_EQ(made, ReadBytes(committed)) << committed;
        EXPECT_LT(made.size(), 64u * 1024u) << committed; // small committed files
        ++files;
    }
    EXPECT_EQ(files, kgSkyBox::kFaces);
    fs::remove_all(out);
}

class skyboxDataTest : public kgFrameTest {};

TEST_F(skyboxDataTest, TheEnginesSkyBoxFindsEveryFaceOfTheDaySky)
{
    kgSkyBox sky;
    sky.SetSkyBox("day");
    EXPECT_STREQ(sky.GetName().GetText(), "day");
    for (int face = 0; face < kgSkyBox::kFaces; ++face) {
        ASSERT_FALSE(sky.GetTexture(face).IsEmpty()) << kgSkyBox::GetFaceName(face);
        std::uint32_t w = 0, h = 0;
        sky.GetTexture(face).GetImageSize(w, h);
        EXPECT_EQ(w, 512u) << kgSkyBox::GetFaceName(face);
        EXPECT_EQ(h, 512u) << kgSkyBox::GetFaceName(face);
        EXPECT_FALSE(sky.GetTexture(face).HasAlpha()) << kgSkyBox::GetFaceName(face);
    }
}

// Across the faces that hold the clouds (the four sides), a cloud greys
// from its white top to its shaded underside gradually: no two texels one
// above the other inside a cloud differ by more than a soft step. A hard
// line there read on the screen as a seam across the sun and the clouds.
TEST_F(skyboxDataTest, ACloudsUndersideGreysWithoutASeam)
{
    // A texel of a cloud: light, and about as blue as it is red (the sky
    // near the horizon is bluer, the halo and the sun yellower).
    const auto cloud = [](const std::uint8_t* bgra) {
        return bgra[2] >= 190 && bgra[0] >= bgra[2] && bgra[0] - bgra[2] <= 20;
    };
    constexpr int kSoftStep = 30;
    for (const char* face : {"front", "back", "left", "right"}) {
        kgImageClass image;
        ASSERT_TRUE(image.Load((std::string("data/skybox/day/") + face + ".tga").c_str(), kgCOLOR_A8R8G8B8)) << face;
        const int w = int(image.GetWidth()), h = int(image.GetHeight());
        int inside = 0, worst = 0;
        for (int y = 0; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                bool both = true;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        both = both && cloud(image.GetRow(std::uint32_t(y + dy)) + 4 * (x + dx));
                if (!both)
                    continue;
                ++inside;
                const std::uint8_t* a = image.GetRow(std::uint32_t(y)) + 4 * x;
                const std::uint8_t* b = image.GetRow(std::uint32_t(y + 1)) + 4 * x;
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
            }
        EXPECT_LE(worst, kSoftStep) << face << ": a hard line inside a cloud";
        if (std::string(face) == "front") {
            EXPECT_GT(inside, 1000) << "the front face shows no cloud";
        }
    }
}

} // namespace

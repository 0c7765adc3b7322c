// The day sky box of the data tree: its generator rebuilds the six committed
// face pictures byte for byte, and the engine's sky box loads all six.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Libs/krLib/graph/kgFrameTestSupport.h"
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

} // namespace

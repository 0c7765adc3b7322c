/*
 * Runs the texgen tool on data/design/landscape into a scratch folder and compares each file it
 * writes with the one of the same name under data/graphics/textures/landscape. The data paths are
 * relative, so the working directory must be the one that holds data.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

class gpkLandscapeTexturesTest : public EngineTest {};

TEST_F(gpkLandscapeTexturesTest, TheGeneratorRebuildsTheLandscapeTexturesByteForByte)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const fs::path out = Scratch() / "landscape";
    const std::string command =
        std::string("\"") + tools + "/texgen\" --landscape \"" + out.string() + "\" data/design/landscape";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto bytes = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const fs::path committed = fs::path("data/graphics/textures/landscape") / entry.path().filename();
        ASSERT_TRUE(fs::exists(committed)) << committed;
        EXPECT_EQ(bytes(entry.path()), bytes(committed)) << committed;
        ++compared;
    }
    // The loop visits only what the tool wrote, so this count is what catches an empty or short
    // output.
    EXPECT_EQ(compared, 5);
}

} // namespace

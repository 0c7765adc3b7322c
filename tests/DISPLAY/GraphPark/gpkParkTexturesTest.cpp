/*
 * Runs the park texture generator from the tools folder into a scratch directory, then walks
 * everything it wrote and compares each file with the one at the same relative path under
 * data/graphics/textures. Because the walk starts from the generated side, a final count of
 * compared files closes the test.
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

class gpkParkTexturesTest : public EngineTest {};

TEST_F(gpkParkTexturesTest, TheGeneratorRebuildsTheWaterCloudHelperAndBuildingGroundTexturesByteForByte)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const fs::path out = Scratch() / "textures";
    const std::string command = std::string("\"") + tools + "/texgen\" --park \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto bytes = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path committed = fs::path("data/graphics/textures") / fs::relative(entry.path(), out);
        ASSERT_TRUE(fs::exists(committed)) << committed;
        EXPECT_EQ(bytes(entry.path()), bytes(committed)) << committed;
        ++compared;
    }
    // With no generated files the loop would check nothing and pass, so the count makes the eight
    // files a requirement.
    EXPECT_EQ(compared, 8);
}

} // namespace

// The dinosaurs' generated data: modelgen --dinosaurs and texgen --dinosaurs
// rebuild the committed models, animations, adornments and textures byte for
// byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs the tool into a scratch folder and compares every file it wrote with
// the committed one below the given data folder.
void ExpectRegenerated(const char* tool, const char* option, const fs::path& committed, int atLeast)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    const fs::path out = fs::temp_directory_path() / (std::string("tavo_") + tool + "_dinos_" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string command = std::string("\"") + tools + "/" + tool + "\" " + option + " \"" + out.string() +
                                "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path target = committed / fs::relative(entry.path(), out);
        EXPECT_TRUE(ReadBytes(entry.path()) == ReadBytes(target)) << target;
        ++files;
    }
    EXPECT_GE(files, atLeast);
    fs::remove_all(out);
}

} // namespace

TEST(gacDinosaurData, ModelgenRebuildsTheDinosaursByteForByte)
{
    // 8 models of 7 files, 4 families of 12 clips, 7 adornments, the two
    // focus markers.
    ExpectRegenerated("modelgen", "--dinosaurs", "data", 8 * 7 + 4 * 12 + 7 + 2);
}

TEST(gacDinosaurData, TexgenRebuildsTheDinosaurTexturesByteForByte)
{
    ExpectRegenerated("texgen", "--dinosaurs", "data/graphics/textures/actors", 19);
}

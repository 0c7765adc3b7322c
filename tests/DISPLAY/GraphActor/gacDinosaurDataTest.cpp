// The dinosaurs' generated data: modelgen --dinosaurs and texgen --dinosaurs
// rebuild the committed models, animations, adornments and textures byte for
// byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/Regenerated.h"

namespace fs = std::filesystem;

namespace {

// Runs the tool into a scratch folder and compares every file it wrote with
// the committed one below the given data folder.
void ExpectRegenerated(const char* tool, const char* option, const fs::path& committed, int atLeast)
{
    const fs::path out =
        fs::temp_directory_path() / (std::string("tavo_") + tool + "_dinos_" + std::to_string(::getpid()));
    fs::remove_all(out);
    EXPECT_GE(CompareRegenerated(tool, option, out, committed), atLeast);
    fs::remove_all(out);
}

} // namespace

TEST(gacDinosaurData, ModelgenRebuildsTheDinosaursByteForByte)
{
    // 8 models of 7 files, 5 families of 12 clips, 9 adornments (claws and
    // hooves among them), the two focus markers.
    ExpectRegenerated("modelgen", "--dinosaurs", "data", 8 * 7 + 5 * 12 + 9 + 2);
}

TEST(gacDinosaurData, TexgenRebuildsTheDinosaurTexturesByteForByte)
{
    ExpectRegenerated("texgen", "--dinosaurs", "data/graphics/textures/actors", 22);
}

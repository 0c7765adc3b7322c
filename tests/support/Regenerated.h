// The generators' byte-for-byte checks: a tool of the build (found through
// TAVO_TOOLS_DIR) writes its files into a scratch folder, and each file it
// wrote must equal the committed one at the same place below the data folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Runs "tool option out" and compares every file written below out with the
// file at the same relative path below committed; answers how many files
// were compared (0 when the tool could not run: that is reported as a
// failure).
inline int CompareRegenerated(const char* tool, const char* option, const std::filesystem::path& out,
                              const std::filesystem::path& committed)
{
    namespace fs = std::filesystem;
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    if (!tools) {
        ADD_FAILURE() << "TAVO_TOOLS_DIR is not set";
        return 0;
    }
    const std::string command =
        std::string("\"") + tools + "/" + tool + "\" " + option + " \"" + out.string() + "\" > /dev/null";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << command;
        return 0;
    }
    auto bytes = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path target = committed / fs::relative(entry.path(), out);
        EXPECT_TRUE(bytes(entry.path()) == bytes(target)) << target;
        ++compared;
    }
    return compared;
}

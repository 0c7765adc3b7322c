// Replays every fuzz target over its seed corpus and its regression inputs:
// tests/fuzz/corpus/<Name>/* and tests/fuzz/regressions/<Name>/*. An input
// fails the target's test when it crashes (the sanitizers abort the process),
// when an engine assertion fires, or when it leaves memory-manager blocks
// behind. A target without seeds fails too: a fuzzer needs somewhere to start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzPark.h"
#include "FuzzTarget.h"
#include "core/krMem.h"

namespace fs = std::filesystem;

namespace {

fs::path FuzzDir()
{
    const char* dir = std::getenv("TAVO_FUZZ_DIR");
    return dir && *dir ? fs::path(dir) : fs::path("tests/fuzz");
}

std::vector<fs::path> Inputs(const fs::path& dir)
{
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t LiveBlocks() { return g_pMem ? g_pMem->GetBlockCount() : 0; }

class ReplayTest : public ::testing::Test {
public:
    explicit ReplayTest(const tavofuzz::Target* target) : m_pTarget(target) {}

    void TestBody() override
    {
        const std::string name = m_pTarget->m_pName;
        std::vector<fs::path> seeds = Inputs(FuzzDir() / "corpus" / name);
        const std::vector<fs::path> regressions = Inputs(FuzzDir() / "regressions" / name);
        ASSERT_FALSE(seeds.empty()) << "no seed inputs in " << (FuzzDir() / "corpus" / name);
        seeds.insert(seeds.end(), regressions.begin(), regressions.end());

        // The first run may build what the target keeps for all inputs (a
        // park for the save loaders); it is not counted against the input.
        const std::vector<std::uint8_t> first = ReadAll(seeds.front());
        m_pTarget->m_pEntry(first.data(), first.size());

        for (const fs::path& file : seeds) {
            SCOPED_TRACE(file.string());
            const std::vector<std::uint8_t> data = ReadAll(file);
            const std::uint32_t before = LiveBlocks();
            m_pTarget->m_pEntry(data.data(), data.size());
            if (!m_pTarget->m_bKeepsState) {
                EXPECT_EQ(LiveBlocks(), before) << "memory-manager blocks left behind by " << file;
            }
        }
        // The empty input and a single byte are inputs too.
        for (std::size_t size : {std::size_t{0}, std::size_t{1}}) {
            const std::uint8_t zero[1] = {0};
            const std::uint32_t before = LiveBlocks();
            m_pTarget->m_pEntry(size ? zero : nullptr, size);
            if (!m_pTarget->m_bKeepsState) {
                EXPECT_EQ(LiveBlocks(), before) << "memory-manager blocks left behind by a " << size << "-byte input";
            }
        }
    }

private:
    const tavofuzz::Target* m_pTarget;
};

} // namespace

int main(int argc, char** argv)
{
    // test_fuzz_replay --write-save-seeds tests/fuzz/corpus regenerates the
    // seeds of the save targets from the park they load into.
    if (argc == 3 && std::string(argv[1]) == "--write-save-seeds")
        return tavofuzz::WriteSaveSeeds(argv[2]) ? 0 : 1;
    ::testing::InitGoogleTest(&argc, argv);
    for (const tavofuzz::Target* t = tavofuzz::FirstTarget(); t; t = t->m_pNext)
        ::testing::RegisterTest("FuzzReplay", t->m_pName, nullptr, nullptr, __FILE__, __LINE__,
                                [t]() -> ::testing::Test* { return new ReplayTest(t); });
    return RUN_ALL_TESTS();
}

// The one whole-file loader: the bytes of a file within its bound, a refusal
// (reported, nothing allocated) beyond it, and a quiet failure for a file
// that is not there, so that the caller reports it in its own words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/krWholeFile.h"
#include "krFileTestDir.h"
#include "krStringTestReports.h"

using krWholeFileTest = krFileTestDir;

TEST_F(krWholeFileTest, LoadsWithinTheBoundAndRefusesBeyondIt)
{
    WriteBytes("five.bin", std::string("ab\0cd", 5));
    WriteBytes("empty.bin", "");
    WriteBytes("lib/inside.bin", "x");
    const struct {
        const char* name;
        std::size_t bound;
        krWholeFileResult result;
        std::size_t size;
        std::size_t reports;
    } cases[] = {
        {"five.bin", 5, krWHOLE_FILE_LOADED, 5, 0},    // exactly the bound
        {"five.bin", 4, krWHOLE_FILE_TOO_LARGE, 0, 1}, // one byte over
        {"empty.bin", 0, krWHOLE_FILE_LOADED, 0, 0},   {"absent.bin", 100, krWHOLE_FILE_MISSING, 0, 0},
        {"lib", 100, krWHOLE_FILE_MISSING, 0, 0}, // a folder: missing, not a huge file refused
        {"lib/", 100, krWHOLE_FILE_MISSING, 0, 0},     {nullptr, 100, krWHOLE_FILE_MISSING, 0, 0},
    };
    for (const auto& c : cases) {
        krTestReportCapture reports({krERR_WARNING});
        std::vector<std::uint8_t> bytes = {9, 9, 9};
        EXPECT_EQ(krLoadWholeFile(c.name, bytes, c.bound), c.result) << (c.name ? c.name : "(null)");
        EXPECT_EQ(bytes.size(), c.size) << (c.name ? c.name : "(null)");
        EXPECT_EQ(reports.Count(krERR_WARNING), c.reports) << (c.name ? c.name : "(null)");
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(krLoadWholeFile("five.bin", bytes), krWHOLE_FILE_LOADED);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("ab\0cd", 5));
}

TEST_F(krWholeFileTest, FindsTheFileThroughTheDataPaths)
{
    WriteBytes("lib/data.bin", "xyz");
    m_DataPaths.AddPath((m_Dir / "lib").c_str());
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(krLoadWholeFile("data.bin", bytes), krWHOLE_FILE_LOADED);
    EXPECT_EQ(bytes.size(), 3u);
}

TEST_F(krWholeFileTest, AsksForNoRoomBeyondTheBound)
{
    // A buffer that would take any size: the loader must not ask it for one
    // above the bound.
    WriteBytes("big.bin", std::string(1000, 'x'));
    std::size_t asked = 0;
    std::size_t size = 7;
    static std::size_t* s_pAsked;
    s_pAsked = &asked;
    krTestReportCapture reports({krERR_WARNING});
    const krWholeFileResult result = krLoadWholeFile(
        "big.bin", 999,
        [](void*, std::size_t n) -> void* {
            *s_pAsked = n;
            return nullptr;
        },
        nullptr, size);
    EXPECT_EQ(result, krWHOLE_FILE_TOO_LARGE);
    EXPECT_EQ(asked, 0u);
    EXPECT_EQ(size, 0u);
}

// The bounded binary reader: little-endian values, counted strings, counts
// and indices checked against the bytes left, and the sticky failed state.
#include "core/krBinaryReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "core/krString.h"
#include "support/DebugCapture.h"

namespace {

// Gives each test its own error registry with the core error kinds registered, so that the
// reader's reports have somewhere to go, and puts the previous global registry back afterwards.
class BinaryReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The memory manager is created when none exists yet. Otherwise m_pMem stays null and the
        // reset at the end does nothing, so a manager made elsewhere is left alone.
        if (!g_pMem)
            m_pMem = std::make_unique<krMem>();
        // The global pointer is saved before the new registry is made and put back after that one
        // is destroyed, so it never keeps pointing at a dead registry.
        m_pSaved = g_pErrorRegistry;
        m_pRegistry = std::make_unique<krErrorRegistry>();
        krRegisterCoreErrorKinds(m_pRegistry.get());
    }
    void TearDown() override
    {
        m_pRegistry.reset();
        g_pErrorRegistry = m_pSaved;
        // The memory manager goes last, so it outlives the registry created after it.
        m_pMem.reset();
    }
    std::unique_ptr<krMem> m_pMem;
    std::unique_ptr<krErrorRegistry> m_pRegistry;
    krErrorRegistry* m_pSaved = nullptr;
};

// Writes the number as four bytes, lowest first, whatever the byte order of the machine. The cast
// to unsigned makes the shifts well defined for negative values, so -1 becomes four 0xFF bytes.
std::string Int32(std::int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

} // namespace

TEST_F(BinaryReaderTest, ReadsLittleEndianValues)
{
    // The 17 bytes split into 1 + 2 + 2 + 4 + 4 + 4. After the first single byte each value starts
    // at an odd offset, so the reads must not depend on alignment. The bytes 00 00 80 3F are
    // 0x3F800000, the float 1.0.
    const unsigned char data[] = {0xFE, 0x34, 0x12, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12,
                                  0x00, 0x00, 0x80, 0x3F, 0x01, 0x00, 0x00, 0x80};
    krBinaryReader r(data, sizeof data, "values");
    std::int8_t i8 = 0;
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    float f = 0;
    std::int32_t i32 = 0;
    ASSERT_TRUE(r.ReadInt8(i8));
    ASSERT_TRUE(r.ReadUInt16(u16));
    ASSERT_TRUE(r.ReadInt16(i16));
    ASSERT_TRUE(r.ReadUInt32(u32));
    ASSERT_TRUE(r.ReadFloat(f));
    ASSERT_TRUE(r.ReadInt32(i32));
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i16, -1);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_FLOAT_EQ(f, 1.0f);
    EXPECT_EQ(i32, static_cast<std::int32_t>(0x80000001u));
    EXPECT_TRUE(r.IsAtEnd());
    EXPECT_FALSE(r.IsFailed());
}

TEST_F(BinaryReaderTest, AShortReadReportsOnceLeavesTheValueAndFailsEveryLaterRead)
{
    DebugCapture capture;
    const unsigned char data[] = {1, 2, 3, 4, 5, 6};
    krBinaryReader r(data, sizeof data, "short.bin");
    std::int32_t a = 0;
    std::int32_t b = 77;
    std::uint8_t c = 9;
    ASSERT_TRUE(r.ReadInt32(a));
    EXPECT_FALSE(r.ReadInt32(b));
    EXPECT_EQ(b, 77);
    EXPECT_TRUE(r.IsFailed());
    // Two bytes remain, but a failed reader reads nothing more.
    EXPECT_FALSE(r.ReadUInt8(c));
    EXPECT_EQ(c, 9);
    // The failed read takes nothing: four of the six bytes were used, and the position stays at 4.
    EXPECT_EQ(r.GetPosition(), 4u);
    EXPECT_NE(capture.Text().find("short.bin"), std::string::npos);
    // The first and last places where the name occurs are the same, so the failure was reported
    // once and the later read added no second report.
    EXPECT_EQ(capture.Text().find("short.bin"), capture.Text().rfind("short.bin"));
}

TEST_F(BinaryReaderTest, StringsEndAtTheirFirstZeroAndLengthsAreBounded)
{
    // The length 5 is given explicitly because the string would otherwise be cut at its inner
    // zero.
    const std::string data = Int32(0) + Int32(5) + std::string("ab\0cd", 5) + Int32(3) + "xyz";
    krBinaryReader r(data.data(), data.size());
    krString s;
    s.Assign("old");
    ASSERT_TRUE(r.ReadString(s));
    EXPECT_STREQ(s.GetText(), "");
    ASSERT_TRUE(r.ReadString(s));
    EXPECT_STREQ(s.GetText(), "ab");
    // The text ends at the zero, but all five stored bytes are consumed. If they were not, the
    // next length would be read from the middle of this string.
    EXPECT_EQ(s.GetLength(), 2);
    const char* text = nullptr;
    std::size_t length = 0;
    ASSERT_TRUE(r.ReadStringView(text, length));
    // The view is a pointer with a length and no terminator of its own, so it is compared through
    // both.
    EXPECT_EQ(std::string(text, length), "xyz");

    struct Case {
        std::string bytes;
        std::int32_t max;
    };
    DebugCapture capture;
    // The huge length comes with an equally huge maximum, so there the check against the bytes
    // left has to refuse it. A fresh reader is made for each case because a failed one refuses all
    // further reads.
    const Case bad[] = {
        {Int32(-1) + "abc", 100}, // negative length
        {Int32(4) + "abc", 100},  // longer than the bytes left
        {Int32(3) + "abc", 2},    // above the caller's maximum
        {Int32(0x7FFFFFFF) + "abc", 0x7FFFFFFF},
        {"ab", 100}, // no room for the length
    };
    for (const Case& c : bad) {
        krBinaryReader br(c.bytes.data(), c.bytes.size(), "strings");
        krString kept;
        kept.Assign("kept");
        EXPECT_FALSE(br.ReadString(kept, c.max));
        EXPECT_STREQ(kept.GetText(), "kept");
        EXPECT_TRUE(br.IsFailed());
    }
    EXPECT_NE(capture.Text().find("strings"), std::string::npos);
}

TEST_F(BinaryReaderTest, CountsAndIndicesAreCheckedAgainstTheDataAndTheArray)
{
    DebugCapture capture;
    const std::string eightBytes = std::string(8, '\x01');
    // The element member is the smallest size of one entry in bytes, and the count must fit into
    // the bytes left at that size.
    struct Case {
        std::string bytes;
        std::int32_t max;
        std::size_t element;
        bool ok;
    };
    // 0x40000001 * 4 is 0x100000004, which cut to 32 bits would be 4 and seem to fit into the
    // eight bytes. A count of zero passes even with nothing left, however large the element.
    const Case cases[] = {
        {Int32(2) + eightBytes, 10, 4, true},                   // exactly fits
        {Int32(3) + eightBytes, 10, 4, false},                  // one element too many
        {Int32(2) + eightBytes, 1, 4, false},                   // above the maximum
        {Int32(-2) + eightBytes, 10, 4, false},                 // negative
        {Int32(0x40000001) + eightBytes, 0x7FFFFFFF, 4, false}, // would overflow a byte count
        {Int32(8) + eightBytes, 10, 1, true},
        {Int32(0), 10, 100, true},
    };
    for (const Case& c : cases) {
        krBinaryReader r(c.bytes.data(), c.bytes.size(), "counts");
        // An unlikely starting value shows whether a refused count was written anyway.
        std::int32_t count = -7;
        EXPECT_EQ(r.ReadCount(count, c.max, c.element), c.ok) << c.bytes.size();
        if (!c.ok) {
            EXPECT_EQ(count, -7);
        }
    }

    const std::string indices = Int32(0) + Int32(4) + Int32(5);
    krBinaryReader r(indices.data(), indices.size(), "indices");
    std::int32_t index = -1;
    // For an array of 5 the valid indices are 0 to 4, so 5 is refused and the variable keeps the 4
    // read before it.
    EXPECT_TRUE(r.ReadIndex(index, 5));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(r.ReadIndex(index, 5));
    EXPECT_EQ(index, 4);
    EXPECT_FALSE(r.ReadIndex(index, 5));
    EXPECT_EQ(index, 4);
    EXPECT_NE(capture.Text().find("indices"), std::string::npos);
}

TEST_F(BinaryReaderTest, EmptyAndNullDataReadNothing)
{
    // Null data counts as empty even with a size of 100, and the name may be null too.
    krBinaryReader r(nullptr, 100, nullptr);
    EXPECT_EQ(r.GetSize(), 0u);
    std::uint8_t b = 3;
    EXPECT_FALSE(r.ReadUInt8(b));
    EXPECT_EQ(b, 3);
    krBinaryReader skip("abc", 3);
    // Skipping exactly to the end is allowed; one byte further fails.
    EXPECT_TRUE(skip.Skip(3));
    EXPECT_FALSE(skip.Skip(1));
}

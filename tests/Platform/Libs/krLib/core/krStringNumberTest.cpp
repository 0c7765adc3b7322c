// Number readers of engine strings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/krString.h"

// Checks the string readers that take a position by reference, start reading there and leave it
// just after what they consumed, so that repeated calls walk along a line. The tables pair a text
// with the expected result, value and end position. Outputs are preset to a value the text would
// not give, which shows whether a failed integer or float read left them alone.
TEST(krStringNumber, ReadIntWalksALine)
{
    const krString text("  42 7");
    int position = 0;
    std::int32_t value = 0;
    ASSERT_TRUE(krString::ReadInt(value, text, position));
    EXPECT_EQ(value, 42);
    // Two blanks and two digits take up indexes 0 to 3, so reading ends at 4; the next call skips
    // the blank itself.
    EXPECT_EQ(position, 4); // on the blank before the 7
    ASSERT_TRUE(krString::ReadInt(value, text, position));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(position, 6);
    value = 99;
    EXPECT_FALSE(krString::ReadInt(value, text, position));
    EXPECT_EQ(value, 99);
}

TEST(krStringNumber, ReadIntCases)
{
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
        int end;
    };
    const Case cases[] = {
        {"-", true, 0, 1}, // a lone minus is a number
        {"-17x", true, -17, 3},
        {"12abc", true, 12, 2},
        {"\r\n\t5", true, 5, 4},
        {"abc", false, 99, 0},  // position after the blanks, output untouched
        {"  +3", false, 99, 2}, // no '+'
        {"", false, 99, 0},
        {"2147483647", true, 2147483647, 10},
        {"99999999999", true, 2147483647, 11}, // saturates
        {"-99999999999", true, std::numeric_limits<std::int32_t>::min(), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::int32_t value = 99;
        int position = 0;
        EXPECT_EQ(krString::ReadInt(value, krString(c.text), position), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(position, c.end);
    }
    std::int32_t value = 5;
    int position = 0;
    EXPECT_FALSE(krString::ReadInt(value, krString(), position));
    // A start position far beyond the one-character text must make the read fail.
    position = 50;
    EXPECT_FALSE(krString::ReadInt(value, krString("1"), position));
}

TEST(krStringNumber, ReadInt8KeepsTheLowEightBits)
{
    struct Case {
        const char* text;
        std::uint8_t value;
    };
    // 300 is 256 + 44, so 44 remains; -1 has all bits set, so its low byte is 255.
    const Case cases[] = {{"300", 44}, {"255", 255}, {"-1", 255}, {"256", 0}, {"17", 17}};
    for (const Case& c : cases) {
        std::uint8_t value = 1;
        int position = 0;
        ASSERT_TRUE(krString::ReadInt8(value, krString(c.text), position)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(krStringNumber, ReadFloatStopsBeforeAnExponent)
{
    struct Case {
        const char* text;
        bool ok;
        float value;
        int end;
    };
    // The end index shows where reading stopped: 3 in "1.5e3" leaves "e3" unread, and a point
    // needs digits on one side only.
    const Case cases[] = {
        {"1.5e3", true, 1.5f, 3}, {" -0.25 ", true, -0.25f, 6}, {"7", true, 7.0f, 1},
        {"3.", true, 3.0f, 2},    {".5", true, 0.5f, 2},        {"-", true, 0.0f, 1},
        {"e5", false, 9.0f, 0},   {"+1", false, 9.0f, 0},       {"0.1", true, 0.1f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float value = 9.0f;
        int position = 0;
        EXPECT_EQ(krString::ReadFloat(value, krString(c.text), position), c.ok);
        // An exact comparison: "0.1" must give the very float that the literal 0.1f gives.
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(position, c.end);
    }
    float value = 0;
    int position = 0;
    // 400 nines are far above the largest float, about 3.4e38, so the result is infinity rather
    // than a failure.
    ASSERT_TRUE(krString::ReadFloat(value, krString(std::string(400, '9').c_str()), position));
    EXPECT_TRUE(std::isinf(value));
}

TEST(krStringNumber, ReadBoolTakesAWholeWord)
{
    struct Case {
        const char* text;
        bool ok;
        bool flag;
        int end;
    };
    // The number counts by its low eight bits: 256 leaves 0 and gives false, 257 leaves 1 and
    // gives true. The rest of the word is consumed too, so "12ab" ends at 4, and "yes" succeeds as
    // false. Blanks alone fail, with the position after them.
    const Case cases[] = {
        {" 1 0", true, true, 2}, {"0", true, false, 1},   {"256", true, false, 3},  {"257", true, true, 3},
        {"yes", true, false, 3}, {"12ab", true, true, 4}, {"   ", false, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool flag = false;
        int position = 0;
        EXPECT_EQ(krString::ReadBool(krString(c.text), position, flag), c.ok);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(position, c.end);
    }
}

// The readers of numbers in text: integers by atoi's rules, saturated to 32
// bits and never past the end of the range given; real numbers by atof's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/krNumber.h"

TEST(krNumber, ReadsAsAtoiAndSaturates)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"42", 42},
        {" \t\n\v\f\r-17x", -17}, // every C blank, then a sign
        {"+8", 8},
        {"- 5", 0}, // a blank after the sign ends the number
        {"abc", 0},
        {"", 0},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"99999999999999999999", kMax},
        {"-2147483648", kMin},
        {"-99999999999999999999", kMin},
        {"0000000000000000000012", 12}, // leading zeros do not count towards the limit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(krTextToInt(c.text), c.value) << c.text;
        EXPECT_EQ(krTextToInt(c.text, c.text + std::strlen(c.text)), c.value) << c.text;
    }
    EXPECT_EQ(krTextToInt(nullptr), 0);
    EXPECT_EQ(krTextToInt(nullptr, nullptr), 0);
}

TEST(krNumber, StopsAtTheEndOfTheRange)
{
    // The range holds "12"; the digits after it are not the number's.
    const char text[] = "1234";
    EXPECT_EQ(krTextToInt(text, text + 2), 12);
    // A range of blanks only, followed by digits outside it.
    const char blanks[] = "   7";
    EXPECT_EQ(krTextToInt(blanks, blanks + 3), 0);
}

TEST(krNumber, ReadsRealNumbersAsAtofInTheCLocale)
{
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"2.5", 2.5f}, {" \t-0.25e1x", -2.5f}, // blanks, a sign, an exponent, then other text
        {"+3", 3.0f},  {"5s", 5.0f},
        {"2,5", 2.0f}, // a comma is no decimal point in the C locale
        {"abc", 0.0f}, {"", 0.0f},
        {".5", 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(krTextToFloat(c.text), c.value) << c.text;
    EXPECT_EQ(krTextToFloat(nullptr), 0.0f);
    EXPECT_TRUE(std::isinf(krTextToFloat("1e999")));
}

/*
 * Parses numbers by skipping white space, taking a sign, reading the digits and applying the sign
 * last. The zero-terminated integer reader measures its text and calls the ranged one. Text
 * without a number gives 0, with no error reported.
 */
#include "core/krNumber.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// White space as the C run time's number conversions skip it.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

std::int32_t krTextToInt(const char* text, const char* end)
{
    if (!text)
        return 0;
    while (text < end && IsCSpace(*text))
        ++text;
    bool negative = false;
    if (text < end && (*text == '-' || *text == '+'))
        negative = *text++ == '-';
    // The negative limit is one larger, 2147483648, so that the smallest int32 can be read.
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::int64_t(std::numeric_limits<std::int32_t>::max());
    std::int64_t value = 0;
    for (; text < end && *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // 3000000000 passes the limit at its tenth digit and gives 2147483647; stopping here also
        // keeps value from overflowing on long digit runs.
        if (value > limit) {
            value = limit;
            break;
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t krTextToInt(const char* text) { return text ? krTextToInt(text, text + std::strlen(text)) : 0; }

float krTextToFloat(const char* text)
{
    if (!text)
        return 0.0f;
    while (IsCSpace(*text))
        ++text;
    bool negative = false;
    // from_chars accepts no leading plus, so the sign is taken off first.
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    double value = 0.0;
    const auto result = std::from_chars(text, text + std::strlen(text), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        value = std::strtod(text, nullptr); // infinity or 0, as the run time gives
    else if (result.ec != std::errc())
        value = 0.0;
    return static_cast<float>(negative ? -value : value);
}

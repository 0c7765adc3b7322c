// Number readers of the 8-bit engine string: they pull a number out of a
// text at a running position. Conversion follows the C run time's atoi and
// atof on the characters passed, in the C locale, without their undefined
// behaviour on out-of-range values (integers saturate to 32 bits).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/krNumber.h"
#include "core/krString.h"

namespace {

// atof over [p, end), which holds only an optional '-', digits and an
// optional '.' with digits.
double ParseDecimal(const char* p, const char* end)
{
    const bool negative = p < end && *p == '-';
    const char* digits = negative ? p + 1 : p;
    double value = 0.0;
    const auto result = std::from_chars(digits, end, value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: atof gives infinity or 0.
        bool large = false;
        for (const char* q = digits; q < end && *q != '.'; ++q)
            if (*q != '0')
                large = true;
        value = large ? HUGE_VAL : 0.0;
    } else if (result.ec != std::errc()) {
        value = 0.0; // "-", "." and "-." convert to 0
    }
    return negative ? -value : value;
}

// Steps 1 to 3 of every reader: skip white space, pass the number, answer
// whether anything was passed (with its start).
bool PassNumber(const krString& text, int& position, bool fraction, int& start)
{
    if (!text.IsAllocated() || position < 0 || position > text.GetLength())
        return false;
    if (text.GetLength() > 0)
        text.SkipSpaces(position);
    start = position;
    if (fraction)
        text.SkipNumber(position);
    else
        text.SkipInteger(position);
    return position != start;
}

} // namespace

bool krString::ReadInt(std::int32_t& out, const krString& text, int& position)
{
    int start = 0;
    if (!PassNumber(text, position, false, start))
        return false;
    out = krTextToInt(text.m_pData + start, text.m_pData + position);
    return true;
}

bool krString::ReadInt8(std::uint8_t& out, const krString& text, int& position)
{
    int start = 0;
    if (!PassNumber(text, position, false, start))
        return false;
    out = static_cast<std::uint8_t>(krTextToInt(text.m_pData + start, text.m_pData + position) & 0xFF);
    return true;
}

bool krString::ReadFloat(float& out, const krString& text, int& position)
{
    int start = 0;
    if (!PassNumber(text, position, true, start))
        return false;
    const double value = ParseDecimal(text.m_pData + start, text.m_pData + position);
    // Values beyond the float range become infinities, as the conversion
    // of the C run time gives.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        out = std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value > 0 ? 1 : -1));
    else
        out = static_cast<float>(value);
    return true;
}

bool krString::ReadBool(const krString& text, int& position, bool& flag)
{
    if (!text.SkipSpaces(position))
        return false;
    const int start = position;
    text.SkipWord(position);
    flag = (krTextToInt(text.m_pData + start, text.m_pData + position) & 0xFF) != 0;
    return true;
}

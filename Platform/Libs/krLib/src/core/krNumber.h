// The one reader of integers in text: what the C run time's atoi does
// (leading white space, an optional sign, the decimal digits up to the first
// other character; 0 when there are none), in the C locale, with the values
// that do not fit 32 bits saturated instead of undefined.
#pragma once
#include <cstdint>

// Over [text, end); a null text reads as 0.
std::int32_t krTextToInt(const char* text, const char* end);
// Over a zero-terminated text.
std::int32_t krTextToInt(const char* text);

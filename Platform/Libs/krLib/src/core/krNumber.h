// The readers of numbers in text. Integers: what the C run time's atoi does
// (leading white space, an optional sign, the decimal digits up to the first
// other character; 0 when there are none), in the C locale, with the values
// that do not fit 32 bits saturated instead of undefined. Real numbers: what
// atof does (leading white space, a sign, then the longest real number; 0
// when none follows), in the C locale whatever locale the process runs in.
#pragma once
#include <cstdint>

// Over [text, end); a null text reads as 0.
std::int32_t krTextToInt(const char* text, const char* end);
// Over a zero-terminated text.
std::int32_t krTextToInt(const char* text);
// A real number over a zero-terminated text; a null text reads as 0. Too
// large a value gives infinity, as atof does.
float krTextToFloat(const char* text);

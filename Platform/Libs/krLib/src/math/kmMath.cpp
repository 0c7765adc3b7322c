/*
 * Rounds a number up to a power of two by doubling.
 */
#include "math/kmMath.h"

std::uint32_t krNextPowerOfTwo(std::uint32_t n)
{
    // Beyond this limit p would shift to 0 and the loop would never end.
    if (n > 0x80000000u)
        return 0;
    std::uint32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

/*
 * Steps a per-thread state and returns its bits 16 to 30, so equal seeds repeat equal sequences.
 */
#include "Port/crt/PortRand.h"

#include <cstdint>

namespace port {

namespace {
thread_local std::uint32_t t_RandState = 1;
} // namespace

int rand()
{
    t_RandState = t_RandState * 214013u + 2531011u;
    return static_cast<int>((t_RandState >> 16) & 0x7FFFu);
}

void srand(unsigned int seed) { t_RandState = seed; }

} // namespace port

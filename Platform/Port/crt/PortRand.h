// The C runtime's rand and srand with the Windows runtime's generator, so the
// simulation's draws have the range and the sequence the design was tuned on
// and repeat exactly from a seed.
//
// state = state * 214013 + 2531011 (modulo 2^32); rand() = (state >> 16) & 0x7FFF.
// As in the multithreaded Windows runtime, each thread has its own state,
// seeded 1 until it calls srand.
#pragma once

namespace port {

int rand();
void srand(unsigned int seed);

namespace crt {
// The largest value rand() returns (the Windows runtime's RAND_MAX; the name
// RAND_MAX itself is a C library macro with another value here).
constexpr int kRandMax = 32767;
} // namespace crt

} // namespace port

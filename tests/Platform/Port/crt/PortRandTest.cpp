/*
 * Pins port::rand to the Windows generator: known values, repeatable runs, range limits and
 * separate state per thread. Seeding restarts the sequence, so each block of draws begins with
 * srand or a new thread.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Port/crt/PortRand.h"

namespace {

std::vector<int> Draw(int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back(port::rand());
    return v;
}

const std::vector<int> kSeedOne = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};

TEST(PortRand, FollowsTheWindowsSequenceFromTheDefaultSeed)
{
    // A new thread starts from seed 1 without calling srand.
    std::vector<int> fresh;
    std::thread([&] { fresh = Draw(10); }).join();
    EXPECT_EQ(fresh, kSeedOne);

    port::srand(1);
    EXPECT_EQ(Draw(10), kSeedOne);
}

TEST(PortRand, RepeatsFromASeedAndStaysInFifteenBits)
{
    port::srand(2002);
    const std::vector<int> first = Draw(1000);
    port::srand(2002);
    EXPECT_EQ(Draw(1000), first);
    port::srand(0);
    EXPECT_EQ(port::rand(), 38); // 2531011 >> 16
    port::srand(0xFFFFFFFFu);    // the state wraps modulo 2^32
    // Multiplying by 2^32 - 1 gives -214013, so the new state is 2531011 - 214013 = 2316998, and
    // shifting by 16 leaves 35.
    EXPECT_EQ(port::rand(), static_cast<int>(((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFF));

    bool sawMax = false, sawZero = false;
    port::srand(7);
    // Enough draws to expect about six hits for each of the 32768 values.
    for (int i = 0; i < 200000; ++i) {
        int r = port::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, port::crt::kRandMax);
        sawMax |= r == port::crt::kRandMax;
        sawZero |= r == 0;
    }
    EXPECT_TRUE(sawMax && sawZero);
}

} // namespace

/*
 * Checks that a new keLooper has an event, index -1 and no objects, that it refuses null, and that
 * its destruction deletes the six objects it took, as counted by their destructor in a global.
 */
#include "event/keLooper.h"

#include <gtest/gtest.h>

#include "core/krMem.h"

namespace {

int g_Destroyed = 0;

class Counted : public keLoopObject {
public:
    ~Counted() override { ++g_Destroyed; }
};

TEST(keLooper, OwnsAnEventAndDeletesItsObjects)
{
    g_Destroyed = 0;
    {
        keLooper looper;
        EXPECT_NE(looper.GetEvent(), nullptr);
        EXPECT_EQ(looper.GetIndex(), -1);
        EXPECT_EQ(looper.GetObjectCount(), 0);
        for (int i = 0; i < 6; ++i) // past the first growth
            EXPECT_TRUE(looper.AddObject(krNEW(krMEM_SLOT_DEFAULT, Counted)));
        EXPECT_FALSE(looper.AddObject(nullptr));
        EXPECT_EQ(looper.GetObjectCount(), 6);
    }
    EXPECT_EQ(g_Destroyed, 6);
}

} // namespace

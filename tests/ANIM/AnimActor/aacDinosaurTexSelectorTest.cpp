// A dinosaur's special look: a timed effect's start asks for it with the
// effect's label as the texture, its end asks for the health state's texture
// again.
#include <gtest/gtest.h>

#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "support/EngineTest.h"

namespace {

class aacDinosaurTexSelectorTest : public EngineTest {};

} // namespace

TEST_F(aacDinosaurTexSelectorTest, ATimedEffectShowsTheSpecialLookUntilItEnds)
{
    saDinosaur dino(nullptr, nullptr, nullptr, 1);
    aacDinosaurTexSelector selector(nullptr, nullptr, &dino);
    dino.ClearChangeFlags();

    // An effect without a label asks for no special texture.
    dino.ApplyEffect(saATTR_SPEED, 10, 0, 5.0f, "");
    selector.Update();
    EXPECT_FALSE(selector.IsSpecial());
    dino.ClearChangeFlags();

    dino.ApplyEffect(saATTR_SPEED, 10, 0, 5.0f, "data/graphics/textures/actors/elements_sup/bonus/speed.tga");
    selector.Update();
    EXPECT_TRUE(selector.IsSpecial());
    dino.ClearChangeFlags();
    selector.Update(); // no new request: the look stays
    EXPECT_TRUE(selector.IsSpecial());

    dino.EndEffect();
    selector.Update();
    EXPECT_FALSE(selector.IsSpecial());
}

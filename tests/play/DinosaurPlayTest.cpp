// Animated dinosaurs as the player sees them: a free game with a fenced
// enclosure and a dinosaur in it. The picture shows the dinosaur where the
// simulation puts it, its pose changes from frame to frame while it walks,
// and the animation posed is the one of the action the simulation plays.
// A dinosaur's adornments (a Trike's horns and frill) are drawn on it, at
// their attach bones. An Ankylosaurus walks as the low quadruped it is, on
// sprawled legs, and its footfalls raise dust.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "ANIM/Src/AnimManager/anmAnimationLibrary.h"
#include "ANIM/Src/AnimManager/anmAnimationManager.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphEffect/gpkFXSequence.h"
#include "DISPLAY/Src/GraphEffect/gpkParkEffects.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "graph/kgAnim.h"
#include "Port/win32/Win32Input.h"
#include "overlay_widget/koWidget.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"

namespace {

class DinosaurPlayTest : public ParkPlayFixture {
protected:
    // The mouse rests in a corner of the view while a test compares frames:
    // its cursor is animated, so its pixels change from frame to frame and
    // are left out of the comparisons.
    static constexpr int kMouseX = 60, kMouseY = 120;
    static bool NearTheMouse(int x, int y) { return std::abs(x - kMouseX) <= 40 && std::abs(y - kMouseY) <= 40; }

    // The pose of the legs relative to the root: changes when the dinosaur
    // moves its limbs, not when it is merely carried along.
    static std::vector<float> LimbPose(const aacDinosaurAnimator& animator)
    {
        std::vector<float> out;
        const kgSkeletonPose* pose = animator.GetPose();
        const kgSkeletonResource* skeleton = animator.GetSkeleton();
        std::uint32_t root = 0;
        skeleton->FindBone("Bip01", root);
        const kmVector3 r = pose->GetBone(root).m_World.GetPosition();
        for (const char* name : {"Bip01_L_Calf", "Bip01_R_Calf", "Bip01_L_Toe0", "Bip01_Tail2", "Bip01_Head"}) {
            std::uint32_t b = 0;
            if (!skeleton->FindBone(name, b))
                continue;
            const kmVector3 p = pose->GetBone(b).m_World.GetPosition();
            out.push_back(p.x - r.x);
            out.push_back(p.y - r.y);
            out.push_back(p.z - r.z);
        }
        return out;
    }
};

} // namespace

TEST_F(DinosaurPlayTest, ADinosaurInItsEnclosureIsDrawnWhereItStandsAndWalksWithItsAnimation)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    gpkParkScene* scene = Park()->GetParkScene();

    // The enclosure with a Rex in the middle of it, held still.
    std::int32_t cx = 0, cy = 0;
    float ground[3];
    trsDinosaur* resident =
        PlaceStillUnderTheView("DATA\\Design\\Scenario\\Genotype\\Rex.gen", kMouseX, kMouseY, ground, cx, cy);
    ASSERT_NE(resident, nullptr);
    saDinosaur* dinosaur = resident->GetDinosaur();
    auto* animator = dynamic_cast<aacDinosaurAnimator*>(resident->GetAnimator());
    ASSERT_NE(animator, nullptr) << "the dinosaur got no animator";
    auto* element = dynamic_cast<gscDinosaurElement*>(resident->GetSceneElement());
    ASSERT_NE(element, nullptr);
    const gscGraphicContext& context = *scene->GetGraphicContext();
    // The same picture with its element switched off, then on.
    element->m_bEnabled = false;
    ASSERT_TRUE(m_Driver.Step(2));
    int width = 0, height = 0;
    const std::vector<std::uint32_t> before = m_Driver.ReadFrame(width, height);
    ASSERT_EQ(static_cast<int>(before.size()), width * height);
    element->m_bEnabled = true;
    ASSERT_TRUE(m_Driver.Step(2));

    // The enclosure's floor reads as ground: grass in its middle (green,
    // not a pale sheet) and trampled earth along the foot of its fence.
    {
        int grass = 0, middle = 0, earth = 0, edge = 0;
        auto sample = [&](float wx, float wy, int& count, int& total) {
            float sx = 0.0f, sy = 0.0f;
            if (!ProjectToPicture(context, kmVector3(wx, wy, ground[2]), sx, sy) || sx < 160.0f || sx > 620.0f ||
                sy < 60.0f || sy > 480.0f)
                return;
            const std::uint32_t p = before[std::size_t(sy) * std::size_t(width) + std::size_t(sx)];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            ++total;
            count += &count == &grass ? (g > r + 20 && g > b + 20 && r + g + b < 360) : (r >= g && r > b + 15);
        };
        for (int i = -30; i <= 30; i += 4)
            for (int j = -30; j <= 30; j += 4)
                if (std::abs(i) > 4 || std::abs(j) > 4) // not under the dinosaur
                    sample(float(cx + i), float(cy + j), grass, middle);
        for (int i = -36; i <= 36; i += 3) {
            sample(float(cx + i), float(cy - 39), earth, edge);
            sample(float(cx + i), float(cy + 39), earth, edge);
            sample(float(cx - 39), float(cy + i), earth, edge);
            sample(float(cx + 39), float(cy + i), earth, edge);
        }
        ASSERT_GT(middle, 100);
        ASSERT_GT(edge, 20);
        EXPECT_GT(grass, middle / 2) << "the enclosure's middle is not grass";
        EXPECT_GT(earth, edge / 2) << "no worn track along the fence";
    }

    // It is drawn where the simulation put it: the pixels that changed lie
    // around the projection of its position.
    const std::vector<std::uint32_t> after = m_Driver.ReadFrame(width, height);
    ASSERT_EQ(after.size(), before.size());
    double sx = 0.0, sy = 0.0;
    int changed = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!NearTheMouse(x, y) &&
                ColourDifference(after[std::size_t(y) * width + x], before[std::size_t(y) * width + x]) > 60) {
                sx += x;
                sy += y;
                ++changed;
            }
    ASSERT_GT(changed, 50) << "the dinosaur does not show";
    ASSERT_NE(element->m_pWorldMatrix, nullptr);
    const kmVector3 at = element->m_pWorldMatrix->GetPosition();
    EXPECT_NEAR(at.x, dinosaur->m_Motion.m_Position[0], 0.5f);
    EXPECT_NEAR(at.y, dinosaur->m_Motion.m_Position[1], 0.5f);
    float px = 0.0f, py = 0.0f;
    ASSERT_TRUE(ProjectToPicture(context, at, px, py));
    EXPECT_NEAR(sx / changed, px, 25.0) << changed << " pixels changed";
    EXPECT_NEAR(sy / changed, py, 25.0) << changed << " pixels changed";
    // It is drawn at the size its design gives (length, width and height in
    // centimetres, one world unit a metre, as the buildings' cells and the
    // people): the drawn pixels fill most of the projection of the box of
    // that size standing around it, and do not spill far out of it. A model
    // at another scale than the design's (a hundred times off, or shrunk to
    // a speck) fails here.
    {
        const saPhenotype& design = dinosaur->GetPhenotype();
        const float halfLength = float(design.m_Length) * 0.005f, halfWidth = float(design.m_Width) * 0.005f;
        const float tall = float(design.m_Height) * 0.01f;
        float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
        for (int c = 0; c < 8; ++c) {
            // The box stands on the ground under the hips (the element's
            // place is the root bone, at hip height).
            const kmVector3 corner(at.x + ((c & 1) ? halfLength : -halfLength),
                                   at.y + ((c & 2) ? halfWidth : -halfWidth),
                                   at.z - tall * 0.6f + ((c & 4) ? tall : 0.0f));
            float cx2 = 0.0f, cy2 = 0.0f;
            ASSERT_TRUE(ProjectToPicture(context, corner, cx2, cy2));
            bx0 = std::min(bx0, cx2);
            by0 = std::min(by0, cy2);
            bx1 = std::max(bx1, cx2);
            by1 = std::max(by1, cy2);
        }
        const float boxW = bx1 - bx0, boxH = by1 - by0;
        // The model alone, without the shadows: their blob takes its size
        // from the design, not from the model.
        scene->GetGraphicContext()->m_bShadows = false;
        element->m_bEnabled = false;
        ASSERT_TRUE(m_Driver.Step(2));
        const std::vector<std::uint32_t> bare = m_Driver.ReadFrame(width, height);
        element->m_bEnabled = true;
        ASSERT_TRUE(m_Driver.Step(2));
        const std::vector<std::uint32_t> drawn = m_Driver.ReadFrame(width, height);
        scene->GetGraphicContext()->m_bShadows = true;
        ASSERT_EQ(drawn.size(), bare.size());
        // The changed pixels near the box (the minimap's dot lies far off).
        const float reach = std::max(boxW, boxH);
        int x0 = width, y0 = height, x1 = -1, y1 = -1;
        for (int y = std::max(0, int(by0 - reach)); y < std::min(height, int(by1 + reach)); ++y)
            for (int x = std::max(0, int(bx0 - reach)); x < std::min(width, int(bx1 + reach)); ++x)
                if (ColourDifference(drawn[std::size_t(y) * width + x], bare[std::size_t(y) * width + x]) > 60) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        const float drawnW = float(x1 - x0 + 1), drawnH = float(y1 - y0 + 1);
        const std::string sizes = "drawn " + std::to_string(drawnW) + " x " + std::to_string(drawnH) + ", design box " +
                                  std::to_string(boxW) + " x " + std::to_string(boxH) + " (" +
                                  std::to_string(design.m_Length) + " " + std::to_string(design.m_Width) + " " +
                                  std::to_string(design.m_Height) + " cm)";
        EXPECT_GT(drawnW, 0.4f * boxW) << sizes;
        EXPECT_LT(drawnW, 2.0f * boxW) << sizes;
        EXPECT_GT(drawnH, 0.4f * boxH) << sizes;
        EXPECT_LT(drawnH, 2.0f * boxH) << sizes;
    }
    EXPECT_GE(animator->GetShownLevel(), 0);

    // It walks: the pose of its legs changes between two frames, and the
    // animation posed is the walk of its family.
    const float target[2] = {float(cx + 25), float(cy)};
    const float start[2] = {dinosaur->m_Motion.m_Position[0], dinosaur->m_Motion.m_Position[1]};
    dinosaur->m_Motion.SetAction(start, target, 0.0f, saMODE_UNTIL_TARGET, saACTION_WALK, true, true);
    Clock()->Resume();
    int walking = 0;
    std::vector<float> previous = LimbPose(*animator);
    int poseChanges = 0;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(m_Driver.Step());
        const std::int32_t slot = aacSlotOfMotionCode(dinosaur->m_Motion.m_CurrentAction);
        if (slot != saACTION_WALK || animator->GetPosedSlot() < 0)
            continue;
        ++walking;
        EXPECT_EQ(animator->GetPosedSlot(), slot);
        const std::vector<float> now = LimbPose(*animator);
        poseChanges += now != previous;
        previous = now;
    }
    EXPECT_GT(walking, 5) << "the dinosaur never walked";
    EXPECT_GT(poseChanges, 3) << "the legs did not move while walking";
    // Selected, it shows its marker (and its need billboard) while drawn.
    resident->OnSelect();
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_TRUE(element->m_bMark);
    ASSERT_NE(g_pDinosaurMarker, nullptr);
    EXPECT_EQ(g_pDinosaurMarker->GetElement(), element);
    resident->OnUnselect();
    ASSERT_TRUE(m_Driver.Step());
    EXPECT_FALSE(element->m_bMark);

    const anmAnimationLibrary* library = Park()->GetAnimationManager()->GetLibrary();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(animator->GetFamily(), library->GetFamily(dinosaur->GetPhenotype().m_BodyFamily));
}

TEST_F(DinosaurPlayTest, ATrikesHornsAndFrillAreDrawnOnItsHead)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    std::int32_t cx = 0, cy = 0;
    float ground[3];
    trsDinosaur* resident =
        PlaceStillUnderTheView("DATA\\Design\\Scenario\\Genotype\\Trike.gen", kMouseX, kMouseY, ground, cx, cy);
    ASSERT_NE(resident, nullptr);
    auto* animator = dynamic_cast<aacDinosaurAnimator*>(resident->GetAnimator());
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(animator->GetShownLevel(), 0) << "the adornments are drawn at the nearest level only";
    aacDinosaurLOD* level = animator->GetLevel(0);
    ASSERT_NE(level, nullptr);
    // Brought close with the zoom button, held until the camera is near.
    const gscGraphicContext& context = *Park()->GetParkScene()->GetGraphicContext();
    {
        auto* element = dynamic_cast<gscDinosaurElement*>(resident->GetSceneElement());
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(ZoomInUntilNear(*element, 20.0f));
        ASSERT_EQ(animator->GetShownLevel(), 0);
    }

    // Its adornments and the projections of their attach bones.
    const kgSkeletonResource* skeleton = animator->GetSkeleton();
    const kgSkeletonPose* pose = animator->GetPose();
    std::vector<std::int32_t> points;
    std::vector<float> bonesX, bonesY;
    for (std::int32_t point = 0; point < aacATTACH_POINT_COUNT; ++point) {
        std::uint32_t bone = 0;
        if (!level->GetAdornment(point) || !skeleton->FindBone(g_AttachPointNames[point], bone))
            continue;
        points.push_back(point);
        float x = 0.0f, y = 0.0f;
        ASSERT_TRUE(ProjectToPicture(context, pose->GetBone(bone).m_World.GetPosition(), x, y));
        bonesX.push_back(x);
        bonesY.push_back(y);
    }
    ASSERT_GE(points.size(), 3u) << "a Trike wears two horns and a frill on each cheek";

    // The picture with the adornments, then without them (a level draws no
    // adornment that has no bone).
    int width = 0, height = 0;
    const std::vector<std::uint32_t> with = m_Driver.ReadFrame(width, height);
    for (std::int32_t point : points)
        level->SetAdornmentBone(point, nullptr);
    ASSERT_TRUE(m_Driver.Step(2));
    const std::vector<std::uint32_t> without = m_Driver.ReadFrame(width, height);
    for (std::int32_t point : points) {
        std::uint32_t bone = 0;
        skeleton->FindBone(g_AttachPointNames[point], bone);
        level->SetAdornmentBone(point, &pose->GetBone(bone).m_World);
    }
    ASSERT_EQ(with.size(), without.size());
    // They show near their bones: drawn on the dinosaur, not somewhere
    // else in the world (a few lone pixels of the frame differ anyway).
    // They are coloured, not flat white: horns in bone, the frill in the
    // dinosaur's tint, shaded lighter or darker.
    const std::uint32_t tint = level->GetTint();
    auto channel = [](std::uint32_t c, int shift) { return float((c >> shift) & 0xFF); };
    int changed = 0, near = 0, white = 0, tinted = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = with[std::size_t(y) * width + x];
            if (ColourDifference(pixel, without[std::size_t(y) * width + x]) <= 30)
                continue;
            ++changed;
            if (channel(pixel, 16) >= 245.0f && channel(pixel, 8) >= 245.0f && channel(pixel, 0) >= 245.0f)
                ++white;
            const float shade = channel(pixel, 8) / std::max(1.0f, channel(tint, 8));
            if (std::fabs(channel(pixel, 16) - shade * channel(tint, 16)) +
                    std::fabs(channel(pixel, 0) - shade * channel(tint, 0)) <
                20.0f)
                ++tinted;
            for (std::size_t i = 0; i < bonesX.size(); ++i)
                if (std::hypot(float(x) - bonesX[i], float(y) - bonesY[i]) < 60.0f) {
                    ++near;
                    break;
                }
        }
    EXPECT_GT(near, 200) << "the adornments do not show at their bones";
    EXPECT_GT(near, changed * 9 / 10) << changed << " pixels changed, " << near << " of them near a bone";
    EXPECT_LT(white, changed / 20) << white << " of " << changed << " adornment pixels are white";
    EXPECT_GT(tinted, changed / 5) << tinted << " of " << changed << " adornment pixels take the tint " << std::hex
                                   << tint;
}

// The Ankylosaurus is the store's low quadruped: it takes the low
// quadruped's body family, with all of that family's animations, stands on
// legs that sprawl out from hips and shoulders, and as it walks each
// footfall of the family's effect sequence raises dust at the feet set
// down.
TEST_F(DinosaurPlayTest, AnAnkylosaurusWalksAsALowQuadrupedRaisingDustAtItsFeet)
{
    constexpr std::int32_t kLowQuadruped = 4;
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    std::int32_t cx = 0, cy = 0;
    float ground[3];
    trsDinosaur* resident =
        PlaceStillUnderTheView("DATA\\Design\\Scenario\\Genotype\\Anky.gen", kMouseX, kMouseY, ground, cx, cy);
    ASSERT_NE(resident, nullptr);
    saDinosaur* dinosaur = resident->GetDinosaur();
    auto* animator = dynamic_cast<aacDinosaurAnimator*>(resident->GetAnimator());
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(dinosaur->GetPhenotype().m_BodyFamily, kLowQuadruped);
    EXPECT_EQ(dinosaur->GetPhenotype().m_Quadruped, 1);

    // Its family's animations, one in every slot.
    const anmAnimationLibrary* library = Park()->GetAnimationManager()->GetLibrary();
    ASSERT_NE(library, nullptr);
    const anmFamilyAnimationData* family = library->GetFamily(kLowQuadruped);
    ASSERT_NE(family, nullptr) << "no animations for the low quadruped";
    EXPECT_EQ(animator->GetFamily(), family);
    for (std::int32_t slot = 0; slot < saACTION_COUNT; ++slot)
        EXPECT_NE(family->GetAnimation(slot), nullptr) << "slot " << slot;

    // Standing, its feet are set wider apart than its hips and shoulders.
    const kgSkeletonResource* skeleton = animator->GetSkeleton();
    const kgSkeletonPose* pose = animator->GetPose();
    auto at = [&](const char* name) {
        std::uint32_t b = 0;
        return skeleton->FindBone(name, b) ? pose->GetBone(b).m_World.GetPosition() : kmVector3(0.0f, 0.0f, 0.0f);
    };
    auto apart = [&](const char* left, const char* right) {
        const kmVector3 l = at(left), r = at(right);
        return std::hypot(l.x - r.x, l.y - r.y);
    };
    EXPECT_GT(apart("Bip01_L_Toe0", "Bip01_R_Toe0"), 1.2f * apart("Bip01_L_Thigh", "Bip01_R_Thigh"));
    EXPECT_GT(apart("Bip01_L_Finger0", "Bip01_R_Finger0"), 1.2f * apart("Bip01_L_UpperArm", "Bip01_R_UpperArm"));

    // Seen near (effects play for the nearest level), its player in the
    // park's sequencer plays the low quadruped's sequences.
    auto* element = dynamic_cast<gscDinosaurElement*>(resident->GetSceneElement());
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(ZoomInUntilNear(*element, 20.0f));
    ASSERT_EQ(animator->GetShownLevel(), 0);
    ASSERT_NE(g_pParkEffects, nullptr);
    gpkFXSequencer& sequencer = g_pParkEffects->GetSequencer();
    const gpkFXPlayer* player = nullptr;
    for (std::size_t i = 0; i < sequencer.GetPlayerCount(); ++i)
        if (sequencer.GetPlayer(i)->GetKey() == dinosaur)
            player = sequencer.GetPlayer(i);
    ASSERT_NE(player, nullptr) << "the dinosaur has no effect player";
    EXPECT_EQ(player->GetFamily(), &sequencer.GetFamily(kLowQuadruped));
    const gpkFXEventList* steps = sequencer.GetFamily(kLowQuadruped).GetSequence(saACTION_WALK);
    ASSERT_NE(steps, nullptr) << "the low quadruped's walk has no footfalls";

    // It walks: each footfall of its walk starts dust at a foot and the
    // opposite hand, both feet in turn.
    const float target[2] = {float(cx + 25), float(cy)};
    const float start[2] = {dinosaur->m_Motion.m_Position[0], dinosaur->m_Motion.m_Position[1]};
    dinosaur->m_Motion.SetAction(start, target, 0.0f, saMODE_UNTIL_TARGET, saACTION_WALK, true, true);
    Clock()->Resume();
    const char* const feet[] = {"Bip01_L_Toe0", "Bip01_R_Toe0", "Bip01_L_Finger0", "Bip01_R_Finger0"};
    std::vector<std::int32_t> frames;
    std::int32_t started = player->GetStartedCount();
    int dustAtAFoot = 0;
    for (int i = 0; i < 300 && frames.size() < 4; ++i) {
        ASSERT_TRUE(m_Driver.Step());
        if (player->GetStartedCount() == started)
            continue;
        EXPECT_EQ(aacSlotOfMotionCode(dinosaur->m_Motion.m_CurrentAction), saACTION_WALK);
        EXPECT_EQ(player->GetStartedCount(), started + 2) << "a footfall sets down one foot and one hand";
        started = player->GetStartedCount();
        ASSERT_NE(player->GetLastEvent(), nullptr);
        frames.push_back(player->GetLastEvent()->m_Frame);
        const gpkEffectContainer* dust = g_pParkEffects->GetManager().Find("Dust.ini");
        ASSERT_NE(dust, nullptr);
        bool found = false;
        for (std::int32_t k = 0; dust->Get(k) && !found; ++k)
            for (const char* foot : feet) {
                const kmVector3 p = dust->Get(k)->m_Position, f = at(foot);
                found = found || std::hypot(p.x - f.x, p.y - f.y) < 0.5f;
            }
        dustAtAFoot += found;
    }
    ASSERT_GE(frames.size(), 2u) << "the walk raised no dust";
    EXPECT_EQ(dustAtAFoot, int(frames.size())) << "dust started away from the feet";
    // The footfalls are the low quadruped's own: both of its walk's
    // footfall frames come round.
    for (const gpkFXEvent& step : *steps)
        EXPECT_NE(std::find(frames.begin(), frames.end(), step.m_Frame), frames.end()) << "frame " << step.m_Frame;
}

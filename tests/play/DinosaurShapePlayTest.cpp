// Every species as the cameras see it: each pure-bred dinosaur of the store,
// at each of its three detail levels, drawn by the game's renderer alone on
// a plain background from above (the park's camera), from the park's slant,
// from the side, from the front and from behind. Its picture is one closed
// shape: no background shows through it (a hole in its shell, a face culled
// the wrong way round) and no piece of it stands apart (an adornment off its
// bone). The extremities the dinosaur's diet gives (claws or hooves) are on
// its fingers and toes and drawn there.
//
// With TAVO_SHAPES_DIR set, every picture is also written there as a PNG,
// "<species>-<level>-<view>.png", to be looked at by a developer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "graph/kgAnim.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineState.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgLightCtrl.h"
#include "graph/kgSkeletonResource.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"

namespace {

// The background the dinosaurs are drawn on: a colour no skin has.
constexpr std::uint32_t kShapeKey = 0xFF00FFu;

struct ShapeView {
    const char* name;
    float direction[3]; // from the dinosaur to the camera
};

// The dinosaur faces -y with its left side along +x; its right side is the
// left one's mirror.
const ShapeView kShapeViews[] = {
    {"above", {0.0f, 0.02f, 1.0f}}, {"slant", {0.5f, -0.6f, 0.8f}}, {"left", {1.0f, 0.0f, 0.05f}},
    {"front", {0.0f, -1.0f, 0.1f}}, {"back", {0.0f, 1.0f, 0.1f}},
};

// What a picture of one dinosaur holds.
struct ShapeCount {
    int silhouette = 0; // pixels of the dinosaur
    int enclosed = 0;   // background pixels the dinosaur closes in
    int apart = 0;      // dinosaur pixels in pieces of their own, away from its body
};

// A piece of the picture this small is a thin tip (a claw's, a horn's)
// broken into lone pixels where it narrows below a pixel, not a part of
// its own.
constexpr int kShapeCrumb = 12;

bool IsShape(std::uint32_t pixel) { return ColourDifference(pixel, kShapeKey) > 40; }

// Flood fills: the background reached from the picture's border, and the
// pieces of the dinosaur (joined by sides and corners).
ShapeCount CountShape(const std::vector<std::uint32_t>& frame, int width, int height)
{
    ShapeCount count;
    const std::size_t size = frame.size();
    std::vector<bool> shape(size);
    for (std::size_t i = 0; i < size; ++i) {
        shape[i] = IsShape(frame[i]);
        count.silhouette += shape[i] ? 1 : 0;
    }
    std::vector<int> label(size, 0);
    std::vector<std::size_t> stack;
    auto fill = [&](std::size_t start, bool of, int mark, bool corners) {
        int n = 0;
        stack.assign(1, start);
        label[start] = mark;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            ++n;
            const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || (!corners && dx != 0 && dy != 0))
                        continue;
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const std::size_t j = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
                    if (label[j] == 0 && shape[j] == of) {
                        label[j] = mark;
                        stack.push_back(j);
                    }
                }
        }
        return n;
    };
    auto border = [&](int x, int y) {
        const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
        if (!shape[i] && label[i] == 0)
            fill(i, false, -1, false);
    };
    for (int x = 0; x < width; ++x) {
        border(x, 0);
        border(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        border(0, y);
        border(width - 1, y);
    }
    int largest = 0, pieces = 0;
    std::vector<int> sizes;
    for (std::size_t i = 0; i < size; ++i) {
        if (!shape[i] && label[i] == 0) {
            count.enclosed += fill(i, false, -2, false);
        } else if (shape[i] && label[i] == 0) {
            sizes.push_back(fill(i, true, ++pieces, true));
            largest = std::max(largest, sizes.back());
        }
    }
    for (const int n : sizes)
        count.apart += n >= kShapeCrumb && n < largest ? n : 0;
    return count;
}

class DinosaurShapePlayTest : public ParkPlayFixture {
protected:
    // Draws one level of the posed dinosaur alone, the camera looking at the
    // middle of its bones from the direction, far enough to hold it whole.
    // With a cull mode given, every draw of the picture culls so (the
    // state censor's override), whatever its own render state says.
    std::vector<std::uint32_t> Draw(const aacDinosaurAnimator& animator, aacDinosaurLOD& level, const ShapeView& view,
                                    int& width, int& height, std::int32_t cull = kgSTATE_FREE)
    {
        const kgSkeletonPose* pose = animator.GetPose();
        kmVector3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
        for (std::uint32_t b = 0; b < pose->GetBoneCount(); ++b) {
            const kmVector3 p = pose->GetBone(b).m_World.GetPosition();
            low = kmVector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = kmVector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        const kmVector3 middle((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
        const float extent = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
        const float d = std::sqrt(view.direction[0] * view.direction[0] + view.direction[1] * view.direction[1] +
                                  view.direction[2] * view.direction[2]);
        const float distance = 2.2f * extent;
        kgEngineDx8* engine = g_pEngineDx8;
        gscViewDesc desc;
        desc.m_Fov = 0.7f;
        desc.m_Near = 0.05f * extent;
        desc.m_Far = 10.0f * extent;
        desc.m_pEngine = engine;
        gscGraphicContext context(desc);
        context.m_Camera.SetPosition(kmVector3(middle.x + view.direction[0] / d * distance,
                                               middle.y + view.direction[1] / d * distance,
                                               middle.z + view.direction[2] / d * distance));
        context.m_Camera.SetTarget(middle);
        context.m_Camera.SetUp(view.direction[2] > 0.9f ? kmVector3(0.0f, -1.0f, 0.0f) : kmVector3(0.0f, 0.0f, 1.0f));
        kgEngineState* censor = engine->GetStateCtrl() ? engine->GetStateCtrl()->GetCensor() : nullptr;
        const std::int32_t censored = censor ? censor->m_CullMode : kgSTATE_FREE;
        if (censor)
            censor->m_CullMode = cull;
        const kgColor background = engine->GetBackgroundColor();
        engine->SetBackgroundColor(kgColor(0xFF000000u | kShapeKey));
        engine->BeginScene();
        engine->Clear();
        engine->ClearZ(1.0f);
        context.BeginFrame();
        context.m_Viewport.Use();
        static kgLightAmbient white(kgColor(255, 255, 255, 255));
        white.Use();
        level.Transform(context);
        level.Draw(context);
        engine->FlushStateSets();
        engine->EndScene();
        engine->SetBackgroundColor(background);
        if (censor)
            censor->m_CullMode = censored;
        return m_Driver.ReadFrame(width, height);
    }
};

} // namespace

TEST_F(DinosaurShapePlayTest, EverySpeciesIsOneClosedShapeFromEveryCamera)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    const char* folder = std::getenv("TAVO_SHAPES_DIR");
    for (const char* species : {"Compy", "Raptor", "Rex", "Trike", "Stego", "Brachio", "Mimus", "Anky"}) {
        SCOPED_TRACE(species);
        saGenotype genotype;
        genotype.LoadFile((std::string("DATA\\Design\\Scenario\\Genotype\\") + species + ".gen").c_str());
        trsDinosaur* resident = Park()->GetWorld()->CreateDinosaur(genotype);
        ASSERT_NE(resident, nullptr);
        auto* animator = dynamic_cast<aacDinosaurAnimator*>(resident->GetAnimator());
        ASSERT_NE(animator, nullptr);
        animator->SetViewPose(0, 0.0f, 0.0f);

        // Fingers and toes wear the extremities of the dinosaur's diet.
        aacDinosaurLOD* nearest = animator->GetLevel(0);
        ASSERT_NE(nearest, nullptr);
        for (std::int32_t point = 23; point < aacATTACH_POINT_COUNT; ++point)
            EXPECT_NE(nearest->GetAdornment(point), nullptr) << g_AttachPointNames[point];

        for (std::int32_t l = 0; l < 3; ++l) {
            aacDinosaurLOD* level = animator->GetLevel(l);
            ASSERT_NE(level, nullptr);
            for (const ShapeView& view : kShapeViews) {
                SCOPED_TRACE(std::string("level ") + std::to_string(l) + ", " + view.name);
                int width = 0, height = 0;
                const std::vector<std::uint32_t> frame = Draw(*animator, *level, view, width, height);
                ASSERT_EQ(int(frame.size()), width * height);
                ASSERT_GT(width, 0);
                if (folder) {
                    const std::string file = std::string(species) + "-" + std::to_string(l) + "-" + view.name + ".png";
                    EXPECT_TRUE(SaveFramePng(frame, width, height, std::filesystem::path(folder) / file));
                }
                const ShapeCount count = CountShape(frame, width, height);
                EXPECT_GT(count.silhouette, 2000) << "the dinosaur is not in the picture";
                if (l == 0 && std::string(view.name) == "left") {
                    // The claws or hooves are drawn: without them, pixels of
                    // the feet and hands go.
                    const kgSkeletonResource* skeleton = animator->GetSkeleton();
                    for (std::int32_t point = 23; point < aacATTACH_POINT_COUNT; ++point)
                        level->SetAdornmentBone(point, nullptr);
                    const std::vector<std::uint32_t> bare = Draw(*animator, *level, view, width, height);
                    for (std::int32_t point = 23; point < aacATTACH_POINT_COUNT; ++point) {
                        std::uint32_t bone = 0;
                        if (skeleton->FindBone(g_AttachPointNames[point], bone))
                            level->SetAdornmentBone(point, &animator->GetPose()->GetBone(bone).m_World);
                    }
                    int extremities = 0;
                    for (std::size_t i = 0; i < frame.size() && i < bare.size(); ++i)
                        extremities += ColourDifference(frame[i], bare[i]) > 60 ? 1 : 0;
                    EXPECT_GT(extremities, 20) << "no claw or hoof is drawn";
                }
                if (l == 0 && view.direction[2] > 0.9f) {
                    // The cull override takes: culled the other way round,
                    // the inside of the body shows, in other colours.
                    const std::vector<std::uint32_t> inside =
                        Draw(*animator, *level, view, width, height, kgSTATE_CULL_CW);
                    int changed = 0;
                    for (std::size_t i = 0; i < frame.size() && i < inside.size(); ++i)
                        changed += ColourDifference(frame[i], inside[i]) > 60 ? 1 : 0;
                    EXPECT_GT(changed, count.silhouette / 4);
                }
                // Drawn again without culling, a closed shell wound the
                // cameras' way round looks the same: its nearest faces are
                // the ones that look out. Where it differs, a face that
                // looks out was culled (a face turned inward, a shell
                // inside out, a missing cap) and the inside of the body or
                // the background showed through. A few pixels along the
                // outline may fall to the back faces' edges.
                const std::vector<std::uint32_t> unculled =
                    Draw(*animator, *level, view, width, height, kgSTATE_CULL_BOTH);
                int inside = 0;
                for (std::size_t i = 0; i < frame.size() && i < unculled.size(); ++i)
                    inside += ColourDifference(frame[i], unculled[i]) > 60 ? 1 : 0;
                EXPECT_LE(inside, count.silhouette / 100) << "the dinosaur shows its inside";
                // From above, the park's camera, nothing of the body closes
                // in background: no hole through the back.
                if (view.direction[2] > 0.9f) {
                    EXPECT_LE(count.enclosed, count.silhouette / 500) << "background shows through the dinosaur";
                }
                EXPECT_EQ(count.apart, 0) << "a part of the dinosaur stands apart from its body";
            }
        }
    }
}

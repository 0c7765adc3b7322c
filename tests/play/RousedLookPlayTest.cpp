// A dinosaur that wears a special look (a fighter the judge rouses, a runner
// a bait speeds up) as the player sees it: in the park its look's texture is
// laid over its skin and the body stays opaque, the ground behind it not
// showing through; its portrait in the dinosaur list stays lit and opaque,
// no darker than the same dinosaur's portrait before it was roused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "overlay_widget/koWidget.h"
#include "support/FramePixels.h"
#include "support/ParkViewClicks.h"
#include "support/TextOnScreen.h"

namespace {

// The look the judge's tower gives a fighter that charges it.
constexpr const char* kRousedLookTexture = "data/graphics/textures/actors/elements_sup/bonus/bonus_attack.tga";

// What a set of pixels shows: how many, their mean channels, and how far
// they stand from the same pixels of another frame (the ground without the
// dinosaur), as a mean of ColourDifference.
struct RousedPixels {
    int count = 0;
    double red = 0.0, green = 0.0, blue = 0.0;
    double apart = 0.0;
    double value = 0.0; // the mean of each pixel's brightest channel: how lit, whatever the hue
    int reddish = 0;    // red well above green and blue: the roused look's colours
};

class RousedLookPlayTest : public ParkViewClickFixture {
protected:
    static constexpr int kMouseX = 60, kMouseY = 120;

    // The judge's rouse as its outcome gives it: the five attacks tripled
    // for 30 s and the roused look named by the outcome. The behaviours
    // apply it after the simulation's tick has cleared the last frame's
    // events, and the scene then sees the effect start in the same frame;
    // so the simulation's tick is left out of the frame it is applied in.
    void Rouse(saDinosaur* dinosaur)
    {
        lpScheduler* scheduler = m_Driver.GetApplication()->GetScheduler();
        scheduler->SetTaskEnabled("SimulationManager", false);
        dinosaur->ApplyEffect(saATTR_ATTACK, 0, 300, 30.0f, kRousedLookTexture);
        const bool stepped = m_Driver.Step(1);
        scheduler->SetTaskEnabled("SimulationManager", true);
        ASSERT_TRUE(stepped && m_Driver.Step(2));
    }

    // The pixels of `frame` in the box where `mask` differs from `ground`.
    static RousedPixels Measure(const std::vector<std::uint32_t>& frame, const std::vector<std::uint32_t>& mask,
                                const std::vector<std::uint32_t>& ground, int width, int x0, int y0, int x1, int y1)
    {
        RousedPixels p;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                if (std::abs(x - kMouseX) <= 40 && std::abs(y - kMouseY) <= 40)
                    continue;
                if (ColourDifference(mask[i], ground[i]) <= 60)
                    continue;
                const int r = int((frame[i] >> 16) & 0xFF), g = int((frame[i] >> 8) & 0xFF), b = int(frame[i] & 0xFF);
                ++p.count;
                p.red += r;
                p.green += g;
                p.blue += b;
                p.apart += ColourDifference(frame[i], ground[i]);
                p.value += std::max(r, std::max(g, b));
                p.reddish += r > g + 50 && r > b + 50;
            }
        if (p.count > 0) {
            p.red /= p.count;
            p.green /= p.count;
            p.blue /= p.count;
            p.apart /= p.count;
            p.value /= p.count;
        }
        return p;
    }

    // The dinosaur's portrait in the park's dinosaur list, as drawn over its
    // row: the pixels its draw handler changes, measured against the frame
    // without it (the row's dark background).
    RousedPixels ListPortrait(const trsDinosaur* dinosaur)
    {
        RousedPixels p;
        EXPECT_TRUE(m_Driver.ClickWidget("OPEN_DINO_LIST_PANEL"));
        EXPECT_TRUE(m_Driver.Step(2));
        bvwDinosaurListPanel* list = ParkInterface()->GetInfoPanelController().GetDinosaurList();
        koWidget* row = nullptr;
        for (std::int32_t r = 0; list && r < bvwDinosaurListPanel::kRows && !row; ++r)
            if (list->GetRowButton(r) && list->GetRowButton(r)->IsVisible() && list->GetItem(r) == dinosaur)
                row = list->GetRowButton(r);
        std::vector<std::uint32_t> with, without;
        const bool drawn = row && FramesWithAndWithoutDrawing(m_Driver, *row, with, without);
        EXPECT_TRUE(drawn) << "the dinosaur's row shows no portrait";
        if (drawn) {
            int width = 0, height = 0;
            m_Driver.ReadFrame(width, height);
            const auto x0 = static_cast<int>(row->GetX()), y0 = static_cast<int>(row->GetY());
            p = Measure(with, with, without, width, x0, y0, x0 + static_cast<int>(row->GetWidth()),
                        y0 + static_cast<int>(row->GetHeight()));
        }
        EXPECT_TRUE(m_Driver.ClickWidget("OPEN_DINO_LIST_PANEL"));
        EXPECT_TRUE(m_Driver.Step(2));
        return p;
    }
    // The ground alone (the dinosaur's element hidden), then the dinosaur
    // plain, read in a box around where it stands, and the plain body's
    // pixels measured.
    struct PlainShot {
        std::vector<std::uint32_t> bare, plain;
        int width = 0, height = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        RousedPixels before;
    };
    void ShootPlain(gscDinosaurElement* element, PlainShot& shot)
    {
        float px = 0.0f, py = 0.0f;
        ASSERT_TRUE(ProjectToPicture(*Park()->GetParkScene()->GetGraphicContext(),
                                     element->m_pWorldMatrix->GetPosition(), px, py));
        shot.x0 = std::max(0, int(px) - 150);
        shot.y0 = std::max(0, int(py) - 150);
        element->m_bEnabled = false;
        ASSERT_TRUE(m_Driver.Step(2));
        shot.bare = m_Driver.ReadFrame(shot.width, shot.height);
        element->m_bEnabled = true;
        ASSERT_TRUE(m_Driver.Step(2));
        shot.plain = m_Driver.ReadFrame(shot.width, shot.height);
        shot.x1 = std::min(shot.width, int(px) + 150);
        shot.y1 = std::min(shot.height, int(py) + 150);
        shot.before = Measure(shot.plain, shot.plain, shot.bare, shot.width, shot.x0, shot.y0, shot.x1, shot.y1);
        ASSERT_GT(shot.before.count, 100) << "the dinosaur does not show";
    }
};

} // namespace

TEST_F(RousedLookPlayTest, ARousedDinosaurWearsItsLookOpaqueAndItsPortraitStaysLit)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    float ground[3];
    std::int32_t cx = 0, cy = 0;
    trsDinosaur* resident =
        PlaceStillUnderTheView("DATA\\Design\\Scenario\\Genotype\\Trike.gen", kMouseX, kMouseY, ground, cx, cy);
    ASSERT_NE(resident, nullptr);
    auto* element = dynamic_cast<gscDinosaurElement*>(resident->GetSceneElement());
    auto* animator = dynamic_cast<aacDinosaurAnimator*>(resident->GetAnimator());
    ASSERT_TRUE(element && animator);
    const RousedPixels plainPortrait = ListPortrait(resident);
    ASSERT_GT(plainPortrait.count, 200) << "the plain portrait shows nothing";

    // The ground alone, then the dinosaur plain, in a box around where it
    // stands (the minimap's dot lies far off).
    ASSERT_NE(element->m_pWorldMatrix, nullptr);
    PlainShot shot;
    ASSERT_NO_FATAL_FAILURE(ShootPlain(element, shot));
    auto& [bare, plain, width, height, x0, y0, x1, y1, before] = shot;

    // Roused: the look is on, drawn with its texture.
    Rouse(resident->GetDinosaur());
    ASSERT_TRUE(animator->GetLevel(0) && animator->GetLevel(0)->GetSelector());
    EXPECT_TRUE(animator->GetLevel(0)->GetSelector()->IsSpecial()) << "the roused look was not asked for";
    const std::vector<std::uint32_t> roused = m_Driver.ReadFrame(width, height);
    const RousedPixels look = Measure(roused, plain, bare, width, x0, y0, x1, y1);
    const RousedPixels drawn = Measure(roused, roused, bare, width, x0, y0, x1, y1);
    const std::string seen = "plain: " + std::to_string(before.count) + " pixels of mean (" +
                             std::to_string(int(before.red)) + ", " + std::to_string(int(before.green)) + ", " +
                             std::to_string(int(before.blue)) + "), " + std::to_string(int(before.apart)) +
                             " from the ground; roused: " + std::to_string(drawn.count) + " pixels of mean (" +
                             std::to_string(int(look.red)) + ", " + std::to_string(int(look.green)) + ", " +
                             std::to_string(int(look.blue)) + "), " + std::to_string(int(look.apart)) +
                             " from the ground, " + std::to_string(look.reddish) + " red";
    // The texture's colours on the body: most of it red, where the plain
    // skin had hardly any.
    EXPECT_GT(look.reddish, look.count / 2) << seen;
    EXPECT_LT(before.reddish, before.count / 10) << seen;
    // Opaque: the body covers as many pixels as before and stands as far
    // from the ground behind it (a see-through body takes on the ground's
    // colours).
    EXPECT_GT(drawn.count, before.count * 9 / 10) << seen;
    EXPECT_GT(look.apart, 0.9 * before.apart) << seen;

    // Its portrait in the list: as many pixels as before, no darker.
    const RousedPixels rousedPortrait = ListPortrait(resident);
    const std::string portraits = "portrait plain: " + std::to_string(plainPortrait.count) + " pixels, brightness " +
                                  std::to_string(int(plainPortrait.value)) +
                                  "; roused: " + std::to_string(rousedPortrait.count) + " pixels, brightness " +
                                  std::to_string(int(rousedPortrait.value));
    EXPECT_GT(rousedPortrait.count, plainPortrait.count * 9 / 10) << portraits;
    EXPECT_GE(rousedPortrait.value, plainPortrait.value) << portraits;
    EXPECT_GT(rousedPortrait.reddish, rousedPortrait.count / 3) << "the portrait does not show the look; " << portraits;
}

// A dinosaur waking from a nap: the Sleep action's outcome, applied as the
// behaviours apply it (each of its effects with the outcome's name as the
// look), leaves the dinosaur in its own skin: the body shows the colours it
// had before, not a sky-blue coat.
TEST_F(RousedLookPlayTest, ADinosaurWakingFromANapKeepsItsOwnSkin)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    float ground[3];
    std::int32_t cx = 0, cy = 0;
    trsDinosaur* resident =
        PlaceStillUnderTheView("DATA\\Design\\Scenario\\Genotype\\Trike.gen", kMouseX, kMouseY, ground, cx, cy);
    ASSERT_NE(resident, nullptr);
    auto* element = dynamic_cast<gscDinosaurElement*>(resident->GetSceneElement());
    ASSERT_TRUE(element && element->m_pWorldMatrix);
    const pwdActionRecord* sleep = World()->GetDesignDataBase()->FindAction("Sleep");
    ASSERT_TRUE(sleep && sleep->m_Steps.size() > 0) << "no Sleep action in the design data";
    const pwdActionStep& outcome = sleep->m_Steps[sleep->m_Steps.size() - 1];
    ASSERT_GT(outcome.m_Items.size(), 0) << "the nap's outcome has no effect";

    PlainShot shot;
    ASSERT_NO_FATAL_FAILURE(ShootPlain(element, shot));
    auto& [bare, plain, width, height, x0, y0, x1, y1, before] = shot;

    // Woken: the outcome's effects, in the frame the simulation leaves out
    // (as the behaviours give them after its tick).
    lpScheduler* scheduler = m_Driver.GetApplication()->GetScheduler();
    scheduler->SetTaskEnabled("SimulationManager", false);
    saDinosaur* dinosaur = resident->GetDinosaur();
    for (int i = 0; i < outcome.m_Items.size(); ++i) {
        const pwdActionTriple& item = outcome.m_Items[i];
        dinosaur->ApplyEffect(item.m_Values[2], item.m_Values[0], outcome.m_Value3,
                              static_cast<float>(item.m_Values[1]), outcome.m_Name.GetText());
    }
    const bool stepped = m_Driver.Step(1);
    scheduler->SetTaskEnabled("SimulationManager", true);
    ASSERT_TRUE(stepped && m_Driver.Step(2));
    const std::vector<std::uint32_t> woken = m_Driver.ReadFrame(width, height);

    // Pixel by pixel over the body, the woken frame against the plain one,
    // and the share of sky blue (blue well above red) in each.
    int body = 0, skyBlue = 0, skyBlueBefore = 0;
    double apart = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            if ((std::abs(x - kMouseX) <= 40 && std::abs(y - kMouseY) <= 40) ||
                ColourDifference(plain[i], bare[i]) <= 60)
                continue;
            auto sky = [](std::uint32_t p) {
                const int r = int((p >> 16) & 0xFF), b = int(p & 0xFF);
                return b > r + 60;
            };
            ++body;
            skyBlue += sky(woken[i]);
            skyBlueBefore += sky(plain[i]);
            apart += ColourDifference(woken[i], plain[i]);
        }
    ASSERT_GT(body, 100);
    apart /= body;
    const std::string seen = std::to_string(body) + " body pixels, " + std::to_string(skyBlue) + " sky blue woken (" +
                             std::to_string(skyBlueBefore) + " before), mean change " + std::to_string(int(apart));
    EXPECT_LT(skyBlue, skyBlueBefore + body / 10) << seen;
    EXPECT_LT(apart, 20.0) << seen;
}

// Buying a dinosaur in a free game: the store opens on the purchase button,
// an entry is chosen and bought, a click outside every enclosure keeps the
// purchase waiting, a click inside the enclosure pays once, names the
// dinosaur, shows it after its arrival (heard, with no teleport effect) and
// lets it roam; moved to another enclosure, its transfer streams sparks at
// both ends; the park screen's dinosaur list shows it, selects it from its
// portrait and drops it when it dies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphEffect/gpkParkEffects.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "Port/crt/PortRand.h"
#include "support/ParkPlay.h"
#include "support/TextOnScreen.h"

namespace {

class DinosaurPurchasePlayTest : public ParkPlayFixture {
protected:
    pvwParkInterface* Screen() const { return m_Driver.GetController()->GetParkInterface(); }
    std::int32_t State() const { return Screen()->GetStateManager()->GetCurrentID(); }
    spFinance& Finance() const { return Park()->GetSimulation()->GetPark()->GetFinance(); }
    std::string Text(const char* widget) const
    {
        koWidget* w = m_Driver.FindWidget(widget);
        if (!w)
            return "<missing>";
        const krStringW* text = w->GetText();
        return text ? WideToNarrow(*text).GetText() : "";
    }
    static std::int32_t IndexOf(const pwdArray<pwdWallRecord>& walls, const char* name)
    {
        for (int i = 0; i < walls.size(); ++i)
            if (walls[i].m_Name.IsEqualNoCase(name))
                return i;
        return 0;
    }
    std::vector<std::uint32_t> Frame() const
    {
        int width = 0, height = 0;
        return m_Driver.ReadFrame(width, height);
    }
    // The teleport effect's particles alive now (born and not yet dead, in
    // running instances), the whole tree of each instance: those born within
    // the last half second 3 units or less from the ground point, and all.
    struct TeleportSparks {
        int m_FreshNear = 0;
        int m_All = 0;
    };
    static TeleportSparks TeleportSparksAt(float x, float y)
    {
        TeleportSparks sparks;
        const gpkEffectContainer* container =
            g_pParkEffects ? g_pParkEffects->GetManager().Find(gpkTeleportEffects::kEffectName) : nullptr;
        const auto count = [&](const auto& self, kgParticleSystem& system) -> void {
            for (int i = 0; i < system.GetParticleCount() && system.m_Delay <= 0.0f; ++i) {
                const kgParticle& p = system.GetParticle(i);
                if (p.m_Age < 0.0f || p.m_Age >= 1.0f)
                    continue;
                ++sparks.m_All;
                const bool fresh = p.m_Age <= 5.0f * p.m_AgeRate; // ages 1 over its life, in tenths of a second
                sparks.m_FreshNear += fresh && std::hypot(p.m_Position.x - x, p.m_Position.y - y) < 3.0f;
            }
            for (int i = 0; i < system.GetChildCount(); ++i)
                self(self, *system.GetChild(i));
        };
        for (std::size_t i = 0; container && i < container->GetInstanceCount(); ++i)
            if (gpkEffectInstance* instance = container->Get(std::int32_t(i)); instance && instance->m_bActive)
                count(count, *instance);
        return sparks;
    }
};

} // namespace

TEST_F(DinosaurPurchasePlayTest, ABoughtDinosaurIsPaidOncePlacedInTheClickedEnclosureAndListed)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    pwdWorldManager* world = Park()->GetWorld();
    gpkParkScene* scene = Park()->GetParkScene();

    // An enclosure around the ground under the middle of the view.
    float ground[3];
    ASSERT_TRUE(scene->Pick(400, 300, ground));
    const std::int32_t x1 = static_cast<std::int32_t>(ground[0]) - 20, y1 = static_cast<std::int32_t>(ground[1]) - 20;
    const std::int32_t x2 = x1 + 40, y2 = y1 + 40;
    trsFence* fence = world->CreateFence(IndexOf(world->GetDesignDataBase()->m_Walls, "FenceWood"), x1, y1, x2, y2);
    ASSERT_NE(fence, nullptr);
    ASSERT_TRUE(m_Driver.Step(3));
    const float cx = 0.5f * (x1 + x2), cy = 0.5f * (y1 + y2);
    // The points of the view nearest the enclosure's middle and well
    // outside it, for the camera as it is now.
    int insideX = -1, insideY = -1, outsideX = -1, outsideY = -1;
    auto findPoints = [&](float tx, float ty) {
        float best = 1.0e9f;
        outsideX = -1;
        for (int y = 60; y < 560; y += 10)
            for (int x = 160; x < 720; x += 10) {
                float p[3];
                if (!scene->Pick(x, y, p))
                    continue;
                const float d = std::hypot(p[0] - tx, p[1] - ty);
                if (d < best) {
                    best = d;
                    insideX = x;
                    insideY = y;
                }
                if (outsideX < 0 && d > 45.0f) {
                    outsideX = x;
                    outsideY = y;
                }
            }
        return best < 18.0f && outsideX >= 0;
    };
    ASSERT_TRUE(findPoints(cx, cy)) << "the enclosure is not in view";

    spDinosaurStore* store = Park()->GetSimulation()->GetStore();
    ASSERT_NE(store, nullptr);
    ASSERT_GT(store->GetEntryCount(), 0) << "the free game's store is empty";
    const std::int32_t price = store->GetEntry(0)->m_Price;
    const std::string storeName = WideToNarrow(store->GetEntry(0)->m_DisplayName).GetText();
    const std::size_t dinosaursBefore = world->GetDinosaurs().size();

    // The store: one line per entry; the first chosen shows its price.
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_PURCHASE"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_DINOSAUR_PURCHASE);
    EXPECT_TRUE(m_Driver.FindWidget("DINO_ACHAT_SAVE_PANEL")->IsVisible());
    auto* list = static_cast<koWidgetListBox*>(m_Driver.FindWidget("DINO_ACHAT_SAVE_NAMES_LIST"));
    EXPECT_EQ(list->GetLineCount(), store->GetEntryCount());
    // The first opening shows the first entry at once.
    EXPECT_TRUE(m_Driver.FindWidget("DINO_ACHAT_SAVE_OUTCOME_SAVE")->IsEnabled());
    EXPECT_EQ(Text("DINO_ACHAT_SAVE_PRICE_SLOT"), std::to_string(price));
    ASSERT_TRUE(m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", 0));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_TRUE(m_Driver.FindWidget("DINO_ACHAT_SAVE_OUTCOME_SAVE")->IsEnabled());
    EXPECT_EQ(Text("DINO_ACHAT_SAVE_PRICE_SLOT"), std::to_string(price));
    ExpectFoodSquaresLabelled(m_Driver, "DINO_ACHAT_SAVE_");
    // The chosen line stands out from the next one, and its name, with the
    // mouse still on it, reads on it as the next line's does.
    {
        const std::vector<std::uint32_t> frame = FrameOf(m_Driver);
        const int left = static_cast<int>(list->GetX()) + 2;
        const int right = static_cast<int>(list->GetX() + list->GetWidth()) - 16;
        const int height = list->GetLineHeight();
        const auto rowTop = [&](int line) { return static_cast<int>(list->GetY()) + 2 + line * height; };
        const auto lightInk = [&](int line) {
            int n = 0;
            for (int y = rowTop(line); y < rowTop(line) + height - 3; ++y)
                for (int x = left; x < right; ++x) {
                    const std::uint32_t p = PixelAt(frame, x, y);
                    n += ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) > 180 && (p & 0xFF) > 180;
                }
            return n;
        };
        const int middle = height / 2;
        EXPECT_GT(ColourDifference(PixelAt(frame, right - 4, rowTop(0) + middle),
                                   PixelAt(frame, right - 4, rowTop(1) + middle)),
                  60)
            << "the chosen line is not marked";
        const int nextInk = lightInk(1);
        EXPECT_GT(nextInk, 20) << "the next line's name";
        EXPECT_GT(lightInk(0), nextInk / 2) << "the chosen line's name is hidden";
    }
    // The turning preview of the entry replaces the placeholder; its gauges
    // show.
    EXPECT_FALSE(m_Driver.FindWidget("DINO_ACHAT_SAVE_DINO_PIC_OFF")->IsVisible());
    EXPECT_TRUE(m_Driver.FindWidget("DINO_ACHAT_ATTRIBUTES_BEAUTY_GAUGE")->IsVisible());
    // The dinosaur stands whole in the portrait's box: the pixels it covers
    // (against the same frame without it) span a good part of the box's
    // width (the camera stands back in proportion to the dinosaur's length)
    // and all lie inside the box.
    {
        koWidget* render = m_Driver.FindWidget("DINO_ACHAT_SAVE_RENDER_VIEW");
        const koWidget* box = m_Driver.FindWidget("DINO_ACHAT_SAVE_DINO_PIC_OFF");
        const std::vector<std::uint32_t> with = FrameOf(m_Driver);
        render->Show(false);
        ASSERT_TRUE(m_Driver.Step(1));
        const std::vector<std::uint32_t> without = FrameOf(m_Driver);
        render->Show(true);
        ASSERT_TRUE(m_Driver.Step(1));
        PixelBox drawn;
        EXPECT_GT(ChangedIn(with, without, *render, &drawn), 0);
        EXPECT_GT(drawn.x1 - drawn.x0, box->GetWidth() * 0.35f) << "the dinosaur is small in its box";
        EXPECT_GE(drawn.x0, box->GetX());
        EXPECT_GE(drawn.y0, box->GetY());
        EXPECT_LT(drawn.x1, box->GetX() + box->GetWidth());
        EXPECT_LT(drawn.y1, box->GetY() + box->GetHeight());
        // The camera looks at the dinosaur's hip, not the ground under its
        // feet: the body straddles the view's middle row, a good share of
        // it on either side, instead of standing on that row.
        const int middle = static_cast<int>(render->GetY() + render->GetHeight() / 2);
        int above = 0, below = 0;
        for (int y = static_cast<int>(render->GetY()); y < static_cast<int>(render->GetY() + render->GetHeight()); ++y)
            for (int x = static_cast<int>(render->GetX()); x < static_cast<int>(render->GetX() + render->GetWidth());
                 ++x)
                if (ColourDifference(PixelAt(with, x, y), PixelAt(without, x, y)) > 60)
                    ++(y < middle ? above : below);
        EXPECT_GT(below * 4, above + below) << above << " pixels above the middle row, " << below << " below";
        EXPECT_GT(above * 4, above + below) << above << " pixels above the middle row, " << below << " below";
    }
    // Each gauge has its attribute's name beside it and its value, whole,
    // light on the dark panel.
    for (const char* text : {"DINO_ACHAT_ATTRIBUTES_PERCEPTION_LABEL", "DINO_ACHAT_ATTRIBUTES_INTELLIGENCE_LABEL",
                             "DINO_ACHAT_ATTRIBUTES_PERCEPTION_INDICS"})
        EXPECT_GT(LightInkOf(m_Driver, text), 8) << text << " does not read on the store panel";

    // Buy: nothing is paid yet; the insertion waits for a click.
    const std::int32_t purchases = Finance().m_PurchaseCount;
    const std::int32_t spent = Finance().m_PurchaseTotal;
    ASSERT_TRUE(m_Driver.ClickWidget("DINO_ACHAT_SAVE_OUTCOME_SAVE"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    EXPECT_FALSE(m_Driver.FindWidget("DINO_ACHAT_SAVE_PANEL")->IsVisible());
    EXPECT_EQ(Finance().m_PurchaseCount, purchases);
    EXPECT_TRUE(m_Driver.FindWidget("DINO_ACHAT_SAVE_DINO_PIC_OFF")->IsVisible()) << "the preview was not cleared";

    // A click outside every enclosure keeps the purchase pending.
    ASSERT_TRUE(findPoints(cx, cy));
    m_Driver.MoveMouse(outsideX, outsideY);
    ASSERT_TRUE(m_Driver.Step(1));
    m_Driver.Click(outsideX, outsideY);
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    EXPECT_EQ(world->GetDinosaurs().size(), dinosaursBefore);
    EXPECT_EQ(Finance().m_PurchaseCount, purchases);

    // A full enclosure refuses it: the warning, nothing paid, the dinosaur
    // made for the test removed again, the purchase still pending.
    const float capacity = fence->GetFence()->m_Capacity;
    fence->GetFence()->m_Capacity = fence->GetFence()->m_UsedSpace;
    ASSERT_TRUE(findPoints(cx, cy));
    m_Driver.MoveMouse(insideX, insideY);
    ASSERT_TRUE(m_Driver.Step(1));
    m_Driver.Click(insideX, insideY);
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_TRUE(m_Driver.FindWidget("WARNING_PANEL")->IsVisible());
    EXPECT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    EXPECT_EQ(world->GetDinosaurs().size(), dinosaursBefore);
    EXPECT_EQ(Finance().m_PurchaseCount, purchases);
    ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
    ASSERT_TRUE(m_Driver.Step(2));
    fence->GetFence()->m_Capacity = capacity;

    // Inside the enclosure: paid once, named after the entry, hidden while
    // it arrives; its arrival runs in the enclosure manager and is heard
    // with the click, but shows no teleport effect (only transfers between
    // enclosures and shows do).
    spEnclosureManager& enclosures = Park()->GetSimulation()->GetPark()->GetEnclosureManager();
    ASSERT_NE(g_pParkEffects, nullptr);
    const std::int32_t effects = g_pParkEffects->GetTeleports().GetStartedCount();
    sdpAudioPark* audio = Park()->GetParkAudio();
    ASSERT_TRUE(audio && audio->IsEnabled()) << "the park audio got no sound device";
    audio->TakeStarted();
    const std::int32_t balance = Finance().m_Balance;
    ASSERT_TRUE(findPoints(cx, cy));
    m_Driver.MoveMouse(insideX, insideY);
    ASSERT_TRUE(m_Driver.Step(1));
    m_Driver.Click(insideX, insideY);
    ASSERT_TRUE(m_Driver.Step(1));
    ASSERT_EQ(world->GetDinosaurs().size(), dinosaursBefore + 1)
        << insideX << "," << insideY << " warning " << m_Driver.FindWidget("WARNING_PANEL")->IsVisible();
    trsDinosaur* bought = world->GetDinosaurs().back();
    ASSERT_NE(bought->GetDinosaur(), nullptr);
    EXPECT_EQ(Finance().m_PurchaseCount, purchases + 1);
    EXPECT_EQ(Finance().m_PurchaseTotal, spent + price);
    EXPECT_LE(Finance().m_Balance, balance - price + 1000) << "the price left the balance";
    EXPECT_TRUE(fence->GetFence()->ContainsDinosaur(bought->GetDinosaur()));
    const std::string name = WideToNarrow(bought->GetDinosaur()->m_Name).GetText();
    EXPECT_EQ(name, storeName.substr(0, 10) + "1");
    ASSERT_NE(bought->GetSceneElement(), nullptr);
    EXPECT_FALSE(gscElement::Of(bought->GetSceneElement())->m_bEnabled) << "hidden until half of its arrival";
    const spTransfer* arrival = enclosures.FindActive(bought->GetDinosaur());
    ASSERT_NE(arrival, nullptr) << "no arrival record";
    EXPECT_EQ(arrival->m_Kind, spTRANSFER_ARRIVAL);
    EXPECT_EQ(arrival->m_Duration, 3.0f);
    EXPECT_EQ(g_pParkEffects->GetTeleports().GetStartedCount(), effects) << "a teleport effect at the arrival";
    const std::vector<krString> heard = audio->TakeStarted();
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const krString& name) {
        return name.IsEqualNoCase("teleportation");
    })) << "the arrival is not heard";

    for (int i = 0; i < 400 && State() != pvwSTATE_NEUTRAL; ++i) {
        ASSERT_TRUE(m_Driver.Step());
        arrival = enclosures.FindActive(bought->GetDinosaur());
        if (arrival && arrival->m_Elapsed <= 0.5f * arrival->m_Duration) {
            EXPECT_FALSE(gscElement::Of(bought->GetSceneElement())->m_bEnabled) << "shown before half of its arrival";
        }
    }
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    EXPECT_TRUE(gscElement::Of(bought->GetSceneElement())->m_bEnabled);
    EXPECT_EQ(Finance().m_PurchaseCount, purchases + 1) << "paid exactly once";

    // It is in the frame: with the clock held, hiding it changes the picture.
    lpGameClock* clock = m_Driver.GetApplication()->GetScheduler()->GetGameClock();
    clock->Pause();
    ASSERT_TRUE(m_Driver.Step(2));
    const std::vector<std::uint32_t> shown = Frame();
    gscElement::Of(bought->GetSceneElement())->m_bEnabled = false;
    ASSERT_TRUE(m_Driver.Step(2));
    const std::vector<std::uint32_t> hidden = Frame();
    gscElement::Of(bought->GetSceneElement())->m_bEnabled = true;
    int changed = 0;
    for (std::size_t i = 0; i < shown.size() && i < hidden.size(); ++i)
        changed += shown[i] != hidden[i];
    EXPECT_GT(changed, 20) << "the bought dinosaur is not drawn";
    clock->Resume();

    // It lives in its enclosure: its behaviour has joined the enclosure's,
    // and over twenty game seconds it roams there.
    ASSERT_NE(bought->GetBehavior(), nullptr);
    EXPECT_EQ(bought->GetBehavior()->GetState(), apPLACE_FENCE);
    port::srand(20261214u);
    const float placed[2] = {bought->GetDinosaur()->GetMotion().m_Position[0],
                             bought->GetDinosaur()->GetMotion().m_Position[1]};
    RunPark(20.0);
    ASSERT_NE(std::find(world->GetDinosaurs().begin(), world->GetDinosaurs().end(), bought),
              world->GetDinosaurs().end());
    const float* now = bought->GetDinosaur()->GetMotion().m_Position;
    EXPECT_GT(std::hypot(now[0] - placed[0], now[1] - placed[1]), 2.0f) << "the bought dinosaur stands still";
    EXPECT_TRUE(fence->GetFence()->ContainsDinosaur(bought->GetDinosaur()));
    EXPECT_GE(now[0], static_cast<float>(x1));
    EXPECT_LE(now[0], static_cast<float>(x2));
    EXPECT_GE(now[1], static_cast<float>(y1));
    EXPECT_LE(now[1], static_cast<float>(y2));
    ASSERT_TRUE(m_Driver.Step(2));

    // Moved to a second enclosure, 70 units to the left of the first on the
    // screen, out of the view: the transfer starts at the click, the state
    // goes back to NEUTRAL, and the dinosaur ends in the new one.
    float middle[3], left[3];
    ASSERT_TRUE(scene->Pick(400, 300, middle));
    ASSERT_TRUE(scene->Pick(240, 300, left));
    const float leftward = std::hypot(left[0] - middle[0], left[1] - middle[1]);
    ASSERT_GT(leftward, 0.0f);
    const float second[2] = {cx + 70.0f * (left[0] - middle[0]) / leftward,
                             cy + 70.0f * (left[1] - middle[1]) / leftward};
    const std::int32_t sx = static_cast<std::int32_t>(second[0]), sy = static_cast<std::int32_t>(second[1]);
    trsFence* other = world->CreateFence(IndexOf(world->GetDesignDataBase()->m_Walls, "FenceWood"), sx - 20, sy - 20,
                                         sx + 20, sy + 20);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(m_Driver.Step(3));
    pvwParkContext& context = Screen()->GetParkContext();
    context.m_bMoving = 1;
    context.m_pMovedDinosaur = bought;
    // What the move button of the selected dinosaur does.
    pvwParkState* neutral = Screen()->GetStateManager()->GetCurrentParkState();
    ASSERT_NE(neutral, nullptr);
    neutral->SetNextID(pvwSTATE_FENCE_INSERTION);
    neutral->Exit();
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    const std::int32_t moveEffects = g_pParkEffects->GetTeleports().GetStartedCount();
    // A click on its own enclosure is ignored.
    ASSERT_TRUE(findPoints(cx, cy));
    m_Driver.MoveMouse(insideX, insideY);
    ASSERT_TRUE(m_Driver.Step(1));
    m_Driver.Click(insideX, insideY);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    EXPECT_FALSE(enclosures.IsInTransfer(bought->GetDinosaur()));
    // The view brought over the second one, as a click on the map does.
    Screen()->GetRenderView()->GoTo(second[0], second[1]);
    ASSERT_TRUE(StepUntilTheCameraRests());
    ASSERT_TRUE(findPoints(second[0], second[1])) << "the second enclosure is not in view";
    m_Driver.MoveMouse(insideX, insideY);
    ASSERT_TRUE(m_Driver.Step(1));
    m_Driver.Click(insideX, insideY);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
    EXPECT_TRUE(enclosures.IsInTransfer(bought->GetDinosaur()));
    EXPECT_GT(g_pParkEffects->GetTeleports().GetStartedCount(), moveEffects) << "no teleport effect at the move";
    EXPECT_EQ(Finance().m_PurchaseCount, purchases + 1) << "a move costs nothing";
    // All through its 4 seconds the move shows a steady stream of sparks at
    // both ends, the spot it leaves (out of the view now) and the spot it
    // comes to: new ones rise at each end in every frame, and they never
    // pile up.
    const spTransfer* move = enclosures.FindActive(bought->GetDinosaur());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_Kind, spTRANSFER_FENCE_TO_FENCE);
    EXPECT_EQ(move->m_Duration, 4.0f);
    const float from[2] = {move->m_StartPosition[0], move->m_StartPosition[1]};
    const float to[2] = {move->m_Destination[0], move->m_Destination[1]};
    const std::int32_t streamed = g_pParkEffects->GetTeleports().GetStartedCount();
    int moveFrames = 0, bareFrames = 0, most = 0;
    for (int i = 0; i < 600 && enclosures.IsInTransfer(bought->GetDinosaur()); ++i) {
        ASSERT_TRUE(m_Driver.Step());
        if (!enclosures.IsInTransfer(bought->GetDinosaur()))
            break;
        ++moveFrames;
        const TeleportSparks atStart = TeleportSparksAt(from[0], from[1]);
        const TeleportSparks atEnd = TeleportSparksAt(to[0], to[1]);
        bareFrames += atStart.m_FreshNear == 0 || atEnd.m_FreshNear == 0;
        most = std::max(most, atStart.m_All);
    }
    EXPECT_GE(moveFrames, 90) << "the move did not last its 4 seconds";
    EXPECT_GE(g_pParkEffects->GetTeleports().GetStartedCount() - streamed, 2 * moveFrames)
        << "the effect is not started again at both ends in every frame of the move";
    EXPECT_EQ(bareFrames, 0) << "frames of the move (of " << moveFrames << ") with no new sparks at one of its ends";
    EXPECT_LE(most, 2 * 200) << "the move's sparks pile up";
    EXPECT_TRUE(other->GetFence()->ContainsDinosaur(bought->GetDinosaur()));
    EXPECT_FALSE(fence->GetFence()->ContainsDinosaur(bought->GetDinosaur()));

    // The park screen's dinosaur list shows it; a click on its portrait
    // selects it; the list drops it when it dies.
    {
        ivwInfoPanelController& panels = Screen()->GetInfoPanelController();
        bvwDinosaurListPanel* panel = panels.GetDinosaurList();
        ASSERT_NE(panel, nullptr);
        auto listed = [panel]() {
            std::vector<std::string> names;
            for (trsDinosaur* d : panel->GetListed())
                names.push_back(WideToNarrow(d->GetDinosaur()->m_Name).GetText());
            return names;
        };
        EXPECT_FALSE(m_Driver.FindWidget("DINO_LIST_PANEL")->IsVisible());
        ASSERT_TRUE(m_Driver.ClickWidget("OPEN_DINO_LIST_PANEL"));
        ASSERT_TRUE(m_Driver.Step(2));
        EXPECT_EQ(panels.GetShownPanel(), ivwPANEL_DINOSAUR_LIST);
        EXPECT_TRUE(m_Driver.FindWidget("DINO_LIST_PANEL")->IsVisible());
        std::vector<std::string> names = listed();
        const auto at = std::find(names.begin(), names.end(), name);
        ASSERT_NE(at, names.end());
        const int row = static_cast<int>(at - names.begin());
        ASSERT_LT(row, bvwDinosaurListPanel::kRows);
        EXPECT_EQ(Text(("DINO_NAME_SLOT" + std::to_string(row + 1)).c_str()), name);
        ASSERT_TRUE(m_Driver.ClickWidget(("DINO_SNAPSHOT_SLOT" + std::to_string(row + 1)).c_str()));
        ASSERT_TRUE(m_Driver.Step(2));
        EXPECT_EQ(State(), pvwSTATE_DINOSAUR_SELECTED);
        EXPECT_EQ(panels.GetShownPanel(), ivwPANEL_DINOSAUR_LIST) << "the list closed beside the dinosaur's panel";

        world->DeleteActor(bought);
        ASSERT_TRUE(m_Driver.Step(3));
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        if (panels.GetShownPanel() != ivwPANEL_DINOSAUR_LIST) {
            ASSERT_TRUE(m_Driver.ClickWidget("OPEN_DINO_LIST_PANEL"));
            ASSERT_TRUE(m_Driver.Step(2));
        }
        names = listed();
        EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << "a dead dinosaur stays listed";
        ASSERT_TRUE(m_Driver.ClickWidget("OPEN_DINO_LIST_PANEL"));
        ASSERT_TRUE(m_Driver.Step(2));
        EXPECT_EQ(panels.GetShownPanel(), ivwPANEL_NONE);
        EXPECT_FALSE(m_Driver.FindWidget("DINO_LIST_PANEL")->IsVisible());
    }
    ASSERT_TRUE(m_Driver.Step(2));

    // Another purchase left with the right button: back in the store with
    // nothing chosen, nothing pending and nothing paid; then closed.
    ASSERT_GT(store->GetEntryCount(), 0);
    ASSERT_TRUE(m_Driver.ClickWidget("OPEN_PURCHASE"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", 0));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_TRUE(m_Driver.ClickWidget("DINO_ACHAT_SAVE_OUTCOME_SAVE"));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    Screen()->GetStateManager()->GetCurrentParkState()->OnMouseDown(1, nullptr);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(State(), pvwSTATE_DINOSAUR_PURCHASE);
    EXPECT_FALSE(m_Driver.FindWidget("DINO_ACHAT_SAVE_OUTCOME_SAVE")->IsEnabled());
    EXPECT_EQ(Text("DINO_ACHAT_SAVE_PRICE_SLOT"), "");
    EXPECT_EQ(Finance().m_PurchaseCount, purchases + 1);
    ASSERT_TRUE(m_Driver.ClickWidget("DINO_ACHAT_SAVE_OUTCOME_CANCEL"));
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
    EXPECT_FALSE(m_Driver.FindWidget("DINO_ACHAT_SAVE_PANEL")->IsVisible());
}

// The screenshot tour: one run of the program through what a player meets:
// the menu pages, a free game, the construction tools, a shop's marker while
// it is placed, the store, a selected dinosaur with its panel (the food
// squares' hints), a selected lunch box with its mark, a show arena with its
// judge's padlock, its judge selected (the icon grid over it) and its kit's
// panel, the judge's flare as the show is announced, the sparkle of a
// teleport pad laid in the arena as the run starts, then mid-bout with the
// enclosure's dinosaurs assigned on the cage panel (over the first fighter
// the judge rouses, in its roused look) and the winner's fireworks, a sale's
// and a death's effects, a race's two courses with a waypoint selected, a
// destruction's rock and a capture's live bait each selected and struck (the
// dust of the blow), the island's landscape objects, the lunch door open, each
// information panel, the laboratory without and with dinosaurs (the
// breeding page with both parents), saving and loading, the menu's saved
// games, and a campaign's page and briefing.
//
// Under CTest it is a walk that must not crash, leak or lose its way. When
// the environment variable TAVO_TOUR_DIR names a folder (an absolute path;
// tools/tour gives one), every stop is also written there as a PNG,
// "NN-name.png" in the order of the walk, to be looked at by a developer.
// The tour only looks; the play tests check what the pictures should show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"
#include "DISPLAY/Src/GraphAttraction/gatBillboards.h"
#include "DISPLAY/Src/GraphActor/gscMeshElement.h"
#include "DISPLAY/Src/GraphAttraction/gatMeshFeature.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "DISPLAY/Src/GraphAttraction/gatShow.h"
#include "DISPLAY/Src/GraphAttraction/gatShowTile.h"
#include "DISPLAY/Src/GraphActor/gscScreenSprite.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphEffect/gpkParkEffects.h"
#include "DISPLAY/Src/GraphEffect/gpkFXSequence.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "DISPLAY/Src/GraphPark/gpkObjectLayer.h"
#include "graph/kgHeightmap.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurScenePort.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "Port/dinput/DInput.h"
#include "Port/win32/Win32Input.h"
#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stJudge.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageClass.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koWidget.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"

namespace {

class ScreenshotTour : public ParkPlayFixture {
protected:
    ScreenshotTour()
    {
        if (const char* folder = std::getenv("TAVO_TOUR_DIR"); folder && *folder)
            m_Folder = folder;
    }

    void SetUp() override
    {
        if (!m_Folder.empty()) {
            ASSERT_TRUE(m_Folder.is_absolute()) << "TAVO_TOUR_DIR must be an absolute path: " << m_Folder;
            std::error_code ec;
            std::filesystem::create_directories(m_Folder, ec);
            ASSERT_FALSE(ec) << m_Folder << ": " << ec.message();
        }
    }

    // One stop of the tour: a frame is drawn, read back and, when a folder
    // was named, written as the next numbered picture.
    void Shot(const char* name)
    {
        ASSERT_TRUE(m_Driver.Step(2)) << name;
        Keep(name);
    }
    // A stop in a playing video. The menu's update copies each frame of the
    // video into the back buffer and presents it; its draw then clears the
    // back buffer for the next one, so a frame read after a whole step is
    // black although the player saw the picture. The last step runs without
    // the menu's draw, and the picture read is the one presented.
    void VideoShot(const char* name)
    {
        ASSERT_TRUE(m_Driver.GetMenu()->IsVideoPlaying()) << name;
        lpScheduler* scheduler = m_Driver.GetApplication()->GetScheduler();
        ASSERT_NE(scheduler, nullptr);
        ASSERT_TRUE(m_Driver.Step(1)) << name;
        scheduler->SetTaskEnabled("MenuInterfaceDraw", false);
        const bool stepped = m_Driver.Step(1);
        scheduler->SetTaskEnabled("MenuInterfaceDraw", true);
        ASSERT_TRUE(stepped) << name;
        ASSERT_TRUE(m_Driver.GetMenu()->IsVideoPlaying()) << name << ": the video ended before its picture was kept";
        Keep(name);
    }
    // The current back buffer read and, when a folder was named, written as
    // the next numbered picture.
    void Keep(const char* name)
    {
        int width = 0, height = 0;
        const std::vector<std::uint32_t> frame = m_Driver.ReadFrame(width, height);
        ASSERT_EQ(static_cast<int>(frame.size()), width * height) << name;
        ASSERT_GT(width, 0) << name;
        ++m_Count;
        if (m_Folder.empty())
            return;
        char file[64];
        std::snprintf(file, sizeof file, "%02d-%s.png", m_Count, name);
        EXPECT_TRUE(SaveFramePng(frame, width, height, m_Folder / file)) << file;
    }

    pvwParkInterface* Screen() const { return ParkInterface(); }
    // The first widget shown of those named stem + a food kind or a number
    // (the food squares and bars of the store and the dinosaur panel).
    koWidget* FirstShown(const std::string& stem) const
    {
        for (const char* suffix : {"FLOWER", "FRUITS", "PASTEQUE", "PUMPKIN", "HAY", "OSTRICH", "GOAT", "SHEEP", "PIG",
                                   "COW", "1", "2", "3", "4", "5", "6"})
            if (koWidget* widget = m_Driver.FindWidget((stem + suffix).c_str()); widget && widget->IsVisible())
                return widget;
        return nullptr;
    }
    std::int32_t State() const { return Screen()->GetStateManager()->GetCurrentID(); }
    bool Shown(const char* name) const
    {
        koWidget* widget = m_Driver.FindWidget(name);
        return widget && widget->IsVisible();
    }
    // Clicks a widget when it is on screen; the tour goes on either way, so
    // that one screen that traps the player still leaves the others to look
    // at (the way out is then noted in the test's output).
    bool Press(const char* name)
    {
        const bool pressed = m_Driver.ClickWidget(name);
        if (!pressed)
            std::printf("tour: %s is not on screen\n", name);
        m_Driver.Step(2);
        return pressed;
    }
    // Back to the park's neutral state the way a player does: right clicks
    // in the view (a tool that is placing something stops placing at the
    // first), then, when the screen still holds, the interface's own reset
    // (noted).
    void BackToNeutral(const char* from)
    {
        for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
            m_Driver.RightClick(200, 300);
        if (State() != pvwSTATE_NEUTRAL) {
            std::printf("tour: %s did not go back to the park (state %d)\n", from, State());
            Screen()->ResetToNeutral();
        }
        m_Driver.Step(2);
    }

    // A wooden enclosure of 40 units beside the entrance road that runs
    // through the middle of the view (to its left on the screen, so that it
    // fits the view), with the store's first two species in it; the first
    // dinosaur.
    trsDinosaur* FillAnEnclosure()
    {
        pwdWorldManager* world = Park()->GetWorld();
        spDinosaurStore* store = Park()->GetSimulation()->GetStore();
        float ground[3], left[3];
        if (!Park()->GetParkScene()->Pick(400, 300, ground) || !Park()->GetParkScene()->Pick(240, 300, left) ||
            store->GetEntryCount() < 2)
            return nullptr;
        const float dx = left[0] - ground[0], dy = left[1] - ground[1];
        const float d = std::hypot(dx, dy);
        if (d <= 0.0f)
            return nullptr;
        const std::int32_t x1 = static_cast<std::int32_t>(ground[0] + 26.0f * dx / d) - 20;
        const std::int32_t y1 = static_cast<std::int32_t>(ground[1] + 26.0f * dy / d) - 20;
        trsFence* fence = world->CreateFence(0, x1, y1, x1 + 40, y1 + 40);
        if (!fence)
            return nullptr;
        trsDinosaur* first = nullptr;
        for (int i = 0; i < 2; ++i) {
            trsDinosaur* dinosaur = world->CreateDinosaur(store->GetEntry(i)->m_Genotype);
            if (!dinosaur)
                return nullptr;
            saDinosaur* simulated = dinosaur->GetDinosaur();
            float position[2] = {static_cast<float>(x1 + 12 + 16 * i), static_cast<float>(y1 + 20)};
            float heading[2] = {1.0f, 0.0f};
            if (fence->GetFence()->FindPlacement(simulated, position, heading, true)) {
                fence->GetFence()->AddDinosaur(simulated);
                fence->GetFence()->EnterDinosaur(simulated, position, heading);
            }
            if (!first)
                first = dinosaur;
        }
        return first;
    }

    // Clicks where the dinosaur is drawn, as a player selects it.
    void ClickOn(trsDinosaur* dinosaur)
    {
        ClickOnElement(dinosaur ? gscElement::Of(dinosaur->GetSceneElement()) : nullptr);
    }
    // Clicks just above the element's place on the picture.
    void ClickOnElement(gscElement* element)
    {
        const gscGraphicContext* context = Park()->GetParkScene()->GetGraphicContext();
        float x = 400.0f, y = 300.0f;
        if (context && element && element->m_pWorldMatrix) {
            kmVector3 at = element->m_pWorldMatrix->GetPosition();
            at.z += 1.0f;
            ProjectToPicture(*context, at, x, y);
        }
        m_Driver.Click(static_cast<int>(x), static_cast<int>(y));
        m_Driver.Step(2);
    }

    // A show arena of the template with a judge (the team game, else the
    // first; or the template of the index given) built on free ground near
    // the middle of the view, the camera brought over it.
    bool ArenaInView(std::int32_t chosen = -1)
    {
        pwdWorldManager* world = Park()->GetWorld();
        pwdShowDataBase* shows = world->GetShowDataBase();
        pwdDesignDataBase* design = world->GetDesignDataBase();
        float ground[3];
        if (!shows || shows->GetCount() == 0 || !Park()->GetParkScene()->Pick(400, 300, ground))
            return false;
        const std::int32_t index = chosen >= 0 ? chosen : (shows->GetCount() > 4 ? 4 : 0);
        const pwdShowTemplate* show = shows->GetTemplate(index);
        std::int32_t arena = -1;
        for (int i = 0; i < design->m_Walls.size(); ++i)
            if (design->m_Walls[i].m_Name.IsEqualNoCase("ShowArena"))
                arena = i;
        if (!show || arena < 0)
            return false;
        const std::int32_t wall = pvwConstruction::WallSize(*design, arena);
        spPark* park = Park()->GetSimulation()->GetPark();
        for (std::int32_t dy = -80; dy <= 80; dy += 8)
            for (std::int32_t dx = -80; dx <= 80; dx += 8) {
                const float g[2] = {static_cast<float>((static_cast<std::int32_t>(ground[0]) + dx) / wall * wall),
                                    static_cast<float>((static_cast<std::int32_t>(ground[1]) + dy) / wall * wall)};
                pvwConstruction::Cell low, high;
                pvwConstruction::ShowCorners(g, show->m_Width, show->m_Height, wall, 0, low, high);
                if (park->CheckEnclosurePlacement(low.x, low.y, high.x, high.y, wall) != 0)
                    continue;
                if (!world->CreateShowFromTemplate(low.x + wall, low.y + wall, 0, index))
                    return false;
                Screen()->GetRenderView()->GoTo(g[0] + 0.5f * static_cast<float>(show->m_Width),
                                                g[1] + 0.5f * static_cast<float>(show->m_Height));
                return m_Driver.Step(60);
            }
        return false;
    }

    // The button held down for the frames, then let go.
    void HoldButton(const char* name, int frames)
    {
        koWidget* button = m_Driver.FindWidget(name);
        if (!button || !button->IsVisible()) {
            std::printf("tour: %s is not on screen\n", name);
            return;
        }
        const int x = static_cast<int>(button->GetX() + button->GetWidth() / 2.0f);
        const int y = static_cast<int>(button->GetY() + button->GetHeight() / 2.0f);
        const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
        m_Driver.MoveMouse(x, y);
        port::win32::InjectMouseButton(window, 1, true, x, y);
        m_Driver.StepWithoutDrawing(frames);
        port::win32::InjectMouseButton(window, 1, false, x, y);
        m_Driver.Step(1);
    }

    // The medium seats chosen on the open kit and pointed at 1.5 cells
    // outside the middle of the arena's side nearest the camera, the view
    // brought over it (to the left of the kit's panel): the marker's stop,
    // then the click. The seats built, null when none were.
    const spBuilding* SeatsBesideTheArena(trsShow& show)
    {
        const stShow* arena = show.GetShow();
        gpkParkScene* scene = Park()->GetParkScene();
        const gscGraphicContext* context = scene->GetGraphicContext();
        if (!arena || !context || !Press("SWITCH_SEATS_MEDIUM"))
            return nullptr;
        const float x1 = static_cast<float>(arena->GetX1()), y1 = static_cast<float>(arena->GetY1());
        const float x2 = static_cast<float>(arena->GetX2()) + 1.0f, y2 = static_cast<float>(arena->GetY2()) + 1.0f;
        const float sides[4][2] = {{x2 + 1.5f, 0.5f * (y1 + y2)},
                                   {0.5f * (x1 + x2), y2 + 1.5f},
                                   {x1 - 1.5f, 0.5f * (y1 + y2)},
                                   {0.5f * (x1 + x2), y1 - 1.5f}};
        const kmVector3 eye = context->m_Camera.GetPosition();
        const float* nearest = sides[0];
        for (const auto& side : sides)
            if (std::hypot(side[0] - eye.x, side[1] - eye.y) < std::hypot(nearest[0] - eye.x, nearest[1] - eye.y))
                nearest = side;
        pvwPark3DRenderView* view = Screen()->GetRenderView();
        view->GoTo(nearest[0], nearest[1]);
        m_Driver.Step(60);
        float centre[3], left[3];
        if (scene->Pick(400, 300, centre) && scene->Pick(240, 300, left)) {
            view->GoTo(nearest[0] + centre[0] - left[0], nearest[1] + centre[1] - left[1]);
            m_Driver.Step(60);
        }
        const kmVector3 at(nearest[0], nearest[1], gpkTerrainHeight(scene->GetHeightmap(), nearest[0], nearest[1]));
        float x = -1.0f, y = -1.0f;
        if (!ProjectToPicture(*context, at, x, y)) {
            std::printf("tour: the arena's side is not in view\n");
            return nullptr;
        }
        const std::size_t before = Park()->GetWorld()->GetBuildings().size();
        m_Driver.MoveMouse(static_cast<int>(x), static_cast<int>(y));
        Shot("construction-seats-marker");
        m_Driver.Click(static_cast<int>(x), static_cast<int>(y));
        m_Driver.Step(2);
        if (Park()->GetWorld()->GetBuildings().size() != before + 1) {
            std::printf("tour: the seats were not built\n");
            return nullptr;
        }
        return Park()->GetWorld()->GetBuildings().back()->GetBuilding();
    }

    // Whether the dinosaur's nearest level wears its special look.
    bool RousedLookOn(const saDinosaur* dinosaur) const
    {
        const trsDinosaur* resident = Park()->GetWorld()->FindDinosaurBySimu(dinosaur);
        const auto* animator = resident ? dynamic_cast<const aacDinosaurAnimator*>(resident->GetAnimator()) : nullptr;
        const aacDinosaurLOD* level = animator ? animator->GetLevel(0) : nullptr;
        return level && level->GetSelector() && level->GetSelector()->IsSpecial();
    }

    // A feature of the last show built, as drawn: its element, the icon grid
    // it carries, the simulated feature and its graphics description.
    struct ArenaFeature {
        gscElement* m_pElement = nullptr;
        const gatBillboards* m_pIcons = nullptr;
        stElement* m_pFeature = nullptr;
        const gatFeatureDesign* m_pDesign = nullptr;
    };
    static ArenaFeature FeatureOf(gscElement* element)
    {
        if (auto* mesh = dynamic_cast<gatAttractionMeshFeature*>(element))
            return {mesh, mesh->GetIcons(), mesh->GetFeature(), &mesh->GetDesign()};
        if (auto* tile = dynamic_cast<gatShowTileFeature*>(element))
            return {tile, tile->GetIcons(), tile->GetFeature(), &tile->GetDesign()};
        return {};
    }
    // The last show's first feature of the design named (none when it has
    // no such feature).
    ArenaFeature FeatureOfLastShow(const char* design) const
    {
        pwdWorldManager* world = Park()->GetWorld();
        trsShow* arena = world->GetShows().empty() ? nullptr : world->GetShows().back();
        auto* graphics = arena ? dynamic_cast<gatShow*>(arena->GetSceneElement()) : nullptr;
        const stShow* show = arena ? arena->GetShow() : nullptr;
        if (!graphics || !show)
            return {};
        const gscElementList& features = graphics->GetFeatures();
        for (std::size_t i = 0; i < features.size() && i < show->m_Elements.size(); ++i) {
            const pwdFeatureRecord* record = show->m_Elements[i]->m_pFeature;
            if (features[i] && record && record->m_Name.IsEqualNoCase(design))
                return FeatureOf(features[i]);
        }
        return {};
    }
    // The show template of the type (the judge kind), or -1.
    std::int32_t TemplateOfType(std::int32_t type) const
    {
        pwdShowDataBase* shows = Park()->GetWorld()->GetShowDataBase();
        for (int i = 0; shows && i < shows->GetCount(); ++i)
            if (shows->GetTemplate(i)->m_Value1 == type)
                return i;
        return -1;
    }
    // Whether an instance of the effect runs where it was started at the
    // point (within half a unit), with live particles, in a part of the
    // island the view shows (where effects are drawn).
    static bool EffectAt(const krString& name, const kmVector3& at)
    {
        const gpkEffectManager* effects = g_pParkEffects ? &g_pParkEffects->GetManager() : nullptr;
        const gpkEffectContainer* container = effects && !name.IsEmpty() ? effects->Find(name.GetText()) : nullptr;
        for (std::int32_t i = 0; container && container->Get(i); ++i) {
            const gpkEffectInstance* instance = container->Get(i);
            const kmVector3& p = instance->m_Position;
            if (instance->m_bActive && instance->GetParticleCount() > 0 && std::hypot(p.x - at.x, p.y - at.y) < 0.5f &&
                effects->IsPointVisible(p))
                return true;
        }
        return false;
    }

    // The feature clicked at its foot (a feature is picked by the ground it
    // stands on), as a player selects it: it is marked and its icon grid
    // hovers over it. Each icon of the grid is counted on the frame where it
    // is drawn: most of its 32-pixel square changes when the selection is
    // cleared.
    void FeatureSelected(const ArenaFeature& feature, const char* stop)
    {
        const gscGraphicContext* context = Park()->GetParkScene()->GetGraphicContext();
        if (!feature.m_pElement || !context) {
            ADD_FAILURE() << stop << ": the arena has no such feature in view";
            return;
        }
        ASSERT_NE(feature.m_pIcons, nullptr) << stop;
        const auto& icons = feature.m_pIcons->GetIcons();
        EXPECT_FALSE(icons.empty()) << stop << ": the feature's design names no icons";
        // The view brought over the feature first, as a player scrolls to
        // it, so that no panel lies over it.
        kmVector3 at;
        feature.m_pElement->GetPosition(at);
        Screen()->GetRenderView()->GoTo(at.x, at.y);
        m_Driver.Step(60);
        float x = 400.0f, y = 300.0f;
        ProjectToPicture(*context, at, x, y);
        m_Driver.MoveMouse(static_cast<int>(x), static_cast<int>(y));
        m_Driver.Step(1);
        m_Driver.Click(static_cast<int>(x), static_cast<int>(y));
        m_Driver.Step(30); // the view settles over the feature
        EXPECT_EQ(State(), pvwSTATE_FEATURE_SELECTED) << stop << ": the click selected no feature";
        EXPECT_TRUE(feature.m_pElement->m_bMark) << stop << ": the click selected another feature";
        Shot(stop);
        int width = 0, height = 0;
        const std::vector<std::uint32_t> selected = m_Driver.ReadFrame(width, height);
        // Where the icons were drawn (the view stays while the selection
        // is cleared).
        std::vector<gscScreenPoint> points;
        for (gscScreenIcon* icon : icons)
            if (gscScreenPoint p; icon->GetScreenPosition(*context, p))
                points.push_back(p);
        BackToNeutral(stop);
        const std::vector<std::uint32_t> cleared = m_Driver.ReadFrame(width, height);
        std::size_t drawn = 0;
        for (const gscScreenPoint& p : points) {
            const int cx = static_cast<int>(std::ceil(p.m_X)), cy = static_cast<int>(std::ceil(p.m_Y));
            int changed = 0;
            for (int j = cy - 16; j < cy + 16; ++j)
                for (int i = cx - 16; i < cx + 16; ++i)
                    if (i >= 0 && j >= 0 && i < width && j < height && selected.size() == cleared.size() &&
                        ColourDifference(selected[std::size_t(j * width + i)], cleared[std::size_t(j * width + i)]) >
                            40)
                        ++changed;
            if (changed > 32 * 32 / 3)
                ++drawn;
        }
        EXPECT_EQ(drawn, icons.size()) << stop << ": icons of the grid not drawn over the selected feature";
    }

    // The last show's judge selected: its icon grid.
    void JudgeSelected()
    {
        pwdWorldManager* world = Park()->GetWorld();
        trsShow* arena = world->GetShows().empty() ? nullptr : world->GetShows().back();
        auto* graphics = arena ? dynamic_cast<gatShow*>(arena->GetSceneElement()) : nullptr;
        gatAttractionMeshFeature* judge = nullptr;
        for (gscElement* feature : graphics ? graphics->GetFeatures() : gscElementList())
            if (auto* mesh = dynamic_cast<gatAttractionMeshFeature*>(feature); mesh && mesh->IsJudge())
                judge = mesh;
        FeatureSelected(FeatureOf(judge), "show-judge-selected");
    }

    // A blow landed on the feature, as a contestant's charge lands it, and
    // the effect its design raises where a blow lands, seen growing there.
    // (The blow's event lasts the frame it lands in, when the scene takes it
    // after the behaviours; the feature's graphics take it here.)
    void FeatureStruck(const ArenaFeature& feature, const char* stop)
    {
        if (!feature.m_pElement || !feature.m_pFeature || !feature.m_pFeature->m_pFeature) {
            ADD_FAILURE() << stop << ": the arena has no such feature";
            return;
        }
        const krString& effect = feature.m_pDesign->m_EventEffect;
        EXPECT_FALSE(effect.IsEmpty()) << stop << ": the feature's design names no effect for a blow";
        kmVector3 at;
        feature.m_pElement->GetPosition(at);
        // Seen from near: the navigation's zoom held (the view is over the
        // feature), and its way back after the picture.
        HoldButton("NAVIGATION_ZOOM", 30);
        const std::int32_t armour = feature.m_pFeature->m_pFeature->m_Data.m_Armour;
        ASSERT_TRUE(feature.m_pFeature->TakeDamage(static_cast<std::uint32_t>(armour + 10)))
            << stop << ": the blow did not land";
        feature.m_pElement->Update(0.0f);
        m_Driver.Step(15); // the puffs spread out of the feature
        Shot(stop);
        EXPECT_TRUE(EffectAt(effect, at)) << stop << ": no " << effect.GetText() << " where the blow landed";
        HoldButton("NAVIGATION_DEZOOM", 30);
    }

    // Charges that tell on the judge's tower until it breaks (below half its
    // hit points), as a fight's roused contestants land them; the picture is
    // taken zoomed in on the broken tower, which the chosen level draws.
    void JudgeBroken(const ArenaFeature& feature, const char* stop)
    {
        auto* judge = dynamic_cast<gatAttractionMeshFeature*>(feature.m_pElement);
        if (!judge || !feature.m_pFeature || !feature.m_pFeature->m_pFeature) {
            ADD_FAILURE() << stop << ": the arena has no judge";
            return;
        }
        kmVector3 at;
        judge->GetPosition(at);
        Screen()->GetRenderView()->GoTo(at.x, at.y);
        m_Driver.Step(60);
        HoldButton("NAVIGATION_ZOOM", 30);
        const pwdFeatureRecord& record = *feature.m_pFeature->m_pFeature;
        const std::uint32_t charge = static_cast<std::uint32_t>(record.m_Data.m_Armour + 40);
        for (int blow = 0; blow < 20 && feature.m_pFeature->m_State == stELEMENT_INTACT; ++blow) {
            ASSERT_TRUE(feature.m_pFeature->TakeDamage(charge)) << stop << ": the charge did not tell";
            judge->Update(0.0f);
            m_Driver.Step(1);
        }
        ASSERT_EQ(feature.m_pFeature->m_State, stELEMENT_DAMAGED) << stop << ": the tower did not break";
        m_Driver.Step(20);
        m_Driver.MoveMouse(200, 300);
        Shot(stop);
        const std::int8_t chosen = judge->GetCurrentLevel();
        ASSERT_GE(chosen, 0) << stop << ": no level of the judge drawn";
        const std::size_t l = static_cast<std::size_t>(chosen);
        const gatFeatureDesign& design = judge->GetDesign();
        EXPECT_FALSE(judge->IsHidden()) << stop;
        ASSERT_FALSE(design.m_AltMeshes[l].IsEmpty()) << stop;
        EXPECT_EQ(judge->GetLevel(l)->GetCurrentMesh(),
                  g_pMeshBank->GetMesh(design.m_AltMeshes[l].GetText(), design.m_TexturePath.GetText()))
            << stop << ": the broken judge is not drawn broken";
        HoldButton("NAVIGATION_DEZOOM", 30);
    }

    // The fireworks a won show plays at its corners, in its winner's team's
    // colour, the view drawn back so that all four corners are in it. (The
    // tour's team game is judged by time, so its arena's graphics are handed
    // the victory here as a won show hands it; the bouts' play test wins a
    // fight for them.)
    void VictoryEffect()
    {
        pwdWorldManager* world = Park()->GetWorld();
        trsShow* arena = world->GetShows().back();
        auto* graphics = dynamic_cast<gatShow*>(arena->GetSceneElement());
        const stShow* show = arena->GetShow();
        ASSERT_NE(graphics, nullptr);
        const std::int32_t team = show->m_Participants.empty() ? 0 : show->m_Participants.front()->m_ShowTeam;
        Screen()->GetRenderView()->GoTo(0.5f * static_cast<float>(show->GetX1() + show->GetX2()),
                                        0.5f * static_cast<float>(show->GetY1() + show->GetY2()));
        m_Driver.Step(60);
        HoldButton("NAVIGATION_DEZOOM", 30);
        graphics->PlayWinEffect(gatWinEffect(team));
        m_Driver.Step(20); // the sparks past their white-hot start
        Shot("show-victory-effect");
        HoldButton("NAVIGATION_ZOOM", 30);
    }

    // The cage's panel open: a team button pressed colours its band in the
    // next frames (the picture kept), then the cage's own team is pressed
    // again.
    void CageTeamChanged(const stCage* cage)
    {
        pwdWorldManager* world = Park()->GetWorld();
        trsShow* arena = world->GetShows().back();
        auto* graphics = dynamic_cast<gatShow*>(arena->GetSceneElement());
        gatTeamBorder* band = nullptr;
        for (gscElement* feature : graphics ? graphics->GetFeatures() : gscElementList())
            if (auto* border = dynamic_cast<gatTeamBorder*>(feature); border && border->GetCage() == cage)
                band = border;
        ASSERT_NE(band, nullptr) << "the cage has no band";
        const std::int32_t own = cage->m_Team;
        const std::int32_t other = own == 2 ? 3 : 2;
        Press(("SWITCH_CAGE_TEAM" + std::to_string(other + 1)).c_str());
        m_Driver.Step(20);
        EXPECT_EQ(cage->m_Team, other);
        EXPECT_STREQ(band->GetTeamTextureName(), gatTeamTexture(other)) << "the band kept its colour";
        Shot("cage-team-changed");
        Press(("SWITCH_CAGE_TEAM" + std::to_string(own + 1)).c_str());
        EXPECT_EQ(cage->m_Team, own);
    }

    // The last show built, played by the dinosaurs of the tour's enclosure
    // as a player gets them there: each cage clicked, its panel's assign
    // button, the dinosaur's row on the list; the show unlocked and given
    // the next hour, the enclosure manager carrying the two into the cages
    // when it starts; stepped (not drawn) to some seconds into its main
    // phase: the contestants are out of their cages.
    bool BoutUnderWay()
    {
        pwdWorldManager* world = Park()->GetWorld();
        if (world->GetShows().empty() || world->GetFences().empty())
            return false;
        trsShow* arena = world->GetShows().back();
        stShow* show = arena->GetShow();
        std::vector<trsDinosaur*> stable;
        for (const trsFence* fence : world->GetFences())
            for (trsDinosaur* d : world->GetDinosaurs())
                if (fence->GetFence()->ContainsDinosaur(d->GetDinosaur()))
                    stable.push_back(d);
        // One dinosaur for a cage of each team.
        std::vector<const stCage*> cages;
        for (const stCage* cage : show->m_Cages)
            if (cages.size() < stable.size() &&
                std::none_of(cages.begin(), cages.end(), [&](const stCage* c) { return c->m_Team == cage->m_Team; }))
                cages.push_back(cage);
        if (cages.size() < 2u) {
            std::printf("tour: %zu dinosaurs in the enclosures for the show's cages\n", stable.size());
            return false;
        }
        for (std::size_t i = 0; i < cages.size(); ++i) {
            const stCage* cage = cages[i];
            // The view brought over the cage, as a player scrolls to it; the
            // click on the middle of its band.
            const float cx = 0.5f * static_cast<float>(cage->m_X1 + cage->m_X2 + 1);
            const float cy = 0.5f * static_cast<float>(cage->m_Y1 + cage->m_Y2 + 1);
            Screen()->GetRenderView()->GoTo(cx, cy);
            m_Driver.Step(60);
            float ground[3];
            const gscGraphicContext* context = Park()->GetParkScene()->GetGraphicContext();
            if (!context || !Park()->GetParkScene()->Pick(400, 300, ground)) {
                std::printf("tour: the cage is not in view\n");
                return false;
            }
            const kmVector3 at(cx, cy, ground[2] + 1.5f);
            float x = 400.0f, y = 300.0f;
            ProjectToPicture(*context, at, x, y);
            m_Driver.MoveMouse(static_cast<int>(x), static_cast<int>(y));
            m_Driver.Step(1);
            m_Driver.Click(static_cast<int>(x), static_cast<int>(y));
            m_Driver.Step(2);
            if (i == 0 && State() == pvwSTATE_CAGE_SELECTED)
                CageTeamChanged(cage);
            if (State() != pvwSTATE_CAGE_SELECTED || !Press("CAGE_INFO_ACTION_ASSIGN")) {
                std::printf("tour: the cage's panel did not open (state %d)\n", State());
                return false;
            }
            bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
            koWidget* row = nullptr;
            for (std::int32_t r = 0; list && r < bvwDinosaurListPanel::kRows && !row; ++r)
                if (list->GetRowButton(r) && list->GetRowButton(r)->IsVisible() && list->GetItem(r) == stable[i])
                    row = list->GetRowButton(r);
            if (!row) {
                std::printf("tour: the dinosaur is not offered for the cage\n");
                return false;
            }
            m_Driver.Click(static_cast<int>(row->GetX() + row->GetWidth() / 2.0f),
                           static_cast<int>(row->GetY() + row->GetHeight() / 2.0f));
            m_Driver.Step(2);
            BackToNeutral("cage-panel");
            if (cage->m_pOccupant != stable[i]->GetDinosaur()) {
                std::printf("tour: the row did not assign the dinosaur\n");
                return false;
            }
        }
        // The view back over the arena's middle.
        Screen()->GetRenderView()->GoTo(0.5f * static_cast<float>(show->GetX1() + show->GetX2()),
                                        0.5f * static_cast<float>(show->GetY1() + show->GetY2()));
        m_Driver.Step(60);
        if (!show->Validate()) {
            std::printf("tour: the show is not valid (problem %d)\n", static_cast<int>(show->m_Problem));
            return false;
        }
        spScheduleManager& schedule = Park()->GetSimulation()->GetPark()->GetScheduleManager();
        show->RequestStart(1);
        const spParkClock& clock = schedule.GetClock();
        const pwdShowTiming* timing = schedule.GetSchedule().m_pTiming;
        const float lead = timing ? timing->m_AnnouncementLead * clock.m_InvScale : 0.0f;
        // The next hour, unless its announcement (the lead before the hour
        // on the park's clock) is already past, so that a show given it now
        // would start unannounced: then the hour after.
        std::int32_t slot = clock.CurrentHour() + 1;
        if (clock.m_Time >= static_cast<float>(slot) * clock.m_SecondsPerHour - lead - 1.0f)
            ++slot;
        const float announcement = static_cast<float>(slot) * clock.m_SecondsPerHour - lead;
        schedule.GetSchedule().AssignSlot(show, slot, false);
        // Up to a second before the show is announced the park runs on its
        // own ticks; the announcement on the program's frames, drawn, so
        // that the judge's flare is seen rising.
        for (int tick = 0; tick < 3000 && show->m_State == stSHOW_NOT_RUNNING && clock.m_Time < announcement - 1.0f;
             ++tick)
            TickParkWithoutDrawing(*m_Driver.GetApplication()->GetScheduler());
        for (int frame = 0; frame < 100 && show->m_State == stSHOW_NOT_RUNNING; ++frame)
            if (!m_Driver.Step(1))
                return false;
        if (show->m_State == stSHOW_IMMINENT) {
            m_Driver.Step(50); // the flare above the tower
            const gpkEffectContainer* flare = g_pParkEffects ? g_pParkEffects->GetManager().Find("Flare.ini") : nullptr;
            bool rising = false;
            for (std::int32_t i = 0; flare && flare->Get(i); ++i)
                rising = rising || (flare->Get(i)->m_bActive && flare->Get(i)->GetParticleCount() > 0);
            EXPECT_TRUE(rising) << "no flare rises from the judge as the show is announced";
            Shot("show-announced");
        } else {
            ADD_FAILURE() << "the show was not announced (state " << show->m_State << ")";
        }
        // The run starts on the hour: the view brought near the teleport pad
        // meanwhile (the navigation's zoom held), the park on its own ticks
        // up to a second before, the start on the program's frames, drawn,
        // so that the scene sees the run begin: the pad's sparkle.
        if (const ArenaFeature pad = FeatureOfLastShow("Teleport"); pad.m_pElement) {
            kmVector3 at;
            pad.m_pElement->GetPosition(at);
            Screen()->GetRenderView()->GoTo(at.x, at.y);
            m_Driver.StepWithoutDrawing(60);
            HoldButton("NAVIGATION_ZOOM", 30);
        }
        const float start = static_cast<float>(slot) * clock.m_SecondsPerHour;
        for (int tick = 0; tick < 3000 && show->m_State == stSHOW_IMMINENT && clock.m_Time < start - 1.0f; ++tick)
            TickParkWithoutDrawing(*m_Driver.GetApplication()->GetScheduler());
        for (int frame = 0; frame < 100 && show->m_State == stSHOW_IMMINENT; ++frame)
            if (!m_Driver.Step(1))
                return false;
        if (show->m_State == stSHOW_AWAITING) {
            TeleportSparkle();
            HoldButton("NAVIGATION_DEZOOM", 30);
        } else
            ADD_FAILURE() << "the show's run did not start on its hour (state " << show->m_State << ")";
        float mainAt = -1.0f;
        for (int tick = 0; tick < 3000 && mainAt < 0.0f; ++tick) {
            TickParkWithoutDrawing(*m_Driver.GetApplication()->GetScheduler());
            if (show->m_State == stSHOW_MAIN)
                mainAt = show->m_RunTime;
        }
        // The main phase on the program's own frames (undrawn), so the
        // scene follows what the contestants wear: up to the first fighter
        // the judge rouses (its roused look on), at most 40 s.
        const saDinosaur* roused = nullptr;
        for (int frame = 0; mainAt >= 0.0f && frame < 4000 && show->m_RunTime < mainAt + 40.0f; ++frame) {
            if (!m_Driver.StepWithoutDrawing())
                return false;
            for (const saDinosaur* d : show->m_Participants)
                if (RousedLookOn(d))
                    roused = d;
            if (roused || show->m_State != stSHOW_MAIN)
                break;
        }
        if (mainAt >= 0.0f) {
            // The view over the roused fighter, else between the contestants.
            float x = 0.0f, y = 0.0f;
            for (const saDinosaur* d : show->m_Participants) {
                x += d->m_Motion.m_Position[0] / static_cast<float>(show->m_Participants.size());
                y += d->m_Motion.m_Position[1] / static_cast<float>(show->m_Participants.size());
            }
            if (roused) {
                x = roused->m_Motion.m_Position[0];
                y = roused->m_Motion.m_Position[1];
            } else {
                // The judge rouses a fighter that charges it; the scene
                // runs here, so its look must have come on.
                ADD_FAILURE() << "no contestant of the bout wore the roused look";
            }
            if (!show->m_Participants.empty())
                Screen()->GetRenderView()->GoTo(x, y);
            return m_Driver.Step(30);
        }
        std::printf("tour: the bout did not start (state %d)\n", static_cast<int>(show->m_State));
        return false;
    }

    // A teleport pad laid in the last show's arena, beside its middle (the
    // ready-made arenas have none); false when it was refused.
    bool TeleportLaid()
    {
        pwdWorldManager* world = Park()->GetWorld();
        trsShow* arena = world->GetShows().empty() ? nullptr : world->GetShows().back();
        const stShow* show = arena ? arena->GetShow() : nullptr;
        pwdDesignDataBase* design = world->GetDesignDataBase();
        std::int32_t pad = -1;
        for (int i = 0; i < design->m_Features.size(); ++i)
            if (design->m_Features[i].m_Name.IsEqualNoCase("Teleport"))
                pad = i;
        if (!show || pad < 0)
            return false;
        trsFeaturePlacement placement;
        placement.m_FeatureDesign = pad;
        placement.m_CellX = (show->GetX2() - show->GetX1()) / 2 - 8;
        placement.m_CellY = (show->GetY2() - show->GetY1()) / 2;
        return world->AddFeature(arena, placement, true) != nullptr;
    }

    // The teleport pad sparkles as the run starts, seen over it.
    void TeleportSparkle()
    {
        const ArenaFeature pad = FeatureOfLastShow("Teleport");
        if (!pad.m_pElement) {
            ADD_FAILURE() << "the arena has no teleport";
            return;
        }
        const krString& effect = pad.m_pDesign->m_StartEffect;
        EXPECT_FALSE(effect.IsEmpty()) << "the teleport's design names no effect for a run's start";
        kmVector3 at;
        pad.m_pElement->GetPosition(at);
        for (int frame = 0; frame < 60 && !EffectAt(effect, at); ++frame)
            m_Driver.Step(1);
        m_Driver.Step(10); // the sparkles rise
        Shot("show-teleport-sparkle");
        EXPECT_TRUE(EffectAt(effect, at)) << "no " << effect.GetText() << " over the teleport as the run starts";
    }

    std::filesystem::path m_Folder;
    int m_Count = 0;
};

} // namespace

TEST_F(ScreenshotTour, WalksThroughTheMenusTheParkAndItsPanels)
{
    SilenceSound();
    ASSERT_TRUE(m_Driver.Start());
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);

    // ----- the menu pages
    Shot("main-menu");
    struct Page {
        const char* open;
        const char* name;
        const char* back;
    };
    const Page pages[] = {{"CAMPAIGN_BUTTON", "campaign-select", "CAMPAIGN_CANCEL_BUTTON"},
                          {"LOAD_GAME_BUTTON", "load-game", "LOAD_CANCEL_BUTTON"},
                          {"OPTIONS_BUTTON", "options", "OPTIONS_CANCEL_BUTTON"},
                          {"CINEMATICS_BUTTON", "cinematics", "CINEMATICS_CANCEL_BUTTON"}};
    for (const Page& page : pages) {
        ASSERT_TRUE(Press(page.open)) << page.open;
        Shot(page.name);
        ASSERT_TRUE(Press(page.back)) << page.back;
    }
    // A clip of the cinematics page, stopped by a click (the campaigns'
    // endings opened first by the cheat, as a player who finished them has).
    m_Driver.TypeText("givemeasandcastle");
    m_Driver.PressKey(port::DIK_F11);
    ASSERT_TRUE(Press("CINEMATICS_BUTTON"));
    if (m_Driver.ClickListLine("CINEMATICS_LIST", 0)) {
        m_Driver.Step(2);
        Press("CINEMATICS_START_BUTTON");
        m_Driver.Step(4);
        VideoShot("cinematics-clip");
        m_Driver.Click(400, 300);
        m_Driver.Step(3);
    }
    if (m_Driver.GetMenuPage() == mvwPAGE_CINEMATICS)
        Press("CINEMATICS_CANCEL_BUTTON");
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    // The credits video, stopped by a click.
    ASSERT_TRUE(Press("CREDITS_BUTTON"));
    m_Driver.Step(4);
    VideoShot("credits");
    m_Driver.Click(400, 300);
    m_Driver.Step(3);
    ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_MAIN_MENU);
    // The free game page before and after its island is chosen.
    ASSERT_TRUE(Press("FREE_GAME_BUTTON"));
    Shot("free-game");
    ASSERT_TRUE(m_Driver.ClickListLine("ISLAND_LIST", 0));
    Shot("free-game-island");

    // ----- the free game
    ASSERT_TRUE(Press("FREE_START_BUTTON"));
    StepUntilMode(vwmMODE_PARK);
    ASSERT_TRUE(m_Driver.Step(20));
    Shot("park");

    // ----- the tooltip of a button at the right edge of the screen
    if (koWidget* options = m_Driver.FindWidget("OPEN_OPTIONS")) {
        m_Driver.PointAt(*options);
        Shot("tooltip-right-edge");
    }

    // ----- the construction tools, each left with a right click
    struct Tool {
        const char* open;
        const char* sub;
        const char* name;
    };
    const Tool tools[] = {{"OPEN_CONSTRUCTION", nullptr, "construction"},
                          {"OPEN_CONSTRUCTION", "OPEN_CONSTRUCTION_FENCE", "construction-fence"},
                          {"OPEN_CONSTRUCTION", "OPEN_CONSTRUCTION_ATTRACTION_PREDEF", "construction-predefined-show"},
                          {"OPEN_CONSTRUCTION", "OPEN_CONSTRUCTION_KIT", "construction-kit"},
                          {"OPEN_BUILDING", nullptr, "construction-buildings"},
                          {"OPEN_TRANSPORT", nullptr, "construction-roads"},
                          {"OPEN_SELLING", nullptr, "selling"}};
    for (const Tool& tool : tools) {
        Press(tool.open);
        if (tool.sub)
            Press(tool.sub);
        m_Driver.MoveMouse(300, 300);
        Shot(tool.name);
        // A perimeter tool: its first corner clicked and the rectangle
        // dragged, with its cost.
        if (State() == pvwSTATE_FENCE_CONSTRUCTION || State() == pvwSTATE_CONSTRUCTION_KIT) {
            m_Driver.Click(30, 140);
            m_Driver.MoveMouse(200, 300);
            m_Driver.Step(2);
            m_Driver.MoveMouse(350, 440);
            Shot((std::string(tool.name) + "-drag").c_str());
        }
        if (Shown("WARNING_PANEL"))
            Press("WARNING_OUTCOME_ICON");
        BackToNeutral(tool.name);
    }

    // ----- a shop being placed: its marker follows the cursor
    Press("OPEN_BUILDING");
    Press("CONSTRUCTION_SOUVENIRS_BUTTON");
    Press("BUILD_GIFTSHOP_BUTTON");
    // (The first move leaves the button; the view hears the next.)
    m_Driver.MoveMouse(320, 320);
    m_Driver.MoveMouse(330, 330);
    Shot("construction-building-marker");
    BackToNeutral("construction-building-marker");

    // ----- the store with its first entry chosen, then the hint of its
    // favourite food's square
    Press("OPEN_PURCHASE");
    m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", 0);
    Shot("store");
    if (koWidget* food = FirstShown("DINO_ACHAT_SAVE_FOODKIND_")) {
        m_Driver.PointAt(*food); // its hint shows
        Shot("store-food-hint");
    }
    Press("DINO_ACHAT_SAVE_OUTCOME_CANCEL");
    BackToNeutral("store");

    // ----- the laboratory with no dinosaur in the park
    Press("OPEN_LABORATORY");
    Shot("laboratory-empty");
    Press("CANCEL_LAB_MENU");
    BackToNeutral("laboratory-empty");
    Shot("park-after-laboratory");

    // ----- a selected dinosaur and its panel
    trsDinosaur* dinosaur = FillAnEnclosure();
    ASSERT_NE(dinosaur, nullptr);
    ASSERT_TRUE(m_Driver.Step(10));
    ClickOn(dinosaur);
    Shot("dinosaur-selected");
    for (const char* button : {"DINO_INFO_BESOINS_BUTTON", "DINO_INFO_FOOD_PREF_BUTTON", "DINO_INFO_CALENDAR_BUTTON",
                               "DINO_INFO_VAL_CALCU_BUTTON"}) {
        if (!Shown(button))
            continue;
        Press(button);
        Shot((std::string("dinosaur-panel-") + button).c_str());
        // The needs page's food amount, with its hint.
        if (std::string(button) == "DINO_INFO_BESOINS_BUTTON")
            if (koWidget* amount = FirstShown("DINO_INFO_FOODMULTIPLY_")) {
                m_Driver.PointAt(*amount);
                Shot("dinosaur-panel-food-amount-hint");
            }
    }
    BackToNeutral("dinosaur-selected");

    // ----- a lunch box of the enclosure clicked: it is selected and marked
    if (trsFence* fence = Park()->GetWorld()->GetFences().empty() ? nullptr : Park()->GetWorld()->GetFences().back()) {
        pwdDesignDataBase* design = Park()->GetWorld()->GetDesignDataBase();
        std::int32_t box = -1;
        for (int i = 0; i < design->m_Features.size(); ++i)
            if (design->m_Features[i].IsKind("LunchBox"))
                box = i;
        trsFeaturePlacement placement{0, 0, box, 0, 14, 2};
        if (box >= 0 && Park()->GetWorld()->AddFeature(fence, placement, true)) {
            auto* graphics = dynamic_cast<gatAttraction*>(fence->GetSceneElement());
            if (graphics && !graphics->GetFeatures().empty())
                ClickOnElement(graphics->GetFeatures().back());
            Shot("feature-selected");
            BackToNeutral("feature-selected");
            // The enclosure clicked: its panel, the lunch box's price shown
            // while its button is pointed at.
            if (const gscGraphicContext* context = Park()->GetParkScene()->GetGraphicContext()) {
                kmVector3 at(static_cast<float>(fence->GetFence()->GetX1() + 6),
                             static_cast<float>(fence->GetFence()->GetY1() + 6), 0.0f);
                if (gscElement* element = gscElement::Of(fence->GetSceneElement()); element && element->m_pWorldMatrix)
                    at.z = element->m_pWorldMatrix->GetPosition().z;
                float x = 400.0f, y = 300.0f;
                ProjectToPicture(*context, at, x, y);
                m_Driver.Click(static_cast<int>(x), static_cast<int>(y));
                m_Driver.Step(2);
            }
            m_Driver.PointAtWidget("FENCE_LUNCHBOX_BUTTON");
            Shot("construction-fence-panel");
            BackToNeutral("construction-fence-panel");
        }
    }

    // ----- a show arena from a template, seen from nearby: its props and,
    // while the show is not asked to start, its judge's lock
    if (ArenaInView()) {
        EXPECT_TRUE(TeleportLaid()) << "the teleport pad was refused";
        Shot("show-arena");
        JudgeSelected();
        // The arena furnished from its kit: the kit's panel as it opens and
        // on its obstacles, its price slot empty while nothing is pointed
        // at.
        if (trsShow* show = Park()->GetWorld()->GetShows().empty() ? nullptr : Park()->GetWorld()->GetShows().back()) {
            // (The construction menu leaves nothing selected: the show is
            // chosen after it opens, as its click in the view would.)
            Press("OPEN_CONSTRUCTION");
            g_pSelectCtrl->Select(rsResidentID(show->GetID()));
            Press("OPEN_CONSTRUCTION_KIT");
            // As it opens, on the group of its current category, then on
            // its obstacles.
            m_Driver.MoveMouse(300, 300);
            Shot("construction-kit-panel-opened");
            Press("SWITCH_FEATURE_CATEGORY_OBSTACLE");
            m_Driver.MoveMouse(300, 300);
            Shot("construction-kit-panel");
            // Seats chosen on the kit and pointed at beside the wall seen
            // nearest: their marker against its outside, then the seats the
            // click builds there, once built.
            if (const spBuilding* seats = SeatsBesideTheArena(*show)) {
                BackToNeutral("construction-seats-marker");
                for (int tick = 0; tick < 3000 && seats->m_State != spBUILDING_NOMINAL; ++tick)
                    TickParkWithoutDrawing(*m_Driver.GetApplication()->GetScheduler());
                // Seen from near, the view's zoom held a second and then
                // its way back.
                Screen()->GetRenderView()->GoTo(0.5f * static_cast<float>(seats->m_MinX + seats->m_MaxX + 1),
                                                0.5f * static_cast<float>(seats->m_MinY + seats->m_MaxY + 1));
                m_Driver.Step(60);
                HoldButton("NAVIGATION_ZOOM", 30);
                m_Driver.MoveMouse(200, 300);
                Shot("seats-built");
                HoldButton("NAVIGATION_DEZOOM", 30);
            }
            BackToNeutral("construction-kit-panel");
        }
        // ... and the same show mid-bout, its contestants out of the cages
        if (BoutUnderWay()) {
            Shot("show-bout");
            VictoryEffect();
        }
    }

    // ----- what else the park shows: a sale's coins and a death's smoke
    // where they happen, a race's two courses in their teams' colours, the
    // island's palms, bushes, boulders and ferns on its hills, and the lunch
    // door opened for its keeper (the keeper's door event)
    if (float ground[3]; Park()->GetParkScene()->Pick(400, 300, ground)) {
        const float sale[3] = {ground[0] - 3.0f, ground[1], ground[2] + 1.0f};
        const float death[3] = {ground[0] + 3.0f, ground[1], ground[2]};
        Park()->GetDinosaurScenePort()->CreateMoneyEffect(sale);
        Park()->GetDinosaurScenePort()->PlayEffect("death.ini", death);
        m_Driver.Step(4);
        Shot("sale-and-death-effects");
    }
    if (const std::int32_t race = TemplateOfType(1); race >= 0 && ArenaInView(race)) {
        Shot("race-courses");
        // ----- a feature of each ready-made arena selected, its icon grid
        // over it, and one that a blow raises dust from struck: the race's
        // first waypoint, a destruction's rock, a capture's live bait
        FeatureSelected(FeatureOfLastShow("Waypoint"), "show-waypoint-selected");
    }
    struct Target {
        std::int32_t type;
        const char* design;
        const char* selected;
        const char* struck;
    };
    const Target targets[] = {{4, "Rock", "show-rock-selected", "show-rock-struck"},
                              {6, "AnimalBait", "show-bait-selected", "show-bait-struck"}};
    for (const Target& target : targets) {
        const std::int32_t index = TemplateOfType(target.type);
        if (index < 0 || !ArenaInView(index)) {
            ADD_FAILURE() << "no arena of show type " << target.type << " for " << target.design;
            continue;
        }
        const ArenaFeature feature = FeatureOfLastShow(target.design);
        FeatureSelected(feature, target.selected);
        FeatureStruck(feature, target.struck);
    }
    // ----- the fight pit's judge charged until its tower breaks, seen from
    // near: the broken tower over its footing
    if (const std::int32_t fight = TemplateOfType(3); fight >= 0 && ArenaInView(fight))
        JudgeBroken(FeatureOfLastShow("FightJudge"), "show-judge-broken");
    else
        ADD_FAILURE() << "no fight pit for its judge";
    {
        krString name;
        gpkPlacementList palms;
        if (gpkLoadObjectLayer("DATA\\Design\\Landscape\\isl01\\isl01_palms.lay", name, palms) && !palms.empty()) {
            // West of the plain, on the low land before the hills.
            const gpkObjectPlacement* west = &palms.front();
            for (const gpkObjectPlacement& p : palms)
                if (std::abs(p.m_Y - 512.0f) < 40.0f && p.m_X < 400.0f && p.m_X > west->m_X)
                    west = &p;
            Screen()->GetRenderView()->GoTo(west->m_X + 20.0f, west->m_Y);
            m_Driver.Step(60);
            Shot("island-objects");
        }
    }
    // (A lunch door beside the view's middle, built and finished.)
    if (float ground[3]; Park()->GetParkScene()->Pick(400, 300, ground)) {
        pwdDesignDataBase* design = Park()->GetWorld()->GetDesignDataBase();
        trsBuilding* built = nullptr;
        for (int i = 0; i < design->m_Buildings.size() && !built; ++i)
            if (design->m_Buildings[i].m_Data.m_Category == pwdBUILDING_LUNCHDOOR)
                for (int tries = 0; tries < 40 && !built; ++tries)
                    built = Park()->GetWorld()->CreateBuilding(i, std::int32_t(ground[0]) + 8 * (tries % 8) - 28,
                                                               std::int32_t(ground[1]) + 8 * (tries / 8) - 16, 0);
        if (spBuilding* door = built ? built->GetBuilding() : nullptr) {
            Screen()->GetRenderView()->GoTo(0.5f * float(door->m_MinX + door->m_MaxX),
                                            0.5f * float(door->m_MinY + door->m_MaxY));
            for (int i = 0; i < 1200 && door->m_State == spBUILDING_CONSTRUCTION; ++i)
                m_Driver.Step(1);
            // Seen from near: the navigation's zoom held.
            Screen()->GetRenderView()->SetNavigation(6);
            m_Driver.Step(150);
            Screen()->GetRenderView()->StopNavigation();
            // The keeper's door event, taken by the door's graphics in the
            // frame it is raised, as the scene's step after the behaviours'
            // takes it.
            door->m_DoorEvent = 1;
            door->m_DoorState = spDOOR_OPENING;
            if (auto* drawn = dynamic_cast<gpkBuilding*>(built->GetSceneElement()))
                drawn->Update(0.0f);
            m_Driver.Step(60);
            Shot("lunch-door-open");
        }
    }

    // ----- the store on its Ankylosaurus: the low quadruped in the preview
    {
        spDinosaurStore* store = Park()->GetSimulation()->GetStore();
        std::int32_t line = -1;
        for (std::int32_t i = 0; i < store->GetEntryCount() && line < 0; ++i)
            if (std::strstr(store->GetEntry(i)->m_GenotypePath.GetText(), "Anky"))
                line = i;
        ASSERT_GE(line, 0) << "the store sells no Ankylosaurus";
        Press("OPEN_PURCHASE");
        m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", line);
        m_Driver.MoveMouse(400, 500);
        Shot("store-low-quadruped");
        Press("DINO_ACHAT_SAVE_OUTCOME_CANCEL");
        BackToNeutral("store-low-quadruped");
    }
    // ----- an Ankylosaurus walking across the first enclosure, seen near
    // from its side:
    // the low quadruped on its sprawled legs, the dust of a footfall at its
    // feet
    if (trsFence* fence = Park()->GetWorld()->GetFences().empty() ? nullptr : Park()->GetWorld()->GetFences().front()) {
        saGenotype genotype;
        genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Anky.gen");
        trsDinosaur* anky = Park()->GetWorld()->CreateDinosaur(genotype);
        ASSERT_NE(anky, nullptr);
        saDinosaur* walker = anky->GetDinosaur();
        stFence* pen = fence->GetFence();
        // (On the side of the enclosure nearest the camera, in front of the
        // enclosure's other dinosaurs.)
        float position[2] = {static_cast<float>(pen->GetX2() - 8), static_cast<float>(pen->GetY1() + 8)};
        float heading[2] = {1.0f, 0.0f};
        ASSERT_TRUE(pen->FindPlacement(walker, position, heading, true));
        pen->AddDinosaur(walker);
        pen->EnterDinosaur(walker, position, heading);
        Screen()->GetRenderView()->GoTo(position[0], position[1] + 4.0f);
        m_Driver.Step(60);
        const gscGraphicContext& context = *Park()->GetParkScene()->GetGraphicContext();
        const kmVector3 eye = context.m_Camera.GetPosition();
        auto* element = gscElement::Of(anky->GetSceneElement());
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(ZoomInUntilNear(*element, 16.0f));
        const float target[2] = {walker->m_Motion.m_Position[0], static_cast<float>(pen->GetY2() - 8)};
        walker->m_Motion.SetAction(walker->m_Motion.m_Position, target, 0.0f, saMODE_UNTIL_TARGET, saACTION_WALK, true,
                                   true);
        // Taken just after a footfall, while its dust rises.
        const gpkFXPlayer* player = nullptr;
        gpkFXSequencer& sequencer = g_pParkEffects->GetSequencer();
        for (std::size_t i = 0; i < sequencer.GetPlayerCount(); ++i)
            if (sequencer.GetPlayer(i)->GetKey() == walker)
                player = sequencer.GetPlayer(i);
        ASSERT_NE(player, nullptr);
        const std::int32_t started = player->GetStartedCount();
        for (int i = 0; i < 300 && player->GetStartedCount() == started; ++i)
            m_Driver.Step(1);
        EXPECT_GT(player->GetStartedCount(), started) << "the Ankylosaurus's walk raised no dust";
        m_Driver.Step(4);
        Shot("dinosaur-low-quadruped-walk");
        HoldButtonUntil("NAVIGATION_DEZOOM", 1500, [&] {
            const kmVector3 now = context.m_Camera.GetPosition();
            return now.z >= eye.z;
        });
    }
    // ----- a building site
    {// A snack bar under construction on the plain east of the island's
     // centre: its site raises dust again and again (seen as a puff
     // rises); then finished, on its paved court.
     {pwdDesignDataBase* design = Park()->GetWorld()->GetDesignDataBase();
    trsBuilding* built = nullptr;
    for (int i = 0; i < design->m_Buildings.size() && !built; ++i)
        if (design->m_Buildings[i].m_Name.IsEqualNoCase("SnackBar"))
            for (int tries = 0; tries < 40 && !built; ++tries)
                built = Park()->GetWorld()->CreateBuilding(i, 560 + 8 * (tries % 8), 540 - 8 * (tries / 8), 0);
    if (spBuilding* bar = built ? built->GetBuilding() : nullptr) {
        Screen()->GetRenderView()->GoTo(0.5f * float(bar->m_MinX + bar->m_MaxX),
                                        0.5f * float(bar->m_MinY + bar->m_MaxY));
        m_Driver.Step(60);
        const gpkEffectManager* effects = g_pParkEffects ? &g_pParkEffects->GetManager() : nullptr;
        const gpkEffectContainer* dust = effects ? effects->Find("ConstructionDust.ini") : nullptr;
        // Its own dust, not another site's elsewhere in the park.
        auto rising = [dust, bar]() {
            for (std::int32_t k = 0; dust && dust->Get(k); ++k) {
                gpkEffectInstance* site = dust->Get(k);
                if (site->m_Position.x < float(bar->m_MinX) - 1.0f || site->m_Position.x > float(bar->m_MaxX) + 1.0f ||
                    site->m_Position.y < float(bar->m_MinY) - 1.0f || site->m_Position.y > float(bar->m_MaxY) + 1.0f)
                    continue;
                for (int i = 0; i < site->GetParticleCount() && site->m_bActive && site->m_Delay <= 0.0f; ++i)
                    if (site->GetParticle(i).m_Age > 0.3f && site->GetParticle(i).m_Age < 0.6f)
                        return true;
            }
            return false;
        };
        for (int i = 0; i < 300 && !rising(); ++i)
            m_Driver.Step(1);
        EXPECT_TRUE(rising()) << "the building site raises no dust";
        Shot("building-site-dust");
        for (int i = 0; i < 1200 && bar->m_State == spBUILDING_CONSTRUCTION; ++i)
            m_Driver.Step(1);
        m_Driver.Step(10);
        Shot("building-paved-court");
    }
}
}
// ----- a rock garden on a hillside
{
    // On the slope nearest the entrance road's end, a rock garden lying
    // along the ground, seen close by.
    spPark* park = Park()->GetSimulation()->GetPark();
    pwdDesignDataBase* design = Park()->GetWorld()->GetDesignDataBase();
    std::int32_t garden = -1;
    for (int i = 0; i < design->m_Buildings.size(); ++i)
        if (design->m_Buildings[i].m_Name.IsEqualNoCase("RockGarden"))
            garden = i;
    const auto& segments = park->GetRoadNetwork().GetSegments();
    ASSERT_TRUE(garden >= 0 && !segments.empty());
    const std::int32_t ex = segments.front()->m_X1, ey = segments.front()->m_Y1;
    auto sloping = [&](std::int32_t x, std::int32_t y, std::int32_t size) {
        kmMatrix m;
        park->GetHeightmap()->GetNormal(float(x) + 0.5f * float(size - 1), float(y) + 0.5f * float(size - 1),
                                        kmVector3(1.0f, 0.0f, 0.0f), m);
        return m._33 > 0.9f && m._33 < 0.985f && park->CheckBuildingPlacement(x, y, 0, size, size) == 0;
    };
    std::int32_t gx = -1, gy = -1;
    for (std::int32_t r = 0; r <= 160 && gx < 0; ++r)
        for (std::int32_t y = ey - r; y <= ey + r && gx < 0; ++y)
            for (std::int32_t x = ex - r; x <= ex + r && gx < 0; x += (y == ey - r || y == ey + r) ? 1 : 2 * r)
                if (sloping(x, y, 3)) {
                    gx = x;
                    gy = y;
                }
    ASSERT_GE(gx, 0) << "no hillside near the entrance";
    trsBuilding* rocks = Park()->GetWorld()->CreateBuilding(garden, gx, gy, 0);
    ASSERT_TRUE(rocks && rocks->GetBuilding());
    Screen()->GetRenderView()->GoTo(float(gx) + 1.0f, float(gy) + 1.0f);
    for (int i = 0; i < 1200 && rocks->GetBuilding()->m_State == spBUILDING_CONSTRUCTION; ++i)
        m_Driver.Step(1);
    const gscElement* element = gscElement::Of(rocks->GetSceneElement());
    ASSERT_NE(element, nullptr);
    const kmVector3 eye = Park()->GetParkScene()->GetGraphicContext()->m_Camera.GetPosition();
    ZoomInUntilNear(*element, 9.0f);
    Shot("building-rock-garden-on-slope");
    HoldButtonUntil("NAVIGATION_DEZOOM", 1500,
                    [&] { return Park()->GetParkScene()->GetGraphicContext()->m_Camera.GetPosition().z >= eye.z; });
}

// ----- each information panel, opened and closed by its button
struct Panel {
    const char* open;
    const char* name;
};
const Panel panels[] = {{"OPEN_DINO_LIST_PANEL", "panel-dinosaurs"},     {"OPEN_SHOW_LIST_PANEL", "panel-shows"},
                        {"OPEN_PADDOCK_LIST_PANEL", "panel-enclosures"}, {"OPEN_BUDGET_PANEL", "panel-budget"},
                        {"OPEN_VISITOR_PANEL", "panel-visitors"},        {"OPEN_OPTIONS", "panel-options"}};
for (const Panel& panel : panels) {
    Press(panel.open);
    Shot(panel.name);
    if (Screen()->GetInfoPanelController().GetShownPanel() != ivwPANEL_NONE)
        Press(panel.open);
    if (Screen()->GetInfoPanelController().GetShownPanel() != ivwPANEL_NONE)
        m_Driver.PressKey(port::DIK_ESCAPE);
}

// ----- the laboratory with dinosaurs: the menu, a patient, the screens
Park()->GetSimulation()->GetPark()->GetFinance().m_Balance = 200000;
Press("OPEN_LABORATORY");
Shot("laboratory");
// Both patients chosen, the second on the right: the breeding page
// shows them as parents.
bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
for (std::int32_t r = 0; r < 2; ++r)
    if (list && list->GetRowButton(r) && list->GetRowButton(r)->IsVisible()) {
        if (r == 1)
            Press("RIGHT_PATIENT_LIGHT");
        koWidget* row = list->GetRowButton(r);
        m_Driver.Click(static_cast<int>(row->GetX() + row->GetWidth() / 2.0f),
                       static_cast<int>(row->GetY() + row->GetHeight() / 2.0f));
        m_Driver.Step(2);
    }
Shot("laboratory-patient");
struct LabScreen {
    const char* open;
    const char* name;
    const char* back;
};
const LabScreen screens[] = {{"SELECT_LAB_MODIFY", "laboratory-mutation", "MODIFY_BACK"},
                             {"SELECT_LAB_CLONE", "laboratory-cloning", "CLONE_BACK"},
                             {"SELECT_LAB_FRIDGE", "laboratory-fridge", "FRIDGE_BACK"},
                             {"SELECT_LAB_BREED", "laboratory-breeding", "BREED_BACK"}};
for (const LabScreen& screen : screens) {
    if (!Press(screen.open))
        continue;
    Shot(screen.name);
    // A screen that cannot start (breeding with one dinosaur) says so in
    // a message whose OK the player presses before going back.
    if (Shown("WARNING_PANEL"))
        Press("WARNING_OUTCOME_ICON");
    Press(screen.back);
}
Press("CANCEL_LAB_MENU");
BackToNeutral("laboratory");

// ----- saving and loading through the options panel
Press("OPEN_OPTIONS");
Press("OPTIONS_MENU_SAVE_BUTTON");
Press("OPTIONS_NAME_SLOT");
if (koWidget* slot = m_Driver.FindWidget("OPTIONS_NAME_SLOT"))
    slot->SetText(nullptr);
m_Driver.TypeText("tour");
Shot("save");
Press("OPTIONS_VALIDATE_BUTTON");
Press("OPEN_OPTIONS");
Press("OPTIONS_MENU_LOAD_BUTTON");
m_Driver.ClickListLine("OPTIONS_SAVE_NAMES_LIST", 0);
Shot("load");
Press("OPTIONS_VALIDATE_BUTTON");
ASSERT_TRUE(m_Driver.Step(10));
ASSERT_EQ(m_Driver.GetMode(), vwmMODE_PARK);
Shot("park-loaded");

// ----- back to the menu after the question, then a campaign's briefing
if (Screen()->GetInfoPanelController().GetShownPanel() != ivwPANEL_NONE)
    m_Driver.PressKey(port::DIK_ESCAPE);
ASSERT_TRUE(Press("OPTIONS_MENU_EXIT_ICON"));
Shot("return-to-menu-question");
ASSERT_TRUE(Press("REQUEST_VALIDATE_ICON"));
StepUntilMenu();
// The menu's saved games, the tour's save among them.
ASSERT_TRUE(Press("LOAD_GAME_BUTTON"));
Shot("load-game-with-save");
ASSERT_TRUE(Press("LOAD_CANCEL_BUTTON"));
ASSERT_TRUE(Press("CAMPAIGN_BUTTON"));
ASSERT_TRUE(m_Driver.ClickListLine("CAMPAIGN_LIST", 0));
ASSERT_TRUE(Press("CAMPAIGN_START_BUTTON"));
ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_CAMPAIGN_INFO);
Shot("campaign-info");
ASSERT_TRUE(Press("CAMPAIGN_INFO_START_BUTTON"));
StepUntilMode(vwmMODE_PARK);
ASSERT_TRUE(m_Driver.Step(5));
Shot("campaign-briefing");
Press("MISSION_PANEL_OUTCOME_OK");
Shot("campaign-park");

// ----- the navigation's zoom button held down: early, and after the
// camera has come as near as it goes
if (koWidget* zoom = m_Driver.FindWidget("NAVIGATION_ZOOM")) {
    const int x = static_cast<int>(zoom->GetX() + zoom->GetWidth() / 2.0f);
    const int y = static_cast<int>(zoom->GetY() + zoom->GetHeight() / 2.0f);
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    m_Driver.MoveMouse(x, y);
    port::win32::InjectMouseButton(window, 1, true, x, y);
    ASSERT_TRUE(m_Driver.Step(10));
    Keep("zoom-held");
    ASSERT_TRUE(m_Driver.Step(400));
    Keep("zoom-held-nearest");
    port::win32::InjectMouseButton(window, 1, false, x, y);
    Shot("zoom-released");
}
// ... the navigation's zoom-out button, and the minimap's zoom buttons,
// each held at its lower right corner.
for (const char* name : {"NAVIGATION_DEZOOM", "MAP_PANEL_ZOOMIN_BUTTON", "MAP_PANEL_ZOOMOUT_BUTTON"}) {
    koWidget* zoom = m_Driver.FindWidget(name);
    if (!zoom)
        continue;
    const int x = static_cast<int>(zoom->GetX() + zoom->GetWidth()) - 2;
    const int y = static_cast<int>(zoom->GetY() + zoom->GetHeight()) - 2;
    const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
    m_Driver.MoveMouse(x, y);
    port::win32::InjectMouseButton(window, 1, true, x, y);
    ASSERT_TRUE(m_Driver.Step(10));
    Keep((std::string("held-") + name).c_str());
    port::win32::InjectMouseButton(window, 1, false, x, y);
    ASSERT_TRUE(m_Driver.Step(2));
}
}

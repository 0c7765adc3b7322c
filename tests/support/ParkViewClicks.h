// Play tests that click in the park's 3-D view where an object is drawn: the
// park screen's panels that cover the view, the view pixel over a world
// point, the camera brought to a point, clicks there, the road tool dragged
// and buildings placed from the construction panel, a fed enclosure with
// dinosaurs bought into it and assigned to a show's cages on the cage
// panel, the texts of widgets and the warnings of the park screen.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurScenePort.h"
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"
#include "DISPLAY/Src/GraphEffect/gpkParkEffects.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "Port/win32/Win32Input.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "AI/Src/ParkBehavior/apHumanBehavior.h"
#include "SIMU/Src/SimuActor/saFoodSource.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/BaseView/bvwRequestPanel.h"
#include "VIEW/Src/Camera/camManager.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/ParkView/pvwParkObserver.h"
#include "VIEW/Src/ParkView/pvwPark3DRenderView.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ParkView/pvwStateConstructionRules.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetListBoxLine.h"
#include "support/ParkPlay.h"

class ParkViewClickFixture : public ParkPlayFixture {
protected:
    // The key that turns a building being placed (the period key's scancode).
    static constexpr int kDikPeriod = 0x34;

    pvwParkInterface* Screen() const { return m_Driver.GetController()->GetParkInterface(); }
    std::int32_t State() const { return Screen()->GetStateManager()->GetCurrentID(); }
    spPark* SimPark() const { return Park()->GetSimulation()->GetPark(); }
    spFinance& Finance() const { return SimPark()->GetFinance(); }
    pwdWorldManager* World() const { return Park()->GetWorld(); }
    pwdDesignDataBase* Design() const { return World()->GetDesignDataBase(); }

    // Saves the park under the name from the options panel's save page,
    // answering yes when the name is taken.
    void SaveFromTheOptionsPanel(const char* name)
    {
        ASSERT_TRUE(m_Driver.ClickWidget("OPEN_OPTIONS"));
        ASSERT_TRUE(m_Driver.Step(2));
        ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_MENU_SAVE_BUTTON"));
        ASSERT_TRUE(m_Driver.Step(2));
        ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_NAME_SLOT"));
        ASSERT_TRUE(m_Driver.Step(2));
        Screen()->FindWidget("OPTIONS_NAME_SLOT")->SetText(nullptr);
        m_Driver.TypeText(name);
        ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_VALIDATE_BUTTON"));
        ASSERT_TRUE(m_Driver.Step(2));
        if (Screen()->GetRequestPanel()->IsShown()) {
            ASSERT_TRUE(m_Driver.ClickWidget("REQUEST_VALIDATE_ICON"));
            ASSERT_TRUE(m_Driver.Step(2));
        }
    }

    // Saves the park under the name (the game held, as the caller holds it),
    // leaves for the menu and loads that save back, held; first gets the
    // save's bytes.
    void SaveAndLoadBackHeld(const char* name, std::string& first)
    {
        ASSERT_NO_FATAL_FAILURE(SaveFromTheOptionsPanel(name));
        first = m_Driver.ReadFile("save/slot001.sav");
        ASSERT_FALSE(first.empty());
        ASSERT_TRUE(m_Driver.ClickWidget("OPEN_OPTIONS"));
        ASSERT_TRUE(m_Driver.Step(2));
        PickTheFirstSaveFromTheMenu();
        ASSERT_TRUE(m_Driver.Step(2));
        ASSERT_NO_FATAL_FAILURE(LoadHeld());
    }
    // Saves the loaded park under the name again: the same bytes as first.
    void ExpectSavedAgainAs(const char* name, const std::string& first)
    {
        ASSERT_NO_FATAL_FAILURE(SaveFromTheOptionsPanel(name));
        const std::string again = m_Driver.ReadFile("save/slot001.sav");
        ASSERT_EQ(again.size(), first.size());
        EXPECT_EQ(FirstDifference(first, again), first.size())
            << "the second save differs from byte " << FirstDifference(first, again);
    }

    // The park's effects of one name started so far, and the particles of
    // the first (the whole tree under it): none when it never started, or
    // when its settings file gives it no particle to show.
    std::size_t EffectsStarted(const char* name) const
    {
        gpkParkEffects* effects = Park()->GetDinosaurScenePort()->GetEffects();
        const gpkEffectContainer* found = effects ? effects->GetManager().Find(name) : nullptr;
        return found ? found->GetInstanceCount() : 0;
    }
    int EffectParticles(const char* name) const
    {
        gpkParkEffects* effects = Park()->GetDinosaurScenePort()->GetEffects();
        const gpkEffectContainer* found = effects ? effects->GetManager().Find(name) : nullptr;
        const kgParticleSystem* first = found ? found->Get(0) : nullptr;
        const auto count = [](const auto& self, const kgParticleSystem& system) -> int {
            int n = system.GetParticleCount();
            for (int i = 0; i < system.GetChildCount(); ++i)
                if (const kgParticleSystem* child = system.GetChild(i))
                    n += self(self, *child);
            return n;
        };
        return first ? count(count, *first) : 0;
    }

    // Whether the visitor's cell (the position rounded, as the simulation
    // takes it) is a road, building or door cell.
    bool OnWalkway(const saVisitor* v) const
    {
        return OnWalkwayCell(SimPark(), static_cast<std::int32_t>(v->m_Position[0] + 0.5f),
                             static_cast<std::int32_t>(v->m_Position[1] + 0.5f));
    }
    // Whether the cell is a road cell, or a cell or door of a building (an
    // attraction's seats and view points included).
    static bool OnWalkwayCell(const spPark* park, std::int32_t x, std::int32_t y)
    {
        const spOccupationGrid* grid = park->GetOccupationGrid();
        if (grid && grid->IsInside(x, y) && spOccCode(grid->At(x, y)) == spOCC_ROAD)
            return true;
        for (const spBuildingList* list : {&park->m_Buildings, &park->m_BoundBuildings})
            for (const spBuilding* b : *list)
                if ((x >= b->m_MinX && x <= b->m_MaxX && y >= b->m_MinY && y <= b->m_MaxY) ||
                    (x == b->m_Access1X && y == b->m_Access1Y) || (x == b->m_Access2X && y == b->m_Access2Y))
                    return true;
        return false;
    }
    // Whether the visitor's cell is a road cell.
    bool OnRoad(const saVisitor* v) const
    {
        const spOccupationGrid* grid = SimPark()->GetOccupationGrid();
        const auto x = static_cast<std::int32_t>(v->m_Position[0] + 0.5f);
        const auto y = static_cast<std::int32_t>(v->m_Position[1] + 0.5f);
        return grid && grid->IsInside(x, y) && spOccCode(grid->At(x, y)) == spOCC_ROAD;
    }
    // Walking visitors keep to road, building and door cells. Counts the
    // walking visitors whose cell is none of these, and adds the walking
    // visitors to `walking`; the first one off them is described in `first`
    // when that is still empty. The visitors of `stranded` (left on the
    // grass where a road was sold under them) are not counted until they
    // are back on a road, where they leave the list: their way back may
    // cross a building the sale left unjoined, which is not the end of it.
    int CountVisitorsOffTheWalkways(std::string& first, int& walking,
                                    std::vector<const saVisitor*>* stranded = nullptr) const
    {
        const spPark* park = SimPark();
        int off = 0;
        for (const saVisitor* v : park->m_Visitors) {
            if (stranded) {
                const auto at = std::find(stranded->begin(), stranded->end(), v);
                if (at != stranded->end()) {
                    if (OnRoad(v))
                        stranded->erase(at);
                    continue;
                }
            }
            if (v->m_State != apHUMAN_WALKING)
                continue;
            ++walking;
            if (OnWalkway(v))
                continue;
            ++off;
            if (first.empty())
                first = "a visitor at (" + std::to_string(v->m_Position[0]) + ", " + std::to_string(v->m_Position[1]) +
                        ") heading (" + std::to_string(v->m_Direction[0]) + ", " + std::to_string(v->m_Direction[1]) +
                        ")";
        }
        return off;
    }

    // A widget's text; of a text zone, its lines one after the other.
    std::string Text(const char* widget) const { return TextOf(m_Driver.FindWidget(widget)); }
    static std::string TextOf(koWidget* w)
    {
        if (w && w->GetKind() == koKIND_LIST) {
            std::string all;
            auto* list = static_cast<koWidgetListBox*>(w);
            for (int i = 0; i < list->GetLineCount(); ++i)
                if (koWidget* cell = list->GetLine(i) ? list->GetLine(i)->GetCell(0) : nullptr)
                    if (cell->GetText())
                        all += WideToNarrow(*cell->GetText()).GetText();
            return all;
        }
        const krStringW* text = w ? w->GetText() : nullptr;
        return text ? WideToNarrow(*text).GetText() : "";
    }
    static std::string Localised(const char* key)
    {
        return WideToNarrow(koOverlayWidgetInternalCtrl::GetText(key)).GetText();
    }
    bool Shown(const char* widget) const
    {
        koWidget* w = m_Driver.FindWidget(widget);
        return w && w->IsVisible();
    }

    // The rectangles of the panels shown over the view (a click there would
    // not reach the 3-D view), looked up once per search.
    struct Rect {
        float x0, y0, x1, y1;
    };
    std::vector<Rect> CoveringPanels() const
    {
        static const char* const kPanels[] = {"GAUGE_PANEL",
                                              "TIME_PANEL",
                                              "RIGHT_PANEL",
                                              "NAVIGATION_PANEL",
                                              "MAP_PANEL",
                                              "MESSAGE_PANEL",
                                              "CONSTRUCTION_PANEL",
                                              "CONSTRUCTION_KIT_PANEL",
                                              "FENCE_CONSTRUCTION_AND_INFO_PANEL",
                                              "PREDEFINED_SHOW_PANEL",
                                              "CONSTRUCTION_ROAD_METRO_PANEL",
                                              "CONSTRUCTION_BUILDINGS_PANEL",
                                              "WARNING_PANEL",
                                              "REQUEST_PANEL",
                                              "FOOD_DISTRIBUTION_PANEL",
                                              "CAGE_INFO_PANEL",
                                              "EFFECTIFS_NUTRI_PANEL",
                                              "BATIMENTS_INFO_PANEL",
                                              "ATTRACTION_STATS_PANEL",
                                              "ATTRACTION_LIST_PANEL"};
        std::vector<Rect> rects;
        for (const char* name : kPanels) {
            koWidget* w = m_Driver.FindWidget(name);
            if (w && w->IsVisible())
                rects.push_back(
                    {w->GetX() - 2, w->GetY() - 2, w->GetX() + w->GetWidth() + 2, w->GetY() + w->GetHeight() + 2});
        }
        return rects;
    }
    static bool Covered(const std::vector<Rect>& panels, int x, int y)
    {
        for (const Rect& r : panels)
            if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)
                return true;
        return x < 4 || y < 4 || x > 796 || y > 596;
    }

    // The uncovered view pixel whose ground point is nearest the world
    // point; false when none comes within the tolerance.
    bool PixelOf(float wx, float wy, int& px, int& py, float tolerance = 0.45f) const
    {
        gpkParkScene* scene = Park()->GetParkScene();
        const std::vector<Rect> panels = CoveringPanels();
        float best = 1.0e9f;
        auto probe = [&](int x, int y) {
            float p[3];
            if (Covered(panels, x, y) || !scene->Pick(x, y, p))
                return;
            const float d = std::max(std::fabs(p[0] - wx), std::fabs(p[1] - wy));
            if (d < best) {
                best = d;
                px = x;
                py = y;
            }
        };
        for (int y = 8; y < 592; y += 8)
            for (int x = 8; x < 792; x += 8)
                probe(x, y);
        const int cx = px, cy = py;
        for (int y = cy - 12; y <= cy + 12; ++y)
            for (int x = cx - 12; x <= cx + 12; ++x)
                probe(x, y);
        return best <= tolerance;
    }

    // Brings the world point to the left half of the view, clear of the
    // panels on the right.
    void Look(float wx, float wy)
    {
        pvwPark3DRenderView* view = Screen()->GetRenderView();
        view->GoTo(wx, wy);
        SettleCamera(view);
        float centre[3], left[3];
        gpkParkScene* scene = Park()->GetParkScene();
        ASSERT_TRUE(scene->Pick(400, 300, centre));
        ASSERT_TRUE(scene->Pick(240, 300, left));
        view->GoTo(wx + (centre[0] - left[0]), wy + (centre[1] - left[1]));
        SettleCamera(view);
    }
    // Frames until the camera's eye comes to rest where it was sent (it
    // glides there), at most 60, drawn only once it rests: most of a play
    // test's time goes to drawing.
    void SettleCamera(pvwPark3DRenderView* view)
    {
        const camManager& camera = view->GetObserver()->GetCameraManager();
        float last[3];
        camera.GetEyePosition(last);
        for (int frames = 0, still = 0; frames < 60 && still < 2; ++frames) {
            ASSERT_TRUE(m_Driver.StepWithoutDrawing(1));
            float eye[3];
            camera.GetEyePosition(eye);
            const float moved = std::fabs(eye[0] - last[0]) + std::fabs(eye[1] - last[1]) + std::fabs(eye[2] - last[2]);
            still = moved < 1.0e-3f ? still + 1 : 0;
            std::copy(eye, eye + 3, last);
        }
        ASSERT_TRUE(m_Driver.Step(1));
    }

    // The uncovered view pixel over the world point, the camera first
    // brought over it when it is not on the screen (as a player scrolls to
    // a place before pointing at it); false when it is not found even then.
    bool PixelOnScreen(float wx, float wy, int& px, int& py, float tolerance)
    {
        if (PixelOf(wx, wy, px, py, tolerance))
            return true;
        LookAt(wx, wy);
        return PixelOf(wx, wy, px, py, tolerance);
    }

    // Moves over the world point, lets the state follow, clicks it. The
    // program handles the input without drawing it, so only the last frame
    // of a click (in every helper here) is drawn: the one a test may look
    // at.
    void ClickAt(float wx, float wy, float tolerance = 0.45f)
    {
        int x = -1, y = -1;
        ASSERT_TRUE(PixelOnScreen(wx, wy, x, y, tolerance)) << "no view pixel over " << wx << "," << wy;
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.MoveMouse(x, y);
            ASSERT_TRUE(m_Driver.Step(2));
            m_Driver.Click(x, y);
            ASSERT_TRUE(m_Driver.Step(1));
        }
        ASSERT_TRUE(m_Driver.Step(1));
    }
    void RightClickAt(float wx, float wy)
    {
        int x = -1, y = -1;
        ASSERT_TRUE(PixelOnScreen(wx, wy, x, y, 4.0f));
        const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.MoveMouse(x, y);
            ASSERT_TRUE(m_Driver.Step(1));
            port::win32::InjectMouseButton(window, 3, true, x, y);
            ASSERT_TRUE(m_Driver.Step());
            port::win32::InjectMouseButton(window, 3, false, x, y);
        }
        ASSERT_TRUE(m_Driver.Step());
    }

    // A free, even square of the span near the point, on the grid of the
    // wall sections of that size; ax stays -1 when there is none.
    void FreeSquareNear(std::int32_t px, std::int32_t py, std::int32_t span, std::int32_t size, std::int32_t& ax,
                        std::int32_t& ay) const
    {
        for (std::int32_t dy = -80; dy <= 80 && ax < 0; dy += 8)
            for (std::int32_t dx = -40; dx <= 80 && ax < 0; dx += 8) {
                const std::int32_t x = (px + dx) / 4 * 4, y = (py + dy) / 4 * 4;
                if (SimPark()->CheckAreaPlacement(x, y, size) == 0 &&
                    SimPark()->CheckEnclosurePlacement(x, y, x + span - 1, y + span - 1, size) == 0) {
                    ax = x;
                    ay = y;
                }
            }
    }

    // A free square of the span near the entrance road's end for walls of
    // the named design: its corner and the design's wall size; ax stays -1
    // when there is none.
    void FreeSquareNearEntrance(const char* wallDesign, std::int32_t span, std::int32_t& ax, std::int32_t& ay,
                                std::int32_t& size)
    {
        std::int32_t ex = 0, ey = 0;
        EntranceRoadEnd(ex, ey);
        size = pvwConstruction::WallSize(*Design(), IndexOf(Design()->m_Walls, wallDesign));
        ax = ay = -1;
        FreeSquareNear(ex, ey, span, size, ax, ay);
    }

    // The end of the entrance road the free game starts with.
    void EntranceRoadEnd(std::int32_t& x, std::int32_t& y) const
    {
        x = y = 0;
        const auto& segments = SimPark()->GetRoadNetwork().GetSegments();
        ASSERT_FALSE(segments.empty()) << "the free game has no entrance road";
        x = segments.front()->m_X1;
        y = segments.front()->m_Y1;
    }

    // A wooden enclosure on free ground near the entrance with a lunch box
    // full of the species' food.
    trsFence* FedEnclosure(bool meat)
    {
        std::int32_t ax = -1, ay = -1, wall = 0;
        const std::int32_t span = 64;
        FreeSquareNearEntrance("FenceWood", span, ax, ay, wall);
        if (ax < 0)
            return nullptr;
        trsFence* fence = World()->CreateFence(IndexOf(Design()->m_Walls, "FenceWood"), ax, ay, ax + span, ay + span);
        if (!fence)
            return nullptr;
        trsFeaturePlacement box{0, 0, IndexOf(Design()->m_Features, "LunchBox"), 4, 4, 0};
        auto* lunch = dynamic_cast<stLunchBox*>(World()->AddFeature(fence, box, true));
        if (!lunch)
            return nullptr;
        lunch->m_pChosenRecord = stFindFoodRecord(meat ? 5 : 4); // meat, or hay
        lunch->SetSlotFood(1, saFOOD_LEVEL_FULL);
        lunch->Deliver(1);
        return fence;
    }

    // The species bought from the store and put down in the enclosure with a
    // click inside it.
    trsDinosaur* Buy(trsFence* fence, const char* species)
    {
        spDinosaurStore* store = Park()->GetSimulation()->GetStore();
        std::int32_t entry = -1;
        for (std::int32_t i = 0; store && i < store->GetEntryCount(); ++i)
            if (std::string(WideToNarrow(store->GetEntry(i)->m_DisplayName).GetText()) == species)
                entry = i;
        EXPECT_GE(entry, 0) << species << " is not in the store";
        if (entry < 0)
            return nullptr;
        const std::size_t before = World()->GetDinosaurs().size();
        ClickButton("OPEN_PURCHASE");
        EXPECT_EQ(State(), pvwSTATE_DINOSAUR_PURCHASE);
        {
            const UndrawnFrames undrawn(m_Driver);
            EXPECT_TRUE(m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", entry));
            EXPECT_TRUE(m_Driver.Step(1));
        }
        ClickButton("DINO_ACHAT_SAVE_OUTCOME_SAVE");
        EXPECT_EQ(State(), pvwSTATE_FENCE_INSERTION);
        const stFence* f = fence->GetFence();
        ClickAt(0.5f * float(f->GetX1() + f->GetX2()) + 6.0f, 0.5f * float(f->GetY1() + f->GetY2()) + 6.0f, 1.5f);
        if (World()->GetDinosaurs().size() != before + 1) {
            ADD_FAILURE() << species << " was not put down in the enclosure";
            return nullptr;
        }
        return World()->GetDinosaurs().back();
    }

    // The cage clicked in the park, its panel's assign button, the
    // dinosaur's row on the list it opens; then back to the park.
    void AssignOnCagePanel(const stCage* cage, const trsDinosaur* dinosaur, std::int32_t team)
    {
        ClickAt(0.5f * float(cage->m_X1 + cage->m_X2 + 1), 0.5f * float(cage->m_Y1 + cage->m_Y2 + 1), 1.0f);
        ASSERT_EQ(State(), pvwSTATE_CAGE_SELECTED);
        if (team >= 0) {
            const std::string button = "SWITCH_CAGE_TEAM" + std::to_string(team + 1);
            ClickButton(button.c_str());
            ASSERT_EQ(cage->m_Team, team);
        }
        ClickButton("CAGE_INFO_ACTION_ASSIGN");
        bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
        ASSERT_NE(list, nullptr);
        koWidget* row = nullptr;
        for (int page = 0; page < 20 && !row; ++page) {
            for (std::int32_t r = 0; r < bvwDinosaurListPanel::kRows && !row; ++r)
                if (list->GetRowButton(r) && list->GetRowButton(r)->IsVisible() && list->GetItem(r) == dinosaur)
                    row = list->GetRowButton(r);
            if (!row)
                ClickButton("DINO_SCROLL_DOWN");
        }
        ASSERT_NE(row, nullptr) << "the dinosaur is not offered for the cage";
        {
            const UndrawnFrames undrawn(m_Driver);
            const int x = static_cast<int>(row->GetX() + row->GetWidth() * 0.5f);
            const int y = static_cast<int>(row->GetY() + row->GetHeight() * 0.5f);
            m_Driver.MoveMouse(x, y);
            ASSERT_TRUE(m_Driver.Step(1));
            m_Driver.Click(x, y);
            ASSERT_TRUE(m_Driver.Step(1));
        }
        ASSERT_TRUE(m_Driver.Step(1));
        ASSERT_EQ(cage->m_pOccupant, dinosaur->GetDinosaur()) << "the row did not assign the dinosaur";
        const float away[2] = {float(cage->m_X1) - 6.0f, float(cage->m_Y1) - 6.0f};
        for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
            RightClickAt(away[0], away[1]);
        ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    }

    // A click on the world point, the camera first brought near it (the
    // view's edges are too slanted for a cell-exact click).
    void ClickWorld(float x, float y, float tolerance = 0.45f)
    {
        if (std::fabs(x - m_LookX) > 32.0f || std::fabs(y - m_LookY) > 32.0f)
            LookAt(x, y);
        ClickAt(x, y, tolerance);
    }
    void LookAt(float x, float y)
    {
        Look(x, y);
        m_LookX = x;
        m_LookY = y;
    }
    void ClickButton(const char* name)
    {
        {
            const UndrawnFrames undrawn(m_Driver);
            ASSERT_TRUE(m_Driver.ClickWidget(name)) << name;
            ASSERT_TRUE(m_Driver.Step(1));
        }
        ASSERT_TRUE(m_Driver.Step(1));
    }
    // A key pressed on the park screen, its frames but the last undrawn.
    void PressKey(int dik)
    {
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.PressKey(dik);
        }
        EXPECT_TRUE(m_Driver.Step(1));
    }
    // The road tool dragged through the points, a chained segment from each
    // to the next; the right button then ends the chain and the tool.
    void DragRoad(std::initializer_list<std::array<std::int32_t, 2>> points)
    {
        ClickButton("OPEN_TRANSPORT");
        ASSERT_EQ(State(), pvwSTATE_ROAD_CONSTRUCTION);
        ClickButton("CONSTRUC_ROAD_BUTTON");
        for (const auto& p : points) {
            ClickWorld(static_cast<float>(p[0]), static_cast<float>(p[1]), 1.5f);
            ASSERT_FALSE(Shown("WARNING_PANEL")) << p[0] << "," << p[1] << ": " << Text("WARNING_TEXT_ZONE");
        }
        const auto& last = *(points.end() - 1);
        RightClickAt(static_cast<float>(last[0]), static_cast<float>(last[1]));
        RightClickAt(static_cast<float>(last[0]), static_cast<float>(last[1]));
        ClickButton("PUTBACK_PANEL_BUTTON");
        ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    }
    // A building chosen on the construction panel's tab, turned once (so
    // that a building north of a road faces it) and placed with its corner
    // at the cell, joined to a road or (when `joined` is false) not; null
    // when it was not placed.
    spBuilding* PlaceBuilding(const char* tab, const char* button, std::int32_t x, std::int32_t y, bool joined = true)
    {
        const std::size_t before = World()->GetBuildings().size();
        ClickButton(tab);
        ClickButton(button);
        PressKey(kDikPeriod);
        ClickWorld(static_cast<float>(x), static_cast<float>(y));
        EXPECT_FALSE(Shown("WARNING_PANEL")) << button << ": " << Text("WARNING_TEXT_ZONE");
        if (Shown("WARNING_PANEL")) {
            m_Driver.ClickWidget("WARNING_OUTCOME_ICON");
            m_Driver.Step(2);
        }
        EXPECT_EQ(World()->GetBuildings().size(), before + 1) << button << " was not placed";
        if (World()->GetBuildings().size() != before + 1)
            return nullptr;
        spBuilding* b = World()->GetBuildings().back()->GetBuilding();
        EXPECT_TRUE(b && b->m_RoadConnected == (joined ? 1 : 0))
            << button << (joined ? " is off the road" : " is on a road");
        return b;
    }

    // A farm chosen with the road tool, turned once and placed at the
    // ground point beside the road; the tool is put back. Null when the
    // last building is no farm.
    spFarm* PlaceFarm(float x, float y)
    {
        ClickButton("OPEN_TRANSPORT");
        ClickButton("CONSTRUC_FARM_BUTTON");
        PressKey(kDikPeriod);
        const std::size_t before = World()->GetBuildings().size();
        ClickWorld(x, y);
        EXPECT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
        EXPECT_EQ(World()->GetBuildings().size(), before + 1) << "the farm was not placed";
        auto* farm = dynamic_cast<spFarm*>(World()->GetBuildings().back()->GetBuilding());
        ClickButton("PUTBACK_PANEL_BUTTON");
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        return farm;
    }
    // Waits (on the park's clock, at most that many ticks) until the
    // building is finished.
    void UntilBuilt(const spBuilding* b, int ticks = 3000)
    {
        for (int i = 0; i < ticks && b->m_State != spBUILDING_NOMINAL; ++i)
            TickPark();
        ASSERT_EQ(b->m_State, spBUILDING_NOMINAL);
    }

    // The line of the first show of the type in the list of ready-made
    // shows; -1 (a failure) when there is none.
    int ReadyMadeShowLine(std::int32_t type)
    {
        pwdShowDataBase* shows = World()->GetShowDataBase();
        for (int i = 0; shows && i < shows->GetCount(); ++i)
            if (shows->GetTemplate(i)->m_Value1 == type)
                return i;
        ADD_FAILURE() << "no show of type " << type << " among the ready-made shows";
        return -1;
    }
    // The ready-made show at the line chosen from the construction panel's
    // list and placed with its corner at the ground point.
    void PlaceReadyMadeShowAt(int line, float x, float y)
    {
        ClickButton("OPEN_CONSTRUCTION");
        ClickButton("OPEN_CONSTRUCTION_ATTRACTION_PREDEF");
        EXPECT_EQ(State(), pvwSTATE_PREDEFINED_SHOW);
        EXPECT_TRUE(m_Driver.ClickListLine("PREDEFINED_SHOW_LIST", line));
        EXPECT_TRUE(m_Driver.Step(2));
        ClickButton("PREDEFINED_SHOW_VALIDATE");
        ClickWorld(x, y, 1.5f);
        EXPECT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
    }

    // Ground near the cell where the show's arena fits, on the marker's
    // grid; false when there is none.
    bool GroundForArena(std::int32_t ex, std::int32_t ey, const pwdShowTemplate& shape, float ground[2])
    {
        const std::int32_t wall = pvwConstruction::WallSize(*Design(), IndexOf(Design()->m_Walls, "ShowArena"));
        ground[0] = ground[1] = -1.0f;
        for (std::int32_t dy = -100; dy <= 100 && ground[0] < 0.0f; dy += 8)
            for (std::int32_t dx = -60; dx <= 100 && ground[0] < 0.0f; dx += 8) {
                const float g[2] = {static_cast<float>((ex + dx) / wall * wall),
                                    static_cast<float>((ey + dy) / wall * wall)};
                pvwConstruction::Cell low, high;
                pvwConstruction::ShowCorners(g, shape.m_Width, shape.m_Height, wall, 0, low, high);
                if (SimPark()->CheckEnclosurePlacement(low.x, low.y, high.x, high.y, wall) == 0) {
                    ground[0] = g[0];
                    ground[1] = g[1];
                }
            }
        return ground[0] >= 0.0f;
    }
    // The dinosaur chosen on the dinosaur list: its panel opens on it.
    void SelectOnDinosaurList(const trsDinosaur* dinosaur)
    {
        ClickButton("OPEN_DINO_LIST_PANEL");
        bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
        ASSERT_NE(list, nullptr);
        int row = -1;
        for (std::size_t i = 0; i < list->GetListed().size(); ++i)
            if (list->GetListed()[i] == dinosaur)
                row = static_cast<int>(i);
        ASSERT_GE(row, 0) << "the dinosaur is not on the dinosaur list";
        ASSERT_LT(row, bvwDinosaurListPanel::kRows);
        ClickButton(("DINO_SNAPSHOT_SLOT" + std::to_string(row + 1)).c_str());
        ASSERT_EQ(State(), pvwSTATE_DINOSAUR_SELECTED);
    }

    // Closes the warning panel, checking that it shows the text.
    void ExpectWarningText(const std::string& text)
    {
        ASSERT_TRUE(Shown("WARNING_PANEL")) << "no warning (" << text << ")";
        EXPECT_EQ(Text("WARNING_TEXT_ZONE"), text);
        ASSERT_TRUE(m_Driver.ClickWidget("WARNING_OUTCOME_ICON"));
        ASSERT_TRUE(m_Driver.Step(2));
    }
    void ExpectWarning(const char* key) { ExpectWarningText(Localised(key)); }

    // Where the camera was last brought by ClickWorld or LookAt.
    float m_LookX = -1000.0f, m_LookY = -1000.0f;
};

// Every portrait of a dinosaur shows the whole animal inside its frame,
// with a margin and roughly centred, whatever its size class: in the park's
// dinosaur list, in the laboratory's, as a parent on the breeding page, in
// the dinosaur panel and in a show's cage panel. What a portrait draws is found by taking its draw
// handler away for a frame: the pixels that change. Drawing a portrait
// leaves the park dinosaur's own pose, its lean and its stride, as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "graph/kgAnim.h"
#include "graph/kgSkeletonResource.h"
#include "overlay_widget/koWidget.h"
#include "support/ParkSelection.h"
#include "support/ParkViewClicks.h"
#include "support/TextOnScreen.h"

namespace {

class PortraitPlayTest : public ParkViewClickFixture {
protected:
    pvwParkStateManager* States() const { return ParkInterface()->GetStateManager(); }
    bvwDinosaurListPanel* List() const { return ParkInterface()->GetInfoPanelController().GetDinosaurList(); }
    void Click(const char* widget)
    {
        ASSERT_TRUE(m_Driver.ClickWidget(widget)) << widget;
        ASSERT_TRUE(m_Driver.Step(2));
    }

    // One of the store's dinosaurs of each size class 0 to 3 (the first
    // species of the class), made in the park; null where the store has
    // none of that class.
    void MakeOneOfEachSize(trsDinosaur* (&sized)[4])
    {
        pwdWorldManager* world = Park()->GetWorld();
        spDinosaurStore* store = Park()->GetSimulation()->GetStore();
        for (std::int32_t i = 0; i < store->GetEntryCount(); ++i) {
            trsDinosaur* dinosaur = world->CreateDinosaur(store->GetEntry(i)->m_Genotype);
            ASSERT_NE(dinosaur, nullptr) << i;
            const std::int32_t size = dinosaur->GetDinosaur()->GetAttribute(saATTR_SIZE_CATEGORY);
            if (size >= 0 && size < 4 && !sized[size])
                sized[size] = dinosaur;
        }
    }

    // A show of the first template that has a cage, made on free ground near
    // the entrance; null when none could be made.
    trsShow* ShowWithACage()
    {
        pwdShowDataBase* shows = World()->GetShowDataBase();
        for (int index = 0; shows && index < shows->GetCount(); ++index) {
            const pwdShowTemplate* show = shows->GetTemplate(index);
            std::int32_t ax = -1, ay = -1, wall = 0;
            FreeSquareNearEntrance("ShowArena", std::max(show->m_Width, show->m_Height) + 8, ax, ay, wall);
            trsShow* made = ax < 0 ? nullptr : World()->CreateShowFromTemplate(ax + wall, ay + wall, 0, index);
            if (made && made->GetShow() && made->GetShow()->m_Cages.size() > 0)
                return made;
        }
        return nullptr;
    }
    // The show's first cage chosen in the park context, as a click on it
    // would choose it.
    void ChooseFirstCage(trsShow* show)
    {
        const stCage* cage = show->GetShow()->m_Cages.front();
        pvwParkContext& context = ParkInterface()->GetParkContext();
        context.m_pSelectedAttraction = show;
        for (std::size_t i = 0; i < show->m_Placements.size(); ++i)
            if (show->m_Placements[i].m_ElementID == cage->GetID())
                context.m_SelectedFeature = static_cast<std::int32_t>(i);
    }

    // Pages the dinosaur list to the dinosaur's row; the row, -1 when it is
    // on no page.
    std::int32_t RowOf(const trsDinosaur* dinosaur)
    {
        bvwDinosaurListPanel* list = List();
        for (int page = 0; list && page < 20; ++page) {
            for (std::int32_t row = 0; row < bvwDinosaurListPanel::kRows; ++row)
                if (list->GetRowButton(row) && list->GetRowButton(row)->IsVisible() && list->GetItem(row) == dinosaur)
                    return row;
            koWidget* down = m_Driver.FindWidget("DINO_SCROLL_DOWN");
            if (!down || !down->IsVisible() || !down->IsEnabled())
                break;
            m_Driver.ClickWidget("DINO_SCROLL_DOWN");
            m_Driver.Step(2);
        }
        return -1;
    }
    void BackToTheListsFirstPage()
    {
        for (int page = 0; page < 20; ++page) {
            koWidget* up = m_Driver.FindWidget("DINO_SCROLL_UP");
            if (!up || !up->IsVisible() || !up->IsEnabled())
                return;
            m_Driver.ClickWidget("DINO_SCROLL_UP");
            m_Driver.Step(2);
        }
    }

    // The portrait drawn over the widget sits inside the frame (a widget's
    // rectangle) with a margin, roughly in its middle, and is the animal
    // (a good share of the frame), not a fragment of it.
    void ExpectFramed(koWidget* widget, const koWidget* frame, const std::string& where)
    {
        ASSERT_TRUE(widget && widget->IsVisible()) << where;
        ASSERT_TRUE(m_Driver.Step(2)) << where;
        std::vector<std::uint32_t> with, without;
        ASSERT_TRUE(FramesWithAndWithoutDrawing(m_Driver, *widget, with, without)) << where << ": no portrait drawn";
        ASSERT_TRUE(m_Driver.Step(2)) << where;
        PixelBox box;
        const int count = ChangedIn(with, without, *widget, &box);
        ASSERT_GT(count, 40) << where << ": the portrait shows nothing";
        const float left = frame->GetX(), top = frame->GetY();
        const float right = left + frame->GetWidth() - 1.0f, bottom = top + frame->GetHeight() - 1.0f;
        const std::string at = where + ": drawn from (" + std::to_string(box.x0) + ", " + std::to_string(box.y0) +
                               ") to (" + std::to_string(box.x1) + ", " + std::to_string(box.y1) + ")";
        // Kept inside the frame with a margin of two pixels.
        EXPECT_GE(float(box.x0), left + 2.0f) << at << ", cut at the frame's left";
        EXPECT_LE(float(box.x1), right - 2.0f) << at << ", cut at the frame's right";
        EXPECT_GE(float(box.y0), top + 2.0f) << at << ", cut at the frame's top";
        EXPECT_LE(float(box.y1), bottom - 2.0f) << at << ", cut at the frame's bottom";
        // In the middle, give or take a sixth of the frame.
        EXPECT_NEAR(0.5f * float(box.x0 + box.x1), 0.5f * (left + right), frame->GetWidth() / 6.0f) << at;
        EXPECT_NEAR(0.5f * float(box.y0 + box.y1), 0.5f * (top + bottom), frame->GetHeight() / 6.0f) << at;
        // The animal at a size to be seen: along one side at least half the frame.
        EXPECT_TRUE(float(box.x1 - box.x0) >= 0.5f * frame->GetWidth() ||
                    float(box.y1 - box.y0) >= 0.5f * frame->GetHeight())
            << at << ", too small for its frame";
    }
};

} // namespace

TEST_F(PortraitPlayTest, EverySizeClassIsFramedWholeInTheListsTheBreedingPageAndTheDinosaurPanel)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(10));
    trsDinosaur* sized[4] = {};
    MakeOneOfEachSize(sized);
    for (int size = 0; size < 4; ++size)
        ASSERT_NE(sized[size], nullptr) << "the store sells no dinosaur of size class " << size;
    ASSERT_TRUE(m_Driver.Step(3));
    Park()->GetSimulation()->GetPark()->GetFinance().m_Balance = 200000;

    // The park's dinosaur list and the laboratory's: each size class's row.
    for (const char* place : {"park list", "laboratory list"}) {
        const bool lab = std::string(place) == "laboratory list";
        Click(lab ? "OPEN_LABORATORY" : "OPEN_DINO_LIST_PANEL");
        for (int size = 0; size < 4; ++size) {
            const std::string where = std::string(place) + ", size class " + std::to_string(size);
            const std::int32_t row = RowOf(sized[size]);
            ASSERT_GE(row, 0) << where << ": not listed";
            koWidget* button = List()->GetRowButton(row);
            ExpectFramed(button, button, where);
            BackToTheListsFirstPage();
        }
        if (!lab) {
            Click("OPEN_DINO_LIST_PANEL");
            continue;
        }
        // The breeding page: the small two as parents, then the large two.
        for (int pair = 0; pair < 2; ++pair) {
            for (int side = 0; side < 2; ++side) {
                Click(side == 0 ? "LEFT_PATIENT_LIGHT" : "RIGHT_PATIENT_LIGHT");
                const std::int32_t row = RowOf(sized[2 * pair + side]);
                ASSERT_GE(row, 0);
                koWidget* button = List()->GetRowButton(row);
                m_Driver.Click(static_cast<int>(button->GetX() + button->GetWidth() / 2.0f),
                               static_cast<int>(button->GetY() + button->GetHeight() / 2.0f));
                ASSERT_TRUE(m_Driver.Step(2));
                BackToTheListsFirstPage();
            }
            Click("SELECT_LAB_BREED");
            ASSERT_EQ(States()->GetCurrentID(), pvwSTATE_LAB_BREED);
            for (int side = 0; side < 2; ++side) {
                koWidget* snapshot = m_Driver.FindWidget(side == 0 ? "BREED_FATHER_SNAPSHOT" : "BREED_MOTHER_SNAPSHOT");
                ExpectFramed(snapshot, snapshot,
                             "breeding page, " + std::string(side == 0 ? "father" : "mother") + ", size class " +
                                 std::to_string(2 * pair + side));
            }
            Click("BREED_BACK");
        }
        Click("CANCEL_LAB_MENU");
    }

    // The dinosaur panel of each size class's dinosaur, selected.
    for (int size = 0; size < 4; ++size) {
        SelectInPark(m_Driver, ParkInterface(), sized[size], pvwSTATE_DINOSAUR_SELECTED);
        ExpectFramed(m_Driver.FindWidget("DINO_INFO_DINO_PIC_ZONE"), m_Driver.FindWidget("DINO_INFO_DINO_PIC"),
                     "dinosaur panel, size class " + std::to_string(size));
        m_Driver.RightClick(200, 300);
        ASSERT_TRUE(m_Driver.Step(2));
    }

    // The cage panel of a show's cage with each size class's dinosaur in it.
    trsShow* arena = ShowWithACage();
    ASSERT_NE(arena, nullptr) << "no show with a cage could be made";
    stShow* show = arena->GetShow();
    stCage* cage = show->m_Cages.front();
    for (int size = 0; size < 4; ++size) {
        show->AssignDinosaur(sized[size]->GetDinosaur(), cage);
        ASSERT_EQ(cage->m_pOccupant, sized[size]->GetDinosaur());
        ChooseFirstCage(arena);
        SelectInPark(m_Driver, ParkInterface(), arena, pvwSTATE_CAGE_SELECTED);
        koWidget* picture = m_Driver.FindWidget("CAGE_INFO_PIC_ZONE");
        ExpectFramed(picture, picture, "cage panel, size class " + std::to_string(size));
        show->UnassignDinosaur(sized[size]->GetDinosaur());
        m_Driver.RightClick(200, 300);
        ASSERT_TRUE(m_Driver.Step(2));
    }
}

// The portrait is posed on the park dinosaur's own skeleton: once its panel
// has drawn it, the dinosaur still leans with the slope it stands on and
// strides with its walk's root motion.
TEST_F(PortraitPlayTest, ADinosaurWhosePanelWasOpenedStillLeansOnASlopeAndStrides)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(3));
    const spParkHeightmap* map = SimPark()->GetHeightmap();
    ASSERT_NE(map, nullptr);
    // The island's steepest dry ground, across the body of a Triceratops.
    float steepest = 0.0f;
    std::int32_t sx = 0, sy = 0;
    for (std::int32_t y = 16; y < 1008; y += 4)
        for (std::int32_t x = 16; x < 1008; x += 4) {
            const float fx = float(x), fy = float(y);
            if (aacGetWorldHeight(map, fx, fy) < 20.0f)
                continue;
            const float slope =
                std::fabs(aacGetWorldHeight(map, fx + 3.0f, fy) - aacGetWorldHeight(map, fx - 3.0f, fy)) +
                std::fabs(aacGetWorldHeight(map, fx, fy + 3.0f) - aacGetWorldHeight(map, fx, fy - 3.0f));
            if (slope > steepest) {
                steepest = slope;
                sx = x;
                sy = y;
            }
        }
    ASSERT_GT(steepest, 2.0f) << "no slope on the island";
    // A Triceratops standing there in an enclosure, held still, in view.
    ASSERT_NE(World()->CreateFence(0, sx - 24, sy - 24, sx + 24, sy + 24), nullptr);
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Trike.gen");
    trsDinosaur* resident = World()->CreateDinosaur(genotype);
    ASSERT_NE(resident, nullptr);
    saDinosaur* dinosaur = resident->GetDinosaur();
    ASSERT_NE(dinosaur, nullptr);
    const float heading[2] = {1.0f, 0.0f};
    dinosaur->SetCell(sx, sy, heading);
    ASSERT_TRUE(m_Driver.Step(3));
    Clock()->Pause();
    ASSERT_NO_FATAL_FAILURE(Look(float(sx), float(sy)));
    ASSERT_TRUE(m_Driver.Step(3));
    auto* animator = dynamic_cast<aacDinosaurAnimator*>(resident->GetAnimator());
    ASSERT_NE(animator, nullptr);
    const kgSkeletonPose* pose = animator->GetPose();
    ASSERT_NE(pose, nullptr);
    ASSERT_GT(pose->GetBoneCount(), 0u);
    auto bones = [pose] {
        std::vector<kmVector3> out;
        for (std::uint32_t b = 0; b < pose->GetBoneCount(); ++b)
            out.push_back(pose->GetBone(b).m_World.GetPosition());
        return out;
    };
    const std::vector<kmVector3> leaning = bones();

    // A click on it opens its panel, which draws its portrait.
    ASSERT_NO_FATAL_FAILURE(ClickAt(dinosaur->m_Motion.m_Position[0], dinosaur->m_Motion.m_Position[1], 1.5f));
    ASSERT_TRUE(m_Driver.Step(2));
    ASSERT_EQ(State(), pvwSTATE_DINOSAUR_SELECTED);
    ASSERT_TRUE(m_Driver.FindWidget("DINO_INFO_PANEL")->IsVisible()) << "the click opened no panel";
    // It stands as it stood: leaning with the slope, every bone in place.
    const std::vector<kmVector3> after = bones();
    ASSERT_EQ(after.size(), leaning.size());
    float moved = 0.0f;
    for (std::size_t b = 0; b < after.size(); ++b)
        moved = std::max(moved, std::fabs(after[b].x - leaning[b].x) + std::fabs(after[b].y - leaning[b].y) +
                                    std::fabs(after[b].z - leaning[b].z));
    EXPECT_LT(moved, 0.01f) << "the portrait left the dinosaur standing otherwise";

    // It strides: walking, its root moves through the walk's cycle (the
    // animation's root motion, scaled to its stride and hips), not held at
    // the walk's start.
    std::uint32_t root = 0;
    ASSERT_TRUE(animator->GetSkeleton()->FindBone("Bip01", root));
    const float start[2] = {dinosaur->m_Motion.m_Position[0], dinosaur->m_Motion.m_Position[1]};
    const float target[2] = {start[0] + 20.0f, start[1]};
    dinosaur->m_Motion.SetAction(start, target, 0.0f, saMODE_UNTIL_TARGET, saACTION_WALK, true, true);
    Clock()->Resume();
    float lowest[3] = {1e9f, 1e9f, 1e9f}, highest[3] = {-1e9f, -1e9f, -1e9f};
    int walking = 0;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(m_Driver.Step());
        if (aacSlotOfMotionCode(dinosaur->m_Motion.m_CurrentAction) != saACTION_WALK ||
            animator->GetPosedSlot() != saACTION_WALK)
            continue;
        ++walking;
        const kmMatrix& local = pose->GetBone(root).m_Local;
        const float at[3] = {local._41, local._42, local._43};
        for (int k = 0; k < 3; ++k) {
            lowest[k] = std::min(lowest[k], at[k]);
            highest[k] = std::max(highest[k], at[k]);
        }
    }
    ASSERT_GT(walking, 5) << "the dinosaur never walked";
    EXPECT_GT(highest[0] - lowest[0] + highest[1] - lowest[1] + highest[2] - lowest[2], 0.01f)
        << "its root stays at the walk's start: no stride";
}

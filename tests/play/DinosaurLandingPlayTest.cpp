// A dinosaur is put where the player clicks. Two enclosures dragged with the
// fence tool; a Compsognathus, the cheapest dinosaur of the store, bought
// and clicked into the first one away from its middle stands on the spot
// clicked; picked from the dinosaur list and moved with its panel's
// teleport button into the second one, it lands where that one was clicked.
// Moved while its arrival still runs, the click is refused: the dinosaur
// stays, nothing is reserved in the other enclosure, and once it stands the
// move works.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "support/ParkViewClicks.h"

namespace {

class DinosaurLandingPlayTest : public ParkViewClickFixture {
protected:
    // An enclosure of the span dragged corner to corner with the fence tool
    // on a free square near the entrance; null when none was made.
    trsFence* DragEnclosure(std::int32_t span)
    {
        const std::size_t before = World()->GetFences().size();
        std::int32_t ax = -1, ay = -1, size = 0;
        FreeSquareNearEntrance(Design()->m_Walls[0].m_Name.GetText(), span, ax, ay, size);
        EXPECT_GE(ax, 0) << "no free square for an enclosure";
        if (ax < 0)
            return nullptr;
        ClickButton("OPEN_CONSTRUCTION");
        ClickButton("OPEN_CONSTRUCTION_FENCE");
        EXPECT_EQ(State(), pvwSTATE_FENCE_CONSTRUCTION);
        ClickWorld(static_cast<float>(ax + 4), static_cast<float>(ay + 4), 1.5f);
        ClickWorld(static_cast<float>(ax + span - 4), static_cast<float>(ay + span - 4), 1.5f);
        EXPECT_EQ(World()->GetFences().size(), before + 1) << "no enclosure at " << ax << "," << ay;
        if (World()->GetFences().size() != before + 1)
            return nullptr;
        trsFence* fence = World()->GetFences().back();
        // The right button leaves the enclosure's furnishing, then the tool.
        for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
            RightClickAt(static_cast<float>(ax + span / 2), static_cast<float>(ay + span / 2));
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        return fence;
    }

    // The store's line that sells the genotype file, -1 when none does.
    std::int32_t StoreLine(const char* genotype) const
    {
        const spDinosaurStore* store = Park()->GetSimulation()->GetStore();
        for (std::int32_t i = 0; i < store->GetEntryCount(); ++i) {
            const std::string path = store->GetEntry(i)->m_GenotypePath.GetText();
            if (path.size() >= std::strlen(genotype) &&
                path.compare(path.size() - std::strlen(genotype), std::string::npos, genotype) == 0)
                return i;
        }
        return -1;
    }

    // The ground point under the view pixel nearest the world point, which a
    // click there meets (ClickWorld clicks that pixel).
    void GroundUnderClick(float wx, float wy, float out[3])
    {
        int px = -1, py = -1;
        out[0] = out[1] = out[2] = 0.0f;
        ASSERT_TRUE(PixelOf(wx, wy, px, py));
        ASSERT_TRUE(Park()->GetParkScene()->Pick(px, py, out));
    }

    static float Apart(const float* a, const float* b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

    // A fresh park with two enclosures dragged side by side.
    void TwoEnclosures()
    {
        SilenceSound();
        StartAndOpenFreeGame();
        ASSERT_TRUE(m_Driver.Step(3));
        Clock()->Pause();
        port::srand(20261218u);
        m_pFirst = DragEnclosure(64);
        ASSERT_NE(m_pFirst, nullptr);
        m_pSecond = DragEnclosure(64);
        ASSERT_NE(m_pSecond, nullptr);
    }

    // A Compsognathus, the cheapest dinosaur of the store, bought and
    // clicked into the enclosure at the spot; the ground clicked goes to
    // clicked. Null when it was not placed.
    trsDinosaur* BuyCompyInto(const float spot[2], float clicked[3])
    {
        const std::int32_t line = StoreLine("Compy.gen");
        EXPECT_GE(line, 0) << "the store sells no Compsognathus";
        if (line < 0)
            return nullptr;
        ClickButton("OPEN_PURCHASE");
        EXPECT_EQ(State(), pvwSTATE_DINOSAUR_PURCHASE);
        {
            const UndrawnFrames undrawn(m_Driver);
            EXPECT_TRUE(m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", line));
            EXPECT_TRUE(m_Driver.Step(2));
        }
        ClickButton("DINO_ACHAT_SAVE_OUTCOME_SAVE");
        EXPECT_EQ(State(), pvwSTATE_FENCE_INSERTION);
        const std::size_t before = World()->GetDinosaurs().size();
        LookAt(spot[0], spot[1]);
        GroundUnderClick(spot[0], spot[1], clicked);
        ClickWorld(spot[0], spot[1]);
        EXPECT_EQ(World()->GetDinosaurs().size(), before + 1) << "the Compsognathus was not placed";
        if (World()->GetDinosaurs().size() != before + 1)
            return nullptr;
        trsDinosaur* compy = World()->GetDinosaurs().back();
        return compy->GetDinosaur() ? compy : nullptr;
    }

    // The dinosaur chosen on the dinosaur list, then its panel's teleport
    // button pressed.
    void PressTeleport(const trsDinosaur* dinosaur)
    {
        ASSERT_NO_FATAL_FAILURE(SelectOnDinosaurList(dinosaur));
        ClickButton("DINO_INFO_TELEPORTATION_ICON");
        ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    }

    // Cells of the enclosure's interior that the occupation grid gives to a
    // dinosaur.
    std::int32_t DinosaurCellsIn(const stFence* fence) const
    {
        const spOccupationGrid* grid = SimPark()->GetOccupationGrid();
        std::int32_t cells = 0;
        for (std::int32_t y = fence->GetY1(); y <= fence->GetY2(); ++y)
            for (std::int32_t x = fence->GetX1(); x <= fence->GetX2(); ++x)
                if (grid && grid->IsInside(x, y) && spOccCode(grid->At(x, y)) == spOCC_DINOSAUR)
                    ++cells;
        return cells;
    }

    // A point the fraction of the way across the enclosure.
    static void Across(const stFence* fence, float fraction, float out[2])
    {
        out[0] =
            static_cast<float>(fence->GetX1()) + fraction * static_cast<float>(fence->GetX2() - fence->GetX1()) + 0.5f;
        out[1] =
            static_cast<float>(fence->GetY1()) + fraction * static_cast<float>(fence->GetY2() - fence->GetY1()) + 0.5f;
    }

    trsFence* m_pFirst = nullptr;
    trsFence* m_pSecond = nullptr;
};

} // namespace

TEST_F(DinosaurLandingPlayTest, ABoughtDinosaurAndAMovedOneStandWhereTheyWereClicked)
{
    TwoEnclosures();
    ASSERT_FALSE(HasFatalFailure());
    const stFence* a = m_pFirst->GetFence();
    const stFence* b = m_pSecond->GetFence();

    // Bought in the store and clicked into the first enclosure a quarter of
    // the way across it: it stands on the cell clicked, not in the middle
    // nor on a spot drawn by chance.
    float spot[2];
    Across(a, 0.25f, spot);
    float clicked[3];
    trsDinosaur* compy = BuyCompyInto(spot, clicked);
    ASSERT_NE(compy, nullptr);
    saDinosaur* simulated = compy->GetDinosaur();
    ASSERT_TRUE(a->ContainsDinosaur(simulated));
    EXPECT_LT(Apart(simulated->m_Motion.m_Position, clicked), 1.5f)
        << "clicked at " << clicked[0] << "," << clicked[1] << ", it stands at " << simulated->m_Motion.m_Position[0]
        << "," << simulated->m_Motion.m_Position[1];
    // Its arrival runs on the park's clock, to its end.
    spEnclosureManager& enclosures = SimPark()->GetEnclosureManager();
    for (int i = 0; i < 200 && (State() != pvwSTATE_NEUTRAL || enclosures.FindActive(simulated)); ++i) {
        TickPark();
        ASSERT_TRUE(m_Driver.StepWithoutDrawing(1));
    }
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    ASSERT_EQ(enclosures.FindActive(simulated), nullptr) << "its arrival never ends";

    // Chosen on the dinosaur list and moved with its panel's teleport
    // button into the second enclosure, clicked three quarters of the way
    // across it: the transfer ends on the cell clicked.
    PressTeleport(compy);
    ASSERT_FALSE(HasFatalFailure());
    float target[2];
    Across(b, 0.75f, target);
    LookAt(target[0], target[1]);
    GroundUnderClick(target[0], target[1], clicked);
    ClickWorld(target[0], target[1]);
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
    const spTransfer* transfer = enclosures.FindActive(simulated);
    ASSERT_NE(transfer, nullptr) << "the move started no transfer";
    EXPECT_LT(Apart(transfer->m_Destination, clicked), 1.5f)
        << "clicked at " << clicked[0] << "," << clicked[1] << ", sent to " << transfer->m_Destination[0] << ","
        << transfer->m_Destination[1];
    for (int i = 0; i < 600 && enclosures.IsInTransfer(simulated); ++i)
        TickPark();
    ASSERT_FALSE(enclosures.IsInTransfer(simulated));
    EXPECT_TRUE(b->ContainsDinosaur(simulated));
    EXPECT_LT(Apart(simulated->m_Motion.m_Position, clicked), 1.5f)
        << "clicked at " << clicked[0] << "," << clicked[1] << ", it landed at " << simulated->m_Motion.m_Position[0]
        << "," << simulated->m_Motion.m_Position[1];
}

TEST_F(DinosaurLandingPlayTest, ADinosaurMovedWhileItStillArrivesStaysUntilItStands)
{
    TwoEnclosures();
    ASSERT_FALSE(HasFatalFailure());
    const stFence* a = m_pFirst->GetFence();
    const stFence* b = m_pSecond->GetFence();
    float spot[2];
    Across(a, 0.25f, spot);
    float clicked[3];
    trsDinosaur* compy = BuyCompyInto(spot, clicked);
    ASSERT_NE(compy, nullptr);
    saDinosaur* simulated = compy->GetDinosaur();
    spEnclosureManager& enclosures = SimPark()->GetEnclosureManager();
    // Shown once half its arrival has run; the rest still runs.
    for (int i = 0; i < 200 && State() != pvwSTATE_NEUTRAL; ++i) {
        TickPark();
        ASSERT_TRUE(m_Driver.StepWithoutDrawing(1));
    }
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    ASSERT_NE(enclosures.FindActive(simulated), nullptr) << "the arrival ended with the insertion";
    ASSERT_EQ(DinosaurCellsIn(b), 0);

    // Moved at once into the second enclosure: the click is refused while
    // it arrives, so the move stays open, it stays in the first enclosure,
    // and no cell of the second is held for it.
    PressTeleport(compy);
    ASSERT_FALSE(HasFatalFailure());
    float target[2];
    Across(b, 0.75f, target);
    LookAt(target[0], target[1]);
    ClickWorld(target[0], target[1]);
    EXPECT_EQ(State(), pvwSTATE_FENCE_INSERTION) << "a refused move closed as if it had been made";
    EXPECT_EQ(DinosaurCellsIn(b), 0) << "cells of the second enclosure held for a dinosaur that never comes";
    const spTransfer* arrival = enclosures.FindActive(simulated);
    ASSERT_NE(arrival, nullptr);
    EXPECT_EQ(arrival->m_Kind, spTRANSFER_ARRIVAL);
    EXPECT_TRUE(a->ContainsDinosaur(simulated));
    EXPECT_FALSE(b->ContainsDinosaur(simulated));

    // Once it stands, the same move clicked again is made.
    for (int i = 0; i < 200 && enclosures.IsInTransfer(simulated); ++i) {
        TickPark();
        ASSERT_TRUE(m_Driver.StepWithoutDrawing(1));
    }
    ASSERT_FALSE(enclosures.IsInTransfer(simulated));
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    GroundUnderClick(target[0], target[1], clicked);
    ClickWorld(target[0], target[1]);
    EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
    const spTransfer* transfer = enclosures.FindActive(simulated);
    ASSERT_NE(transfer, nullptr) << "the move started no transfer";
    EXPECT_EQ(transfer->m_Kind, spTRANSFER_FENCE_TO_FENCE);
    for (int i = 0; i < 600 && enclosures.IsInTransfer(simulated); ++i)
        TickPark();
    ASSERT_FALSE(enclosures.IsInTransfer(simulated));
    EXPECT_TRUE(b->ContainsDinosaur(simulated));
    EXPECT_FALSE(a->ContainsDinosaur(simulated));
    EXPECT_LT(Apart(simulated->m_Motion.m_Position, clicked), 1.5f);
}

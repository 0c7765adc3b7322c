// A dinosaur is put where the player clicks. Two enclosures dragged with the
// fence tool; a Compsognathus, the cheapest dinosaur of the store, bought
// and clicked into the first one away from its middle stands on the spot
// clicked; picked from the dinosaur list and moved with its panel's
// teleport button into the second one, it lands where that one was clicked.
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
};

} // namespace

TEST_F(DinosaurLandingPlayTest, ABoughtDinosaurAndAMovedOneStandWhereTheyWereClicked)
{
    SilenceSound();
    StartAndOpenFreeGame();
    ASSERT_TRUE(m_Driver.Step(3));
    Clock()->Pause();
    port::srand(20261218u);
    trsFence* first = DragEnclosure(64);
    ASSERT_NE(first, nullptr);
    trsFence* second = DragEnclosure(64);
    ASSERT_NE(second, nullptr);
    const stFence* a = first->GetFence();
    const stFence* b = second->GetFence();

    // Bought in the store and clicked into the first enclosure a quarter of
    // the way across it: it stands on the cell clicked, not in the middle
    // nor on a spot drawn by chance.
    const std::int32_t line = StoreLine("Compy.gen");
    ASSERT_GE(line, 0) << "the store sells no Compsognathus";
    ClickButton("OPEN_PURCHASE");
    ASSERT_EQ(State(), pvwSTATE_DINOSAUR_PURCHASE);
    {
        const UndrawnFrames undrawn(m_Driver);
        ASSERT_TRUE(m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", line));
        ASSERT_TRUE(m_Driver.Step(2));
    }
    ClickButton("DINO_ACHAT_SAVE_OUTCOME_SAVE");
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    const std::size_t before = World()->GetDinosaurs().size();
    const float spot[2] = {static_cast<float>(a->GetX1()) + 0.25f * static_cast<float>(a->GetX2() - a->GetX1()) + 0.5f,
                           static_cast<float>(a->GetY1()) + 0.25f * static_cast<float>(a->GetY2() - a->GetY1()) + 0.5f};
    LookAt(spot[0], spot[1]);
    float clicked[3];
    GroundUnderClick(spot[0], spot[1], clicked);
    ClickWorld(spot[0], spot[1]);
    ASSERT_EQ(World()->GetDinosaurs().size(), before + 1) << "the Compsognathus was not placed";
    trsDinosaur* compy = World()->GetDinosaurs().back();
    saDinosaur* simulated = compy->GetDinosaur();
    ASSERT_NE(simulated, nullptr);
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
    ClickButton("OPEN_DINO_LIST_PANEL");
    bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
    ASSERT_NE(list, nullptr);
    int row = -1;
    for (std::size_t i = 0; i < list->GetListed().size(); ++i)
        if (list->GetListed()[i] == compy)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0) << "the Compsognathus is not on the dinosaur list";
    ASSERT_LT(row, bvwDinosaurListPanel::kRows);
    ClickButton(("DINO_SNAPSHOT_SLOT" + std::to_string(row + 1)).c_str());
    ASSERT_EQ(State(), pvwSTATE_DINOSAUR_SELECTED);
    ClickButton("DINO_INFO_TELEPORTATION_ICON");
    ASSERT_EQ(State(), pvwSTATE_FENCE_INSERTION);
    const float target[2] = {
        static_cast<float>(b->GetX1()) + 0.75f * static_cast<float>(b->GetX2() - b->GetX1()) + 0.5f,
        static_cast<float>(b->GetY1()) + 0.75f * static_cast<float>(b->GetY2() - b->GetY1()) + 0.5f};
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

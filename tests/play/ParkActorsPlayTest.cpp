// The park's people and buildings as the player sees them: a free game with
// a restaurant, visitors come through the entrance, a keeper is hired, and
// a dinosaur is teleported into its enclosure. Each gets its graphics from
// the world manager's scene port, stands where the simulation holds it, and
// shows in the picture in its texture's colours (a keeper on a refill with
// his food crate); the buildings leave their shadows in the ground texture,
// a selected one takes the building marker; the teleport plays its effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "DISPLAY/Src/GraphActor/gacActor.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurScenePort.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "DISPLAY/Src/GraphBuilding/gpkAnimatedBuilding.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuildingShadowLayer.h"
#include "DISPLAY/Src/GraphEffect/gpkParkEffects.h"
#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkLandscapeTextureManager.h"
#include "DISPLAY/Src/GraphPark/gpkParkScene.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/MenuView/mvwMenuInterface.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "support/FramePixels.h"
#include "support/ParkPlay.h"

namespace {

class ParkActorsPlayTest : public ParkPlayFixture {
protected:
    // The centre of the pixels within 120 pixels of (x, y) that change when
    // the elements are switched on (the sky's slow drift elsewhere is not
    // counted); the count of them through changed, and their colours (as
    // 0xRRGGBB) through colours when asked, and the frame with them shown
    // through shown.
    bool ChangedCentre(const std::vector<gscElement*>& elements, float& x, float& y, int& changed,
                       std::vector<std::uint32_t>* colours = nullptr, std::vector<std::uint32_t>* shown = nullptr)
    {
        const float aroundX = x, aroundY = y;
        for (gscElement* e : elements)
            e->m_bEnabled = false;
        if (!m_Driver.Step(2))
            return false;
        int width = 0, height = 0;
        const std::vector<std::uint32_t> before = m_Driver.ReadFrame(width, height);
        for (gscElement* e : elements)
            e->m_bEnabled = true;
        if (!m_Driver.Step(2))
            return false;
        const std::vector<std::uint32_t> after = m_Driver.ReadFrame(width, height);
        if (after.size() != before.size() || after.size() != std::size_t(width) * std::size_t(height))
            return false;
        double sx = 0.0, sy = 0.0;
        changed = 0;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i)
                if (std::fabs(float(i) - aroundX) < 120.0f && std::fabs(float(j) - aroundY) < 120.0f &&
                    ColourDifference(after[std::size_t(j) * width + i], before[std::size_t(j) * width + i]) > 60) {
                    sx += i;
                    sy += j;
                    ++changed;
                    if (colours)
                        colours->push_back(after[std::size_t(j) * width + i] & 0xFFFFFFu);
                }
        if (shown)
            *shown = after;
        x = changed ? float(sx / changed) : -1.0f;
        y = changed ? float(sy / changed) : -1.0f;
        return true;
    }

    // How many of the colours lie near each of the palette's (0xAARRGGBB)
    // colours: the model's texture shows when its colours are there.
    static std::vector<int> NearPalette(const std::vector<std::uint32_t>& colours,
                                        std::initializer_list<std::uint32_t> palette)
    {
        std::vector<int> counts;
        for (std::uint32_t p : palette) {
            int n = 0;
            for (std::uint32_t c : colours)
                n += ColourDifference(c, p & 0xFFFFFFu) < 50 ? 1 : 0;
            counts.push_back(n);
        }
        return counts;
    }
};

} // namespace

TEST_F(ParkActorsPlayTest, PeopleAndBuildingsStandWhereTheSimulationHoldsThemAndATeleportFlashes)
{
    StartAndOpenFreeGame();
    ASSERT_TRUE(StepUntilTheCameraRests()) << "the park camera never comes to rest";
    gpkParkScene* scene = Park()->GetParkScene();
    pwdWorldManager* world = Park()->GetWorld();
    float ground[3];
    ASSERT_TRUE(scene->Pick(400, 300, ground));
    const std::int32_t cx = std::int32_t(ground[0]), cy = std::int32_t(ground[1]);

    // A restaurant (design 1) in the middle of the view; a keeper; visitors
    // of three profiles arrive.
    trsBuilding* restaurant = world->CreateBuilding(1, cx - 3, cy - 3, 0);
    ASSERT_NE(restaurant, nullptr);
    ASSERT_TRUE(m_Driver.Step(2));
    auto* building = dynamic_cast<gpkBuilding*>(restaurant->GetSceneElement());
    ASSERT_NE(building, nullptr) << "the restaurant got no graphics";
    trsEmployee* keeper = world->CreateEmployee(0);
    ASSERT_NE(keeper, nullptr);
    spPark* park = Park()->GetSimulation()->GetPark();
    for (std::int32_t profile : {0, 1, 7})
        park->m_Arrivals.push_back(profile);
    park->m_Events = 1;
    world->Tick(0.0f); // the world manager brings them in as in its frame task
    ASSERT_TRUE(m_Driver.Step(5));
    ASSERT_GE(world->GetVisitors().size(), 1u) << "no visitor came";
    auto* employee = dynamic_cast<gacEmployee*>(keeper->GetSceneElement());
    ASSERT_NE(employee, nullptr) << "the keeper got no graphics";

    // The restaurant is built: it shows the finished model from then on.
    spBuilding* simulated = restaurant->GetBuilding();
    ASSERT_NE(simulated, nullptr);
    EXPECT_TRUE(building->IsUnderConstruction());
    EXPECT_EQ(building->GetLevelIndex(0), 1); // the construction stage
    const float height = building->m_pWorldMatrix->_43;
    // (The building work is cut short: 45 s of it are not what is tested.)
    simulated->m_ConstructionTimer = simulated->GetRecord()->m_ConstructionTime - 0.05f;
    for (int i = 0; i < 100 && simulated->m_State == spBUILDING_CONSTRUCTION; ++i)
        ASSERT_TRUE(m_Driver.Step());
    ASSERT_NE(simulated->m_State, spBUILDING_CONSTRUCTION);
    ASSERT_TRUE(m_Driver.Step(2));
    EXPECT_EQ(building->GetLevelIndex(0), 0);
    EXPECT_TRUE(building->GetModel(0)->HaveEffectsStarted());
    // The completion redrew the ground texture, the buildings' shadows in
    // it; each building stands back at its height afterwards.
    const gpkBuildingShadowLayer* shadows = Park()->GetDinosaurScenePort()->GetShadowLayer();
    ASSERT_NE(shadows, nullptr);
    EXPECT_EQ(scene->GetLandscape()->GetTextureManager()->GetShadowLayer(), shadows);
    EXPECT_EQ(shadows->GetDrawnCount(), std::int32_t(Park()->GetDinosaurScenePort()->GetBuildings().size()));
    EXPECT_FLOAT_EQ(building->m_pWorldMatrix->_43, height);
    // Selected, the restaurant (6 x 6 cells) takes the building marker: its
    // frame is drawn around it.
    Clock()->Pause();
    ASSERT_TRUE(m_Driver.Step());
    {
        int width = 0, h = 0;
        const std::vector<std::uint32_t> unmarked = m_Driver.ReadFrame(width, h);
        building->SetMark(true);
        ASSERT_TRUE(m_Driver.Step());
        ASSERT_NE(g_pBuildingMarker, nullptr);
        EXPECT_EQ(g_pBuildingMarker->GetElement(), building);
        EXPECT_FLOAT_EQ(g_pBuildingMarker->GetSize(), 600.0f);
        const std::vector<std::uint32_t> marked = m_Driver.ReadFrame(width, h);
        ASSERT_EQ(marked.size(), unmarked.size());
        // (Pixels that turned white, the unlit marker's colour: cloud
        // shadows drift over the ground meanwhile.)
        int white = 0;
        for (std::size_t i = 0; i < marked.size(); ++i)
            white += ColourDifference(marked[i], 0xFFFFFFu) < 40 && ColourDifference(unmarked[i], 0xFFFFFFu) >= 40;
        EXPECT_GT(white, 40) << "the building marker's frame is not drawn";
    }
    building->SetMark(false);

    // The people are brought next to the restaurant, then followed for a
    // few frames: everyone stands where the simulation holds them.
    for (std::size_t i = 0; i < world->GetVisitors().size(); ++i)
        world->GetVisitors()[i]->GetVisitor()->SetPosition(cx - 6 + std::int32_t(i) * 3, cy + 6);
    keeper->GetEmployee()->SetPosition(cx + 6, cy);
    Clock()->Resume();
    ASSERT_TRUE(m_Driver.Step(2));
    Clock()->Pause();
    ASSERT_NE(building->m_pWorldMatrix, nullptr);
    EXPECT_NEAR(building->m_pWorldMatrix->_41, float(simulated->m_MinX + simulated->m_MaxX) * 0.5f, 0.01f);
    EXPECT_NEAR(building->m_pWorldMatrix->_42, float(simulated->m_MinY + simulated->m_MaxY) * 0.5f, 0.01f);
    std::vector<gscElement*> people;
    for (trsVisitor* r : world->GetVisitors()) {
        auto* visitor = dynamic_cast<gacVisitor*>(r->GetSceneElement());
        ASSERT_NE(visitor, nullptr) << "a visitor got no graphics";
        ASSERT_NE(visitor->m_pWorldMatrix, nullptr);
        const saVisitor* v = r->GetVisitor();
        if (visitor->m_LastState != 2) {
            EXPECT_NEAR(visitor->m_pWorldMatrix->_41, v->m_Position[0] + v->m_Phase, 0.5f);
            EXPECT_NEAR(visitor->m_pWorldMatrix->_42, v->m_Position[1] + v->m_Phase, 0.5f);
        }
        people.push_back(visitor);
    }
    const saEmployee* e = keeper->GetEmployee();
    EXPECT_NEAR(employee->m_pWorldMatrix->_41, e->m_Position[0], 0.5f);
    EXPECT_NEAR(employee->m_pWorldMatrix->_42, e->m_Position[1], 0.5f);
    people.push_back(employee);

    // The picture: the restaurant shows around its place (its kitchen smoke
    // stopped and a road taken as reaching it, so that neither the smoke
    // nor the not-connected icon above it moves the centre).
    simulated->m_RoadConnected = 1;
    building->GetModel(0)->StopEffects();
    const gscGraphicContext& context = *scene->GetGraphicContext();
    float px = 0.0f, py = 0.0f;
    // (Its middle: the walls are 3 units high.)
    kmVector3 middle = building->m_pWorldMatrix->GetPosition();
    middle.z += 1.5f;
    ASSERT_TRUE(ProjectToPicture(context, middle, px, py));
    float sx = px, sy = py;
    int changed = 0;
    std::vector<std::uint32_t> colours;
    ASSERT_TRUE(ChangedCentre({building}, sx, sy, changed, &colours));
    ASSERT_GT(changed, 20) << "the restaurant does not show";
    EXPECT_NEAR(sx, px, 35.0f) << changed << " pixels changed";
    EXPECT_NEAR(sy, py, 35.0f) << changed << " pixels changed";
    {
        // Its roof and walls carry the building atlas's colours (the red
        // roof tiles, the cream plaster of the walls); a model drawn without
        // its texture coordinates shows one blended colour.
        const std::vector<int> near = NearPalette(colours, {0xFFA04030u, 0xFFD8D4B8u});
        EXPECT_GE(near[0], 20) << "the restaurant's roof does not show its texture's colour";
        EXPECT_GE(near[1], 20) << "the restaurant's walls do not show their texture's colour";
    }
    // The people show too, drawn where they stand: the pixels they change
    // gather around the middle of their places on the picture.
    {
        float mx = 0.0f, my = 0.0f;
        for (gscElement* e : people) {
            kmVector3 at = e->m_pWorldMatrix->GetPosition();
            at.z += 0.9f; // the middle of a body
            ASSERT_TRUE(ProjectToPicture(context, at, px, py));
            mx += px / float(people.size());
            my += py / float(people.size());
        }
        px = mx;
        py = my;
    }
    sx = px;
    sy = py;
    ASSERT_TRUE(ChangedCentre(people, sx, sy, changed));
    EXPECT_GT(changed, 0) << "no visitor or keeper shows";
    EXPECT_NEAR(sx, px, 40.0f) << changed << " pixels changed";
    EXPECT_NEAR(sy, py, 40.0f) << changed << " pixels changed";
    {
        // The keeper wears his skin: his green shirt shows (his skin and hat
        // colours are too near the sand to tell apart). The visitors are
        // hidden meanwhile: their pictures change from frame to frame near
        // him, which is not his doing.
        for (gscElement* e : people)
            e->m_bEnabled = e == employee;
        colours.clear();
        std::vector<std::uint32_t> emptyHandedFrame, carryingFrame;
        ASSERT_TRUE(ProjectToPicture(context, employee->m_pWorldMatrix->GetPosition(), px, py));
        const float keeperX = px, keeperY = py;
        ASSERT_TRUE(ChangedCentre({employee}, px, py, changed, &colours, &emptyHandedFrame));
        EXPECT_GE(NearPalette(colours, {0xFF507030u})[0], 3) << "the keeper does not show his skin's colours";
        // On a refill he carries the food crate of his design, drawn with
        // him at the near level: the crate's red meat shows where he stands.
        const int redBefore = NearPalette(colours, {0xFFB8322Au})[0];
        keeper->GetEmployee()->SetActivity(saACTIVITY_REFILL);
        Clock()->Resume();
        ASSERT_TRUE(m_Driver.Step(2));
        Clock()->Pause();
        EXPECT_EQ(employee->GetToolNumber(), 0);
        ASSERT_NE(employee->GetToolMesh(), nullptr) << "the keeper took no tool";
        colours.clear();
        ASSERT_TRUE(ProjectToPicture(context, employee->m_pWorldMatrix->GetPosition(), px, py));
        ASSERT_TRUE(ChangedCentre({employee}, px, py, changed, &colours, &carryingFrame));
        // The crate is drawn over and beside him: where he stands the picture
        // differs from the one of him empty-handed.
        ASSERT_EQ(carryingFrame.size(), emptyHandedFrame.size());
        int width = 0, height = 0;
        m_Driver.ReadFrame(width, height);
        int crate = 0;
        for (int j = std::max(0, int(keeperY) - 15); j <= std::min(height - 1, int(keeperY) + 15); ++j)
            for (int i = std::max(0, int(keeperX) - 15); i <= std::min(width - 1, int(keeperX) + 15); ++i)
                crate += ColourDifference(carryingFrame[std::size_t(j) * width + i],
                                          emptyHandedFrame[std::size_t(j) * width + i]) > 60;
        EXPECT_GE(crate, 10) << "the crate adds nothing to the picture";
        EXPECT_GE(NearPalette(colours, {0xFFB8322Au})[0], redBefore + 10) << "the keeper's crate does not show";
        // Going home he puts it down.
        keeper->GetEmployee()->SetActivity(saACTIVITY_GO_HOME);
        Clock()->Resume();
        ASSERT_TRUE(m_Driver.Step(2));
        Clock()->Pause();
        EXPECT_EQ(employee->GetToolMesh(), nullptr);
        for (gscElement* e : people)
            e->m_bEnabled = true;
    }
    Clock()->Resume();

    // A dinosaur in an enclosure is teleported to another spot of it: the
    // effect flashes at both ends.
    trsFence* fence = world->CreateFence(0, cx + 20, cy - 30, cx + 80, cy + 30);
    ASSERT_NE(fence, nullptr);
    saGenotype genotype;
    genotype.LoadFile("DATA\\Design\\Scenario\\Genotype\\Rex.gen");
    trsDinosaur* rex = world->CreateDinosaur(genotype);
    ASSERT_NE(rex, nullptr);
    const float heading[2] = {1.0f, 0.0f};
    rex->GetDinosaur()->SetCell(cx + 40, cy, heading);
    ASSERT_TRUE(m_Driver.Step(3));
    ASSERT_NE(g_pParkEffects, nullptr);
    const std::int32_t before = g_pParkEffects->GetTeleports().GetStartedCount();
    const float to[2] = {float(cx + 60), float(cy + 10)};
    park->GetEnclosureManager().Reposition(rex->GetDinosaur(), to);
    ASSERT_TRUE(m_Driver.Step());
    EXPECT_EQ(g_pParkEffects->GetTeleports().GetStartedCount(), before + 2);
    const gpkEffectContainer* flash = g_pParkEffects->GetManager().Find(gpkTeleportEffects::kEffectName);
    ASSERT_NE(flash, nullptr);
    int running = 0;
    bool atDestination = false;
    for (std::size_t i = 0; i < flash->GetInstanceCount(); ++i) {
        const gpkEffectInstance* instance = flash->Get(std::int32_t(i));
        running += instance->m_bActive ? 1 : 0;
        atDestination = atDestination || (std::fabs(instance->m_Position.x - to[0]) < 0.01f &&
                                          std::fabs(instance->m_Position.y - to[1]) < 0.01f);
    }
    EXPECT_EQ(running, 2);
    EXPECT_TRUE(atDestination);
    // Started again at both ends every frame while the transfer runs (half a
    // second), then no more.
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(g_pParkEffects->GetTeleports().GetStartedCount(), before + 8);
    for (int i = 0; i < 50 && park->GetEnclosureManager().IsInTransfer(rex->GetDinosaur()); ++i)
        ASSERT_TRUE(m_Driver.Step());
    ASSERT_FALSE(park->GetEnclosureManager().IsInTransfer(rex->GetDinosaur()));
    const std::int32_t ended = g_pParkEffects->GetTeleports().GetStartedCount();
    EXPECT_LE(ended, before + 2 * 14) << "started past the transfer's half second";
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(g_pParkEffects->GetTeleports().GetStartedCount(), ended);

    // The dinosaur leaves: its effect sequence goes with it.
    const std::size_t players = g_pParkEffects->GetSequencer().GetPlayerCount();
    EXPECT_GE(players, 1u);
    world->DeleteActor(rex);
    ASSERT_TRUE(m_Driver.Step(3));
    EXPECT_EQ(g_pParkEffects->GetSequencer().GetPlayerCount(), players - 1);
}

// The buildings a player attaches to an attraction: the seats of the three
// sizes at a show arena (from the kit's switches) and the observation area
// at an enclosure (from the fence panel's switch). Each is placed by a click
// beside the middle or along each side of the attraction: its marker stands
// on that side the moment the pointer comes onto the view from the panel,
// against the outside of the wall, and the click builds exactly there,
// facing away from the wall. A road laid around the attraction reaches
// every door, and a visitor sent to each walks in through it. Visitors
// inside, and the spectators of a running show, load back where they stood.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "AI/Src/ParkBehavior/apVisitorBehavior.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "DISPLAY/Src/GraphActor/gacActor.h"
#include "DISPLAY/Src/GraphBuilding/gpkAnimatedBuilding.h"
#include "DISPLAY/Src/GraphBuilding/gpkBuilding.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "SIMU/Src/SimuActor/saPerson.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spRoadSegment.h"
#include "VIEW/Src/InfoView/ivwShowListPanel.h"
#include "VIEW/Src/ParkView/pvwParkState.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "support/ParkViewClicks.h"

namespace {

// In the order of the placement marker's numbers for them.
enum Side { kRight, kTop, kLeft, kBottom };
const char* const kSideNames[] = {"right", "top", "left", "bottom"};

// One building attached: the switch chosen, the side pointed at, and the
// pointer's place along that side in cells from its low end (x for the top
// and bottom sides, y for the left and right ones).
struct Attachment {
    const char* button;
    Side side;
    std::int32_t along;
};

// How the attraction is made.
enum Made { kDraggedArena, kEnclosure, kReadyMadeShow };

// One attraction and what is attached to it.
struct AttractionCase {
    const char* name;
    Made made;
    std::vector<Attachment> attachments;
};

// Every seat size on every side of an arena of 56 cells a side, the
// observation area on every side of an enclosure, every seat size on every
// side of the ready-made fight pit.
const AttractionCase kCases[] = {
    {"arena",
     kDraggedArena,
     {{"SWITCH_SEATS_SMALL", kRight, 8},
      {"SWITCH_SEATS_MEDIUM", kRight, 24},
      {"SWITCH_SEATS_LARGE", kRight, 40},
      {"SWITCH_SEATS_SMALL", kTop, 40},
      {"SWITCH_SEATS_MEDIUM", kTop, 8},
      {"SWITCH_SEATS_LARGE", kTop, 24},
      {"SWITCH_SEATS_SMALL", kLeft, 24},
      {"SWITCH_SEATS_MEDIUM", kLeft, 40},
      {"SWITCH_SEATS_LARGE", kLeft, 8},
      {"SWITCH_SEATS_SMALL", kBottom, 8},
      {"SWITCH_SEATS_MEDIUM", kBottom, 40},
      {"SWITCH_SEATS_LARGE", kBottom, 24}}},
    {"enclosure",
     kEnclosure,
     {{"SWITCH_OBSERVATION_AREA", kRight, 28},
      {"SWITCH_OBSERVATION_AREA", kTop, 28},
      {"SWITCH_OBSERVATION_AREA", kLeft, 28},
      {"SWITCH_OBSERVATION_AREA", kBottom, 28}}},
    {"ready-made show",
     kReadyMadeShow,
     {{"SWITCH_SEATS_SMALL", kRight, 4},
      {"SWITCH_SEATS_MEDIUM", kRight, 12},
      {"SWITCH_SEATS_LARGE", kRight, 20},
      {"SWITCH_SEATS_SMALL", kTop, 20},
      {"SWITCH_SEATS_MEDIUM", kTop, 4},
      {"SWITCH_SEATS_LARGE", kTop, 12},
      {"SWITCH_SEATS_SMALL", kLeft, 12},
      {"SWITCH_SEATS_MEDIUM", kLeft, 20},
      {"SWITCH_SEATS_LARGE", kLeft, 4},
      {"SWITCH_SEATS_SMALL", kBottom, 4},
      {"SWITCH_SEATS_MEDIUM", kBottom, 20},
      {"SWITCH_SEATS_LARGE", kBottom, 12}}},
};

class AttachedBuildingPlayTest : public ParkViewClickFixture {
protected:
    gpkHelperInterface* Marker() const { return Park()->GetParkScene()->GetHelper(); }

    // The fight pit chosen from the list of ready-made shows and placed
    // north of the entrance road, where the dragged arena goes, on the
    // marker's grid; the kit then opens on it.
    stAttraction* PlaceReadyMadeShow()
    {
        const int chosen = ReadyMadeShowLine(3);
        if (chosen < 0)
            return nullptr;
        const std::int32_t wall = pvwConstruction::WallSize(*Design(), IndexOf(Design()->m_Walls, "ShowArena"));
        const float ground[2] = {static_cast<float>((m_EX + 8) / wall * wall),
                                 static_cast<float>((m_EY - 60) / wall * wall)};
        LookAt(ground[0] + 16.0f, ground[1] + 16.0f);
        PlaceReadyMadeShowAt(chosen, ground[0], ground[1]);
        EXPECT_EQ(State(), pvwSTATE_CONSTRUCTION_KIT);
        return World()->GetShows().empty() ? nullptr : World()->GetShows().front()->GetShow();
    }

    // The attraction dragged corner to corner north of the entrance road
    // (where the first park's enclosure goes), with the kit or the fence
    // panel, which stays open on it; or a ready-made show placed there.
    stAttraction* BuildAttraction(Made made)
    {
        if (made == kReadyMadeShow)
            return PlaceReadyMadeShow();
        const bool show = made == kDraggedArena;
        ClickButton("OPEN_CONSTRUCTION");
        ClickButton(show ? "OPEN_CONSTRUCTION_KIT" : "OPEN_CONSTRUCTION_FENCE");
        EXPECT_EQ(State(), show ? pvwSTATE_CONSTRUCTION_KIT : pvwSTATE_FENCE_CONSTRUCTION);
        LookAt(static_cast<float>(m_EX + 40), static_cast<float>(m_EY - 44));
        ClickWorld(static_cast<float>(m_EX + 8), static_cast<float>(m_EY - 76), 1.5f);
        ClickWorld(static_cast<float>(m_EX + 72), static_cast<float>(m_EY - 12), 1.5f);
        if (show)
            return World()->GetShows().empty() ? nullptr : World()->GetShows().front()->GetShow();
        return World()->GetFences().empty() ? nullptr : World()->GetFences().front()->GetFence();
    }

    // The switch chosen, the pointer moved in one jump from the panel onto
    // the view 1.5 cells outside the wall, the marker looked at, the click.
    // The new building, null when none was made.
    spBuilding* Attach(const stAttraction& a, const Attachment& at)
    {
        const std::int32_t x1 = a.GetX1(), y1 = a.GetY1(), x2 = a.GetX2(), y2 = a.GetY2();
        float px = 0.0f, py = 0.0f;
        switch (at.side) {
        case kRight: px = static_cast<float>(x2) + 2.5f, py = static_cast<float>(y1 + at.along); break;
        case kLeft: px = static_cast<float>(x1) - 1.5f, py = static_cast<float>(y1 + at.along); break;
        case kTop: px = static_cast<float>(x1 + at.along), py = static_cast<float>(y2) + 2.5f; break;
        case kBottom: px = static_cast<float>(x1 + at.along), py = static_cast<float>(y1) - 1.5f; break;
        }
        int x = -1, y = -1;
        if (!PixelOnScreen(px, py, x, y, 0.45f)) {
            ADD_FAILURE() << "no view pixel over " << px << "," << py;
            return nullptr;
        }
        const pwdBuildingRecord& design =
            Design()->m_Buildings[pvwConstruction::FindBuildingDesign(Design(), at.button)];
        const std::int32_t width = design.m_Data.m_Width, depth = design.m_Data.m_Depth;
        ClickButton(at.button);
        EXPECT_EQ(Marker()->GetMode(), 5) << "no attached building chosen";

        // Where the marker must stand: against the wall's outside, along
        // the side at the pointer, within the side's length.
        std::int32_t mx = 0, my = 0;
        const auto clamp = [&](std::int32_t v, std::int32_t lo, std::int32_t hi) {
            return v < lo ? lo : (v > hi ? hi : v);
        };
        switch (at.side) {
        case kRight: mx = x2 + 1, my = clamp(y1 + at.along, y1, y2 + 1 - width); break;
        case kLeft: mx = x1 - depth, my = clamp(y1 + at.along, y1, y2 + 1 - width); break;
        case kTop: mx = clamp(x1 + at.along, x1, x2 + 1 - width), my = y2 + 1; break;
        case kBottom: mx = clamp(x1 + at.along, x1, x2 + 1 - width), my = y1 - depth; break;
        }
        // The pointer jumps from the switch onto the view: the marker is
        // there in the first frame, shown as a place to build.
        // (The move reaches the program at the end of the frame MoveMouse
        // steps; the next is the first one drawn after it.)
        m_Driver.MoveMouse(x, y);
        EXPECT_TRUE(m_Driver.Step(1));
        EXPECT_EQ(Marker()->m_position[0], static_cast<float>(mx)) << "the marker is not on the side pointed at";
        EXPECT_EQ(Marker()->m_position[1], static_cast<float>(my)) << "the marker is not on the side pointed at";
        // (The marker numbers the sides as Side does.)
        EXPECT_EQ(Marker()->GetRotation(), static_cast<std::int32_t>(at.side));
        EXPECT_TRUE(Marker()->m_valid) << "free ground shown as no place to build";

        const std::size_t before = World()->GetBuildings().size();
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.Click(x, y);
        }
        EXPECT_TRUE(m_Driver.Step(1));
        EXPECT_FALSE(Shown("WARNING_PANEL")) << Text("WARNING_TEXT_ZONE");
        if (Shown("WARNING_PANEL")) {
            m_Driver.ClickWidget("WARNING_OUTCOME_ICON");
            m_Driver.Step(2);
        }
        if (World()->GetBuildings().size() != before + 1) {
            ADD_FAILURE() << "nothing was built";
            return nullptr;
        }
        spBuilding* b = World()->GetBuildings().back()->GetBuilding();
        if (!b)
            return nullptr;
        EXPECT_EQ(b->GetRecord(), &design.m_Data);
        // Built where the marker stood, its door away from the wall: right
        // +x (1), top +y (2), left -x (3), bottom -y (0).
        EXPECT_EQ(b->m_MinX, mx);
        EXPECT_EQ(b->m_MinY, my);
        const std::int32_t facing[] = {1, 2, 3, 0};
        EXPECT_EQ(b->m_Rotation, facing[at.side]);
        const bool across = at.side == kRight || at.side == kLeft;
        EXPECT_EQ(b->m_MaxX - b->m_MinX + 1, across ? depth : width);
        EXPECT_EQ(b->m_MaxY - b->m_MinY + 1, across ? width : depth);
        switch (at.side) {
        case kRight: EXPECT_EQ(b->m_Access1X, b->m_MaxX + 1); break;
        case kLeft: EXPECT_EQ(b->m_Access1X, b->m_MinX - 1); break;
        case kTop: EXPECT_EQ(b->m_Access1Y, b->m_MaxY + 1); break;
        case kBottom: EXPECT_EQ(b->m_Access1Y, b->m_MinY - 1); break;
        }
        return b;
    }

    // The behaviour of the park's visitor with this simulation id; null once
    // it has left the park (its behaviour is freed then).
    apVisitorBehavior* VisitorWithId(std::int32_t id) const
    {
        apBehaviorManager* behaviors = Park()->GetBehaviorManager();
        for (std::size_t i = 0; i < behaviors->GetVisitorCount(); ++i) {
            apVisitorBehavior* v = behaviors->GetVisitor(i);
            if (v->GetVisitor() && v->GetVisitor()->GetID() == id)
                return v;
        }
        return nullptr;
    }

    // A visitor of the park sent to the building walks the roads to its
    // door and goes in. The park holds nothing yet to amuse a visitor (no
    // show runs), and one whose fun runs out goes home: the one with the
    // most fun left is sent, the walk fits within it. It is followed by its
    // id from tick to tick, as one that leaves the park takes its behaviour
    // with it.
    void ExpectVisitorComesIn(spBuilding* b, const std::string& what)
    {
        apBehaviorManager* behaviors = Park()->GetBehaviorManager();
        apVisitorBehavior* visitor = nullptr;
        for (int second = 0; second < 600 && !visitor; ++second) {
            for (std::size_t i = 0; i < behaviors->GetVisitorCount(); ++i) {
                apVisitorBehavior* v = behaviors->GetVisitor(i);
                if (v->GetState() == apHUMAN_WALKING && !v->IsLeaving() && !v->GetVisitor()->m_Leave &&
                    v->GetDestination() != b &&
                    (!visitor ||
                     v->GetVisitor()->m_Needs[saVISITOR_FUN] > visitor->GetVisitor()->m_Needs[saVISITOR_FUN]))
                    visitor = v;
            }
            if (!visitor)
                RunPark(1.0);
        }
        ASSERT_NE(visitor, nullptr) << "no visitor walks in the park";
        const std::int32_t id = visitor->GetVisitor()->GetID();
        const saVisitor* person = visitor->GetVisitor();
        std::int32_t needs[saVISITOR_NEED_COUNT] = {};
        visitor->SetState(apHUMAN_IDLE);
        visitor->SetDestination(b);
        visitor->ComputeRoute(b->m_RoadJunction.m_X, b->m_RoadJunction.m_Y);
        ASSERT_EQ(visitor->GetResult(), 1) << what << ": no road leads to its door";
        float last[2] = {0.0f, 0.0f};
        for (int tick = 0; tick < 20000 && visitor->GetState() != apHUMAN_INSIDE; ++tick) {
            last[0] = person->m_Position[0];
            last[1] = person->m_Position[1];
            for (int n = 0; n < saVISITOR_NEED_COUNT; ++n)
                needs[n] = person->m_Needs[n];
            TickPark();
            visitor = VisitorWithId(id);
            ASSERT_NE(visitor, nullptr) << what << ": the visitor sent there left the park after " << tick
                                        << " ticks, last at " << last[0] << "," << last[1] << " (the door at "
                                        << b->m_Access1X << "," << b->m_Access1Y << ") with fun " << needs[0]
                                        << ", rest " << needs[1] << ", food " << needs[2];
        }
        ASSERT_EQ(visitor->GetState(), apHUMAN_INSIDE) << what << ": the visitor did not get in";
        EXPECT_EQ(visitor->GetCurrentBuilding(), b) << what;
        // The last step outside was taken at the door.
        EXPECT_LE(std::fabs(last[0] - static_cast<float>(b->m_Access1X)), 1.5f) << what << ": came in beside its door";
        EXPECT_LE(std::fabs(last[1] - static_cast<float>(b->m_Access1Y)), 1.5f) << what << ": came in beside its door";
    }

    // Every attachment of the case placed, the road laid, the visitors
    // sent in.
    void Play(const AttractionCase& c)
    {
        SilenceSound();
        StartAndOpenFreeGame();
        ASSERT_TRUE(m_Driver.Step(3));
        Clock()->Pause();
        EntranceRoadEnd(m_EX, m_EY);
        Finance().m_Balance = 1000000;

        stAttraction* attraction = BuildAttraction(c.made);
        ASSERT_NE(attraction, nullptr) << "no " << c.name;
        std::vector<spBuilding*> built;
        for (const Attachment& at : c.attachments) {
            SCOPED_TRACE(std::string(at.button) + " on the " + kSideNames[at.side] + " side");
            spBuilding* b = Attach(*attraction, at);
            if (HasFatalFailure())
                return;
            if (b)
                built.push_back(b);
        }
        ASSERT_EQ(built.size(), c.attachments.size());
        // The right button leaves the building, then the attraction.
        for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
            RightClickAt(static_cast<float>(m_EX + 40), static_cast<float>(m_EY - 44));
        ASSERT_EQ(State(), pvwSTATE_NEUTRAL);

        // A road from the entrance around the attraction, a road tile's width
        // beyond the attached buildings.
        const std::int32_t depth = built.front()->GetRecord()->m_Depth;
        const std::int32_t left = attraction->GetX1() - depth - 4, right = attraction->GetX2() + depth + 1;
        const std::int32_t bottom = attraction->GetY1() - depth - 4, top = attraction->GetY2() + depth + 1;
        DragRoad({{m_EX, m_EY}, {right, m_EY}, {right, bottom}, {left, bottom}, {left, top}, {right, top}});
        if (HasFatalFailure())
            return;
        for (std::size_t i = 0; i < built.size(); ++i)
            EXPECT_TRUE(built[i]->m_RoadConnected) << c.attachments[i].button << " on the "
                                                   << kSideNames[c.attachments[i].side] << " side is off the road";

        // Built, and visited.
        for (int second = 0; second < 600; ++second) {
            bool done = true;
            for (const spBuilding* b : built)
                done = done && b->m_State == spBUILDING_NOMINAL;
            if (done)
                break;
            RunPark(1.0);
        }
        for (std::size_t i = 0; i < built.size(); ++i) {
            const std::string what =
                std::string(c.attachments[i].button) + " on the " + kSideNames[c.attachments[i].side] + " side";
            EXPECT_EQ(built[i]->m_State, spBUILDING_NOMINAL) << what << " is not finished";
            ExpectVisitorComesIn(built[i], what);
        }
    }

    // The graphics of the simulated building.
    gpkBuilding* GraphicsOf(const spBuilding* b) const
    {
        for (trsBuilding* r : World()->GetBuildings())
            if (r->GetBuilding() == b)
                return dynamic_cast<gpkBuilding*>(r->GetSceneElement());
        return nullptr;
    }

    // A free game held with money enough, the attraction made and the
    // building attached to it from its switch, the tool left with right
    // clicks: the park back in its neutral state.
    spBuilding* MadeWithAttached(Made made, const Attachment& at, stAttraction*& attraction)
    {
        SilenceSound();
        StartAndOpenFreeGame();
        EXPECT_TRUE(m_Driver.Step(3));
        Clock()->Pause();
        EntranceRoadEnd(m_EX, m_EY);
        Finance().m_Balance = 1000000;
        attraction = BuildAttraction(made);
        if (!attraction)
            return nullptr;
        spBuilding* b = Attach(*attraction, at);
        for (int i = 0; i < 3 && State() != pvwSTATE_NEUTRAL; ++i)
            RightClickAt(static_cast<float>(m_EX + 40), static_cast<float>(m_EY - 44));
        EXPECT_EQ(State(), pvwSTATE_NEUTRAL);
        return b;
    }

    // Who is inside a building and where each one stands.
    struct Standing {
        std::vector<std::int32_t> ids;
        std::vector<float> places;
    };
    static Standing StandingIn(const spOccupantSet& inside)
    {
        Standing s;
        for (std::int32_t i = 0; i < inside.GetCount(); ++i) {
            s.ids.push_back(inside.Get(i)->GetID());
            s.places.push_back(inside.Get(i)->m_Position[0]);
            s.places.push_back(inside.Get(i)->m_Position[1]);
        }
        return s;
    }
    // Every one of them back inside, where it stood.
    void ExpectStandingAsBefore(const Standing& s)
    {
        for (std::size_t i = 0; i < s.ids.size(); ++i) {
            const apVisitorBehavior* v = VisitorWithId(s.ids[i]);
            ASSERT_NE(v, nullptr) << "visitor " << s.ids[i] << " did not come back";
            EXPECT_EQ(v->GetState(), apHUMAN_INSIDE) << "visitor " << s.ids[i];
            EXPECT_EQ(v->GetVisitor()->m_Position[0], s.places[2 * i])
                << "visitor " << s.ids[i] << " moved by the load";
            EXPECT_EQ(v->GetVisitor()->m_Position[1], s.places[2 * i + 1])
                << "visitor " << s.ids[i] << " moved by the load";
        }
    }

    // Saves the running park as the options panel does; the file's bytes.
    std::string SaveAs(const char* fileName)
    {
        EXPECT_TRUE(ParkInterface()->SaveToSlot(fileName, NarrowToWide(krString("Seats"))));
        return m_Driver.ReadFile((std::string("save/") + fileName).c_str());
    }

    // Two Stegosaurus of a fed enclosure put in the show's cages on the cage
    // panel and the show unlocked on the show list; then the park run to
    // the show's hour: the contestants carried into their cages, the run,
    // the spectators in the seats.
    void RunWithSpectators(stShow* show, const spBuilding* seats)
    {
        trsFence* fence = FedEnclosure(false);
        ASSERT_NE(fence, nullptr);
        ASSERT_GE(show->m_Cages.size(), 2u);
        for (const stCage* cage : show->m_Cages) {
            const trsDinosaur* d = Buy(fence, "Stego");
            ASSERT_NE(d, nullptr);
            for (int tick = 0; tick < 300 && !SimPark()->GetEnclosureManager().GetActive().empty(); ++tick)
                TickPark();
            ASSERT_NO_FATAL_FAILURE(AssignOnCagePanel(cage, d, -1));
        }
        ASSERT_EQ(show->m_Validity, stSHOW_VALID) << "problem " << show->m_Problem;
        const std::int32_t slot = show->m_ScheduleSlot;
        ASSERT_GE(slot, 1);
        ASSERT_LE(slot, ivwShowListPanel::kRows);
        ClickButton("OPEN_SHOW_LIST_PANEL");
        ClickButton(("ATTRACTION_LIST_UNLOCK" + std::to_string(slot)).c_str());
        ClickButton("OPEN_SHOW_LIST_PANEL");
        ASSERT_TRUE(show->m_Enabled) << "the show list did not unlock the show";
        const spOccupantSet& inside = seats->m_Occupants;
        for (int second = 0; second < 900 && (show->m_State != stSHOW_MAIN || inside.GetCount() == 0); ++second)
            RunPark(1.0);
        ASSERT_EQ(show->m_State, stSHOW_MAIN) << "the show did not run at its hour";
        ASSERT_GT(inside.GetCount(), 0) << "nobody watches the show from its seats";
    }

    std::int32_t m_EX = 0, m_EY = 0;
};

} // namespace

TEST_F(AttachedBuildingPlayTest, SeatsOfEverySizeGoWhereTheirMarkerStandsOnEverySideOfAnArena) { Play(kCases[0]); }

TEST_F(AttachedBuildingPlayTest, TheObservationAreaGoesWhereItsMarkerStandsOnEverySideOfAnEnclosure)
{
    Play(kCases[1]);
}

// A ready-made show's walls end on the roads' grid as a dragged arena's do:
// the road around it reaches the seats on all four sides.
TEST_F(AttachedBuildingPlayTest, SeatsOfEverySizeOnEverySideOfAReadyMadeShowAreReachedByTheRoad) { Play(kCases[2]); }

// Visitors inside an observation area: more come than it has seats, and one
// stands where it came in; the park saved, loaded back and saved again
// writes the same bytes, every visitor where it stood.
TEST_F(AttachedBuildingPlayTest, VisitorsInAnObservationAreaLoadBackWhereTheyStood)
{
    stAttraction* attraction = nullptr;
    spBuilding* b = MadeWithAttached(kEnclosure, {"SWITCH_OBSERVATION_AREA", kRight, 28}, attraction);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    const std::int32_t depth = b->GetRecord()->m_Depth;
    const std::int32_t right = attraction->GetX2() + depth + 1;
    DragRoad({{m_EX, m_EY}, {right, m_EY}, {right, attraction->GetY1()}});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(b->m_RoadConnected);
    for (int second = 0; second < 600 && b->m_State != spBUILDING_NOMINAL; ++second)
        RunPark(1.0);
    ASSERT_EQ(b->m_State, spBUILDING_NOMINAL);
    LookAt(static_cast<float>(b->m_MinX), static_cast<float>(b->m_MinY));
    const gpkBuilding* graphics = GraphicsOf(b);
    ASSERT_NE(graphics, nullptr);
    const std::size_t seats = graphics->GetModel(0)->GetSeats().size();
    ASSERT_GT(b->GetRecord()->m_OccupantCapacity, static_cast<std::int32_t>(seats) + 1);

    // More visitors than it has seats sent there at once; they walk in.
    apBehaviorManager* behaviors = Park()->GetBehaviorManager();
    std::vector<std::int32_t> sent;
    for (int second = 0; second < 600 && sent.size() < seats + 2; ++second) {
        for (std::size_t i = 0; i < behaviors->GetVisitorCount() && sent.size() < seats + 2; ++i) {
            apVisitorBehavior* v = behaviors->GetVisitor(i);
            if (v->GetState() != apHUMAN_WALKING || v->IsLeaving() || v->GetVisitor()->m_Leave ||
                v->GetDestination() == b)
                continue;
            v->SetState(apHUMAN_IDLE);
            v->SetDestination(b);
            v->ComputeRoute(b->m_RoadJunction.m_X, b->m_RoadJunction.m_Y);
            ASSERT_EQ(v->GetResult(), 1) << "no road leads to its door";
            sent.push_back(v->GetVisitor()->GetID());
        }
        if (sent.size() < seats + 2)
            RunPark(1.0);
    }
    ASSERT_EQ(sent.size(), seats + 2) << "too few visitors walk in the park";
    // They come and go: until one inside is not on the seat of its place
    // in the list (it came in when the seats were taken, or took the seat
    // of one gone before it), which a seating anew would move.
    const spOccupantSet& inside = b->m_Occupants;
    const auto shuffled = [&] {
        const auto& held = graphics->GetModel(0)->GetSeats();
        for (std::int32_t i = 0; i < inside.GetCount() && i < static_cast<std::int32_t>(held.size()); ++i) {
            const gacActor* occupant = held[static_cast<std::size_t>(i)].m_pOccupant;
            if (!occupant || occupant->GetPerson() != inside.Get(i))
                return true;
        }
        return false;
    };
    for (int tick = 0; tick < 20000 && !shuffled(); ++tick)
        TickPark();
    ASSERT_TRUE(shuffled()) << "the visitors never took the seats out of turn";
    // Where each one inside stands.
    const Standing standing = StandingIn(inside);

    const std::string saved = SaveAs("slot001.sav");
    ASSERT_GT(saved.size(), 64u);
    ASSERT_TRUE(ParkInterface()->LoadFromSlot("save/slot001.sav"));
    ASSERT_TRUE(m_Driver.Step());
    ASSERT_NO_FATAL_FAILURE(ExpectStandingAsBefore(standing));
    EXPECT_TRUE(SaveAs("slot002.sav") == saved) << "the loaded park saves other bytes";
}

// A ready-made fight pit with small seats on the road, two Stegosaurus of
// a fed enclosure in its cages (the cage panel) and the show unlocked on
// the show list: at its hour visitors come to its seats to watch. During
// the run the park is saved from the options panel, loaded from the menu
// held and saved again: the same bytes, every spectator where it stood.
TEST_F(AttachedBuildingPlayTest, SpectatorsOfARunningShowLoadBackWhereTheyStood)
{
    stAttraction* made = nullptr;
    spBuilding* seats = MadeWithAttached(kReadyMadeShow, {"SWITCH_SEATS_SMALL", kRight, 4}, made);
    ASSERT_NE(seats, nullptr);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    auto* show = static_cast<stShow*>(made);
    const std::int32_t right = show->GetX2() + seats->GetRecord()->m_Depth + 1;
    DragRoad({{m_EX, m_EY}, {right, m_EY}, {right, show->GetY1()}});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(seats->m_RoadConnected);

    ASSERT_NO_FATAL_FAILURE(RunWithSpectators(show, seats));

    // The run watched on the program's frames, the arena in view. (The
    // park's ticks leave the seats' graphics out: the spectators stand where
    // they came in, as those who find the seats taken do.)
    const spOccupantSet& inside = seats->m_Occupants;
    LookAt(0.5f * static_cast<float>(show->GetX1() + show->GetX2()),
           0.5f * static_cast<float>(show->GetY1() + show->GetY2()));
    Clock()->Resume();
    ASSERT_TRUE(m_Driver.Step(20));
    Clock()->Pause();
    ASSERT_EQ(show->m_State, stSHOW_MAIN);
    const Standing standing = StandingIn(inside);

    std::string first;
    ASSERT_NO_FATAL_FAILURE(SaveAndLoadBackHeld("seats", first));
    ASSERT_NO_FATAL_FAILURE(ExpectStandingAsBefore(standing));
    ExpectSavedAgainAs("seats", first);
}

// Small seats on the fight pit's top side, the road coming down to their
// door from the entrance road and ending there: the stand lies beyond the
// road's last tile, beside its end. Spectators who have had enough of the
// park while they watch come out at once, scattered over the stand and the
// road, and head for the way out; the road's nearest point lies across the
// grass from the stand, and they go out by the door, on the walkways all
// the way out of the park.
TEST_F(AttachedBuildingPlayTest, SpectatorsLeavingTheParkFromTheStandGoOutByTheRoad)
{
    stAttraction* made = nullptr;
    spBuilding* seats = MadeWithAttached(kReadyMadeShow, {"SWITCH_SEATS_SMALL", kTop, 10}, made);
    ASSERT_NE(seats, nullptr);
    ASSERT_EQ(State(), pvwSTATE_NEUTRAL);
    auto* show = static_cast<stShow*>(made);
    const std::int32_t doorX = seats->m_Access1X, doorY = seats->m_Access1Y;
    const std::int32_t tileX = doorX / 4 * 4;
    DragRoad({{m_EX, m_EY}, {tileX, m_EY}, {tileX, doorY}});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(seats->m_RoadConnected);
    // The road's last tile begins left of the stand and ends at the door's
    // row: the grass lies between the stand and the tile's corner.
    const spRoadSegment* last = SimPark()->GetRoadNetwork().FindSegmentAt(doorX, doorY);
    ASSERT_NE(last, nullptr);
    ASSERT_LT(last->m_X0, seats->m_MinX);
    ASSERT_EQ(last->m_Y0, doorY);
    ASSERT_EQ(seats->m_MaxY + 1, doorY);

    ASSERT_NO_FATAL_FAILURE(RunWithSpectators(show, seats));
    // Every spectator has had enough of the park, as one whose need runs
    // out has.
    apBehaviorManager* behaviors = Park()->GetBehaviorManager();
    std::vector<std::int32_t> leaving;
    for (std::size_t i = 0; i < behaviors->GetVisitorCount(); ++i) {
        apVisitorBehavior* v = behaviors->GetVisitor(i);
        if (v->GetState() == apHUMAN_INSIDE && v->GetCurrentBuilding() == seats) {
            v->GetVisitor()->m_Leave = 1;
            leaving.push_back(v->GetVisitor()->GetID());
        }
    }
    ASSERT_FALSE(leaving.empty());

    // Out of the seats and out of the park, on the walkways; some set out
    // from the stand.
    int fromTheStand = 0;
    std::size_t out = 0;
    for (int tick = 0; tick < 40000 && out < leaving.size(); ++tick) {
        TickPark();
        out = 0;
        for (const std::int32_t id : leaving) {
            const apVisitorBehavior* v = VisitorWithId(id);
            if (!v || v->GetVisitor()->m_Gone) {
                ++out;
                continue;
            }
            const saVisitor* person = v->GetVisitor();
            if (v->GetState() != apHUMAN_WALKING)
                continue;
            ASSERT_TRUE(OnWalkway(person))
                << "visitor " << id << " leaving the seats at (" << person->m_Position[0] << ", "
                << person->m_Position[1] << ") heading (" << person->m_Direction[0] << ", " << person->m_Direction[1]
                << "), the door at (" << doorX << ", " << doorY << ")";
            if (v->IsLeaving() && apHumanBehavior::Holds(seats, person->m_CellX, person->m_CellY) &&
                (person->m_CellX != doorX || person->m_CellY != doorY))
                ++fromTheStand;
        }
    }
    EXPECT_EQ(out, leaving.size()) << "spectators leaving the park never reached its way out";
    EXPECT_GT(fromTheStand, 0) << "no spectator set out from the stand";
}

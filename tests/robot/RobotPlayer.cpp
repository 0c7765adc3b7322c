// The robot player: from a seed it plays a free game through the park
// screen's own panels, buttons and clicks (nothing a player cannot do),
// choosing at random among what a player does, more often what a player does
// often, with park time run between its actions. While it plays it checks
// what a player takes for granted and reports every breach with the seed
// and the steps that lead to it.
//
// The seed, the park days and whether every step is printed come from the
// environment (TAVO_ROBOT_SEED, TAVO_ROBOT_DAYS, TAVO_ROBOT_TRACE); the
// script tools/robot runs seeds side by side and replays one.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "AI/Src/ParkBehavior/apHumanBehavior.h"
#include "AI/Src/ParkBehavior/apfRoadPath.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"
#include "APPLI/Src/TavoAppli/taCheatCommands.h"
#include "APPLI/Src/TavoResident/trsBuilding.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "Port/crt/PortRand.h"
#include "Port/dinput/DInput.h"
#include "DISPLAY/Src/GraphPark/gpkHelperInterface.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwShowListPanel.h"
#include "VIEW/Src/MenuView/mvwStateOptions.h"
#include "VIEW/Src/ParkView/pvwParkContext.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ParkView/pvwStateFenceInsertion.h"
#include "overlay_widget/koWidgetScrollBar.h"
#include "support/ParkViewClicks.h"

namespace {

int RobotEnvInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// The processor time the calling thread has used, in seconds: a frame's cost
// whatever else the machine runs.
double RobotThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

// The construction panel's buildings: the tab and the building's button.
struct RobotBuildingButton {
    const char* tab;
    const char* button;
};
constexpr RobotBuildingButton kRobotBuildings[] = {
    {"CONSTRUCTION_BUILDINGS_BUTTON", "BUILD_RESTAURANT_BUTTON"},
    {"CONSTRUCTION_BARAQUES_BUTTON", "BUILD_SNACKBAR_BUTTON"},
    {"CONSTRUCTION_SOUVENIRS_BUTTON", "BUILD_GIFTSHOP_BUTTON"},
    {"CONSTRUCTION_FOUNTAIN_BUTTON", "BUILD_TOILETS_BUTTON"},
    {"CONSTRUCTION_TREEDECO_BUTTON", "BUILD_STATUE_BUTTON"},
    {"CONSTRUCTION_BLACKBOX_BUTTON", "BUILD_PARKOFFICE_BUTTON"},
};
// The lunch box panel's foods, by food-source key (0-4 plants, 5-9 meat).
constexpr const char* kRobotFoods[] = {"GRASS", "FERNS", "FRUIT", "GRAIN", "HAY",
                                       "MEAT",  "FISH",  "GOAT",  "PIG",   "CARCASS"};

// The P key's scancode: the park's pause key.
constexpr int kDikP = 0x19;
// Game seconds of a park day.
constexpr double kRobotDaySeconds = 660.0;
// A frame that takes this much processor time is one a player would call
// frozen (the sanitized build runs several times slower than a release).
constexpr double kRobotSlowFrameSeconds = 8.0;

class RobotPlayer : public ParkViewClickFixture {
protected:
    void SetUp() override
    {
        m_Seed = static_cast<unsigned>(RobotEnvInt("TAVO_ROBOT_SEED", 1));
        m_Days = RobotEnvInt("TAVO_ROBOT_DAYS", 1);
        m_Trace = RobotEnvInt("TAVO_ROBOT_TRACE", 0) != 0;
        m_Random.seed(m_Seed);
        SilenceSound();
        // Even seeds play full screen, as the start commands may ask: there
        // a screen size chosen on the menu's options page sets the display
        // mode. Odd seeds play in the shipped window, where it sets none.
        m_FullScreen = m_Seed % 2 == 0;
        if (m_FullScreen) {
            std::string start = m_Driver.ReadFile("data/config/start.ini");
            const std::size_t at = start.find("kgFullScreen 0");
            ASSERT_NE(at, std::string::npos);
            start[at + 13] = '1';
            m_Driver.WriteFile("data/config/start.ini", start);
        }
        // The free game's page: the first island and one of the three
        // difficulties, then Start.
        ASSERT_TRUE(m_Driver.Start());
        ASSERT_TRUE(m_Driver.Step(3));
        ASSERT_TRUE(m_Driver.ClickWidget("FREE_GAME_BUTTON"));
        m_Driver.Step(2);
        ASSERT_TRUE(m_Driver.ClickListLine("ISLAND_LIST", 0));
        static const char* const kDifficulties[] = {"FREE_EASY_BUTTON", "FREE_MIDDLE_BUTTON", "FREE_HARD_BUTTON"};
        ASSERT_TRUE(m_Driver.ClickWidget(kDifficulties[(m_Seed / 3) % 3]));
        m_Driver.Step(2);
        ASSERT_TRUE(m_Driver.ClickWidget("FREE_START_BUTTON"));
        StepUntilMode(vwmMODE_PARK);
        ASSERT_NE(Park(), nullptr);
        ASSERT_TRUE(m_Driver.Step(3));
        Clock()->Pause();
        port::srand(m_Seed);
        EntranceRoadEnd(m_EX, m_EY);
        ResetWatch();
    }

    // --- the steps and the breaches ---

    // Records a step of the play (printed at once when tracing).
    void Log(const std::string& what)
    {
        char head[96];
        const papParkApplication* app = Park();
        if (spPark* park = app && app->GetSimulation() ? app->GetSimulation()->GetPark() : nullptr) {
            const spParkClock& clock = park->GetScheduleManager().GetClock();
            std::snprintf(head, sizeof head, "step %zu (day %d, %.0f s): ", m_Steps.size() + 1, clock.m_Day,
                          static_cast<double>(clock.m_Time));
        } else {
            // On the menu: no park, no park time.
            std::snprintf(head, sizeof head, "step %zu (menu): ", m_Steps.size() + 1);
        }
        m_Steps.push_back(head + what);
        if (m_Trace)
            std::printf("%s\n", m_Steps.back().c_str());
    }
    // A breach of what a player takes for granted, once per key.
    void Breach(const std::string& key, const std::string& what)
    {
        if (!m_Reported.insert(key).second)
            return;
        std::string report =
            "BREACH seed " + std::to_string(m_Seed) + " at step " + std::to_string(m_Steps.size()) + ": " + what;
        std::printf("%s\n", report.c_str());
        m_Breaches.push_back(report);
        if (!m_Trace && m_Breaches.size() == 1) {
            std::printf("  the steps that lead to it (tools/robot --replay %u --days %d):\n", m_Seed, m_Days);
            for (const std::string& step : m_Steps)
                std::printf("    %s\n", step.c_str());
        }
        std::fflush(stdout);
    }

    // --- tolerant input: a refusal is what a player's action may earn ---

    // Whether the widget and every panel it lies on are shown: a click on
    // a widget of a hidden panel would land on what lies under it.
    bool OnScreen(const char* name) const
    {
        const krTreeNode* node = m_Driver.FindWidget(name);
        if (!node)
            return false;
        for (; node; node = node->GetParent())
            if (!static_cast<const koWidget*>(node)->IsVisible())
                return false;
        return true;
    }
    bool Press(const char* name)
    {
        const UndrawnFrames undrawn(m_Driver);
        if (!OnScreen(name) || !m_Driver.ClickWidget(name)) {
            if (m_Trace)
                std::printf("    (no button %s)\n", name);
            return false;
        }
        const bool running = m_Driver.Step(2);
        if (m_Trace && Park())
            std::printf("    (pressed %s: state %d, %zu buildings)\n", name, State(), World()->GetBuildings().size());
        return running;
    }
    // A click on a world point; false when the point is not on the screen.
    bool TapWorld(float x, float y, float tolerance = 1.5f)
    {
        int px = -1, py = -1;
        if (std::fabs(x - m_LookX) > 32.0f || std::fabs(y - m_LookY) > 32.0f)
            LookAt(x, y);
        // A point under a panel or off the screen: the player scrolls to it.
        if (!PixelOf(x, y, px, py, tolerance))
            LookAt(x, y);
        if (!PixelOf(x, y, px, py, tolerance)) {
            if (m_Trace)
                std::printf("    (no pixel over %.1f, %.1f)\n", static_cast<double>(x), static_cast<double>(y));
            return false;
        }
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.MoveMouse(px, py);
        m_Driver.Step(2);
        m_Driver.Click(px, py);
        return m_Driver.Step(1);
    }
    void RightTap(float x, float y)
    {
        int px = -1, py = -1;
        if (!PixelOf(x, y, px, py, 6.0f)) {
            px = 300;
            py = 300;
        }
        const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
        const UndrawnFrames undrawn(m_Driver);
        m_Driver.MoveMouse(px, py);
        m_Driver.Step(1);
        port::win32::InjectMouseButton(window, 3, true, px, py);
        m_Driver.Step(1);
        port::win32::InjectMouseButton(window, 3, false, px, py);
        m_Driver.Step(1);
    }
    // Closes a refusal the last action earned; its text goes to the log. The
    // same box tells of a lost game, which may come up while an action's
    // frames run: answered, it starts the park again.
    void CloseRefusal()
    {
        for (int i = 0; i < 3 && Shown("WARNING_PANEL"); ++i) {
            if (AnswerLoss())
                continue;
            Log("  refused: " + Text("WARNING_TEXT_ZONE"));
            Press("WARNING_OUTCOME_ICON");
        }
        if (Shown("REQUEST_PANEL"))
            Press("REQUEST_VALIDATE_ICON");
    }
    // Back to the park's neutral state the way a player leaves a tool.
    void BackToNeutral()
    {
        CloseRefusal();
        for (int i = 0; i < 6 && State() != pvwSTATE_NEUTRAL; ++i) {
            const std::int32_t state = State();
            if (state <= pvwSTATE_LAB_FRIDGE) {
                for (const char* out : {"BREED_BACK", "CLONE_BACK", "MODIFY_BACK", "FRIDGE_BACK", "CANCEL_LAB_MENU"})
                    if (Press(out))
                        break;
            } else if (state == pvwSTATE_SELLING) {
                Press("OPEN_SELLING");
            } else if (state == pvwSTATE_DINOSAUR_PURCHASE) {
                Press("DINO_ACHAT_SAVE_OUTCOME_CANCEL");
            } else if (i % 2 == 1 ||
                       !(Press("CONSTRUCTION_BUILDINGS_PUTBACK_BUTTON") || Press("PUTBACK_PANEL_BUTTON"))) {
                RightTap(m_LookX, m_LookY);
            }
            CloseRefusal();
        }
        if (State() != pvwSTATE_NEUTRAL) {
            Log("  could not leave state " + std::to_string(State()));
            Breach("stuck-state-" + std::to_string(State()),
                   "no button or click leads back to the park from state " + std::to_string(State()));
        }
    }

    // --- where things go ---

    std::int32_t Pick(std::int32_t lo, std::int32_t hi)
    {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(m_Random);
    }
    bool Chance(int percent) { return Pick(0, 99) < percent; }
    template <class List>
    auto PickOf(const List& list) -> decltype(*list.begin())
    {
        auto it = list.begin();
        std::advance(it, Pick(0, static_cast<std::int32_t>(list.size()) - 1));
        return *it;
    }
    // A cell on a road of the park, on the road grid; false with no road.
    bool RoadPoint(std::int32_t& x, std::int32_t& y, bool& alongX)
    {
        const auto& segments = SimPark()->GetRoadNetwork().GetSegments();
        if (segments.empty())
            return false;
        const spRoadSegment* s = PickOf(segments);
        alongX = s->m_Y0 == s->m_Y1;
        const std::int32_t t = Pick(0, 1000);
        x = s->m_X0 + (s->m_X1 - s->m_X0) * t / 1000;
        y = s->m_Y0 + (s->m_Y1 - s->m_Y0) * t / 1000;
        return true;
    }
    std::int32_t Grid(std::int32_t v) const { return v / 4 * 4; }

    // --- the actions ---

    // A road dragged from a road of the park: a straight run out of it,
    // sometimes turning once, or up to a building placed earlier.
    void LayRoad()
    {
        std::int32_t x = 0, y = 0;
        bool alongX = true;
        if (!RoadPoint(x, y, alongX))
            return;
        std::vector<std::array<std::int32_t, 2>> points{{Grid(x), Grid(y)}};
        const auto& buildings = World()->GetBuildings();
        if (!buildings.empty() && Chance(30)) {
            const spBuilding* b = PickOf(buildings)->GetBuilding();
            if (b && !b->m_RoadConnected)
                RoadTo(b->m_Access1X, b->m_Access1Y);
            return;
        } else {
            const std::int32_t length = 4 * Pick(2, 16) * (Chance(50) ? 1 : -1);
            std::array<std::int32_t, 2> next = points.back();
            (alongX ? next[1] : next[0]) += length;
            points.push_back(next);
            if (Chance(40)) {
                std::array<std::int32_t, 2> turn = points.back();
                (alongX ? turn[0] : turn[1]) += 4 * Pick(2, 12) * (Chance(50) ? 1 : -1);
                points.push_back(turn);
            }
            std::string path;
            for (const auto& p : points)
                path += " (" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ")";
            Log("road through" + path);
        }
        if (!Press("OPEN_TRANSPORT") || !Press("CONSTRUC_ROAD_BUTTON"))
            return BackToNeutral();
        for (const auto& p : points) {
            if (!TapWorld(static_cast<float>(p[0]), static_cast<float>(p[1])) || Shown("WARNING_PANEL"))
                break;
        }
        CloseRefusal();
        RightTap(static_cast<float>(points.back()[0]), static_cast<float>(points.back()[1]));
        RightTap(static_cast<float>(points.back()[0]), static_cast<float>(points.back()[1]));
        BackToNeutral();
        CheckJoins("after a road was laid");
    }

    // Offsets from the clicked cell: the two doors, then the footprint's
    // corners.
    struct Shape {
        std::int32_t door1[2], door2[2], min[2], max[2];
    };
    std::uint16_t Occupation(std::int32_t x, std::int32_t y) const
    {
        const spOccupationGrid* grid = SimPark()->GetOccupationGrid();
        return grid && grid->IsInside(x, y) ? spOccCode(grid->At(x, y)) : spOCC_BLOCKED;
    }
    // A click cell where the building would stand on free ground with both
    // doors on a road (against) or both a few cells off it, as a player
    // moves the marker until it shows that; false when none is found.
    bool SpotFor(const Shape& shape, bool against, std::int32_t& x, std::int32_t& y)
    {
        std::vector<std::array<std::int32_t, 2>> tries;
        for (std::int32_t dy = -16; dy <= 16; ++dy)
            for (std::int32_t dx = -16; dx <= 16; ++dx)
                tries.push_back({x + dx, y + dy});
        std::shuffle(tries.begin(), tries.end(), m_Random);
        for (const auto& t : tries) {
            bool free = true;
            for (std::int32_t cy = t[1] + shape.min[1]; cy <= t[1] + shape.max[1] && free; ++cy)
                for (std::int32_t cx = t[0] + shape.min[0]; cx <= t[0] + shape.max[0] && free; ++cx)
                    free = Occupation(cx, cy) == spOCC_FREE;
            if (!free)
                continue;
            const std::uint16_t d1 = Occupation(t[0] + shape.door1[0], t[1] + shape.door1[1]);
            const std::uint16_t d2 = Occupation(t[0] + shape.door2[0], t[1] + shape.door2[1]);
            if (against ? (d1 == spOCC_ROAD && d2 == spOCC_ROAD) : (d1 == spOCC_FREE && d2 == spOCC_FREE)) {
                x = t[0];
                y = t[1];
                return true;
            }
        }
        return false;
    }

    // A building of the construction panel, or the transport panel's farm or
    // station, turned 0-3 times and placed beside a road: mostly against it,
    // sometimes a few cells off.
    void PlaceABuilding(int kind, int turnsWanted = -1)
    {
        std::int32_t x = 0, y = 0;
        bool alongX = true;
        if (!RoadPoint(x, y, alongX))
            return;
        const int turns = turnsWanted >= 0 ? turnsWanted : Pick(0, 3);
        const std::string key = std::to_string(kind) + "/" + std::to_string(turns);
        const auto learned = m_Shapes.find(key);
        if (learned == m_Shapes.end() || !SpotFor(learned->second, Chance(75), x, y))
            (alongX ? y : x) += (Chance(50) ? 1 : -1) * Pick(2, 8);
        const char* tab = nullptr;
        const char* button = nullptr;
        if (kind < 6) {
            tab = kRobotBuildings[kind].tab;
            button = kRobotBuildings[kind].button;
        } else {
            button = kind == 6 ? "CONSTRUC_FARM_BUTTON" : "CONSTRUC_METRO_BUTTON";
        }
        Log(std::string("place ") + button + " turned " + std::to_string(turns) + " at (" + std::to_string(x) + ", " +
            std::to_string(y) + ")");
        const std::size_t before = World()->GetBuildings().size();
        if (tab) {
            if (!Press("OPEN_BUILDING") || !Press(tab) || !Press(button))
                return BackToNeutral();
        } else if (!Press("OPEN_TRANSPORT") || !Press(button)) {
            return BackToNeutral();
        }
        for (int i = 0; i < turns; ++i) {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.PressKey(kDikPeriod);
        }
        TapWorld(static_cast<float>(x), static_cast<float>(y), 0.45f);
        CloseRefusal();
        BackToNeutral();
        if (World()->GetBuildings().size() == before + 1) {
            const spBuilding* b = World()->GetBuildings().back()->GetBuilding();
            m_Shapes[key] = {{b->m_Access1X - x, b->m_Access1Y - y},
                             {b->m_Access2X - x, b->m_Access2Y - y},
                             {b->m_MinX - x, b->m_MinY - y},
                             {b->m_MaxX - x, b->m_MaxY - y}};
            Log("  built at (" + std::to_string(b->m_MinX) + ", " + std::to_string(b->m_MinY) + "), door (" +
                std::to_string(b->m_Access1X) + ", " + std::to_string(b->m_Access1Y) + ")" +
                (b->m_RoadConnected ? ", on the road at (" + std::to_string(b->m_RoadJunction.m_X) + ", " +
                                          std::to_string(b->m_RoadJunction.m_Y) + ")"
                                    : ", off the road"));
        } else {
            Log("  not built");
        }
        CheckJoins("after a building was placed");
    }

    // An enclosure dragged corner to corner off a road, a lunch box set into
    // one of its walls and a road led to the lunch door.
    void FenceAnEnclosure()
    {
        if (World()->GetFences().size() >= 4)
            return;
        std::int32_t x = 0, y = 0;
        bool alongX = true;
        if (!RoadPoint(x, y, alongX))
            return;
        const std::int32_t w = 4 * Pick(m_Rich ? 14 : 6, m_Rich ? 24 : 18),
                           h = 4 * Pick(m_Rich ? 14 : 6, m_Rich ? 24 : 18);
        const std::int32_t gap = 4 * Pick(2, 5);
        std::int32_t x0 = Grid(x), y0 = Grid(y);
        if (alongX)
            y0 = Chance(50) ? y0 + gap : y0 - gap - h;
        else
            x0 = Chance(50) ? x0 + gap : x0 - gap - w;
        // Mostly free, even ground, as the marker shows it; sometimes where
        // the player happens to drag.
        if (Chance(75)) {
            const std::int32_t size = pvwConstruction::WallSize(*Design(), 0);
            std::int32_t fx = -1, fy = -1;
            FreeSquareNear(x0, y0, std::max(w, h), size, fx, fy);
            if (fx >= 0) {
                x0 = fx;
                y0 = fy;
            }
        }
        Log("enclosure (" + std::to_string(x0) + ", " + std::to_string(y0) + ") to (" + std::to_string(x0 + w) + ", " +
            std::to_string(y0 + h) + ")");
        const std::size_t before = World()->GetFences().size();
        if (!Press("OPEN_CONSTRUCTION") || !Press("OPEN_CONSTRUCTION_FENCE"))
            return BackToNeutral();
        LookAt(static_cast<float>(x0 + w / 2), static_cast<float>(y0 + h / 2));
        if (TapWorld(static_cast<float>(x0), static_cast<float>(y0)) && !Shown("WARNING_PANEL"))
            TapWorld(static_cast<float>(x0 + w), static_cast<float>(y0 + h));
        CloseRefusal();
        if (World()->GetFences().size() != before + 1)
            return BackToNeutral();
        stFence* fence = World()->GetFences().back()->GetFence();
        const int wall = Pick(0, 3);
        const float mx = 0.5f * static_cast<float>(fence->GetX1() + fence->GetX2());
        const float my = 0.5f * static_cast<float>(fence->GetY1() + fence->GetY2());
        Log("  walled (" + std::to_string(fence->GetX1()) + ", " + std::to_string(fence->GetY1()) + ") to (" +
            std::to_string(fence->GetX2()) + ", " + std::to_string(fence->GetY2()) + "), a lunch box in wall " +
            std::to_string(wall));
        const std::size_t buildings = World()->GetBuildings().size();
        // The pointer moved across the wall until the box goes in, as a
        // player finds the wall with the marker.
        if (Press("FENCE_LUNCHBOX_BUTTON")) {
            for (int across = -2; across <= 3 && World()->GetBuildings().size() == buildings; ++across) {
                const float x = wall == 0 ? static_cast<float>(fence->GetX1() + across)
                                          : (wall == 1 ? static_cast<float>(fence->GetX2() - across) : mx);
                const float y = wall == 2 ? static_cast<float>(fence->GetY1() + across)
                                          : (wall == 3 ? static_cast<float>(fence->GetY2() - across) : my);
                TapWorld(x, y, 0.6f);
                CloseRefusal();
            }
        }
        CloseRefusal();
        if (Chance(40))
            AttachBuilding("SWITCH_OBSERVATION_AREA", fence);
        BackToNeutral();
        if (World()->GetBuildings().size() == buildings + 1) {
            if (const auto* door = dynamic_cast<const spLunchDoor*>(World()->GetBuildings().back()->GetBuilding()))
                RoadTo(door->m_Access1X, door->m_Access1Y);
        }
    }
    // A road from the nearest road cell to the point, turning once.
    void RoadTo(std::int32_t tx, std::int32_t ty)
    {
        const auto& segments = SimPark()->GetRoadNetwork().GetSegments();
        std::int32_t bx = 0, by = 0, best = 1 << 30;
        for (const spRoadSegment* s : segments)
            for (std::int32_t t = 0; t <= 16; ++t) {
                const std::int32_t x = s->m_X0 + (s->m_X1 - s->m_X0) * t / 16;
                const std::int32_t y = s->m_Y0 + (s->m_Y1 - s->m_Y0) * t / 16;
                const std::int32_t d = std::abs(x - tx) + std::abs(y - ty);
                if (d < best) {
                    best = d;
                    bx = x;
                    by = y;
                }
            }
        if (best == 1 << 30 || best > 200)
            return;
        Log("  road from (" + std::to_string(bx) + ", " + std::to_string(by) + ") to the door (" + std::to_string(tx) +
            ", " + std::to_string(ty) + ")");
        if (!Press("OPEN_TRANSPORT") || !Press("CONSTRUC_ROAD_BUTTON"))
            return BackToNeutral();
        // The corner only where the road turns: a click on the tile the
        // last segment ended on would be a road of one tile.
        std::vector<std::array<std::int32_t, 2>> points{{Grid(bx), Grid(by)}};
        for (const std::array<std::int32_t, 2> p :
             {std::array<std::int32_t, 2>{Grid(tx), Grid(by)}, std::array<std::int32_t, 2>{Grid(tx), Grid(ty)}})
            if (p != points.back())
                points.push_back(p);
        if (points.size() < 2)
            return;
        for (const auto& p : points)
            if (!TapWorld(static_cast<float>(p[0]), static_cast<float>(p[1])) || Shown("WARNING_PANEL"))
                break;
        CloseRefusal();
        RightTap(static_cast<float>(tx), static_cast<float>(ty));
        RightTap(static_cast<float>(tx), static_cast<float>(ty));
        BackToNeutral();
        CheckJoins("after a road to a door was laid");
    }

    // A dinosaur of the store bought and put in an enclosure: the cheap ones
    // most often, any of them once the park is rich.
    void BuyADinosaur()
    {
        if (World()->GetFences().empty())
            return;
        const spDinosaurStore* store = Park()->GetSimulation()->GetStore();
        if (!store || store->GetEntryCount() == 0)
            return;
        const std::int32_t line =
            m_Rich ? Pick(0, store->GetEntryCount() - 1) : std::min(Pick(0, store->GetEntryCount() - 1), Pick(0, 3));
        trsFence* fence = PickOf(World()->GetFences());
        const stFence* f = fence->GetFence();
        Log("buy " + std::string(WideToNarrow(store->GetEntry(line)->m_DisplayName).GetText()) +
            " into the enclosure at (" + std::to_string(f->GetX1()) + ", " + std::to_string(f->GetY1()) + ")");
        const std::size_t before = World()->GetDinosaurs().size();
        if (!Press("OPEN_PURCHASE") || !m_Driver.ClickListLine("DINO_ACHAT_SAVE_NAMES_LIST", line))
            return BackToNeutral();
        m_Driver.Step(2);
        Press("DINO_ACHAT_SAVE_OUTCOME_SAVE");
        CloseRefusal();
        if (State() == pvwSTATE_FENCE_INSERTION)
            TapWorld(0.5f * static_cast<float>(f->GetX1() + f->GetX2()) + static_cast<float>(Pick(-4, 4)),
                     0.5f * static_cast<float>(f->GetY1() + f->GetY2()) + static_cast<float>(Pick(-4, 4)));
        CloseRefusal();
        WaitForTheArrival();
        BackToNeutral();
        if (World()->GetDinosaurs().size() == before + 1)
            Log("  placed");
    }

    // A dinosaur put down in an enclosure arrives on the park's clock; the
    // insertion state returns to the park once the arrival is half run.
    void WaitForTheArrival()
    {
        const auto waiting = [this] {
            const auto* state =
                dynamic_cast<const pvwStateFenceInsertion*>(Screen()->GetStateManager()->GetCurrentState());
            return state && state->IsWaiting();
        };
        for (int i = 0; i < 100 && State() == pvwSTATE_FENCE_INSERTION && waiting(); ++i) {
            TickPark();
            m_Driver.StepWithoutDrawing(1);
        }
    }

    // A lunch box's food chosen (mostly the diet of its enclosure's
    // dinosaurs) and ordered for every hour or some of them.
    void OrderFood()
    {
        std::vector<stLunchBox*> boxes;
        for (trsFence* fence : World()->GetFences())
            for (stLunchBox* box : fence->GetFence()->m_LunchBoxes)
                boxes.push_back(box);
        if (boxes.empty())
            return;
        stLunchBox* box = PickOf(boxes);
        const stFence* fence = nullptr;
        for (trsFence* f : World()->GetFences())
            for (stLunchBox* b : f->GetFence()->m_LunchBoxes)
                if (b == box)
                    fence = f->GetFence();
        std::int32_t diet = Pick(0, 1);
        if (fence && !fence->m_Dinosaurs.empty() && Chance(85))
            diet = PickOf(fence->m_Dinosaurs)->GetPhenotype().m_Diet;
        const std::int32_t food = diet == 0 ? Pick(0, 4) : Pick(5, 9);
        const bool allDay = Chance(70);
        Log(std::string("order ") + kRobotFoods[food] + (allDay ? " every hour" : " some hours") +
            " at the lunch box (" + std::to_string(box->m_X1) + ", " + std::to_string(box->m_Y1) + ")");
        if (!TapWorld(0.5f * static_cast<float>(box->m_X1 + box->m_X2 + 1) + 0.5f,
                      0.5f * static_cast<float>(box->m_Y1 + box->m_Y2 + 1), 1.0f) ||
            State() != pvwSTATE_LUNCHBOX_SELECTED)
            return BackToNeutral();
        Press((std::string("FOOD_DISTRIBUTION_TYPE_") + kRobotFoods[food]).c_str());
        for (std::int32_t hour = 1; hour <= stLunchBox::kSlotCount; ++hour)
            if (box->m_Slots[hour - 1].m_Off == 1 && (allDay || Chance(40)))
                Press(("FOOD_DISTRIBUTION_TIME_BUTTON" + std::to_string(hour)).c_str());
        CloseRefusal();
        BackToNeutral();
    }

    // A member of staff hired or dismissed on a building's panel.
    void Staff()
    {
        std::vector<const spBuilding*> places;
        for (trsBuilding* b : World()->GetBuildings())
            if (const spBuilding* s = b->GetBuilding())
                if (s->m_State == spBUILDING_NOMINAL && s->GetRecord() &&
                    s->GetRecord()->m_Category != pwdBUILDING_ENTRANCE &&
                    s->GetRecord()->m_Category != pwdBUILDING_LUNCHDOOR)
                    places.push_back(s);
        if (places.empty())
            return;
        StaffAt(PickOf(places), Chance(80));
    }
    void StaffAt(const spBuilding* b, bool hire)
    {
        Log(std::string(hire ? "hire" : "dismiss") + " staff at the building (" + std::to_string(b->m_MinX) + ", " +
            std::to_string(b->m_MinY) + ")");
        if (!TapWorld(0.5f * static_cast<float>(b->m_MinX + b->m_MaxX + 1),
                      0.5f * static_cast<float>(b->m_MinY + b->m_MaxY + 1), 1.0f) ||
            State() != pvwSTATE_BUILDING_SELECTED)
            return BackToNeutral();
        Press(hire ? "EFFECTIFS_NUTRI_EFFECTIFS_UP1" : "EFFECTIFS_NUTRI_EFFECTIFS_DOWN1");
        NoteStaff();
        CloseRefusal();
        BackToNeutral();
    }

    // A ready-made show of the construction panel's list, placed off a road.
    void PlaceAShow()
    {
        if (World()->GetShows().size() >= 2)
            return;
        pwdShowDataBase* shows = World()->GetShowDataBase();
        if (!shows || shows->GetCount() == 0)
            return;
        std::int32_t x = 0, y = 0;
        bool alongX = true;
        if (!RoadPoint(x, y, alongX))
            return;
        const std::int32_t line = Pick(0, shows->GetCount() - 1);
        // Free, even ground near the road for the template's arena, as its
        // marker shows it: the click is the marker's ground point.
        const pwdShowTemplate* shape = shows->GetTemplate(line);
        const std::int32_t wall = pvwConstruction::WallSize(*Design(), IndexOf(Design()->m_Walls, "ShowArena"));
        bool found = false;
        for (std::int32_t dy = -96; dy <= 96 && !found; dy += 8)
            for (std::int32_t dx = -96; dx <= 96 && !found; dx += 8) {
                const float g[2] = {static_cast<float>((x + dx) / wall * wall),
                                    static_cast<float>((y + dy) / wall * wall)};
                pvwConstruction::Cell low, high;
                pvwConstruction::ShowCorners(g, shape->m_Width, shape->m_Height, wall, 0, low, high);
                if (SimPark()->CheckEnclosurePlacement(low.x, low.y, high.x, high.y, wall) == 0) {
                    x = static_cast<std::int32_t>(g[0]);
                    y = static_cast<std::int32_t>(g[1]);
                    found = true;
                }
            }
        if (!found)
            (alongX ? y : x) += (Chance(50) ? 1 : -1) * 4 * Pick(4, 10);
        Log("ready-made show " + std::to_string(line) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        if (!Press("OPEN_CONSTRUCTION") || !Press("OPEN_CONSTRUCTION_ATTRACTION_PREDEF") ||
            !m_Driver.ClickListLine("PREDEFINED_SHOW_LIST", line))
            return BackToNeutral();
        m_Driver.Step(2);
        if (Press("PREDEFINED_SHOW_VALIDATE"))
            TapWorld(static_cast<float>(x), static_cast<float>(y));
        CloseRefusal();
        BackToNeutral();
    }

    // An arena dragged with the kit, a judge and two cages put in, then
    // seats of one of the kit's sizes attached to one of its sides.
    void BuildAKitShow()
    {
        if (World()->GetShows().size() >= 2)
            return;
        std::int32_t x = 0, y = 0;
        bool alongX = true;
        if (!RoadPoint(x, y, alongX))
            return;
        const std::int32_t span = 4 * Pick(9, 14);
        // Free, even ground near the road, as the marker shows it.
        const std::int32_t size = pvwConstruction::WallSize(*Design(), IndexOf(Design()->m_Walls, "ShowArena"));
        std::int32_t x0 = -1, y0 = -1;
        FreeSquareNear(x, y, span, size, x0, y0);
        if (x0 < 0)
            return;
        Log("kit show (" + std::to_string(x0) + ", " + std::to_string(y0) + ") to (" + std::to_string(x0 + span) +
            ", " + std::to_string(y0 + span) + ")");
        const std::size_t before = World()->GetShows().size();
        if (!Press("OPEN_CONSTRUCTION") || !Press("OPEN_CONSTRUCTION_KIT"))
            return BackToNeutral();
        CloseRefusal();
        LookAt(static_cast<float>(x0 + span / 2), static_cast<float>(y0 + span / 2));
        if (TapWorld(static_cast<float>(x0), static_cast<float>(y0)) && !Shown("WARNING_PANEL"))
            TapWorld(static_cast<float>(x0 + span), static_cast<float>(y0 + span));
        CloseRefusal();
        if (World()->GetShows().size() != before + 1 || State() != pvwSTATE_CONSTRUCTION_KIT)
            return BackToNeutral();
        const stShow* show = World()->GetShows().back()->GetShow();
        const float midX = 0.5f * static_cast<float>(show->GetX1() + show->GetX2());
        const float midY = 0.5f * static_cast<float>(show->GetY1() + show->GetY2());
        if (Press("KIT_JUDGE_BUTTON"))
            TapWorld(midX, static_cast<float>(show->GetY1() + 2));
        CloseRefusal();
        RightTap(midX, midY);
        for (int i = 0; i < 2; ++i) {
            if (Press("SWITCH_FEATURE_CATEGORY_CAGE") && Press("KIT_CAGE_BUTTON"))
                TapWorld(midX + static_cast<float>(i == 0 ? -8 : 8), midY);
            CloseRefusal();
            RightTap(midX, midY);
        }
        static const char* const kSeats[] = {"SWITCH_SEATS_SMALL", "SWITCH_SEATS_MEDIUM", "SWITCH_SEATS_LARGE"};
        AttachBuilding(kSeats[Pick(0, 2)], show);
        BackToNeutral();
    }

    // A building chosen on an attraction's panel (seats on the kit, the
    // observation area on the enclosure's) with the pointer just outside the
    // middle of one of its sides: it must be built where the marker shows
    // it, outside the walls.
    void AttachBuilding(const char* button, const stAttraction* attraction)
    {
        const int side = Pick(0, 3);
        const float x1 = static_cast<float>(attraction->GetX1()), x2 = static_cast<float>(attraction->GetX2() + 1);
        const float y1 = static_cast<float>(attraction->GetY1()), y2 = static_cast<float>(attraction->GetY2() + 1);
        const float mx = 0.5f * (x1 + x2), my = 0.5f * (y1 + y2);
        const float px = side == 0 ? x1 - 2.5f : (side == 1 ? x2 + 2.5f : mx);
        const float py = side == 2 ? y1 - 2.5f : (side == 3 ? y2 + 2.5f : my);
        Log(std::string("attach ") + button + " outside side " + std::to_string(side));
        if (!Press(button))
            return;
        int pixelX = -1, pixelY = -1;
        if (!PixelOnScreen(px, py, pixelX, pixelY, 0.6f))
            return;
        const std::size_t before = SimPark()->m_BoundBuildings.size();
        float marker[3] = {};
        std::int32_t rotation = 0;
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.MoveMouse(pixelX, pixelY);
            m_Driver.Step(2);
            gpkHelperInterface* helper = Park()->GetParkScene()->GetHelper();
            helper->GetGroundPosition(marker);
            rotation = helper->GetRotation();
            m_Driver.Click(pixelX, pixelY);
            m_Driver.Step(1);
        }
        CloseRefusal();
        if (SimPark()->m_BoundBuildings.size() != before + 1) {
            Log("  not built");
            return;
        }
        const spBuilding* b = SimPark()->m_BoundBuildings.back();
        Log("  built at (" + std::to_string(b->m_MinX) + ", " + std::to_string(b->m_MinY) + ") to (" +
            std::to_string(b->m_MaxX) + ", " + std::to_string(b->m_MaxY) + ") turned " + std::to_string(b->m_Rotation) +
            "; the marker stood at " + Cell(marker) + " turned " + std::to_string(rotation));
        const bool atMarker =
            marker[0] >= static_cast<float>(b->m_MinX) - 1.0f && marker[0] <= static_cast<float>(b->m_MaxX) + 2.0f &&
            marker[1] >= static_cast<float>(b->m_MinY) - 1.0f && marker[1] <= static_cast<float>(b->m_MaxY) + 2.0f;
        const bool outside = static_cast<float>(b->m_MaxX) < x1 || static_cast<float>(b->m_MinX) >= x2 ||
                             static_cast<float>(b->m_MaxY) < y1 || static_cast<float>(b->m_MinY) >= y2;
        if (!atMarker || !outside)
            Breach(std::string("attached-") + button + std::to_string(side),
                   std::string("a building attached with ") + button + " stands at (" + std::to_string(b->m_MinX) +
                       ", " + std::to_string(b->m_MinY) + ")-(" + std::to_string(b->m_MaxX) + ", " +
                       std::to_string(b->m_MaxY) + ")" + (outside ? "" : " inside the walls") +
                       (atMarker ? "" : ", where its marker stood at " + Cell(marker)));
    }

    // A cage of a show clicked, a team chosen and a dinosaur of the list
    // the assign button opens put in it.
    void AssignACage()
    {
        std::vector<stCage*> cages;
        for (trsShow* show : World()->GetShows())
            for (stCage* cage : show->GetShow()->m_Cages)
                cages.push_back(cage);
        if (cages.empty() || World()->GetDinosaurs().empty())
            return;
        stCage* cage = PickOf(cages);
        const std::int32_t team = Pick(1, 4);
        Log("cage (" + std::to_string(cage->m_X1) + ", " + std::to_string(cage->m_Y1) + "): team " +
            std::to_string(team) + ", a dinosaur assigned");
        if (!TapWorld(0.5f * static_cast<float>(cage->m_X1 + cage->m_X2 + 1),
                      0.5f * static_cast<float>(cage->m_Y1 + cage->m_Y2 + 1), 1.0f) ||
            State() != pvwSTATE_CAGE_SELECTED)
            return BackToNeutral();
        Press(("SWITCH_CAGE_TEAM" + std::to_string(team)).c_str());
        if (Press("CAGE_INFO_ACTION_ASSIGN")) {
            bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
            std::vector<koWidget*> rows;
            for (std::int32_t r = 0; list && r < bvwDinosaurListPanel::kRows; ++r)
                if (list->GetRowButton(r) && list->GetRowButton(r)->IsVisible() && list->GetItem(r))
                    rows.push_back(list->GetRowButton(r));
            if (!rows.empty()) {
                koWidget* row = PickOf(rows);
                const UndrawnFrames undrawn(m_Driver);
                const int rx = static_cast<int>(row->GetX() + row->GetWidth() * 0.5f);
                const int ry = static_cast<int>(row->GetY() + row->GetHeight() * 0.5f);
                m_Driver.MoveMouse(rx, ry);
                m_Driver.Step(1);
                m_Driver.Click(rx, ry);
                m_Driver.Step(2);
            }
        }
        CloseRefusal();
        BackToNeutral();
    }

    // A show started (or stopped) on the show list's padlocks.
    void StartAShow()
    {
        if (World()->GetShows().empty())
            return;
        const bool start = Chance(85);
        Log(std::string(start ? "unlock" : "lock") + " a show on the show list");
        if (!Press("OPEN_SHOW_LIST_PANEL"))
            return BackToNeutral();
        ivwShowListPanel* list = Screen()->GetInfoPanelController().GetShowList();
        std::vector<koWidget*> pads;
        for (std::int32_t row = 0; list && row < ivwShowListPanel::kRows; ++row)
            if (list->ShowInSlot(row))
                if (koWidget* pad =
                        list->GetRowWidget(row, start ? ivwShowListPanel::kUnlock : ivwShowListPanel::kLock))
                    if (pad->IsVisible())
                        pads.push_back(pad);
        if (!pads.empty()) {
            koWidget* pad = PickOf(pads);
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.PointAt(*pad);
            m_Driver.Step(1);
            m_Driver.Click(static_cast<int>(pad->GetX() + pad->GetWidth() / 2),
                           static_cast<int>(pad->GetY() + pad->GetHeight() / 2));
            m_Driver.Step(2);
        }
        CloseRefusal();
        Press("OPEN_SHOW_LIST_PANEL");
        CloseRefusal();
    }

    // Two shows' places in the day's schedule swapped on the show list.
    void Schedule()
    {
        if (World()->GetShows().size() < 2)
            return;
        Log("swap two shows in the schedule");
        if (!Press("OPEN_SHOW_LIST_PANEL"))
            return BackToNeutral();
        ivwShowListPanel* list = Screen()->GetInfoPanelController().GetShowList();
        for (std::int32_t row = 0, swapped = 0; list && row < ivwShowListPanel::kRows && swapped < 2; ++row)
            if (koWidget* w = list->GetRowWidget(row, ivwShowListPanel::kPermutation))
                if (w->IsVisible() && list->ShowInSlot(row)) {
                    const UndrawnFrames undrawn(m_Driver);
                    m_Driver.Click(static_cast<int>(w->GetX() + w->GetWidth() / 2),
                                   static_cast<int>(w->GetY() + w->GetHeight() / 2));
                    m_Driver.Step(2);
                    ++swapped;
                }
        CloseRefusal();
        Press("OPEN_SHOW_LIST_PANEL");
        CloseRefusal();
    }
    // A running show watched: the camera brought over its arena and the
    // park run a while with its frames drawn.
    void WatchAShow()
    {
        for (trsShow* resident : World()->GetShows()) {
            const stShow* show = resident->GetShow();
            if (show->m_State == stSHOW_NOT_RUNNING)
                continue;
            Log("watch the running show at (" + std::to_string(show->GetX1()) + ", " + std::to_string(show->GetY1()) +
                ")");
            LookAt(0.5f * static_cast<float>(show->GetX1() + show->GetX2()),
                   0.5f * static_cast<float>(show->GetY1() + show->GetY2()));
            Clock()->Resume();
            for (int frame = 0; frame < 20; ++frame)
                m_Driver.Step(1);
            Clock()->Pause();
            return;
        }
    }

    // A click on the minimap takes the camera there.
    void ClickTheMinimap()
    {
        const koWidget* map = m_Driver.FindWidget("MAP_RENDERVIEW");
        if (!map || !OnScreen("MAP_RENDERVIEW"))
            return;
        const int x = static_cast<int>(map->GetX()) + Pick(8, static_cast<int>(map->GetWidth()) - 8);
        const int y = static_cast<int>(map->GetY()) + Pick(8, static_cast<int>(map->GetHeight()) - 8);
        Log("click the minimap at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.MoveMouse(x, y);
            m_Driver.Step(1);
            m_Driver.Click(x, y);
        }
        m_Driver.Step(10);
        m_LookX = m_LookY = -1000.0f;
        BackToNeutral();
    }
    // A walking visitor clicked: its panel, then back to the park.
    void ClickAVisitor()
    {
        std::vector<const saVisitor*> walking;
        for (const saVisitor* v : SimPark()->m_Visitors)
            if (!v->m_Gone && v->m_State == apHUMAN_WALKING)
                walking.push_back(v);
        if (walking.empty())
            return;
        const saVisitor* v = PickOf(walking);
        Log("click the visitor at " + Cell(v->m_Position));
        TapWorld(v->m_Position[0], v->m_Position[1], 0.6f);
        CloseRefusal();
        BackToNeutral();
    }
    // The store's list read again with the typed command.
    void ReloadTheStore()
    {
        Log("type the store's command");
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.TypeText("plumvortex");
            m_Driver.PressKey(port::DIK_F11);
        }
        m_Driver.Step(2);
        // Its first letter is the pause key: the player presses it again.
        if (ParkInterface()->IsPausedByKey()) {
            Log("  the game paused on the P typed: P again");
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.PressKey(kDikP);
        }
        m_Driver.Step(2);
        Clock()->Pause();
        CloseRefusal();
    }

    // The selling tool on a building, a road, a dinosaur or a show.
    void Sell()
    {
        const int what = Pick(0, 4);
        float x = 0.0f, y = 0.0f;
        std::string name;
        if (what == 0) {
            std::vector<const spBuilding*> sellable;
            for (trsBuilding* b : World()->GetBuildings())
                if (const spBuilding* s = b->GetBuilding())
                    if (s->GetRecord() && s->GetRecord()->m_Category != pwdBUILDING_ENTRANCE)
                        sellable.push_back(s);
            if (sellable.empty())
                return;
            const spBuilding* b = PickOf(sellable);
            x = 0.5f * static_cast<float>(b->m_MinX + b->m_MaxX + 1);
            y = 0.5f * static_cast<float>(b->m_MinY + b->m_MaxY + 1);
            name = "the building";
        } else if (what == 1) {
            std::int32_t rx = 0, ry = 0;
            bool alongX = true;
            if (!RoadPoint(rx, ry, alongX))
                return;
            x = static_cast<float>(rx) + 0.5f;
            y = static_cast<float>(ry) + 0.5f;
            name = "the road";
        } else if (what == 2) {
            if (World()->GetDinosaurs().empty())
                return;
            const saDinosaur* d = PickOf(World()->GetDinosaurs())->GetDinosaur();
            if (!d)
                return;
            x = d->m_Motion.m_Position[0];
            y = d->m_Motion.m_Position[1];
            name = "the dinosaur";
        } else if (what == 4) {
            std::vector<const stElement*> features;
            for (trsShow* show : World()->GetShows())
                for (const stElement* e : show->GetShow()->m_Elements)
                    features.push_back(e);
            if (features.empty())
                return;
            const stElement* e = PickOf(features);
            x = 0.5f * static_cast<float>(e->m_X1 + e->m_X2 + 1);
            y = 0.5f * static_cast<float>(e->m_Y1 + e->m_Y2 + 1);
            name = "a show's feature";
        } else {
            if (World()->GetShows().empty())
                return;
            const stShow* s = PickOf(World()->GetShows())->GetShow();
            x = static_cast<float>(s->GetX1()) + 1.0f;
            y = 0.5f * static_cast<float>(s->GetY1() + s->GetY2());
            name = "the show";
        }
        SellAt(name, x, y);
    }
    void SellAt(const std::string& name, float x, float y)
    {
        Log("sell " + name + " at (" + std::to_string(static_cast<int>(x)) + ", " +
            std::to_string(static_cast<int>(y)) + ")");
        if (!Press("OPEN_SELLING"))
            return BackToNeutral();
        TapWorld(x, y, 1.0f);
        if (Shown("REQUEST_PANEL"))
            Press("REQUEST_VALIDATE_ICON");
        CloseRefusal();
        BackToNeutral();
        ForgetGone();
        NoteStranded();
        CheckJoins("after a sale");
    }

    // The laboratory: two dinosaurs bred into an egg, to the fridge and into
    // an enclosure; or a clone to the fridge.
    void Laboratory()
    {
        if (World()->GetDinosaurs().size() < 2 || World()->GetFences().empty())
            return;
        const int work = Pick(0, 9);
        const bool breed = work < 5;
        const bool mutate = work >= 8;
        Log(breed ? "laboratory: breed two, the egg into an enclosure"
                  : (mutate ? "laboratory: mutate one with a beam" : "laboratory: clone one to the fridge"));
        if (!Press("OPEN_LABORATORY") || State() != pvwSTATE_LAB_MENU)
            return BackToNeutral();
        bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
        auto pickRow = [&](std::int32_t row) {
            koWidget* button = list ? list->GetRowButton(row) : nullptr;
            if (!button || !button->IsVisible() || !list->GetItem(row))
                return;
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.Click(static_cast<int>(button->GetX() + button->GetWidth() / 2.0f),
                           static_cast<int>(button->GetY() + button->GetHeight() / 2.0f));
            m_Driver.Step(2);
        };
        pickRow(Pick(0, 1));
        if (breed) {
            Press("RIGHT_PATIENT_LIGHT");
            pickRow(Pick(2, bvwDinosaurListPanel::kRows - 1));
            Press("SELECT_LAB_BREED");
            CloseRefusal();
            // A gene or two chosen one by one among the parents' variations.
            for (int gene = Pick(0, 2); gene > 0 && State() == pvwSTATE_LAB_BREED; --gene) {
                static const char* const kGenes[] = {"HEAD_TYPE", "ARMS_TYPE", "BODY_TYPE", "TAIL_TYPE"};
                Press(
                    ("BREED_" + std::string(kGenes[Pick(0, 3)]) + "_VARIATION_" + std::to_string(Pick(1, 3))).c_str());
                CloseRefusal();
            }
            if (State() == pvwSTATE_LAB_BREED && Press("VALIDATE_BREED")) {
                CloseRefusal();
                if (Press("BREED_FRIDGE") && State() == pvwSTATE_LAB_FRIDGE) {
                    for (int slot = 1; slot <= 8; ++slot) {
                        koWidget* w = m_Driver.FindWidget(("FRIDGE_SLOT" + std::to_string(slot)).c_str());
                        if (w && w->IsEnabled() && w->IsVisible()) {
                            Press(("FRIDGE_SLOT" + std::to_string(slot)).c_str());
                            if (m_Driver.FindWidget("FRIDGE_FENCE")->IsEnabled())
                                break;
                        }
                    }
                    if (Press("FRIDGE_FENCE") && State() == pvwSTATE_FENCE_INSERTION) {
                        const stFence* f = PickOf(World()->GetFences())->GetFence();
                        LookAt(0.5f * static_cast<float>(f->GetX1() + f->GetX2()),
                               0.5f * static_cast<float>(f->GetY1() + f->GetY2()));
                        TapWorld(0.5f * static_cast<float>(f->GetX1() + f->GetX2()),
                                 0.5f * static_cast<float>(f->GetY1() + f->GetY2()));
                    }
                }
            }
        } else if (mutate) {
            Press("SELECT_LAB_MODIFY");
            CloseRefusal();
            if (State() == pvwSTATE_LAB_MODIFY) {
                static const char* const kBeams[] = {"MODIFY_BEAM1", "MODIFY_BEAM2", "MODIFY_BEAM3"};
                for (int shot = Pick(1, 3); shot > 0; --shot) {
                    Press(kBeams[Pick(0, 2)]);
                    CloseRefusal();
                    // The reaction holds the screen for a second.
                    m_Driver.StepWithoutDrawing(30);
                }
                Press("MODIFY_EXIT");
            }
        } else {
            Press("SELECT_LAB_CLONE");
            CloseRefusal();
            if (State() == pvwSTATE_LAB_CLONE && Press("CLONE_TRIGGER")) {
                CloseRefusal();
                Press("CLONE_FRIDGE");
                Press("FRIDGE_BACK");
            }
        }
        CloseRefusal();
        WaitForTheArrival();
        BackToNeutral();
    }

    // The game speed's arrows.
    void ChangeSpeed()
    {
        const bool faster = Chance(50);
        Log(faster ? "speed up" : "slow down");
        Press(faster ? "SPEED_RIGHT" : "SPEED_LEFT");
        Clock()->Pause();
    }

    // --- saving and loading ---

    // The park saved under the name on the options panel's save page; the
    // bytes written, empty when nothing was.
    std::string SaveUnder(const char* name)
    {
        if (!Press("OPEN_OPTIONS") || !Press("OPTIONS_MENU_SAVE_BUTTON") || !Press("OPTIONS_NAME_SLOT"))
            return {};
        m_Driver.FindWidget("OPTIONS_NAME_SLOT")->SetText(nullptr);
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.TypeText(name);
        }
        Press("OPTIONS_VALIDATE_BUTTON");
        if (Shown("REQUEST_PANEL"))
            Press("REQUEST_VALIDATE_ICON");
        CloseRefusal();
        if (Shown("OPTIONS_PANEL"))
            Press("OPEN_OPTIONS");
        Clock()->Pause();
        RememberStranded();
        return NewestSave();
    }
    std::string NewestSave() const
    {
        std::filesystem::path newest;
        std::filesystem::file_time_type when{};
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_Driver.Root() / "save", error))
            if (entry.is_regular_file() && entry.path().extension() == ".sav" &&
                (newest.empty() || entry.last_write_time() > when)) {
                newest = entry.path();
                when = entry.last_write_time();
            }
        if (newest.empty())
            return {};
        m_SavePath = std::filesystem::relative(newest, m_Driver.Root()).string();
        return m_Driver.ReadFile(m_SavePath.c_str());
    }
    // Saved, loaded back on the options panel's load page, saved again:
    // the second save must hold the same bytes as the first.
    void SaveAndLoad()
    {
        Log("save as \"robot\", load it back, save again");
        const std::string first = SaveUnder("robot");
        if (first.empty()) {
            Breach("save-failed", "the park could not be saved from the options panel");
            return;
        }
        const std::string path = m_SavePath;
        if (!Press("OPEN_OPTIONS") || !Press("OPTIONS_MENU_LOAD_BUTTON"))
            return BackToNeutral();
        if (!m_Driver.ClickListLine("OPTIONS_SAVE_NAMES_LIST", 0))
            return BackToNeutral();
        m_Driver.Step(2);
        // The load resumes the game at the end of the click's last frame:
        // held at once, so that the park saved again is the one loaded.
        {
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.ClickWidget("OPTIONS_VALIDATE_BUTTON");
        }
        Clock()->Pause();
        m_Driver.Step(1);
        CloseRefusal();
        if (Shown("OPTIONS_PANEL"))
            Press("OPEN_OPTIONS");
        Clock()->Pause();
        ResetWatch();
        StrandedAgain();
        CompareResave(first, path);
    }
    void CompareResave(const std::string& first, const std::string& path)
    {
        const std::string again = SaveUnder("robot");
        if (again != first && std::getenv("TAVO_ROBOT_KEEP")) {
            const std::string keep = std::getenv("TAVO_ROBOT_KEEP");
            std::FILE* a = std::fopen((keep + ".first").c_str(), "wb");
            std::FILE* b = std::fopen((keep + ".again").c_str(), "wb");
            if (a && b) {
                std::fwrite(first.data(), 1, first.size(), a);
                std::fwrite(again.data(), 1, again.size(), b);
            }
            if (a)
                std::fclose(a);
            if (b)
                std::fclose(b);
        }
        if (again != first) {
            std::size_t at = 0;
            while (at < first.size() && at < again.size() && first[at] == again[at])
                ++at;
            Breach("resave-" + std::to_string(m_Steps.size()),
                   "a save loaded back and saved again differs from it (" + path + ": " + std::to_string(first.size()) +
                       " and " + std::to_string(again.size()) + " bytes, first difference at byte " +
                       std::to_string(at) + ")");
        }
        CheckJoins("after a load");
    }
    // Saved, back to the menu by the options panel's exit, the save loaded
    // from the menu's saved games.
    void QuitToMenuAndBack()
    {
        Log("save, quit to the menu, load the save from the menu");
        std::string first, path;
        if (SaveAndQuitToMenu(first, path))
            LoadFromMenu(first, path);
    }
    // Saved under "robot", then back to the menu by
    // the options panel's exit; false when the park stayed (nothing saved or
    // the panel refused).
    bool SaveAndQuitToMenu(std::string& first, std::string& path)
    {
        first = SaveUnder("robot");
        if (first.empty())
            return false;
        path = m_SavePath;
        if (!Press("OPEN_OPTIONS") || !Press("OPTIONS_MENU_EXIT_ICON")) {
            BackToNeutral();
            return false;
        }
        Press("REQUEST_VALIDATE_ICON");
        StepUntilMenu();
        return true;
    }
    // A page of the menu looked at on the way: the campaigns (the first one
    // chosen shows its page, and both pages go back by their cancel
    // buttons), the cinematics (the first clip, when a campaign has unlocked
    // it, played and ended by a click) or the credits video, which a click
    // ends. The menu must come back to its main page with no video playing.
    void VisitAMenuPage()
    {
        const auto open = [this](const char* button, std::int32_t page) {
            if (!m_Driver.ClickWidget(button))
                return false;
            m_Driver.Step(2);
            if (m_Driver.GetMenuPage() != page) {
                Breach("menu-page", std::string(button) + " opened page " + std::to_string(m_Driver.GetMenuPage()) +
                                        ", not page " + std::to_string(page));
                return false;
            }
            return true;
        };
        const auto skipVideo = [this](const char* what) {
            if (!m_Driver.GetMenu()->IsVideoPlaying()) {
                Breach("menu-video", what + std::string(" does not play"));
                return;
            }
            m_Driver.Step(Pick(1, 20));
            m_Driver.Click(400, 300);
            m_Driver.Step(2);
            if (m_Driver.GetMenu()->IsVideoPlaying())
                Breach("menu-video", what + std::string(" goes on after a click"));
        };
        switch (Pick(0, 2)) {
        case 0:
            Log("look at the campaigns");
            if (!open("CAMPAIGN_BUTTON", mvwPAGE_CAMPAIGN_SELECT))
                break;
            if (m_Driver.ClickListLine("CAMPAIGN_LIST", 0) && open("CAMPAIGN_START_BUTTON", mvwPAGE_CAMPAIGN_INFO))
                open("CAMPAIGN_INFO_CANCEL_BUTTON", mvwPAGE_CAMPAIGN_SELECT);
            open("CAMPAIGN_CANCEL_BUTTON", mvwPAGE_MAIN_MENU);
            break;
        case 1:
            Log("look at the cinematics");
            if (!open("CINEMATICS_BUTTON", mvwPAGE_CINEMATICS))
                break;
            if (m_Driver.ClickListLine("CINEMATICS_LIST", 0)) {
                m_Driver.Step(2);
                const koWidget* start = m_Driver.FindWidget("CINEMATICS_START_BUTTON");
                if (start && start->IsEnabled() && m_Driver.ClickWidget("CINEMATICS_START_BUTTON"))
                    skipVideo("the campaign's clip");
            }
            open("CINEMATICS_CANCEL_BUTTON", mvwPAGE_MAIN_MENU);
            break;
        default:
            Log("watch the credits");
            if (!m_Driver.ClickWidget("CREDITS_BUTTON"))
                break;
            skipVideo("the credits");
            break;
        }
        m_Driver.Step(2);
        if (m_Driver.GetMenuPage() != mvwPAGE_MAIN_MENU || m_Driver.GetMenu()->IsVideoPlaying())
            Breach("menu-page",
                   "the menu did not come back to its main page (page " + std::to_string(m_Driver.GetMenuPage()) + ")");
    }
    // The save loaded from the menu's saved games, saved again.
    void LoadFromMenu(const std::string& first, const std::string& path)
    {
        if (Chance(40))
            VisitAMenuPage();
        ASSERT_TRUE(m_Driver.ClickWidget("LOAD_GAME_BUTTON"));
        m_Driver.Step(2);
        ASSERT_TRUE(m_Driver.ClickListLine("LOAD_GAME_NAMES_LIST", 0));
        m_Driver.Step(2);
        ASSERT_TRUE(m_Driver.ClickWidget("LOAD_LOAD_BUTTON"));
        // Held after every frame until the loaded park runs, so that the
        // park saved again is the one loaded.
        for (int i = 0; i < 40 && m_Driver.GetMode() != vwmMODE_PARK; ++i) {
            ASSERT_TRUE(m_Driver.Step(1));
            if (m_Driver.GetApplication()->GetParkApplication())
                Clock()->Pause();
        }
        Clock()->Pause();
        m_Driver.Step(1);
        CloseRefusal();
        Clock()->Pause();
        ResetWatch();
        StrandedAgain();
        CompareResave(first, path);
    }

    // --- the menu's options page ---

    static constexpr const char* kOptionLabels[] = {
        "OPTIONS_SCREEN_SIZE_INDICATION",           "OPTIONS_GRAPH_TEXTURE_DEPTH_INDICATION",
        "OPTIONS_GRAPH_TEXTURE_QUALITY_INDICATION", "OPTIONS_GRAPH_QUALITY_INDICATION",
        "OPTIONS_GRAPH_MIXING_INDICATION",          "OPTIONS_MUSIC_MIXING_INDICATION"};
    static constexpr const char* kOptionBars[] = {"OPTIONS_MUSIC_HSCROLL", "OPTIONS_SOUNDS_HSCROLL",
                                                  "OPTIONS_GAME_SPEED_HSCROLL"};
    koWidgetScrollBar* Bar(const char* name) const
    {
        koWidget* w = m_Driver.FindWidget(name);
        return w && w->GetKind() == koKIND_HSCROLL ? static_cast<koWidgetScrollBar*>(w) : nullptr;
    }
    // What the options page shows: its labels, then its bars' positions.
    std::vector<std::string> OptionsShown() const
    {
        std::vector<std::string> shown;
        for (const char* label : kOptionLabels)
            shown.push_back(Text(label));
        for (const char* name : kOptionBars) {
            const koWidgetScrollBar* bar = Bar(name);
            shown.push_back(bar ? std::to_string(bar->GetScrollPosition()) : "no bar");
        }
        return shown;
    }
    // A bar's thumb dragged to a point of its track, as a player sets a value.
    void DragBar(const char* name)
    {
        koWidgetScrollBar* bar = Bar(name);
        koWidget* thumb = bar ? bar->GetThumb() : nullptr;
        const koWidget* first = bar ? bar->GetFirstArrow() : nullptr;
        if (!thumb || !first || bar->GetTravel() <= 0)
            return;
        const int y = static_cast<int>(thumb->GetY() + thumb->GetHeight() / 2.0f);
        const int from = static_cast<int>(thumb->GetX() + thumb->GetWidth() / 2.0f);
        const int start = static_cast<int>(first->GetX() + first->GetWidth());
        const int to = start + Pick(0, bar->GetTravel());
        const port::HWND window = m_Driver.GetApplication()->GetMainWindowHandle();
        m_Driver.MoveMouse(from, y);
        m_Driver.Step(1);
        port::win32::InjectMouseButton(window, 1, true, from, y);
        m_Driver.Step(1);
        m_Driver.MoveMouse(to, y);
        m_Driver.Step(1);
        port::win32::InjectMouseButton(window, 1, false, to, y);
        m_Driver.Step(1);
    }
    // Saved, back to the menu, the options page's settings changed at random
    // by its own widgets and left by OK or Cancel; the page opened again must
    // show what was chosen. The save is then loaded from the menu: the park
    // runs at the speed chosen and draws at the screen size chosen.
    void ChangeTheOptions()
    {
        Log("save, quit to the menu, change the options, load the save from the menu");
        std::string first, path;
        if (!SaveAndQuitToMenu(first, path))
            return;
        ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_BUTTON"));
        m_Driver.Step(2);
        ASSERT_EQ(m_Driver.GetMenuPage(), mvwPAGE_OPTIONS);
        std::string chosen;
        for (const char* label : kOptionLabels) {
            const int clicks = Pick(0, 3);
            for (int i = 0; i < clicks; ++i) {
                m_Driver.ClickWidget(label);
                m_Driver.Step(1);
            }
        }
        for (const char* bar : kOptionBars)
            if (Chance(60))
                DragBar(bar);
        const std::vector<std::string> shown = OptionsShown();
        for (const std::string& s : shown)
            chosen += " " + s;
        const bool ok = Chance(50);
        ASSERT_TRUE(m_Driver.ClickWidget(ok ? "OPTIONS_OK_BUTTON" : "OPTIONS_CANCEL_BUTTON"));
        m_Driver.Step(2);
        // Opened again, the page shows what was chosen; the volumes as the
        // menu's audio holds them (none without a sound device).
        ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_BUTTON"));
        m_Driver.Step(2);
        std::vector<std::string> again = OptionsShown();
        const sdmAudioMenu* audio = m_Driver.GetApplication()->GetMenuAudio();
        std::vector<std::string> expected = shown;
        if (!audio || !audio->IsEnabled())
            expected[std::size(kOptionLabels)] = expected[std::size(kOptionLabels) + 1] = "0";
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (again[i] != expected[i])
                Breach(std::string("options-") + (i < std::size(kOptionLabels)
                                                      ? kOptionLabels[i]
                                                      : kOptionBars[i - std::size(kOptionLabels)]),
                       "the options page opened again shows " + again[i] + " where " + expected[i] + " was chosen");
        RememberTheOptions(shown);
        ASSERT_TRUE(m_Driver.ClickWidget("OPTIONS_OK_BUTTON"));
        m_Driver.Step(2);
        LoadFromMenu(first, path);
        if (HasFatalFailure() || !Park())
            return;
        Log("  the options were left with" + chosen);
        // The park runs at the speed chosen and draws at the size chosen.
        const std::int32_t wantSpeed = m_OptionPercents[2];
        if (Clock()->GetSpeed() != wantSpeed)
            Breach("options-speed", "the park runs at speed " + std::to_string(Clock()->GetSpeed()) + " where " +
                                        std::to_string(wantSpeed) + " was chosen");
        // Full screen the frames take the size chosen; in a window they keep
        // the window's. Either way the park screen's panels lie on them.
        int width = 0, height = 0;
        if (!m_Driver.Step(1))
            Breach("ended", "the program ended after the options were changed");
        m_Driver.ReadFrame(width, height);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string want = m_FullScreen ? shown[0].substr(0, shown[0].rfind('x')) : "800x600";
        if (size != want)
            Breach("options-size-" + shown[0], "the park draws frames of " + size + " where " + want +
                                                   " are due after the screen size " + shown[0] + " was chosen");
        for (const char* panel : {"GAUGE_PANEL", "TIME_PANEL", "RIGHT_PANEL", "NAVIGATION_PANEL", "MAP_PANEL"}) {
            const koWidget* w = m_Driver.FindWidget(panel);
            if (w && (w->GetX() < 0.0f || w->GetY() < 0.0f || w->GetX() + w->GetWidth() > static_cast<float>(width) ||
                      w->GetY() + w->GetHeight() > static_cast<float>(height)))
                Breach(std::string("options-panel-") + panel + "-" + shown[0],
                       std::string("the park screen's ") + panel + " lies off the " + size +
                           " frame after the screen size " + shown[0] + " was chosen");
        }
        if (Shown("WARNING_PANEL"))
            Breach("options-warning", "a box came up after the options were changed: " + Text("WARNING_TEXT_ZONE"));
    }
    // The settings the program must write at its exit, as the options page
    // showed them.
    void RememberTheOptions(const std::vector<std::string>& shown)
    {
        const auto quality = [](const std::string& label) -> std::string {
            if (label == Localised("&High"))
                return "HIGH";
            if (label == Localised("&Medium"))
                return "MEDIUM";
            if (label == Localised("&Low"))
                return "LOW";
            return "AUTO";
        };
        const auto hardware = [](const std::string& label) { return label == Localised("&Hardware") ? "1" : "0"; };
        m_Written["Resolution"] = shown[0];
        m_Written["TextureDepth"] = shown[1].substr(0, 2);
        m_Written["TextureQuality"] = quality(shown[2]);
        m_Written["LODQuality"] = quality(shown[3]);
        m_Written["HardwareTNL"] = hardware(shown[4]);
        m_Written["HardwareSound"] = hardware(shown[5]);
        // The bars' values, by the page's own conversion of their positions.
        for (std::size_t i = 0; i < std::size(kOptionBars); ++i) {
            const koWidgetScrollBar* bar = Bar(kOptionBars[i]);
            m_OptionPercents[i] = bar ? mvwStateOptions::PositionToPercent(
                                            std::atoi(shown[std::size(kOptionLabels) + i].c_str()), bar->GetRange())
                                      : -1;
        }
        const sdmAudioMenu* audio = m_Driver.GetApplication()->GetMenuAudio();
        if (audio && audio->IsEnabled()) {
            m_Written["MusicVolume"] = std::to_string(m_OptionPercents[0]);
            m_Written["FXVolume"] = std::to_string(m_OptionPercents[1]);
        }
    }
    // At the end of the play: the program ended as a player quits, the
    // settings file holds what the options page was left with (the game
    // speed: the park's at the end).
    void CheckTheWrittenSettings()
    {
        if (m_Written.empty())
            return;
        m_Written["GameSpeed"] = std::to_string(Clock()->GetSpeed());
        m_Driver.Finish();
        const std::string ini = m_Driver.ReadFile("data/config/tavo.ini");
        for (const auto& [key, value] : m_Written) {
            const std::string start = "\n" + key + "=";
            const std::size_t at = ini.find(start);
            const std::string written =
                at == std::string::npos
                    ? "nothing"
                    : ini.substr(at + start.size(), ini.find_first_of("\r\n", at + start.size()) - (at + start.size()));
            if (written != value)
                Breach("written-" + key,
                       "the settings file holds " + key + " " + written + " where the options page showed " + value);
        }
    }

    // --- the park's time and the checks ---

    struct DinosaurWatch {
        double hungryBesideFood = 0.0; // game seconds starving with its food in its box
        double still = 0.0;            // game seconds without moving while starving beside food
        float at[2] = {};
        bool foodInBox = false;
        std::string name;
    };
    struct PersonWatch {
        float at[2] = {};
        double still = 0.0;
    };

    // A lost game's outcome, when it is up: the player answers it and the
    // park starts again from its restart point, with the money, the people
    // and the dinosaurs it held there; what was watched in the lost park is
    // forgotten.
    bool AnswerLoss()
    {
        if (!ParkInterface()->GetOutcomePanel().m_bShown || Text("WARNING_TEXT_ZONE") != Localised("&MISSION_FAILED"))
            return false;
        Log("  the game is lost: " + Text("WARNING_TEXT_ZONE"));
        Press("WARNING_OUTCOME_ICON");
        m_Driver.Step(4);
        Clock()->Pause();
        ResetWatch();
        return true;
    }
    // Forgets what was watched (after a load every object is new).
    void ResetWatch()
    {
        m_Dinosaurs.clear();
        m_People.clear();
        m_Stranded.clear();
        m_Runs.clear();
        m_SinceRun.clear();
        m_RunWatch.clear();
        m_Contestants.clear();
        m_StartBalance = SimPark()->GetFinance().m_Balance;
        m_StartBooked = Booked(SimPark()->GetFinance());
        m_Granted = 0;
        m_Starved = SimPark()->m_StarvedCount;
        m_Staff.clear();
        for (const saEmployee* e : SimPark()->m_Employees)
            m_Staff.insert(e);
    }
    // Forgets the dinosaurs no longer in the park that did not starve (sold,
    // killed).
    void ForgetGone()
    {
        std::set<const saDinosaur*> alive;
        for (const saDinosaur* d : SimPark()->m_Dinosaurs)
            alive.insert(d);
        for (auto it = m_Dinosaurs.begin(); it != m_Dinosaurs.end();)
            it = alive.count(it->first) ? std::next(it) : m_Dinosaurs.erase(it);
        m_Starved = SimPark()->m_StarvedCount;
    }
    // The people a sale left off the roads (the road under them sold, or the
    // building they were in): they walk back to the nearest road, and are
    // watched again once they stand on a road.
    void NoteStranded()
    {
        const spPark* park = SimPark();
        auto note = [&](const saPerson* p, const std::string& id) {
            const std::int32_t x = static_cast<std::int32_t>(p->m_Position[0] + 0.5f);
            const std::int32_t y = static_cast<std::int32_t>(p->m_Position[1] + 0.5f);
            // Off the walkways now, or in a building whose road may be gone
            // when it comes out.
            // At an entrance whose road was sold, walking back to a road.
            const spBuilding* gate = park->GetEntrance();
            const bool atLooseGate = gate && !gate->m_RoadConnected && x >= gate->m_MinX - 4 && x <= gate->m_MaxX + 4 &&
                                     y >= gate->m_MinY - 4 && y <= gate->m_MaxY + 4;
            if (!OnWalkwayCell(park, x, y) || p->m_State != apHUMAN_WALKING || atLooseGate)
                m_Stranded.insert(id);
        };
        ForEachPerson(note);
    }
    // Where the stranded people stood when the park was saved: a load makes
    // every person anew, and those still walking back to a road are known
    // again by where they stand (the park is held from the save to the load).
    void RememberStranded()
    {
        m_StrandedAt.clear();
        ForEachPerson([&](const saPerson* p, const std::string& id) {
            if (m_Stranded.count(id))
                m_StrandedAt.push_back({p->m_Position[0], p->m_Position[1]});
        });
    }
    void StrandedAgain()
    {
        ForEachPerson([&](const saPerson* p, const std::string& id) {
            for (const auto& at : m_StrandedAt)
                if (at[0] == p->m_Position[0] && at[1] == p->m_Position[1])
                    m_Stranded.insert(id);
        });
    }
    template <class Visit>
    void ForEachPerson(Visit visit) const
    {
        const spPark* park = SimPark();
        for (const saVisitor* v : park->m_Visitors)
            visit(v, "visitor" + std::to_string(v->m_Id));
        for (std::size_t i = 0; i < park->m_Employees.size(); ++i)
            visit(park->m_Employees[i], "member of staff" + std::to_string(i));
    }
    // What the park's seats have taken so far.
    std::int64_t SeatIncome() const
    {
        const spFinance& f = SimPark()->GetFinance();
        return static_cast<std::int64_t>(f.m_Cumulative.m_BuildingIncome[pwdBUILDING_SEATS]) +
               f.m_BuildingIncome[pwdBUILDING_SEATS];
    }
    // A member of staff is paid one salary when hired, outside the books:
    // noted as soon as the hire is seen.
    void NoteStaff()
    {
        const spPark* park = SimPark();
        std::set<const saEmployee*> staff(park->m_Employees.begin(), park->m_Employees.end());
        for (const saEmployee* e : staff)
            if (!m_Staff.count(e) && e->m_pType)
                m_Granted -= e->m_pType->m_Salary;
        m_Staff = staff;
    }

    // The park runs for the game seconds, checked every game second.
    void RunTime(double seconds)
    {
        Log("run the park " + std::to_string(static_cast<int>(seconds)) + " s");
        const int ticks = static_cast<int>(seconds / lpMAX_FRAME_STEP);
        for (int tick = 0; tick < ticks && !HasFatalFailure(); ++tick) {
            const double before = RobotThreadSeconds();
            TickPark();
            const double cost = RobotThreadSeconds() - before;
            if (cost > kRobotSlowFrameSeconds)
                Breach("slow-" + std::to_string(m_Steps.size()),
                       "a park frame took " + std::to_string(cost) + " s of processor time");
            if (tick % 5 == 4)
                Check(1.0);
        }
        // One drawn frame: the program still runs and draws.
        const double before = RobotThreadSeconds();
        if (!m_Driver.Step(1))
            Breach("ended", "the program ended while the park ran");
        const double cost = RobotThreadSeconds() - before;
        if (cost > kRobotSlowFrameSeconds)
            Breach("slow-drawn-" + std::to_string(m_Steps.size()),
                   "a drawn frame took " + std::to_string(cost) + " s of processor time");
    }

    // Whether the enclosure's lunch boxes hold food of the diet.
    static bool BoxHoldsDiet(const stFence* fence, std::int32_t diet)
    {
        for (const stLunchBox* box : fence->m_LunchBoxes)
            if (box->m_pChosenRecord && box->m_Food.m_Quantity > 1.0f &&
                (box->m_pChosenRecord->m_Key <= 4 ? 0 : 1) == diet)
                return true;
        return false;
    }
    static std::string Cell(const float at[2])
    {
        return "(" + std::to_string(static_cast<int>(at[0])) + ", " + std::to_string(static_cast<int>(at[1])) + ")";
    }

    // Whether a road route leads from the cell to the park's way out or to
    // a building a visitor may go to (an open one joined to a road that takes
    // visitors, or a show's stand).
    static bool LeadsAnywhere(spPark* park, std::int32_t x, std::int32_t y)
    {
        apfRoadPath roads(&park->GetRoadNetwork());
        spRoadJunctionList route;
        auto reaches = [&](const spBuilding* b) {
            route.clear();
            return b && b->m_RoadConnected && b->m_State == spBUILDING_NOMINAL &&
                   roads.FindRoute(x, y, b->m_RoadJunction.m_X, b->m_RoadJunction.m_Y, route) != -1;
        };
        if (reaches(park->GetEntrance()))
            return true;
        for (const spBuilding* b : park->m_Buildings)
            if ((b->IsAvailable() || apHumanBehavior::TypeOf(b) == apBUILDING_SHOW) && reaches(b))
                return true;
        return false;
    }

    // Every check of what a player takes for granted, dt game seconds after
    // the last.
    void Check(double dt)
    {
        spPark* park = SimPark();
        // People keep to the roads and the buildings; nobody stands stuck
        // while walking.
        auto person = [&](const saPerson* p, const char* who, std::int32_t id_) {
            // Seen inside a building, a person is not standing stuck (a keeper
            // steps out of his farm and back in between rounds).
            if (p->m_State == apHUMAN_INSIDE)
                m_People.erase(std::string(who) + std::to_string(id_));
            if (p->m_State != apHUMAN_WALKING)
                return;
            const std::int32_t x = static_cast<std::int32_t>(p->m_Position[0] + 0.5f);
            const std::int32_t y = static_cast<std::int32_t>(p->m_Position[1] + 0.5f);
            const std::string id = std::string(who) + std::to_string(id_);
            if (m_Stranded.count(id)) {
                if (Occupation(x, y) != spOCC_ROAD)
                    return;
                m_Stranded.erase(id);
            }
            if (!OnWalkwayCell(park, x, y))
                Breach(std::string("off-road-") + who,
                       std::string("a ") + who + " walks off the roads at " + Cell(p->m_Position) + " heading (" +
                           std::to_string(p->m_Direction[0]) + ", " + std::to_string(p->m_Direction[1]) + ")" +
                           (p->IsVisitor() && static_cast<const saVisitor*>(p)->m_Leave ? ", leaving" : "") +
                           (park->GetEntrance() && !park->GetEntrance()->m_RoadConnected
                                ? " (the entrance is off the road)"
                                : ""));
            PersonWatch& w = m_People[id];
            if (std::fabs(w.at[0] - p->m_Position[0]) + std::fabs(w.at[1] - p->m_Position[1]) > 0.05f) {
                w.at[0] = p->m_Position[0];
                w.at[1] = p->m_Position[1];
                w.still = 0.0;
            } else if (p->IsVisitor() && !LeadsAnywhere(park, x, y)) {
                // A visitor on a piece of road that leads neither to the way
                // out nor to any building (the roads joining it sold) has
                // nowhere to go: it wanders, and a wander heads for the road
                // point nearest a random cell, which from such a piece is
                // mostly the end it already stands on, or no route at all.
                // Its standing there is the player's cut, not a walker stuck;
                // it is watched again once a road leads it somewhere. (The
                // roads are searched only for one that stood still.)
                m_People.erase(id);
            } else if ((w.still += dt) > 120.0) {
                Breach(std::string("stuck-") + who, std::string("a walking ") + who + " has not moved for " +
                                                        std::to_string(static_cast<int>(w.still)) + " s at " +
                                                        Cell(p->m_Position));
            }
        };
        for (const saVisitor* v : park->m_Visitors)
            if (!v->m_Gone)
                person(v, "visitor", v->m_Id);
        for (std::size_t i = 0; i < park->m_Employees.size(); ++i)
            person(park->m_Employees[i], "member of staff", static_cast<std::int32_t>(i));

        // Dinosaurs stay in their enclosures; none starves beside its food.
        std::set<const saDinosaur*> seen;
        for (trsFence* resident : World()->GetFences()) {
            const stFence* fence = resident->GetFence();
            for (saDinosaur* d : fence->m_Inside) {
                seen.insert(d);
                const float* at = d->m_Motion.m_Position;
                if (d->m_ShowTeam == saDinosaur::kNoShowTeam && (at[0] < static_cast<float>(fence->GetX1()) - 1.0f ||
                                                                 at[0] > static_cast<float>(fence->GetX2()) + 2.0f ||
                                                                 at[1] < static_cast<float>(fence->GetY1()) - 1.0f ||
                                                                 at[1] > static_cast<float>(fence->GetY2()) + 2.0f))
                    Breach("out-" + std::to_string(reinterpret_cast<std::uintptr_t>(d)),
                           "a " + std::string(WideToNarrow(d->m_Name).GetText()) + " is out of its enclosure at " +
                               Cell(at));
                DinosaurWatch& w = m_Dinosaurs[d];
                w.name = WideToNarrow(d->m_Name).GetText();
                w.foodInBox = BoxHoldsDiet(fence, d->GetPhenotype().m_Diet);
                const bool moved = std::fabs(w.at[0] - at[0]) + std::fabs(w.at[1] - at[1]) > 0.05f;
                w.at[0] = at[0];
                w.at[1] = at[1];
                if (d->m_Starving && w.foodInBox) {
                    w.hungryBesideFood += dt;
                    w.still = moved ? 0.0 : w.still + dt;
                } else {
                    w.hungryBesideFood = 0.0;
                    w.still = 0.0;
                }
                if (w.hungryBesideFood > 180.0)
                    Breach("hungry-" + std::to_string(reinterpret_cast<std::uintptr_t>(d)),
                           "a " + w.name + " has been starving for " +
                               std::to_string(static_cast<int>(w.hungryBesideFood)) +
                               " s in an enclosure whose lunch box holds its food");
                if (w.still > 120.0)
                    Breach("stuck-dino-" + std::to_string(reinterpret_cast<std::uintptr_t>(d)),
                           "a starving " + w.name + " stands still for " + std::to_string(static_cast<int>(w.still)) +
                               " s at " + Cell(at) + " while its lunch box holds its food");
            }
        }
        // A dinosaur that starved to death beside its food.
        if (park->m_StarvedCount != m_Starved) {
            std::set<const saDinosaur*> alive(park->m_Dinosaurs.begin(), park->m_Dinosaurs.end());
            for (const auto& [d, w] : m_Dinosaurs)
                if (!alive.count(d))
                    Log("  a " + w.name + " starved" + (w.foodInBox ? " beside its food" : ""));
            for (const auto& [d, w] : m_Dinosaurs)
                if (!alive.count(d) && w.foodInBox)
                    Breach("starved-" + std::to_string(reinterpret_cast<std::uintptr_t>(d)),
                           "a " + w.name + " starved to death in an enclosure whose lunch box held its food");
            m_Starved = park->m_StarvedCount;
        }
        ForgetGone();

        NoteStaff();
        // The books: the money moved as the bookings and the grants say.
        const spFinance& money = park->GetFinance();
        const std::int64_t expected = m_StartBalance + (Booked(money) - m_StartBooked) + m_Granted;
        if (money.m_Balance != expected)
            Breach("books-" + std::to_string(m_Steps.size()), "the money is " + std::to_string(money.m_Balance) +
                                                                  " where the bookings give " +
                                                                  std::to_string(expected));

        // Every show run ends and its contestants come home.
        std::set<const saDinosaur*> housed;
        for (trsFence* resident : World()->GetFences())
            for (const saDinosaur* d : resident->GetFence()->m_Inside)
                housed.insert(d);
        std::set<const saDinosaur*> alive(park->m_Dinosaurs.begin(), park->m_Dinosaurs.end());
        for (trsShow* resident : World()->GetShows()) {
            const stShow* show = resident->GetShow();
            double& running = m_Runs[show];
            std::vector<const saDinosaur*>& contestants = m_Contestants[show];
            if (show->m_State != stSHOW_NOT_RUNNING) {
                contestants.assign(show->m_Contestants.begin(), show->m_Contestants.end());
                m_SinceRun[show] = 0.0;
            } else if ((m_SinceRun[show] += dt) > 180.0 && !contestants.empty()) {
                for (const saDinosaur* d : contestants)
                    if (alive.count(d) && !housed.count(d))
                        Breach("home-" + std::to_string(reinterpret_cast<std::uintptr_t>(d)),
                               "a contestant of a show that ended three minutes ago is in no enclosure");
                contestants.clear();
            }
            // Spectators seated during a run have paid by its end.
            RunWatch& run = m_RunWatch[show];
            if (show->m_State != stSHOW_NOT_RUNNING) {
                if (running == 0.0)
                    run = {SeatIncome(), false};
                for (const spBuilding* b : park->m_BoundBuildings)
                    if (b->GetRecord() && b->GetRecord()->m_Category == pwdBUILDING_SEATS &&
                        b->m_Occupants.GetCount() > 0)
                        run.seated = true;
            } else if (running > 0.0 && run.seated && SeatIncome() == run.incomeAtStart) {
                Breach("unpaid-" + std::to_string(reinterpret_cast<std::uintptr_t>(show)),
                       "spectators sat through a show run and nothing was paid at the seats");
            }
            running = show->m_State == stSHOW_NOT_RUNNING ? 0.0 : running + dt;
            if (show->m_State != stSHOW_NOT_RUNNING && show->m_State != stSHOW_IMMINENT &&
                show->m_State != stSHOW_AWAITING && running > 900.0)
                Breach("show-" + std::to_string(reinterpret_cast<std::uintptr_t>(show)),
                       "a show has been in state " + std::to_string(show->m_State) + " for " +
                           std::to_string(static_cast<int>(running)) + " s");
        }

        if (AnswerLoss())
            return;
        // No error box comes up while the park runs on its own, but the
        // warning of a park in the red.
        if (Shown("WARNING_PANEL") && Text("WARNING_TEXT_ZONE") == Localised("&WARNING_BANKRUPT_IMMINENT")) {
            Log("  warned: " + Text("WARNING_TEXT_ZONE"));
            Press("WARNING_OUTCOME_ICON");
        }
        if (Shown("WARNING_PANEL")) {
            Breach("warning-" + Text("WARNING_TEXT_ZONE"),
                   "a warning box came up while the park ran: " + Text("WARNING_TEXT_ZONE"));
            Press("WARNING_OUTCOME_ICON");
        }
        CheckJoins("while the park ran");
    }

    // A building whose door stands on a road is joined to it.
    void CheckJoins(const char* when)
    {
        const spPark* park = SimPark();
        const spOccupationGrid* grid = park->GetOccupationGrid();
        for (const spBuilding* b : park->m_Buildings) {
            const auto road = [&](std::int32_t x, std::int32_t y) {
                return grid && grid->IsInside(x, y) && spOccCode(grid->At(x, y)) == spOCC_ROAD;
            };
            if (b->m_RoadConnected || !road(b->m_Access1X, b->m_Access1Y) || !road(b->m_Access2X, b->m_Access2Y))
                continue;
            const pwdBuildingData* record = b->GetRecord();
            Breach("join-" + std::to_string(b->m_MinX) + "-" + std::to_string(b->m_MinY),
                   std::string("a building (category ") + std::to_string(record ? record->m_Category : -1) + ") at (" +
                       std::to_string(b->m_MinX) + ", " + std::to_string(b->m_MinY) + ") has its door on a road at (" +
                       std::to_string(b->m_Access1X) + ", " + std::to_string(b->m_Access1Y) +
                       ") and is not joined to it, " + when);
        }
    }

    // One action, chosen by weight.
    void Act()
    {
        struct Choice {
            int weight;
            int action;
        };
        static constexpr Choice kChoices[] = {
            {8, 0},  // run the park
            {5, 1},  // a road
            {6, 2},  // a building
            {3, 3},  // an enclosure
            {4, 4},  // a dinosaur
            {3, 5},  // food
            {2, 6},  // a farm
            {2, 7},  // staff
            {1, 8},  // a station
            {1, 9},  // a ready-made show
            {3, 10}, // a cage
            {3, 11}, // a show started
            {2, 12}, // a sale
            {1, 13}, // the laboratory
            {1, 14}, // the speed
            {1, 15}, // save and load
            {1, 16}, // the menu and back
            {1, 17}, // a show of the kit with seats
            {1, 18}, // the schedule
            {2, 19}, // a show watched
            {1, 20}, // the minimap
            {1, 21}, // a visitor
            {1, 22}, // the store's command
            {1, 23}, // the menu's options
        };
        int total = 0;
        for (const Choice& c : kChoices)
            total += c.weight;
        int roll = Pick(0, total - 1);
        int action = 0;
        for (const Choice& c : kChoices) {
            if (roll < c.weight) {
                action = c.action;
                break;
            }
            roll -= c.weight;
        }
        switch (action) {
        case 0: RunTime(30.0 * Pick(1, 6)); break;
        case 1: LayRoad(); break;
        case 2: PlaceABuilding(Pick(0, 5)); break;
        case 3: FenceAnEnclosure(); break;
        case 4: BuyADinosaur(); break;
        case 5: OrderFood(); break;
        case 6: PlaceABuilding(6); break;
        case 7: Staff(); break;
        case 8: PlaceABuilding(7); break;
        case 9: PlaceAShow(); break;
        case 10: AssignACage(); break;
        case 11: StartAShow(); break;
        case 12: Sell(); break;
        case 13: Laboratory(); break;
        case 14: ChangeSpeed(); break;
        case 15: SaveAndLoad(); break;
        case 16: QuitToMenuAndBack(); break;
        case 17: BuildAKitShow(); break;
        case 18: Schedule(); break;
        case 19: WatchAShow(); break;
        case 20: ClickTheMinimap(); break;
        case 21: ClickAVisitor(); break;
        case 22: ReloadTheStore(); break;
        default: ChangeTheOptions(); break;
        }
    }

    // A young park's start: a road on from the entrance, a shop and an
    // enclosure, as most players begin.
    void Begin()
    {
        if (m_Seed % 3 == 0) {
            Log("type the money command");
            const UndrawnFrames undrawn(m_Driver);
            m_Driver.TypeText("grantusathing");
            m_Driver.PressKey(port::DIK_F11);
            m_Driver.Step(2);
            m_Granted += taCheatCommands::kGrantedMoney;
            m_Rich = true;
            Clock()->Pause();
        }
        LayRoad();
        FenceAnEnclosure();
        // A farm against the road, with a farmer: one built off it is sold
        // and placed again, as the marker's door showed where it went wrong.
        const int turns = Pick(0, 3);
        const spBuilding* farm = nullptr;
        for (int i = 0; i < 6 && !farm; ++i) {
            const std::size_t before = World()->GetBuildings().size();
            PlaceABuilding(6, turns);
            if (World()->GetBuildings().size() != before + 1)
                continue;
            const spBuilding* built = World()->GetBuildings().back()->GetBuilding();
            if (built->m_RoadConnected)
                farm = built;
            else
                SellAt("the farm off the road", 0.5f * static_cast<float>(built->m_MinX + built->m_MaxX + 1),
                       0.5f * static_cast<float>(built->m_MinY + built->m_MaxY + 1));
        }
        if (farm) {
            for (int i = 0; i < 1000 && farm->m_State != spBUILDING_NOMINAL; ++i)
                TickPark();
            StaffAt(farm, true);
        }
        BuyADinosaur();
        BuyADinosaur();
        OrderFood();
        PlaceABuilding(Pick(0, 2));
    }

    unsigned m_Seed = 1;
    int m_Days = 1;
    bool m_Trace = false;
    bool m_Rich = false;
    std::mt19937 m_Random;
    std::int32_t m_EX = 0, m_EY = 0;
    std::vector<std::string> m_Steps;
    std::vector<std::string> m_Breaches;
    std::set<std::string> m_Reported;
    std::map<const saDinosaur*, DinosaurWatch> m_Dinosaurs;
    std::map<std::string, PersonWatch> m_People;
    std::map<const stShow*, double> m_Runs;
    std::map<const stShow*, double> m_SinceRun;
    struct RunWatch {
        std::int64_t incomeAtStart = 0;
        bool seated = false;
    };
    std::map<const stShow*, RunWatch> m_RunWatch;
    std::map<const stShow*, std::vector<const saDinosaur*>> m_Contestants;
    std::int64_t m_StartBalance = 0, m_StartBooked = 0, m_Granted = 0;
    std::int32_t m_Starved = 0;
    mutable std::string m_SavePath;
    // Where a building's doors and footprint lie from the clicked cell, by
    // design and turn, as the marker showed them when one was built.
    std::map<std::string, Shape> m_Shapes;
    std::set<const saEmployee*> m_Staff;
    std::set<std::string> m_Stranded;
    // Where they stood at the last save.
    std::vector<std::array<float, 2>> m_StrandedAt;
    // The settings file's keys and the values the options page was left with.
    std::map<std::string, std::string> m_Written;
    bool m_FullScreen = false;
    // The music volume, sound volume and game speed the page was left with.
    std::int32_t m_OptionPercents[3] = {};
};

} // namespace

TEST_F(RobotPlayer, PlaysItsSeedThroughThePanels)
{
    // The park's clock is looked up each time: a load makes the park anew.
    const auto day = [this] { return SimPark()->GetScheduleManager().GetClock().m_Day; };
    const std::int32_t firstDay = day();
    Begin();
    const int mostActions = 400 * m_Days;
    int actions = 0;
    while (day() - firstDay < m_Days && actions < mostActions && !HasFatalFailure()) {
        Act();
        ++actions;
        if (day() - firstDay >= m_Days)
            break;
        // Park time between actions, as a player watches the park.
        if (actions % 3 == 0)
            RunTime(std::min(120.0, kRobotDaySeconds / 8));
    }
    std::printf("seed %u: %d days, %zu steps, %zu breaches; %zu dinosaurs (%d starved, %d killed), %zu buildings, "
                "%zu visitors, money %d\n",
                m_Seed, day() - firstDay, m_Steps.size(), m_Breaches.size(), World()->GetDinosaurs().size(),
                SimPark()->m_StarvedCount, SimPark()->m_KilledCount, World()->GetBuildings().size(),
                SimPark()->m_Visitors.size(), SimPark()->GetFinance().m_Balance);
    CheckTheWrittenSettings();
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
}

// A lost game's box may come up while an action's frames run (the mission
// check runs with the park's tasks): the action's closing of its refusals
// answers it, and the robot follows the park started again from its restart
// point (its money, none of the lost park's dinosaurs) without reporting
// what the lost park held.
TEST_F(RobotPlayer, FollowsTheParkALostGameStartsAgain)
{
    Begin();
    ASSERT_FALSE(SimPark()->m_Dinosaurs.empty());
    // The lost park's dinosaurs watched, and one of its dinosaurs counted
    // as starved: the restart point counts none.
    ++SimPark()->m_StarvedCount;
    Check(0.0);
    const std::int64_t spent = SimPark()->GetFinance().m_Balance;
    // In the red at two day ends running: the next mission check loses the game.
    SimPark()->GetFinance().m_InTheRed = 1;
    SimPark()->GetFinance().m_Bankrupt = 1;
    for (int i = 0; i < 400 && !ParkInterface()->GetOutcomePanel().m_bShown; ++i) {
        TickPark();
        if (i % 20 == 19)
            m_Driver.Step(1);
    }
    ASSERT_TRUE(ParkInterface()->GetOutcomePanel().m_bShown);
    ASSERT_EQ(Text("WARNING_TEXT_ZONE"), Localised("&MISSION_FAILED"));
    BackToNeutral();
    Clock()->Pause();
    EXPECT_NE(SimPark()->GetFinance().m_Balance, spent) << "the park did not start again";
    EXPECT_TRUE(SimPark()->m_Dinosaurs.empty());
    RunTime(10.0);
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
    for (const std::string& step : m_Steps)
        EXPECT_EQ(step.find(" starved"), std::string::npos) << step;
}

// The people a road's sale left on the grass walk back to a road across it;
// a park saved and loaded while they do brings them back on the grass, and
// the robot still knows them for people walking back, not for people who
// left the roads.
TEST_F(RobotPlayer, KnowsTheStrandedAgainAfterALoad)
{
    Begin();
    spPark* park = SimPark();
    // A visitor walking a road that only that road holds, away from the
    // entrance's road and from the buildings.
    const saVisitor* walker = nullptr;
    std::int32_t x = 0, y = 0;
    for (int tick = 0; tick < 20000 && !walker; ++tick) {
        TickPark();
        for (const saVisitor* v : park->m_Visitors) {
            x = static_cast<std::int32_t>(v->m_Position[0] + 0.5f);
            y = static_cast<std::int32_t>(v->m_Position[1] + 0.5f);
            const spRoadSegment* s = park->GetRoadNetwork().FindSegmentAt(x, y);
            if (v->m_State != apHUMAN_WALKING || !s || s == park->GetRoadNetwork().FindSegmentAt(m_EX, m_EY))
                continue;
            // Nothing else to walk on within a road's width.
            int others = 0;
            for (std::int32_t dx = -4; dx <= 4; ++dx)
                for (std::int32_t dy = -4; dy <= 4; ++dy) {
                    const spRoadSegment* o = park->GetRoadNetwork().FindSegmentAt(x + dx, y + dy);
                    others += o ? o != s : OnWalkwayCell(park, x + dx, y + dy);
                }
            if (others == 0) {
                walker = v;
                break;
            }
        }
    }
    ASSERT_NE(walker, nullptr) << "no visitor walked a road of its own";
    Clock()->Pause();
    SellAt("the road", static_cast<float>(x), static_cast<float>(y));
    // Those on it plan their way again, and set out across the grass.
    std::string first;
    int walking = 0;
    for (int tick = 0; tick < 100 && CountVisitorsOffTheWalkways(first, walking) == 0; ++tick)
        TickPark();
    ASSERT_GT(CountVisitorsOffTheWalkways(first, walking), 0) << "the sale left nobody on the grass";
    SaveAndLoad();
    ASSERT_GT(CountVisitorsOffTheWalkways(first, walking), 0) << "the load brought nobody back on the grass";
    RunTime(10.0);
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
}

// The robot player: from a seed it plays a free game through the park
// screen's own panels, buttons and clicks (nothing a player cannot do),
// choosing at random among what a player does, more often what a player does
// often, with park time run between its actions. While it plays it checks
// what a player takes for granted and reports every breach with the seed
// and the steps that lead to it.
//
// The seed, the park days, whether every step is printed and the show runs
// the seed must see at least come from the environment (TAVO_ROBOT_SEED,
// TAVO_ROBOT_DAYS, TAVO_ROBOT_TRACE, TAVO_ROBOT_LEAST_RUNS); the
// script tools/robot runs seeds side by side and replays one.
//
// The robot is one fixture, RobotPlayer, declared here; its parts lie in
// files of their own: RobotPlayer.cpp its steps, its breaches, its
// tolerant input and its tests; RobotActions.cpp what it does;
// RobotCareful.cpp the careful player's plan, made of those actions;
// RobotChecks.cpp what it checks; RobotBooks.cpp what it keeps (the
// money, the staff, the people it follows).
#pragma once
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
#include "APPLI/Src/TavoResident/trsVisitor.h"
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
#include "SIMU/Src/SimuPark/spFarm.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLunchDoor.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuPark/spSeats.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "VIEW/Src/BaseView/bvwDinoRenderView.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"
#include "VIEW/Src/InfoView/ivwShowListPanel.h"
#include "VIEW/Src/MenuView/mvwStateOptions.h"
#include "VIEW/Src/ParkView/pvwParkContext.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "VIEW/Src/ParkView/pvwStateDinosaurPurchase.h"
#include "VIEW/Src/ParkView/pvwStatePredefinedShow.h"
#include "VIEW/Src/ParkView/pvwStateLunchBoxSelected.h"
#include "VIEW/Src/ParkView/pvwStateFenceInsertion.h"
#include "VIEW/Src/InfoView/ivwFenceListPanel.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetListBox.h"
#include "overlay_widget/koWidgetScrollBar.h"
#include "support/ParkViewClicks.h"

inline int RobotEnvInt(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// The processor time the calling thread has used, in seconds: a frame's cost
// whatever else the machine runs.
inline double RobotThreadSeconds()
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
// The P key's scancode: the park's pause key.
constexpr int kDikP = 0x19;
// What a careful player keeps for the laboratory's work (a clone costs some
// fifteen thousand) besides its reserve, and the days' wages and food after.
constexpr std::int64_t kLaboratoryMoney = 30000;
// Game seconds of a park day.
constexpr double kRobotDaySeconds = 660.0;
// The food cover (in percent, as the enclosure list shows it) a careful
// player orders at the least: half again what its dinosaurs eat, as a
// filling replaces what the box still holds and comes only when the
// farmer gets there.
constexpr std::int32_t kCarefulFoodCover = 150;
// A frame that takes this much processor time is one a player would call
// frozen (the sanitized build runs several times slower than a release).
constexpr double kRobotSlowFrameSeconds = 8.0;

class RobotPlayer : public ParkViewClickFixture {
protected:
    // --- the types it keeps ---

    // Offsets from the clicked cell: the two doors, then the footprint's
    // corners.
    struct Shape {
        std::int32_t door1[2], door2[2], min[2], max[2];
    };

    static constexpr const char* kOptionLabels[] = {
        "OPTIONS_SCREEN_SIZE_INDICATION",           "OPTIONS_GRAPH_TEXTURE_DEPTH_INDICATION",
        "OPTIONS_GRAPH_TEXTURE_QUALITY_INDICATION", "OPTIONS_GRAPH_QUALITY_INDICATION",
        "OPTIONS_GRAPH_MIXING_INDICATION",          "OPTIONS_MUSIC_MIXING_INDICATION"};

    static constexpr const char* kOptionBars[] = {"OPTIONS_MUSIC_HSCROLL", "OPTIONS_SOUNDS_HSCROLL",
                                                  "OPTIONS_GAME_SPEED_HSCROLL"};

    struct DinosaurWatch {
        // Game seconds in a row its food reserve stood empty (starving, as
        // the park counts a starved death), whether that spell began while
        // watched, and of its last seconds those in a row with its food in
        // its box, and without moving.
        double starving = 0.0;
        bool starvingSeenBegin = false;
        // It was away from its enclosure (a show's contestant, or moving)
        // since it was last seen fed: a spell of starving that began there
        // was not its box's doing, and a death it ends in is the show's.
        bool awaySinceFed = false;
        // Its hit points as last seen in its enclosure, and whether it came
        // home from a show with fewer than it left with, not healed since:
        // a fight there left it wounded, and a spell of starving too short
        // to reach its box and eat kills it; that death is the show's.
        std::int32_t hitPoints = 0;
        bool away = false;
        std::int32_t hitPointsLeftWith = 0;
        bool woundedAway = false;
        double starvingBesideFood = 0.0;
        double still = 0.0;
        // Game seconds a hungry dinosaur needs at most to reach its box and
        // eat: the longest action it may be bound to, the walk across its
        // enclosure, and the feeding action's own time.
        double reach = 0.0;
        std::string reachParts;
        float at[2] = {};
        bool foodInBox = false;
        std::string name;
        // The dinosaur's id, which a load keeps: the watch of a park saved
        // and loaded back goes on with the same dinosaur.
        std::int32_t id = 0;
        // Why no farmer fills its enclosure's lunch box (a careful park's);
        // empty when one does.
        std::string unserved;
        // Game seconds watched in its enclosure, and of those the last ones
        // in a row in which no lunch box of it held the dinosaur's food.
        double watched = 0.0;
        double boxEmpty = 0.0;
        // The serving farm's work as last seen: its farmers, its queued
        // deliveries, and the place of the box's first one in that queue.
        std::string deliveries;
    };

    struct PersonWatch {
        float at[2] = {};
        double still = 0.0;
    };

    // What a player could see change after a press: the park screen's
    // state, the selection, the panels shown (each shown widget with its
    // text, whether it is enabled, a button's state), the money and where
    // the camera goes. (A sound played would be heard too, but the robot
    // plays without sound.)
    struct Seen {
        std::int32_t state = -1;
        std::vector<std::int32_t> selection;
        std::vector<std::string> widgets;
        std::int64_t money = 0;
        float lookAt[3] = {};
        const void* camera = nullptr;
        // The show list's rows (1-10) whose show runs, while the list is
        // open: a player sees those shows running in their arenas.
        std::set<std::int32_t> runningRows;
    };

    // A show's run: the seats' income at its start, whether a visitor
    // entered the show's own seats (and paid there) during it, and the
    // visits of those seats today as last seen.
    struct RunWatch {
        std::int64_t incomeAtStart = 0;
        bool seated = false;
        std::map<const spBuilding*, std::int32_t> visits;
    };

    // A show as the last check saw it: its state, whether it was ready to
    // run at its hour (unlocked, complete, not running, in a slot), its
    // slot, the park hour and the steps taken by then; and for how long it
    // has been due (its hour come while it was ready), -1 when it is not.
    struct ShowSeen {
        std::int32_t state = stSHOW_NOT_RUNNING;
        bool ready = false;
        std::int32_t slot = stSHOW_NOT_SCHEDULED;
        std::int32_t hour = -1;
        std::size_t steps = 0;
        double due = -1.0;
    };

    // --- the play: the steps, the breaches, tolerant input (RobotPlayer.cpp) ---

    void SetUp() override;
    void Log(const std::string& what);
    void Breach(const std::string& key, const std::string& what);
    bool OnScreen(const char* name) const;
    bool Press(const char* name);
    bool TapWorld(float x, float y, float tolerance = 1.5f);
    bool AimWorld(float x, float y, int& px, int& py, float tolerance);
    void RightTap(float x, float y);
    void CloseRefusal();
    void BackToNeutral();
    void LoseTheGame();
    std::int32_t Pick(std::int32_t lo, std::int32_t hi);
    bool Chance(int percent) { return Pick(0, 99) < percent; }
    bool RoadPoint(std::int32_t& x, std::int32_t& y, bool& alongX);
    std::int32_t Grid(std::int32_t v) const { return v / 4 * 4; }
    std::uint16_t Occupation(std::int32_t x, std::int32_t y) const;
    static std::string Cell(const float at[2]);

    // --- what it does (RobotActions.cpp) ---

    template <class List>
    auto PickOf(const List& list) -> decltype(*list.begin())
    {
        auto it = list.begin();
        std::advance(it, Pick(0, static_cast<std::int32_t>(list.size()) - 1));
        return *it;
    }
    void LayRoad();
    bool SpotFor(const Shape& shape, bool against, std::int32_t& x, std::int32_t& y);
    bool ShapeOf(int kind, int turns, Shape& shape, std::int32_t& rotation) const;
    bool DoorOnRoad(int kind, int& turns, std::int32_t& x, std::int32_t& y);
    bool DoorTileClear(int kind, int& turns, std::int32_t x, std::int32_t y) const;
    bool FreeGroundFor(int kind, bool alongX, std::int32_t& x, std::int32_t& y);
    static const char* BuildingButton(int kind);
    std::int64_t BuildingPrice(int kind) const;
    std::int64_t PriceOf(const char* button) const;
    void PlaceABuilding(int kind, int turnsWanted = -1, const std::int32_t* near = nullptr);
    void FenceAnEnclosure();
    void RoadTo(std::int32_t tx, std::int32_t ty, bool yFirst = false);
    void RoadRound(std::int32_t tx, std::int32_t ty);
    void LayRoad(const std::vector<std::array<std::int32_t, 2>>& points, std::int32_t tx, std::int32_t ty,
                 const char* after);
    void BuyADinosaur();
    void WaitForTheArrival();
    void OrderFood(const stFence* only = nullptr);
    bool SelectLunchBox(const stLunchBox* box);
    bool PointsAtAFeature() const;
    void Staff();
    void StaffAt(const spBuilding* b, bool hire);
    void PlaceAShow(bool cheapest = false);
    void BuildAKitShow();
    void AttachBuilding(const char* button, const stAttraction* attraction);
    void AssignACage();
    void StartAShow();
    void Schedule();
    void WatchAShow(const stShow* only = nullptr);
    void ClickTheMinimap();
    void ClickAVisitor();
    void ReloadTheStore();
    void Sell();
    void SellAt(const std::string& name, float x, float y);
    void Laboratory(int work = -1);
    void ChangeSpeed();
    bool PressRow(koWidget* row, const std::string& what, const std::string& widget = {});
    bool PressLine(const char* list, int line);
    void ClickListLines();
    void ClickDinosaurLines();
    void ClickEnclosureLine();
    void ClickShowLine();
    std::string SaveUnder(const char* name);
    std::string NewestSave() const;
    void SaveAndLoad();
    void QuitToMenuAndBack();
    bool SaveAndQuitToMenu(std::string& first, std::string& path);
    void VisitAMenuPage();
    void LoadFromMenu(const std::string& first, const std::string& path);
    koWidgetScrollBar* Bar(const char* name) const;
    std::vector<std::string> OptionsShown() const;
    void DragBar(const char* name);
    void ChangeTheOptions();
    template <class Visit>
    void ForEachPerson(Visit visit) const
    {
        const spPark* park = SimPark();
        for (const saVisitor* v : park->m_Visitors)
            visit(v, "visitor" + std::to_string(v->m_Id));
        for (std::size_t i = 0; i < park->m_Employees.size(); ++i)
            visit(park->m_Employees[i], "member of staff" + std::to_string(i));
    }
    void Act();
    void Begin();
    void BeginCarefulWithAShow();

    // --- the careful player's plan (RobotCareful.cpp) ---

    bool CanSpend(std::int64_t price = 0, bool forTheShow = false) const;
    bool PlaceStands() const;
    std::int32_t CheapestShow() const;
    std::int64_t ShowPrice(std::int32_t line) const;
    std::int64_t ShowSavings() const;
    std::int64_t ShowTarget() const;
    const spBuilding* LunchDoorOf(const stLunchBox* box) const;
    const spFarm* FarmServing(const stLunchBox* box) const;
    std::string Unserved(const stLunchBox* box) const;
    bool Fed(const stFence* fence) const;
    bool Tried(const std::string& what, int most);
    const spBuilding* BuildAFarmNear(std::int32_t x, std::int32_t y);
    void CareForThePark();
    void BeginCarefully();
    const stFence* FenceAFedEnclosure(int tries);
    static std::array<std::int32_t, 2> Corner(const stFence* fence) { return {fence->GetX1(), fence->GetY1()}; }
    bool RoomFor(const stFence* fence, std::int32_t size) const;
    std::size_t FedAtABox(const stFence* fence) const;
    bool TakesAnother(const stFence* fence) const;
    std::int32_t FoodCover(const stFence* fence) const;
    std::int32_t OrderedHours(const stFence* fence) const;
    void OrderEnoughFood();
    // A test's careful park begun from the seed with dinosaurs of the kind,
    // stocked as the careful player stocks it and watched on its third day.
    void StocksAndFeeds(unsigned seed, const char* kind);
    // A test's careful park begun and held, and the first of its enclosures
    // with a dinosaur inside.
    void BeginCarefulWithADinosaurHome(stFence*& fence, saDinosaur*& dinosaur);
    std::string FoodButton(std::int32_t kind, const saDinosaur* d) const;
    void CareForTheShows();
    void FillTheCages(const stShow* show);
    bool PressOnTheShowList(const stShow* show, std::int32_t widget, const std::string& what);
    void ScheduleSoon(const stShow* show);
    int PlaceForVisitorsKind() const;
    void PlaceForVisitors();
    void FillWhereLow();

    // --- what it checks (RobotChecks.cpp) ---

    void CompareResave(const std::string& first, const std::string& path);
    void CheckTheWrittenSettings();
    bool AnswerLoss();
    void RunTime(double seconds);
    static bool BoxHoldsDiet(const stFence* fence, std::int32_t diet);
    void WatchReach(const stFence* fence, const saDinosaur* d, DinosaurWatch& w) const;
    static std::string StarvedBesideFood(const DinosaurWatch& w);
    std::string Deliveries(const stLunchBox* box) const;
    static bool LeadsAnywhere(spPark* park, std::int32_t x, std::int32_t y);
    void Check(double dt);
    void CheckJoins(const char* when);
    Seen SeenNow() const;
    static const char* StateName(std::int32_t id);
    static const char* SilentBy(const std::string& widget, const Seen& before);
    void CheckAnswered(const std::string& what, const std::string& widget, const Seen& before);
    bool Selected(std::int32_t id) const;
    std::string WhatTheClickMet() const;
    std::string DrawnInFrontOf(const float figure[3]) const;

    // --- what it keeps (RobotBooks.cpp) ---

    void RememberTheOptions(const std::vector<std::string>& shown);
    void ResetWatch();
    void ResetWatchLoadedBack();
    void ForgetGone();
    void NoteStranded();
    void RememberStranded();
    void StrandedAgain();
    std::int64_t SeatIncome() const;
    void NoteStaff();
    // What was paid for the store's dinosaurs and the show list's shows the
    // park holds, with the seats bought for each show since: a sale of one
    // of them that brings more is a breach.
    std::map<std::string, std::int64_t> PaidForWhatStands() const;
    void NotePurchases(const std::set<std::int32_t>& dinosaursBefore, std::int64_t dinosaurPrice,
                       const std::set<std::int32_t>& showsBefore, std::int64_t showPrice);
    std::set<std::int32_t> DinosaurIds() const;
    std::set<std::int32_t> ShowIds() const;
    void CheckSaleAgainstPrice(const std::map<std::string, std::int64_t>& paid, std::int32_t salesCount,
                               std::int32_t salesTotal);
    std::int64_t DailyCosts() const;

    // --- the state ---

    unsigned m_Seed = 1;
    int m_Days = 1;
    bool m_Trace = false;
    bool m_Rich = false;
    // A careful player: dinosaurs only where a lunch box feeds them (its
    // door on a road a farmer walks from his farm, a farmer to each box)
    // and the enclosure has room for them, one kind to an enclosure, their
    // box filled as often as they empty it; a place where visitors stay,
    // roads to every door, seats to every show, its shows' cages filled
    // with its dinosaurs, shows unlocked, scheduled to an hour still to
    // come and watched, the laboratory once the money
    // allows, a reserve of money kept (two days of the park's costs at
    // least), nothing sold but what no road reaches. Its park is checked
    // further.
    bool m_Careful = false;
    std::int64_t m_Reserve = 0;
    bool m_LabUsed = false;
    std::map<std::string, int> m_CareTries;
    // The store's line bought into each enclosure, and the lunch box
    // panel's button of the food its dinosaurs eat, as the purchase page
    // showed it; by the enclosure's corner, which a load keeps.
    std::map<std::array<std::int32_t, 2>, std::int32_t> m_FenceLine;
    std::map<std::array<std::int32_t, 2>, std::string> m_FenceFood;
    // What was paid for each dinosaur bought from the store and each show
    // bought from the show list, by simulation id (which a load keeps).
    std::map<std::int32_t, std::int64_t> m_PaidForDinosaur, m_PaidForShow;
    // The shows' runs begun while watched, the shows last seen, and the
    // running shows a careful player has watched in this run.
    int m_ShowRuns = 0;
    std::map<const stShow*, ShowSeen> m_ShowSeen;
    std::set<const stShow*> m_Watched;
    // The park day whose visitors are counted, the visitors present at the
    // last check (by id), whether one came that day and for how many game
    // seconds of it the park had room to let them in.
    std::int32_t m_VisitorsDay = -1;
    std::set<std::int32_t> m_VisitorIds;
    bool m_VisitorCame = false;
    double m_VisitorsOpen = 0.0;
    std::mt19937 m_Random;
    std::int32_t m_EX = 0, m_EY = 0;
    std::vector<std::string> m_Steps;
    std::vector<std::string> m_Breaches;
    std::set<std::string> m_Reported;
    std::map<const saDinosaur*, DinosaurWatch> m_Dinosaurs;
    std::map<std::string, PersonWatch> m_People;
    std::map<const stShow*, double> m_Runs;
    std::map<const stShow*, double> m_SinceRun;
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

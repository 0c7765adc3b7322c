// The careful player's plan: what it sees to between its actions (roads to
// every door, a farmer to every lunch box, seats and shows), how it begins
// its park, and what it may spend. Its steps are the actions' own
// (RobotActions.cpp).
#include "robot/RobotPlayer.h"

#include "AI/Src/ParkBehavior/apActionDesign.h"
#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"
#include "VIEW/Src/InfoView/ivwFenceListPanel.h"

// Whether a careful player may spend the price and keep its reserve: a
// tenth of its starting money, or two days of what the park pays out when
// that is more (a free player spends what it likes). Saving for its first
// show, it also keeps the show's money, but for the show itself.
bool RobotPlayer::CanSpend(std::int64_t price, bool forTheShow) const
{
    return !m_Careful || SimPark()->GetFinance().m_Balance - price - (forTheShow ? 0 : ShowSavings()) >=
                             std::max(m_Reserve, 2 * DailyCosts());
}

// Whether a place where visitors stay stands on the road.
bool RobotPlayer::PlaceStands() const
{
    return std::any_of(SimPark()->m_ServiceBuildings.begin(), SimPark()->m_ServiceBuildings.end(),
                       [](const spBuilding* b) { return b && b->m_RoadConnected; });
}

// The line of the cheapest ready-made show on the construction panel's
// list (the price its line shows); -1 when the list is empty.
std::int32_t RobotPlayer::CheapestShow() const
{
    const pwdShowDataBase* shows = World()->GetShowDataBase();
    std::int32_t cheapest = -1;
    for (std::int32_t line = 0; shows && line < shows->GetCount(); ++line)
        if (shows->GetTemplate(line) && (cheapest < 0 || ShowPrice(line) < ShowPrice(cheapest)))
            cheapest = line;
    return cheapest;
}

// The price the ready-made show's line of the list shows.
std::int64_t RobotPlayer::ShowPrice(std::int32_t line) const
{
    const pwdShowDataBase* shows = World()->GetShowDataBase();
    const pwdShowTemplate* show = shows ? shows->GetTemplate(line) : nullptr;
    return show ? pvwStatePredefinedShow::PriceOf(*show) : 0;
}

// What a careful player keeps for its park's first show: once its first
// dinosaur is fed and visitors have a place to stay, while no show stands,
// the price of the cheapest ready-made show with the smallest seats (its
// second dinosaur, for the show's other team, is bought from it).
std::int64_t RobotPlayer::ShowSavings() const
{
    if (!m_Careful || !World()->GetShows().empty() || World()->GetDinosaurs().empty() || !PlaceStands())
        return 0;
    return ShowTarget();
}

// The price of the cheapest ready-made show with the smallest seats.
std::int64_t RobotPlayer::ShowTarget() const
{
    const std::int32_t line = CheapestShow();
    return line < 0 ? 0 : ShowPrice(line) + PriceOf("SWITCH_SEATS_SMALL");
}

// The lunch door of the box; null when it has none.
const spBuilding* RobotPlayer::LunchDoorOf(const stLunchBox* box) const
{
    for (const spBuilding* b : SimPark()->m_LunchDoors)
        if (static_cast<const spLunchDoor*>(b)->m_pLunchBox == box)
            return b;
    return nullptr;
}

// The farm that serves the box (the park gives each box one, the nearest);
// null when none does.
const spFarm* RobotPlayer::FarmServing(const stLunchBox* box) const
{
    for (const spFarm* f : SimPark()->m_Farms)
        for (const spDelivery& d : f->m_Served)
            if (d.m_pLunchBox == box)
                return f;
    return nullptr;
}

// Why a farmer does not fill the lunch box; empty when one does: its door
// on a road, the farm that serves it (the nearest) built, on a road, with
// a farmer and a road from it to the door.
std::string RobotPlayer::Unserved(const stLunchBox* box) const
{
    const spBuilding* door = LunchDoorOf(box);
    if (!door)
        return "it has no lunch door";
    if (!door->m_RoadConnected)
        return "its lunch door is off the road";
    const spFarm* farm = FarmServing(box);
    if (!farm)
        return "no farm serves it";
    if (!farm->m_RoadConnected)
        return "its farm is off the road";
    if (farm->m_State != spBUILDING_NOMINAL)
        return "its farm is being built";
    const auto farmers =
        std::count_if(farm->m_Staff.begin(), farm->m_Staff.end(), [](const saEmployee* e) { return e; });
    if (farmers == 0)
        return "its farm has no farmer";
    // One farmer to each box the farm fills (those with food ordered), as
    // many as it takes.
    std::set<const stLunchBox*> served;
    for (const spDelivery& d : farm->m_Served)
        if (d.m_pLunchBox && std::any_of(std::begin(d.m_pLunchBox->m_Slots), std::end(d.m_pLunchBox->m_Slots),
                                         [](const stLunchSlot& slot) { return slot.m_Off == 0; }))
            served.insert(d.m_pLunchBox);
    if (farmers < std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(served.size()),
                                           farm->GetRecord() ? farm->GetRecord()->m_StaffCapacity : 1))
        return "its farm has fewer farmers than boxes";
    apfRoadPath roads(&SimPark()->GetRoadNetwork());
    spRoadJunctionList route;
    if (roads.FindRoute(farm->m_RoadJunction.m_X, farm->m_RoadJunction.m_Y, door->m_RoadJunction.m_X,
                        door->m_RoadJunction.m_Y, route) == -1)
        return "no road leads from its farm to its door";
    return {};
}

// Whether a farmer fills a lunch box of the enclosure.
bool RobotPlayer::Fed(const stFence* fence) const
{
    for (const stLunchBox* box : fence->m_LunchBoxes)
        if (Unserved(box).empty())
            return true;
    return false;
}

// Whether the care was tried that often already; counts this try.
bool RobotPlayer::Tried(const std::string& what, int most)
{
    int& tries = m_CareTries[what];
    if (tries >= most)
        return true;
    ++tries;
    return false;
}

// A farm beside the road nearest the point, built and staffed by a farmer;
// one built off the road is sold again. Null when none was built.
const spBuilding* RobotPlayer::BuildAFarmNear(std::int32_t x, std::int32_t y)
{
    const std::int32_t near[2] = {x, y};
    const std::size_t before = World()->GetBuildings().size();
    // Turned so that its door is at the low edge of its footprint, where
    // a road's tile fits.
    PlaceABuilding(6, m_Careful ? Pick(1, 2) : Pick(0, 3), near);
    if (World()->GetBuildings().size() != before + 1)
        return nullptr;
    const spBuilding* farm = World()->GetBuildings().back()->GetBuilding();
    // Off the road: a road led to its door, each way round the corner.
    for (const bool yFirst : {false, true})
        if (!farm->m_RoadConnected)
            RoadTo(farm->m_Access1X, farm->m_Access1Y, yFirst);
    if (!farm->m_RoadConnected && m_Careful)
        RoadRound(farm->m_Access1X, farm->m_Access1Y);
    if (!farm->m_RoadConnected) {
        SellAt("the farm off the road", 0.5f * static_cast<float>(farm->m_MinX + farm->m_MaxX + 1),
               0.5f * static_cast<float>(farm->m_MinY + farm->m_MaxY + 1));
        return nullptr;
    }
    for (int i = 0; i < 1000 && farm->m_State != spBUILDING_NOMINAL; ++i)
        TickPark();
    StaffAt(farm, true);
    return farm;
}

// What a careful player sees to between its actions: a road to every
// door, a farmer filling every lunch box, another enclosure when none takes
// another dinosaur, seats to every show, its shows' cages filled, the
// shows unlocked, scheduled and watched, the laboratory once the money
// allows. Each care is tried a few times, then given up.
void RobotPlayer::CareForThePark()
{
    if (!m_Careful || !Park() || m_Driver.GetMode() != vwmMODE_PARK)
        return;
    spPark* park = SimPark();
    // Each door by value (the building's id, its door, its middle doubled,
    // whether it stands on its own): a lost game's box answered while a
    // road is laid takes the buildings away.
    std::vector<std::array<std::int32_t, 6>> doors;
    for (const spBuilding* b : park->m_Buildings)
        if (!b->m_RoadConnected && b->GetRecord() && b->GetRecord()->m_Category != pwdBUILDING_ENTRANCE)
            doors.push_back({b->GetID(), b->m_Access1X, b->m_Access1Y, b->m_MinX + b->m_MaxX + 1,
                             b->m_MinY + b->m_MaxY + 1,
                             b->GetRecord()->m_Category != pwdBUILDING_LUNCHDOOR &&
                                 b->GetRecord()->m_Category != pwdBUILDING_POINTOFVIEW &&
                                 b->GetRecord()->m_Category != pwdBUILDING_SEATS});
    for (const auto& d : doors) {
        const std::string key = "door " + std::to_string(d[0]);
        if (Tried(key, 3)) {
            // A building no road reaches is of no use to the park (a farm
            // even takes the lunch boxes nearest to it from the farms on
            // the road): sold, part of its price comes back.
            if (d[5] && !Tried("sell " + key, 1))
                SellAt("the building no road reaches", 0.5f * static_cast<float>(d[3]),
                       0.5f * static_cast<float>(d[4]));
            continue;
        }
        Log("care: a road to the door at (" + std::to_string(d[1]) + ", " + std::to_string(d[2]) + ")");
        if (m_CareTries[key] == 3)
            RoadRound(d[1], d[2]);
        else
            RoadTo(d[1], d[2], m_CareTries[key] == 2);
    }
    // No enclosure a farmer feeds takes another dinosaur (each full of its
    // kind): another fenced once the money allows (the enclosure checks
    // its price and the cheapest dinosaur's against the reserve), its
    // farm and farmer seen to below.
    const bool placeStands = std::any_of(park->m_ServiceBuildings.begin(), park->m_ServiceBuildings.end(),
                                         [](const spBuilding* b) { return b && b->m_RoadConnected; });
    bool takes = false;
    for (trsFence* f : World()->GetFences())
        takes = takes || (Fed(f->GetFence()) && TakesAnother(f->GetFence()));
    if (!takes && placeStands && !park->m_Dinosaurs.empty() && World()->GetFences().size() < 4 &&
        CanSpend(2 * m_Reserve) && !Tried("another enclosure " + std::to_string(World()->GetFences().size()), 2)) {
        Log("care: no enclosure has room for another dinosaur: another fenced as the money allows");
        FenceAFedEnclosure(1);
    }
    std::vector<const stLunchBox*> boxes;
    for (trsFence* f : World()->GetFences())
        for (const stLunchBox* box : f->GetFence()->m_LunchBoxes)
            boxes.push_back(box);
    for (const stLunchBox* box : boxes) {
        const std::string lack = Unserved(box);
        const std::string key = "box " + std::to_string(box->GetID()) + " " + lack;
        if (lack.empty() || Tried(key, 2))
            continue;
        Log("care: the lunch box at (" + std::to_string(box->m_X1) + ", " + std::to_string(box->m_Y1) +
            ") is not filled: " + lack);
        const spBuilding* door = LunchDoorOf(box);
        const spFarm* farm = FarmServing(box);
        if (!door)
            continue;
        if (!door->m_RoadConnected) {
            RoadTo(door->m_Access1X, door->m_Access1Y, m_CareTries[key] == 2);
        } else if (farm && farm->m_State != spBUILDING_NOMINAL) {
            for (int i = 0; i < 1000 && farm->m_State != spBUILDING_NOMINAL; ++i)
                TickPark();
        } else if (farm && farm->m_RoadConnected &&
                   (lack == "its farm has no farmer" || lack == "its farm has fewer farmers than boxes")) {
            StaffAt(farm, true);
        } else if (farm && !farm->m_RoadConnected) {
            // A road is led to its door above, or it is sold.
            continue;
        } else {
            BuildAFarmNear(door->m_Access1X, door->m_Access1Y);
        }
    }
    // A box of dinosaurs with no food ordered (its order failed: the box
    // could not be clicked): ordered again.
    for (trsFence* f : World()->GetFences()) {
        const stFence* fence = f->GetFence();
        for (const stLunchBox* box : fence->m_LunchBoxes)
            if (!fence->m_Dinosaurs.empty() && Unserved(box).empty() &&
                std::none_of(std::begin(box->m_Slots), std::end(box->m_Slots),
                             [](const stLunchSlot& slot) { return slot.m_Off == 0; }) &&
                !Tried("order at box " + std::to_string(box->GetID()), 3)) {
                Log("care: no food is ordered at the lunch box at (" + std::to_string(box->m_X1) + ", " +
                    std::to_string(box->m_Y1) + ")");
                OrderFood(fence);
            }
    }
    OrderEnoughFood();
    FillWhereLow();
    // Once its dinosaurs are fed, a place where visitors stay.
    if (park->m_ServiceBuildings.empty() && !park->m_Dinosaurs.empty() && !Tried("a place for visitors", 3))
        PlaceForVisitors();
    static const char* const kSeats[] = {"SWITCH_SEATS_SMALL", "SWITCH_SEATS_MEDIUM", "SWITCH_SEATS_LARGE"};
    std::vector<const stShow*> shows;
    for (trsShow* r : World()->GetShows())
        shows.push_back(r->GetShow());
    for (const stShow* show : shows) {
        bool seated = false;
        for (const spBuilding* b : park->m_BoundBuildings)
            if (const auto* seats = dynamic_cast<const spSeats*>(b); seats && seats->m_pShow == show)
                seated = true;
        const std::string key = "seats " + std::to_string(show->GetX1()) + "," + std::to_string(show->GetY1());
        // A careful player short of money takes the smallest seats.
        const int size = m_Rich ? Pick(0, 2) : 0;
        if (seated || !CanSpend(PriceOf(kSeats[size])) || Tried(key, 2))
            continue;
        Log("care: seats to the show at (" + std::to_string(show->GetX1()) + ", " + std::to_string(show->GetY1()) +
            ")");
        if (TapWorld(static_cast<float>(show->GetX1()) + 1.0f, 0.5f * static_cast<float>(show->GetY1() + show->GetY2()),
                     1.0f) &&
            State() == pvwSTATE_CONSTRUCTION_KIT)
            AttachBuilding(kSeats[size], show);
        BackToNeutral();
    }
    // Saved up for its first show: the cheapest on the list, bought as soon
    // as the money allows (once a park hour).
    if (ShowSavings() > 0 && World()->GetDinosaurs().size() >= 2 && CanSpend(ShowTarget(), true) &&
        !Tried("a show at " + std::to_string(park->GetScheduleManager().GetClock().m_Day) + "/" +
                   std::to_string(park->GetScheduleManager().GetClock().CurrentHour()),
               1)) {
        Log("care: the money saved for a show: the cheapest on the list bought");
        PlaceAShow(true);
    }
    CareForTheShows();
    if (!m_LabUsed && World()->GetDinosaurs().size() >= 2 && CanSpend(kLaboratoryMoney)) {
        m_LabUsed = true;
        Laboratory(5);
    }
}

// A careful player's shows: once a show stands, its empty cages filled
// with its own dinosaurs on the cage panel; a show complete (the list
// warns of what it lacks) unlocked on the show list; one whose hour has
// gone today moved to the next free hour on the list; each run watched.
void RobotPlayer::CareForTheShows()
{
    std::vector<const stShow*> shows;
    for (trsShow* r : World()->GetShows())
        shows.push_back(r->GetShow());
    const spParkClock& clock = SimPark()->GetScheduleManager().GetClock();
    for (const stShow* show : shows) {
        const std::string at = std::to_string(show->GetX1()) + "," + std::to_string(show->GetY1());
        const bool empty = std::any_of(show->m_Cages.begin(), show->m_Cages.end(),
                                       [](const stCage* c) { return c && !c->m_pOccupant; });
        std::set<std::int32_t> teams;
        for (const stCage* c : show->m_Cages)
            teams.insert(c->m_Team);
        if (show->m_State == stSHOW_NOT_RUNNING && (empty || (!show->m_Cages.empty() && teams.size() < 2)) &&
            !Tried("cages " + at + " " + std::to_string(show->m_Contestants.size()), 2))
            FillTheCages(show);
        if (!show->m_Enabled && show->m_Validity == stSHOW_VALID && !Tried("unlock " + at, 2)) {
            Log("care: unlock the show at (" + at + ")");
            PressOnTheShowList(show, ivwShowListPanel::kUnlock, "the show's unlock padlock on the show list");
        }
        if (show->m_Enabled && show->m_Validity == stSHOW_VALID && show->m_State == stSHOW_NOT_RUNNING &&
            (show->m_ScheduleSlot > ivwShowListPanel::kRows || show->m_ScheduleSlot <= clock.CurrentHour()) &&
            !Tried("schedule " + at + " day " + std::to_string(clock.m_Day), 1))
            ScheduleSoon(show);
    }
    for (const stShow* show : shows) {
        if (show->m_State < stSHOW_AWAITING) {
            m_Watched.erase(show);
        } else if (!m_Watched.count(show)) {
            m_Watched.insert(show);
            WatchAShow(show);
        }
    }
}

// A show's empty cages clicked one by one (or its first cage, when all its
// cages are of one team): the cage given a team of its own when all are of
// one team (a show needs two), then, when empty, the assign button,
// and a line of the list it opens (the park's dinosaurs the cage holds):
// one of the diet of the dinosaurs already in its cages, as a careful
// player sets no meat-eater against plant-eaters.
void RobotPlayer::FillTheCages(const stShow* show)
{
    Log("care: the cages of the show at (" + std::to_string(show->GetX1()) + ", " + std::to_string(show->GetY1()) +
        ") filled");
    std::vector<const stCage*> cages(show->m_Cages.begin(), show->m_Cages.end());
    for (const stCage* cage : cages) {
        std::set<std::int32_t> teams;
        for (const stCage* c : show->m_Cages)
            teams.insert(c->m_Team);
        if (!cage || (cage->m_pOccupant && teams.size() >= 2))
            continue;
        std::int32_t diet = -1;
        for (const saDinosaur* d : show->m_Contestants)
            diet = d ? d->GetPhenotype().m_Diet : diet;
        Log("  the cage at (" + std::to_string(cage->m_X1) + ", " + std::to_string(cage->m_Y1) + ")");
        if (!TapWorld(0.5f * static_cast<float>(cage->m_X1 + cage->m_X2 + 1),
                      0.5f * static_cast<float>(cage->m_Y1 + cage->m_Y2 + 1), 1.0f) ||
            State() != pvwSTATE_CAGE_SELECTED) {
            BackToNeutral();
            continue;
        }
        if (teams.size() < 2)
            Press(("SWITCH_CAGE_TEAM" + std::to_string((cage->m_Team + 1) % 4 + 1)).c_str());
        if (!cage->m_pOccupant && Press("CAGE_INFO_ACTION_ASSIGN")) {
            bvwDinosaurListPanel* list = Screen()->GetInfoPanelController().GetDinosaurList();
            std::vector<std::int32_t> rows;
            for (std::int32_t r = 0; list && r < bvwDinosaurListPanel::kRows; ++r)
                if (list->GetRowButton(r) && list->GetRowButton(r)->IsVisible() && list->GetItem(r) &&
                    (diet < 0 || list->GetItem(r)->GetDinosaur()->GetPhenotype().m_Diet == diet))
                    rows.push_back(r);
            if (rows.empty()) {
                Log("  none of its dinosaurs fits the cage");
            } else {
                const std::int32_t row = PickOf(rows);
                PressRow(list->GetRowButton(row),
                         "line " + std::to_string(row + 1) + " of the cage's assignment list (a " +
                             WideToNarrow(list->GetItem(row)->GetDinosaur()->m_Name).GetText() + ")");
            }
        }
        CloseRefusal();
        BackToNeutral();
    }
}

// A button of the show's row on the show list pressed (the list opened
// and closed again); false when the show has no row.
bool RobotPlayer::PressOnTheShowList(const stShow* show, std::int32_t widget, const std::string& what)
{
    if (!Press("OPEN_SHOW_LIST_PANEL"))
        return BackToNeutral(), false;
    ivwShowListPanel* list = Screen()->GetInfoPanelController().GetShowList();
    bool pressed = false;
    for (std::int32_t row = 1; list && row <= ivwShowListPanel::kRows && !pressed; ++row)
        if (list->ShowInSlot(row) == show)
            if (koWidget* w = list->GetRowWidget(row, widget); w && w->IsVisible())
                pressed = PressRow(w, what + " (row " + std::to_string(row) + ")");
    CloseRefusal();
    Press("OPEN_SHOW_LIST_PANEL");
    CloseRefusal();
    return pressed;
}

// A ready show whose hour has gone today moved on the show list to the
// first empty row of an hour still to come (its swap button, then the
// empty row's), so that it runs today; none left, it runs at its own hour
// tomorrow.
void RobotPlayer::ScheduleSoon(const stShow* show)
{
    const std::int32_t hour = SimPark()->GetScheduleManager().GetClock().CurrentHour();
    if (!Press("OPEN_SHOW_LIST_PANEL"))
        return BackToNeutral();
    ivwShowListPanel* list = Screen()->GetInfoPanelController().GetShowList();
    std::int32_t from = 0, to = 0;
    for (std::int32_t row = 1; list && row <= ivwShowListPanel::kRows; ++row) {
        if (list->ShowInSlot(row) == show)
            from = row;
        if (!to && row > hour && !list->ShowInSlot(row))
            to = row;
    }
    if (from && to) {
        Log("care: the show at (" + std::to_string(show->GetX1()) + ", " + std::to_string(show->GetY1()) +
            ") moved from row " + std::to_string(from) + " to row " + std::to_string(to) + " of the show list");
        PressRow(list->GetRowWidget(from, ivwShowListPanel::kPermutation),
                 "the swap button of row " + std::to_string(from) + " of the show list");
        PressRow(list->GetRowWidget(to, ivwShowListPanel::kPermutation),
                 "the swap button of row " + std::to_string(to) + " of the show list");
        if (list->ShowInSlot(to) != show)
            Breach("schedule-" + std::to_string(from) + "-" + std::to_string(to),
                   "the show of row " + std::to_string(from) + " of the show list, moved to the empty row " +
                       std::to_string(to) + ", is not in that row");
    }
    CloseRefusal();
    Press("OPEN_SHOW_LIST_PANEL");
    CloseRefusal();
}

// A lunch box of dinosaurs a farmer fills, found below a third of its
// food with no filling on its way (none ordered for this hour, none for
// an hour gone by and not yet brought): a filling added at the next hour,
// so that a box is filled as often as its dinosaurs empty it and no more.
void RobotPlayer::FillWhereLow()
{
    const std::int32_t next = SimPark()->GetScheduleManager().GetClock().CurrentHour() + 1;
    if (next < 1 || next > stLunchBox::kSlotCount)
        return;
    std::vector<const stLunchBox*> low;
    for (trsFence* f : World()->GetFences())
        if (!f->GetFence()->m_Dinosaurs.empty())
            for (const stLunchBox* box : f->GetFence()->m_LunchBoxes)
                if (box->m_pChosenRecord && box->m_Slots[next - 1].m_Off == 1 &&
                    box->m_Food.m_Quantity < box->m_pChosenRecord->m_MaxQuantity / 3.0f && Unserved(box).empty() &&
                    std::none_of(box->m_Slots, box->m_Slots + next - 1,
                                 [](const stLunchSlot& slot) { return slot.m_Off == 0 && slot.m_Served == 0; }) &&
                    (next < 2 || box->m_Slots[next - 2].m_Off == 1))
                    low.push_back(box);
    for (const stLunchBox* box : low) {
        Log("care: the lunch box at (" + std::to_string(box->m_X1) + ", " + std::to_string(box->m_Y1) +
            ") runs low: filled at hour " + std::to_string(next) + " too");
        if (SelectLunchBox(box))
            Press(("FOOD_DISTRIBUTION_TIME_BUTTON" + std::to_string(next)).c_str());
        BackToNeutral();
    }
}

// A young park's start: a road on from the entrance, a shop and an
// enclosure, as most players begin.
void RobotPlayer::Begin()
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
    // A careful player keeps a tenth of its starting money, and lays no
    // road its park does not lead to.
    m_Reserve = SimPark()->GetFinance().m_Balance / 10;
    if (m_Careful)
        return BeginCarefully();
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
    CareForThePark();
    BuyADinosaur();
    BuyADinosaur();
    OrderFood();
    PlaceABuilding(Pick(0, 2));
}

// A careful start, money first to what the park lives on: an enclosure
// whose lunch door is on a road (another one fenced when the road cannot
// reach it), a farm near that door with a farmer and a road from it, the
// first dinosaur bought into it with its food ordered, a place where
// visitors stay, then another dinosaur of its kind as money allows.
void RobotPlayer::BeginCarefully()
{
    const stFence* fence = FenceAFedEnclosure(4);
    if (!fence)
        return CareForThePark();
    for (int i = 0; i < 4 && !Fed(fence); ++i) {
        CareForThePark();
        const spBuilding* lunch = fence->m_LunchBoxes.empty() ? nullptr : LunchDoorOf(fence->m_LunchBoxes.front());
        if (!Fed(fence) && lunch)
            BuildAFarmNear(lunch->m_Access1X, lunch->m_Access1Y);
    }
    BuyADinosaur();
    CareForThePark();
    BuyADinosaur();
}

// An enclosure fenced whose lunch door is on a road (a road led to the
// door when it stands off it), fenced again up to so many tries; null when
// none was. Its farm and farmer are seen to after (CareForThePark).
const stFence* RobotPlayer::FenceAFedEnclosure(int tries)
{
    for (int i = 0; i < tries; ++i) {
        const std::size_t before = World()->GetFences().size();
        FenceAnEnclosure();
        if (World()->GetFences().size() != before + 1)
            continue;
        const stFence* fence = World()->GetFences().back()->GetFence();
        const spBuilding* d = fence->m_LunchBoxes.empty() ? nullptr : LunchDoorOf(fence->m_LunchBoxes.front());
        if (d && !d->m_RoadConnected)
            RoadTo(d->m_Access1X, d->m_Access1Y, true);
        if (d && d->m_RoadConnected)
            return fence;
    }
    return nullptr;
}

// Whether the enclosure has room for a dinosaur of the size class (0-3) by
// its capacity: its sections along each side multiplied, less the room its
// dinosaurs take by their size classes.
bool RobotPlayer::RoomFor(const stFence* fence, std::int32_t size) const
{
    const float section = static_cast<float>(Design()->m_Walls[0].m_Data.m_SectionLength);
    if (!(section > 0.0f) || size < 0 || size >= stFence::kSizeClassCount)
        return false;
    const float capacity = static_cast<float>(fence->GetY2() - fence->GetY1() + 1) / section *
                           (static_cast<float>(fence->GetX2() - fence->GetX1() + 1) / section);
    float used = 0.0f;
    for (const saDinosaur* d : fence->m_Dinosaurs)
        if (d && d->GetPhenotype().m_SizeCategory >= 0 && d->GetPhenotype().m_SizeCategory < stFence::kSizeClassCount)
            used += fence->m_SpacePerSizeClass[d->GetPhenotype().m_SizeCategory];
    return capacity - used >= fence->m_SpacePerSizeClass[size];
}

// How many dinosaurs of the kind of the enclosure's first one a lunch box
// feeds at most, from the game's own figures; 0 when they are missing (no
// bound). A box serves one eater at a time, each for the actions of its
// feeding action's outcome (their cycles in the dinosaur's action table,
// each begun with a blend of half a second); a bite, its jaw attack in
// units of the box's food times the food's nutrition, lasts the dinosaur
// that many seconds of its food consumption. Of n eaters each gets a bite
// every n turns of the box; it gains at least twice what it burns while n
// turns take at most half a bite's seconds, and builds its reserve up
// between the farmer's rounds and before a show's run. (Four
// Stegosauruses, a bite of 200 lasting 24 s and a turn of 5 s, lived at a
// box on an empty reserve, seed 17004.)
std::size_t RobotPlayer::FedAtABox(const stFence* fence) const
{
    const saDinosaur* d = fence->m_Dinosaurs.empty() ? nullptr : fence->m_Dinosaurs.front();
    const pwdFoodSourceData* food = nullptr;
    for (const stLunchBox* box : fence->m_LunchBoxes)
        if (box->m_pChosenRecord && !food)
            food = box->m_pChosenRecord;
    const apDinosaurBehavior* b = d ? Park()->GetBehaviorManager()->FindDinosaurBehavior(d) : nullptr;
    if (!food || !b)
        return 0;
    double turn = 0.0;
    for (const apActionCandidate& c : b->GetFencePlanner().GetCandidates())
        if (const apActionDesign* design = c.m_pSlot ? c.m_pSlot->m_pDesign : nullptr;
            design && design->m_Feeding && design->m_OutcomeCount > 0 && turn == 0.0)
            for (std::int32_t i = 0; i < design->m_Outcomes[0].m_CodeCount && i < apActionOutcome::kMaxCodes; ++i)
                turn += 0.5 + d->m_Motion.GetCycleDuration(design->m_Outcomes[0].m_Codes[i]);
    const double bite = static_cast<double>(d->GetPhenotype().m_JawAttack) * food->m_Nutrition;
    const double consumption = d->GetPhenotype().m_FoodConsumption;
    if (!(turn > 0.0) || !(bite > 0.0) || !(consumption > 0.0))
        return 0;
    return std::max<std::size_t>(1, static_cast<std::size_t>(bite / consumption / (2.0 * turn)));
}

// Whether a careful player puts another dinosaur in the enclosure: an empty
// one takes the dinosaur it has room for; one of a kind takes another of
// that kind (its first dinosaur's size) while there is room for it and its
// lunch boxes feed one more, both by the food they serve (FedAtABox) and by
// the room round them. Large dinosaurs crowd round a lunch box: beyond
// two of the largest size or four of the next to a box, the last to come
// finds no room beside it and starves beside its food (seeds 9960, 10320).
// The phenotype's size category counts from 0: 3 the largest.
bool RobotPlayer::TakesAnother(const stFence* fence) const
{
    if (fence->m_Dinosaurs.empty())
        return true;
    const saDinosaur* first = fence->m_Dinosaurs.front();
    const std::int32_t size = first ? first->GetPhenotype().m_SizeCategory : 0;
    std::size_t perBox = size >= 3 ? 2 : (size == 2 ? 4 : 0);
    if (const std::size_t fed = FedAtABox(fence); fed > 0 && (perBox == 0 || fed < perBox))
        perBox = fed;
    if (perBox > 0 && fence->m_Dinosaurs.size() >= perBox * fence->m_LunchBoxes.size())
        return false;
    // Its boxes filled every hour must cover one more dinosaur of the kind
    // as a careful player covers them (the enclosure list's cover grows
    // with the hours ordered and falls with the dinosaurs fed).
    const std::int32_t ordered = OrderedHours(fence);
    const std::int32_t hours = stLunchBox::kSlotCount * static_cast<std::int32_t>(fence->m_LunchBoxes.size());
    const double n = static_cast<double>(fence->m_Dinosaurs.size());
    if (ordered > 0 && static_cast<double>(FoodCover(fence)) * hours / ordered * n / (n + 1.0) < kCarefulFoodCover)
        return false;
    return RoomFor(fence, size);
}

// The food cover of the enclosure's dinosaurs as the enclosure list shows
// it: in percent, the food its lunch boxes' ordered hours bring in a day
// against what its dinosaurs of the diet of its first eat in one.
std::int32_t RobotPlayer::FoodCover(const stFence* fence) const
{
    std::int32_t report[stFENCE_REPORT_SIZE] = {};
    ivwFenceListPanel::ReadStatus(*fence, SimPark(), report);
    const bool carnivores = !fence->m_Dinosaurs.empty() && fence->m_Dinosaurs.front()->GetPhenotype().m_Diet == 1;
    return report[carnivores ? stFENCE_CARNIVORE_COVER : stFENCE_HERBIVORE_COVER];
}

// The hours ordered at the enclosure's lunch boxes that have their food
// chosen, all boxes together.
std::int32_t RobotPlayer::OrderedHours(const stFence* fence) const
{
    std::int32_t hours = 0;
    for (const stLunchBox* box : fence->m_LunchBoxes)
        if (box->m_pChosenRecord)
            hours += static_cast<std::int32_t>(std::count_if(std::begin(box->m_Slots), std::end(box->m_Slots),
                                                             [](const stLunchSlot& s) { return s.m_Off == 0; }));
    return hours;
}

// A careful player reads the enclosure list's food cover: where the hours
// ordered bring less than it wants its dinosaurs to have (seed 21008's
// four Triceratopses starved on a cover of 70), more hours ordered at a
// box a farmer fills, each as far as can be from the hours already
// ordered, so that the fillings come spread over the day. Each hour adds
// the same share of the cover.
void RobotPlayer::OrderEnoughFood()
{
    constexpr std::int32_t kHours = stLunchBox::kSlotCount;
    for (trsFence* f : World()->GetFences()) {
        const stFence* fence = f->GetFence();
        const std::int32_t ordered = OrderedHours(fence);
        const std::int32_t cover = FoodCover(fence);
        if (fence->m_Dinosaurs.empty() || ordered == 0 || cover >= kCarefulFoodCover)
            continue;
        const double perHour = static_cast<double>(cover) / ordered;
        auto wanted = static_cast<std::int32_t>(std::ceil((kCarefulFoodCover - cover) / perHour));
        for (const stLunchBox* box : fence->m_LunchBoxes) {
            if (wanted <= 0 || !box->m_pChosenRecord || !Unserved(box).empty())
                continue;
            std::vector<std::int32_t> hours;
            for (std::int32_t i = 0; i < kHours; ++i)
                if (box->m_Slots[i].m_Off == 0)
                    hours.push_back(i);
            if (hours.empty() || static_cast<std::int32_t>(hours.size()) == kHours ||
                Tried("more food at box " + std::to_string(box->GetID()) + " " + std::to_string(hours.size()), 2))
                continue;
            std::vector<std::int32_t> added;
            while (wanted > 0 && static_cast<std::int32_t>(hours.size()) < kHours) {
                // The free hour farthest round the day from every hour ordered.
                std::int32_t best = -1, bestGap = -1;
                for (std::int32_t i = 0; i < kHours; ++i) {
                    if (std::find(hours.begin(), hours.end(), i) != hours.end())
                        continue;
                    std::int32_t gap = kHours;
                    for (const std::int32_t h : hours)
                        gap = std::min(gap, std::min((i - h + kHours) % kHours, (h - i + kHours) % kHours));
                    if (gap > bestGap) {
                        best = i;
                        bestGap = gap;
                    }
                }
                hours.push_back(best);
                added.push_back(best + 1);
                --wanted;
            }
            std::string list;
            for (const std::int32_t h : added)
                list += (list.empty() ? "" : ", ") + std::to_string(h);
            Log("care: the enclosure list shows a food cover of " + std::to_string(cover) + ": the lunch box at (" +
                std::to_string(box->m_X1) + ", " + std::to_string(box->m_Y1) + ") filled at hours " + list + " too");
            if (SelectLunchBox(box))
                for (const std::int32_t h : added)
                    Press(("FOOD_DISTRIBUTION_TIME_BUTTON" + std::to_string(h)).c_str());
            BackToNeutral();
        }
    }
}

// The lunch box panel's button of the food of the kind a dinosaur's panels
// show (the purchase page's and the dinosaur's food kind icon: a kind is
// the place of its food in the park's list of foods); when that food has no
// button, or no kind is shown, the first food the dinosaur has an appetite
// for. Empty when there is none.
std::string RobotPlayer::FoodButton(std::int32_t kind, const saDinosaur* d) const
{
    const auto& foods = Design()->m_FoodSources;
    const auto offered = [&](int i) {
        return foods[i].m_Available && !pvwFoodButtonName(foods[i]).IsEmpty() &&
               (!d || foods[i].m_Data.m_Key < 0 ||
                foods[i].m_Data.m_Key >= static_cast<std::int32_t>(std::size(d->m_Appetites)) ||
                d->m_Appetites[foods[i].m_Data.m_Key] > 0);
    };
    if (kind >= 0 && kind < foods.size() && offered(kind))
        return pvwFoodButtonName(foods[kind]).GetText();
    for (int i = 0; d && i < foods.size(); ++i)
        if (offered(i) && foods[i].m_Data.m_Key >= 0 &&
            foods[i].m_Data.m_Key < static_cast<std::int32_t>(std::size(d->m_Appetites)))
            return pvwFoodButtonName(foods[i]).GetText();
    return {};
}

// The cheapest of the construction panel's places where visitors stay
// (restaurant, snack bar, gift shop, toilets).
int RobotPlayer::PlaceForVisitorsKind() const
{
    int cheapest = 0;
    for (int kind = 1; kind < 4; ++kind)
        if (BuildingPrice(kind) < BuildingPrice(cheapest))
            cheapest = kind;
    return cheapest;
}

// A place where visitors stay, the cheapest, beside the entrance's road:
// without one the park lets in no more than a couple of visitors at once.
void RobotPlayer::PlaceForVisitors()
{
    const int cheapest = PlaceForVisitorsKind();
    if (!CanSpend(BuildingPrice(cheapest)))
        return;
    const std::int32_t entrance[2] = {m_EX, m_EY};
    Log("care: a place where visitors stay");
    PlaceABuilding(cheapest, -1, entrance);
}

// The careful player's plan: what it sees to between its actions (roads to
// every door, a farmer to every lunch box, seats and shows), how it begins
// its park, and what it may spend. Its steps are the actions' own
// (RobotActions.cpp).
#include "robot/RobotPlayer.h"

// Whether a careful player may spend the price and keep its reserve: a
// tenth of its starting money, or two days of what the park pays out when
// that is more (a free player spends what it likes).
bool RobotPlayer::CanSpend(std::int64_t price) const
{
    return !m_Careful || SimPark()->GetFinance().m_Balance - price >= std::max(m_Reserve, 2 * DailyCosts());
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
// door, a farmer filling every lunch box, seats to every show, every show
// unlocked and a running one watched each day, the laboratory once the
// money allows. Each care is tried a few times, then given up.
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
        if (seated || !CanSpend() || Tried(key, 2))
            continue;
        Log("care: seats to the show at (" + std::to_string(show->GetX1()) + ", " + std::to_string(show->GetY1()) +
            ")");
        if (TapWorld(static_cast<float>(show->GetX1()) + 1.0f, 0.5f * static_cast<float>(show->GetY1() + show->GetY2()),
                     1.0f) &&
            State() == pvwSTATE_CONSTRUCTION_KIT)
            AttachBuilding(kSeats[Pick(0, 2)], show);
        BackToNeutral();
    }
    for (const stShow* show : shows)
        if (!show->m_Enabled &&
            !Tried("unlock " + std::to_string(show->GetX1()) + "," + std::to_string(show->GetY1()), 2)) {
            StartAShow();
            break;
        }
    const std::int32_t today = park->GetScheduleManager().GetClock().m_Day;
    for (const stShow* show : shows)
        if (show->m_State != stSHOW_NOT_RUNNING && m_WatchedDay != today) {
            m_WatchedDay = today;
            WatchAShow();
            break;
        }
    if (!m_LabUsed && World()->GetDinosaurs().size() >= 2 && CanSpend(kLaboratoryMoney)) {
        m_LabUsed = true;
        Laboratory(5);
    }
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
    const auto door = [this](const stFence* fence) -> const spBuilding* {
        for (spBuilding* b : SimPark()->m_LunchDoors)
            for (const stLunchBox* box : fence->m_LunchBoxes)
                if (static_cast<const spLunchDoor*>(b)->m_pLunchBox == box)
                    return b;
        return nullptr;
    };
    const spBuilding* lunch = nullptr;
    for (int i = 0; i < 4 && !lunch; ++i) {
        const std::size_t before = World()->GetFences().size();
        FenceAnEnclosure();
        if (World()->GetFences().size() != before + 1)
            continue;
        const spBuilding* d = door(World()->GetFences().back()->GetFence());
        if (d && !d->m_RoadConnected)
            RoadTo(d->m_Access1X, d->m_Access1Y, true);
        if (d && d->m_RoadConnected)
            lunch = d;
    }
    if (!lunch)
        return CareForThePark();
    const stFence* fence = nullptr;
    for (trsFence* f : World()->GetFences())
        if (door(f->GetFence()) == lunch)
            fence = f->GetFence();
    for (int i = 0; i < 4 && fence && !Fed(fence); ++i) {
        CareForThePark();
        if (!Fed(fence))
            BuildAFarmNear(lunch->m_Access1X, lunch->m_Access1Y);
    }
    BuyADinosaur();
    CareForThePark();
    BuyADinosaur();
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

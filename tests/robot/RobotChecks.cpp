// What the robot player checks while it plays: what a player takes for
// granted, each breach reported with Breach.
#include "robot/RobotPlayer.h"

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "AI/Src/ParkBehavior/apDinosaurBehavior.h"
#include "AI/Src/ParkBehavior/apFenceActionPlanner.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"
#include "DISPLAY/Src/GraphAttraction/gatAttraction.h"

void RobotPlayer::CompareResave(const std::string& first, const std::string& path)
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
                   " and " + std::to_string(again.size()) + " bytes, first difference at byte " + std::to_string(at) +
                   ")");
    }
    CheckJoins("after a load");
}

// At the end of the play: the program ended as a player quits, the
// settings file holds what the options page was left with (the game
// speed: the park's at the end).
void RobotPlayer::CheckTheWrittenSettings()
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

// A lost game's outcome, when it is up: the player answers it and the
// park starts again from its restart point, with the money, the people
// and the dinosaurs it held there; what was watched in the lost park is
// forgotten.
bool RobotPlayer::AnswerLoss()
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

// The park runs for the game seconds, checked every game second.
void RobotPlayer::RunTime(double seconds)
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

// The longest a hungry dinosaur may take to reach its enclosure's lunch box
// and eat, from the game's own figures: an action it is bound to runs to
// its time limit before it chooses again (a resting one chooses nothing
// meanwhile), it walks the enclosure's diagonal at its walking speed, and
// the feeding action has its own time limit to eat in. Without a walking
// speed or a feeding action there is no such bound (0).
void RobotPlayer::WatchReach(const stFence* fence, const saDinosaur* d, DinosaurWatch& w) const
{
    double longest = 0.0, feeding = 0.0;
    if (const apDinosaurBehavior* b = Park()->GetBehaviorManager()->FindDinosaurBehavior(d))
        for (const apActionCandidate& c : b->GetFencePlanner().GetCandidates())
            if (const apActionDesign* design = c.m_pSlot ? c.m_pSlot->m_pDesign : nullptr) {
                longest = std::max(longest, static_cast<double>(design->m_TimeLimit));
                if (design->m_Feeding)
                    feeding = std::max(feeding, static_cast<double>(design->m_TimeLimit));
            }
    const double across = std::hypot(static_cast<double>(fence->GetX2() - fence->GetX1()),
                                     static_cast<double>(fence->GetY2() - fence->GetY1()));
    const double speed = d->m_WalkingSpeed;
    if (!(speed > 0.0) || !(feeding > 0.0)) {
        w.reach = 0.0;
        w.reachParts.clear();
        return;
    }
    // A box feeds one dinosaur at a time: the others at the same box may
    // all be eating before it, each for as long as eating lasts at most.
    const std::size_t others = fence->m_Dinosaurs.empty() ? 0 : fence->m_Dinosaurs.size() - 1;
    const std::size_t boxes = std::max<std::size_t>(1, fence->m_LunchBoxes.size());
    const double queue = feeding * static_cast<double>((others + boxes - 1) / boxes);
    w.reach = longest + across / speed + queue + feeding;
    w.reachParts = std::to_string(static_cast<int>(longest)) + " s of its longest action, " +
                   std::to_string(static_cast<int>(across / speed)) + " s to walk " +
                   std::to_string(static_cast<int>(across)) + " cells across its enclosure, " +
                   std::to_string(static_cast<int>(queue)) + " s for the others at its box to eat, " +
                   std::to_string(static_cast<int>(feeding)) + " s to eat";
}

// Why a player would call a starved dinosaur's death broken, or nothing: it
// starved with its food in its box for as long as a hungry dinosaur needs
// to reach the box and eat, or for all of its starving (the food was there
// before its reserve ran out, and it was hungry before that). A box filled
// only just before the death is the player's late order, not the park's
// fault.
std::string RobotPlayer::StarvedBesideFood(const DinosaurWatch& w)
{
    if (w.starvingBesideFood <= 0.0)
        return "";
    const bool longEnough = w.reach > 0.0 && w.starvingBesideFood >= w.reach;
    const bool wholeSpell = w.starvingSeenBegin && w.starvingBesideFood >= w.starving;
    if (!longEnough && !wholeSpell)
        return "";
    return "starving " + std::to_string(static_cast<int>(w.starvingBesideFood)) +
           " s with its food in its lunch box (" + (wholeSpell ? "all of its " : "of its ") +
           std::to_string(static_cast<int>(w.starving)) + " s starving), standing still for the last " +
           std::to_string(static_cast<int>(w.still)) + " s at " + Cell(w.at) +
           "; a hungry one reaches its box and eats within " +
           (w.reach > 0.0 ? std::to_string(static_cast<int>(w.reach)) + " s (" + w.reachParts + ")"
                          : std::string("no bound (it cannot walk or has no feeding action)"));
}

// Whether the enclosure's lunch boxes hold food of the diet.
bool RobotPlayer::BoxHoldsDiet(const stFence* fence, std::int32_t diet)
{
    for (const stLunchBox* box : fence->m_LunchBoxes)
        if (box->m_pChosenRecord && box->m_Food.m_Quantity > 1.0f && (box->m_pChosenRecord->m_Key <= 4 ? 0 : 1) == diet)
            return true;
    return false;
}

// The work of the farm that serves the lunch box: the box's hours
// ordered, the farm's farmers, the deliveries queued, and the place and
// hour of the box's first one among them (an hour long past: the farmers
// are behind).
std::string RobotPlayer::Deliveries(const stLunchBox* box) const
{
    if (const spFarm* farm = FarmServing(box)) {
        const auto farmers =
            std::count_if(farm->m_Staff.begin(), farm->m_Staff.end(), [](const saEmployee* e) { return e; });
        const auto first = std::find_if(farm->m_Queue.begin(), farm->m_Queue.end(),
                                        [box](const spDelivery& d) { return d.m_pLunchBox == box; });
        const auto ordered = std::count_if(std::begin(box->m_Slots), std::end(box->m_Slots),
                                           [](const stLunchSlot& s) { return s.m_Off == 0; });
        return std::to_string(ordered) + " of its hours ordered, " + std::to_string(farmers) +
               (farmers == 1 ? " farmer, " : " farmers, ") + std::to_string(farm->m_Queue.size()) +
               " deliveries queued, " +
               (first == farm->m_Queue.end()
                    ? std::string("none for this box")
                    : "this box's first in place " + std::to_string(first - farm->m_Queue.begin() + 1) + ", for hour " +
                          std::to_string(first->m_Hour));
    }
    return "no farm serves it";
}

// Whether a road route leads from the cell to the park's way out or to
// a building a visitor may go to (an open one joined to a road that takes
// visitors, or a show's stand).
bool RobotPlayer::LeadsAnywhere(spPark* park, std::int32_t x, std::int32_t y)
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
void RobotPlayer::Check(double dt)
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
                       (park->GetEntrance() && !park->GetEntrance()->m_RoadConnected ? " (the entrance is off the road)"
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
            w.id = d->GetID();
            w.foodInBox = BoxHoldsDiet(fence, d->GetPhenotype().m_Diet);
            w.watched += dt;
            w.boxEmpty = w.foodInBox ? 0.0 : w.boxEmpty + dt;
            if (m_Careful) {
                w.unserved = fence->m_LunchBoxes.empty() ? "it has no lunch box" : "";
                for (const stLunchBox* box : fence->m_LunchBoxes)
                    if ((w.unserved = Unserved(box)).empty()) {
                        w.deliveries = Deliveries(box);
                        break;
                    }
            }
            // Home from a show: wounded when it has fewer hit points than it
            // left with, until it has healed back to them.
            if (w.away && d->m_HitPoints < w.hitPointsLeftWith)
                w.woundedAway = true;
            if (w.woundedAway && d->m_HitPoints >= w.hitPointsLeftWith)
                w.woundedAway = false;
            w.away = false;
            w.hitPoints = d->m_HitPoints;
            const bool moved = std::fabs(w.at[0] - at[0]) + std::fabs(w.at[1] - at[1]) > 0.05f;
            w.at[0] = at[0];
            w.at[1] = at[1];
            // Starving is an empty food reserve, as the park tells a
            // starved death (the dinosaur's starving flag is an event of
            // one frame). A spell begins seen only after it was seen fed.
            if (d->GetAttribute(saATTR_FOOD_RESERVE) <= 0) {
                w.starving += dt;
            } else {
                w.starving = 0.0;
                w.starvingSeenBegin = true;
                w.awaySinceFed = false;
            }
            if (w.starving > 0.0 && w.foodInBox) {
                w.starvingBesideFood += dt;
                w.still = moved ? 0.0 : w.still + dt;
            } else {
                w.starvingBesideFood = 0.0;
                w.still = 0.0;
            }
            WatchReach(fence, d, w);
            if (w.reach > 0.0 && w.starvingBesideFood >= w.reach)
                Breach("hungry-" + std::to_string(reinterpret_cast<std::uintptr_t>(d)),
                       "a " + w.name + " starves beside its food: " + StarvedBesideFood(w));
        }
    }
    // A dinosaur out of every enclosure (a contestant in a show's arena, or
    // on its way) is not at its box: a spell of starving it comes home in
    // began away from it, so only the time allowed to reach the box and eat
    // judges it.
    {
        const std::set<const saDinosaur*> living(park->m_Dinosaurs.begin(), park->m_Dinosaurs.end());
        for (auto& [d, w] : m_Dinosaurs)
            if (!seen.count(d) && living.count(d)) {
                w.awaySinceFed = true;
                w.starvingSeenBegin = false;
                if (!w.away)
                    w.hitPointsLeftWith = w.woundedAway ? std::max(w.hitPointsLeftWith, w.hitPoints) : w.hitPoints;
                w.away = true;
            }
    }
    // A dinosaur that starved to death beside its food.
    if (park->m_StarvedCount != m_Starved) {
        std::set<const saDinosaur*> alive(park->m_Dinosaurs.begin(), park->m_Dinosaurs.end());
        for (const auto& [d, w] : m_Dinosaurs)
            if (!alive.count(d))
                Log("  a " + w.name + " starved" +
                    (w.starvingBesideFood > 0.0 ? " beside its food (its box held it for the last " +
                                                      std::to_string(static_cast<int>(w.starvingBesideFood)) + " s)"
                                                : ""));
        // Wounded in a show's fight and starved in a spell shorter than a
        // hungry one needs to reach its box and eat: the fight's few hit
        // points left it no time, the show's casualty.
        const auto woundedInAShow = [](const DinosaurWatch& w) {
            return w.woundedAway && (w.reach <= 0.0 || w.starving < w.reach);
        };
        for (const auto& [d, w] : m_Dinosaurs)
            if (!alive.count(d) && woundedInAShow(w))
                Log("  a " + w.name + " came home from a show wounded (" + std::to_string(w.hitPoints) + " of the " +
                    std::to_string(w.hitPointsLeftWith) + " hit points it left with) and starved within " +
                    std::to_string(static_cast<int>(w.starving)) + " s: the show's casualty");
        for (const auto& [d, w] : m_Dinosaurs) {
            const std::string why = alive.count(d) || woundedInAShow(w) ? "" : StarvedBesideFood(w);
            if (!why.empty())
                Breach("starved-" + std::to_string(reinterpret_cast<std::uintptr_t>(d)),
                       "a " + w.name + " starved to death beside its food: " + why);
        }
        // A careful park's dinosaur starves neither beside its food nor
        // without: what its box lacked tells the player's care from the
        // park's.
        // How long the box stood without the food before the death tells
        // a box the farmers could not keep up with (a long empty spell, a
        // long queue: the player's care) from one that held the food or
        // was emptied only just before (the park's).
        for (const auto& [d, w] : m_Dinosaurs)
            if (m_Careful && !alive.count(d) && w.awaySinceFed)
                Log("  a " + w.name + " came home from a show with its reserve spent and starved: the show's casualty");
        for (const auto& [d, w] : m_Dinosaurs)
            if (m_Careful && !alive.count(d) && !w.awaySinceFed && !woundedInAShow(w))
                Breach("careful-starved-" + std::to_string(reinterpret_cast<std::uintptr_t>(d)),
                       "a " + w.name + " of a careful park starved; its enclosure's lunch box " +
                           (w.unserved.empty() ? "is served by a farm (" + w.deliveries + ")"
                                               : "is not filled: " + w.unserved) +
                           (w.foodInBox ? " and held its food at the death"
                                        : " and stood without its food for the last " +
                                              std::to_string(static_cast<int>(w.boxEmpty)) + " s of the " +
                                              std::to_string(static_cast<int>(w.watched)) + " s it lived there"));
        m_Starved = park->m_StarvedCount;
    }
    ForgetGone();
    // A careful park's visitors come every day. An arrival is a visitor
    // whose id was not among those present at the last check (each check
    // is a game second apart: a visitor who came and left between two day
    // changes is seen); a load gives the visitors new ids, so the ones
    // present then are taken as known (ResetWatch). The park lets visitors
    // in only while its entrance is on the road and they number no more
    // than twice the room of its places for visitors and one; a park with
    // no such place for most of the day (one just begun again after a lost
    // game, or its first place built late) is not expected to have had
    // visitors that day.
    if (m_Careful) {
        const std::int32_t today = park->GetScheduleManager().GetClock().m_Day;
        std::set<std::int32_t> present;
        for (const saVisitor* v : park->m_Visitors)
            present.insert(static_cast<std::int32_t>(v->m_Id));
        for (const std::int32_t id : present)
            m_VisitorCame = m_VisitorCame || !m_VisitorIds.count(id);
        m_VisitorIds = present;
        const spBuilding* entrance = park->GetEntrance();
        if (park->m_ServiceCapacity > 0 && entrance && entrance->m_RoadConnected)
            m_VisitorsOpen += dt;
        if (m_VisitorsDay >= 0 && today > m_VisitorsDay && !m_VisitorCame && m_VisitorsOpen >= 0.5 * kRobotDaySeconds)
            Breach("careful-no-visitors-" + std::to_string(m_VisitorsDay),
                   "no visitor came to a careful park on day " + std::to_string(m_VisitorsDay) + ", open to them " +
                       std::to_string(static_cast<int>(m_VisitorsOpen)) + " s of it");
        if (m_VisitorsDay < 0 || today != m_VisitorsDay) {
            m_VisitorsDay = today;
            m_VisitorCame = false;
            m_VisitorsOpen = 0.0;
        }
    }

    NoteStaff();
    // The books: the money moved as the bookings and the grants say.
    const spFinance& money = park->GetFinance();
    const std::int64_t expected = m_StartBalance + (Booked(money) - m_StartBooked) + m_Granted;
    if (money.m_Balance != expected)
        Breach("books-" + std::to_string(m_Steps.size()), "the money is " + std::to_string(money.m_Balance) +
                                                              " where the bookings give " + std::to_string(expected));

    // Every show run ends and its contestants come home, each inside the
    // enclosure it belongs to, three minutes after the last run it was
    // in: a dinosaur in the cages of two shows may run in the second's
    // after the first's, and still be on its way home from it.
    std::set<const saDinosaur*> recent;
    for (trsShow* resident : World()->GetShows()) {
        const stShow* show = resident->GetShow();
        if (show->m_State != stSHOW_NOT_RUNNING)
            recent.insert(show->m_Contestants.begin(), show->m_Contestants.end());
        else if (m_SinceRun[show] + dt <= 180.0)
            recent.insert(m_Contestants[show].begin(), m_Contestants[show].end());
    }
    std::set<const saDinosaur*> housed;
    for (trsFence* resident : World()->GetFences())
        for (const saDinosaur* d : resident->GetFence()->m_Inside)
            if (resident->GetFence()->ContainsDinosaur(d))
                housed.insert(d);
    const std::int32_t hour = park->GetScheduleManager().GetClock().CurrentHour();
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
                if (alive.count(d) && !housed.count(d) && !recent.count(d))
                    Breach("home-" + std::to_string(reinterpret_cast<std::uintptr_t>(d)),
                           "a contestant (a " + std::string(WideToNarrow(d->m_Name).GetText()) +
                               ") of a show that ended three minutes ago is not back in its enclosure");
            contestants.clear();
        }
        // Spectators who took their seats during a run have paid by its
        // end: a visit of the show's own seats, which ask a price, seen
        // during the run (those seated before it paid before it).
        RunWatch& run = m_RunWatch[show];
        if (show->m_State != stSHOW_NOT_RUNNING) {
            const bool begins = running == 0.0;
            if (begins)
                run = {SeatIncome(), false, {}};
            for (const spBuilding* b : park->m_BoundBuildings)
                if (const auto* seats = dynamic_cast<const spSeats*>(b);
                    seats && seats->m_pShow == show && b->GetRecord() && b->GetRecord()->m_AdmissionPrice > 0) {
                    const auto last = run.visits.find(b);
                    if (!begins && last != run.visits.end() && b->m_VisitsToday > last->second)
                        run.seated = true;
                    run.visits[b] = b->m_VisitsToday;
                }
        } else if (running > 0.0 && run.seated && SeatIncome() == run.incomeAtStart) {
            Breach("unpaid-" + std::to_string(reinterpret_cast<std::uintptr_t>(show)),
                   "spectators sat through a show run and nothing was paid at the seats");
        }
        running = show->m_State == stSHOW_NOT_RUNNING ? 0.0 : running + dt;
        // Its runs counted as they begin; in a careful park, a show ready
        // to run (unlocked, its cages filled, in a slot of the schedule)
        // when its slot's hour came runs then, unless the player changed
        // something meanwhile (a step taken).
        const auto known = m_ShowSeen.find(show);
        ShowSeen now;
        now.state = show->m_State;
        now.ready = show->m_Enabled && show->m_Validity == stSHOW_VALID && show->m_State <= stSHOW_IMMINENT &&
                    show->m_ScheduleSlot >= 1 && show->m_ScheduleSlot <= ivwShowListPanel::kRows;
        now.slot = show->m_ScheduleSlot;
        now.hour = hour;
        now.steps = m_Steps.size();
        if (known != m_ShowSeen.end()) {
            const ShowSeen& was = known->second;
            if (show->m_State >= stSHOW_AWAITING && was.state < stSHOW_AWAITING)
                ++m_ShowRuns;
            now.due = was.due;
            if (was.ready && hour != was.hour && hour == was.slot && was.steps == now.steps)
                now.due = 0.0;
            if (now.due >= 0.0 && (show->m_State >= stSHOW_AWAITING || now.steps != was.steps))
                now.due = -1.0;
            else if (now.due >= 0.0 && (now.due += dt) > 5.0) {
                if (m_Careful)
                    Breach("show-hour-" + std::to_string(reinterpret_cast<std::uintptr_t>(show)),
                           "a show of a careful park, unlocked with its cages filled, did not start at its hour (" +
                               std::to_string(9 + hour) + ":00, slot " + std::to_string(was.slot) + "): state " +
                               std::to_string(show->m_State) + ", " + std::to_string(show->m_Contestants.size()) +
                               " contestants");
                now.due = -1.0;
            }
        }
        m_ShowSeen[show] = now;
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
void RobotPlayer::CheckJoins(const char* when)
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

// What a player could see change, as it stands now.
RobotPlayer::Seen RobotPlayer::SeenNow() const
{
    Seen seen;
    seen.state = State();
    if (g_pSelectCtrl)
        for (const rsResidentID& id : g_pSelectCtrl->GetSelection())
            seen.selection.push_back(id.GetID());
    seen.money = SimPark()->GetFinance().m_Balance;
    const camManager& camera = Screen()->GetRenderView()->GetObserver()->GetCameraManager();
    const camSaveRecord record = camera.GetRecord();
    std::copy(record.m_LookAtGoal, record.m_LookAtGoal + 3, seen.lookAt);
    seen.camera = camera.GetRig().m_pCurrent;
    if (const ivwShowListPanel* list = Screen()->GetInfoPanelController().GetShowList(); list && list->IsVisible())
        for (std::int32_t row = 1; row <= ivwShowListPanel::kRows; ++row)
            if (const stShow* show = list->ShowInSlot(row); show && show->m_State != stSHOW_NOT_RUNNING)
                seen.runningRows.insert(row);
    // Every shown widget: its name, place, whether it is enabled, its text,
    // a button's state (a pressed tab, a team's light) and a picture's frame.
    // Hovering is left out: the pointer moved onto the widget before the
    // press.
    koWidgetManager* screen = vwmInterfaceController::GetCurrentInterface();
    std::vector<const koWidget*> open{screen ? screen->GetRoot() : nullptr};
    while (!open.empty()) {
        const koWidget* w = open.back();
        open.pop_back();
        if (!w || !w->IsVisible())
            continue;
        std::string line = w->GetName().GetText() + std::string(" ") + std::to_string(static_cast<int>(w->GetX())) +
                           "," + std::to_string(static_cast<int>(w->GetY())) + (w->IsEnabled() ? " on" : " off");
        if (w->GetKind() == koKIND_BUTTON)
            line += " state " + std::to_string(static_cast<const koWidgetButton*>(w)->GetState());
        else
            line +=
                " frame " + std::to_string(w->GetLook().GetGraphic()) + "/" + std::to_string(w->GetLook().GetFrame());
        if (w->GetKind() == koKIND_LIST)
            line += " selected " + std::to_string(static_cast<const koWidgetListBox*>(w)->GetSelection());
        if (w->GetKind() == koKIND_EDIT && w->HasFocus())
            line += " focus";
        if (w->GetText())
            line += " \"" + TextOf(const_cast<koWidget*>(w)) + "\"";
        seen.widgets.push_back(line);
        for (const krTreeNode* child : w->GetChildren())
            open.push_back(static_cast<const koWidget*>(child));
    }
    return seen;
}

// The presses the park screen answers with nothing a player sees, each with
// the reason it may stay silent; null when the press must answer.
const char* RobotPlayer::SilentBy(const std::string& widget, const Seen& before)
{
    struct Silent {
        const char* widget; // the widget's name, or the start of its name
        std::int32_t state; // the state it is silent in; -1 any
        const char* shown;  // a shown widget's name and text it is silent with; null any
        const char* reason;
    };
    // clang-format off
    static constexpr Silent kSilent[] = {
        {"OPEN_LABORATORY", pvwSTATE_LAB_MENU, nullptr,
         "in the laboratory's menu its button changes nothing; it plays its click, unheard without sound"},
        {"EFFECTIFS_NUTRI_EFFECTIFS_DOWN1", pvwSTATE_BUILDING_SELECTED, "EFFECTIFS_NUTRI_EFFECTIFS_INDIC1 \"0\"",
         "a farm without staff has nobody to dismiss"},
    };
    // clang-format on
    const auto shows = [&before](const char* shown) {
        const std::string name = std::string(shown).substr(0, std::string(shown).find(' ') + 1);
        const std::string text = std::string(shown).substr(name.size());
        for (const std::string& w : before.widgets)
            if (w.rfind(name, 0) == 0 && w.size() >= text.size() &&
                w.compare(w.size() - text.size(), text.size(), text) == 0)
                return true;
        return false;
    };
    for (const Silent& s : kSilent)
        if (widget.rfind(s.widget, 0) == 0 && (s.state < 0 || s.state == before.state) && (!s.shown || shows(s.shown)))
            return s.reason;
    // The show list's swap button on the row of a running show, with no
    // swap begun (none of the row's swap buttons down): a running show is
    // neither moved nor the target of a swap, so the list cancels, shows
    // its rows as they were and plays its click.
    static constexpr char kSwap[] = "ATTRACTION_LIST_PERMUTATION";
    const auto swapDown = [&before] {
        for (const std::string& w : before.widgets)
            if (w.rfind(kSwap, 0) == 0 && w.size() > sizeof(kSwap) - 1 &&
                std::isdigit(static_cast<unsigned char>(w[sizeof(kSwap) - 1])) &&
                w.find(" state " + std::to_string(koBUTTON_DOWN)) != std::string::npos)
                return true;
        return false;
    };
    if (widget.rfind(kSwap, 0) == 0 && before.runningRows.count(std::atoi(widget.c_str() + sizeof(kSwap) - 1)) &&
        !swapDown())
        return "the swap button of a running show's row: a running show cannot be moved, the list cancels the swap "
               "and plays its click, unheard without sound";
    // A switch of a group (a tab, a team, a food, a size of seats) that was
    // down already: it acts when it goes down, and it stays down, its
    // choice already made and shown.
    for (const std::string& w : before.widgets)
        if (w.rfind(widget + " ", 0) == 0 && w.find(" state " + std::to_string(koBUTTON_DOWN)) != std::string::npos)
            return "a group's switch pressed again while down: its choice is already made and shown";
    // A list box's line that was the chosen line already.
    const std::size_t hash = widget.find('#');
    if (hash != std::string::npos)
        for (const std::string& w : before.widgets)
            if (w.rfind(widget.substr(0, hash) + " ", 0) == 0 &&
                w.find(" selected " + widget.substr(hash + 1)) != std::string::npos)
                return "a list's line pressed again while it is the chosen line: its choice is already shown";
    return nullptr;
}

// A press of an enabled button, icon or list line that changed nothing a
// player sees is one the player takes for broken, unless it is one of the
// presses that answer with nothing.
void RobotPlayer::CheckAnswered(const std::string& what, const std::string& widget, const Seen& before)
{
    const Seen after = SeenNow();
    const bool changed = after.state != before.state || after.selection != before.selection ||
                         after.widgets != before.widgets || after.money != before.money ||
                         after.camera != before.camera || !std::equal(after.lookAt, after.lookAt + 3, before.lookAt);
    if (changed)
        return;
    // A widget that was not on the screen (its panel closed, as a list's
    // toggle button closes the list it opened before) is none a player
    // could press: the click fell on what lies under it, and the press is
    // the robot's aim, not the game's answer.
    const std::string name = widget.substr(0, widget.find('#')) + " ";
    if (std::none_of(before.widgets.begin(), before.widgets.end(),
                     [&name](const std::string& w) { return w.rfind(name, 0) == 0; })) {
        if (m_Trace)
            std::printf("    (%s was not on the screen: the press is not judged)\n", widget.c_str());
        return;
    }
    if (const char* reason = SilentBy(widget, before)) {
        if (m_Trace)
            std::printf("    (%s answers with nothing: %s)\n", widget.c_str(), reason);
        return;
    }
    Breach("dead-" + widget + "-" + std::to_string(before.state),
           "pressing " + what + " in state " + std::to_string(before.state) + " (" + StateName(before.state) +
               ") changed nothing a player sees: the state, the selection, the panels and their texts, the money "
               "and the camera's target stay as they were");
}

// Whether the resident is the park's selection.
bool RobotPlayer::Selected(std::int32_t id) const
{
    return g_pSelectCtrl && !g_pSelectCtrl->GetSelection().empty() &&
           g_pSelectCtrl->GetSelection().front().GetID() == id;
}

// What a click at the pointer meets, kind by kind in the order a click
// weighs them (the first hit of each, where it stands): a breach of the
// selection names what the click met in place of what it was aimed at. The
// pick is made again with the park held, and its lists emptied after.
std::string RobotPlayer::WhatTheClickMet() const
{
    pvwSelectionHighlight* pick = Screen()->GetRenderView()->GetHighlight();
    if (!pick)
        return "nothing (no pick)";
    const std::int32_t mask = pick->GetMask();
    pick->Clear();
    pick->RestoreMask();
    pick->Pick();
    static constexpr struct {
        int kind;
        const char* name;
    } kOrder[] = {{pvwPICK_DINOSAURS, "a dinosaur"},    {pvwPICK_BUILDINGS, "a building"},
                  {pvwPICK_FEATURES, "a feature"},      {pvwPICK_SHOWS, "a show"},
                  {pvwPICK_ENCLOSURES, "an enclosure"}, {pvwPICK_VISITORS, "a visitor"}};
    std::string met;
    for (const auto& k : kOrder) {
        const pvwPickHitList& hits = pick->GetHits(k.kind);
        if (hits.empty())
            continue;
        const trsResident* r = hits.front().m_pResident;
        std::string what = k.name;
        if (const auto* b = dynamic_cast<const trsBuilding*>(r))
            if (b->GetBuilding() && b->GetBuilding()->GetRecord())
                what += " of category " + std::to_string(b->GetBuilding()->GetRecord()->m_Category) + " at (" +
                        std::to_string(b->GetBuilding()->m_MinX) + ", " + std::to_string(b->GetBuilding()->m_MinY) +
                        ")-(" + std::to_string(b->GetBuilding()->m_MaxX) + ", " +
                        std::to_string(b->GetBuilding()->m_MaxY) + ")";
        if (k.kind == pvwPICK_FEATURES)
            what += " (index " + std::to_string(hits.front().m_Feature) + ")";
        what +=
            hits.front().m_pElement ? std::string(" on its model") : " on the ground at " + Cell(hits.front().m_Point);
        met += (met.empty() ? "" : ", then ") + what;
    }
    pick->Clear();
    pick->SetMask(mask);
    return met.empty() ? "nothing" : met;
}

// What the pointer shows in front of a figure drawn at the point, of the
// kinds a click weighs before visitors whatever their depth: the model of a
// dinosaur or a building that the pick meets under the pointer and that
// stands nearer the camera than the figure, or the wall of an enclosure or a
// show that the pointer's ray crosses above the ground nearer the camera than
// the figure (a figure walking outside an enclosure, seen from over it, stands
// behind its wall), so that its picture covers the figure there and a click
// there rightly meets it. Empty when none does.
std::string RobotPlayer::DrawnInFrontOf(const float figure[3]) const
{
    pvwPark3DRenderView* view = Screen()->GetRenderView();
    pvwSelectionHighlight* pick = view->GetHighlight();
    if (!pick)
        return "";
    float eye[3] = {};
    view->GetObserver()->GetCameraManager().GetEyePosition(eye);
    const auto fromEye = [&eye](float x, float y) { return std::hypot(x - eye[0], y - eye[1]); };
    const std::int32_t mask = pick->GetMask();
    pick->Clear();
    pick->RestoreMask();
    pick->Pick();
    std::string front;
    for (const int kind : {pvwPICK_DINOSAURS, pvwPICK_BUILDINGS})
        for (const pvwPickHit& hit : pick->GetHits(kind)) {
            float at[3] = {};
            std::string what;
            if (const auto* r = dynamic_cast<const trsBuilding*>(hit.m_pResident); r && r->GetBuilding()) {
                const spBuilding* b = r->GetBuilding();
                at[0] = 0.5f * static_cast<float>(b->m_MinX + b->m_MaxX + 1);
                at[1] = 0.5f * static_cast<float>(b->m_MinY + b->m_MaxY + 1);
                what = "a building at (" + std::to_string(b->m_MinX) + ", " + std::to_string(b->m_MinY) + ")-(" +
                       std::to_string(b->m_MaxX) + ", " + std::to_string(b->m_MaxY) + ")";
            } else if (kind == pvwPICK_DINOSAURS && pvwResidentPosition(hit.m_pResident, nullptr, at)) {
                what = "a dinosaur at " + Cell(at);
            }
            if (hit.m_pElement && !what.empty() && front.empty() &&
                fromEye(at[0], at[1]) < fromEye(figure[0], figure[1]))
                front = what;
        }
    // An attraction's walls stand on its rectangle's four sides, as high as
    // its wall type: where the pointer's ray crosses one above the ground,
    // the wall is drawn there.
    const gscGraphicContext* context = Park()->GetParkScene()->GetGraphicContext();
    const gscPickRay ray = context->GetPickRay(context->m_CursorX, context->m_CursorY);
    for (const int kind : {pvwPICK_SHOWS, pvwPICK_ENCLOSURES})
        for (const pvwPickHit& hit : pick->GetHits(kind)) {
            const auto* graphic = dynamic_cast<const gatAttraction*>(hit.m_pElement);
            const stAttraction* a = graphic ? graphic->GetAttraction() : nullptr;
            if (!a || !front.empty())
                continue;
            const float lo[2] = {static_cast<float>(std::min(a->GetX1(), a->GetX2())),
                                 static_cast<float>(std::min(a->GetY1(), a->GetY2()))};
            const float hi[2] = {static_cast<float>(std::max(a->GetX1(), a->GetX2())),
                                 static_cast<float>(std::max(a->GetY1(), a->GetY2()))};
            for (int axis = 0; axis < 2 && front.empty(); ++axis)
                for (const float side : {lo[axis], hi[axis]}) {
                    if (ray.m_Direction[axis] == 0.0f)
                        continue;
                    const float t = (side - ray.m_Origin[axis]) / ray.m_Direction[axis];
                    float at[3];
                    for (int i = 0; i < 3; ++i)
                        at[i] = ray.m_Origin[i] + t * ray.m_Direction[i];
                    const float ground = graphic->GetHeightAt(at[0], at[1]);
                    const int other = 1 - axis;
                    if (t < 0.0f || at[2] <= ground || at[2] >= ground + graphic->GetWallDesign().m_WallHeight ||
                        at[other] < lo[other] || at[other] > hi[other] ||
                        fromEye(at[0], at[1]) >= fromEye(figure[0], figure[1]))
                        continue;
                    front = std::string("the wall of ") + (kind == pvwPICK_SHOWS ? "a show" : "an enclosure") +
                            " at (" + std::to_string(static_cast<int>(lo[0])) + ", " +
                            std::to_string(static_cast<int>(lo[1])) + ")-(" + std::to_string(static_cast<int>(hi[0])) +
                            ", " + std::to_string(static_cast<int>(hi[1])) + "), crossed at " + Cell(at);
                    break;
                }
        }
    pick->Clear();
    pick->SetMask(mask);
    return front;
}

// The park screen's state by its id, as the breaches name it.
const char* RobotPlayer::StateName(std::int32_t id)
{
    static constexpr const char* kNames[] = {"LAB_MENU",           "LAB_BREED",         "LAB_MODIFY",
                                             "LAB_CLONE",          "LAB_FRIDGE",        "NEUTRAL",
                                             "DINOSAUR_SELECTED",  "FEATURE_SELECTED",  "CAGE_SELECTED",
                                             "LUNCHBOX_SELECTED",  "VISITOR_SELECTED",  "BUILDING_SELECTED",
                                             "CONSTRUCTION_MAIN",  "CONSTRUCTION_KIT",  "PREDEFINED_SHOW",
                                             "FENCE_CONSTRUCTION", "ROAD_CONSTRUCTION", "BUILDING_CONSTRUCTION",
                                             "FENCE_INSERTION",    "DINOSAUR_PURCHASE", "SELLING"};
    return id >= 0 && id < static_cast<std::int32_t>(std::size(kNames)) ? kNames[id] : "unknown";
}

// A dinosaur starving beside its food is told from one whose box the player
// filled too late: the starving is the empty reserve the park counts a
// starved death by, and the time allowed is the game's own bound on a
// hungry dinosaur reaching its box and eating.
TEST_F(RobotPlayer, JudgesAStarvingDinosaurByHowLongItsFoodWasThere)
{
    m_Careful = true;
    Begin();
    Clock()->Pause();
    saDinosaur* dinosaur = nullptr;
    stLunchBox* box = nullptr;
    for (trsFence* f : World()->GetFences())
        for (saDinosaur* d : f->GetFence()->m_Inside)
            for (stLunchBox* b : f->GetFence()->m_LunchBoxes)
                if (!dinosaur && b->m_pChosenRecord &&
                    (b->m_pChosenRecord->m_Key <= 4 ? 0 : 1) == d->GetPhenotype().m_Diet) {
                    dinosaur = d;
                    box = b;
                }
    ASSERT_NE(dinosaur, nullptr) << "no dinosaur whose lunch box has its food ordered";
    Check(0.0);
    const DinosaurWatch& watch = m_Dinosaurs[dinosaur];
    ASSERT_GT(watch.reach, 0.0) << "no bound on reaching the box";
    // Starving with an empty box, then with its food in it: told once it
    // has been there as long as the bound, not before. (The park stands
    // still meanwhile: only what the dinosaur check says counts.)
    const auto told = [this] {
        return std::count_if(m_Breaches.begin(), m_Breaches.end(), [](const std::string& b) {
            return b.find("starves beside its food") != std::string::npos;
        });
    };
    dinosaur->m_FoodReserve = 0.0f;
    box->m_Food.m_Quantity = 0.0f;
    for (int i = 0; i < 30; ++i)
        Check(1.0);
    box->m_Food.m_Quantity = 100.0f;
    const int bound = static_cast<int>(std::ceil(watch.reach));
    for (int i = 1; i < bound; ++i)
        Check(1.0);
    EXPECT_EQ(told(), 0) << "told after " << bound - 1 << " s of the " << watch.reach << " s bound";
    Check(1.0);
    EXPECT_EQ(told(), 1) << "not told after the " << watch.reach << " s bound";

    // A starved death, by what its food's being there tells.
    struct Case {
        const char* what;
        double starving, besideFood, reach;
        bool seenBegin, broken;
    };
    const Case cases[] = {
        {"the box filled 9 s before the death", 270.0, 9.0, 167.0, true, false},
        {"food there for the bound", 270.0, 170.0, 167.0, true, true},
        {"food there all its starving, shorter than the bound", 175.0, 175.0, 193.0, true, true},
        {"food there all the watched starving, begun unseen", 20.0, 20.0, 167.0, false, false},
        {"no bound, food there for part of its starving", 400.0, 300.0, 0.0, true, false},
        {"an empty box", 270.0, 0.0, 167.0, true, false},
    };
    for (const Case& c : cases) {
        DinosaurWatch w;
        w.starving = c.starving;
        w.starvingBesideFood = c.besideFood;
        w.reach = c.reach;
        w.starvingSeenBegin = c.seenBegin;
        EXPECT_EQ(!StarvedBesideFood(w).empty(), c.broken) << c.what;
    }
}

// A careful park begun and held, and the first of its enclosures with a
// dinosaur inside.
void RobotPlayer::BeginCarefulWithADinosaurHome(stFence*& fence, saDinosaur*& dinosaur)
{
    m_Careful = true;
    Begin();
    Clock()->Pause();
    for (trsFence* f : World()->GetFences())
        if (!dinosaur && !f->GetFence()->m_Inside.empty()) {
            fence = f->GetFence();
            dinosaur = fence->m_Inside.front();
        }
    ASSERT_NE(dinosaur, nullptr) << "no dinosaur in an enclosure";
}

// A dinosaur that came home from a show's run with its reserve spent and
// starved is the show's casualty, also when the park was saved and loaded
// back between its homecoming and its death: the load goes on with the
// watch of each dinosaur (seed 17004, whose Stegosauruses came home from
// the arena just before a load and starved at their box).
TEST_F(RobotPlayer, KnowsAShowsCasualtyAfterALoad)
{
    stFence* fence = nullptr;
    saDinosaur* dinosaur = nullptr;
    ASSERT_NO_FATAL_FAILURE(BeginCarefulWithADinosaurHome(fence, dinosaur));
    Check(0.0);
    // Away from its enclosure (a contestant in a show's arena leaves its
    // enclosure's inside list) with its reserve spent, then home again,
    // next to an empty box and too weak to outlast a round of the farmer.
    dinosaur->m_FoodReserve = 0.0f;
    auto& inside = fence->m_Inside;
    inside.erase(inside.begin());
    Check(1.0);
    inside.insert(inside.begin(), dinosaur);
    Check(1.0);
    dinosaur->ChangeHealth(static_cast<std::int16_t>(dinosaur->GetAttribute(saATTR_HIT_POINTS) - 1));
    for (stLunchBox* box : fence->m_LunchBoxes)
        box->m_Food.Consume(box->m_Food.m_Quantity);
    const std::int32_t starved = SimPark()->m_StarvedCount;
    SaveAndLoad();
    RunTime(15.0);
    EXPECT_EQ(SimPark()->m_StarvedCount, starved + 1) << "the dinosaur did not starve";
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
    EXPECT_TRUE(std::any_of(m_Steps.begin(), m_Steps.end(), [](const std::string& s) {
        return s.find("the show's casualty") != std::string::npos;
    })) << "not logged as the show's casualty";
}

// A dinosaur that came home from a show's fight with few hit points and
// starved within seconds of its reserve running out, its food in its box,
// is the show's casualty, not the player's care (seeds 19308 and 21100: a
// Stegosaurus home with 1 of its 219 hit points, an Ankylosaurus with 10
// of its 211).
TEST_F(RobotPlayer, KnowsAShowsWoundedAsItsCasualty)
{
    stFence* fence = nullptr;
    saDinosaur* dinosaur = nullptr;
    ASSERT_NO_FATAL_FAILURE(BeginCarefulWithADinosaurHome(fence, dinosaur));
    ASSERT_FALSE(fence->m_LunchBoxes.empty());
    Check(1.0);
    // Away in the show's arena, wounded in its fight, then home with a
    // little reserve left beside a full box.
    auto& inside = fence->m_Inside;
    inside.erase(inside.begin());
    Check(1.0);
    dinosaur->ChangeHealth(static_cast<std::int16_t>(dinosaur->GetAttribute(saATTR_HIT_POINTS) - 1));
    inside.insert(inside.begin(), dinosaur);
    dinosaur->m_FoodReserve = dinosaur->GetPhenotype().m_FoodConsumption;
    for (stLunchBox* box : fence->m_LunchBoxes)
        if (box->m_pChosenRecord)
            box->m_Food.SetLevel(0);
    Check(1.0);
    // Its reserve spent before it reached the box.
    dinosaur->m_FoodReserve = 0.0f;
    const std::int32_t starved = SimPark()->m_StarvedCount;
    RunTime(15.0);
    EXPECT_EQ(SimPark()->m_StarvedCount, starved + 1) << "the dinosaur did not starve";
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
    EXPECT_TRUE(std::any_of(m_Steps.begin(), m_Steps.end(), [](const std::string& s) {
        return s.find("wounded") != std::string::npos && s.find("the show's casualty") != std::string::npos;
    })) << "not logged as the show's casualty";
}

// A careful player puts no more dinosaurs of a kind at a lunch box than it
// feeds: a box serves one eater at a time, and Stegosauruses, whose bite
// lasts them little more than four turns of the box, build their reserves
// up only when few share it (four of them lived at their box on an empty
// reserve, seed 17004); and it orders the hours of food the enclosure
// list's cover shows its dinosaurs need (four Triceratopses at a box
// filled at too few hours, a cover of 70, starved, seed 21008). Stocked and
// fed as the careful player stocks and feeds it, the enclosure's dinosaurs
// never stand on an empty reserve.
void RobotPlayer::StocksAndFeeds(unsigned seed, const char* kind)
{
    m_Careful = true;
    m_Seed = seed;
    m_Random.seed(m_Seed);
    port::srand(m_Seed);
    Begin();
    ASSERT_FALSE(World()->GetFences().empty());
    const stFence* fence = World()->GetFences().front()->GetFence();
    ASSERT_FALSE(fence->m_Dinosaurs.empty());
    ASSERT_EQ(std::string(WideToNarrow(fence->m_Dinosaurs.front()->m_Name).GetText()).rfind(kind, 0), 0u)
        << "the enclosure's kind is not the " << kind;
    for (int i = 0; i < 8 && TakesAnother(fence); ++i) {
        CareForThePark();
        BuyADinosaur();
    }
    ASSERT_FALSE(TakesAnother(fence)) << "the enclosure was not stocked";
    CareForThePark();
    // Two park days for the reserves they came with to run down to what
    // the box keeps them at, then a third watched: none stands empty.
    RunTime(2.0 * kRobotDaySeconds);
    std::map<const saDinosaur*, float> least;
    for (int i = 0; i < 60; ++i) {
        RunTime(kRobotDaySeconds / 60.0);
        for (const saDinosaur* d : fence->m_Dinosaurs)
            least[d] = least.count(d) ? std::min(least[d], d->m_FoodReserve) : d->m_FoodReserve;
    }
    for (const auto& [d, reserve] : least)
        EXPECT_GT(reserve, 0.0f) << "a " << WideToNarrow(d->m_Name).GetText() << " of " << fence->m_Dinosaurs.size()
                                 << " at the box stood on an empty reserve";
    EXPECT_TRUE(m_Breaches.empty()) << m_Breaches.size() << " breaches (above)";
}

// A figure walking outside an enclosure, seen from over the enclosure,
// stands behind its wall: the pointer over the figure's feet shows the wall,
// and a click there meets the enclosure (a click weighs enclosures before
// visitors), which the robot takes for a hidden figure; seen from its own
// side, the wall stands behind the figure and hides nothing.
TEST_F(RobotPlayer, TakesAFigureBehindAnEnclosuresWallForHidden)
{
    m_Careful = true;
    Begin();
    Clock()->Pause();
    ASSERT_FALSE(World()->GetFences().empty());
    const stFence* fence = World()->GetFences().front()->GetFence();
    const float west = static_cast<float>(std::min(fence->GetX1(), fence->GetX2()));
    const float east = static_cast<float>(std::max(fence->GetX1(), fence->GetX2()));
    const float y = 0.5f * static_cast<float>(fence->GetY1() + fence->GetY2());
    int behind = 0, before = 0;
    for (const float x : {west - 1.5f, east + 1.5f}) {
        const float figure[3] = {x, y, 0.0f};
        int px = -1, py = -1;
        ASSERT_TRUE(AimWorld(x, y, px, py, 0.3f)) << "no pixel over " << Cell(figure);
        float eye[3] = {};
        Screen()->GetRenderView()->GetObserver()->GetCameraManager().GetEyePosition(eye);
        // The camera looks over the enclosure at the figure when it stands
        // on the enclosure's side of the figure.
        const bool overTheEnclosure = x < west ? eye[0] > west : eye[0] < east;
        const std::string front = DrawnInFrontOf(figure);
        const std::string met = WhatTheClickMet();
        if (overTheEnclosure) {
            ++behind;
            EXPECT_NE(front.find("the wall of an enclosure"), std::string::npos)
                << "a figure at " << Cell(figure) << " behind the wall was taken for seen (" << front << ")";
            EXPECT_NE(met.find("an enclosure on its model"), std::string::npos) << met;
        } else {
            ++before;
            EXPECT_EQ(front.find("wall"), std::string::npos)
                << "a figure at " << Cell(figure) << " before the wall was taken for hidden (" << front << ")";
            EXPECT_EQ(met.find("an enclosure"), std::string::npos) << met;
        }
    }
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(before, 1);
}

// The seed whose careful park begins with Stegosauruses (its money typed
// first), and one that begins with Triceratopses on its own money.
TEST_F(RobotPlayer, StocksAnEnclosureWithNoMoreThanItsBoxFeeds) { StocksAndFeeds(17004, "Stego"); }

TEST_F(RobotPlayer, OrdersTheFoodItsEnclosureListShowsShort) { StocksAndFeeds(21008, "Trike"); }

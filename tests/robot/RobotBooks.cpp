// What the robot player keeps: the people and dinosaurs it watches, the
// people a sale left off the roads, the staff, the money booked and what
// was paid for what it bought.
#include "robot/RobotPlayer.h"

#include "SIMU/Src/SimuPark/spViewPoint.h"

// The settings the program must write at its exit, as the options page
// showed them.
void RobotPlayer::RememberTheOptions(const std::vector<std::string>& shown)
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

// Forgets what was watched (after a load every object is new).
void RobotPlayer::ResetWatch()
{
    m_Dinosaurs.clear();
    m_People.clear();
    m_Stranded.clear();
    m_Runs.clear();
    m_SinceRun.clear();
    m_RunWatch.clear();
    m_Contestants.clear();
    m_ShowSeen.clear();
    m_Watched.clear();
    m_PaidForDinosaur.clear();
    m_PaidForShow.clear();
    m_StartBalance = SimPark()->GetFinance().m_Balance;
    m_StartBooked = Booked(SimPark()->GetFinance());
    m_Granted = 0;
    m_Starved = SimPark()->m_StarvedCount;
    m_Staff.clear();
    for (const saEmployee* e : SimPark()->m_Employees)
        m_Staff.insert(e);
    // Loaded (or begun again), the visitors have ids of their own: those
    // present are not newcomers.
    m_VisitorIds.clear();
    for (const saVisitor* v : SimPark()->m_Visitors)
        m_VisitorIds.insert(static_cast<std::int32_t>(v->m_Id));
}

// After the save just made was loaded back: the park is the one saved, at
// the same moment, so each dinosaur's watch goes on (by its id, which the
// save keeps) while everything else is watched anew. A dinosaur that came
// home from a show's run just before the save is still known to have been
// away since it was last fed, and a spell of starving that began before
// the save is still seen from its beginning.
void RobotPlayer::ResetWatchLoadedBack()
{
    std::map<std::int32_t, DinosaurWatch> kept;
    for (const auto& [d, w] : m_Dinosaurs)
        kept.emplace(w.id, w);
    auto paidForDinosaur = m_PaidForDinosaur;
    auto paidForShow = m_PaidForShow;
    ResetWatch();
    m_PaidForDinosaur = std::move(paidForDinosaur);
    m_PaidForShow = std::move(paidForShow);
    for (const saDinosaur* d : SimPark()->m_Dinosaurs)
        if (const auto it = kept.find(d->GetID()); it != kept.end())
            m_Dinosaurs.emplace(d, it->second);
}

// Forgets the dinosaurs no longer in the park that did not starve (sold,
// killed).
void RobotPlayer::ForgetGone()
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
void RobotPlayer::NoteStranded()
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
void RobotPlayer::RememberStranded()
{
    m_StrandedAt.clear();
    ForEachPerson([&](const saPerson* p, const std::string& id) {
        if (m_Stranded.count(id))
            m_StrandedAt.push_back({p->m_Position[0], p->m_Position[1]});
    });
}

void RobotPlayer::StrandedAgain()
{
    ForEachPerson([&](const saPerson* p, const std::string& id) {
        for (const auto& at : m_StrandedAt)
            if (at[0] == p->m_Position[0] && at[1] == p->m_Position[1])
                m_Stranded.insert(id);
    });
}

// What the park's seats have taken so far.
std::int64_t RobotPlayer::SeatIncome() const
{
    const spFinance& f = SimPark()->GetFinance();
    return static_cast<std::int64_t>(f.m_Cumulative.m_BuildingIncome[pwdBUILDING_SEATS]) +
           f.m_BuildingIncome[pwdBUILDING_SEATS];
}

// A member of staff is paid one salary when hired, outside the books:
// noted as soon as the hire is seen.
void RobotPlayer::NoteStaff()
{
    const spPark* park = SimPark();
    std::set<const saEmployee*> staff(park->m_Employees.begin(), park->m_Employees.end());
    for (const saEmployee* e : staff)
        if (!m_Staff.count(e) && e->m_pType)
            m_Granted -= e->m_pType->m_Salary;
    m_Staff = staff;
}

// What the park pays out in a day: its staff's salaries, its buildings'
// upkeep and a full box at every hour its lunch boxes are filled.
std::int64_t RobotPlayer::DailyCosts() const
{
    const spPark* park = SimPark();
    std::int64_t costs = 0;
    for (const saEmployee* e : park->m_Employees)
        if (e && e->m_pType)
            costs += e->m_pType->m_Salary;
    for (const spBuilding* b : park->m_Buildings)
        if (b->GetRecord())
            costs += b->GetRecord()->m_RunningCost;
    for (const stFence* fence : park->m_Fences)
        for (const stLunchBox* box : fence->m_LunchBoxes)
            if (box->m_pChosenRecord)
                for (const stLunchSlot& slot : box->m_Slots)
                    costs += slot.m_Off == 0 ? box->m_pChosenRecord->m_Price : 0;
    return costs;
}

std::set<std::int32_t> RobotPlayer::DinosaurIds() const
{
    std::set<std::int32_t> ids;
    for (const saDinosaur* d : SimPark()->m_Dinosaurs)
        ids.insert(d->GetID());
    return ids;
}

std::set<std::int32_t> RobotPlayer::ShowIds() const
{
    std::set<std::int32_t> ids;
    for (const stShow* s : SimPark()->m_Shows)
        ids.insert(s->GetID());
    return ids;
}

// The dinosaur or show that came with a purchase: the one not there before.
void RobotPlayer::NotePurchases(const std::set<std::int32_t>& dinosaursBefore, std::int64_t dinosaurPrice,
                                const std::set<std::int32_t>& showsBefore, std::int64_t showPrice)
{
    for (const std::int32_t id : DinosaurIds())
        if (!dinosaursBefore.count(id))
            m_PaidForDinosaur[id] = dinosaurPrice;
    for (const std::int32_t id : ShowIds())
        if (!showsBefore.count(id))
            m_PaidForShow[id] = showPrice;
}

std::map<std::string, std::int64_t> RobotPlayer::PaidForWhatStands() const
{
    std::map<std::string, std::int64_t> paid;
    for (const saDinosaur* d : SimPark()->m_Dinosaurs)
        if (const auto it = m_PaidForDinosaur.find(d->GetID()); it != m_PaidForDinosaur.end())
            paid["the dinosaur " + std::to_string(d->GetID())] = it->second;
    for (const stShow* s : SimPark()->m_Shows) {
        const auto it = m_PaidForShow.find(s->GetID());
        if (it == m_PaidForShow.end())
            continue;
        // Seats attached to the show go with it, at the price paid for them.
        std::int64_t seats = 0;
        for (const spBuilding* b : SimPark()->m_BoundBuildings)
            if (static_cast<const spViewPoint*>(b)->m_pAttraction == s && b->GetRecord())
                seats += b->GetRecord()->m_Price;
        paid["the show " + std::to_string(s->GetID())] = it->second + seats;
    }
    return paid;
}

// One sale booked since the counts were taken: when what it sold is gone
// from what was bought, it may not have brought more than was paid.
void RobotPlayer::CheckSaleAgainstPrice(const std::map<std::string, std::int64_t>& paid, std::int32_t salesCount,
                                        std::int32_t salesTotal)
{
    const spFinance& money = SimPark()->GetFinance();
    if (money.m_SalesCount != salesCount + 1)
        return;
    const std::int64_t brought = std::int64_t{money.m_SalesTotal} - salesTotal;
    const std::map<std::string, std::int64_t> left = PaidForWhatStands();
    for (const auto& [what, price] : paid)
        if (!left.count(what) && brought > price)
            Breach("sold-dearer-" + what,
                   what + ", bought for " + std::to_string(price) + ", sold back for " + std::to_string(brought));
}

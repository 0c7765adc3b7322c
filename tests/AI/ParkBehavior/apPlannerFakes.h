// Small stand-ins for the dinosaur, items, attraction and encounter list a
// planner works with, so that planner cases state their values directly.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "AI/Src/ParkBehavior/apActionPlanner.h"
#include "AI/Src/ParkBehavior/apPlannerAttraction.h"
#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"
#include "AI/Src/ShowBehavior/asActionSlot.h"
#include "AI/Src/ShowBehavior/asEncounterList.h"
#include "AI/Src/ShowBehavior/asItemBehavior.h"
#include "AI/Src/ShowBehavior/asItemElement.h"

namespace apfake {

// Level from the need value with the thresholds 80, 60, 30.
inline std::int32_t LevelOf(std::int32_t value)
{
    // The tests run from the lowest bound up, so the first one that holds decides and each bound
    // belongs to its own band: 30 gives 2, 31 and 60 give 1, 61 and 80 give 0.
    if (value <= 30)
        return 2;
    if (value <= 60)
        return 1;
    if (value <= 80)
        return 0;
    // Above 80 the level is 3, the largest number, so levels do not fall steadily as the value
    // rises and must not be compared as if they were ordered.
    return 3;
}

// Questions are answered from public fields that a test sets beforehand, and orders are written
// down in counters and lists that it reads afterwards. Nothing is simulated: an order does not
// move the dinosaur, and an effect changes no need.
class Dinosaur : public apPlannerDinosaur {
public:
    std::int32_t GetNeed(std::int32_t need) const override { return m_Needs[need]; }
    // The level is worked out from the same entry that GetNeed returns, so the two cannot
    // disagree. Neither checks the index, which must be 0 to 3.
    std::int32_t GetNeedLevel(std::int32_t need) const override { return LevelOf(m_Needs[need]); }
    std::int32_t GetHealth() const override { return m_Health; }
    std::int32_t GetDistanceFactor() const override { return m_DistanceFactor; }
    std::int32_t GetAttribute(std::int32_t code) const override
    {
        return code >= 0 && code < 8 ? m_Attributes[code] : 0;
    }
    // Exactly one food type is accepted. The default diet 0 matches the default food type of Item
    // and the fixed one of Element, so food is accepted unless a test sets them apart.
    bool AcceptsFood(std::int32_t type) const override { return type == m_Diet; }
    std::int32_t GetCellX() const override { return m_X; }
    std::int32_t GetCellY() const override { return m_Y; }
    bool IsWithinReach(std::int32_t x, std::int32_t y) const override
    {
        // Squares are compared, which avoids a root, and the edge counts as within reach. With
        // reach 4 from (0, 0), the point (4, 0) gives 16 and passes, while (3, 3) gives 18 and
        // fails.
        return (x - m_X) * (x - m_X) + (y - m_Y) * (y - m_Y) <= m_Reach * m_Reach;
    }
    // The point is ignored, so every sector reports the same count.
    std::int32_t GetSectorCount(std::int32_t, std::int32_t) const override { return m_SectorCount; }
    std::int32_t GetOwnSectorOthers() const override { return m_OwnOthers; }
    // The dinosaur's own share is taken off the count: 7 with a share of 2 leaves 5. The result is
    // independent of m_OwnOthers and goes negative if the share is set above the count.
    std::int32_t GetSectorOthers(std::int32_t, std::int32_t) const override { return m_SectorCount - m_OwnShareThere; }
    std::int32_t GetTeam() const override { return m_Team; }
    std::int32_t FindBlockingElement(std::int32_t, std::int32_t) const override { return m_Blocking; }
    bool TakeInterrupted() override
    {
        // Reading the flag also clears it, so one interruption is reported once; a second call
        // returns false until the test sets the flag again.
        const bool was = m_Interrupted;
        m_Interrupted = false;
        return was;
    }
    bool IsResting() const override { return m_Resting; }
    void Stop() override { ++m_Stops; }
    void ResetOrders() override { ++m_Resets; }
    void ClearActionLock() override { m_Locked = false; }

    std::int32_t GetId() const override { return m_Id; }
    std::int32_t GetValue(std::int32_t code) const override { return code >= 0 && code < 40 ? m_Values[code] : 0; }
    void GetExactPosition(float& x, float& y) const override
    {
        x = static_cast<float>(m_X);
        y = static_cast<float>(m_Y);
    }
    // The approach cell is the item's point moved back by the reach along
    // x; m_Unreachable refuses every approach.
    bool FindApproachCell(std::int32_t x, std::int32_t y, float reach, std::int32_t& cx,
                          std::int32_t& cy) const override
    {
        // A refusal returns before cx and cy are written, so the caller's values stay as they
        // were.
        if (m_Unreachable)
            return false;
        // The cast drops the fraction of the reach: x 31 with reach 2.5 gives cell 29. The cell is
        // not held inside any park, so x 1 with reach 2 gives -1.
        cx = x - static_cast<std::int32_t>(reach);
        cy = y;
        return true;
    }
    bool IsMotionIdle() const override { return m_Idle; }
    bool IsExhausted() const override { return m_Exhausted; }
    void SetAction(std::int32_t action, std::int32_t x, std::int32_t y, float, std::int32_t cls, std::int32_t,
                   std::int32_t) override
    {
        m_Orders.push_back({action, x, y, cls});
        // An order ends the idle state and nothing in this class restores it. A test that wants
        // the motion finished must set m_Idle back to true itself.
        m_Idle = false;
    }
    void QueueAction(std::int32_t action, std::int32_t x, std::int32_t y, float, std::int32_t cls, std::int32_t,
                     std::int32_t) override
    {
        // Queueing leaves m_Idle alone, and a queued entry never moves over to m_Orders.
        m_Queued.push_back({action, x, y, cls});
    }
    void SetRegisteredItem(std::int32_t id, std::int32_t cls) override
    {
        m_ItemId = id;
        m_ItemClass = cls;
    }
    void ApplyEffect(std::int32_t attribute, std::int32_t value, float, std::int32_t, const char*) override
    {
        // Only the attribute and the value are kept; the duration, the kind and the name are
        // dropped, so a test cannot check them here.
        m_Effects.push_back({attribute, value});
    }
    void MarkItemUsed(std::int32_t display) override { m_Display = display; }
    std::int32_t GetSizeCategory() const override { return m_SizeCategory; }
    std::int32_t HitSide(std::int32_t, std::int32_t) const override { return m_Side; }
    bool CanPerform(std::int32_t) const override { return m_CanDefend; }
    std::int32_t GetDefenceTotal() const override { return m_Defence; }
    std::int32_t GetResistance() const override { return m_Resistance; }
    std::int32_t GetPhenotypeSize() const override { return m_PhenotypeSize; }
    float GetAttackReach(std::int32_t) const override { return m_AttackReach; }
    void ChangeHealth(std::int32_t damage) override
    {
        // Positive damage lowers the health, so 30 takes 100 to 70, and a negative amount raises
        // it. There is no floor at 0; the list keeps each amount as it was passed.
        m_Health -= damage;
        m_HealthChanges.push_back(damage);
    }
    void SetActionLock() override { m_Locked = true; }
    // The last order given is the one performed.
    std::int32_t GetCurrentAction() const override { return m_Orders.empty() ? 0 : m_Orders.back().action; }
    // This is the entry queued last, not the one waiting longest: after queueing 5 and then 6 it
    // returns 6. An empty queue gives 0.
    std::int32_t GetNextAction() const override { return m_Queued.empty() ? 0 : m_Queued.back().action; }
    void SetPathFinder(apfDinoPath* path) override
    {
        m_pPath = path;
        // Every call counts, even one that sets the same path or null, so a test can tell a
        // repeated call from none. The path is only pointed to and never deleted here.
        ++m_PathChanges;
    }
    apfDinoPath* GetPathFinder() const override { return m_pPath; }
    void RefreshFootprint() override { ++m_Refreshes; }

    struct Order {
        std::int32_t action, x, y, cls;
        // Comparing by members lets a test check a whole list of orders against expected values at
        // once.
        bool operator==(const Order&) const = default;
    };
    struct Effect {
        std::int32_t attribute, value;
        bool operator==(const Effect&) const = default;
    };

    std::int32_t m_Needs[4] = {50, 50, 50, 50};
    std::int32_t m_Health = 100;
    std::int32_t m_DistanceFactor = 100;
    std::int32_t m_Attributes[8] = {};
    std::int32_t m_Diet = 0;
    std::int32_t m_X = 0, m_Y = 0;
    std::int32_t m_Reach = 4;
    std::int32_t m_SectorCount = 0;
    std::int32_t m_OwnShareThere = 0; // the dinosaur's share of the reference point's sector
    std::int32_t m_OwnOthers = 0;
    std::int32_t m_Team = 5;
    std::int32_t m_Blocking = -1;
    bool m_Interrupted = false;
    bool m_Resting = false;
    // Starts locked, so that a call to ClearActionLock leaves a visible change.
    bool m_Locked = true;
    std::int32_t m_Stops = 0;
    std::int32_t m_Resets = 0;
    std::int32_t m_Id = 1;
    std::int32_t m_Values[40] = {};
    bool m_Unreachable = false;
    bool m_Idle = true;
    bool m_Exhausted = false;
    std::vector<Order> m_Orders;
    std::vector<Order> m_Queued;
    std::int32_t m_ItemId = -1, m_ItemClass = 0;
    std::vector<Effect> m_Effects;
    std::int32_t m_Display = -1;
    std::int32_t m_SizeCategory = 1;
    std::int32_t m_Side = 0;
    bool m_CanDefend = true;
    std::int32_t m_Defence = 0;
    std::int32_t m_Resistance = 0;
    std::int32_t m_PhenotypeSize = 0;
    float m_AttackReach = 1.0f;
    std::vector<std::int32_t> m_HealthChanges;
    apfDinoPath* m_pPath = nullptr;
    std::int32_t m_PathChanges = 0;
    std::int32_t m_Refreshes = 0;
};

// An item at a point that records who booked it.
class Item : public asItemBehavior {
public:
    Item(std::int32_t x, std::int32_t y) : m_X(x), m_Y(y) {}
    bool GetReferencePoint(std::int32_t& x, std::int32_t& y) const override
    {
        // The coordinates are written even when m_HasPoint is false, so only the return value
        // tells whether they count.
        x = m_X;
        y = m_Y;
        return m_HasPoint;
    }
    void GetPerceptionRanges(std::int32_t& r1, std::int32_t& r2) const override
    {
        r1 = m_Range1;
        r2 = m_Range2;
    }
    apActionPlanner* GetOwnerPlanner() const override { return m_pOwner; }
    std::int32_t GetElementIndex() const override { return m_Element; }
    bool Admits(const apPlannerDinosaur&) const override { return m_Admits; }
    std::int32_t GetFoodQuantity() const override { return m_Food; }
    std::int32_t GetFoodType() const override { return m_FoodType; }
    bool RegisterForAction(apActionPlanner* planner, asActionSlot*) override
    {
        // A refused booking leaves the list untouched. An accepted one is added without a check
        // for duplicates, so registering the same planner twice leaves two entries.
        if (m_Refuse)
            return false;
        m_Booked.push_back(planner);
        return true;
    }
    void UnregisterForAction(apActionPlanner* planner) override
    {
        // Takes out every entry of this planner, including repeated ones, and does nothing if it
        // never booked.
        m_Booked.erase(std::remove(m_Booked.begin(), m_Booked.end(), planner), m_Booked.end());
    }

    std::int32_t m_X, m_Y;
    bool m_HasPoint = true;
    std::int32_t m_Range1 = 1000000, m_Range2 = 1000000;
    apActionPlanner* m_pOwner = nullptr;
    std::int32_t m_Element = -1;
    bool m_Admits = true;
    std::int32_t m_Food = 0;
    std::int32_t m_FoodType = 0;
    bool m_Refuse = false;
    std::vector<apActionPlanner*> m_Booked;
};

class Attraction : public apPlannerAttraction {
public:
    bool IsShow() const override { return m_Show; }
    std::int32_t GetShowType() const override { return m_Type; }
    bool IsVictoryRun() const override { return m_VictoryRun; }
    std::int32_t GetShowState() const override { return m_State; }
    void GetRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const override
    {
        x0 = m_Rect[0];
        y0 = m_Rect[1];
        x1 = m_Rect[2];
        y1 = m_Rect[3];
    }
    // The winner is recognised by address, not by id, so with the default null nobody has won.
    bool IsWinner(const apPlannerDinosaur& d) const override { return &d == m_pWinner; }
    std::int32_t m_State = 1;
    std::int32_t m_Rect[4] = {0, 0, 63, 63};
    const apPlannerDinosaur* m_pWinner = nullptr;
    bool m_Show = false;
    std::int32_t m_Type = 0;
    bool m_VictoryRun = false;
};

class Encounters : public asEncounterList {
public:
    std::int32_t IndexOf(const apActionPlanner* p) const override
    {
        for (std::size_t i = 0; i < m_Entries.size(); ++i)
            if (m_Entries[i] == p)
                return static_cast<std::int32_t>(i);
        return -1;
    }
    std::int32_t Leave(apActionPlanner* p) override
    {
        // The index is taken before the removal, and later entries then move down by one: leaving
        // as the second of three returns 1, and the third entry becomes index 1. An absent planner
        // returns -1 and changes nothing.
        const std::int32_t i = IndexOf(p);
        if (i >= 0)
            m_Entries.erase(m_Entries.begin() + i);
        return i;
    }
    // There is no method here to join, so a test fills the list directly, in the order the indices
    // should have.
    std::vector<const apActionPlanner*> m_Entries;
};

// An element with a rectangle, a food store and a trigger list.
class Element : public asItemElement {
public:
    Element(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) : m_Rect{x0, y0, x1, y1} {}
    void GetRect(std::int32_t& x0, std::int32_t& y0, std::int32_t& x1, std::int32_t& y1) const override
    {
        x0 = m_Rect[0];
        y0 = m_Rect[1];
        x1 = m_Rect[2];
        y1 = m_Rect[3];
    }
    std::int32_t GetId() const override { return m_Id; }
    void GetPerceptionRanges(std::int32_t& r1, std::int32_t& r2) const override
    {
        r1 = 1000000;
        r2 = 1000000;
    }
    std::int32_t GetFoodType() const override { return 0; }
    std::int32_t GetFoodQuantity() const override { return m_Food; }
    std::int32_t TakeFood(std::int32_t amount) override
    {
        // Hands out no more than is left: from 100, a request for 70 gets 70, and the next request
        // for 70 gets the remaining 30.
        const std::int32_t got = amount < m_Food ? amount : m_Food;
        m_Food -= got;
        return got;
    }
    bool AcceptHit(std::int32_t) override { return true; }
    bool IsTriggerKind() const override { return m_Trigger; }
    // The same flag answers this and IsTriggerKind, so an element here is both or neither.
    bool KeepsAdmittedList() const override { return m_Trigger; }
    bool IsListed(const apPlannerDinosaur& d) const override
    {
        return std::find(m_Listed.begin(), m_Listed.end(), &d) != m_Listed.end();
    }
    bool IsMarked(const apPlannerDinosaur& d) const override
    {
        return std::find(m_Marked.begin(), m_Marked.end(), &d) != m_Marked.end();
    }
    // Adds to the marked list without a check for duplicates; Left removes all entries of the
    // dinosaur, so one call undoes several triggers. m_Listed is separate and is filled only by
    // the test.
    void Triggered(apPlannerDinosaur& d) override { m_Marked.push_back(&d); }
    void Left(apPlannerDinosaur& d) override
    {
        m_Marked.erase(std::remove(m_Marked.begin(), m_Marked.end(), &d), m_Marked.end());
    }

    std::int32_t m_Rect[4];
    std::int32_t m_Id = 77;
    std::int32_t m_Food = 100;
    bool m_Trigger = false;
    std::vector<const apPlannerDinosaur*> m_Listed;
    std::vector<const apPlannerDinosaur*> m_Marked;
};

// The game's random generator stepped by hand, so a test knows its rolls.
struct Lcg {
    std::uint32_t state;
    std::int32_t Next()
    {
        // The arithmetic is unsigned, so it wraps at 32 bits by definition; a signed state would
        // overflow.
        state = state * 214013u + 2531011u;
        // The roll is bits 16 to 30 of the new state, so it lies in 0 to 32767. From state 0 the
        // first two rolls are 38 and 7719. A copy of the struct gives the same rolls ahead of
        // time.
        return static_cast<std::int32_t>((state >> 16) & 0x7FFF);
    }
};

} // namespace apfake

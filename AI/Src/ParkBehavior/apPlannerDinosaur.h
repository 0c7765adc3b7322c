// What the action planner asks of its dinosaur and of the dinosaur's
// orders. The simulation's dinosaur answers through an adapter; tests
// answer with a fake.
#pragma once
#include <cstdint>

class apfDinoPath;

class apPlannerDinosaur {
public:
    virtual ~apPlannerDinosaur() = default;

    // Need value 0..99 and its level (0..3) for needs 0..3.
    virtual std::int32_t GetNeed(std::int32_t need) const = 0;
    virtual std::int32_t GetNeedLevel(std::int32_t need) const = 0;
    virtual std::int32_t GetHealth() const = 0;
    // Percent applied to squared distances before they are compared with
    // an item's perception ranges.
    virtual std::int32_t GetDistanceFactor() const = 0;
    virtual std::int32_t GetAttribute(std::int32_t code) const = 0;
    // The diet accepts the food type.
    virtual bool AcceptsFood(std::int32_t foodType) const = 0;
    virtual std::int32_t GetCellX() const = 0;
    virtual std::int32_t GetCellY() const = 0;
    virtual bool IsWithinReach(std::int32_t x, std::int32_t y) const = 0;
    // Dinosaurs counted in the sector holding the cell.
    virtual std::int32_t GetSectorCount(std::int32_t x, std::int32_t y) const = 0;
    // The count of the dinosaur's own sector less its own share of it.
    virtual std::int32_t GetOwnSectorOthers() const = 0;
    // The count of the sector holding the cell less the dinosaur's own
    // share when it stands in that sector: the crowding others make there.
    virtual std::int32_t GetSectorOthers(std::int32_t x, std::int32_t y) const = 0;
    // 5 means no team.
    virtual std::int32_t GetTeam() const = 0;
    // The element whose cells block the straight way to the cell, or -1.
    virtual std::int32_t FindBlockingElement(std::int32_t x, std::int32_t y) const = 0;

    // Orders.
    // The order was interrupted since the last call; the flag is cleared.
    virtual bool TakeInterrupted() = 0;
    // Set while the dinosaur performs a resting action.
    virtual bool IsResting() const = 0;
    // Action 0 at its own cell, at once.
    virtual void Stop() = 0;
    // Drops every order.
    virtual void ResetOrders() = 0;
    virtual void ClearActionLock() = 0;

    // What items ask while a booked action is carried out.
    virtual std::int32_t GetId() const { return 0; }
    // Simulation values 21, 22, 29-35 by number.
    virtual std::int32_t GetValue(std::int32_t) const { return 0; }
    virtual std::int32_t GetReachPercent() const { return 100; }
    // The reach factors, values 21 and 22: what an action's reach is
    // multiplied by under reach rules 1 and 2.
    virtual float GetReachFactor(std::int32_t) const { return 1.0f; }
    virtual std::int32_t GetPhenotypeSize() const { return 0; }
    virtual void GetExactPosition(float& x, float& y) const
    {
        x = static_cast<float>(GetCellX());
        y = static_cast<float>(GetCellY());
    }
    // The nearest cell on a circle of the radius round (x, y) where the
    // dinosaur fits; false when none.
    virtual bool FindApproachCell(std::int32_t, std::int32_t, float, std::int32_t&, std::int32_t&) const
    {
        return false;
    }
    virtual bool IsMotionIdle() const { return true; }
    virtual bool IsExhausted() const { return false; }
    virtual float GetActionDuration(std::int32_t) const { return 1.0f; }
    // An order towards (x, y) replacing the current one, or queued after it.
    virtual void SetAction(std::int32_t, std::int32_t, std::int32_t, float, std::int32_t, std::int32_t, std::int32_t) {}
    virtual void QueueAction(std::int32_t, std::int32_t, std::int32_t, float, std::int32_t, std::int32_t, std::int32_t)
    {
    }
    virtual void SetRegisteredItem(std::int32_t, std::int32_t) {}
    virtual void ApplyEffect(std::int32_t, std::int32_t, float, std::int32_t, const char*) {}
    virtual void MarkItemUsed(std::int32_t) {}

    // What an encounter between two dinosaurs asks of them.
    virtual std::int32_t GetSizeCategory() const { return 0; }
    // The side the dinosaur is hit from by an attacker at (x, y): 0 front,
    // 1 to 3 the others.
    virtual std::int32_t HitSide(std::int32_t, std::int32_t) const { return 0; }
    virtual bool CanPerform(std::int32_t) const { return true; }
    virtual std::int32_t GetDefenceTotal() const { return 0; }
    virtual std::int32_t GetResistance() const { return 0; }
    virtual std::int32_t GetPerception() const { return 0; }
    virtual std::int32_t GetFoodValue() const { return 0; }
    // The reach of an attack on a dinosaur of the size category: the park's
    // table by both size categories (the phenotype sizes are added by the
    // caller).
    virtual float GetAttackReach(std::int32_t) const { return 1.0f; }
    // Negative damage heals.
    virtual void ChangeHealth(std::int32_t) {}
    virtual void SetActionLock() {}
    // The action the motion performs now, and the next one queued (0 for
    // none).
    virtual std::int32_t GetCurrentAction() const { return 0; }
    virtual std::int32_t GetNextAction() const { return 0; }

    // Joining and leaving an attraction: the attraction's path finder (null
    // on leaving) becomes the one the dinosaur's motion plans with.
    virtual void SetPathFinder(apfDinoPath*) {}
    virtual apfDinoPath* GetPathFinder() const { return nullptr; }
    // Leaving an attraction: footprint marks refreshed at the dinosaur's
    // cell, a reserved target cell released and refreshed too.
    virtual void RefreshFootprint() {}
};

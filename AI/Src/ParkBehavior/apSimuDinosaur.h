// A park dinosaur as the behaviours see it: answers the planner's and the
// items' questions from the simulated dinosaur, its motion, the park's
// sector grid and attack reach table, and the path finder of the attraction
// it is in, and passes their orders on to its motion.
//
// Values the behaviours read by number: 29 to 33 are the five attacks (jaw,
// head charge, arm, leg, tail), 34 their sum, 35 the dinosaur's danger (its
// share of a sector's count and its strength as prey). The reach factors
// (values 21 and 22) are the phenotype's size action factor and its head's
// scale; the distance factor is its perception deficit (0 % when it sees
// perfectly, 100 % at half the best perception, up to 400 %). The action
// lock, the item-used flag and the display record of the last outcome are
// kept here until the dinosaur holds them.
#pragma once
#include <cstdint>

#include "AI/Src/ParkBehavior/apPlannerDinosaur.h"

class saDinosaur;
class spSectorGrid;

class apSimuDinosaur : public apPlannerDinosaur {
public:
    // The sector grid and the reach table (4 x 4, by attacker and target
    // size category) are the park's and may be null.
    apSimuDinosaur(saDinosaur& dinosaur, const spSectorGrid* sectors, const float (*attackReach)[4]);
    ~apSimuDinosaur() override;
    apSimuDinosaur(const apSimuDinosaur&) = delete;
    apSimuDinosaur& operator=(const apSimuDinosaur&) = delete;

    std::int32_t GetNeed(std::int32_t need) const override;
    std::int32_t GetNeedLevel(std::int32_t need) const override;
    std::int32_t GetHealth() const override;
    std::int32_t GetDistanceFactor() const override;
    std::int32_t GetAttribute(std::int32_t code) const override;
    bool AcceptsFood(std::int32_t foodType) const override;
    std::int32_t GetCellX() const override;
    std::int32_t GetCellY() const override;
    bool IsWithinReach(std::int32_t x, std::int32_t y) const override;
    std::int32_t GetSectorCount(std::int32_t x, std::int32_t y) const override;
    std::int32_t GetOwnSectorOthers() const override;
    std::int32_t GetSectorOthers(std::int32_t x, std::int32_t y) const override;
    std::int32_t GetTeam() const override;
    std::int32_t FindBlockingElement(std::int32_t x, std::int32_t y) const override;

    bool TakeInterrupted() override;
    bool IsResting() const override;
    void Stop() override;
    void ResetOrders() override;
    void ClearActionLock() override { m_ActionLock = false; }
    void SetActionLock() override { m_ActionLock = true; }

    std::int32_t GetId() const override;
    std::int32_t GetValue(std::int32_t code) const override;
    float GetReachFactor(std::int32_t value) const override;
    std::int32_t GetPhenotypeSize() const override;
    void GetExactPosition(float& x, float& y) const override;
    bool FindApproachCell(std::int32_t x, std::int32_t y, float radius, std::int32_t& cx,
                          std::int32_t& cy) const override;
    bool IsMotionIdle() const override;
    bool IsExhausted() const override;
    float GetActionDuration(std::int32_t action) const override;
    void SetAction(std::int32_t action, std::int32_t x, std::int32_t y, float duration, std::int32_t cls,
                   std::int32_t repeat, std::int32_t face) override;
    void QueueAction(std::int32_t action, std::int32_t x, std::int32_t y, float duration, std::int32_t cls,
                     std::int32_t repeat, std::int32_t face) override;
    void SetRegisteredItem(std::int32_t id, std::int32_t cls) override;
    void ApplyEffect(std::int32_t attribute, std::int32_t value, float duration, std::int32_t kind,
                     const char* name) override;
    void MarkItemUsed(std::int32_t display) override;

    std::int32_t GetSizeCategory() const override;
    std::int32_t HitSide(std::int32_t x, std::int32_t y) const override;
    bool CanPerform(std::int32_t action) const override;
    std::int32_t GetDefenceTotal() const override;
    std::int32_t GetResistance() const override;
    std::int32_t GetPerception() const override;
    std::int32_t GetFoodValue() const override;
    float GetAttackReach(std::int32_t targetCategory) const override;
    void ChangeHealth(std::int32_t damage) override;
    std::int32_t GetCurrentAction() const override;
    std::int32_t GetNextAction() const override;
    void SetPathFinder(apfDinoPath* path) override;
    apfDinoPath* GetPathFinder() const override { return m_pPath; }
    void RefreshFootprint() override;

    saDinosaur& GetDinosaur() const { return m_Dinosaur; }
    bool IsActionLocked() const { return m_ActionLock; }
    // The item-used flag (the behaviour manager clears it each tick) and
    // the display record of the last outcome.
    bool m_ItemUsed = false;
    std::int32_t m_DisplayRecord = -1;

private:
    saDinosaur& m_Dinosaur;
    const spSectorGrid* m_pSectors;
    const float (*m_pAttackReach)[4];
    apfDinoPath* m_pPath = nullptr;
    bool m_ActionLock = false;
};

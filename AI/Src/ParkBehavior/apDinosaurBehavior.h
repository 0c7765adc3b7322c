// A dinosaur's behaviour: it lives in its fence or, for a show, in the
// arena, and in each place one of its two planners chooses its actions.
// The behaviour records the place, joins and leaves the attraction
// behaviours and runs the current place's planner each tick.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuActor/saIDProvider.h"

class apFenceActionPlanner;
class apPlannerHost;
class apShowActionPlanner;
class apSimuDinosaur;
class krStream;
class saDinosaur;
class spSectorGrid;
class stFence;
class stShow;

enum apDinosaurPlace : std::int32_t { apPLACE_NONE = 0, apPLACE_FENCE = 1, apPLACE_SHOW = 2, apPLACE_NEW = 3 };

class apDinosaurBehavior : public saIDObject {
public:
    // Versions of the saved block: the state from kStateVersion on.
    static constexpr std::int32_t kStateVersion = 33;

    // Ids of 0 draw new ones; others are registered (loading). The sector
    // grid and the attack reach table feed the planners' view of the
    // dinosaur (either may be null).
    apDinosaurBehavior(saDinosaur* dinosaur, std::int32_t id, std::int32_t showPlannerId, std::int32_t fencePlannerId,
                       const spSectorGrid* sectors = nullptr, const float (*attackReach)[4] = nullptr);
    ~apDinosaurBehavior() override;
    apDinosaurBehavior(const apDinosaurBehavior&) = delete;
    apDinosaurBehavior& operator=(const apDinosaurBehavior&) = delete;

    virtual bool Load(krStream& stream, std::int32_t version, bool flag);
    virtual bool Save(krStream& stream, bool flag) const;

    void JoinShow(stShow* show, apPlannerHost* behavior);
    void LeaveShow(apPlannerHost* behavior);
    void JoinFence(stFence* fence, apPlannerHost* behavior);
    void LeaveFence(apPlannerHost* behavior);
    void Update(float step);

    std::int32_t GetID() const { return m_Id; }
    std::int32_t GetState() const { return m_State; }
    saDinosaur* GetDinosaur() const { return m_pDinosaur; }
    apSimuDinosaur& GetSimuDinosaur() const { return *m_pSimu; }
    apShowActionPlanner& GetShowPlanner() const { return *m_pShowPlanner; }
    apFenceActionPlanner& GetFencePlanner() const { return *m_pFencePlanner; }
    // The attractions the planners were last bound to (null before).
    stShow* GetShow() const { return m_pShow; }
    stFence* GetFence() const { return m_pFence; }

private:
    std::int32_t m_Id = 0;
    saDinosaur* m_pDinosaur;
    apSimuDinosaur* m_pSimu = nullptr;
    apShowActionPlanner* m_pShowPlanner = nullptr;
    apFenceActionPlanner* m_pFencePlanner = nullptr;
    std::int32_t m_State = apPLACE_NEW;
    stShow* m_pShow = nullptr;
    stFence* m_pFence = nullptr;
};

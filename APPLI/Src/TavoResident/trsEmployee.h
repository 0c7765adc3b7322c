// An employee resident.
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsMobileResident.h"

class apEmployeeBehavior;
class saEmployee;

// Overrides none of ReadForm, WriteForm and TakeForm, so LoadData leaves the design index and the
// pointers below as they were.
class trsEmployee : public trsMobileResident {
public:
    static std::int32_t s_ClassID;

    std::int32_t GetClassID() const override { return s_ClassID; }
    const char* GetClassName() const override { return "trsEmployee"; }
    rsResident* CreateInstance() const override;

    // Keeps behaviour and emitter here and passes employee and graphics to the mobile base, which
    // takes the employee's id unless it is null.
    void Bind(saEmployee* employee, apEmployeeBehavior* behavior, trsSceneElement* graphics, trsPersonSound* emitter);

    // Set by the world manager when it creates the employee; not saved.
    std::int32_t m_DesignIndex = 0;

    saEmployee* GetEmployee() const { return m_pEmployee; }
    apEmployeeBehavior* GetBehavior() const { return m_pBehavior; }
    trsPersonSound* GetSoundEmitter() const { return m_pEmitter; }

private:
    // Null until Bind; this class does not delete them.
    saEmployee* m_pEmployee = nullptr;
    apEmployeeBehavior* m_pBehavior = nullptr;
    trsPersonSound* m_pEmitter = nullptr;
};

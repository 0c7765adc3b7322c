/*
 * Creates employee residents and binds their parts; with no form methods of its own, an employee
 * is saved as a plain mobile resident, without a class tag.
 */
#include "APPLI/Src/TavoResident/trsEmployee.h"

#include "SIMU/Src/SimuActor/saEmployee.h"
#include "core/krMem.h"

std::int32_t trsEmployee::s_ClassID = trsKIND_EMPLOYEE;

rsResident* trsEmployee::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, trsEmployee); }

void trsEmployee::Bind(saEmployee* employee, apEmployeeBehavior* behavior, trsSceneElement* graphics,
                       trsPersonSound* emitter)
{
    m_pEmployee = employee;
    m_pBehavior = behavior;
    m_pEmitter = emitter;
    trsMobileResident::Bind(employee, graphics);
}

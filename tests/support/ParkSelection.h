// A resident made the park's selection and a view state the current one, as
// a click on the resident in the view would make them, for the play tests
// that start from a selected dinosaur, building or show.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "APPLI/Src/TavoResident/trsResident.h"
#include "VIEW/Src/BaseView/bvwViewState.h"
#include "VIEW/Src/ParkView/pvwParkInterface.h"
#include "VIEW/Src/ParkView/pvwParkStateManager.h"
#include "krResident/src/wdSelectCtrl.h"
#include "support/ProgramDriver.h"

// The resident (none: the selection stays) becomes the selection and the
// state the current one after two frames.
inline void SelectInPark(ProgramDriver& driver, pvwParkInterface* screen, trsResident* resident, std::int32_t state)
{
    ASSERT_NE(screen, nullptr);
    if (resident)
        g_pSelectCtrl->Select(rsResidentID(resident->GetID()));
    bvwViewState* current = screen->GetStateManager()->GetCurrentState();
    ASSERT_NE(current, nullptr);
    current->SetNextID(state);
    current->Exit();
    ASSERT_TRUE(driver.Step(2));
    ASSERT_EQ(screen->GetStateManager()->GetCurrentID(), state);
}

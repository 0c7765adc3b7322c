// The program's frame without drawing: for the play tests and the video
// generator, which run the park faster than they draw it.
#pragma once
#include "CORE/Src/Gameloop/lpScheduler.h"

// One tick of the scheduler's enabled tasks, all but the two that draw the
// park, at the largest step the game clock gives (its fastest).
inline void TickParkWithoutDrawing(lpScheduler& scheduler)
{
    for (int i = 0; i < scheduler.GetTaskCount(); ++i) {
        const lpSchedulerTask* task = scheduler.GetTask(i);
        if (!task->m_bEnabled || task->m_Name.IsEqualNoCase("ParkScene") ||
            task->m_Name.IsEqualNoCase("ParkInterfaceDraw"))
            continue;
        task->m_pFunction(lpMAX_FRAME_STEP, lpMAX_FRAME_STEP, task->m_pParam);
    }
}

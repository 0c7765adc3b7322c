/*
 * Steps the frame counter, testing the maximum first since signed overflow is undefined.
 */
#include "krResident/src/wdWorldFrame.h"

#include <limits>

std::int32_t wdWorldFrame::s_Counter = 0;

void wdWorldFrame::Advance() { s_Counter = s_Counter == std::numeric_limits<std::int32_t>::max() ? 0 : s_Counter + 1; }

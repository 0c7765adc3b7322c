// Cursor description files: an INI document whose "GRAPH" section names the
// images, speed and size of an animated cursor. What the reader hands on is
// always within its limits, whatever the file holds.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "VIEW/Src/BaseView/bvwAnimatedCursor.h"

TAVO_FUZZ_TARGET(CursorDescription)
{
    tavofuzz::InputFile file(data, size, "cursors/fuzz.ini");
    bvwAnimatedCursor::Description description;
    bvwAnimatedCursor::ReadDescription(file.Path(), description);
    if (description.m_Images.size() > bvwAnimatedCursor::kMaxFrames || description.m_Width < 0 ||
        description.m_Width > bvwAnimatedCursor::kMaxSize || description.m_Height < 0 ||
        description.m_Height > bvwAnimatedCursor::kMaxSize || !std::isfinite(description.m_Speed) ||
        std::fabs(description.m_Speed) > bvwAnimatedCursor::kMaxSpeed)
        std::abort();
    return 0;
}

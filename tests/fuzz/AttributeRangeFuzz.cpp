// Attribute-range files: section "DINO" gives the largest value of each
// attribute gauge. Whatever the file holds, every maximum handed to the
// gauges is a positive finite number.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "VIEW/Src/BaseView/bvwAttributePanel.h"

TAVO_FUZZ_TARGET(AttributeRange)
{
    tavofuzz::InputFile file(data, size, "overlay/fuzz.ini");
    float maxima[bvwGAUGE_COUNT];
    bvwLoadAttributeRanges(file.Path(), maxima);
    for (float maximum : maxima)
        if (!std::isfinite(maximum) || maximum <= 0.0f || maximum > 1.0e6f)
            std::abort();
    return 0;
}

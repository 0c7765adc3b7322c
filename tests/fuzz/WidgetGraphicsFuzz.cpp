// Widget graphics files: an INI document of graphics read into records, then
// every record's frames laid out and asked for (no engine: nothing is drawn).
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "overlay_widget/koGraphicCtrl.h"

TAVO_FUZZ_TARGET(WidgetGraphics)
{
    tavofuzz::InputFile file(data, size, "overlay/fuzzgraphics.ini");
    koGraphicCtrl graphics;
    graphics.Load(file.Path());
    for (int i = 0; i < graphics.GetGraphicCount() && i < 64; ++i) {
        koGraphicRect rect;
        for (int frame : {0, 1, 7, 255, 70000})
            graphics.GetFrameRect(i, frame, rect);
        graphics.IsFrameShown(i, -1);
    }
    return 0;
}

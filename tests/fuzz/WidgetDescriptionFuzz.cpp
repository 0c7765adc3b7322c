// Interface descriptions: an INI document of widget sections built into a
// widget tree by a fresh widget manager, which then runs a frame of input
// over it (no engine: nothing is drawn).
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

TAVO_FUZZ_TARGET(WidgetDescription)
{
    tavofuzz::InputFile file(data, size, "overlay/fuzzinterface.ini");
    koWidgetManager manager;
    manager.Init();
    manager.Load(file.Path());
    if (koWidget* root = manager.GetRoot())
        root->ApplyAlignment(1024.0f, 768.0f, 800.0f, 600.0f);
    for (int step = 0; step < 4; ++step) {
        manager.OnMouseMove(step * 40, step * 30);
        manager.Update();
        manager.OnButtonDown(0);
        manager.OnChar('a');
        manager.OnButtonUp(0);
        manager.OnMouseWheel(0xFF88u);
    }
    manager.Update();
    return 0;
}

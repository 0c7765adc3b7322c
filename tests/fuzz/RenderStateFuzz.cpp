// Render-state files: a state set read from its file (no device needed).
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "graph/kgEngineState.h"

TAVO_FUZZ_TARGET(RenderState)
{
    tavofuzz::InputFile file(data, size, "states/Fuzz.ini");
    kgEngineState set;
    set.LoadFile(file.Path());
    return 0;
}

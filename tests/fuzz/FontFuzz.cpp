// The font description file.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "graph/kgFontDx8.h"

// Goes through an input file because LoadFile takes a path, not a buffer.
TAVO_FUZZ_TARGET(Font)
{
    tavofuzz::InputFile file(data, size, "font/fuzz.fnt");
    kgFontDx8 font("Fuzz", 256, 0, 3);
    font.LoadFile(file.Path());
    return 0;
}

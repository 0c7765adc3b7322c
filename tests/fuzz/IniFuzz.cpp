// INI documents: a file read and parsed into sections (its "#INCLUDE" lines
// name files that are then missing), in both key orders.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "core/krINI.h"

TAVO_FUZZ_TARGET(Ini)
{
    const bool keepOrder = tavofuzz::TakeByte(data, size) & 1;
    tavofuzz::InputFile file(data, size, "ini/fuzz.ini");
    krINI ini;
    ini.Load(file.Path(), keepOrder);
    return 0;
}

// An island file (".lnd") read field by field.
#include "APPLI/Src/ParkAppli/papIslandFile.h"
#include "FuzzTarget.h"

TAVO_FUZZ_TARGET(IslandFile)
{
    papIslandFile island;
    island.Read(data, size, "fuzz.lnd");
    return 0;
}

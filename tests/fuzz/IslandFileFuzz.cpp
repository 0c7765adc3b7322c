// An island file (".lnd") read field by field and checked: whatever the
// bytes, a file called sound has every name the park needs and an entrance
// it can place.
#include <cstdlib>

#include "APPLI/Src/ParkAppli/papIslandFile.h"
#include "FuzzTarget.h"

TAVO_FUZZ_TARGET(IslandFile)
{
    papIslandFile island;
    const gdtFileFault fault = island.Read(data, size, "fuzz.lnd");
    if (fault == gdtFILE_SOUND &&
        (island.m_HeightmapFile.IsEmpty() || island.m_BlockedFile.IsEmpty() || island.m_TextureA.IsEmpty() ||
         !island.m_bHasEntrance || island.m_EntranceOrientation < 0 || island.m_EntranceOrientation > 3))
        std::abort();
    return 0;
}

// An island file (".lnd") read field by field and checked: whatever the
// bytes, a file called sound has every name the park needs and an entrance
// it can place, on the island's grid.
#include <cstdlib>

#include "APPLI/Src/ParkAppli/papIslandFile.h"
#include "FuzzTarget.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"

TAVO_FUZZ_TARGET(IslandFile)
{
    papIslandFile island;
    const gdtFileFault fault = island.Read(data, size, "fuzz.lnd");
    constexpr std::int32_t kSide = spOccupationGrid::kParkSize;
    if (fault == gdtFILE_SOUND &&
        (island.m_HeightmapFile.IsEmpty() || island.m_BlockedFile.IsEmpty() || island.m_TextureA.IsEmpty() ||
         !island.m_bHasEntrance || island.m_EntranceOrientation < 0 || island.m_EntranceOrientation > 3 ||
         island.m_EntranceX < 0 || island.m_EntranceX >= kSide || island.m_EntranceY < 0 ||
         island.m_EntranceY >= kSide))
        std::abort();
    // An entrance is placed only from a cell of the grid.
    if (island.m_bHasEntrance && (island.m_EntranceX < 0 || island.m_EntranceX >= kSide || island.m_EntranceY < 0 ||
                                  island.m_EntranceY >= kSide))
        std::abort();
    return 0;
}

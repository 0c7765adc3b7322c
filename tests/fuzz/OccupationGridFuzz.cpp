// The occupation grid's blocked-cell file, read into a grid whose size the
// first two bytes choose (1..64 cells a side).
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "SIMU/Src/SimuBase/spOccupationGrid.h"

TAVO_FUZZ_TARGET(OccupationGrid)
{
    const std::int32_t width = 1 + tavofuzz::TakeByte(data, size) % 64;
    const std::int32_t height = 1 + tavofuzz::TakeByte(data, size) % 64;
    spOccupationGrid grid(width, height, 1.0f);
    grid.LoadBytes(data, size, spOCC_BLOCKED, "fuzz");
    return 0;
}

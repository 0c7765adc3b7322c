// The island's object-layer files: a design name and its placements.
#include "DISPLAY/Src/GraphPark/gpkObjectLayer.h"
#include "FuzzTarget.h"

TAVO_FUZZ_TARGET(ObjectLayer)
{
    krString name;
    gpkPlacementList placements;
    gpkReadObjectLayer(data, size, "fuzz", name, placements);
    return 0;
}

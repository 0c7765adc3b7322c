// The whole simulation save (park, store, laboratory), read into the park of
// FuzzPark.h; the first byte's low bit chooses the world-file form.
#include "FuzzPark.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

TAVO_FUZZ_TARGET_KEEPING_STATE(SimulationSave)
{
    tavofuzz::FuzzPark& park = tavofuzz::ThePark();
    const bool worldFile = tavofuzz::TakeByte(data, size) & 1;
    tavofuzz::InputStream stream(data, size);
    park.Sim().Load(stream, tavofuzz::kSaveVersion, worldFile);
    return 0;
}

// The camera record of a park save (ten little-endian reals), then the
// camera run from where the record put it.
#include "CameraFuzz.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

TAVO_FUZZ_TARGET(CameraRecord)
{
    tavofuzz::InputStream stream(data, size);
    camManager manager(nullptr, 0.0f, nullptr);
    manager.Load(stream, camSAVE_CAMERA);
    tavofuzz::ExerciseCamera(manager);
    return 0;
}

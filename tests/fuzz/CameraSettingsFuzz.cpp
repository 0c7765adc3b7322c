// The park camera's tuning file (data/config/camera.ini, read once when the
// camera is made), then the camera run on what it read.
#include "CameraFuzz.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

TAVO_FUZZ_TARGET(CameraSettings)
{
    tavofuzz::InputFile file(data, size, "config/camera.ini");
    camManager manager(nullptr, 0.0f, file.Path());
    tavofuzz::ExerciseCamera(manager);
    return 0;
}

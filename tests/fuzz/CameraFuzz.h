// What the park camera's fuzz targets share: after its input is read, the
// camera runs a few frames with keys, screen edges, a flight and a terrain
// under it; whatever values got in must keep its eye finite.
#pragma once
#include <cmath>

#include "VIEW/Src/Camera/camManager.h"
#include "VIEW/Src/Camera/camSwitcher.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgHeightmap.h"

namespace tavofuzz {

// A small terrain rising toward +x.
class FuzzTerrain : public kgHeightmap {
public:
    FuzzTerrain()
    {
        m_Width = 16;
        m_Height = 16;
        m_pSamples = krNEW_ARRAY(krMEM_SLOT_DEFAULT, std::uint16_t, 16 * 16);
        for (std::uint32_t i = 0; i < 16 * 16; ++i)
            m_pSamples[i] = static_cast<std::uint16_t>((i % 16) * 512);
    }
};

inline bool NoShift() { return false; }

// Runs the camera: every key once, then each screen edge, then idle frames.
inline void ExerciseCamera(camManager& manager)
{
    FuzzTerrain terrain;
    manager.SetHeightmap(&terrain, 1.0f / 64.0f);
    manager.GetSwitcher()->SetScreenSize(800, 600);
    manager.GetSwitcher()->SetShiftSource(&NoShift);
    const std::int32_t edges[][2] = {{0, 300}, {799, 300}, {400, 0}, {400, 599}, {400, 300}};
    for (int key = 0; key < camKEY_COUNT; ++key) {
        manager.SetKey(key);
        manager.Update(0.1f);
    }
    for (const auto& edge : edges) {
        manager.SetMousePosition(edge[0], edge[1]);
        manager.Update(0.1f);
    }
    manager.GoTo(500.0f, 500.0f);
    for (int i = 0; i < 4; ++i)
        manager.Update(0.5f);
    float eye[3];
    manager.GetEyePosition(eye);
    for (float v : eye)
        if (!std::isfinite(v))
            krREPORT(krERR_ASSERT, "the camera's eye is not a finite number");
    manager.SetHeightmap(nullptr, 1.0f);
}

} // namespace tavofuzz

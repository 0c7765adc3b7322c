// The park camera's saved state: where the eye and the look-at point are
// going, the zoom and the rotation goal. It travels in every save game and
// is read back for saves of version 14 and later. The camera's motion (keys,
// mouse, smoothing, following) comes with the park screen's camera chain;
// until then the record is kept as saved and as loaded.
#pragma once
#include <cstdint>

class krStream;

// Saves from this version hold the camera record.
constexpr std::int32_t camSAVE_CAMERA = 14;

struct camSaveRecord {
    float m_EyeGoal[3] = {0.0f, 0.0f, 0.0f};
    float m_LookAtGoal[3] = {0.0f, 0.0f, 0.0f};
    float m_Zoom = 1.0f;
    float m_RotationGoal[3] = {0.0f, 0.0f, 0.0f};
};

class camManager {
public:
    camManager() = default;

    // Ten little-endian floats: eye goal, look-at goal, zoom, rotation goal.
    bool Save(krStream& stream) const;
    // Nothing for versions before 14. A short record is refused (false) and
    // leaves the camera as it was.
    bool Load(krStream& stream, std::int32_t version);

    camSaveRecord& GetRecord() { return m_Record; }
    const camSaveRecord& GetRecord() const { return m_Record; }

private:
    camSaveRecord m_Record;
};

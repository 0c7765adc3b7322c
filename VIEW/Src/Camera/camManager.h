// The park's 3-D camera: each frame it hands the camera switcher the mouse
// position, the camera key actions and the lock, lets it work out where the
// eye is and what it looks at, and writes both into the engine camera of
// the park view. It also carries the camera into save games (ten
// little-endian floats: eye goal, look-at goal, zoom, angle goal; read back
// for saves of version 14 and later) and tells the game where the eye is.
#pragma once
#include <cstdint>

#include "VIEW/Src/Camera/camSwitcher.h"

class kgCameraID;
class kgHeightmap;
class krStream;

// The camera's saved state as one record (what the save holds).
struct camSaveRecord {
    float m_EyeGoal[3] = {0.0f, 0.0f, 0.0f};
    float m_LookAtGoal[3] = {0.0f, 0.0f, 0.0f};
    float m_Zoom = 0.0f;
    float m_RotationGoal[3] = {0.0f, 0.0f, 0.0f};
};

// The eye and the look-at point of the camera and the controllers that
// compute them. Only one controller is ever set.
struct camRig {
    float m_Eye[3] = {};
    float m_LookAt[3] = {};
    camCameraMode* m_pPrevious = nullptr;
    camCameraMode* m_pCurrent = nullptr;
    void SetController(camCameraMode* mode)
    {
        m_pPrevious = m_pCurrent;
        m_pCurrent = mode;
    }
};

class camManager {
public:
    // camera may be null (nothing is written to an engine camera). The
    // switcher reads the tuning file (null: the values before reading).
    explicit camManager(kgCameraID* camera, float floor = 0.0f, const char* settingsFile = camSETTINGS_FILE);
    ~camManager();
    camManager(const camManager&) = delete;
    camManager& operator=(const camManager&) = delete;

    // Once per frame with the real time step in seconds.
    void Update(float step);
    // Sets key flag 0..7 for this frame (others are ignored).
    void SetKey(int index);
    void Follow(const camFollowTarget* target);
    // Stops following and flies the look-at point to the ground under (x, y).
    void GoTo(float x, float y);
    void SetHeightmap(const kgHeightmap* map, float scale);
    void SetFloor(float floor);
    void GetEyePosition(float out[3]) const;

    // The current controller's record (see the file comment).
    bool Save(krStream& stream) const;
    bool Load(krStream& stream, std::int32_t version);
    camSaveRecord GetRecord() const;

    std::int32_t* GetMouse() { return m_Mouse; }
    void SetMousePosition(std::int32_t x, std::int32_t y)
    {
        m_Mouse[0] = x;
        m_Mouse[1] = y;
    }
    bool HasChanged() const { return m_bChanged != 0; }
    void SetLock(bool on) { m_bLock = on ? 1 : 0; }
    bool IsLocked() const { return m_bLock != 0; }
    camSwitcher* GetSwitcher() const { return m_pSwitcher; }
    const camRig& GetRig() const { return *m_pRig; }
    const camKeyFlags& GetKeys() const { return *m_pKeys; }

private:
    kgCameraID* m_pCamera = nullptr;
    std::int32_t m_Mouse[2] = {-1, -1};
    std::uint8_t m_bChanged = 1;
    std::uint8_t m_bLock = 0;
    camRig* m_pRig = nullptr;
    camCameraMode* m_Slots[3] = {};
    camSwitcher* m_pSwitcher = nullptr;
    camKeyFlags* m_pKeys = nullptr;
};

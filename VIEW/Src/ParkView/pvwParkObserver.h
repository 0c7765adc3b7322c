// The park's eye and ear: owns the camera manager, and after each camera
// step sets the camera's projection from the height of the eye above the
// ground (the near plane moves out as the eye rises) and puts the 3-D sound
// listener at the eye, looking where the camera looks.
#pragma once
#include <cstdint>

#include "VIEW/Src/Camera/camManager.h"

class kgCameraID;
class kgHeightmap;
class ksListener;

class pvwParkObserver {
public:
    static constexpr int kLimitCount = 10;
    static constexpr float kFieldOfView = 80.0f * 3.14159265f / 180.0f;
    static constexpr float kAspect = 1.33f;
    static constexpr float kFar = 1000.0f;

    // Neither is owned; either may be null. The camera manager is made with
    // the camera and floor 0 (settingsFile: the camera tuning file).
    pvwParkObserver(kgCameraID* camera, ksListener* listener, const char* settingsFile = camSETTINGS_FILE);
    ~pvwParkObserver();
    pvwParkObserver(const pvwParkObserver&) = delete;
    pvwParkObserver& operator=(const pvwParkObserver&) = delete;

    void SetLimits(const float limits[kLimitCount]);
    // The park's height grid; scale turns world units into grid units.
    void SetHeightMap(const kgHeightmap* map, float scale);
    void SetFloor(float height) { m_pCamera->SetFloor(height); }
    void SetKey(int key) { m_pCamera->SetKey(key); }
    void SetMousePosition(std::int32_t x, std::int32_t y) { m_pCamera->SetMousePosition(x, y); }
    void GoTo(float x, float y) { m_pCamera->GoTo(x, y); }
    void Follow(const camFollowTarget* target) { m_pCamera->Follow(target); }
    void StopFollowing() { m_pCamera->Follow(nullptr); }

    // Camera step, projection, listener (see the file comment).
    void Update(float step);

    bool HasMoved() const { return m_bMoved != 0; }
    camManager& GetCameraManager() { return *m_pCamera; }
    const camManager& GetCameraManager() const { return *m_pCamera; }
    // The near distance chosen by the last update.
    float GetNear() const { return m_Near; }
    // The near distance for an eye h above the ground (held within the
    // lowest and highest eye heights).
    float NearFor(float heightAboveGround) const;

private:
    kgCameraID* m_pEngineCamera = nullptr;
    std::uint8_t m_bMoved = 1;
    float m_Limits[kLimitCount] = {40.0f, 1.57f, -0.7853f, 10000.0f, 2.0f, 10.0f, 10.0f, 1000.0f, 1000.0f, 3.0f};
    const kgHeightmap* m_pHeightMap = nullptr;
    float m_HeightScale = 1.0f;
    ksListener* m_pListener = nullptr;
    camManager* m_pCamera = nullptr;
    float m_Near = 1.0f;
};

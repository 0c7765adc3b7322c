// The park's strategy camera. It looks at a point on the ground from a
// distance and a height set by one zoom value (0 near, 1 far) and from a
// direction set by one angle about the vertical; it pans with the camera
// keys or when the mouse touches a screen edge, turns and zooms with the
// same keys or edges while Shift is held, follows a park object or flies to
// a point, and eases every change with per-axis smoothing. Z is up.
//
// camCameraMode holds what every camera mode shares: the two smoothed
// points (eye and look-at point), the followed object, the inputs (mouse,
// key flags, lock byte, go-to request) and the terrain under the camera.
#pragma once
#include <cstdint>

class krStream;
class kgHeightmap;

// Saves from this version hold the camera record.
constexpr std::int32_t camSAVE_CAMERA = 14;

// The eight camera key actions of a frame, by index.
enum camKey : int {
    camKEY_UP = 0,
    camKEY_DOWN = 1,
    camKEY_LEFT = 2,
    camKEY_RIGHT = 3,
    camKEY_ROTATE_LEFT = 4,
    camKEY_ROTATE_RIGHT = 5,
    camKEY_ROTATE_UP = 6,
    camKEY_ROTATE_DOWN = 7,
    camKEY_COUNT = 8,
};

struct camKeyFlags {
    std::uint8_t m_Keys[camKEY_COUNT] = {};
    void Clear()
    {
        for (std::uint8_t& key : m_Keys)
            key = 0;
    }
};

// What the camera can follow: anything that answers a world position.
class camFollowTarget {
public:
    virtual ~camFollowTarget() = default;
    // False when the object has no position any more (the camera then
    // keeps its goal).
    virtual bool GetWorldPosition(float out[3]) const = 0;
};

struct camRange {
    float m_Min = 0.0f;
    float m_Max = 0.0f;
    // min + (max - min) x t, t held within [0, 1].
    float Interp(float t) const;
};

struct camSmoothVector {
    float m_Current[3] = {};
    float m_Goal[3] = {};
    camRange m_Hardness[3];
    // Each axis moves toward its goal by hardness(t) x dt, held within [0, 1].
    void Step(float dt, float t);
    void SetGoal(const float v[3]);
    void AddToGoal(const float v[3]);
    void SetBoth(const float v[3]);
};

struct camMotionTracker {
    float m_Last[3] = {};
    float m_Previous[3] = {};
    float m_SquaredThreshold = 0.01f;
    bool m_bStill = false;
    void Update(const float v[3]);
};

// The terrain height under world (x, y): bilinear over the map's samples
// (stored value / 256), 0 outside the inner cells. scale turns world units
// into sample units.
float camGroundHeight(const kgHeightmap* map, float scale, float x, float y);

// The camera tuning values read from "data\config\camera.ini" [Config1].
struct camSettings {
    float m_MoveSpeedMin = 1.0f;
    float m_MoveSpeedMax = 20.0f;
    float m_ProgressSpeedMin = 0.05f;
    float m_ProgressSpeedMax = 0.2f;
    float m_RotationSpeedMin = 1.5707964f;
    float m_RotationSpeedMax = 1.5707964f;
    float m_ElevationMin = 3.0f;
    float m_ElevationMax = 500.0f;
    float m_DistanceMin = 10.0f;
    float m_DistanceMax = 300.0f;
    float m_TargetHardnessMin = 6.0f;
    float m_TargetHardnessMax = 2.0f;
    float m_PositionHardnessMin = 6.0f;
    float m_PositionHardnessMax = 2.0f;
    // Reads every key of the section; a key (or the whole file) missing
    // reads as 0, and so does a value that is not a number or lies beyond
    // camSETTING_LIMIT either way (reported). False when the file could not
    // be read.
    bool Load(const char* fileName);
};

// The largest tuning value taken, either way.
constexpr float camSETTING_LIMIT = 1.0e6f;

constexpr const char* camSETTINGS_FILE = "data\\config\\camera.ini";

// The inputs a camera mode reads, owned by the camera manager.
struct camInputs {
    const std::int32_t* m_pMouse = nullptr; // 2 values
    const std::uint8_t* m_pLock = nullptr;  // the camera does nothing while set
    camKeyFlags* m_pKeys = nullptr;
};

class camCameraMode {
public:
    camCameraMode(const camInputs& inputs, float floor);
    virtual ~camCameraMode() = default;
    camCameraMode(const camCameraMode&) = delete;
    camCameraMode& operator=(const camCameraMode&) = delete;

    // For version 14 and later: the eye and then the look-at point (three
    // floats each) into current and goal. False (reported) when the record
    // is cut short; the camera then stays as it was.
    virtual bool Load(krStream& stream, std::int32_t version);
    // The eye's goal and the look-at point's goal.
    virtual bool Save(krStream& stream) const;
    // Steps both smoothers with t = 0.
    virtual void Update(float step);

    void SetFollowed(const camFollowTarget* target) { m_pFollowed = target; }
    const camFollowTarget* GetFollowed() const { return m_pFollowed; }
    void RequestGoTo(float x, float y);
    void SetHeightmap(const kgHeightmap* map, float scale)
    {
        m_pHeightmap = map;
        m_HeightmapScale = scale;
    }
    void SetFloor(float floor) { m_Floor = floor; }
    // Screen size for the edge scrolling (the engine's client size when 0).
    void SetScreenSize(std::int32_t width, std::int32_t height)
    {
        m_ScreenWidth = width;
        m_ScreenHeight = height;
    }
    // Whether Shift is down; the keyboard state when not given.
    void SetShiftSource(bool (*source)()) { m_pShift = source; }

    const float* GetEye() const { return m_Eye; }
    const float* GetLookAt() const { return m_LookAt; }
    bool HasMoved() const { return m_bMoved != 0; }
    camSmoothVector& GetEyeSmoother() { return m_EyeSmoother; }
    camSmoothVector& GetLookAtSmoother() { return m_LookAtSmoother; }
    const camRange& GetBoundsX() const { return m_BoundsX; }
    float GroundHeight(float x, float y) const { return camGroundHeight(m_pHeightmap, m_HeightmapScale, x, y); }

protected:
    bool IsShiftDown() const;
    void ScreenSize(std::int32_t& width, std::int32_t& height) const;

    const camFollowTarget* m_pFollowed = nullptr;
    float m_LastFollowed[3] = {};
    camRange m_MoveSpeed{1.0f, 1.0f};
    float m_Eye[3] = {};
    float m_LookAt[3] = {};
    std::uint8_t m_bMoved = 0;
    std::uint8_t m_bUserInput = 0;
    camInputs m_Inputs;
    std::uint8_t m_bGoTo = 0;
    float m_GoTo[2] = {};
    float m_Floor = 0.0f;
    camSmoothVector m_EyeSmoother;
    camSmoothVector m_LookAtSmoother;
    camRange m_BoundsX{-250.0f, 1274.0f};
    camRange m_BoundsY{-250.0f, 1274.0f};
    camMotionTracker m_LookAtTracker;
    camMotionTracker m_EyeTracker;
    const kgHeightmap* m_pHeightmap = nullptr;
    float m_HeightmapScale = 1.0f;
    std::int32_t m_ScreenWidth = 0;
    std::int32_t m_ScreenHeight = 0;
    bool (*m_pShift)() = nullptr;
};

class camSwitcher : public camCameraMode {
public:
    // Reads the tuning file once (fileName null: the values before reading).
    camSwitcher(const camInputs& inputs, float floor, const char* settingsFile = camSETTINGS_FILE);
    // Without reading a file: the given tuning values.
    camSwitcher(const camInputs& inputs, float floor, const camSettings& settings);

    // The base, then for version 14 and later the zoom and the angle goal
    // (three floats, the angle in the third).
    bool Load(krStream& stream, std::int32_t version) override;
    // The record Load reads, with the goals the camera comes to rest on: the
    // look-at goal within the bounds on the ground (or floor) under it, and
    // the eye goal placed from it by the angle goal and the zoom. A camera
    // loaded from it and left alone saves the same record again. Before its
    // first update since it was built or loaded, the goals as they stand.
    bool Save(krStream& stream) const override;
    void Update(float step) override;

    float GetZoom() const { return m_Zoom; }
    void SetZoom(float zoom) { m_Zoom = zoom; }
    float GetAngle() const { return m_AngleSmoother.m_Current[2]; }
    float GetAngleGoal() const { return m_AngleSmoother.m_Goal[2]; }
    float GetRotationSpeed() const { return m_RotationSpeed; }

private:
    void Configure(const camSettings& settings);
    // Update's steps.
    void UpdateLookAtGoal();
    void UpdateEyeGoal();
    void RestingLookAtGoal(float out[3]) const;
    void EyeGoalFor(const float goal[3], float angle, float eye[3]) const;
    void ApplyInputs(float step, float goal[3]);

    float m_RotationSpeed = 0.0f;
    camSmoothVector m_AngleSmoother;
    camRange m_Elevation;
    camRange m_Distance;
    float m_Zoom = 0.1f;
    camRange m_ProgressSpeed;
    // The camera has updated since it was built or loaded.
    bool m_bRan = false;
};

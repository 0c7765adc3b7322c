#include "VIEW/Src/Camera/camSwitcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "APPLI/Src/ParkWorld/pwdStreamIO.h"
#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgHeightmap.h"
#include "input/kiInputDx8.h"

namespace {

constexpr std::uint8_t kLeftShift = 0x2A;
constexpr std::uint8_t kRightShift = 0x36;
constexpr float kHuge = std::numeric_limits<float>::max();

bool WriteFloat(krStream& stream, float value)
{
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return pwdWriteInt32(stream, bits);
}

bool WriteFloats(krStream& stream, const float* values, int count)
{
    bool ok = true;
    for (int i = 0; i < count; ++i)
        ok = ok && WriteFloat(stream, values[i]);
    return ok;
}

bool ReadFloats(krStream& stream, float* out, int count)
{
    for (int i = 0; i < count; ++i) {
        std::int32_t bits = 0;
        if (!pwdReadInt32(stream, bits)) {
            krREPORT(krERR_WARNING, "the saved camera record is cut short");
            return false;
        }
        std::memcpy(&out[i], &bits, sizeof bits);
    }
    // A damaged record must not throw the camera into infinity.
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(out[i]) || std::fabs(out[i]) > 1.0e6f) {
            krREPORT(krERR_WARNING, "the saved camera record holds a value out of range");
            return false;
        }
    }
    return true;
}

} // namespace

float camRange::Interp(float t) const
{
    t = std::clamp(t, 0.0f, 1.0f);
    return m_Min + (m_Max - m_Min) * t;
}

void camSmoothVector::Step(float dt, float t)
{
    for (int i = 0; i < 3; ++i) {
        const float k = std::clamp(m_Hardness[i].Interp(t) * dt, 0.0f, 1.0f);
        m_Current[i] += (m_Goal[i] - m_Current[i]) * k;
    }
}

void camSmoothVector::SetGoal(const float v[3]) { std::memcpy(m_Goal, v, sizeof m_Goal); }

void camSmoothVector::AddToGoal(const float v[3])
{
    for (int i = 0; i < 3; ++i)
        m_Goal[i] += v[i];
}

void camSmoothVector::SetBoth(const float v[3])
{
    std::memcpy(m_Goal, v, sizeof m_Goal);
    std::memcpy(m_Current, v, sizeof m_Current);
}

void camMotionTracker::Update(const float v[3])
{
    float d = 0.0f;
    for (int i = 0; i < 3; ++i)
        d += (v[i] - m_Last[i]) * (v[i] - m_Last[i]);
    m_bStill = d < m_SquaredThreshold;
    std::memcpy(m_Previous, m_Last, sizeof m_Last);
    std::memcpy(m_Last, v, sizeof m_Last);
}

float camGroundHeight(const kgHeightmap* map, float scale, float x, float y)
{
    if (!map || !map->HasSamples())
        return 0.0f;
    const std::int64_t w = map->GetWidth();
    const std::int64_t h = map->GetHeightCount();
    const float c = x * scale;
    const float r = y * scale;
    if (!std::isfinite(c) || !std::isfinite(r) || std::fabs(c) > 1.0e9f || std::fabs(r) > 1.0e9f)
        return 0.0f;
    const std::int64_t i = static_cast<std::int64_t>(c);
    const std::int64_t j = static_cast<std::int64_t>(r);
    if (i < 0 || i >= w - 1 || j < 0 || j >= h - 1)
        return 0.0f;
    const float fx = c - static_cast<float>(i);
    const float fy = r - static_cast<float>(j);
    auto q = [map](std::int64_t a, std::int64_t b) {
        return static_cast<float>(*map->GetCell(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)));
    };
    return ((fy * q(i, j + 1) + (1.0f - fy) * q(i, j)) * (1.0f - fx) +
            fx * (fy * q(i + 1, j + 1) + (1.0f - fy) * q(i + 1, j))) /
           256.0f;
}

bool camSettings::Load(const char* fileName)
{
    krINI file;
    const bool loaded = fileName && file.Load(fileName);
    if (!loaded)
        krREPORT(krERR_WARNING, "the camera tuning file cannot be read: the camera stands still");
    static const char* const kSection = "Config1";
    m_MoveSpeedMin = file.GetFloat(kSection, "MoveSpeedMin", 0.0f);
    m_MoveSpeedMax = file.GetFloat(kSection, "MoveSpeedMax", 0.0f);
    m_ProgressSpeedMin = file.GetFloat(kSection, "ProgressSpeedMin", 0.0f);
    m_ProgressSpeedMax = file.GetFloat(kSection, "ProgressSpeedMax", 0.0f);
    m_RotationSpeedMin = file.GetFloat(kSection, "RotationSpeedMin", 0.0f);
    m_RotationSpeedMax = file.GetFloat(kSection, "RotationSpeedMax", 0.0f);
    m_ElevationMin = file.GetFloat(kSection, "ElevationMin", 0.0f);
    m_ElevationMax = file.GetFloat(kSection, "ElevationMax", 0.0f);
    m_DistanceMin = file.GetFloat(kSection, "DistanceMin", 0.0f);
    m_DistanceMax = file.GetFloat(kSection, "DistanceMax", 0.0f);
    m_TargetHardnessMin = file.GetFloat(kSection, "TargetHardnessMin", 0.0f);
    m_TargetHardnessMax = file.GetFloat(kSection, "TargetHardnessMax", 0.0f);
    m_PositionHardnessMin = file.GetFloat(kSection, "PositionHardnessMin", 0.0f);
    m_PositionHardnessMax = file.GetFloat(kSection, "PositionHardnessMax", 0.0f);
    // Values that are not numbers, or so large that the ranges between them
    // overflow, would poison every frame after: they read as 0.
    bool refused = false;
    for (float* v : {&m_MoveSpeedMin, &m_MoveSpeedMax, &m_ProgressSpeedMin, &m_ProgressSpeedMax, &m_RotationSpeedMin,
                     &m_RotationSpeedMax, &m_ElevationMin, &m_ElevationMax, &m_DistanceMin, &m_DistanceMax,
                     &m_TargetHardnessMin, &m_TargetHardnessMax, &m_PositionHardnessMin, &m_PositionHardnessMax}) {
        if (!std::isfinite(*v) || std::fabs(*v) > camSETTING_LIMIT) {
            *v = 0.0f;
            refused = true;
        }
    }
    if (refused)
        krREPORT(krERR_WARNING, "the camera tuning file holds values out of range: they read as 0");
    return loaded;
}

// ---------------------------------------------------------------------------
// camCameraMode

camCameraMode::camCameraMode(const camInputs& inputs, float floor) : m_Inputs(inputs), m_Floor(floor)
{
    const float eye[3] = {128.0f, 128.0f, 250.0f};
    const float lookAt[3] = {512.0f, 512.0f, 50.0f};
    m_EyeSmoother.SetBoth(eye);
    m_LookAtSmoother.SetBoth(lookAt);
    for (camSmoothVector* s : {&m_EyeSmoother, &m_LookAtSmoother}) {
        s->m_Hardness[0] = s->m_Hardness[1] = camRange{5.0f, 5.0f};
        s->m_Hardness[2] = camRange{kHuge, kHuge};
    }
}

bool camCameraMode::Load(krStream& stream, std::int32_t version)
{
    if (version < camSAVE_CAMERA)
        return true;
    float values[6];
    if (!ReadFloats(stream, values, 6))
        return false;
    m_EyeSmoother.SetBoth(values);
    m_LookAtSmoother.SetBoth(values + 3);
    return true;
}

bool camCameraMode::Save(krStream& stream) const
{
    return WriteFloats(stream, m_EyeSmoother.m_Goal, 3) && WriteFloats(stream, m_LookAtSmoother.m_Goal, 3);
}

void camCameraMode::Update(float step)
{
    m_EyeSmoother.Step(step, 0.0f);
    m_LookAtSmoother.Step(step, 0.0f);
}

void camCameraMode::RequestGoTo(float x, float y)
{
    m_GoTo[0] = x;
    m_GoTo[1] = y;
    m_bGoTo = 1;
}

bool camCameraMode::IsShiftDown() const
{
    if (m_pShift)
        return m_pShift();
    // The input reader keeps one byte a key: 1 down, 0 up.
    return g_pCurKeys && (g_pCurKeys[kLeftShift] != 0 || g_pCurKeys[kRightShift] != 0);
}

void camCameraMode::ScreenSize(std::int32_t& width, std::int32_t& height) const
{
    width = m_ScreenWidth;
    height = m_ScreenHeight;
    if ((width <= 0 || height <= 0) && g_pEngineDx8) {
        width = g_pEngineDx8->GetClientWidth();
        height = g_pEngineDx8->GetClientHeight();
    }
}

// ---------------------------------------------------------------------------
// camSwitcher

camSwitcher::camSwitcher(const camInputs& inputs, float floor, const char* settingsFile) : camCameraMode(inputs, floor)
{
    camSettings settings;
    if (settingsFile)
        settings.Load(settingsFile);
    Configure(settings);
}

camSwitcher::camSwitcher(const camInputs& inputs, float floor, const camSettings& settings)
    : camCameraMode(inputs, floor)
{
    Configure(settings);
}

void camSwitcher::Configure(const camSettings& s)
{
    m_MoveSpeed = camRange{s.m_MoveSpeedMin, s.m_MoveSpeedMax};
    m_LookAtSmoother.m_Hardness[0] = m_LookAtSmoother.m_Hardness[1] =
        camRange{s.m_TargetHardnessMin, s.m_TargetHardnessMax};
    m_LookAtSmoother.m_Hardness[2] = camRange{1000.0f, 1000.0f};
    m_EyeSmoother.m_Hardness[0] = m_EyeSmoother.m_Hardness[1] =
        camRange{s.m_PositionHardnessMin, s.m_PositionHardnessMax};
    m_EyeSmoother.m_Hardness[2] = camRange{1000.0f, 1000.0f};
    m_RotationSpeed = std::max(s.m_RotationSpeedMin, s.m_RotationSpeedMax);
    for (camRange& h : m_AngleSmoother.m_Hardness)
        h = camRange{5.0f, 5.0f};
    m_Elevation = camRange{s.m_ElevationMin, s.m_ElevationMax};
    m_Distance = camRange{s.m_DistanceMin, s.m_DistanceMax};
    m_Zoom = 0.1f;
    m_ProgressSpeed = camRange{s.m_ProgressSpeedMin, s.m_ProgressSpeedMax};
}

bool camSwitcher::Load(krStream& stream, std::int32_t version)
{
    if (version < camSAVE_CAMERA)
        return true;
    // Read whole before anything changes, so a short record keeps the camera.
    float values[10];
    if (!ReadFloats(stream, values, 10))
        return false;
    m_EyeSmoother.SetBoth(values);
    m_LookAtSmoother.SetBoth(values + 3);
    m_Zoom = std::clamp(values[6], 0.0f, 1.0f);
    m_AngleSmoother.SetBoth(values + 7);
    m_bRan = false;
    return true;
}

// Once the camera has run, its goals are saved as it comes to rest on them.
// A load puts the camera on the saved goals with nothing followed and
// nowhere to go, and its next update lowers the look-at goal onto the ground
// under it and places the eye goal by the angle goal; while the camera
// glides, turns or follows, its goals are not yet those (the look-at height
// follows the ground under the point passed, which never lands exactly on
// its goal), so saving them as they stand would give a park that saves
// again differently once loaded. Until its first update since it was built
// or loaded, the goals are the ones given and are saved as they stand.
bool camSwitcher::Save(krStream& stream) const
{
    bool ok = true;
    if (m_bRan) {
        float eye[3];
        float lookAt[3];
        RestingLookAtGoal(lookAt);
        EyeGoalFor(lookAt, m_AngleSmoother.m_Goal[2], eye);
        ok = WriteFloats(stream, eye, 3) && WriteFloats(stream, lookAt, 3);
    } else {
        ok = camCameraMode::Save(stream);
    }
    return ok && WriteFloat(stream, m_Zoom) && WriteFloats(stream, m_AngleSmoother.m_Goal, 3);
}

// The look-at goal: the followed resident, the place gone to, or the ground
// under the current look-at point.
void camSwitcher::UpdateLookAtGoal()
{
    float* goal = m_LookAtSmoother.m_Goal;
    float followed[3];
    if (m_pFollowed && m_pFollowed->GetWorldPosition(followed)) {
        std::memcpy(goal, followed, sizeof followed);
        std::memcpy(m_LastFollowed, followed, sizeof followed);
    } else if (!m_pFollowed && m_bGoTo) {
        goal[0] = m_GoTo[0];
        goal[1] = m_GoTo[1];
        goal[2] = GroundHeight(m_GoTo[0], m_GoTo[1]);
        m_bGoTo = 0;
    } else if (!m_pFollowed) {
        const float* current = m_LookAtSmoother.m_Current;
        const float ground = std::max(GroundHeight(current[0], current[1]), m_Floor);
        goal[2] += ground - current[2];
    }
}

// The look-at goal held within the bounds and resting on the ground (or the
// floor) under it: where the look-at point settles when nothing leads it.
void camSwitcher::RestingLookAtGoal(float out[3]) const
{
    const float* goal = m_LookAtSmoother.m_Goal;
    out[0] = std::clamp(goal[0], m_BoundsX.m_Min, m_BoundsX.m_Max);
    out[1] = std::clamp(goal[1], m_BoundsY.m_Min, m_BoundsY.m_Max);
    out[2] = std::max(GroundHeight(out[0], out[1]), m_Floor);
}

// The eye goal for a look-at goal: back from it by the zoom's distance,
// along the angle, and above the ground.
void camSwitcher::EyeGoalFor(const float goal[3], float angle, float eye[3]) const
{
    const float d[2] = {std::cos(angle), std::sin(angle)};
    const float cx = std::clamp(goal[0], m_BoundsX.m_Min, m_BoundsX.m_Max);
    const float cy = std::clamp(goal[1], m_BoundsY.m_Min, m_BoundsY.m_Max);
    const float distance = m_Distance.Interp(m_Zoom);
    eye[0] = cx + d[0] * distance;
    eye[1] = cy + d[1] * distance;
    const float under = GroundHeight(eye[0], eye[1]);
    eye[2] = m_Elevation.Interp(m_Zoom) + std::max({goal[2], under, m_Floor});
}

// The eye goal from the look-at goal along the current angle.
void camSwitcher::UpdateEyeGoal()
{
    float eye[3];
    EyeGoalFor(m_LookAtSmoother.m_Goal, m_AngleSmoother.m_Current[2], eye);
    m_EyeSmoother.SetGoal(eye);
}

// The keys and the screen's edges move the look-at goal, turn and zoom
// (the edges with shift held turn and zoom).
void camSwitcher::ApplyInputs(float step, float goal[3])
{
    bool left = false, right = false, top = false, bottom = false;
    if (m_Inputs.m_pMouse) {
        std::int32_t width = 0, height = 0;
        ScreenSize(width, height);
        const std::int32_t mx = m_Inputs.m_pMouse[0], my = m_Inputs.m_pMouse[1];
        // A mouse that never moved (-1) touches no edge.
        if (mx >= 0 && my >= 0 && width > 0 && height > 0) {
            left = mx < 2;
            right = mx > width - 2;
            top = my < 2;
            bottom = my > height - 2;
        }
    }
    const bool shift = (left || right || top || bottom) && IsShiftDown();
    const std::uint8_t* keys = m_Inputs.m_pKeys ? m_Inputs.m_pKeys->m_Keys : nullptr;
    auto key = [keys](int k) { return keys && keys[k] != 0; };
    const float speed = m_MoveSpeed.Interp(m_Zoom);
    float f[2] = {m_LookAtSmoother.m_Current[0] - m_EyeSmoother.m_Current[0],
                  m_LookAtSmoother.m_Current[1] - m_EyeSmoother.m_Current[1]};
    const float length = std::sqrt(f[0] * f[0] + f[1] * f[1]);
    if (length > 0.0f) {
        f[0] /= length;
        f[1] /= length;
    }
    if (key(camKEY_LEFT) || (left && !shift)) {
        goal[0] += -f[1] * speed;
        goal[1] += f[0] * speed;
        m_bUserInput = 1;
    }
    if (key(camKEY_RIGHT) || (right && !shift)) {
        goal[0] += f[1] * speed;
        goal[1] += -f[0] * speed;
        m_bUserInput = 1;
    }
    if (key(camKEY_UP) || (top && !shift)) {
        goal[0] += f[0] * speed;
        goal[1] += f[1] * speed;
        m_bUserInput = 1;
    }
    if (key(camKEY_DOWN) || (bottom && !shift)) {
        goal[0] -= f[0] * speed;
        goal[1] -= f[1] * speed;
        m_bUserInput = 1;
    }
    if (key(camKEY_ROTATE_LEFT) || (left && shift)) {
        m_AngleSmoother.m_Goal[2] += step * m_RotationSpeed;
        m_bUserInput = 1;
    }
    if (key(camKEY_ROTATE_RIGHT) || (right && shift)) {
        m_AngleSmoother.m_Goal[2] -= step * m_RotationSpeed;
        m_bUserInput = 1;
    }
    if (key(camKEY_ROTATE_DOWN) || (bottom && shift)) {
        m_Zoom += step * m_ProgressSpeed.Interp(m_Zoom);
        m_bUserInput = 1;
    }
    if (key(camKEY_ROTATE_UP) || (top && shift)) {
        m_Zoom -= step * m_ProgressSpeed.Interp(m_Zoom);
        m_bUserInput = 1;
    }
}

void camSwitcher::Update(float step)
{
    if (m_Inputs.m_pLock && *m_Inputs.m_pLock)
        return;
    m_bRan = true;
    m_bMoved = 0;
    m_bUserInput = 0;

    UpdateLookAtGoal();
    UpdateEyeGoal();
    float* goal = m_LookAtSmoother.m_Goal;
    ApplyInputs(step, goal);
    if (m_bUserInput)
        m_pFollowed = nullptr;
    m_Zoom = std::clamp(m_Zoom, 0.0f, 1.0f);
    m_AngleSmoother.Step(step, m_Zoom);
    goal[0] = std::clamp(goal[0], m_BoundsX.m_Min, m_BoundsX.m_Max);
    goal[1] = std::clamp(goal[1], m_BoundsY.m_Min, m_BoundsY.m_Max);
    m_LookAtSmoother.Step(step, m_Zoom);
    m_EyeSmoother.Step(step, m_Zoom);

    std::memcpy(m_LookAt, m_LookAtSmoother.m_Current, sizeof m_LookAt);
    std::memcpy(m_Eye, m_EyeSmoother.m_Current, sizeof m_Eye);
    m_LookAtTracker.Update(m_LookAt);
    m_EyeTracker.Update(m_Eye);
    m_bMoved = (m_LookAtTracker.m_bStill && m_EyeTracker.m_bStill) ? 0 : 1;
}

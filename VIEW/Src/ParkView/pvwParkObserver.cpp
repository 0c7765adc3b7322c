/*
 * Runs the camera and sound listener of the park view. Each Update first steps the camera manager,
 * then reads the engine camera's eye back, so projection and listener follow the position just
 * reached. The height map set earlier feeds both the camera manager and the eye's height that
 * picks the near plane. Without an engine camera only the camera step runs.
 */
#include "VIEW/Src/ParkView/pvwParkObserver.h"

#include <algorithm>
#include <cstring>

#include "graph/kgCameraCtrl.h"
#include "math/kmVector3.h"
#include "sound/ksListener.h"
#include "sound/ksSoundTypes.h"

pvwParkObserver::pvwParkObserver(kgCameraID* camera, ksListener* listener, const char* settingsFile)
    : m_pEngineCamera(camera), m_pListener(listener)
{
    m_pCamera = new camManager(camera, 0.0f, settingsFile);
}

pvwParkObserver::~pvwParkObserver() { delete m_pCamera; }

void pvwParkObserver::SetLimits(const float limits[kLimitCount]) { std::memcpy(m_Limits, limits, sizeof m_Limits); }

void pvwParkObserver::SetHeightMap(const kgHeightmap* map, float scale)
{
    m_pHeightMap = map;
    m_HeightScale = scale;
    m_pCamera->SetHeightmap(map, scale);
}

float pvwParkObserver::NearFor(float h) const
{
    const float lowest = m_Limits[4], highest = m_Limits[3];
    h = std::min(std::max(h, lowest), highest);
    // A tenth of the held height, never under 1: h = 50 gives 5, h = 5 gives 1.
    return std::max(0.1f * h, 1.0f);
}

void pvwParkObserver::Update(float step)
{
    // Read before the step, so the flag tells of changes pending when Update began.
    m_bMoved = m_pCamera->HasChanged() ? 1 : 0;
    m_pCamera->Update(step);
    if (!m_pEngineCamera || !m_pEngineCamera->GetCamera())
        return;
    const kmVector3 eye = m_pEngineCamera->GetPosition();
    const float ground = camGroundHeight(m_pHeightMap, m_HeightScale, eye.x, eye.y);
    m_Near = NearFor(eye.z - ground);
    m_pEngineCamera->SetProjection(kFieldOfView, kAspect, m_Near, kFar);

    if (!m_pListener)
        return;
    ksListener3DParams params{};
    // The current parameters are fetched first so that fields not set below keep their values.
    m_pListener->Get3DParams(&params);
    params.m_Position = ksVector3{eye.x, eye.y, eye.z};
    const kmVector3 direction = m_pEngineCamera->GetDirection();
    params.m_Front = ksVector3{-direction.x, -direction.y, -direction.z};
    const kmVector3 up = m_pEngineCamera->GetUpVector();
    if (up.x != 0.0f && up.y != 0.0f && up.z != 0.0f)
        params.m_Top = ksVector3{up.x, up.y, up.z};
    m_pListener->Set3DParams(params, false);
}

/*
 * Owns the camera controller, its inputs and the rig that holds the resulting eye and look-at
 * point. Mouse, lock and keys are stored here between frames; Update lets the controller read
 * them, copies its result into the rig and passes that to the engine camera. Follow, GoTo, Save
 * and Load are forwarded to the current controller.
 */
#include "VIEW/Src/Camera/camManager.h"

#include <cstring>

#include "graph/kgCameraCtrl.h"
#include "math/kmVector3.h"

camManager::camManager(kgCameraID* camera, float floor, const char* settingsFile) : m_pCamera(camera)
{
    m_pKeys = new camKeyFlags();
    camInputs inputs;
    // The controller keeps pointers to these members and reads them at each update, so the manager
    // must outlive it and stay at one address.
    inputs.m_pMouse = m_Mouse;
    inputs.m_pLock = &m_bLock;
    inputs.m_pKeys = m_pKeys;
    m_pSwitcher = new camSwitcher(inputs, floor, settingsFile);
    // The slot is what owns the switcher; m_pSwitcher is a second pointer to it that the
    // destructor must not delete as well.
    m_Slots[2] = m_pSwitcher;
    m_pRig = new camRig();
    m_pRig->SetController(m_pSwitcher);
    // Gives the rig the smoothers' starting points, so GetEyePosition has an answer before the
    // first Update.
    std::memcpy(m_pRig->m_Eye, m_pSwitcher->GetEyeSmoother().m_Current, sizeof m_pRig->m_Eye);
    std::memcpy(m_pRig->m_LookAt, m_pSwitcher->GetLookAtSmoother().m_Current, sizeof m_pRig->m_LookAt);
}

camManager::~camManager()
{
    for (camCameraMode*& slot : m_Slots) {
        delete slot;
        slot = nullptr;
    }
    delete m_pRig;
    delete m_pKeys;
}

void camManager::Update(float step)
{
    m_bChanged = 0;
    camRig& rig = *m_pRig;
    if (rig.m_pPrevious)
        rig.m_pPrevious->Update(step);
    if (rig.m_pCurrent) {
        rig.m_pCurrent->Update(step);
        std::memcpy(rig.m_Eye, rig.m_pCurrent->GetEye(), sizeof rig.m_Eye);
        std::memcpy(rig.m_LookAt, rig.m_pCurrent->GetLookAt(), sizeof rig.m_LookAt);
    }
    // Cleared only after the controller has read them, so a flag lasts for one Update and a held
    // key must be set again each frame. Keys set while the camera is locked are dropped here too.
    m_pKeys->Clear();
    if (rig.m_pCurrent && rig.m_pCurrent->HasMoved())
        m_bChanged = 1;
    if (m_pCamera && m_pCamera->GetCamera()) {
        m_pCamera->SetPosition(kmVector3(rig.m_Eye[0], rig.m_Eye[1], rig.m_Eye[2]));
        m_pCamera->SetTarget(kmVector3(rig.m_LookAt[0], rig.m_LookAt[1], rig.m_LookAt[2]));
    }
}

void camManager::SetKey(int index)
{
    if (index < 0 || index >= camKEY_COUNT)
        return;
    m_pKeys->m_Keys[index] = 1;
    m_bChanged = 1;
}

void camManager::Follow(const camFollowTarget* target)
{
    if (m_pRig->m_pCurrent)
        m_pRig->m_pCurrent->SetFollowed(target);
}

void camManager::GoTo(float x, float y)
{
    if (!m_pRig->m_pCurrent)
        return;
    // The switcher takes up a go-to request only while nothing is followed, so the target is
    // dropped first.
    m_pRig->m_pCurrent->SetFollowed(nullptr);
    m_pRig->m_pCurrent->RequestGoTo(x, y);
}

void camManager::SetHeightmap(const kgHeightmap* map, float scale)
{
    for (camCameraMode* slot : m_Slots)
        if (slot)
            slot->SetHeightmap(map, scale);
}

void camManager::SetFloor(float floor)
{
    for (camCameraMode* slot : m_Slots)
        if (slot)
            slot->SetFloor(floor);
}

void camManager::GetEyePosition(float out[3]) const { std::memcpy(out, m_pRig->m_Eye, sizeof m_pRig->m_Eye); }

bool camManager::Save(krStream& stream) const { return m_pRig->m_pCurrent ? m_pRig->m_pCurrent->Save(stream) : false; }

bool camManager::Load(krStream& stream, std::int32_t version)
{
    // Only the controller's smoothers change here; the rig and the engine camera catch up in a
    // later Update.
    return m_pRig->m_pCurrent ? m_pRig->m_pCurrent->Load(stream, version) : true;
}

camSaveRecord camManager::GetRecord() const
{
    camSaveRecord record;
    // Copies the goals as they stand, whereas Save writes the resting goals once the switcher has
    // updated, so the two can differ.
    std::memcpy(record.m_EyeGoal, m_pSwitcher->GetEyeSmoother().m_Goal, sizeof record.m_EyeGoal);
    std::memcpy(record.m_LookAtGoal, m_pSwitcher->GetLookAtSmoother().m_Goal, sizeof record.m_LookAtGoal);
    record.m_Zoom = m_pSwitcher->GetZoom();
    // The angle sits in the third element; the other two stay 0.
    record.m_RotationGoal[2] = m_pSwitcher->GetAngleGoal();
    return record;
}

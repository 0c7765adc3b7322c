/*
 * Ties the sound parts together: an engine owns one device and one database, and
 * ksSoundInternalCtrl holds the process-wide pointers to the current engine and the listener.
 * Construction registers the engine, Init brings up the device, and LoadDatabase then fills the
 * database. Play and Stop answer false until there is a database, which resolves the handles they
 * are given.
 */
#include "sound/ksSoundEngine.h"

#include <cstdlib>

#include "core/krGlobals.h"
#include "core/krINI.h"
#include "core/krMem.h"
#include "sound/ksListener.h"
#include "sound/ksSoundEngineHardDx8.h"

namespace {

ksSoundEngine* s_pEngine = nullptr;
ksListener* s_pListener = nullptr;
bool s_bExitHook = false;

void DestroyListenerAtExit()
{
    if (g_pMem)
        ksSoundInternalCtrl::DestroyListener();
}

} // namespace

ksSoundEngine::ksSoundEngine()
{
    if (g_pMem)
        g_pMem->SetAllocator(krMEM_SLOT_SOUND, "Sound", 0, 64, 0);
    krGlobals* globals = krGlobals::Get();
    m_pClock = globals && globals->GetClock() ? globals->GetClock() : &m_OwnClock;
    m_LastUpdateTime = m_pClock->GetTime();
    ksSoundInternalCtrl::SetEngine(this);
}

ksSoundEngine::~ksSoundEngine()
{
    ksSoundInternalCtrl::DestroyListener();
    // The database goes before the device, so its waves are destroyed while the device still
    // exists.
    krDELETE(m_pDatabase);
    m_pDatabase = nullptr;
    krDELETE(m_pDevice);
    m_pDevice = nullptr;
    m_bInitialised = false;
    // Another engine may have registered since; its registration must survive.
    if (ksSoundInternalCtrl::GetEngine() == this)
        ksSoundInternalCtrl::SetEngine(nullptr);
}

void ksSoundEngine::SetClock(krClock* clock)
{
    m_pClock = clock ? clock : &m_OwnClock;
    // Restarting from the new clock keeps the next elapsed time from mixing two time bases.
    m_LastUpdateTime = m_pClock->GetTime();
}

void ksSoundEngine::Init(const ksSoundEngineSetup& setup)
{
    if (!m_pDevice)
        m_pDevice = krNEW(krMEM_SLOT_SOUND, ksSoundEngineHardDx8);
    if (!m_pDevice || !m_pDevice->Init(setup))
        return;
    // Set before the listener is made, because ksListener::Init refuses an engine that is not
    // initialised.
    m_bInitialised = true;
    if (setup.m_bCreateListener)
        ksSoundInternalCtrl::CreateListener();
}

bool ksSoundEngine::LoadDatabase(const char* path)
{
    if (!m_bInitialised)
        return false;
    if (!m_pDatabase) {
        m_pDatabase = krNEW(krMEM_SLOT_SOUND, ksSoundDatabase);
        if (!m_pDatabase)
            return false;
        m_pDatabase->Load(path);
        return true;
    }
    krINI document;
    // Read into a local document first, so an unreadable file leaves the loaded descriptions as
    // they are.
    if (!path || !document.Load(path, true))
        return false;
    m_pDatabase->Merge(document);
    return true;
}

void ksSoundEngine::Update()
{
    const std::int64_t now = m_pClock->GetTime();
    m_Elapsed = static_cast<std::int32_t>(now - m_LastUpdateTime);
    m_LastUpdateTime = now;
    if (m_pDatabase)
        m_pDatabase->Update();
}

bool ksSoundEngine::Play(ksSoundHandle handle) { return m_pDatabase && m_pDatabase->Play(handle); }

bool ksSoundEngine::Stop(ksSoundHandle handle)
{
    if (!m_pDatabase)
        return false;
    ksSoundWave* wave = m_pDatabase->GetSound(handle);
    if (!wave)
        return false;
    // A wave that has a description is destroyed, so its handle is stale afterwards; one without
    // is merely stopped and keeps its slot.
    if (wave->GetDescription()) {
        m_pDatabase->Release(handle);
        return true;
    }
    return wave->Stop();
}

// ---------------------------------------------------------------------------

ksSoundEngine* ksSoundInternalCtrl::GetEngine() { return s_pEngine; }

void ksSoundInternalCtrl::SetEngine(ksSoundEngine* engine) { s_pEngine = engine; }

ksListener* ksSoundInternalCtrl::CreateListener()
{
    DestroyListener();
    s_pListener = krNEW(krMEM_SLOT_SOUND, ksListener);
    if (!s_pListener)
        return nullptr;
    // Registered once per process, however often the listener is remade.
    if (!s_bExitHook) {
        s_bExitHook = true;
        std::atexit(&DestroyListenerAtExit);
    }
    s_pListener->Init();
    return s_pListener;
}

ksListener* ksSoundInternalCtrl::GetListener() { return s_pListener ? s_pListener : CreateListener(); }

void ksSoundInternalCtrl::DestroyListener()
{
    krDELETE(s_pListener);
    s_pListener = nullptr;
}

/*
 * Forwards 3-D listener parameters to a hardware listener that Init creates once and reuses on
 * later calls. m_bValid gates the traffic: until Init succeeds, reads give zeroes and writes are
 * dropped.
 */
#include "sound/ksListener.h"

#include <cstring>

#include "core/krMem.h"
#include "sound/ksSoundEngine.h"
#include "sound/ksSoundEngineHardDx8.h"

ksListener::~ksListener()
{
    if (m_pHard)
        m_pHard->Release();
    krDELETE(m_pHard);
    m_pHard = nullptr;
}

bool ksListener::Init()
{
    // Cleared first, so a repeated Init that fails early leaves the listener invalid.
    m_bValid = false;
    ksSoundEngine* engine = ksSoundInternalCtrl::GetEngine();
    if (!engine || !engine->IsInitialised())
        return false;
    if (!m_pHard)
        m_pHard = krNEW(krMEM_SLOT_SOUND, ksListenerHardDx8);
    m_bValid = m_pHard && m_pHard->Init();
    return m_bValid;
}

void ksListener::Get3DParams(ksListener3DParams* out)
{
    if (!m_bValid) {
        std::memset(out, 0, sizeof(*out));
        return;
    }
    m_pHard->Get3DParams(out);
}

void ksListener::Set3DParams(const ksListener3DParams& params, bool deferred)
{
    if (m_bValid)
        m_pHard->Set3DParams(params, deferred);
}

#include "krWorldExample/src/rsParticle.h"

#include "core/krMem.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgParticleSettings.h"
#include "graph/kgParticleSystem.h"
#include "krResident/src/wdCameraCtrl.h"
#include "krWorldExample/src/rsExampleBinary.h"

rsParticle::rsParticle() : m_FileName("ParticleDefault.ini") {}

rsParticle::~rsParticle() { DestroySystem(); }

rsResident* rsParticle::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, rsParticle); }

void rsParticle::DestroySystem()
{
    // The system points into its settings: it goes first, so that it never
    // outlives them.
    if (m_pSystem)
        krDELETE(m_pSystem);
    m_pSystem = nullptr;
    if (m_pSettings)
        krDELETE(m_pSettings);
    m_pSettings = nullptr;
}

bool rsParticle::Write(krStream& stream) { return rsWriteExampleMarker(stream, 100); }
bool rsParticle::Read(krStream& stream) { return rsReadExampleMarker(stream); }

void rsParticle::WriteTxt(krString& text)
{
    rsMovable::WriteTxt(text);
    WriteTxtName(text, m_FileName);
}

bool rsParticle::ReadTxt(const krString& text, int& position)
{
    // A movable part that is refused is reported by it; the emitter is
    // rebuilt all the same, so that it always has a system to draw.
    rsMovable::ReadTxt(text, position);
    // The name is optional: without one the current file is loaded again.
    krString name;
    if (ReadTxtName(text, position, name))
        m_FileName = name;
    LoadSettings(m_FileName);
    // Nothing reads the answer of a particle's text form.
    return false;
}

void rsParticle::LoadSettings(const krString& fileName)
{
    if (&fileName != &m_FileName)
        m_FileName = fileName;
    DestroySystem();
    m_pSystem = krNEW(krMEM_SLOT_GRAPH, kgParticleSystem);
    m_pSettings = krNEW(krMEM_SLOT_GRAPH, kgParticleSettings);
    m_pSettings->m_Capacity = kMinCapacity;
    m_pSettings->Load(m_FileName.GetText());
    m_pSystem->Init(m_pSettings);
}

void rsParticle::Draw()
{
    if (!m_pSystem)
        return;
    kmMatrix view;
    if (g_pCameraCtrl)
        view = g_pCameraCtrl->GetEngineCamera().GetViewMatrix();
    kmMatrix world;
    GetWorldMatrix(world);
    m_pSystem->Update(&world, -1.0f);
    m_pSystem->Draw(view);
}

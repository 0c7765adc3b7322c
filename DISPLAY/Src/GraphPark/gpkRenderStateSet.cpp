/*
 * Fills two process-wide banks, one with render states read from ini files and one with four
 * materials, and animates part of their contents. Each class creates its bank in the constructor
 * if none exists, and deletes it and nulls the global pointer in the destructor. In between,
 * Update adds the time step to the object's own clock, and a function of that clock alone gives
 * the new alpha or colours, so a step of zero changes nothing.
 */
#include "DISPLAY/Src/GraphPark/gpkRenderStateSet.h"

#include <cmath>

#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "core/krMem.h"
#include "graph/kgColor.h"
#include "graph/kgEngineState.h"

// The position in this array is the bank key, so inserting or reordering entries renumbers the
// states.
const char* const g_gpkRenderStateFiles[gpkRENDER_STATE_COUNT] = {
    "data\\states\\tavo_fakeshadow.ini",
    "data\\states\\tavo_dualtexturing.ini",
    "data\\states\\tavo_envmap.ini",
    "data\\states\\tavo_wall.ini",
    "data\\states\\tavo_shadow_wall.ini",
    "data\\states\\tavo_attractionground.ini",
    "data\\states\\waypoint.ini",
    "data\\states\\tavo_additif.ini",
    "data\\states\\tavo_selectedwall.ini",
    "data\\states\\tavo_tilefeature.ini",
    "data\\states\\detailmap.ini",
    "data\\states\\helper.ini",
    "data\\states\\tavo_shadow_building.ini",
    "data\\states\\tavo_HelperBuilding.ini",
    "data\\states\\tavo_minimap.ini",
    "data\\states\\tavo_clouds.ini",
};

namespace {
constexpr int kRenderStateSlot = krMEM_SLOT_GRAPH;
// Must stay the index of tavo_envmap.ini in the file table, since Update animates whatever state
// sits under this key.
constexpr std::int32_t kEnvmapKey = 2;
} // namespace

gpkRenderStateSet::gpkRenderStateSet()
{
    if (!g_pRSIDBank)
        g_pRSIDBank = krNEW(kRenderStateSlot, gscRSIDBank);
    if (!g_pRSIDBank)
        return;
    for (int key = 0; key < gpkRENDER_STATE_COUNT; ++key)
        g_pRSIDBank->Load(key, g_gpkRenderStateFiles[key]);
}

gpkRenderStateSet::~gpkRenderStateSet()
{
    if (g_pRSIDBank)
        krDELETE(g_pRSIDBank);
    g_pRSIDBank = nullptr;
}

std::int32_t gpkRenderStateSet::EnvmapAlpha(float time)
{
    // Swings between 113 and 207 around 160, so the value fits a byte; at time 0 it is 160.
    return static_cast<std::int32_t>(std::sin(4.0f * time) * 47.0f + 160.0f);
}

void gpkRenderStateSet::Update(float dt)
{
    // The clock advances even when the state is unavailable, so the pulse keeps its phase.
    m_Time += dt;
    if (!g_pRSIDBank)
        return;
    kgRenderStateID* state = g_pRSIDBank->Get(kEnvmapKey);
    kgEngineState* set = state ? state->GetState() : nullptr;
    if (!set)
        return;
    const std::uint32_t alpha = static_cast<std::uint32_t>(EnvmapAlpha(m_Time)) & 0xFFu;
    // Only the top byte varies and the colour bytes stay full: alpha 160 gives 0xA0FFFFFF.
    set->m_TextureFactor.m_Value = (alpha << 24) | 0x00FFFFFFu;
}

// ---------------------------------------------------------------------------

gpkHighlightMaterials::gpkHighlightMaterials()
{
    if (!g_pMaterialBank)
        g_pMaterialBank = krNEW(kRenderStateSlot, gscMaterialBank);
    const kgColor black(0u);
    m_Material1.CreateAmbientDiffuse(black, black);
    m_Material3.CreateAmbientDiffuse(black, black);
    m_Material2.CreateAmbientDiffuse(black, black);
    m_Material4.CreateAmbientDiffuse(black, black);
    if (g_pMaterialBank) {
        g_pMaterialBank->Set(2, m_Material2);
        g_pMaterialBank->Set(3, m_Material3);
        g_pMaterialBank->Set(4, m_Material4);
        g_pMaterialBank->Set(1, m_Material1);
    }
    // Replaces the black ambients with the colours of time 0 before the first frame.
    Update(0.0f);
}

gpkHighlightMaterials::~gpkHighlightMaterials()
{
    if (g_pMaterialBank)
        krDELETE(g_pMaterialBank);
    g_pMaterialBank = nullptr;
    m_Material1.Release();
    m_Material3.Release();
    m_Material2.Release();
    m_Material4.Release();
}

gpkHighlightColors gpkHighlightMaterials::ColorsAt(float t)
{
    auto argb = [](int r, int g, int b, int a) {
        return (std::uint32_t(a & 0xFF) << 24) | (std::uint32_t(r & 0xFF) << 16) | (std::uint32_t(g & 0xFF) << 8) |
               std::uint32_t(b & 0xFF);
    };
    gpkHighlightColors c{};
    // The sine is remapped from -1..1 to 0..1, so v runs from 0 to 127 and the pulsing channel
    // from 255 down to 128; at t = 0, v is 63 and the channel 192.
    const int v = static_cast<int>((std::sin(6.0f * t) + 1.0f) * 0.5f * 127.0f);
    c.m_Material3 = argb(255 - v, 64, 64, 255);
    c.m_Material2 = argb(64, 64, 255 - v, 255);
    const float w = (std::sin(4.0f * t) + 1.0f) * 0.5f;
    const int w54 = static_cast<int>(54.0f * w);
    // Red and green run from 80 to 26 while blue runs from 255 to 85, so all three dim together.
    c.m_Material4 = argb(80 - w54, 80 - w54, 255 - static_cast<int>(170.0f * w), 255);
    const float f = (std::sin(10.0f * t) + 1.0f) * 0.5f;
    const int grey = 128 + static_cast<int>(f * 127.0f);
    c.m_Material1 = argb(grey, grey, grey, 255);
    return c;
}

void gpkHighlightMaterials::Update(float dt)
{
    m_Time += dt;
    const gpkHighlightColors c = ColorsAt(m_Time);
    m_Material3.SetAmbient(kgColor(c.m_Material3));
    m_Material2.SetAmbient(kgColor(c.m_Material2));
    m_Material4.SetAmbient(kgColor(c.m_Material4));
    m_Material1.SetAmbient(kgColor(c.m_Material1));
    m_Material1.SetDiffuse(kgColor(0u));
    m_Material1.SetEmissive(kgColor(0u));
    m_Material1.SetSpecular(kgColor(0u));
}

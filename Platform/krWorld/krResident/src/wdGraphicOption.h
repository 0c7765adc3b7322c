// The graphic options: text commands for trying out rendering options while
// the program runs (textures, z-buffer, alpha blending and testing,
// wire-frame, shading and culling for the whole scene, fog, a sky box and the
// engine's immediate drawing). Each command stores its option here and
// applies it at once, mostly as one line sent to the engine's override state
// set "Censor", whose values other than "Free" override every state set.
//
// The table also registers the world commands New, List, ListSelected,
// Remove and Select, which do nothing.
#pragma once
#include <cstdint>

#include "core/krString.h"

class kgSkyBox;

class wdGraphicOption {
public:
    // Sets g_pGraphicOption, which the command handlers use.
    wdGraphicOption();
    // Destroys the held sky box and clears g_pGraphicOption.
    virtual ~wdGraphicOption();
    wdGraphicOption(const wdGraphicOption&) = delete;
    wdGraphicOption& operator=(const wdGraphicOption&) = delete;

    // Registers the command table with the interpreter.
    static void RegisterCommands();

    // Shade mode codes.
    enum { SHADE_FREE = 0, SHADE_FLAT = 1, SHADE_GOURAUD = 2, SHADE_PHONG = 3 };

    // The option values. They start as the engine draws without overrides:
    // fill, z-buffer, z-write, textures, alpha blend and test on, no culling
    // forced, shade mode free, fog off from 0 to 1000, edit mode and
    // immediate drawing off.
    kgSkyBox* m_pSkyBox = nullptr;
    bool m_EditMode = false;
    bool m_Fog = false;
    float m_FogStart = 0.0f;
    float m_FogEnd = 1000.0f;
    bool m_FillTriangle = true;
    bool m_DrawImmediate = false;
    bool m_CullCW = false;
    bool m_CullCCW = false;
    std::int32_t m_ShadeMode = SHADE_FREE;
    bool m_ZBuffer = true;
    bool m_ZBufferWrite = true;
    bool m_Texture = true;
    bool m_AlphaBlend = true;
    bool m_AlphaTest = true;

    // Appliers, used by the handlers.
    // Sends one "<keyword> <value>" line to the Censor set.
    static void SendCensorLine(const char* keyword, const char* value);
    void ApplyCull() const;
    // Writes fog switch, colour (the engine's background colour), start and
    // end into every global state set.
    void ApplyFog() const;
    // Replaces the held sky box by the named one ("0", "N" or "none": none).
    void SetSkyBox(const krString& name);
};

extern wdGraphicOption* g_pGraphicOption;

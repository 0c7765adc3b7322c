/*
 * Carries out text commands that change rendering options while the program runs. The interpreter
 * finds a handler in the command table and passes it the words of the line; the handler stores the
 * option in the object behind g_pGraphicOption and, where the engine is concerned, passes it on
 * through SendCensorLine, ApplyCull, ApplyFog, SetSkyBox or a direct engine call. Without that
 * object the handlers do nothing, so the table may be registered before it is made. The
 * interpreter, however, must exist when RegisterCommands is called, or nothing is registered.
 */
#include "krResident/src/wdGraphicOption.h"

#include <vector>

#include "core/krInstruction.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineState.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgSkyBox.h"

wdGraphicOption* g_pGraphicOption = nullptr;

namespace {

// Codes of the fog switch of a state set.
constexpr std::int32_t kFogOn = 1;
constexpr std::int32_t kFogOff = 2;

// A boolean parameter is true only as "Y", in any case.
bool IsYes(const krString& word) { return word.IsEqualNoCase("Y"); }

// On gives "Free", which leaves the choice to the state sets: switching an option on lifts the
// override and does not force the feature on.
const char* FreeOr(bool on, const char* off) { return on ? "Free" : off; }

// The world commands of the table: registered so that command files naming
// them pass, without doing anything.
void DoNothing(const krStringList&) {}

// "goSetFillTriangle N" stores false and sends "kgStateFillMode Line"; with "Y" the value sent is
// "Free".
void SetFillTriangle(const krStringList& words)
{
    if (!g_pGraphicOption)
        return;
    g_pGraphicOption->m_FillTriangle = IsYes(words[1]);
    wdGraphicOption::SendCensorLine("kgStateFillMode", FreeOr(g_pGraphicOption->m_FillTriangle, "Line"));
}

// Stores the flag and sends nothing to the engine.
void SetEditMode(const krStringList& words)
{
    if (g_pGraphicOption)
        g_pGraphicOption->m_EditMode = IsYes(words[1]);
}

void SetSkyBox(const krStringList& words)
{
    if (g_pGraphicOption)
        g_pGraphicOption->SetSkyBox(words[1]);
}

void SetFog(const krStringList& words)
{
    if (!g_pGraphicOption)
        return;
    g_pGraphicOption->m_Fog = IsYes(words[1]);
    g_pGraphicOption->ApplyFog();
}

void SetFogDistance(const krStringList& words)
{
    if (!g_pGraphicOption)
        return;
    float distance = 0.0f;
    int position = 0;
    // A word that is no number counts as distance 0, whatever the failed scan left in the
    // variable.
    if (!krString::ReadFloat(distance, words[1], position))
        distance = 0.0f;
    // Both distance commands share this handler, so the command word itself decides which field is
    // set. A further command bound to it would change the end distance.
    if (words[0].IsEqualNoCase("goSetFogStart"))
        g_pGraphicOption->m_FogStart = distance;
    else
        g_pGraphicOption->m_FogEnd = distance;
    g_pGraphicOption->ApplyFog();
}

// The switches that are sent as "Free" when on and "N" when off.
void SetSwitch(const krStringList& words, bool wdGraphicOption::*option, const char* keyword)
{
    if (!g_pGraphicOption)
        return;
    // The member pointer picks the field, so one body serves all the switches. "goSetTexture n"
    // clears m_Texture and sends "kgStateTexture N"; "goSetTexture y" sets it and sends
    // "kgStateTexture Free".
    g_pGraphicOption->*option = IsYes(words[1]);
    wdGraphicOption::SendCensorLine(keyword, FreeOr(g_pGraphicOption->*option, "N"));
}

void SetTexture(const krStringList& words) { SetSwitch(words, &wdGraphicOption::m_Texture, "kgStateTexture"); }
void SetZBuffer(const krStringList& words) { SetSwitch(words, &wdGraphicOption::m_ZBuffer, "kgStateZBuffer"); }
void SetZBufferWrite(const krStringList& words)
{
    SetSwitch(words, &wdGraphicOption::m_ZBufferWrite, "kgStateZBufferWrite");
}
void SetAlphaBlend(const krStringList& words) { SetSwitch(words, &wdGraphicOption::m_AlphaBlend, "kgStateAlphaBlend"); }
void SetAlphaTest(const krStringList& words) { SetSwitch(words, &wdGraphicOption::m_AlphaTest, "kgStateAlphaTest"); }

void SetShadeMode(const krStringList& words)
{
    if (!g_pGraphicOption)
        return;
    // Indexed by the SHADE_ codes, so the order must follow the enum: SHADE_GOURAUD is 2 and picks
    // "Gouraud".
    static const char* const kNames[] = {"Free", "Flat", "Gouraud", "Phong"};
    const krString& word = words[1];
    std::int32_t mode = -1;
    // "0" is no shade mode: it leaves both the option and the engine alone.
    if (word.IsEqualNoCase("0"))
        return;
    // Words are matched without regard to case. An unknown word returns before the store, so
    // option and engine keep their last mode.
    if (word.IsEqualNoCase("Flat"))
        mode = wdGraphicOption::SHADE_FLAT;
    else if (word.IsEqualNoCase("Free"))
        mode = wdGraphicOption::SHADE_FREE;
    else if (word.IsEqualNoCase("Gouraud"))
        mode = wdGraphicOption::SHADE_GOURAUD;
    else if (word.IsEqualNoCase("Phong"))
        mode = wdGraphicOption::SHADE_PHONG;
    else
        return;
    g_pGraphicOption->m_ShadeMode = mode;
    wdGraphicOption::SendCensorLine("kgStateShadeMode", kNames[mode]);
}

void SetDrawImmediate(const krStringList& words)
{
    if (!g_pGraphicOption)
        return;
    g_pGraphicOption->m_DrawImmediate = IsYes(words[1]);
    // Immediate drawing is set on the engine directly, not through a state line. With no engine
    // the option is stored all the same.
    if (g_pEngineDx8)
        g_pEngineDx8->SetImmediateDraw(g_pGraphicOption->m_DrawImmediate);
}

void SetCullModeCCW(const krStringList& words)
{
    if (!g_pGraphicOption)
        return;
    // The two culling directions share one engine keyword. Each handler therefore changes its own
    // flag and lets ApplyCull work out the value from both; sending a line for one flag alone
    // would overwrite the other's effect.
    g_pGraphicOption->m_CullCCW = IsYes(words[1]);
    g_pGraphicOption->ApplyCull();
}

void SetCullModeCW(const krStringList& words)
{
    if (!g_pGraphicOption)
        return;
    g_pGraphicOption->m_CullCW = IsYes(words[1]);
    g_pGraphicOption->ApplyCull();
}

// Handlers that read words[1] do not check the word count themselves; they rely on being called
// with an argument. The entry with an empty name and no handler closes the table.
const krInstructionEntry kCommands[] = {
    {"New", &DoNothing, 1, 1, "New <nom de la classe resident>"},
    {"List", &DoNothing, 0, 0, "Renvoie la liste de tous les codes"},
    {"ListSelected", &DoNothing, 0, 0, "Renvoie la liste des codes du resident selectionné"},
    {"Remove", &DoNothing, 0, 0, "Detruit le(s) resident(s) selectionné(s)"},
    {"Select", &DoNothing, 1, -1, "Selectionne les residents par leur nom"},
    {"goSetFillTriangle", &SetFillTriangle, 1, 1, "SetFillTriangle"},
    {"goSetEditMode", &SetEditMode, 1, 1, "SetEditMode"},
    {"goSetSkyBox", &SetSkyBox, 1, 1, "Choisi une SkyBox"},
    {"goSetFog", &SetFog, 1, 1, "SetFog <Bool>"},
    {"goSetFogStart", &SetFogDistance, 1, 1, "Distance de départ du fog"},
    {"goSetFogEnd", &SetFogDistance, 1, 1, "Distance de fin du fog"},
    {"goSetTexture", &SetTexture, 1, 1, "Active les textures"},
    {"goSetShadeMode", &SetShadeMode, 1, 1, "Selectionne le mode de shade"},
    {"goSetDrawImmediat", &SetDrawImmediate, 1, 1, "SetDrawImmediat"},
    {"goSetCullModeCCW", &SetCullModeCCW, 1, 1, "SetCullModeCCW"},
    {"goSetCullModeCW", &SetCullModeCW, 1, 1, "SetCullModeCW"},
    {"goSetZBuffer", &SetZBuffer, 1, 1, "SetZBuffer"},
    {"goSetZBufferWrite", &SetZBufferWrite, 1, 1, "SetZBufferWrite"},
    {"goSetAlphaBlend", &SetAlphaBlend, 1, 1, "Active l'Alpha Blend"},
    {"goSetAlphaTest", &SetAlphaTest, 1, 1, "Active l'Alpha test"},
    {"", nullptr, 0, 0, ""},
};

} // namespace

wdGraphicOption::wdGraphicOption() { g_pGraphicOption = this; }

wdGraphicOption::~wdGraphicOption()
{
    krDELETE(m_pSkyBox);
    m_pSkyBox = nullptr;
    // Clears the global only if it still points here, so a newer object that has taken it over
    // stays reachable.
    if (g_pGraphicOption == this)
        g_pGraphicOption = nullptr;
}

void wdGraphicOption::RegisterCommands()
{
    if (g_pInstruction)
        g_pInstruction->RegisterTable(kCommands);
}

void wdGraphicOption::SendCensorLine(const char* keyword, const char* value)
{
    kgEngineStateCtrl* states = g_pEngineDx8 ? g_pEngineDx8->GetStateCtrl() : nullptr;
    kgEngineState* censor = states ? states->GetCensor() : nullptr;
    // Without an engine, a state controller or a Censor set the line is dropped silently, while
    // the option keeps the value its handler stored.
    if (!censor)
        return;
    krStringList words;
    words.Add(keyword);
    words.Add(value);
    censor->ReadLine(words);
}

void wdGraphicOption::ApplyCull() const
{
    // CW and CCW on give "Both", one of them gives its own name, and neither gives "Free", which
    // ends the override.
    const char* value = m_CullCW ? (m_CullCCW ? "Both" : "CW") : (m_CullCCW ? "CCW" : "Free");
    SendCensorLine("kgStateCullMode", value);
}

void wdGraphicOption::ApplyFog() const
{
    kgEngineStateCtrl* states = g_pEngineDx8 ? g_pEngineDx8->GetStateCtrl() : nullptr;
    if (!states)
        return;
    std::vector<kgRenderStateID> globals;
    states->GetGlobalStates(globals);
    // The background colour is read at the time of the call: a later change of it reaches the fog
    // at the next ApplyFog.
    const std::uint32_t color = g_pEngineDx8->GetBackgroundColor().m_Color;
    for (const kgRenderStateID& handle : globals) {
        kgEngineState* state = states->GetState(handle);
        if (!state)
            continue;
        // Fog goes straight into the global state sets instead of through Censor. Switch, colour
        // and both distances are written together, so any fog command brings every set it reaches
        // fully up to date.
        state->m_Fog = m_Fog ? kFogOn : kFogOff;
        state->m_FogColor.m_Given = 1;
        state->m_FogColor.m_Value = color;
        state->m_FogStart.m_Given = 1;
        state->m_FogStart.m_Value = m_FogStart;
        state->m_FogEnd.m_Given = 1;
        state->m_FogEnd.m_Value = m_FogEnd;
    }
}

void wdGraphicOption::SetSkyBox(const krString& name)
{
    // The old sky box goes before the name is looked at. The three "none" words then only have to
    // return, and the pointer is null until a new box is made.
    krDELETE(m_pSkyBox);
    m_pSkyBox = nullptr;
    if (name.IsEqualNoCase("0") || name.IsEqualNoCase("N") || name.IsEqualNoCase("none"))
        return;
    m_pSkyBox = krNEW(krMEM_SLOT_DEFAULT, kgSkyBox);
    m_pSkyBox->SetSkyBox(name.GetText());
}

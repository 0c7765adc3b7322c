/*
 * Joins two lists that are filled independently: bindings read from key-map text and actions
 * registered by code. Adding to either list, or clearing the actions, sets m_bResolve, and the
 * next Update that gets past the command-line check matches them by name before it tests any key.
 * Files and actions may therefore arrive in either order. Update then compares the current and
 * previous key states for each binding and calls the function copied into it, so it relies on the
 * key states having been polled first.
 */
#include "krResident/src/wdKeyMapper.h"

#include <utility>

#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "input/kiCommandLine.h"
#include "input/kiInputDx8.h"
#include "input/kiKeyTranslator.h"
#include "krResident/src/wdCommandText.h"

wdKeyMapper* g_pKeyMapper = nullptr;

namespace {

// DirectInput scancodes of the modifier keys.
constexpr int kLeftControl = 29;
constexpr int kRightControl = 157;
constexpr int kLeftAlt = 56;
constexpr int kRightAlt = 184;
constexpr int kLeftShift = 42;
constexpr int kRightShift = 54;

// A key state byte; no state before the first poll reads as all keys up.
bool IsDown(const std::uint8_t* keys, int scancode) { return keys && keys[scancode] != 0; }

} // namespace

wdKeyMapper::wdKeyMapper() { g_pKeyMapper = this; }

wdKeyMapper::~wdKeyMapper()
{
    if (g_pKeyMapper == this)
        g_pKeyMapper = nullptr;
}

void wdKeyMapper::LoadFile(const krString& path)
{
    krString text;
    if (!LoadTxtFile(text, path))
        return;
    LoadText(text);
}

void wdKeyMapper::LoadText(const krString& source)
{
    // Prepare edits the text in place, so it works on a copy and the caller's text stays as it is.
    krString text(source);
    wdCommandText::Prepare(text);
    krStringList words;
    int position = 0;
    while (wdCommandText::NextLine(text, position, words)) {
        // A line with fewer than three words is reported and skipped; the lines after it are still
        // read.
        if (words.size() < 3) {
            krREPORT(krERR_WARNING, "Erreur de syntaxe dans wdKeyMapper::LoadFile");
            continue;
        }
        wdKeyBinding binding;
        binding.m_Action = words[0];
        binding.m_Event = DecodeEventName(words[1]);
        // Without a translator the key is 0. The cast keeps the key code within 0 to 255.
        binding.m_Key =
            static_cast<std::uint8_t>(g_pKeyTranslator ? g_pKeyTranslator->FindByName(words[2].GetText()) : 0);
        // "Jump KeyUp <key> +Shift" gives event 1 and modifier 3; the missing fifth word leaves
        // the second modifier at 0.
        binding.m_Modifier = words.size() > 3 ? DecodeModifName(words[3]) : kModifierNone;
        binding.m_SecondModifier = words.size() > 4 ? DecodeModifName(words[4]) : kModifierNone;
        m_Bindings.push_back(std::move(binding));
        m_bResolve = true;
    }
}

void wdKeyMapper::AddAction(const krString& name, wdKeyCallback callback, std::uintptr_t userValue)
{
    wdKeyAction action;
    action.m_Name = name;
    action.m_pCallback = callback;
    action.m_UserValue = userValue;
    m_Actions.push_back(std::move(action));
    m_bResolve = true;
}

void wdKeyMapper::ClearActions()
{
    m_Actions.clear();
    // The functions and user values just cleared may belong to an interface
    // that is going away: no binding may call them any more, not even later
    // in an update that is running now.
    for (wdKeyBinding& binding : m_Bindings) {
        binding.m_pCallback = nullptr;
        binding.m_UserValue = 0;
    }
    m_bResolve = true;
}

void wdKeyMapper::ResolveBindings()
{
    for (wdKeyBinding& binding : m_Bindings) {
        // Emptied before the search, so a binding whose action no longer exists does not keep its
        // old function.
        binding.m_pCallback = nullptr;
        binding.m_UserValue = 0;
        for (const wdKeyAction& action : m_Actions) {
            if (krString::EqualNoCase(binding.m_Action, action.m_Name)) {
                binding.m_pCallback = action.m_pCallback;
                binding.m_UserValue = action.m_UserValue;
                // The first action of a name wins; later ones with the same name are not bound.
                break;
            }
        }
        if (!binding.m_pCallback)
            krREPORT(krERR_WARNING, "L'action %s n'a pas de CallBack associée", binding.m_Action.GetText());
    }
    for (const wdKeyAction& action : m_Actions) {
        bool called = false;
        for (const wdKeyBinding& binding : m_Bindings) {
            // Compares functions, not names: two actions sharing a function both count as called
            // once either is bound. An action without a function is always reported.
            if (action.m_pCallback && binding.m_pCallback == action.m_pCallback) {
                called = true;
                break;
            }
        }
        if (!called)
            krREPORT(krERR_WARNING, "L'action %s n'a pas de Test associée", action.m_Name.GetText());
    }
    m_bResolve = false;
}

void wdKeyMapper::Update(std::uint32_t)
{
    // Returns before resolving, so m_bResolve stays set and the work is done once capturing ends.
    if (g_pCommandLine && g_pCommandLine->IsCapturing())
        return;
    if (m_bResolve)
        ResolveBindings();
    // By index, the length read afresh: a function may add bindings (tested
    // in this pass) or actions (bound at the next update).
    for (std::size_t i = 0; i < m_Bindings.size(); ++i) {
        const wdKeyBinding& binding = m_Bindings[i];
        if (!TestEvent(binding) || !TestModifier(binding.m_Modifier) || !binding.m_pCallback)
            continue;
        // The call may add bindings and so move the vector's storage, which would leave the
        // reference dangling. Everything needed is read before the call, and the reference is not
        // used after it.
        const wdKeyCallback callback = binding.m_pCallback;
        callback(binding.m_UserValue);
    }
}

bool wdKeyMapper::TestEvent(const wdKeyBinding& binding) const
{
    // For a key pressed in frame 1, held in frame 2 and released in frame 3, kEventUp passes in
    // frame 1, kEventRepeat in frame 2 and kEventDown in frame 3.
    const bool now = IsDown(g_pCurKeys, binding.m_Key);
    const bool before = IsDown(g_pPrevKeys, binding.m_Key);
    switch (binding.m_Event) {
    case kEventRepeat: return now && before;
    case kEventUp: return now && !before;
    case kEventDown: return !now && before;
    default: krREPORT(krERR_WARNING, "Switch case impossible"); return false;
    }
}

bool wdKeyMapper::TestModifier(std::int32_t modifier) const
{
    switch (modifier) {
    // A plain binding and a "+Shift" binding of the same key exclude each other. A "+Control"
    // binding does not: with Control held and Shift up, both pass.
    case kModifierNone: return !IsDown(g_pCurKeys, kLeftShift) && !IsDown(g_pCurKeys, kRightShift);
    case kModifierControl: return IsDown(g_pCurKeys, kLeftControl) || IsDown(g_pCurKeys, kRightControl);
    case kModifierAlt: return IsDown(g_pCurKeys, kLeftAlt) || IsDown(g_pCurKeys, kRightAlt);
    case kModifierShift: return IsDown(g_pCurKeys, kLeftShift) || IsDown(g_pCurKeys, kRightShift);
    default: krREPORT(krERR_WARNING, "Switch case impossible"); return false;
    }
}

std::int32_t wdKeyMapper::DecodeModifName(const krString& word) const
{
    if (word.IsEqualNoCase("+Shift"))
        return kModifierShift;
    if (word.IsEqualNoCase("+Control"))
        return kModifierControl;
    if (word.IsEqualNoCase("+Alt"))
        return kModifierAlt;
    // The plus sign is part of the word, so "Shift" alone ends up here. The binding is still made,
    // as one without a modifier.
    krREPORT(krERR_WARNING, "%s Is An Unknown Modifier Name In wdKeyMapper::DecodeModifName", word.GetText());
    return kModifierNone;
}

std::int32_t wdKeyMapper::DecodeEventName(const krString& word) const
{
    if (word.IsEqualNoCase("KeyRepeat"))
        return kEventRepeat;
    if (word.IsEqualNoCase("KeyUp"))
        return kEventUp;
    if (word.IsEqualNoCase("KeyDown"))
        return kEventDown;
    krREPORT(krERR_WARNING, "%s Is An Unknown EventName In wdKeyMapper::DecodeEventName", word.GetText());
    // An unknown event word acts as "KeyRepeat", so such a binding fires in every frame the key
    // stays held.
    return kEventRepeat;
}

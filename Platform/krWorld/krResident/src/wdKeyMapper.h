// The key mapper: turns keyboard events into calls of named actions. The
// application registers actions (a name, a function and a user value); a
// key-map file binds action names to a key, an event and a modifier. Once
// per frame, after the input poll, every binding is tested against this
// frame's and the previous frame's key states and calls its action.
//
// Key-map file: "//" comments and blank lines are ignored; one binding per
// line: action name, event word, key name, then optionally a modifier word
// and a second modifier word (words after the fifth are ignored).
//   "KeyRepeat"  every frame the key is held, from the second frame on
//   "KeyUp"      once, in the frame the key goes down
//   "KeyDown"    once, in the frame the key comes up
// Modifiers: none (neither Shift key down; Control and Alt not looked at),
// "+Control", "+Alt", "+Shift". Key names are those of the key translator.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"

// An action's function; it receives the action's user value.
using wdKeyCallback = void (*)(std::uintptr_t userValue);

struct wdKeyBinding {
    krString m_Action;
    std::uint8_t m_Key = 0;
    std::int32_t m_Event = 0;
    std::int32_t m_Modifier = 0;
    std::int32_t m_SecondModifier = 0;
    wdKeyCallback m_pCallback = nullptr;
    std::uintptr_t m_UserValue = 0;
};

struct wdKeyAction {
    krString m_Name;
    wdKeyCallback m_pCallback = nullptr;
    std::uintptr_t m_UserValue = 0;
};

class wdKeyMapper {
public:
    static constexpr std::int32_t kEventRepeat = 0;
    static constexpr std::int32_t kEventUp = 1;
    static constexpr std::int32_t kEventDown = 2;
    static constexpr std::int32_t kModifierNone = 0;
    static constexpr std::int32_t kModifierControl = 1;
    static constexpr std::int32_t kModifierAlt = 2;
    static constexpr std::int32_t kModifierShift = 3;

    // Sets g_pKeyMapper.
    wdKeyMapper();
    virtual ~wdKeyMapper();
    wdKeyMapper(const wdKeyMapper&) = delete;
    wdKeyMapper& operator=(const wdKeyMapper&) = delete;

    // Appends the bindings of a key-map file; a file that cannot be read
    // adds nothing.
    void LoadFile(const krString& path);
    // Appends the bindings of a key-map text (the file's contents).
    void LoadText(const krString& text);
    void AddAction(const krString& name, wdKeyCallback callback, std::uintptr_t userValue);
    // Empties the actions; the bindings stay but fire no more until the
    // next resolution binds them again.
    void ClearActions();
    // Gives every binding the function and user value of the first action
    // of its name and reports bindings without function and actions that
    // no binding calls.
    void ResolveBindings();
    // The per-frame step (the argument is not used): nothing while the
    // typed command line holds the keyboard; otherwise resolves when needed
    // and fires every binding whose event and first modifier pass.
    void Update(std::uint32_t unused);
    bool TestEvent(const wdKeyBinding& binding) const;
    bool TestModifier(std::int32_t modifier) const;
    std::int32_t DecodeModifName(const krString& word) const;
    std::int32_t DecodeEventName(const krString& word) const;

    int GetBindingCount() const { return static_cast<int>(m_Bindings.size()); }
    const wdKeyBinding& GetBinding(int index) const { return m_Bindings[static_cast<std::size_t>(index)]; }
    int GetActionCount() const { return static_cast<int>(m_Actions.size()); }

private:
    bool m_bResolve = true;
    std::vector<wdKeyBinding, krMemSTLAllocator<wdKeyBinding>> m_Bindings;
    std::vector<wdKeyAction, krMemSTLAllocator<wdKeyAction>> m_Actions;
};

extern wdKeyMapper* g_pKeyMapper;

#include "Port/win32/Win32MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Port/win32/Win32Signals.h"

namespace port {

namespace {
win32::MessageBoxHook g_Hook = nullptr;
void* g_HookUser = nullptr;

bool EnvIs(const char* name, const char* value)
{
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

bool EnvSet(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v;
}
} // namespace

void win32::SetMessageBoxHook(MessageBoxHook hook, void* user)
{
    g_Hook = hook;
    g_HookUser = user;
}

bool win32::IsHeadless()
{
    if (EnvIs("TAVO_HEADLESS", "1"))
        return true;
    if (EnvIs("SDL_VIDEODRIVER", "offscreen") || EnvIs("SDL_VIDEODRIVER", "dummy"))
        return true;
    return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

int win32::HeadlessAnswer(UINT type)
{
    switch (type & 0xF) {
    case MB_ABORTRETRYIGNORE: return IDIGNORE;
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_OKCANCEL: return IDCANCEL;
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    if (!text)
        text = "";
    if (!caption)
        caption = "Error";
    // A quit signal came and the pump has not turned it into the window's
    // close yet: a box now would keep the program up until someone answers
    // it. Its text goes to standard error, it answers as a headless box, and
    // the signal stays for the pump.
    if (win32::IsQuitSignalPending()) {
        std::fprintf(stderr, "[%s] %s\n", caption, text);
        std::fflush(stderr);
        return win32::HeadlessAnswer(type);
    }
    if (g_Hook) {
        // A box a test records stands for a box that is up.
        const bool kept = win32::BeginModalWait();
        const int answer = g_Hook(text, caption, type, g_HookUser);
        win32::EndModalWait(kept);
        return answer;
    }

    if (win32::IsHeadless()) {
        std::fprintf(stderr, "[%s] %s\n", caption, text);
        std::fflush(stderr);
        return win32::HeadlessAnswer(type);
    }

    struct Choice {
        int id;
        const char* label;
    };
    Choice choices[3];
    int count = 0;
    switch (type & 0xF) {
    case MB_ABORTRETRYIGNORE:
        choices[count++] = {IDABORT, "Abort"};
        choices[count++] = {IDRETRY, "Retry"};
        choices[count++] = {IDIGNORE, "Ignore"};
        break;
    case MB_RETRYCANCEL:
        choices[count++] = {IDRETRY, "Retry"};
        choices[count++] = {IDCANCEL, "Cancel"};
        break;
    case MB_OKCANCEL:
        choices[count++] = {IDOK, "OK"};
        choices[count++] = {IDCANCEL, "Cancel"};
        break;
    case MB_YESNO:
        choices[count++] = {IDYES, "Yes"};
        choices[count++] = {IDNO, "No"};
        break;
    case MB_YESNOCANCEL:
        choices[count++] = {IDYES, "Yes"};
        choices[count++] = {IDNO, "No"};
        choices[count++] = {IDCANCEL, "Cancel"};
        break;
    default: choices[count++] = {IDOK, "OK"}; break;
    }

    SDL_MessageBoxButtonData buttons[3];
    int defaultIndex = static_cast<int>((type >> 8) & 0xF);
    if (defaultIndex >= count)
        defaultIndex = 0;
    for (int i = 0; i < count; ++i) {
        buttons[i].flags = 0;
        if (i == defaultIndex)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        buttons[i].buttonid = choices[i].id;
        buttons[i].text = choices[i].label;
    }
    // Escape answers Cancel only when the box has a Cancel button.
    for (int i = 0; i < count; ++i)
        if (choices[i].id == IDCANCEL || count == 1)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    switch (type & 0xF0) {
    case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
    }

    SDL_MessageBoxData data{};
    data.flags = flags;
    data.window = nullptr;
    data.title = caption;
    data.message = text;
    data.numbuttons = count;
    data.buttons = buttons;
    int answer = 0;
    // The box runs its own event loop until it is answered: a quit signal
    // meanwhile ends the program (see BeginModalWait).
    const bool kept = win32::BeginModalWait();
    const int shown = SDL_ShowMessageBox(&data, &answer);
    win32::EndModalWait(kept);
    if (shown != 0) {
        // The box could not be shown: behave as a headless run would.
        std::fprintf(stderr, "[%s] %s\n", caption, text);
        return win32::HeadlessAnswer(type);
    }
    if (answer < 0)
        answer = win32::HeadlessAnswer(type);
    return answer;
}

} // namespace port

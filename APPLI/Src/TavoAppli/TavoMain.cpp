// Entry point of the game. The application object, its menus and the park
// come with the game application; until then the program starts the engine
// library on the start-up commands, opens the 3-D device on the main window
// and runs the frame loop (messages, device check, an empty cleared frame)
// until the window is closed or the program is interrupted.
#include <cstdio>
#include <cstdlib>

#include "Port/win32/Win32Display.h"
#include "Port/win32/Win32Message.h"
#include "core/krBugReport.h"
#include "core/krErrorRegistry.h"
#include "core/krGlobals.h"
#include "core/krMem.h"
#include "core/krString.h"
#include "graph/kgEngineDx8.h"
#include "krResident/src/wdKeyMapper.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdPrototype.h"
#include "krResident/src/wdPrototypeInit.h"
#include "krResident/src/wdResidentCtrl.h"
#include "krResident/src/wdSelectCtrl.h"
#include "lib/klInit.h"
#include "sound/ksSoundEngine.h"

namespace {

void WriteVersion(void*, krBugReportFile* file)
{
    file->Printf("Version %s\n", "1.00");
}

// TAVO_FRAMES=n ends the loop after n frames (used by the smoke run of CI).
long FrameLimit()
{
    const char* text = std::getenv("TAVO_FRAMES");
    return text ? std::strtol(text, nullptr, 10) : 0;
}

// The world framework's set-up: its registries and controllers, each handed
// to the destroy list at once, so that the exit takes them down in reverse.
void InitWorld()
{
    // The residents' text readers report bad data under this kind, which the
    // engine does not register.
    krErrorKind kind{};
    if (g_pErrorRegistry && !g_pErrorRegistry->Find(krERR_STRING, &kind))
        g_pErrorRegistry->Register(krERR_STRING, "Bad data", krErrorHandlerDebugOutput);
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdPrototype));
    wdPrototypeInit::RegisterAll();
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdNameCtrl));
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdResidentCtrl))->CreateWorld();
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdSelectCtrl));
    krGlobals::PushDestroy(krNEW(krMEM_SLOT_DEFAULT, wdKeyMapper))->LoadFile(krString("data/config/KeyMapper.ini"));
    if (krGlobals::Get())
        krGlobals::Get()->InitChrono();
}

} // namespace

int main()
{
    // Without a display SDL would open a window nobody sees and run forever.
    if (const char* missing = port::win32::MissingDisplayMessage()) {
        std::fprintf(stderr, "Tavo Island: %s.\n", missing);
        return 2;
    }
    krBugReport::Install(&WriteVersion, nullptr);
    if (!krLibStart(krString("data/config/start.ini")))
        std::fprintf(stderr, "Tavo Island: the start-up commands did not all run.\n");
    if (!krLibBegin3D() || !krLibBegin(nullptr)) {
        std::fprintf(stderr, "Tavo Island: no 3-D device could be opened.\n");
        return 1;
    }
    InitWorld();
    // The sound engine on the main window; without a sound device it stays
    // uninitialised and the game runs silent.
    ksSoundEngine* sound = krNEW(krMEM_SLOT_SOUND, ksSoundEngine);
    if (sound) {
        ksSoundEngineSetup setup;
        setup.m_hWindow = g_pEngineDx8->GetWindow();
        setup.m_bCreateListener = 1;
        sound->Init(setup);
        if (!sound->IsInitialised())
            std::fprintf(stderr, "Tavo Island: no sound device; the game runs silent.\n");
    }

    const long limit = FrameLimit();
    long frames = 0;
    bool running = true;
    std::printf("Tavo Island: running; close the window (or press Ctrl+C) to quit.\n");
    std::fflush(stdout);
    while (running) {
        port::MSG message{};
        while (port::PeekMessageA(&message, nullptr, 0, 0, port::PM_REMOVE)) {
            // Closing the window (its close box, or SIGINT / SIGTERM, which
            // arrive as a close request) ends the loop here, before the window
            // goes: the 3-D device and its textures are released through the
            // normal exit while their GL context still has its window.
            if (message.message == port::WM_QUIT || message.message == port::WM_CLOSE) {
                running = false;
                break;
            }
            port::TranslateMessage(&message);
            port::DispatchMessageA(&message);
        }
        if (!running)
            break;
        g_pEngineDx8->CheckDevice();
        if (g_pEngineDx8->IsDeviceUsable()) {
            g_pEngineDx8->BeginScene();
            g_pEngineDx8->Clear();
            g_pEngineDx8->EndScene();
            g_pEngineDx8->Present();
        }
        if (limit > 0 && ++frames >= limit)
            break;
    }
    krDELETE(sound);
    g_pEngineDx8->End3D();
    std::printf("Tavo Island: %ld frames shown; the game itself is not built yet.\n", frames);
    return 0;
}

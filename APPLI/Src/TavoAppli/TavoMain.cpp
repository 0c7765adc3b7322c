// Entry point of the game. The application object, its menus and the park
// come with the game application; until then the program starts the engine
// library on the start-up commands, opens the 3-D device on the main window
// and runs the frame loop (messages, device check, an empty cleared frame)
// until the window is closed.
#include <cstdio>
#include <cstdlib>

#include "Port/win32/Win32Message.h"
#include "core/krBugReport.h"
#include "core/krString.h"
#include "graph/kgEngineDx8.h"
#include "lib/klInit.h"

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

} // namespace

int main()
{
    krBugReport::Install(&WriteVersion, nullptr);
    if (!krLibStart(krString("data/config/start.ini")))
        std::fprintf(stderr, "Tavo Island: the start-up commands did not all run.\n");
    if (!krLibBegin3D() || !krLibBegin(nullptr)) {
        std::fprintf(stderr, "Tavo Island: no 3-D device could be opened.\n");
        return 1;
    }

    const long limit = FrameLimit();
    long frames = 0;
    bool running = true;
    while (running) {
        port::MSG message{};
        while (port::PeekMessageA(&message, nullptr, 0, 0, port::PM_REMOVE)) {
            if (message.message == port::WM_QUIT) {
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
    g_pEngineDx8->End3D();
    std::printf("Tavo Island: %ld frames shown; the game itself is not built yet.\n", frames);
    return 0;
}

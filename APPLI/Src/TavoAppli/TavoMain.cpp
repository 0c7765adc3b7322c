// Entry point of the game: the program's steps (taProgram) on the project's
// data, from the working directory.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taProgram.h"
#include "Port/dsound/DSound.h"
#include "Port/fs/PortPath.h"
#include "Port/win32/Win32Display.h"
#include "Port/win32/Win32MessageBox.h"
#include "Port/win32/Win32Signals.h"

namespace {

// TAVO_FRAMES=n ends the loop after n frames (used by the smoke run of CI).
long FrameLimit()
{
    const char* text = std::getenv("TAVO_FRAMES");
    return text ? std::strtol(text, nullptr, 10) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // SIGHUP, SIGINT, SIGPIPE and SIGTERM: until the main loop runs they end
    // the process at once (nothing is written half); from then on they quit
    // through the normal exit.
    port::win32::InstallQuitSignals();
    // Without a display SDL would open a window nobody sees and run forever.
    if (const char* missing = port::win32::MissingDisplayMessage()) {
        std::fprintf(stderr, "Tavo Island: %s.\n", missing);
        return 2;
    }
    // Every file the game reads is under data/ in the working directory:
    // without that folder nothing can start, and one line says where the
    // program looked (instead of a warning for each file it then misses).
    if (!port::fs::IsDirectory(taDataPaths::kDataFolder)) {
        std::string line = "no data folder: the game looks for \"data\" in the working directory ";
        std::error_code error;
        line += std::filesystem::current_path(error).string();
        std::fprintf(stderr, "Tavo Island: %s.\n", line.c_str());
        if (!port::win32::IsHeadless())
            port::MessageBoxA(nullptr, (line + ".").c_str(), "Tavo Island", port::MB_OK | port::MB_ICONERROR);
        return 2;
    }
    // Opening the sound device takes a while; the menu's music needs it
    // before the first frame. It opens on a thread of its own meanwhile the
    // window and the 3-D device are made.
    port::dsound::OpenDefaultDeviceAhead();
    const char* commandLine = argc > 1 ? argv[1] : "";
    taProgram program;
    if (!program.Start(commandLine))
        return -1;
    taMainApplication* application = program.GetApplication();
    application->SetFrameLimit(FrameLimit());
    port::win32::EnableQuitSignals(true);
    std::printf("Tavo Island: running; close the window (or press Ctrl+C) to quit.\n");
    std::fflush(stdout);
    const int result = application->Run();
    program.Finish();
    return result;
}

// worldgen: writes the campaigns' prepared parks, the world files their
// campaign files name ("WorldFile").
//
//   worldgen [scenario-folder]
//
// default: data/design/scenario (run from the repository root). A campaign
// park is not a new game, so the island comes bare; what a campaign starts
// with (the park's entrance and its road) comes from its world file. This
// tool makes that park the way a free game makes it: the game itself runs
// headless on a scratch copy of the data folder, starts a free game on the
// campaigns' island (which places the entrance and its road as every new
// game does) and stores the park at once, before any of it has run, in the
// world form the campaign start reads: the save version, a reserved zero,
// then the park's world record. Every campaign of the table gets the same
// file in its folder, as all of them play on the same island.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "../ToolArgs.h"
#include "../ToolFile.h"
#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/ParkAppli/papParkApplication.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taProgram.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "Port/crt/PortRand.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"
#include "core/krClock.h"
#include "core/krMemoryStream.h"

namespace {

namespace fs = std::filesystem;

// The campaigns' folders below the scenario folder, and the world file each
// names.
const char* const kCampaigns[] = {"campaign1", "campaign2", "campaign3"};
constexpr const char* kWorldFile = "park.wld";
// The island the campaigns play on, as the free-game list counts it.
constexpr std::int32_t kIslandIndex = 0;
// How many frames the program may take to open the park.
constexpr int kMostFrames = 50;

// A clock that stands still: nothing of the park depends on how long the
// machine took to start it, so every run stores the same bytes.
class StillClock : public krClock {
public:
    std::int64_t GetTime() override { return 0; }
};

bool MakeWorld(std::string& bytes)
{
    taProgram program;
    if (!program.Start("")) {
        std::fprintf(stderr, "worldgen: the game cannot start\n");
        return false;
    }
    port::srand(1u);
    taMainApplication* application = program.GetApplication();
    gdtPlayerProgress& progress = application->GetGameData()->GetProgress();
    progress.m_Mode = gdtMODE_FREE_GAME;
    progress.m_IslandIndex = kIslandIndex;
    vwmMenuRequests& requests = application->GetInterfaceController()->GetMenuRequests();
    requests.m_StartKind = 0;
    requests.m_bStart = 1;
    application->BeginRun();
    for (int frame = 0; frame < kMostFrames && !application->GetParkApplication(); ++frame)
        if (!application->RunFrame())
            break;
    papParkApplication* park = application->GetParkApplication();
    if (!park) {
        std::fprintf(stderr, "worldgen: the free game did not start\n");
        return false;
    }
    krMemoryStream world;
    const std::int32_t header[2] = {taMainApplication::kSaveVersion, 0};
    if (world.Write(header, sizeof header[0], 2) != 2 || !park->Save(world, true)) {
        std::fprintf(stderr, "worldgen: the park cannot be stored\n");
        return false;
    }
    const auto& stored = world.GetBytes();
    bytes.assign(reinterpret_cast<const char*>(stored.data()), stored.size());
    program.Finish();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(
            argc, argv,
            "usage: worldgen [folder]\n  writes the campaigns' world files (default data/design/scenario)\n", 1);
        end >= 0)
        return end;
    const fs::path start = fs::current_path();
    const fs::path out = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path("data/design/scenario"));

    // The game runs headless, in a scratch copy of the data folder with a
    // save folder of its own, so that the repository gets nothing but the
    // world files.
    ::setenv("TAVO_HEADLESS", "1", 0);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    const fs::path scratch = fs::temp_directory_path() / ("tavo_worldgen_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch / "save", ec);
    fs::copy(start / "data", scratch / "data", fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "worldgen: cannot copy the data folder: %s\n", ec.message().c_str());
        return 1;
    }
    fs::current_path(scratch);
    StillClock clock;
    lpScheduler::SetSharedRealClock(&clock);
    std::string bytes;
    const bool made = MakeWorld(bytes);
    lpScheduler::SetSharedRealClock(nullptr);
    fs::current_path(start);
    fs::remove_all(scratch, ec);
    if (!made)
        return 1;

    int failures = 0;
    for (const char* campaign : kCampaigns) {
        const fs::path path = out / campaign / kWorldFile;
        if (!ToolWriteFile(path, bytes.data(), bytes.size())) {
            ++failures;
            continue;
        }
        std::printf("%s\n", path.string().c_str());
    }
    return failures == 0 ? 0 : 1;
}

// The program's start, its menu and its park: the time from the start
// (engine library, device, world, menu and its files) to the first menu
// frame, menu frames per second (one main-loop iteration: scheduler tasks
// with the menu's input, update and draw, and the message pump), the time
// from the free game's start request to the first park frame, and park
// frames per second. Each is beside the least the same step needs in the
// same run: a new SDL window and GL context with one cleared frame, an empty
// cleared frame, reading the park's design and island files into memory.
//
// The program runs in-process on a scratch copy of "data" of the working
// directory (run from the repository root), so its exit writes nothing into
// the committed data. The off-screen video driver and the null sound driver
// are used unless others are set.
//
// First, as a player starts it: the game's executable ("tavo" beside the
// bench folder) with TAVO_FRAMES=1, from process start until it has drawn
// its first menu frame and ended, beside tools/startbaseline (SDL2 and epoxy
// loaded, the same 800x600 window and context, one cleared frame, ended).
// Rounds alternate the two; the medians of wall time, of CPU time (user and
// system, all threads) and of peak resident memory are compared. Both
// figures include the process's exit, the game's longer one included. Run
// it on the build a player runs: release, without sanitizers. Both commands
// get the bench's own environment, so Mesa's on-disk shader cache is the
// same for both, as a player has it (on, in the user's cache folder, unless
// MESA_SHADER_CACHE_DISABLE or MESA_SHADER_CACHE_DIR say otherwise). Only
// the game compiles programs; its first round fills the cache for the
// rounds after it, as a player's first start does for the next.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "APPLI/Src/GameData/GameData.h"
#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taProgram.h"
#include "BenchBaseline.h"
#include "VIEW/Src/ViewManager/vwmInterfaceController.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

taProgram* g_pProgram = nullptr;
SDL_Window* g_pWindow = nullptr;
SDL_GLContext g_Context = nullptr;

using Clock = std::chrono::steady_clock;

void ClearedFrame()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(g_pWindow);
    glFinish();
}

void StartBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        if (!g_pWindow) {
            g_pWindow = SDL_CreateWindow("baseline", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            g_Context = g_pWindow ? SDL_GL_CreateContext(g_pWindow) : nullptr;
        }
        if (!g_Context) {
            state.SkipWithError("no GL context");
            return;
        }
        SDL_GL_MakeCurrent(g_pWindow, g_Context);
        ClearedFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}

void StartProgram(benchmark::State& state)
{
    for (auto _ : state) {
        if (g_pProgram) {
            state.SkipWithError("the program starts once a process");
            return;
        }
        const Clock::time_point begin = Clock::now();
        g_pProgram = new taProgram;
        if (!g_pProgram->Start("")) {
            state.SkipWithError("the program did not start");
            return;
        }
        g_pProgram->GetApplication()->BeginRun();
        g_pProgram->GetApplication()->RunFrame();
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}

void ProgramFrames(benchmark::State& state)
{
    taMainApplication* application = g_pProgram ? g_pProgram->GetApplication() : nullptr;
    if (!application) {
        state.SkipWithError("the program is not running");
        return;
    }
    for (auto _ : state) {
        if (!application->RunFrame()) {
            state.SkipWithError("the program ended");
            return;
        }
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// From the menu's start request for the free game on the first island to
// the first park frame: menu closed, park made, design data, simulation,
// island and entrance built, the automatic save written, one frame drawn.
void LoadPark(benchmark::State& state)
{
    taMainApplication* application = g_pProgram ? g_pProgram->GetApplication() : nullptr;
    if (!application || !application->GetInterfaceController()) {
        state.SkipWithError("the program is not running");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        gdtPlayerProgress& progress = application->GetGameData()->GetProgress();
        progress.m_Mode = gdtMODE_FREE_GAME;
        progress.m_IslandIndex = 0;
        vwmMenuRequests& requests = application->GetInterfaceController()->GetMenuRequests();
        requests.m_StartKind = 0;
        requests.m_bStart = 1;
        // The request is acted on at the end of this iteration; the next one
        // is the park's first frame.
        if (!application->RunFrame() || !application->RunFrame() || !application->GetParkApplication()) {
            state.SkipWithError("the park did not open");
            return;
        }
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}

// Reads every file of the park's design data and of the island whole.
void ReadParkFiles(benchmark::State& state)
{
    std::vector<char> buffer;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        std::size_t total = 0;
        for (const auto& entry : fs::recursive_directory_iterator("data/design")) {
            if (!entry.is_regular_file())
                continue;
            std::FILE* file = std::fopen(entry.path().c_str(), "rb");
            if (!file)
                continue;
            buffer.resize(static_cast<std::size_t>(entry.file_size()));
            total += std::fread(buffer.data(), 1, buffer.size(), file);
            std::fclose(file);
        }
        benchmark::DoNotOptimize(total);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
    }
}

void EmptyFrames(benchmark::State& state)
{
    if (!g_Context) {
        state.SkipWithError("no GL context");
        return;
    }
    SDL_GL_MakeCurrent(g_pWindow, g_Context);
    for (auto _ : state)
        ClearedFrame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// One run of a whole command: wall seconds from its start to its end, CPU
// seconds of all its threads, peak resident memory in MB.
struct ProcessRun {
    double wall = 0.0;
    double cpu = 0.0;
    double peakMb = 0.0;
};

extern "C" char** environ;

bool RunProcess(const fs::path& program, bool game, ProcessRun* out)
{
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("TAVO_FRAMES=", 0) != 0)
            variables.emplace_back(*e);
    if (game)
        variables.emplace_back("TAVO_FRAMES=1");
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const Clock::time_point begin = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return false;
    out->wall = std::chrono::duration<double>(Clock::now() - begin).count();
    out->cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    out->peakMb = double(usage.ru_maxrss) / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct ProcessFigures {
    ProcessRun game;
    ProcessRun baseline;
    bool ok = false;
};
ProcessFigures g_Process;

// Alternates rounds of the game's and the baseline's command; the medians
// go into g_Process.
void MeasureProcesses(const fs::path& folder, int rounds)
{
    const fs::path game = folder / "tavo";
    const fs::path baseline = folder / "tools" / "startbaseline";
    if (!fs::exists(game) || !fs::exists(baseline)) {
        std::fprintf(stderr, "taStartupBench: build the targets tavo and startbaseline for the process figures.\n");
        return;
    }
    std::vector<double> wall[2], cpu[2], peak[2];
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < 2; ++which) {
            ProcessRun run;
            const bool isGame = (which + round) % 2 == 0; // alternate which goes first
            if (!RunProcess(isGame ? game : baseline, isGame, &run)) {
                std::fprintf(stderr, "taStartupBench: %s failed\n", (isGame ? game : baseline).c_str());
                return;
            }
            const int at = isGame ? 0 : 1;
            wall[at].push_back(run.wall);
            cpu[at].push_back(run.cpu);
            peak[at].push_back(run.peakMb);
        }
    }
    g_Process.game = {Median(wall[0]), Median(cpu[0]), Median(peak[0])};
    g_Process.baseline = {Median(wall[1]), Median(cpu[1]), Median(peak[1])};
    g_Process.ok = true;
}

// The measured medians as benchmark figures, so that the ratio table lists
// them beside each other.
void ReportProcess(benchmark::State& state, bool game, bool cpu)
{
    if (!g_Process.ok) {
        state.SkipWithError("the process figures were not taken");
        return;
    }
    const ProcessRun& run = game ? g_Process.game : g_Process.baseline;
    for (auto _ : state)
        state.SetIterationTime(cpu ? run.cpu : run.wall);
    state.counters["peak_MB"] = run.peakMb;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("TAVO_HEADLESS", "1", 0);

    const fs::path start = fs::current_path();
    const fs::path scratch = fs::temp_directory_path() / ("tavo_bench_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch / "save");
    fs::copy(start / "data", scratch / "data", fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "taStartupBench: run it from the repository root (no data folder here).\n");
        return 1;
    }
    fs::current_path(scratch);

    // The game's executable and the tools are in the build folder above the
    // bench's own.
    // Skipped when a filter leaves the process figures out (or for --help):
    // their rounds take a while.
    bool wanted = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--benchmark_filter=", 0) == 0 && argument.find("process") == std::string::npos)
            wanted = false;
        if (argument == "--help")
            wanted = false;
    }
    std::error_code exeError;
    const fs::path self = fs::read_symlink("/proc/self/exe", exeError);
    if (wanted && !exeError)
        MeasureProcesses(self.parent_path().parent_path(), 5);
    for (int game = 0; game < 2; ++game)
        for (int cpu = 0; cpu < 2; ++cpu) {
            const std::string name = std::string(cpu ? "process_start_to_menu_cpu" : "process_start_to_menu") +
                                     (game ? "/port" : "/baseline");
            benchmark::RegisterBenchmark(
                name.c_str(), [game, cpu](benchmark::State& state) { ReportProcess(state, game != 0, cpu != 0); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }

    benchmark::RegisterBenchmark("start_to_menu/baseline", StartBaseline)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("start_to_menu/port", StartProgram)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("menu_frame/port", ProgramFrames)->MinTime(1.0);
    benchmark::RegisterBenchmark("menu_frame/baseline", EmptyFrames)->MinTime(1.0);
    benchmark::RegisterBenchmark("park_load/baseline", ReadParkFiles)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("park_load/port", LoadPark)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("park_frame/port", ProgramFrames)->MinTime(1.0);
    benchmark::RegisterBenchmark("park_frame/baseline", EmptyFrames)->MinTime(1.0);
    const int result = tavobench::RunWithBaselines(argc, argv);
    if (g_Process.ok)
        std::printf("%-44s %9.1f MB %9.1f MB %8.3f\n", "menu_peak_memory (process start to first frame)",
                    g_Process.game.peakMb, g_Process.baseline.peakMb,
                    g_Process.game.peakMb / g_Process.baseline.peakMb);

    if (g_Context)
        SDL_GL_DeleteContext(g_Context);
    if (g_pWindow)
        SDL_DestroyWindow(g_pWindow);
    if (g_pProgram) {
        g_pProgram->GetApplication()->OnExit();
        g_pProgram->Finish();
        delete g_pProgram;
    }
    fs::current_path(start);
    fs::remove_all(scratch, ec);
    return result;
}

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
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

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

    benchmark::RegisterBenchmark("start_to_menu/baseline", StartBaseline)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("start_to_menu/port", StartProgram)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("menu_frame/port", ProgramFrames)->MinTime(1.0);
    benchmark::RegisterBenchmark("menu_frame/baseline", EmptyFrames)->MinTime(1.0);
    benchmark::RegisterBenchmark("park_load/baseline", ReadParkFiles)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("park_load/port", LoadPark)->Iterations(1)->UseManualTime();
    benchmark::RegisterBenchmark("park_frame/port", ProgramFrames)->MinTime(1.0);
    benchmark::RegisterBenchmark("park_frame/baseline", EmptyFrames)->MinTime(1.0);
    const int result = tavobench::RunWithBaselines(argc, argv);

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

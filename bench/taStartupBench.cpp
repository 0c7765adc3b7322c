// The program's start and its menu: the time from the start (engine
// library, device, world, menu and its files) to the first menu frame, and
// menu frames per second (one main-loop iteration: scheduler tasks with the
// menu's input, update and draw, and the message pump), each beside plain
// SDL and OpenGL doing the least the same step needs in the same run: a new
// window and context with one cleared frame, and an empty cleared frame.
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

#include "APPLI/Src/TavoAppli/taMainApplication.h"
#include "APPLI/Src/TavoAppli/taProgram.h"
#include "BenchBaseline.h"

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

void MenuFrames(benchmark::State& state)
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
    benchmark::RegisterBenchmark("menu_frame/port", MenuFrames)->MinTime(1.0);
    benchmark::RegisterBenchmark("menu_frame/baseline", EmptyFrames)->MinTime(1.0);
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

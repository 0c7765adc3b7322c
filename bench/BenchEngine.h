// The engine a drawing benchmark runs on: SDL's video on the offscreen
// driver (unless another is asked for), a text-command interpreter of its
// own, the 3-D device on a window of the given size and the default render
// states of data/states. When the object goes, the engine goes, then its
// window and window class, and the previous interpreter comes back.
#pragma once
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <optional>

#include "Port/win32/Win32Window.h"
#include "core/krInstruction.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"

namespace tavobench {

class BenchEngine {
public:
    // On failure the benchmark is marked skipped with the reason and
    // IsReady is false.
    BenchEngine(benchmark::State& state, int width, int height)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError("no SDL video");
            return;
        }
        m_pPrevious = g_pInstruction;
        g_pInstruction = &m_Interpreter;
        m_Engine.emplace();
        m_Engine->CreateCtrls();
        m_Engine->SetWindowRect(0, 0, width, height);
        if (!m_Engine->Begin3DInit() || !m_Engine->Begin3D()) {
            state.SkipWithError("no device");
            return;
        }
        m_Engine->GetStateCtrl()->LoadDefaultStates(krString("data/states"));
        m_bReady = true;
    }
    ~BenchEngine()
    {
        if (!m_Engine)
            return;
        const port::HWND window = m_Engine->GetWindow();
        m_Engine.reset();
        if (window && port::IsWindow(window))
            port::DestroyWindow(window);
        port::UnregisterClassA("KRLib Example", port::GetModuleHandleA(nullptr));
        g_pInstruction = m_pPrevious;
    }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    bool IsReady() const { return m_bReady; }
    kgEngineDx8& Engine() { return *m_Engine; }

private:
    krInstruction m_Interpreter;
    krInstruction* m_pPrevious = nullptr;
    std::optional<kgEngineDx8> m_Engine;
    bool m_bReady = false;
};

// A hidden window with a compatibility-profile OpenGL context and a 24-bit
// depth buffer, made current: what a plain-OpenGL baseline draws into. On
// failure the benchmark is marked skipped and nothing is kept.
inline bool OpenBaselineContext(benchmark::State& state, int width, int height, SDL_Window*& window,
                                SDL_GLContext& context)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("baseline", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError("no GL context");
        if (window)
            SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);
    return true;
}

} // namespace tavobench

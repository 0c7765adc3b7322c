// The frame cycle's recording side and the end of the frame: making a state
// set current, committing draw calls, replaying the state sets in their
// fixed order, the frame rate and statistics lines, the once-a-second purge,
// the device material and the direct copy of an image into the back buffer.
//
// These are the engine object's operations: kgEngineDx8's members
// (kgEngineFrame.cpp) do the work and keep the frame cycle's state
// (kgEngineFrameState) on the engine. The free functions below are their
// shorthands for code that holds no engine (the batcher, the fonts, the
// particles): each calls the member of g_pEngineDx8, and does nothing (or
// answers false or 0) without one.
#pragma once
#include <cstdint>

#include "math/kmMatrix.h"

class kgRenderStateID;
class kgImageClass;
struct kgMaterial;

// Makes the state set current for the following draw calls.
void kgEngineSetRenderState(const kgRenderStateID& state);
// World matrix, blend-palette entry and texture matrix of the call being
// recorded.
void kgEngineSetWorldMatrix(const kmMatrix& matrix);
void kgEngineSetBlendMatrix(std::uint32_t index, const kmMatrix& matrix);
bool kgEngineSetTextureMatrix(std::uint32_t stage, const kmMatrix& matrix);
// Commits the call being recorded to the current state set (immediate mode:
// applies the set and draws the call at once as well).
void kgEngineDraw();
// Replays the calls recorded so far in that set and empties its list.
void kgEngineFlushRenderState(const kgRenderStateID& state);
// Replays every state set: the named ones in their fixed order, then the
// others except the Censor set.
void kgEngineFlushStateSets();
// Device material from the material's colours (channels x 1/255.99, alpha
// 255.0) and power.
void kgEngineSetMaterial(const kgMaterial& material);
// Copies an image of the back buffer's colour type into the back buffer at
// (x, y), clipped; nothing inside a scene.
void kgEngineDrawImage(const kgImageClass& image, std::int32_t x, std::int32_t y);
// Converts the image to the back buffer's colour type.
bool kgEngineConvertImageToBackBuffer(kgImageClass& image);

// The clock of the frame cycle's timers (frame rate, "FR:" line, purge): the
// engine clock, or the function given here for the whole process (tests step
// time with it, before an engine exists).
using kgFrameTimeSource = std::int64_t (*)();
void kgEngineSetFrameTimeSource(kgFrameTimeSource source);
// Restarts the engine's timers of the rate, the "FR:" line and the purge
// (they start again at the next frame end that needs them).
void kgEngineResetFrameTimers();
// Frames per second and milliseconds per frame of the last rate update.
float kgEngineGetFramesPerSecond();
float kgEngineGetMsPerFrame();

// The engine's frame-cycle state: the rate measurement and the two timers,
// each started at the first frame end that needs it, and the texts of the
// last "FR:" and statistics lines.
struct kgEngineFrameState {
    std::int32_t m_FrameCount = 0;
    bool m_bRateStarted = false;
    std::int64_t m_LastRateUpdate = 0;
    float m_FramesPerSecond = 0.0f;
    float m_MsPerFrame = 0.0f;
    bool m_bLineStarted = false;
    std::int64_t m_LastLine = 0;
    bool m_bPurgeStarted = false;
    std::int64_t m_LastPurge = 0;
    char m_FrameRateText[256] = {};
    char m_StatsText[256] = {};
};

// The frame cycle's recording side and the end of the frame: making a state
// set current, committing draw calls, replaying the state sets in their
// fixed order, the frame rate and statistics lines, the once-a-second purge,
// the device material and the direct copy of an image into the back buffer.
//
// These are the engine object's frame operations (kgEngineDx8::Draw,
// ::SetRenderState, ::EndScene's work, ...); the engine's members forward to
// them, and the batcher and the fonts call them directly.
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
// The end-of-frame work before the device's EndScene: frame rate, the "FR:"
// line, the statistics line and the flush of the state sets.
void kgEngineEndFrameBegin();
// The end-of-frame work after the device's EndScene: the once-a-second purge
// of the object tables and the ageing of the text cache.
void kgEngineEndFrameEnd();
// Device material from the material's colours (channels x 1/255.99, alpha
// 255.0) and power.
void kgEngineSetMaterial(const kgMaterial& material);
// Copies an image of the back buffer's colour type into the back buffer at
// (x, y), clipped; nothing inside a scene.
void kgEngineDrawImage(const kgImageClass& image, std::int32_t x, std::int32_t y);
// Converts the image to the back buffer's colour type.
bool kgEngineConvertImageToBackBuffer(kgImageClass& image);

// The clock of the frame cycle's timers (frame rate, "FR:" line, purge): the
// engine clock, or the function given here (tests step time with it).
using kgFrameTimeSource = std::int64_t (*)();
void kgEngineSetFrameTimeSource(kgFrameTimeSource source);
// Restarts the process-wide timers of the "FR:" line and the purge (they
// start again at the next frame end that needs them).
void kgEngineResetFrameTimers();
// Frames per second and milliseconds per frame of the last rate update.
float kgEngineGetFramesPerSecond();
float kgEngineGetMsPerFrame();

// The frame cycle's recording side and the end of the frame: making a state
// set current, committing draw calls, replaying the state sets in their
// fixed order, the frame rate and statistics lines, the once-a-second purge,
// the device material and the direct copy of an image into the back buffer.
//
// These are the engine object's operations, and its members are the one way
// into them: kgEngineDx8's members (kgEngineFrame.cpp) do the work and keep
// the frame cycle's state (kgEngineFrameState, below) on the engine. Code
// calls them on the engine it was given: the tables and the batcher when they
// were made, the display's elements through their graphic context, and the
// objects of a table through that table (kgTableEngine).
#pragma once
#include <cstdint>

// The clock of the frame cycle's timers (frame rate, "FR:" line, purge): the
// engine clock, or the function given here for the whole process (tests step
// time with it, before an engine exists).
using kgFrameTimeSource = std::int64_t (*)();
void kgEngineSetFrameTimeSource(kgFrameTimeSource source);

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

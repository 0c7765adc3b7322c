// The park-wide test of whether a named sound may start now: it must be
// described, and its PRIORITY must be at least 1 while a slot of the engine
// is free, at least 5 when all 32 are taken.
#pragma once

class ksSoundEngine;

class sdpSoundLimiter {
public:
    explicit sdpSoundLimiter(ksSoundEngine* engine) : m_pEngine(engine) {}
    bool CanPlay(const char* name) const;

private:
    ksSoundEngine* m_pEngine;
};

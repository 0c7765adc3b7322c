// A movie played into the back buffer, into textures or into the graph's own
// window, with the frame hand-over between the graph's streaming thread and
// the main thread. Render types here: 1 textures, 2 the graph's own window,
// 3 the back buffer. This platform's graph has no window of its own: type 2
// is reported ("Video Window Error") and does not run.
#pragma once
#include <cstdint>

#include "core/krString.h"

class kvMovie;

class kvVideo {
public:
    kvVideo();
    virtual ~kvVideo();
    kvVideo(const kvVideo&) = delete;
    kvVideo& operator=(const kvVideo&) = delete;

    bool Play(const char* path, int renderType);
    bool Run();
    bool Stop();
    bool IsPlaying() const;
    // Waits for the next frame (ten frame durations, or a second when the
    // duration is unknown); true when a frame is in place.
    bool WaitForFrame();
    void ReleaseFrame();
    // The time-out WaitForFrame uses, in milliseconds.
    std::uint32_t GetFrameTimeout() const;

    kvMovie* GetMovie() const { return m_pMovie; }

private:
    kvMovie* m_pMovie = nullptr;
};

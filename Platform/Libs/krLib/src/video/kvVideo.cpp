/*
 * Drives one movie object, owned for this object's lifetime, and passes frames from its renderer
 * to the main thread. Play sets the movie up and Run starts it. Each WaitForFrame that succeeds
 * needs a ReleaseFrame after use, since the renderer drops new frames until then.
 */
#include "video/kvVideo.h"

#include "graph/kgEngineDx8.h"
#include "overlay/koWin32Manager.h"
#include "video/kvMovie.h"
#include "video/kvVideoRenderer.h"

kvVideo::kvVideo() : m_pMovie(new kvMovie()) {}

kvVideo::~kvVideo() { delete m_pMovie; }

bool kvVideo::Play(const char* path, int renderType)
{
    if (port::FAILED(m_pMovie->SetFile(path)))
        return false;
    // This class numbers 1 textures and 2 the graph's window; the movie the
    // other way round.
    int type = renderType == 1 ? 2 : renderType == 2 ? 1 : renderType;
    // A refused render type does not stop the notify window from being set; it is only reported in
    // the result.
    bool ok = true;
    if (type >= 1 && type <= 3)
        ok = port::SUCCEEDED(m_pMovie->SetRenderType(type));
    port::HWND window = g_pEngineDx8 ? g_pEngineDx8->GetWindow() : nullptr;
    if (!window)
        window = g_hMainWindow;
    return port::SUCCEEDED(m_pMovie->SetNotifyWindow(window, kvMovie::kNotifyMessage)) && ok;
}

bool kvVideo::Run() { return port::SUCCEEDED(m_pMovie->Run()); }

bool kvVideo::Stop() { return port::SUCCEEDED(m_pMovie->Stop()); }

bool kvVideo::IsPlaying() const { return m_pMovie->IsPlaying(); }

std::uint32_t kvVideo::GetFrameTimeout() const
{
    float duration = m_pMovie->GetFrameDuration();
    // A frame of 33.4 ms gives a wait of 334 ms.
    return duration > 0.0f ? std::uint32_t(duration * 10.0f) : 1000u;
}

bool kvVideo::WaitForFrame()
{
    kvVideoRenderer* renderer = m_pMovie->GetRenderer();
    if (!renderer || !m_pMovie->IsBuilt())
        return false;
    if (!renderer->WaitForFrame(GetFrameTimeout()))
        return false;
    // The frame reaches the back buffer here, on the main thread.
    return renderer->UploadFrame();
}

void kvVideo::ReleaseFrame()
{
    if (kvVideoRenderer* renderer = m_pMovie->GetRenderer())
        renderer->ReleaseFrame();
}

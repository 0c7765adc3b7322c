// A movie played through a filter graph: the file, the render type (1 the
// graph's own window, 2 textures, 3 the back buffer), the engine's renderer,
// and the subclassing of the notify window that turns the graph's completion
// event into a stop. Every operation answers a COM result (0 success,
// negative failure).
#pragma once
#include <cstdint>

#include "Port/dshow/DShow.h"
#include "Port/win32/Win32Message.h"
#include "core/krString.h"

class kvVideoRenderer;

class kvMovie {
public:
    static constexpr port::UINT kNotifyMessage = 1025;

    kvMovie();
    ~kvMovie();
    kvMovie(const kvMovie&) = delete;
    kvMovie& operator=(const kvMovie&) = delete;

    port::HRESULT SetFile(const char* path);
    port::HRESULT SetRenderType(int type);
    port::HRESULT SetNotifyWindow(port::HWND window, port::UINT message);
    port::HRESULT BuildGraph();
    port::HRESULT Run();
    port::HRESULT Stop();
    port::HRESULT ReleaseGraph();

    bool IsPlaying() const { return m_Playing != 0; }
    bool IsBuilt() const { return m_Built != 0; }
    void SetLooping(bool looping) { m_Looping = looping ? 1 : 0; }
    std::int32_t GetVideoWidth() const { return m_VideoWidth; }
    std::int32_t GetVideoHeight() const { return m_VideoHeight; }
    float GetFrameDuration() const { return m_FrameDuration; }
    kvVideoRenderer* GetRenderer() const { return m_pRenderer; }
    port::HWND GetNotifyWindow() const { return m_hNotifyWindow; }
    const krStringW& GetFileName() const { return m_FileName; }

private:
    static port::LRESULT WindowProc(port::HWND window, port::UINT message, port::WPARAM wParam, port::LPARAM lParam);
    void HandleEvents();
    void Unsubclass();
    port::HRESULT BuildWithRenderer();
    void DropUnusedRenderer();

    std::uint8_t m_Playing = 0;
    std::uint8_t m_Looping = 0;
    std::uint8_t m_Built = 0;
    std::int32_t m_VideoWidth = 0;
    std::int32_t m_VideoHeight = 0;
    float m_FrameDuration = 0.0f;
    port::WNDPROC m_pPreviousProc = nullptr;
    port::HWND m_hNotifyWindow = nullptr;
    port::UINT m_NotifyMessage = 0;
    krStringW m_FileName;
    std::uint8_t m_ComInitialised = 0;
    kvVideoRenderer* m_pRenderer = nullptr;
    bool m_RendererInGraph = false;
    port::IGraphBuilder* m_pGraph = nullptr;
    port::IMediaControl* m_pControl = nullptr;
    port::IMediaEventEx* m_pEvent = nullptr;
    port::IMediaPosition* m_pPosition = nullptr;
};

/*
 * Plays a video file through a DirectShow filter graph. SetFile and SetRenderType prepare the
 * choice and release a built graph that no longer fits; Run builds the graph when there is none
 * and starts it. Graph events arrive as a window message: WindowProc, hooked into the notify
 * window, passes it to HandleEvents, which stops or rewinds the movie at its end. ReleaseGraph
 * undoes a build, also a half-finished one. The static WindowProc finds its movie only through
 * s_pSubclassedMovie. m_RendererInGraph tells who must free the renderer: the graph when it is
 * set, this class otherwise.
 */
#include "video/kvMovie.h"

#include "Port/com/Com.h"
#include "Port/win32/Win32Window.h"
#include "core/krErrorRegistry.h"
#include "graph/kgEngineDx8.h"
#include "video/kvVideoRenderer.h"

using namespace port;

namespace {
// The movie whose notify window is subclassed (one at a time).
kvMovie* s_pSubclassedMovie = nullptr;
} // namespace

kvMovie::kvMovie()
{
    HRESULT hr = CoInitialize(nullptr);
    // CoInitialize also succeeds when COM was already initialised on this thread, and that call
    // too needs its CoUninitialize, so success is remembered for the destructor.
    m_ComInitialised = SUCCEEDED(hr) ? 1 : 0;
}

kvMovie::~kvMovie()
{
    // The window is unhooked first, so that no message reaches a movie being torn down. COM
    // objects go before CoUninitialize, and DropUnusedRenderer comes after ReleaseGraph to catch a
    // renderer that was never in a graph.
    Unsubclass();
    ReleaseGraph();
    DropUnusedRenderer();
    if (m_ComInitialised)
        CoUninitialize();
}

void kvMovie::DropUnusedRenderer()
{
    // A renderer the graph never took has no reference yet: one AddRef and
    // Release frees it.
    if (m_pRenderer && !m_RendererInGraph) {
        m_pRenderer->AddRef();
        m_pRenderer->Release();
    }
    m_pRenderer = nullptr;
    m_RendererInGraph = false;
}

HRESULT kvMovie::SetFile(const char* path)
{
    if (!path)
        return E_POINTER;
    krStringW name = NarrowToWide(krString(path));
    // The same name in other letter case keeps the built graph. For a different file the graph
    // must go first; if that fails, the old name stays.
    if (!krStringW::EqualNoCase(name, m_FileName) && m_Built) {
        HRESULT hr = ReleaseGraph();
        if (FAILED(hr))
            return hr;
    }
    m_FileName = name;
    return S_OK;
}

HRESULT kvMovie::SetRenderType(int type)
{
    // Type 1 has no renderer object: a null m_pRenderer stands for it.
    if ((m_pRenderer && m_pRenderer->GetType() == type) || (!m_pRenderer && type == 1))
        return S_OK;
    if (m_Built) {
        HRESULT hr = ReleaseGraph();
        if (FAILED(hr))
            return hr;
    }
    // ReleaseGraph has already cleared a renderer that was in the graph, so what is left here is
    // one that was created but never built in.
    DropUnusedRenderer();
    if (type == 1)
        return S_OK;
    HRESULT hr = S_OK;
    if (type == 2) {
        m_pRenderer = new kvTextureRenderer(nullptr, &hr);
    } else if (type == 3) {
        m_pRenderer = new kvBackBufferRenderer(nullptr, &hr);
    } else {
        krREPORT(-1, "Invalid Render Type");
        return E_INVALIDARG;
    }
    // The constructor reports failure through hr while the object still exists, so it is freed
    // here and m_pRenderer does not keep a renderer that failed.
    if (FAILED(hr)) {
        krREPORT(-1, "Renderer Creation Error");
        DropUnusedRenderer();
        return hr;
    }
    return S_OK;
}

void kvMovie::Unsubclass()
{
    // The old procedure is put back only while the window exists and ours is still the one
    // installed. If someone hooked the window later, writing here would cut their procedure out.
    if (m_hNotifyWindow && m_pPreviousProc && IsWindow(m_hNotifyWindow) &&
        reinterpret_cast<WNDPROC>(GetWindowLongA(m_hNotifyWindow, GWL_WNDPROC)) == &kvMovie::WindowProc)
        SetWindowLongA(m_hNotifyWindow, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pPreviousProc));
    if (m_pEvent)
        m_pEvent->SetNotifyWindow(nullptr, 0, 0);
    if (s_pSubclassedMovie == this)
        s_pSubclassedMovie = nullptr;
    m_hNotifyWindow = nullptr;
    m_pPreviousProc = nullptr;
}

HRESULT kvMovie::SetNotifyWindow(HWND window, UINT message)
{
    if (window == m_hNotifyWindow && message == m_NotifyMessage)
        return S_OK;
    // Must come before the current procedure is read below. With only the message changed, that
    // would be WindowProc itself, and forwarding to it would call itself without end.
    Unsubclass();
    if (!window)
        return S_OK;
    // Another movie hooked on this window gives it up first, so that the
    // chain of procedures never leads through a deleted movie.
    if (s_pSubclassedMovie && s_pSubclassedMovie->m_hNotifyWindow == window)
        s_pSubclassedMovie->Unsubclass();
    // The members and s_pSubclassedMovie are set before the hook goes in, so the first message
    // through WindowProc already finds its movie and the procedure to forward to.
    m_pPreviousProc = reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC));
    m_hNotifyWindow = window;
    m_NotifyMessage = message;
    s_pSubclassedMovie = this;
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&kvMovie::WindowProc));
    // Without a graph there is no event interface yet; BuildGraph then registers the window.
    if (m_pEvent)
        m_pEvent->SetNotifyWindow(window, long(message), 0);
    return S_OK;
}

LRESULT kvMovie::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    kvMovie* movie = s_pSubclassedMovie;
    if (!movie || movie->m_hNotifyWindow != window)
        return DefWindowProcA(window, message, wParam, lParam);
    // Other messages go on to the window's former procedure; only the notify message is used up
    // here.
    if (message != movie->m_NotifyMessage)
        return CallWindowProcA(movie->m_pPreviousProc, window, message, wParam, lParam);
    movie->HandleEvents();
    return 0;
}

void kvMovie::HandleEvents()
{
    if (!m_pEvent)
        return;
    long code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    // The timeout of 0 makes GetEvent return at once, failing when the queue is empty. The loop
    // empties the queue, since several events may be waiting by the time the message is handled.
    while (SUCCEEDED(m_pEvent->GetEvent(&code, &param1, &param2, 0))) {
        if (code == EC_COMPLETE) {
            // The graph does not stop by itself at the end of the stream. A looping movie keeps
            // running and is only moved back to 0; otherwise it is stopped first, and the next Run
            // starts from the beginning.
            if (!m_Looping && m_pControl) {
                m_pControl->Stop();
                m_Playing = 0;
            }
            if (m_pPosition)
                m_pPosition->put_CurrentPosition(0);
        }
        // Needed for each event fetched, whatever its code, because its parameters may own memory
        // or references.
        m_pEvent->FreeEventParams(code, param1, param2);
    }
}

HRESULT kvMovie::BuildGraph()
{
    if (m_Built)
        return S_OK;
    if (m_FileName.GetLength() == 0) {
        krREPORT(-1, "No File Name");
        return E_FAIL;
    }
    if (FAILED(CreateFilterGraph(IID_IGraphBuilder, reinterpret_cast<void**>(&m_pGraph))) || !m_pGraph)
        return E_FAIL;
    HRESULT hr = m_pGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_pControl));
    if (SUCCEEDED(hr))
        hr = m_pGraph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_pEvent));
    if (SUCCEEDED(hr))
        hr = m_pGraph->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&m_pPosition));
    if (FAILED(hr)) {
        ReleaseGraph();
        return hr;
    }
    // Covers a window set before the graph existed. WindowProc does not use the pointer passed as
    // the last argument.
    if (m_hNotifyWindow)
        m_pEvent->SetNotifyWindow(m_hNotifyWindow, long(m_NotifyMessage), reinterpret_cast<LONG_PTR>(this));
    if (!m_pRenderer) {
        // The graph's own window: not offered by this platform's graph,
        // which only feeds the engine's renderers.
        hr = m_pGraph->RenderFile(m_FileName.c_str(), nullptr);
        if (FAILED(hr))
            krREPORT(-1, "Video Window Error: %s (0x%08X)", WideToNarrow(m_FileName).c_str(), unsigned(hr));
    } else if (m_pRenderer->GetType() == 2 || m_pRenderer->GetType() == 3) {
        hr = BuildWithRenderer();
    } else {
        krREPORT(-1, "Invalid Render Type");
        hr = E_FAIL;
    }
    // ReleaseGraph takes the renderer out if it was already added. One that never got in, for
    // example because the source file failed, stays for another attempt.
    if (FAILED(hr)) {
        ReleaseGraph();
        return hr;
    }
    m_Built = 1;
    return S_OK;
}

HRESULT kvMovie::BuildWithRenderer()
{
    IBaseFilter* source = nullptr;
    HRESULT hr = m_pGraph->AddSourceFilter(m_FileName.c_str(), u"Source Filter", &source);
    if (FAILED(hr)) {
        krREPORT(-1, "Video File Error: %s (0x%08X)", WideToNarrow(m_FileName).c_str(), unsigned(hr));
        return hr;
    }
    if (FAILED(m_pGraph->AddFilter(m_pRenderer, u"TEXTURE RENDERER"))) {
        source->Release();
        return E_FAIL;
    }
    // Set as soon as the graph holds the renderer, so that a failure further down makes
    // ReleaseGraph remove it and DropUnusedRenderer leave it alone.
    m_RendererInGraph = true;
    hr = m_pGraph->ConnectVideo(source, m_pRenderer);
    if (FAILED(hr) && m_pRenderer->GetType() == 2) {
        // The first attempt showed the texture renderer what the decoder
        // offers; it chooses, and the connection is tried once more.
        static_cast<kvTextureRenderer*>(m_pRenderer)->ChooseFormat();
        hr = m_pGraph->ConnectVideo(source, m_pRenderer);
    }
    // A film without sound is fine, but sound that cannot be rendered fails the whole build.
    if (SUCCEEDED(hr) && m_pGraph->HasAudio(source))
        hr = m_pGraph->RenderAudio(source);
    // Gives back the reference from AddSourceFilter on success and failure alike; the graph keeps
    // its own.
    source->Release();
    if (FAILED(hr)) {
        krREPORT(-1, "Video Connection Error: %s (0x%08X)", WideToNarrow(m_FileName).c_str(), unsigned(hr));
        return hr;
    }
    // Read only after the connection has succeeded; a failed build leaves the earlier values.
    m_VideoWidth = m_pRenderer->GetVideoWidth();
    m_VideoHeight = m_pRenderer->GetVideoHeight();
    m_FrameDuration = m_pRenderer->GetFrameDuration();
    return S_OK;
}

HRESULT kvMovie::Run()
{
    if (m_Playing)
        return S_OK;
    if (!m_Built) {
        HRESULT hr = BuildGraph();
        if (FAILED(hr))
            return hr;
    }
    HRESULT hr = m_pControl->Run();
    if (FAILED(hr))
        return hr;
    m_Playing = 1;
    return S_OK;
}

HRESULT kvMovie::Stop()
{
    if (!m_Playing)
        return S_OK;
    // There is no seek here, unlike at the end of the film in HandleEvents.
    HRESULT hr = m_pControl ? m_pControl->Stop() : E_FAIL;
    if (FAILED(hr))
        return hr;
    m_Playing = 0;
    return S_OK;
}

HRESULT kvMovie::ReleaseGraph()
{
    if (m_Playing && m_pControl && SUCCEEDED(m_pControl->Stop()))
        m_Playing = 0;
    if (m_pControl) {
        m_pControl->Release();
        m_pControl = nullptr;
    }
    if (m_pEvent) {
        // Ends the notifications before the interface goes, so the window gets no further messages
        // for this graph.
        m_pEvent->SetNotifyWindow(nullptr, 0, 0);
        m_pEvent->Release();
        m_pEvent = nullptr;
    }
    if (m_pPosition) {
        m_pPosition->Release();
        m_pPosition = nullptr;
    }
    if (m_pRenderer && m_pGraph && m_RendererInGraph) {
        // The graph holds the renderer's only reference: removing it frees it.
        HRESULT hr = m_pGraph->RemoveFilter(m_pRenderer);
        if (FAILED(hr))
            return hr;
        // The pointer is cleared without a Release because the object is already gone.
        // SetRenderType has to create a new renderer before one can be used again.
        m_RendererInGraph = false;
        m_pRenderer = nullptr;
    }
    if (m_pGraph) {
        m_pGraph->Release();
        m_pGraph = nullptr;
    }
    m_Built = 0;
    return S_OK;
}

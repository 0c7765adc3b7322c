// The engine object's device operations used by the handles and by the main
// loop: the per-frame device check with its reset path, clearing, scenes and
// presentation, viewport and camera transforms.
#include "graph/kgCameraCtrl.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineFrame.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgPrimitiveBatcher.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"

using namespace port;

void kgEngineDx8::InvalidateDeviceObjects()
{
    // The device keeps a reference to what is bound to it: a released
    // dynamic buffer or render texture that is still the stream source or a
    // stage's texture would stay alive, and the reset would refuse to run.
    if (m_pDevice) {
        m_pDevice->SetStreamSource(0, nullptr, 0);
        m_pDevice->SetIndices(nullptr, 0);
        m_pDevice->SetTexture(0, nullptr);
        m_pDevice->SetTexture(1, nullptr);
    }
    if (m_pVertexCtrl)
        m_pVertexCtrl->ReleaseDynamic();
    if (m_pTextureCtrl)
        m_pTextureCtrl->InvalidateDeviceObjects();
}

void kgEngineDx8::RestoreDeviceObjects()
{
    if (m_pTextureCtrl)
        m_pTextureCtrl->RestoreDeviceObjects();
    if (m_pVertexCtrl)
        m_pVertexCtrl->RestoreDynamic();
}

void kgEngineDx8::CheckDevice()
{
    // Before 3-D start-up, while the window is minimised, and whenever there
    // is no device, there is nothing to check.
    if (!m_b3DRunning || !m_pDevice)
        return;
    HRESULT hr = m_pDevice->TestCooperativeLevel();
    if (SUCCEEDED(hr)) {
        m_bDeviceUsable = true;
        return;
    }
    m_bDeviceUsable = false;
    if (hr != D3DERR_DEVICENOTRESET)
        return; // lost: the main loop runs no frame and asks again next time
    if (m_bWindowed && m_pD3D) {
        // The desktop may have changed depth while the device was lost.
        D3DDISPLAYMODE desktop{};
        if (SUCCEEDED(m_pD3D->GetAdapterDisplayMode(m_pAdapters[m_CurrentAdapter].m_AdapterNumber, &desktop)))
            m_PresentParams.BackBufferFormat = desktop.Format;
    }
    InvalidateDeviceObjects();
    if (FAILED(m_pDevice->Reset(&m_PresentParams)))
        return; // the next check tries again
    ReadBackBufferDesc();
    RestoreDeviceObjects();
}

void kgEngineDx8::BeginScene()
{
    if (!m_pDevice)
        return;
    m_pDevice->BeginScene();
    m_bInScene = true;
    m_TriangleCount = 0;
    if (m_pStateCtrl)
        m_pStateCtrl->ClearDrawLists();
    if (m_pDrawCallCtrl)
        m_pDrawCallCtrl->Reset();
    if (m_pBatcher)
        m_pBatcher->ResetFrame();
    if (m_pVertexCtrl)
        m_pVertexCtrl->ResetDiscard();
}

void kgEngineDx8::EndScene()
{
    // Outside a scene there is no frame to end.
    if (!m_pDevice || !m_bInScene)
        return;
    // Frame rate, the statistics line and the replay of the state sets.
    EndFrameBegin();
    m_bInScene = false;
    m_pDevice->EndScene();
    // The once-a-second purge of the tables and of the text cache.
    EndFrameEnd();
}

void kgEngineDx8::Clear()
{
    if (!m_pDevice)
        return;
    if (m_pFullScreenViewport)
        m_pFullScreenViewport->Apply();
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, m_BackgroundColor.GetARGB(), 1.0f, 0);
}

void kgEngineDx8::ClearZ(float z)
{
    if (!m_pDevice)
        return;
    if (m_pFullScreenViewport)
        m_pFullScreenViewport->Apply();
    m_pDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, z, 0);
}

namespace {
RECT RectOf(const float* r)
{
    RECT out;
    out.left = LONG(r[0]);
    out.top = LONG(r[1]);
    out.right = LONG(r[0] + r[2]);
    out.bottom = LONG(r[1] + r[3]);
    return out;
}
} // namespace

void kgEngineDx8::Present(const float* source, const float* dest, HWND window)
{
    if (!m_pDevice)
        return;
    RECT src{}, dst{};
    if (source)
        src = RectOf(source);
    if (dest)
        dst = RectOf(dest);
    m_pDevice->Present(source ? &src : nullptr, dest ? &dst : nullptr, window, nullptr);
}

void kgEngineDx8::SetViewportOnDevice(const kgViewPort& viewport)
{
    if (!m_pDevice)
        return;
    D3DVIEWPORT8 vp;
    vp.X = DWORD(viewport.m_X);
    vp.Y = DWORD(viewport.m_Y);
    vp.Width = DWORD(viewport.m_Width);
    vp.Height = DWORD(viewport.m_Height);
    vp.MinZ = viewport.m_MinZ;
    vp.MaxZ = viewport.m_MaxZ;
    m_pDevice->SetViewport(&vp);
}

void kgEngineDx8::SetCameraTransforms(const kgCamera& camera)
{
    if (!m_pDevice)
        return;
    m_pDevice->SetTransform(D3DTS_VIEW, &camera.m_View);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &camera.m_Projection);
}

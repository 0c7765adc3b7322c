/*
 * Creates textures through a Direct3D 8 device, and builds objects that redirect the device's
 * drawing into a surface of a fixed size. BeginScene saves the device's current targets and
 * viewport, binds the given surface with the object's own depth buffer and starts a scene;
 * EndScene puts the saved state back. The two calls must alternate, which one flag enforces, and
 * destroying the object inside a scene ends that scene.
 */
#include "Port/d3dx/D3DXTexture.h"

namespace port {

namespace {

// The port's own identifier of the interface (nobody queries for it).
constexpr IID IID_ID3DXRenderToSurface = {0x7461766f, 0x0d3d, 0x0008, {0x72, 0x74, 0x73, 0x00, 0x00, 0x00, 0x00, 0x01}};

class RenderToSurface final : public com::Object<ID3DXRenderToSurface> {
public:
    // Takes over the caller's reference to depth, which may be null, without adding one; the
    // device gets a reference of its own.
    RenderToSurface(IDirect3DDevice8* device, const D3DXRTS_DESC& desc, IDirect3DSurface8* depth)
        : com::Object<ID3DXRenderToSurface>(IID_ID3DXRenderToSurface), m_pDevice(device), m_Desc(desc), m_pDepth(depth)
    {
        m_pDevice->AddRef();
    }
    ~RenderToSurface() override
    {
        // An open scene must end first, since EndScene still needs the device and the saved
        // surfaces.
        if (m_bInScene)
            EndScene();
        if (m_pDepth)
            m_pDepth->Release();
        m_pDevice->Release();
    }

    HRESULT GetDevice(IDirect3DDevice8** device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        m_pDevice->AddRef();
        *device = m_pDevice;
        return D3D_OK;
    }
    HRESULT GetDesc(D3DXRTS_DESC* desc) override
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = m_Desc;
        return D3D_OK;
    }

    HRESULT BeginScene(IDirect3DSurface8* surface, const D3DVIEWPORT8* viewport) override
    {
        if (!surface || m_bInScene)
            return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC sd;
        // The size must match exactly so that the object's depth buffer fits: a 256 x 256 object
        // refuses a 256 x 128 texture level.
        if (surface->GetDesc(&sd) != D3D_OK || sd.Width != m_Desc.Width || sd.Height != m_Desc.Height)
            return D3DERR_INVALIDCALL;
        m_pDevice->GetViewport(&m_SavedViewport);
        if (m_pDevice->GetRenderTarget(&m_pSavedTarget) != D3D_OK)
            m_pSavedTarget = nullptr;
        // This fails when the device has no depth buffer bound; null then stands for none when
        // EndScene restores it.
        if (m_pDevice->GetDepthStencilSurface(&m_pSavedDepth) != D3D_OK)
            m_pSavedDepth = nullptr;
        HRESULT hr = m_pDevice->SetRenderTarget(surface, m_pDepth);
        if (hr != D3D_OK) {
            // The references that the getters added would leak here, as no scene has begun for
            // EndScene to close.
            ReleaseSaved();
            return hr;
        }
        // Binding a target resets the viewport to the whole surface, so the caller's viewport has
        // to be set afterwards.
        if (viewport)
            m_pDevice->SetViewport(viewport);
        m_pDevice->BeginScene();
        m_bInScene = true;
        return D3D_OK;
    }

    HRESULT EndScene() override
    {
        if (!m_bInScene)
            return D3DERR_INVALIDCALL;
        m_bInScene = false;
        m_pDevice->EndScene();
        HRESULT hr = m_pDevice->SetRenderTarget(m_pSavedTarget, m_pSavedDepth);
        // Has to follow SetRenderTarget, which would overwrite the viewport with the full size of
        // the restored target.
        m_pDevice->SetViewport(&m_SavedViewport);
        ReleaseSaved();
        return hr;
    }

private:
    void ReleaseSaved()
    {
        if (m_pSavedTarget)
            m_pSavedTarget->Release();
        if (m_pSavedDepth)
            m_pSavedDepth->Release();
        m_pSavedTarget = m_pSavedDepth = nullptr;
    }

    IDirect3DDevice8* m_pDevice;
    D3DXRTS_DESC m_Desc;
    IDirect3DSurface8* m_pDepth;
    IDirect3DSurface8* m_pSavedTarget = nullptr;
    IDirect3DSurface8* m_pSavedDepth = nullptr;
    D3DVIEWPORT8 m_SavedViewport{};
    bool m_bInScene = false;
};

} // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    return device->CreateTexture(width ? width : 1, height ? height : 1, levels, usage, format, pool, texture);
}

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice8* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** renderToSurface)
{
    if (!device || !renderToSurface || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    *renderToSurface = nullptr;
    IDirect3DSurface8* depth = nullptr;
    if (depthStencil) {
        HRESULT hr = device->CreateDepthStencilSurface(width, height, depthStencilFormat, D3DMULTISAMPLE_NONE, &depth);
        if (hr != D3D_OK)
            return hr;
    }
    D3DXRTS_DESC desc{width, height, format, depthStencil, depthStencil ? depthStencilFormat : D3DFMT_UNKNOWN};
    *renderToSurface = new RenderToSurface(device, desc, depth);
    return D3D_OK;
}

} // namespace port

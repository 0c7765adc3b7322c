// D3DX texture creation and the render-to-surface object, on top of the
// Direct3D 8 device's public interfaces: a render-to-surface object opens a
// scene on a surface (a texture level), switching the device's render and
// depth targets and viewport, and puts the previous ones back when the scene
// ends.
#pragma once
#include "Port/d3d8/D3D8.h"

namespace port {

// Creates a texture as the device does; levels 0 asks for the full chain.
// Sizes of 0 become 1.
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture8** texture);

struct D3DXRTS_DESC {
    UINT Width;
    UINT Height;
    D3DFORMAT Format;
    BOOL DepthStencil;
    D3DFORMAT DepthStencilFormat;
};

struct ID3DXRenderToSurface : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT GetDesc(D3DXRTS_DESC* desc) = 0;
    // Makes the surface (of the object's size and format) the render target,
    // with the object's depth-stencil buffer, sets the viewport (null: the
    // whole surface) and begins the device's scene.
    virtual HRESULT BeginScene(IDirect3DSurface8* surface, const D3DVIEWPORT8* viewport) = 0;
    // Ends the device's scene and restores the targets and the viewport.
    virtual HRESULT EndScene() = 0;

protected:
    ~ID3DXRenderToSurface() = default;
};

// The object holds its own depth-stencil surface (when asked for) in the
// device's default pool: it must be released before a device reset.
HRESULT D3DXCreateRenderToSurface(IDirect3DDevice8* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** renderToSurface);

} // namespace port

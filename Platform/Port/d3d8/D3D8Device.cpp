// The device: GL context on the SDL window, the back buffer (the window's
// own framebuffer where it can be, otherwise a framebuffer object holding
// Direct3D's top row first, blitted upside down to the window by Present),
// render targets, emulated device loss and Reset, and the render states that
// map straight onto GL's fixed per-fragment state.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Port/d3d8/D3D8Internal.h"
#include "Port/win32/PortWindow.h"
#include "Port/win32/Win32Debug.h"

namespace port::d3d8 {

namespace {

D3DMATRIX Identity()
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Render states are DWORDs, so float ones travel as their bit pattern: 1.0f is stored as
// 0x3F800000. memcpy reads the bits without breaking the aliasing rules, and a plain conversion
// would store 1 instead.
DWORD FloatBits(float f)
{
    DWORD v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

// Both APIs list the eight comparisons in the same order, Direct3D from 1 and GL from GL_NEVER, so
// D3DCMP_LESSEQUAL (4) becomes GL_NEVER + 3, which is GL_LEQUAL. A value outside 1 to 8 passes
// every fragment.
GLenum CmpFunc(DWORD f) { return f >= 1 && f <= 8 ? GLenum(GL_NEVER + (f - 1)) : GL_ALWAYS; }

// Maps one factor at a time. The two BOTH... values set source and destination together, so
// ApplyRenderState handles them before it comes here; reaching this switch they would fall to
// GL_ONE like an unknown value.
GLenum BlendFactor(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// The names cross over: Direct3D's SAT operations clamp, which is GL's plain GL_INCR and GL_DECR,
// while Direct3D's plain ones wrap. At 255, INCRSAT stays at 255 and INCR goes to 0.
GLenum StencilOp(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

void SetEnabled(GLenum cap, bool on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

} // namespace

// ---------------------------------------------------------------- lifetime

Device::Device(IDirect3D8* d3d, D3DDEVTYPE type, HWND window, DWORD behaviour)
    : m_pD3D(d3d), m_Type(type), m_pWindow(window->m_pSdlWindow)
{
    // Balanced by the Release that ends the destructor. No GL work happens in the constructor:
    // Create makes the context, and the destructor tests m_Context because Create may have failed
    // before that.
    m_pD3D->AddRef();
    for (D3DMATRIX& m : m_World)
        m = Identity();
    m_View = m_Projection = Identity();
    for (D3DMATRIX& m : m_TextureM)
        m = Identity();
}

Device::~Device()
{
    if (m_Context) {
        // GL names belong to a context, so this one must be current for the deletes below, and
        // they must all come before the context itself is deleted.
        MakeCurrent();
        for (auto& entry : m_Programs)
            if (entry.second.name)
                glDeleteProgram(entry.second.name);
        if (m_CopyProgram)
            glDeleteProgram(m_CopyProgram);
        if (m_CopyVertices)
            glDeleteVertexArrays(1, &m_CopyVertices);
        for (GLsync fence : m_FrameFences)
            if (fence)
                glDeleteSync(fence);
        DestroyBackBuffer();
        if (m_TargetFbo)
            glDeleteFramebuffers(1, &m_TargetFbo);
        SDL_GL_MakeCurrent(m_pWindow, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    }
    if (!m_Params.Windowed && m_pWindow)
        SDL_SetWindowFullscreen(m_pWindow, 0);
    // The device made these two surfaces itself in Create and owns them, so they are deleted
    // directly and not through a reference count.
    delete m_pBackSurface;
    delete m_pAutoDepthSurface;
    // Comes last because this may be the final reference to the Direct3D object, which the device
    // uses until here.
    m_pD3D->Release();
}

HRESULT Device::QueryInterface(REFIID, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Device::Release()
{
    // Kept in a local because the object may already be deleted when the value is returned. m_Refs
    // counts the device's holders and m_Internal its living resources; the device dies when both
    // are zero. With one resource left at the last Release, the device stays until ResourceGone
    // takes m_Internal from 1 to 0.
    ULONG left = --m_Refs;
    if (left == 0) {
        // Bound resources hold no reference on the device, but the device
        // holds theirs: let them go, then die once the last resource is gone.
        UnbindAll();
        if (m_Internal == 0)
            delete this;
    }
    return left;
}

void Device::ResourceGone()
{
    --m_Internal;
    // While UnbindAll runs, a release can take m_Internal to zero. The m_bUnbinding test keeps the
    // device from being deleted under that loop; Release makes the same check itself once
    // UnbindAll has returned.
    if (m_Internal == 0 && m_Refs == 0 && !m_bUnbinding)
        delete this;
}

void Device::Hold(Surface* s)
{
    // Counts texture levels and surfaces marked m_bOwnRefs, and leaves others uncounted. Drop must
    // test exactly the same condition, or a surface would be released without having been held, or
    // held and not released.
    if (s && (s->GetKind() == Surface::Kind::TextureLevel || s->m_bOwnRefs))
        s->AddRef();
}

void Device::Drop(Surface* s)
{
    if (s && (s->GetKind() == Surface::Kind::TextureLevel || s->m_bOwnRefs))
        s->Release();
}

void Device::UnbindAll()
{
    // Raised for the whole function so that ResourceGone does not delete the device while its
    // members are still being cleared.
    m_bUnbinding = true;
    if (m_Context)
        MakeCurrent();
    DropBehind();
    for (IDirect3DBaseTexture8*& t : m_pTextures) {
        if (t)
            t->Release();
        t = nullptr;
    }
    if (m_pStream)
        m_pStream->Release();
    m_pStream = nullptr;
    if (m_pIndices)
        m_pIndices->Release();
    m_pIndices = nullptr;
    // The members are pointed at the device's own surfaces before the old ones are dropped. Drop
    // may destroy a surface, and by then neither m_pTarget nor m_pDepth refers to it any more.
    Surface* target = m_pTarget;
    Surface* depth = m_pDepth;
    m_pTarget = m_pBackSurface;
    m_pDepth = m_pAutoDepthSurface;
    Drop(target);
    Drop(depth);
    m_bUnbinding = false;
}

void Device::MakeCurrent()
{
    // Many state setters call this, so the switch is made only when another context is current on
    // the thread. A query is cheap next to a context change.
    if (SDL_GL_GetCurrentContext() != m_Context)
        SDL_GL_MakeCurrent(m_pWindow, static_cast<SDL_GLContext>(m_Context));
}

bool Device::ValidateParams(D3DPRESENT_PARAMETERS* pp)
{
    // Fills in defaults and checks in one pass, writing to the structure it is given. Create and
    // Reset therefore pass a copy, and the caller's parameters stay as they were when this returns
    // false. A count of 0 becomes 1, and 4 or more is refused.
    if (pp->BackBufferCount > 3)
        return false;
    if (pp->BackBufferCount == 0)
        pp->BackBufferCount = 1;
    // Only a windowed device may leave size and format open: they come from the window and the
    // desktop. A full-screen request with a zero width or height keeps it and fails the size test
    // below.
    if (pp->Windowed) {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_pWindow, &w, &h);
        if (pp->BackBufferWidth == 0)
            pp->BackBufferWidth = UINT(w > 0 ? w : 1);
        if (pp->BackBufferHeight == 0)
            pp->BackBufferHeight = UINT(h > 0 ? h : 1);
        if (pp->BackBufferFormat == D3DFMT_UNKNOWN) {
            // Zeroed first, so that a failed query leaves the format at 0, D3DFMT_UNKNOWN, and not
            // at whatever was on the stack. The render-target test below then decides on it.
            D3DDISPLAYMODE mode{};
            m_pD3D->GetAdapterDisplayMode(0, &mode);
            pp->BackBufferFormat = mode.Format;
        }
    }
    if (pp->BackBufferWidth == 0 || pp->BackBufferHeight == 0 || pp->BackBufferWidth > 16384 ||
        pp->BackBufferHeight > 16384)
        return false;
    if (!IsRenderTargetFormat(pp->BackBufferFormat))
        return false;
    if (pp->EnableAutoDepthStencil && !IsDepthFormat(pp->AutoDepthStencilFormat))
        return false;
    return true;
}

bool Device::Create(D3DPRESENT_PARAMETERS* params, HRESULT* result)
{
    // Works on a copy until the context exists, then stores it and hands the completed values back
    // through params. On failure *result holds the reason and false is returned; what was already
    // made stays in the members, where the destructor frees it.
    D3DPRESENT_PARAMETERS pp = *params;
    if (!ValidateParams(&pp)) {
        *result = D3DERR_INVALIDCALL;
        return false;
    }
    // The code relies on fixed-function calls such as glShadeModel, glAlphaFunc and glPushAttrib,
    // which a core profile lacks. SDL reads the attribute when it creates the context, so it has
    // to be set before.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    m_Context = SDL_GL_CreateContext(m_pWindow);
    if (!m_Context) {
        win32::OutputFailure("Direct3D port: no OpenGL context on the window\n");
        *result = D3DERR_NOTAVAILABLE;
        return false;
    }
    SDL_SetWindowData(m_pWindow, win32::kGlContextMark, m_Context); // the window code must keep this window
    MakeCurrent();
    // epoxy gives the version as major times ten plus minor, so 21 is OpenGL 2.1. Framebuffer
    // objects belong to the core from 3.0; below that the extension must provide them.
    if (epoxy_gl_version() < 21 || (epoxy_gl_version() < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object"))) {
        win32::OutputFailure("Direct3D port: OpenGL 2.1 with framebuffer objects is needed\n");
        *result = D3DERR_NOTAVAILABLE;
        return false;
    }
    // These features are optional and each has a fallback path, so a missing one does not fail
    // creation. Without clip control, for instance, CanDrawToWindow refuses and the back buffer
    // becomes a framebuffer object.
    m_bAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    m_bMapRange = epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_map_buffer_range");
    m_bSync = epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_ARB_sync");
    m_bClipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    // Read before the back buffer is allocated, because GetAvailableTextureMem subtracts
    // m_TextureBytes, which includes the back buffer, from this figure.
    m_VideoMemory = QueryGLVideoMemory();
    // A context's first viewport is the size of the window's buffers. The
    // window's size may differ (an off-screen surface keeps the size it was
    // made with).
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    m_SurfaceWidth = viewport[2];
    m_SurfaceHeight = viewport[3];
    m_Params = pp;
    *params = pp;
    // Both surfaces must exist before CreateBackBuffer, which writes the depth surface's size and
    // format and makes the two the current targets. They outlive a Reset; only the GL objects
    // behind them are replaced.
    m_pBackSurface = new Surface(this, Surface::Kind::BackBuffer, nullptr, 0);
    m_pAutoDepthSurface = new Surface(this, Surface::Kind::DepthStencil, nullptr, 0);
    // One framebuffer object serves every texture used as a render target. DestroyBackBuffer
    // leaves it alone, so it lasts from here to the destructor.
    glGenFramebuffers(1, &m_TargetFbo);
    ApplyWindowMode();
    if (!CreateBackBuffer()) {
        *result = D3DERR_OUTOFVIDEOMEMORY;
        return false;
    }
    SetDefaultStates();
    return true;
}

void Device::ApplyWindowMode()
{
    if (m_Params.Windowed) {
        if (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN)
            SDL_SetWindowFullscreen(m_pWindow, 0);
    } else {
        SDL_DisplayMode mode{};
        mode.w = int(m_Params.BackBufferWidth);
        mode.h = int(m_Params.BackBufferHeight);
        mode.refresh_rate = int(m_Params.FullScreen_RefreshRateInHz);
        // The display mode is given to the window before the switch, since SDL takes the
        // full-screen mode from it. A refresh rate of 0 leaves the choice to SDL.
        SDL_SetWindowDisplayMode(m_pWindow, &mode);
        SDL_SetWindowSize(m_pWindow, mode.w, mode.h);
        SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN);
    }
    // A windowed device swaps without waiting for the retrace. A full-screen one waits for one
    // retrace unless it asked for immediate presentation; the other presentation intervals are all
    // treated as one.
    int interval = 0;
    if (!m_Params.Windowed && m_Params.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)
        interval = 1;
    SDL_GL_SetSwapInterval(interval);
}

// The automatic depth-stencil surface is a renderbuffer of its own even
// when the window's depth stands for it, because render-target textures
// draw with it. Drawn straight to the window it is made when a framebuffer
// object first takes it: a frame that never leaves the window needs none.
void Device::CreateAutoDepth()
{
    // Returns at once when the renderbuffer exists or none was asked for, so AttachTarget can call
    // it on each attach. DestroyBackBuffer zeroes the name, which makes the next call allocate at
    // the new size.
    if (m_AutoDepth || !m_Params.EnableAutoDepthStencil)
        return;
    glGenRenderbuffers(1, &m_AutoDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_AutoDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(m_Params.BackBufferWidth),
                          GLsizei(m_Params.BackBufferHeight));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // The surface carries the name from here on: AttachTarget attaches whatever m_Renderbuffer
    // holds, and 0 there would mean no depth.
    m_pAutoDepthSurface->m_Renderbuffer = m_AutoDepth;
}

// The back buffer's colour as a texture of a framebuffer object of its own.
void Device::CreateBackColor()
{
    GLsizei w = GLsizei(m_Params.BackBufferWidth), h = GLsizei(m_Params.BackBufferHeight);
    glGenTextures(1, &m_BackColor);
    glBindTexture(GL_TEXTURE_2D, m_BackColor);
    // The 16-bit formats are stored with 8 bits a channel too, so only the presence of alpha
    // matters. For a format without alpha, GL_RGB8 makes reads and blends see alpha 1.
    GLint internal = m_Params.BackBufferFormat == D3DFMT_A8R8G8B8 || m_Params.BackBufferFormat == D3DFMT_A1R5G5B5
                         ? GL_RGBA8
                         : GL_RGB8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The binding was changed directly with glBindTexture, so what the device remembers of the
    // texture units no longer holds.
    ForgetTextureBindings();
    glGenFramebuffers(1, &m_BackFbo);
}

// The window's framebuffer can be the back buffer when it stores what a
// framebuffer object of the back buffer would (8-bit colour, 24-bit depth
// and 8-bit stencil, one sample, the same size), the clip control can flip
// the image, and nothing must survive Present (the copy swap effects keep
// the back buffer). The depth-stencil surface must then be the automatic
// one: the window's depth stands for it.
bool Device::CanDrawToWindow()
{
    // Cleared before the first return, so that a refusal cannot leave the flag set from an earlier
    // back buffer.
    m_bWindowAlpha = false;
    if (!m_bClipControl || !m_Params.EnableAutoDepthStencil || m_Params.MultiSampleType != D3DMULTISAMPLE_NONE ||
        m_Params.SwapEffect == D3DSWAPEFFECT_COPY || m_Params.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC)
        return false;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_pWindow, &dw, &dh);
    if (dw != int(m_Params.BackBufferWidth) || dh != int(m_Params.BackBufferHeight) || dw != m_SurfaceWidth ||
        dh != m_SurfaceHeight)
        return false;
    // The bit counts and the draw buffer queried below are those of the bound framebuffer, so the
    // window's must be bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0, samples = 0, buffer = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    const bool hasAlpha = m_Params.BackBufferFormat == D3DFMT_A8R8G8B8 || m_Params.BackBufferFormat == D3DFMT_A1R5G5B5;
    // Alpha counts only when the format has it: an A8R8G8B8 back buffer needs a window with 8
    // alpha bits, while X8R8G8B8 accepts a window with or without them.
    if (red != 8 || green != 8 || blue != 8 || depth != 24 || stencil != 8 || samples != 0 ||
        (hasAlpha && alpha != 8) || (buffer != GL_BACK && buffer != GL_FRONT))
        return false;
    // A format without alpha reads and blends as alpha 1: the window's
    // alpha is then kept at 1 (cleared so, never written).
    m_bWindowAlpha = !hasAlpha && alpha != 0;
    // GL_BACK for a double-buffered window and GL_FRONT for a single-buffered one. Later reads of
    // the window pass it to glReadBuffer.
    m_WindowBuffer = GLenum(buffer);
    return true;
}

bool Device::CreateBackBuffer()
{
    // Builds the back buffer from m_Params, which must be set already, and makes it the current
    // target. On false, objects made so far remain, and the caller has to clear them with
    // DestroyBackBuffer.
    MakeCurrent();
    GLsizei w = GLsizei(m_Params.BackBufferWidth), h = GLsizei(m_Params.BackBufferHeight);
    m_bDirect = CanDrawToWindow();
    // Any earlier renderbuffer has been deleted, so its name must not linger here. CreateAutoDepth
    // sets the new one, at once or, when drawing straight to the window, when a framebuffer object
    // first needs it.
    m_pAutoDepthSurface->m_Renderbuffer = 0;
    if (!m_bDirect) {
        CreateBackColor();
        CreateAutoDepth();
    }
    m_pAutoDepthSurface->m_Width = UINT(w);
    m_pAutoDepthSurface->m_Height = UINT(h);
    m_pAutoDepthSurface->m_Format = m_Params.EnableAutoDepthStencil ? m_Params.AutoDepthStencilFormat : D3DFMT_UNKNOWN;
    m_pTarget = m_pBackSurface;
    m_pDepth = m_Params.EnableAutoDepthStencil ? m_pAutoDepthSurface : nullptr;
    AttachTarget();
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        OutputDebugStringA("Direct3D port: back buffer framebuffer incomplete\n");
        return false;
    }
    if (m_bDirect) {
        // As a new texture would: black, alpha 1.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The window's buffers count as the back buffer's own would.
    m_TextureBytes += std::uint64_t(w) * std::uint64_t(h) * 8u;
    m_bBackCounted = true;
    return true;
}

void Device::DestroyBackBuffer()
{
    MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m_BackFbo)
        glDeleteFramebuffers(1, &m_BackFbo);
    if (m_BackColor)
        glDeleteTextures(1, &m_BackColor);
    // The amount is worked out again from m_Params, so this must run before the parameters change.
    // Reset therefore destroys the old back buffer first and stores the new size afterwards.
    if (m_bBackCounted)
        m_TextureBytes -= std::uint64_t(m_Params.BackBufferWidth) * m_Params.BackBufferHeight * 8u;
    if (m_AutoDepth)
        glDeleteRenderbuffers(1, &m_AutoDepth);
    if (m_CopyTexture)
        glDeleteTextures(1, &m_CopyTexture);
    if (m_CopyBuffer)
        glDeleteBuffers(1, &m_CopyBuffer); // unmapped with it
    // With the names zeroed a second call finds nothing to delete, which Reset needs after a
    // failed creation. CopyBufferReady also sees the zero and makes its buffer again at the new
    // size.
    m_BackFbo = m_BackColor = m_AutoDepth = m_CopyTexture = m_CopyBuffer = 0;
    m_bCopyMapped = false;
    m_bBackCounted = false;
    m_bDirect = false;
}

void Device::LeaveWindow()
{
    // Moves the back buffer from the window to a framebuffer object in mid-use, keeping its
    // picture and depth. Present calls it when the window changes size, SetRenderTarget when the
    // back buffer is paired with a depth surface other than the automatic one.
    if (!m_bDirect)
        return;
    MakeCurrent();
    CreateBackColor();
    CreateAutoDepth();
    GLint w = GLint(m_Params.BackBufferWidth), h = GLint(m_Params.BackBufferHeight);
    // Attached by hand because m_bDirect is still true, and AttachTarget would bind the window.
    // This binds the object for both drawing and reading; the next bind turns only the read side
    // back to the window.
    glBindFramebuffer(GL_FRAMEBUFFER, m_BackFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_BackColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_AutoDepth);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(m_WindowBuffer);
    // A scissor rectangle left on would cut the blit. The write masks changed here are put back
    // from the stored render states at the end of the function.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // The image and the automatic depth-stencil surface's contents move
    // over: the window holds the bottom row first, the object the top row.
    // (Apart: a depth format GL finds different refuses only its own blit.)
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    // Both flags must change before AttachTarget and the calls after it. AttachTarget picks the
    // framebuffer by m_bDirect, and the colour mask holds back alpha writes while m_bWindowAlpha
    // is set.
    m_bDirect = false;
    m_bWindowAlpha = false;
    AttachTarget();
    ApplyRenderState(D3DRS_COLORWRITEENABLE);
    ApplyRenderState(D3DRS_ZWRITEENABLE);
    ApplyRenderState(D3DRS_STENCILWRITEMASK);
    // The viewport's GL position depends on which row is stored first, so it has to be sent again
    // although the Direct3D viewport is unchanged.
    ApplyViewport();
}

// Attaches the current colour and depth surfaces to their framebuffer and
// binds it. The back buffer keeps its own framebuffer (or is the window's);
// textures share one.
void Device::AttachTarget()
{
    if (!m_pTarget || m_pTarget->GetKind() == Surface::Kind::BackBuffer) {
        if (m_bDirect) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ApplyOrientation();
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, m_BackFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_BackColor, 0);
    } else {
        Texture* t = m_pTarget->GetTexture();
        glBindFramebuffer(GL_FRAMEBUFFER, m_TargetFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->m_Name,
                               GLint(m_pTarget->GetLevel()));
    }
    // When the back buffer is the window, a texture target may be the first to need the automatic
    // depth-stencil surface as a renderbuffer.
    if (m_pDepth == m_pAutoDepthSurface)
        CreateAutoDepth();
    const GLuint depth = m_pDepth ? m_pDepth->m_Renderbuffer : 0;
    // Attached even when the name is 0, since the texture framebuffer is shared: without this, the
    // previous target's depth buffer would stay attached to a target set with none.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    ApplyOrientation();
}

void Device::BindTarget()
{
    // Binds the framebuffer again after other work has bound a different one, without touching its
    // attachments. It must choose as AttachTarget does, where a missing target also means the back
    // buffer.
    bool back = !m_pTarget || m_pTarget->GetKind() == Surface::Kind::BackBuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, back ? (m_bDirect ? 0 : m_BackFbo) : m_TargetFbo);
    ApplyOrientation();
}

void Device::ApplyOrientation()
{
    const int upper = TargetIsWindow() ? 1 : 0;
    // Both BindTarget and AttachTarget come through here, so the GL calls are made only when the
    // target changes between window and framebuffer object.
    if (upper == m_SentUpperLeft)
        return;
    m_SentUpperLeft = upper;
    // The window stores its bottom row first and a framebuffer object here the top row. Moving the
    // clip origin turns the image over for the window, so vertices need no change of their own.
    if (m_bClipControl)
        glClipControl(upper ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    // Direct3D's sprite t = 0 is the image's top row
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, upper ? GL_UPPER_LEFT : GL_LOWER_LEFT);
    // Alpha writes are blocked only while the window is the target, so the colour mask has to be
    // sent again on each switch.
    if (m_bWindowAlpha)
        ApplyRenderState(D3DRS_COLORWRITEENABLE);
}

void Device::ReadBackBuffer(const RECT& r, std::uint32_t* argb)
{
    // Draws held back earlier belong in the picture, so they are made before the pixels are read.
    // The result is packed tightly, top row first, whichever way the back buffer is stored.
    DrawBehind();
    const GLsizei w = GLsizei(r.right - r.left), h = GLsizei(r.bottom - r.top);
    MakeCurrent();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (m_bDirect) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(m_WindowBuffer);
        // GL counts rows from the window's bottom. With a height of 600 and a rectangle from 100
        // to 150, the read starts at 600 - 150 = 450. The rows then arrive bottom first, and the
        // loop below swaps them in pairs; the middle one of an odd count stays.
        glReadPixels(r.left, GLint(m_Params.BackBufferHeight) - r.bottom, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     argb);
        // the window holds the bottom row first
        for (GLsizei y = 0; y < h / 2; ++y)
            std::swap_ranges(argb + std::size_t(y) * w, argb + std::size_t(y + 1) * w,
                             argb + std::size_t(h - 1 - y) * w);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_BackFbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(r.left, r.top, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    }
    // The read changed only the read binding, but BindTarget sets both again, so later code finds
    // the current target bound.
    BindTarget();
}

void Device::WriteBackBuffer(const RECT& r, const std::uint32_t* argb)
{
    // Held-back draws come before this write in order, so they must be made first or they would
    // cover the new pixels.
    DrawBehind();
    const GLsizei w = GLsizei(r.right - r.left), h = GLsizei(r.bottom - r.top);
    MakeCurrent();
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (!m_bDirect) {
        glBindTexture(GL_TEXTURE_2D, m_BackColor);
        // With a pixel unpack buffer bound, GL takes argb as an offset into it.
        // UnmapBackBufferCopy uses this by passing null, which then means the start of the buffer.
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
        glBindTexture(GL_TEXTURE_2D, 0);
        ForgetTextureBindings();
        return;
    }
    if (CopyBufferReady()) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_CopyBuffer);
        // The rows go to the start of the buffer, packed at the rectangle's own width, which is
        // how the copy shader addresses them. A rectangle inside the back buffer fits, as the
        // buffer holds a full back buffer.
        glBufferSubData(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(w) * h * 4, argb);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        DrawCopy(r);
        return;
    }
    // No copy program: a blit of a texture of the rectangle turns it the
    // window's way up.
    GLuint texture = 0, fbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    ForgetTextureBindings();
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GLint height = GLint(m_Params.BackBufferHeight);
    // The destination's y runs downwards to turn the image over. For a height of 600 and rows 100
    // to 150 it goes from 500 to 450, so the texture's row 0 lands at the upper edge.
    glBlitFramebuffer(0, 0, w, h, r.left, height - r.top, r.right, height - r.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
    BindTarget();
    // The mask was opened for the blit; the stored render state still has the caller's value.
    ApplyRenderState(D3DRS_COLORWRITEENABLE);
}

void* Device::MapBackBufferCopy(bool discard)
{
    // Null tells the caller that no mapping is available: the back buffer is not the window, a
    // mapping is already open, or the copy program cannot be used. Without discard, the pointer
    // shows what the copy buffer last held, since nothing here reads the window into it.
    if (!m_bDirect || m_bCopyMapped)
        return nullptr;
    DrawBehind();
    MakeCurrent();
    if (!CopyBufferReady())
        return nullptr;
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_CopyBuffer);
    // A discarding lock's rows are all written and none read: the GL may
    // give new storage rather than wait for the last copy's draw to end.
    void* bits = glMapBufferRange(
        GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(m_Params.BackBufferWidth) * GLsizeiptr(m_Params.BackBufferHeight) * 4,
        discard ? GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_READ_BIT | GL_MAP_WRITE_BIT);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    // Set only when GL returned a pointer, so that UnmapBackBufferCopy does nothing after a failed
    // mapping.
    m_bCopyMapped = bits != nullptr;
    return bits;
}

void Device::UnmapBackBufferCopy(const RECT& r, bool write)
{
    // Also covers a back buffer destroyed during the lock: DestroyBackBuffer deletes the copy
    // buffer, mapping included, and clears the flag.
    if (!m_bCopyMapped)
        return;
    m_bCopyMapped = false;
    MakeCurrent();
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_CopyBuffer);
    glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    // A lock that wrote nothing needs the unmap but no copy. With write set, the rectangle's rows
    // must stand packed from the start of the buffer.
    if (!write)
        return;
    if (m_bDirect) {
        DrawCopy(r);
        return;
    }
    // The back buffer left the window while it was locked: the rows go to
    // its texture from the buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, m_CopyBuffer);
    // Null is offset 0 in the buffer just bound. m_bDirect is false by now, so WriteBackBuffer
    // takes its texture path, the one that reads through the unpack buffer.
    WriteBackBuffer(r, nullptr);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

// Copies the rectangle's rows, top row first in the copy buffer, to their
// pixels in the window: one triangle over the whole window made from the
// vertex numbers alone (no vertex array is read), the scissor keeping the
// rectangle. A GL that compiles its blits (as a software one does) makes a
// blit's code anew in every run, where a program's comes back from its
// shader cache.
void Device::DrawCopy(const RECT& r)
{
    DrawBehind();
    MakeCurrent();
    const GLsizei w = GLsizei(r.right - r.left), h = GLsizei(r.bottom - r.top);
    const GLint height = GLint(m_Params.BackBufferHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Saves the enables, masks, viewport and scissor changed below, and glPopAttrib restores them.
    // The current program is not part of the saved attributes, which is why m_Sent.program is
    // reset at the end.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Each of these could drop or alter a fragment, and the copy must store the buffer's texels
    // unchanged.
    for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_CULL_FACE, GL_COLOR_LOGIC_OP,
                       GL_POLYGON_STIPPLE, GL_MULTISAMPLE})
        glDisable(cap);
    for (int plane = 0; plane < 6; ++plane)
        glDisable(GLenum(GL_CLIP_PLANE0 + plane));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // With the viewport over the whole window, the triangle reaches every pixel of the rectangle.
    // The shader works from gl_FragCoord, which counts window pixels from the bottom left.
    glViewport(0, 0, GLsizei(m_Params.BackBufferWidth), height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, height - r.bottom, w, h);
    glActiveTexture(GL_TEXTURE0);
    // Bound to unit 0, the unit CopyProgram gave to uImage.
    glBindTexture(GL_TEXTURE_BUFFER, m_CopyTexture);
    glUseProgram(m_CopyProgram);
    glUniform4i(m_CopyRect, r.left, height - r.bottom, w, h);
    glBindVertexArray(m_CopyVertices);
    // The vertices lie at (-1, -1), (3, -1) and (-1, 3), so one triangle contains the whole clip
    // square and no seam runs across the picture. It still covers the square when the clip control
    // turns the image over.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glPopAttrib();
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    m_Sent.program = ~0u; // the next draw binds its own
    BindTarget();
}

GLuint Device::CopyProgram()
{
    // Tries once per device. After a failure m_bCopyTried stays set and later calls return 0 at
    // once, so callers take the blit path without compiling the shaders again.
    if (m_CopyProgram || m_bCopyTried)
        return m_CopyProgram;
    m_bCopyTried = true;
    if (epoxy_gl_version() < 31) // buffer textures, GLSL 1.40
        return 0;
    // uRect: the rectangle's bottom-left pixel in the window, its width and
    // its rows; the buffer holds its rows top row first, each texel's bytes
    // B, G, R, A.
    const char* vertexText = "#version 140\n"
                             "void main()\n"
                             "{\n"
                             "    gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, "
                             "0.0, 1.0);\n"
                             "}\n";
    // p.y counts rows from the rectangle's bottom, so uRect.w - 1 - p.y is the row from its top.
    // For a 200 by 50 rectangle, the bottom-left pixel reads texel 49 * 200 = 9800 and the
    // top-left one texel 0. The bytes B, G, R, A arrive as r, g, b, a, and .bgra puts red and blue
    // back in place.
    const char* fragmentText = "#version 140\n"
                               "uniform samplerBuffer uImage;\n"
                               "uniform ivec4 uRect;\n"
                               "out vec4 color;\n"
                               "void main()\n"
                               "{\n"
                               "    ivec2 p = ivec2(gl_FragCoord.xy) - uRect.xy;\n"
                               "    color = texelFetch(uImage, (uRect.w - 1 - p.y) * uRect.z + p.x).bgra;\n"
                               "}\n";
    const GLuint program =
        LinkProgram(CompileShader(GL_FRAGMENT_SHADER, fragmentText), CompileShader(GL_VERTEX_SHADER, vertexText), true);
    if (!program) {
        OutputDebugStringA("Direct3D port: the back buffer's copy program did not link; blits copy instead\n");
        return 0;
    }
    m_CopyProgram = program;
    m_CopyRect = glGetUniformLocation(program, "uRect");
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uImage"), 0);
    // glUseProgram above changed the program without the draws' record knowing, so the record is
    // made to match no program.
    m_Sent.program = ~0u;
    // A vertex array object with no arrays enabled, so the copy's draw reads no vertex memory and
    // leaves the draws' own arrays alone.
    glGenVertexArrays(1, &m_CopyVertices); // none enabled
    return m_CopyProgram;
}

// The buffer the copy draws from: the back buffer's size and kept, since
// the menu writes its background this way every frame. A lock of the back
// buffer hands out the buffer itself, so the rows are not copied on their
// way to the window.
bool Device::CopyBufferReady()
{
    if (!CopyProgram())
        return false;
    if (m_CopyBuffer)
        return true;
    glGenBuffers(1, &m_CopyBuffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_CopyBuffer);
    // Four bytes a pixel for the full back buffer: 800 by 600 takes 1,920,000 bytes.
    // DestroyBackBuffer deletes the buffer, so its size follows a Reset.
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(m_Params.BackBufferWidth) * GLsizeiptr(m_Params.BackBufferHeight) * 4,
                 nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    glGenTextures(1, &m_CopyTexture);
    glBindTexture(GL_TEXTURE_BUFFER, m_CopyTexture);
    // The texture is a view of the buffer's storage and not a copy. Whatever is written or mapped
    // later shows up in the shader without another call.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA8, m_CopyBuffer);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    return true;
}

UINT Device::TargetWidth() const
{
    // A missing target counts as the back buffer. For a texture the size is that of the bound
    // level, since SetViewport and Clear measure against what is really drawn to.
    if (!m_pTarget || m_pTarget->GetKind() == Surface::Kind::BackBuffer)
        return m_Params.BackBufferWidth;
    return m_pTarget->GetTexture()->LevelWidth(m_pTarget->GetLevel());
}

UINT Device::TargetHeight() const
{
    if (!m_pTarget || m_pTarget->GetKind() == Surface::Kind::BackBuffer)
        return m_Params.BackBufferHeight;
    return m_pTarget->GetTexture()->LevelHeight(m_pTarget->GetLevel());
}

// ---------------------------------------------------------------- loss

void Device::UpdateLoss()
{
    bool cause = s_bSimulatedLoss;
    if (!m_Params.Windowed) {
        Uint32 flags = SDL_GetWindowFlags(m_pWindow);
        // A full-screen window may not have the focus yet when the device is new. Remembering that
        // it once had it keeps such a window from counting as lost before it has started.
        if (flags & SDL_WINDOW_INPUT_FOCUS)
            m_bHadFocus = true;
        // a full-screen device is lost when its window is minimised or loses
        // the focus it had
        if ((flags & SDL_WINDOW_MINIMIZED) || (m_bHadFocus && !(flags & SDL_WINDOW_INPUT_FOCUS)))
            cause = true;
    }
    // The flag is only set here, not cleared: when the cause goes away the device still needs a
    // Reset, which is what clears it.
    if (cause)
        m_bNeedsReset = true;
}

HRESULT Device::TestCooperativeLevel()
{
    // Latches a present loss first, then looks at the causes again without the latch. While a
    // cause lasts the answer is D3DERR_DEVICELOST; once it ends, the latched flag gives
    // D3DERR_DEVICENOTRESET.
    UpdateLoss();
    bool cause = s_bSimulatedLoss;
    if (!m_Params.Windowed) {
        Uint32 flags = SDL_GetWindowFlags(m_pWindow);
        cause = cause || (flags & SDL_WINDOW_MINIMIZED) || (m_bHadFocus && !(flags & SDL_WINDOW_INPUT_FOCUS));
    }
    if (cause)
        return D3DERR_DEVICELOST;
    return m_bNeedsReset ? D3DERR_DEVICENOTRESET : D3D_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    // While the cause of the loss lasts a Reset cannot succeed, and nothing has been changed yet
    // at this point.
    if (TestCooperativeLevel() == D3DERR_DEVICELOST)
        return D3DERR_DEVICELOST;
    if (m_DefaultResources > 0) {
        // every DEFAULT-pool resource must be released first; the device stays lost
        m_bNeedsReset = true;
        return D3DERR_INVALIDCALL;
    }
    D3DPRESENT_PARAMETERS pp = *params;
    if (!ValidateParams(&pp)) {
        m_bNeedsReset = true;
        return D3DERR_INVALIDCALL;
    }
    MakeCurrent();
    // Bindings are let go before the back buffer they may refer to is destroyed, and
    // DestroyBackBuffer in turn needs the old m_Params, which are replaced only afterwards.
    UnbindAll();
    DestroyBackBuffer();
    D3DPRESENT_PARAMETERS old = m_Params;
    m_Params = pp;
    ApplyWindowMode();
    if (!CreateBackBuffer()) {
        // Clears what the failed attempt left, then tries the old parameters. The call still fails
        // and the device still asks for a Reset, and *params is not written.
        DestroyBackBuffer();
        m_Params = old;
        CreateBackBuffer();
        m_bNeedsReset = true;
        return D3DERR_INVALIDCALL;
    }
    *params = pp;
    SetDefaultStates();
    m_bNeedsReset = false;
    // A scene left open when the device was lost is forgotten, or the next BeginScene would be
    // refused.
    m_bInScene = false;
    return D3D_OK;
}

// ---------------------------------------------------------------- queries

UINT Device::GetAvailableTextureMem()
{
    // What the GL reported at the start, less what this device's textures
    // and buffers hold since; 0 when the GL reported nothing.
    const std::uint64_t left = m_VideoMemory > m_TextureBytes ? m_VideoMemory - m_TextureBytes : 0;
    // The result has 32 bits, so larger amounts are capped: 8 GiB free is reported as 0xFFFFFFFF,
    // where a plain conversion would give 0. The comparison above likewise keeps the unsigned
    // subtraction from wrapping.
    return left > 0xFFFFFFFFull ? 0xFFFFFFFFu : UINT(left);
}

std::uint64_t GetVideoMemory(IDirect3DDevice8* device)
{
    // The cast is unchecked, so the pointer must be a device of this port.
    return device ? static_cast<Device*>(device)->m_VideoMemory : 0;
}

HRESULT Device::GetDirect3D(IDirect3D8** d3d)
{
    if (!d3d)
        return D3DERR_INVALIDCALL;
    m_pD3D->AddRef();
    *d3d = m_pD3D;
    return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS8* caps) { return m_pD3D->GetDeviceCaps(0, m_Type, caps); }

HRESULT Device::GetDisplayMode(D3DDISPLAYMODE* mode)
{
    if (!mode)
        return D3DERR_INVALIDCALL;
    // In a window the mode is the desktop's. In full screen it is the back buffer's, and a refresh
    // rate left at 0 is reported as 60.
    if (m_Params.Windowed)
        return m_pD3D->GetAdapterDisplayMode(0, mode);
    mode->Width = m_Params.BackBufferWidth;
    mode->Height = m_Params.BackBufferHeight;
    mode->RefreshRate = m_Params.FullScreen_RefreshRateInHz ? m_Params.FullScreen_RefreshRateInHz : 60;
    mode->Format = m_Params.BackBufferFormat;
    return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface)
{
    if (!surface || index >= m_Params.BackBufferCount)
        return D3DERR_INVALIDCALL;
    // There is one back buffer surface, and each index below BackBufferCount returns it with a
    // reference for the caller to release.
    m_pBackSurface->AddRef();
    *surface = m_pBackSurface;
    return D3D_OK;
}

// ---------------------------------------------------------------- frames

HRESULT Device::BeginScene()
{
    if (m_bInScene)
        return D3DERR_INVALIDCALL;
    m_bInScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!m_bInScene)
        return D3DERR_INVALIDCALL;
    m_bInScene = false;
    return D3D_OK;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*)
{
    // Held-back draws belong to this frame, so they are made before the swap. The rectangles, the
    // window and the dirty region given by the caller are ignored.
    DrawBehind();
    UpdateLoss();
    // Reports a loss also when only the Reset is outstanding; TestCooperativeLevel is what tells
    // the two apart.
    if (m_bNeedsReset)
        return D3DERR_DEVICELOST;
    MakeCurrent();
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m_pWindow, &dw, &dh);
    // A window without a usable drawable size gets the back buffer's, which keeps the blit
    // rectangle from being empty.
    if (dw <= 0 || dh <= 0) {
        dw = int(m_Params.BackBufferWidth);
        dh = int(m_Params.BackBufferHeight);
    }
    GLint w = GLint(m_Params.BackBufferWidth), h = GLint(m_Params.BackBufferHeight);
    if (m_bDirect) {
        // the frame is in the window already
        SDL_GL_SwapWindow(m_pWindow);
        EndFrame();
        if (dw != w || dh != h)
            LeaveWindow(); // the window changed size: the back buffer keeps its own
        return D3D_OK;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_BackFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // the back buffer holds the top row first: show it the right way up
    glBlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, (dw == w && dh == h) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_pWindow);
    EndFrame();
    // The swap left the window's framebuffer bound for drawing and the colour mask open. The next
    // draw expects its own target and the stored mask.
    BindTarget();
    ApplyRenderState(D3DRS_COLORWRITEENABLE);
    return D3D_OK;
}

// A fence after the frame's last command, in place of the oldest one: the
// GL finishes commands in order, so a signalled fence vouches for every
// frame up to its own.
void Device::EndFrame()
{
    if (m_bSync) {
        // The fences form a ring: frames kFrameFences apart share a slot, so the newer one
        // replaces the older. m_FenceFrames records which frame a slot stands for now.
        const int slot = int(m_Frame % kFrameFences);
        if (m_FrameFences[slot])
            glDeleteSync(m_FrameFences[slot]);
        m_FrameFences[slot] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        m_FenceFrames[slot] = m_Frame;
    }
    // Counts on without fences too. FrameFinished relies on m_Frame being the number of the frame
    // still under construction.
    ++m_Frame;
}

bool Device::FrameFinished(std::uint64_t frame)
{
    if (frame <= m_FinishedFrame)
        return true;
    // The frame being built has no fence yet, and without fences nothing can be proved, so the
    // answer is the cautious one.
    if (!m_bSync || frame >= m_Frame)
        return false;
    // The newest fence at or after the frame that has signalled, without
    // waiting for any.
    std::uint64_t best = 0;
    for (int i = 0; i < kFrameFences; ++i) {
        if (!m_FrameFences[i] || m_FenceFrames[i] < frame || m_FenceFrames[i] <= best)
            continue;
        // A timeout of zero only asks for the state. A fence not yet signalled is passed over and
        // can be found by a later call.
        const GLenum state = glClientWaitSync(m_FrameFences[i], 0, 0);
        if (state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED)
            best = m_FenceFrames[i];
    }
    // Asked for frame 5 with fences 5 and 6 signalled and 7 not, best becomes 6. Later questions
    // about frames up to 6 are then answered by the first test alone.
    if (best > m_FinishedFrame)
        m_FinishedFrame = best;
    return frame <= m_FinishedFrame;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if (count && !rects)
        return D3DERR_INVALIDCALL;
    if (m_bNeedsReset)
        return D3D_OK;
    DrawBehind(); // what was drawn before the clear stays under it
    MakeCurrent();
    BindTarget();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        const bool alphaOne = m_bWindowAlpha && TargetIsWindow();
        // The colour is packed as alpha, red, green, blue from the top byte down: 0x80FF0000
        // clears to red 1.0 and alpha 128 / 255. When the window's alpha must stay 1, the given
        // alpha is ignored.
        glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                     float(color & 0xFF) / 255.0f, alphaOne ? 1.0f : float(color >> 24) / 255.0f);
        // glClear obeys the write masks, which Direct3D's Clear does not, so they are opened here
        // and for depth and stencil below. The stored masks are sent again at the end.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if ((flags & D3DCLEAR_ZBUFFER) && m_pDepth) {
        mask |= GL_DEPTH_BUFFER_BIT;
        glClearDepth(z < 0.0f ? 0.0 : z > 1.0f ? 1.0 : double(z));
        glDepthMask(GL_TRUE);
    }
    if ((flags & D3DCLEAR_STENCIL) && m_pDepth) {
        mask |= GL_STENCIL_BUFFER_BIT;
        glClearStencil(GLint(stencil & 0xFF));
        glStencilMask(0xFF);
    }
    if (mask) {
        // glClear ignores the viewport, so the scissor has to confine it.
        glEnable(GL_SCISSOR_TEST);
        // the clear covers the viewport, or the given rectangles within it
        LONG vx1 = LONG(m_Viewport.X), vy1 = LONG(m_Viewport.Y);
        LONG vx2 = vx1 + LONG(m_Viewport.Width), vy2 = vy1 + LONG(m_Viewport.Height);
        // Without rectangles the loop runs once, over the viewport itself.
        DWORD n = count ? count : 1;
        for (DWORD i = 0; i < n; ++i) {
            LONG x1 = vx1, y1 = vy1, x2 = vx2, y2 = vy2;
            if (count) {
                // Each rectangle is cut to the viewport: with a viewport from 0 to 800, one from
                // 700 to 900 clears 700 to 800. One left empty is skipped, since a negative
                // scissor size is a GL error.
                x1 = std::max(x1, rects[i].x1), y1 = std::max(y1, rects[i].y1);
                x2 = std::min(x2, rects[i].x2), y2 = std::min(y2, rects[i].y2);
                if (x2 <= x1 || y2 <= y1)
                    continue;
            }
            if (TargetIsWindow()) // the window holds the bottom row first
                glScissor(x1, LONG(m_Params.BackBufferHeight) - y2, x2 - x1, y2 - y1);
            else
                glScissor(x1, y1, x2 - x1, y2 - y1);
            glClear(mask);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    // A clear of part of the target leaves older depths elsewhere, so the flag needs a full
    // viewport and no rectangles. A depth clear that misses one of the conditions turns the flag
    // off.
    if ((flags & D3DCLEAR_ZBUFFER) && m_pDepth) {
        // the whole depth buffer at the far depth: draws without it may wait
        // behind what comes next (see HoldBehind)
        m_bDepthFresh = count == 0 && z >= 1.0f && m_Viewport.X == 0 && m_Viewport.Y == 0 &&
                        m_Viewport.Width == TargetWidth() && m_Viewport.Height == TargetHeight() &&
                        (m_pTarget == nullptr || m_pTarget == m_pBackSurface);
    }
    ApplyRenderState(D3DRS_COLORWRITEENABLE);
    ApplyRenderState(D3DRS_ZWRITEENABLE);
    ApplyRenderState(D3DRS_STENCILWRITEMASK);
    return D3D_OK;
}

// ---------------------------------------------------------------- targets

HRESULT Device::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil)
{
    // Every refusal comes before the first change, so a failed call leaves the targets as they
    // were. A null target keeps the current one, while a null depth surface removes the depth.
    Surface* t = static_cast<Surface*>(target);
    Surface* d = static_cast<Surface*>(depthStencil);
    if (t && t->GetKind() == Surface::Kind::DepthStencil)
        return D3DERR_INVALIDCALL;
    if (t && t->GetKind() == Surface::Kind::TextureLevel && !(t->GetTexture()->m_Usage & D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    // (the automatic surface's renderbuffer may be still to make)
    if (d && (d->GetKind() != Surface::Kind::DepthStencil ||
              (!d->m_Renderbuffer && (d != m_pAutoDepthSurface || !m_Params.EnableAutoDepthStencil))))
        return D3DERR_INVALIDCALL;
    DrawBehind();
    m_bDepthFresh = false;
    MakeCurrent();
    // The window's framebuffer has only its own depth: the back buffer with
    // any other depth-stencil surface (or none) takes a framebuffer object.
    const Surface* newTarget = t ? t : m_pTarget;
    if (m_bDirect && (!newTarget || newTarget->GetKind() == Surface::Kind::BackBuffer) && d != m_pAutoDepthSurface)
        LeaveWindow();
    if (t && t != m_pTarget) {
        // The new surface is held before the old one is dropped. Two levels of one texture share
        // its reference count, so going from one to the other the opposite way round could destroy
        // the texture in between.
        Hold(t);
        Drop(m_pTarget);
        m_pTarget = t;
    }
    if (d != m_pDepth) {
        Hold(d);
        Drop(m_pDepth);
        m_pDepth = d;
    }
    AttachTarget();
    // the viewport becomes the whole of the new target
    D3DVIEWPORT8 vp{0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
    // Must follow the change of target, because SetViewport checks against the current target's
    // size and picks the GL position by its orientation.
    SetViewport(&vp);
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(IDirect3DSurface8** target)
{
    if (!target)
        return D3DERR_INVALIDCALL;
    Surface* s = m_pTarget ? m_pTarget : m_pBackSurface;
    s->AddRef();
    *target = s;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface8** depthStencil)
{
    if (!depthStencil)
        return D3DERR_INVALIDCALL;
    *depthStencil = nullptr;
    // The output was set to null before this, so a caller that releases what it got finds no stale
    // pointer.
    if (!m_pDepth)
        return D3DERR_NOTFOUND;
    m_pDepth->AddRef();
    *depthStencil = m_pDepth;
    return D3D_OK;
}

// ---------------------------------------------------------------- states

void Device::SetDefaultStates()
{
    MakeCurrent();
    InvalidateSentState();
    // Zero is the default of the states not named below, such as alpha blending, alpha test, fog
    // and the stencil test, which start off.
    std::memset(m_RS, 0, sizeof m_RS);
    // The depth test starts on only when the device has an automatic depth buffer.
    m_RS[D3DRS_ZENABLE] = m_Params.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    m_RS[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_RS[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    m_RS[D3DRS_ZWRITEENABLE] = TRUE;
    m_RS[D3DRS_LASTPIXEL] = TRUE;
    m_RS[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_RS[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_RS[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_RS[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_RS[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_RS[D3DRS_FOGEND] = FloatBits(1.0f);
    m_RS[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    m_RS[D3DRS_STENCILFAIL] = m_RS[D3DRS_STENCILZFAIL] = m_RS[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    m_RS[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    m_RS[D3DRS_STENCILMASK] = m_RS[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    m_RS[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    m_RS[D3DRS_CLIPPING] = TRUE;
    m_RS[D3DRS_LIGHTING] = TRUE;
    m_RS[D3DRS_COLORVERTEX] = TRUE;
    m_RS[D3DRS_LOCALVIEWER] = TRUE;
    m_RS[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    m_RS[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    m_RS[D3DRS_POINTSIZE] = FloatBits(1.0f);
    m_RS[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    m_RS[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    m_RS[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    m_RS[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    m_RS[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
    m_RS[D3DRS_COLORWRITEENABLE] = 0xF;
    m_RS[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    SetEnabled(GL_DITHER, false);
    for (DWORD s = 0; s < kD3DStageCount; ++s) {
        DWORD* t = m_TSS[s];
        std::memset(t, 0, sizeof m_TSS[s]);
        // Stage 0 multiplies the texture with the current colour and the other stages are off, so
        // a single bound texture works without further setup.
        t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_COLORARG0] = t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        t[D3DTSS_TEXCOORDINDEX] = s;
        t[D3DTSS_ADDRESSU] = t[D3DTSS_ADDRESSV] = t[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        t[D3DTSS_MAGFILTER] = t[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        t[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        t[D3DTSS_MAXANISOTROPY] = 1;
    }
    for (D3DMATRIX& m : m_World)
        m = Identity();
    m_View = m_Projection = Identity();
    for (D3DMATRIX& m : m_TextureM)
        m = Identity();
    std::memset(&m_Material, 0, sizeof m_Material);
    std::memset(m_Lights, 0, sizeof m_Lights);
    for (bool& on : m_LightOn)
        on = false;
    m_Fvf = 0;
    m_BaseVertex = 0;
    m_StreamStride = 0;

    // GL switches with no Direct3D state of their own
    glFrontFace(GL_CCW); // the image is stored top row first (or flipped by the clip control): mirrored winding
    // Specular is kept apart and added after texturing, as Direct3D does; GL's default would have
    // the texture darken it.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    // With flat shading Direct3D takes the colour of a primitive's first vertex, where GL's
    // default is the last.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glDisable(GL_SCISSOR_TEST);
    if (epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_ARB_seamless_cube_map"))
        glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Runs over every number, named or not; ApplyRenderState ignores those without a direct GL
    // counterpart. This is what brings GL in line with the array just filled.
    for (DWORD s = 0; s < kD3DRenderStateCount; ++s)
        ApplyRenderState(s);
    // Assigned without Hold or Drop: both callers come straight from CreateBackBuffer, which has
    // already set these same surfaces, so no counted surface is lost here.
    m_pTarget = m_pBackSurface;
    m_pDepth = m_Params.EnableAutoDepthStencil ? m_pAutoDepthSurface : nullptr;
    AttachTarget();
    m_Viewport = {0, 0, m_Params.BackBufferWidth, m_Params.BackBufferHeight, 0.0f, 1.0f};
    ApplyViewport();
}

void Device::ApplyRenderState(DWORD state)
{
    // Takes the value from m_RS and not from the caller, so code that changed GL directly can
    // restore a state by naming it.
    const DWORD v = m_RS[state];
    switch (state) {
    case D3DRS_ZENABLE: SetEnabled(GL_DEPTH_TEST, v != D3DZB_FALSE); break;
    case D3DRS_FILLMODE:
        glPolygonMode(GL_FRONT_AND_BACK, v == D3DFILL_POINT ? GL_POINT : v == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
        break;
    case D3DRS_SHADEMODE: glShadeModel(v == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH); break;
    case D3DRS_LINEPATTERN: {
        DWORD repeat = v & 0xFFFF;
        SetEnabled(GL_LINE_STIPPLE, repeat != 0);
        // The low word is the repeat count and the high word the pattern: 0x00FF0002 draws pattern
        // 0x00FF with each bit used twice. GL limits the factor to 256, and 0 means a solid line.
        if (repeat)
            glLineStipple(GLint(repeat > 256 ? 256 : repeat), GLushort(v >> 16));
        break;
    }
    case D3DRS_ZWRITEENABLE: glDepthMask(v ? GL_TRUE : GL_FALSE); break;
    case D3DRS_ALPHATESTENABLE: // sent by the draws, which know whether a fragment can fail it
        break;
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
        // Two Direct3D states feed one GL call, so a change of either sends both stored values. A
        // reference of 128 becomes 128 / 255, about 0.502.
        glAlphaFunc(CmpFunc(m_RS[D3DRS_ALPHAFUNC]), float(m_RS[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
        break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND: {
        DWORD src = m_RS[D3DRS_SRCBLEND], dst = m_RS[D3DRS_DESTBLEND];
        // The BOTH values fix the two factors together and the stored destination is not looked
        // at. In the ordinary case a saturating destination factor is replaced by GL_ONE.
        if (src == D3DBLEND_BOTHSRCALPHA)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else if (src == D3DBLEND_BOTHINVSRCALPHA)
            glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
        else
            glBlendFunc(BlendFactor(src), dst == D3DBLEND_SRCALPHASAT ? GL_ONE : BlendFactor(dst));
        break;
    }
    case D3DRS_CULLMODE:
        SetEnabled(GL_CULL_FACE, v == D3DCULL_CW || v == D3DCULL_CCW);
        // The stored image is mirrored, so a triangle clockwise to Direct3D is counter-clockwise
        // to GL, which glFrontFace(GL_CCW) makes the front. Culling clockwise triangles therefore
        // means culling GL's front faces.
        glCullFace(v == D3DCULL_CW ? GL_FRONT : GL_BACK);
        break;
    case D3DRS_ZFUNC: glDepthFunc(CmpFunc(v)); break;
    case D3DRS_DITHERENABLE: SetEnabled(GL_DITHER, v != 0); break;
    case D3DRS_ALPHABLENDENABLE: SetEnabled(GL_BLEND, v != 0); break;
    case D3DRS_ZBIAS: {
        bool on = v != 0;
        // GL has a separate offset switch for each polygon mode, so all three follow the bias. A
        // bias of 3 gives an offset of -6 units, and values above 16 count as 16, giving -32.
        SetEnabled(GL_POLYGON_OFFSET_FILL, on);
        SetEnabled(GL_POLYGON_OFFSET_LINE, on);
        SetEnabled(GL_POLYGON_OFFSET_POINT, on);
        // a higher bias draws in front: one bias step is two resolvable depth steps
        glPolygonOffset(0.0f, -2.0f * float(v > 16 ? 16 : v));
        break;
    }
    case D3DRS_STENCILENABLE: SetEnabled(GL_STENCIL_TEST, v != 0); break;
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
        glStencilOp(StencilOp(m_RS[D3DRS_STENCILFAIL]), StencilOp(m_RS[D3DRS_STENCILZFAIL]),
                    StencilOp(m_RS[D3DRS_STENCILPASS]));
        break;
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
        // Function, reference and mask go in one call, so a change of one sends all three. The
        // reference is cut to the 8 bits the stencil buffer has.
        glStencilFunc(CmpFunc(m_RS[D3DRS_STENCILFUNC]), GLint(m_RS[D3DRS_STENCILREF] & 0xFF), m_RS[D3DRS_STENCILMASK]);
        break;
    case D3DRS_STENCILWRITEMASK: glStencilMask(v); break;
    case D3DRS_AMBIENT: {
        float c[4] = {float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f,
                      float(v >> 24) / 255.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
        break;
    }
    case D3DRS_LOCALVIEWER: // sent by the draws, which know whether specular is seen
        break;
    case D3DRS_NORMALIZENORMALS: SetEnabled(GL_NORMALIZE, v != 0); break;
    case D3DRS_COLORWRITEENABLE:
        // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha, so 0x7 leaves alpha unwritten.
        // Alpha also stays unwritten while the window stands for a format without it, whatever the
        // state says.
        glColorMask((v & 1) ? GL_TRUE : GL_FALSE, (v & 2) ? GL_TRUE : GL_FALSE, (v & 4) ? GL_TRUE : GL_FALSE,
                    (v & 8) && !(m_bWindowAlpha && TargetIsWindow()) ? GL_TRUE : GL_FALSE);
        break;
    case D3DRS_BLENDOP: {
        GLenum eq = GL_FUNC_ADD;
        if (v == D3DBLENDOP_SUBTRACT)
            eq = GL_FUNC_SUBTRACT;
        else if (v == D3DBLENDOP_REVSUBTRACT)
            eq = GL_FUNC_REVERSE_SUBTRACT;
        else if (v == D3DBLENDOP_MIN)
            eq = GL_MIN;
        else if (v == D3DBLENDOP_MAX)
            eq = GL_MAX;
        glBlendEquation(eq);
        break;
    }
    default:
        // lighting, fog, texture factor, points, vertex blending and the rest
        // are read when drawing
        break;
    }
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // The comparison is made unsigned, so a negative value cast to the enumeration is refused as
    // well and cannot index before the array.
    if (DWORD(state) >= kD3DRenderStateCount)
        return D3DERR_INVALIDCALL;
    m_RS[state] = value;
    MakeCurrent();
    ApplyRenderState(state);
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (DWORD(state) >= kD3DRenderStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_RS[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= kD3DStageCount || DWORD(type) >= kD3DStageStateCount)
        return D3DERR_INVALIDCALL;
    // Only stored here: unlike a render state, nothing is sent to GL by this call.
    m_TSS[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= kD3DStageCount || DWORD(type) >= kD3DStageStateCount || !value)
        return D3DERR_INVALIDCALL;
    *value = m_TSS[stage][type];
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    // World matrices occupy the numbers 256 to 511, so 258 sets m_World[2]. Matrices are only
    // stored; other numbers are refused without a change.
    DWORD s = state;
    if (s == D3DTS_VIEW)
        m_View = *matrix;
    else if (s == D3DTS_PROJECTION)
        m_Projection = *matrix;
    else if (s >= D3DTS_TEXTURE0 && s < D3DTS_TEXTURE0 + kD3DStageCount)
        m_TextureM[s - D3DTS_TEXTURE0] = *matrix;
    else if (s >= 256 && s < 512)
        m_World[s - 256] = *matrix;
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    DWORD s = state;
    if (s == D3DTS_VIEW)
        *matrix = m_View;
    else if (s == D3DTS_PROJECTION)
        *matrix = m_Projection;
    else if (s >= D3DTS_TEXTURE0 && s < D3DTS_TEXTURE0 + kD3DStageCount)
        *matrix = m_TextureM[s - D3DTS_TEXTURE0];
    else if (s >= 256 && s < 512)
        *matrix = m_World[s - 256];
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

void Device::ApplyViewport()
{
    // A framebuffer object stores Direct3D's top row first, so Direct3D's Y
    // is GL's y; the window stores the bottom row first.
    GLint y = GLint(m_Viewport.Y);
    // For a window 600 high, a viewport at Y 100 with height 200 ends at row 300 from the top, so
    // GL's y is 600 - 300 = 300.
    if (TargetIsWindow())
        y = GLint(m_Params.BackBufferHeight) - GLint(m_Viewport.Y + m_Viewport.Height);
    glViewport(GLint(m_Viewport.X), y, GLsizei(m_Viewport.Width), GLsizei(m_Viewport.Height));
    glDepthRange(m_Viewport.MinZ, m_Viewport.MaxZ);
}

HRESULT Device::SetViewport(const D3DVIEWPORT8* vp)
{
    // The depth limits are tested as not within 0 to 1, which also refuses a NaN, for which every
    // comparison is false. The rectangle must lie wholly inside the current target.
    if (!vp || vp->Width == 0 || vp->Height == 0 || vp->X + vp->Width > TargetWidth() ||
        vp->Y + vp->Height > TargetHeight() || !(vp->MinZ >= 0.0f && vp->MinZ <= 1.0f) ||
        !(vp->MaxZ >= 0.0f && vp->MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    m_Viewport = *vp;
    MakeCurrent();
    ApplyViewport();
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT8* vp)
{
    if (!vp)
        return D3DERR_INVALIDCALL;
    *vp = m_Viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL8* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    m_Material = *material;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL8* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_Material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, const D3DLIGHT8* light)
{
    // A Type of 0 marks a light that has not been set, as after SetDefaultStates. Refusing it here
    // lets GetLight and LightEnable rely on that mark.
    if (index >= kMaxLights || !light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    m_Lights[index] = *light;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT8* light)
{
    if (index >= kMaxLights || !light || m_Lights[index].Type == 0)
        return D3DERR_INVALIDCALL;
    *light = m_Lights[index];
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable)
{
    if (index >= kMaxLights)
        return D3DERR_INVALIDCALL;
    // Disabling an unset light leaves it unset; only enabling one gives it the default.
    if (enable && m_Lights[index].Type == 0) {
        // a light enabled before being set is Direct3D's default: white,
        // directional, shining along +z
        D3DLIGHT8& l = m_Lights[index];
        std::memset(&l, 0, sizeof l);
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        l.Direction = {0.0f, 0.0f, 1.0f};
    }
    m_LightOn[index] = enable != 0;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable)
{
    if (index >= kMaxLights || !enable)
        return D3DERR_INVALIDCALL;
    *enable = m_LightOn[index] ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= kD3DStageCount)
        return D3DERR_INVALIDCALL;
    // The new texture is counted before the old one is released. If the same texture is set again
    // and the device holds its last reference, the other order would destroy it.
    if (texture)
        texture->AddRef();
    if (m_pTextures[stage])
        m_pTextures[stage]->Release();
    m_pTextures[stage] = texture;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture)
{
    if (stage >= kD3DStageCount || !texture)
        return D3DERR_INVALIDCALL;
    *texture = m_pTextures[stage];
    // The caller receives a reference of its own to release; an empty stage gives null and still
    // succeeds.
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT Device::SetVertexShader(DWORD fvf)
{
    m_Fvf = fvf;
    return D3D_OK;
}

HRESULT Device::GetVertexShader(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = m_Fvf;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    // One vertex stream is supported. As in SetTexture, the new buffer is counted before the old
    // one is released, so setting the same buffer again is harmless.
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    if (buffer)
        buffer->AddRef();
    if (m_pStream)
        m_pStream->Release();
    m_pStream = static_cast<VertexBuffer*>(buffer);
    m_StreamStride = stride;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride)
{
    if (stream != 0 || !buffer || !stride)
        return D3DERR_INVALIDCALL;
    *buffer = m_pStream;
    if (m_pStream)
        m_pStream->AddRef();
    *stride = m_StreamStride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
{
    if (buffer)
        buffer->AddRef();
    if (m_pIndices)
        m_pIndices->Release();
    m_pIndices = static_cast<IndexBuffer*>(buffer);
    // The base vertex belongs to the index binding and is replaced with it, also when the buffer
    // is null.
    m_BaseVertex = baseVertexIndex;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertexIndex)
{
    if (!buffer || !baseVertexIndex)
        return D3DERR_INVALIDCALL;
    *buffer = m_pIndices;
    if (m_pIndices)
        m_pIndices->AddRef();
    *baseVertexIndex = m_BaseVertex;
    return D3D_OK;
}

} // namespace port::d3d8

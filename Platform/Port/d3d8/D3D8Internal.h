// Port-internal classes behind the Direct3D 8 interfaces: the OpenGL device,
// its textures, surfaces and buffers, and the format and vertex-layout helpers
// they share. Only the d3d8 sources (and the D3DX port) include this header.
#pragma once
#include <epoxy/gl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Port/d3d8/D3D8.h"

struct SDL_Window;

namespace port::d3d8 {

// ---- formats ----
struct GlFormat {
    GLint internalFormat = 0;
    GLenum format = 0;
    GLenum type = 0;
};
// Bytes per texel, 0 for formats the port does not store.
UINT FormatBytes(D3DFORMAT format);
// GL upload description of a colour format; false when the port has none.
// The video memory the current GL context reports, bytes; 0 when it tells
// nothing (D3D8VideoMemory.cpp, apart for the window system's headers).
std::uint64_t QueryGLVideoMemory();

bool GlFormatOf(D3DFORMAT format, GlFormat* out);
bool IsTextureFormat(D3DFORMAT format);
bool IsRenderTargetFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
// Rows start on 4-byte boundaries (GL's default unpack alignment).
inline UINT RowPitch(UINT width, D3DFORMAT format) { return (width * FormatBytes(format) + 3u) & ~3u; }
// The format's rows are A8R8G8B8 words as they stand (the X byte aside).
inline bool IsArgbLayout(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }
// A compiled shader of the text, 0 (and the log to the debugger) when it
// does not compile.
GLuint CompileShader(GLenum kind, const char* text);
// The linked program of the two shaders (no vertex shader: the fixed stage),
// 0 when either fails. The shaders are released either way.
GLuint LinkProgram(GLuint fs, GLuint vs, bool needsVertex);
// Converts one row of A8R8G8B8 texels to a colour format.
void ConvertRowFromArgb(const std::uint32_t* argb, UINT count, D3DFORMAT format, BYTE* out);
// Converts one row of a colour format to A8R8G8B8.
void ConvertRowToArgb(const BYTE* in, UINT count, D3DFORMAT format, std::uint32_t* argb);
// Index i of an array of 16-bit (size 2) or 32-bit indices.
inline std::uint32_t ReadIndex(const BYTE* indices, UINT size, std::size_t i)
{
    if (size == 2) {
        std::uint16_t v;
        std::memcpy(&v, indices + 2 * i, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, indices + 4 * i, 4);
    return v;
}

// ---- flexible vertex formats ----
struct VertexLayout {
    UINT stride = 0;
    bool rhw = false;
    int betas = 0; // blend floats after the position (the last may hold indices)
    bool lastBetaUbyte4 = false;
    int normal = -1; // byte offsets, -1 when absent
    int psize = -1;
    int diffuse = -1;
    int specular = -1;
    int texCount = 0;
    int texOffset[8] = {};
    int texSize[8] = {}; // floats per set
};
VertexLayout DescribeFvf(DWORD fvf);
// Vertices a primitive count needs, 0 for an unknown type.
UINT VertexCountOf(D3DPRIMITIVETYPE type, UINT primitiveCount);

class Device;

// ---- reference counting shared by the port's objects ----
template <class Interface>
class RefCounted : public Interface {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override
    {
        ULONG left = --m_Refs;
        if (left == 0)
            delete this;
        return left;
    }
    virtual ~RefCounted() = default;

protected:
    std::atomic<ULONG> m_Refs{1};
};

// ---- surfaces ----
class Texture;

class Surface final : public IDirect3DSurface8 {
public:
    enum class Kind { BackBuffer, TextureLevel, DepthStencil };
    Surface(Device* device, Kind kind, Texture* texture, UINT level);
    ~Surface();

    HRESULT QueryInterface(REFIID, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    Kind GetKind() const { return m_Kind; }
    Texture* GetTexture() const { return m_pTexture; }
    UINT GetLevel() const { return m_Level; }
    // Depth-stencil surfaces: the GL renderbuffer and its size.
    GLuint m_Renderbuffer = 0;
    UINT m_Width = 0, m_Height = 0;
    D3DFORMAT m_Format = D3DFMT_UNKNOWN;
    bool m_bOwnRefs = false; // depth surfaces made by CreateDepthStencilSurface count themselves

private:
    Device* m_pDevice;
    Kind m_Kind;
    Texture* m_pTexture;
    UINT m_Level;
    std::atomic<ULONG> m_Refs{1};
    // back-buffer lock
    std::vector<BYTE> m_Lock;
    BYTE* m_pMapped = nullptr;         // the device's copy buffer, when the lock is in it
    std::vector<std::uint32_t> m_Argb; // the locked rectangle as A8R8G8B8, kept between locks
    RECT m_LockRect{};
    bool m_bLocked = false;
    bool m_bReadOnly = false;
};

// ---- textures ----
class Texture final : public RefCounted<IDirect3DTexture8> {
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~Texture() override;

    HRESULT GetDevice(IDirect3DDevice8** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return m_Levels; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    UINT LevelWidth(UINT level) const { return m_Width >> level ? m_Width >> level : 1; }
    UINT LevelHeight(UINT level) const { return m_Height >> level ? m_Height >> level : 1; }
    void Upload(UINT level);
    // Every texel of every level, as last uploaded, is opaque white: sampling
    // it gives exactly the white a stage without a texture reads.
    bool IsOpaqueWhite() const { return m_WhiteLevels == (m_Levels >= 32 ? ~0u : (1u << m_Levels) - 1u); }

    Device* m_pDevice;
    UINT m_Width, m_Height, m_Levels;
    DWORD m_Usage;
    D3DFORMAT m_Format;
    D3DPOOL m_Pool;
    GLuint m_Name = 0;
    // CPU copy of each level (none for render targets). An empty copy is
    // made on the level's next lock: zeros, or read back from GL when the
    // level's bit is in m_InGlOnly (the copy went after an upload).
    std::vector<std::vector<BYTE>> m_Shadow;
    std::uint32_t m_InGlOnly = 0; // bit l: level l's bytes are in GL only
    std::uint32_t m_KeepCopy = 0; // bit l: level l is locked again and keeps its copy
    std::vector<Surface*> m_Surfaces;
    std::vector<bool> m_Locked;
    std::uint32_t m_WhiteLevels = 0; // bit l: level l is opaque white
    // sampling parameters last given to GL for this texture (D3D stage states)
    DWORD m_Applied[10] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
};

// ---- buffers ----
// A GL buffer object with a copy in memory. Locks hand out the copy (so a
// lock reads back what was written); the last unlock sends the bytes locked
// for writing to GL: a static buffer with an ordinary update, a dynamic one
// without waiting for draws in flight (a discarding lock renames the GL
// storage, a no-overwrite lock writes unsynchronised).
class Buffer {
public:
    Buffer(Device* device, GLenum target, UINT length, DWORD usage, D3DPOOL pool);
    ~Buffer();
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
    HRESULT Unlock();
    bool IsDynamic() const { return (m_Usage & D3DUSAGE_DYNAMIC) != 0; }

    Device* m_pDevice;
    GLenum m_Target;
    UINT m_Length;
    DWORD m_Usage;
    D3DPOOL m_Pool;
    std::vector<BYTE> m_Shadow; // the buffer's bytes as the last unlock left them
    int m_LockCount = 0;
    GLuint m_Name = 0;
    // bytes locked for writing since the last upload: [m_DirtyLow, m_DirtyHigh)
    UINT m_DirtyLow = 0, m_DirtyHigh = 0;
    bool m_bDiscard = false;        // a lock of this round asked to discard
    bool m_bSynchronised = false;   // a writing lock of this round did not promise no-overwrite
    std::uint64_t m_DrawnFrame = 0; // the device frame that last drew from the buffer, 0 none
    // Index buffers: no index written so far is above this (it may be higher
    // than the present contents need: an overwritten index never lowers it).
    std::uint32_t m_MaxIndex = 0;
    UINT m_IndexSize = 0; // bytes of an index, 0 for a vertex buffer

private:
    void Upload();
};

class VertexBuffer final : public RefCounted<IDirect3DVertexBuffer8> {
public:
    VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override
    {
        return m_Buffer.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return m_Buffer.Unlock(); }
    Buffer m_Buffer;
    DWORD m_Fvf;
};

class IndexBuffer final : public RefCounted<IDirect3DIndexBuffer8> {
public:
    IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer() override;
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override
    {
        return m_Buffer.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return m_Buffer.Unlock(); }
    Buffer m_Buffer;
    D3DFORMAT m_Format;
};

// ---- generated programs ----
// Everything that selects a program: the two stages' ops and arguments, the
// fog kind, the specular add and the pre-transformed vertex path.
struct ProgramKey {
    std::array<BYTE, 24> bytes{};
    bool operator<(const ProgramKey& o) const { return bytes < o.bytes; }
};
struct Program {
    GLuint name = 0;
    GLint tfactor = -1, fogColor = -1, fogParams = -1, viewport = -1;
    GLint lightRange = -1;      // programs that light their vertices
    bool readsSpecular = false; // its fragments use the vertices' specular colour
};

constexpr int kStages = 2; // texture stages the port blends
constexpr int kMaxLights = 8;

// ---- the device ----
class Device final : public IDirect3DDevice8 {
public:
    Device(IDirect3D8* d3d, D3DDEVTYPE type, HWND window, DWORD behaviour);
    ~Device();
    // Makes the GL context and the back buffer; false (with the reason in
    // *result) when the window or parameters cannot be honoured.
    bool Create(D3DPRESENT_PARAMETERS* params, HRESULT* result);

    HRESULT QueryInterface(REFIID, void** object) override;
    ULONG AddRef() override { return ++m_Refs; }
    ULONG Release() override;
    // Resources count themselves here: the device lives on (without public
    // references) until the last of them is gone.
    void ResourceBorn() { ++m_Internal; }
    void ResourceGone();

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT GetDirect3D(IDirect3D8** d3d) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND overrideWindow, const RGNDATA* dirty) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** buffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** buffer) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      IDirect3DSurface8** surface) override;
    HRESULT CopyRects(IDirect3DSurface8* source, const RECT* rects, UINT count, IDirect3DSurface8* dest,
                      const POINT* points) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** target) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** depthStencil) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT GetMaterial(D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;

    HRESULT SetVertexShader(DWORD fvf) override;
    HRESULT GetVertexShader(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) override;
    HRESULT GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertexIndex) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT primitiveCount,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                   UINT stride) override;

    // ---- port-internal ----
    void MakeCurrent();
    bool IsLost() const { return m_bNeedsReset; }
    // glMapBufferRange is there (GL 3.0 or its extension).
    bool HasMapRange() const { return m_bMapRange; }
    // The frame the draws now sent belong to (frames are counted by Present
    // from 1), and whether the GL has finished every draw of a frame.
    std::uint64_t CurrentFrame() const { return m_Frame; }
    bool FrameFinished(std::uint64_t frame);
    // Binds the current render target's framebuffer.
    void BindTarget();
    // The back buffer's pixels in rect as A8R8G8B8, top row first, and the
    // same written back (the rows of rect, w x h values each).
    void ReadBackBuffer(const RECT& rect, std::uint32_t* argb);
    void WriteBackBuffer(const RECT& rect, const std::uint32_t* argb);
    // While the back buffer is the window: the buffer its copy draws from,
    // mapped for a lock (w x h values of the locked rectangle, top row
    // first, at its start; with discard, to be written only), or nullptr
    // (no copy program, or another lock holds it). Unmapping with write
    // copies the rectangle to the back buffer, as WriteBackBuffer would.
    void* MapBackBufferCopy(bool discard);
    void UnmapBackBufferCopy(const RECT& rect, bool write);
    bool IsBackBufferCopyMapped() const { return m_bCopyMapped; }
    // The back buffer is the window's own framebuffer, not a copy of it.
    bool IsBackBufferWindow() const { return m_bDirect; }
    const D3DPRESENT_PARAMETERS& Params() const { return m_Params; }
    // Resources of the DEFAULT pool alive (Reset refuses while any is).
    int m_DefaultResources = 0;
    std::uint64_t m_TextureBytes = 0;
    // The video memory the GL reported when the device was made, bytes (0:
    // it reports none; see GetVideoMemory in D3D8.h).
    std::uint64_t m_VideoMemory = 0;

private:
    void SetDefaultStates();
    void ApplyRenderState(DWORD state);
    void ApplyViewport();
    void UpdateLoss();
    bool CreateBackBuffer();
    void DestroyBackBuffer();
    void ApplyWindowMode();
    // drawing
    bool PrepareDraw(const VertexLayout& layout);
    void SendProgramUniforms(const Program& p);
    void ApplyMaterialState(const VertexLayout& layout);
    void ApplyPointState(const VertexLayout& layout);
    void BindVertices(const VertexLayout& layout, const BYTE* base, UINT stride, GLuint buffer);
    void SetPointSprites(bool on);
    void FinishDraw(const VertexLayout& layout);
    // Sends GL's alpha test for the draw of vertices [first, first + count)
    // at vertices (memory, stride apart): on as the state asks, off where
    // no fragment of the draw can fail it.
    void ApplyAlphaTest(const VertexLayout& layout, const BYTE* vertices, UINT stride, UINT first, UINT count);
    // The least alpha the program of key can give a fragment (0 to 1) when
    // its diffuse alpha is at least diffuse; 0 where it cannot tell.
    float LeastAlpha(const ProgramKey& key, float diffuse) const;
    const BYTE* BlendVertices(const VertexLayout& layout, const BYTE* base, UINT first, UINT count, UINT stride);
    Program* GetProgram(const VertexLayout& layout);
    ProgramKey MakeProgramKey(const VertexLayout& layout) const;
    // Per light, what a lighting program's uLightRange takes.
    void LightRanges(float ranges[kMaxLights]) const;
    void ApplyTransforms(bool rhw);
    void LoadBlendedModelview();
    void ApplyLights();
    void ApplyMaterial(const VertexLayout& layout);
    void ApplyTextures(bool rhw);
    void ApplySampler(Texture* texture, DWORD stage);
    bool SamplerChanged(const Texture* texture, DWORD stage) const;
    UINT TargetWidth() const;
    UINT TargetHeight() const;

    // The back buffer as the window's framebuffer 0: possible when the
    // window's buffers are the back buffer's in size and depth and what
    // Present leaves behind needs not stay (see CreateBackBuffer).
    bool CanDrawToWindow();
    // From then on the back buffer is a framebuffer object of its own,
    // holding what the window showed (until the next Reset).
    void LeaveWindow();
    bool TargetIsWindow() const
    {
        return m_bDirect && (!m_pTarget || m_pTarget->GetKind() == Surface::Kind::BackBuffer);
    }
    // Clip origin, point sprite origin and alpha writes for the bound target.
    void ApplyOrientation();
    void CreateBackColor();
    void CreateAutoDepth();
    // The program that copies a buffer's rows to the window's pixels
    // (WriteBackBuffer, back-buffer locks), made on first use; 0 when the GL
    // has none.
    GLuint CopyProgram();
    bool CopyBufferReady();
    void DrawCopy(const RECT& rect);
    GLuint m_CopyProgram = 0;
    GLuint m_CopyVertices = 0; // a vertex array object with no array
    GLuint m_CopyBuffer = 0;   // the back buffer's size; what the copy draws from
    GLuint m_CopyTexture = 0;  // the buffer as a buffer texture
    GLint m_CopyRect = -1;
    bool m_bCopyTried = false;
    bool m_bCopyMapped = false;

    void UnbindAll();
    void Hold(Surface* s);
    void Drop(Surface* s);
    bool ValidateParams(D3DPRESENT_PARAMETERS* params);
    void AttachTarget();

    std::atomic<ULONG> m_Refs{1};
    int m_Internal = 0;
    bool m_bUnbinding = false;
    IDirect3D8* m_pD3D;
    D3DDEVTYPE m_Type;
    SDL_Window* m_pWindow = nullptr;
    void* m_Context = nullptr;
    D3DPRESENT_PARAMETERS m_Params{};
    bool m_bHadFocus = false;
    bool m_bNeedsReset = false;
    bool m_bInScene = false;

    // back buffer and targets
    GLuint m_BackFbo = 0, m_BackColor = 0, m_AutoDepth = 0;
    GLuint m_TargetFbo = 0;
    // Direct3D's image is stored with its top row first in framebuffer
    // objects, so Direct3D's y is GL's y there. Drawn straight to the window
    // (framebuffer 0, bottom row first), the clip control flips the image
    // instead, which keeps the rasterisation and the winding as they were.
    bool m_bDirect = false;
    bool m_bClipControl = false;                   // glClipControl is there
    bool m_bWindowAlpha = false;                   // the window stores an alpha the back buffer format lacks
    bool m_bBackCounted = false;                   // the back buffer's bytes are in m_TextureBytes
    GLenum m_WindowBuffer = GL_BACK;               // the window buffer draws go to
    GLint m_SurfaceWidth = 0, m_SurfaceHeight = 0; // the window's buffers when the context was made
    int m_SentUpperLeft = -1;                      // the orientation last sent: -1 not yet
    Surface* m_pBackSurface = nullptr;
    Surface* m_pAutoDepthSurface = nullptr;
    Surface* m_pTarget = nullptr; // null: the back buffer
    Surface* m_pDepth = nullptr;  // current depth-stencil surface (may be null)

    // state
    DWORD m_RS[kD3DRenderStateCount] = {};
    DWORD m_TSS[kD3DStageCount][kD3DStageStateCount] = {};
    D3DMATRIX m_World[256];
    D3DMATRIX m_View, m_Projection, m_TextureM[kD3DStageCount];
    D3DVIEWPORT8 m_Viewport{};
    D3DMATERIAL8 m_Material{};
    D3DLIGHT8 m_Lights[kMaxLights]{};
    bool m_LightOn[kMaxLights] = {};
    IDirect3DBaseTexture8* m_pTextures[kD3DStageCount] = {};
    DWORD m_Fvf = 0;
    VertexBuffer* m_pStream = nullptr;
    UINT m_StreamStride = 0;
    IndexBuffer* m_pIndices = nullptr;
    UINT m_BaseVertex = 0;

    // ---- draws held back behind the frame's opaque surfaces ----
    // A frame often starts with backgrounds (a sky, a water plane) drawn
    // into a freshly cleared depth buffer without writing it, and then
    // covered for the most part by opaque, depth-writing surfaces: shading
    // them first pays for every pixel they have. Such draws are kept (state
    // and vertices) and drawn only when something else needs the colour they
    // leave: then at the far depth, tested against the depth written
    // meanwhile, so that they fill exactly the pixels nothing covered. Only
    // draws that cannot tell the difference may pass them: opaque,
    // depth-tested and depth-writing, all colour channels written.
public:
    // Draws what is held back, as it would have been drawn; every outside
    // read or change of the frame's pixels, targets or textures calls it.
    void DrawBehind();
    // Draws held back now (for tests).
    std::size_t BehindCount() const { return m_BehindCount; }

private:
    struct BehindDraw {
        D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
        UINT stride = 0, vertexCount = 0, indexCount = 0; // indexCount 0: drawn as listed
        std::vector<BYTE> vertices;
        std::vector<std::uint32_t> indices; // into vertices
        // the device's state at the draw
        DWORD rs[kD3DRenderStateCount] = {};
        DWORD tss[kD3DStageCount][kD3DStageStateCount] = {};
        D3DMATRIX world{}, view{}, projection{}, texture[kD3DStageCount]{};
        D3DVIEWPORT8 viewport{};
        D3DMATERIAL8 material{};
        D3DLIGHT8 lights[kMaxLights]{};
        bool lightOn[kMaxLights] = {};
        IDirect3DBaseTexture8* textures[kD3DStageCount] = {}; // held
        DWORD fvf = 0;
    };
    // Before a draw: holds it back when it may wait (true: nothing more to
    // do), or draws what is held back when this draw could tell.
    bool HoldBehind(D3DPRIMITIVETYPE type, const VertexLayout& layout, const BYTE* vertices, UINT stride, UINT first,
                    UINT count, const BYTE* indices, UINT indexSize, UINT indexCount);
    // Swaps the device's drawing state with the one kept in draw.
    void SwapBehindState(BehindDraw& draw);
    void DropBehind();
    std::vector<BehindDraw> m_Behind;
    std::size_t m_BehindCount = 0;
    // The depth buffer holds its whole clear to the far depth, untouched by
    // any draw since (held-back draws test depth but never write it).
    bool m_bDepthFresh = false;

    // Hands the draw to the draw observer when one is set.
    void Report(D3DPRIMITIVETYPE type, const BYTE* vertices, UINT stride, UINT first, UINT count, const BYTE* indices,
                UINT indexSize, UINT indexCount, bool blended);

    std::map<ProgramKey, Program> m_Programs;
    std::vector<float> m_BlendScratch;
    bool m_bAnisotropy = false;
    bool m_bMapRange = false;
    // Fences set at the end of the last presented frames (GL sync objects,
    // when the GL has them), the frame each ends, and the last frame known
    // finished.
    static constexpr int kFrameFences = 4;
    GLsync m_FrameFences[kFrameFences] = {};
    std::uint64_t m_FenceFrames[kFrameFences] = {};
    std::uint64_t m_Frame = 1, m_FinishedFrame = 0;
    bool m_bSync = false;
    void EndFrame();
public:
    // Forgets what the draws sent: the next draw sends everything again.
    void InvalidateSentState()
    {
        m_Sent = SentState{};
        m_SentUniforms.clear();
        m_SentUpperLeft = -1;
        m_bArraysSent = false;
        m_AlphaTestSent = -1;
    }
    // A GL buffer goes: arrays set up from it are gone with it.
    void ForgetArrays() { m_bArraysSent = false; }
    // Something outside the draws bound textures (uploads, new or deleted
    // textures): the next draw binds its stages' textures again.
    void ForgetTextureBindings() { m_Sent.texturesValid = false; }

private:
    unsigned m_ClientArrays = 0; // vertex arrays switched on: position, normal, colours, texture sets
    ProgramKey m_DrawKey;        // the key of the program the draw being prepared uses
    int m_AlphaTestSent = -1;    // GL's alpha test as last sent, -1 unknown
    // What the draws last sent to GL, so that a draw sends only what changed.
    struct SentState {
        bool valid = false; // matrices and lights
        GLuint program = ~0u;
        int localViewer = -1; // GL's local viewer as last sent
        D3DMATRIX projection{}, view{}, modelview{};
        bool modelviewValid = false;
        D3DLIGHT8 lights[kMaxLights]{};
        bool lightOn[kMaxLights] = {};
        D3DMATRIX texture[kStages]{};
        bool textureIdentity[kStages] = {};
        bool materialValid = false;
        DWORD materialKey[7] = {};
        D3DMATERIAL8 material{};
        bool pointsValid = false;
        float points[7] = {};
        bool texturesValid = false;
        GLuint textures[kStages] = {}; // bound on each stage's unit
    } m_Sent;
    struct SentUniforms {
        bool valid = false;
        float values[14 + kMaxLights] = {}; // the light ranges last, for programs that light
    };
    std::map<GLuint, SentUniforms> m_SentUniforms; // by program
    // The vertex arrays the last draw set up.
    struct SentArrays {
        GLuint buffer;
        const BYTE* base;
        UINT stride;
        unsigned want;
        int rhw, normal, diffuse, specular;
        int texOffset[kStages], texSize[kStages];
    } m_SentArrays{};
    bool m_bArraysSent = false;

public:
    static std::atomic<bool> s_bSimulatedLoss;
};

} // namespace port::d3d8

// Textures (a CPU copy of each locked level in the Direct3D format, uploaded
// to GL on unlock; one written once lives in GL alone until locked again),
// render-target textures (GL only), surfaces (texture levels, the
// back buffer read back through the device, depth-stencil renderbuffers)
// and vertex and index buffers (GL buffer objects with a copy in memory).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "Port/d3d8/D3D8Internal.h"

namespace port::d3d8 {

// ---------------------------------------------------------------- surfaces

Surface::Surface(Device* device, Kind kind, Texture* texture, UINT level)
    : m_pDevice(device), m_Kind(kind), m_pTexture(texture), m_Level(level)
{
}

Surface::~Surface()
{
    if (m_bOwnRefs) {
        m_pDevice->MakeCurrent();
        if (m_Renderbuffer)
            glDeleteRenderbuffers(1, &m_Renderbuffer);
        --m_pDevice->m_DefaultResources;
        m_pDevice->ResourceGone();
    }
}

HRESULT Surface::QueryInterface(REFIID, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return E_NOINTERFACE;
}

// Levels share their texture's count and the back buffer the device's, as
// Direct3D's contained surfaces do.
ULONG Surface::AddRef()
{
    if (m_bOwnRefs)
        return ++m_Refs;
    if (m_Kind == Kind::TextureLevel)
        return m_pTexture->AddRef();
    return m_pDevice->AddRef();
}

ULONG Surface::Release()
{
    if (m_bOwnRefs) {
        ULONG left = --m_Refs;
        if (left == 0)
            delete this;
        return left;
    }
    if (m_Kind == Kind::TextureLevel)
        return m_pTexture->Release();
    return m_pDevice->Release();
}

HRESULT Surface::GetDevice(IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_pDevice->AddRef();
    *device = m_pDevice;
    return D3D_OK;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    if (m_Kind == Kind::TextureLevel)
        return m_pTexture->GetLevelDesc(m_Level, desc);
    std::memset(desc, 0, sizeof *desc);
    desc->Type = D3DRTYPE_SURFACE;
    desc->Pool = D3DPOOL_DEFAULT;
    if (m_Kind == Kind::BackBuffer) {
        const D3DPRESENT_PARAMETERS& pp = m_pDevice->Params();
        desc->Format = pp.BackBufferFormat;
        desc->Usage = D3DUSAGE_RENDERTARGET;
        desc->Width = pp.BackBufferWidth;
        desc->Height = pp.BackBufferHeight;
        desc->Size = RowPitch(desc->Width, desc->Format) * desc->Height;
    } else {
        desc->Format = m_Format;
        desc->Usage = D3DUSAGE_DEPTHSTENCIL;
        desc->Width = m_Width;
        desc->Height = m_Height;
        desc->Size = m_Width * m_Height * 4;
    }
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (m_Kind == Kind::TextureLevel)
        return m_pTexture->LockRect(m_Level, locked, rect, flags);
    if (m_Kind != Kind::BackBuffer || !locked || m_bLocked)
        return D3DERR_INVALIDCALL;
    const D3DPRESENT_PARAMETERS& pp = m_pDevice->Params();
    if (!(pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER))
        return D3DERR_INVALIDCALL;
    RECT r{0, 0, LONG(pp.BackBufferWidth), LONG(pp.BackBufferHeight)};
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > r.right || rect->bottom > r.bottom ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        r = *rect;
    }
    UINT w = UINT(r.right - r.left), h = UINT(r.bottom - r.top);
    UINT pitch = RowPitch(w, pp.BackBufferFormat);
    // The 32-bit rows of a back buffer that is the window are locked where
    // the window's copy takes them from; other rows in memory of the lock.
    m_pMapped = IsArgbLayout(pp.BackBufferFormat)
                    ? static_cast<BYTE*>(m_pDevice->MapBackBufferCopy((flags & D3DLOCK_DISCARD) != 0))
                    : nullptr;
    if (!m_pMapped)
        m_Lock.resize(std::size_t(pitch) * h);
    BYTE* bits = m_pMapped ? m_pMapped : m_Lock.data();
    // read as A8R8G8B8 rows, top row first, then convert to the back
    // buffer's format (the 32-bit formats are those rows already); a
    // discarding lock (the caller writes every pixel of the rectangle)
    // reads nothing
    if (!(flags & D3DLOCK_DISCARD)) {
        if (IsArgbLayout(pp.BackBufferFormat)) {
            m_pDevice->ReadBackBuffer(r, reinterpret_cast<std::uint32_t*>(bits));
        } else {
            m_Argb.resize(std::size_t(w) * h);
            m_pDevice->ReadBackBuffer(r, m_Argb.data());
            for (UINT y = 0; y < h; ++y)
                ConvertRowFromArgb(m_Argb.data() + std::size_t(y) * w, w, pp.BackBufferFormat,
                                   m_Lock.data() + std::size_t(y) * pitch);
        }
    }
    m_LockRect = r;
    m_bLocked = true;
    m_bReadOnly = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = INT(pitch);
    locked->pBits = bits;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (m_Kind == Kind::TextureLevel)
        return m_pTexture->UnlockRect(m_Level);
    if (m_Kind != Kind::BackBuffer || !m_bLocked)
        return D3DERR_INVALIDCALL;
    m_bLocked = false;
    BYTE* const mapped = std::exchange(m_pMapped, nullptr);
    if (mapped && !m_pDevice->IsBackBufferCopyMapped())
        return D3D_OK; // a reset while locked took the buffer and what was in it
    if (m_bReadOnly) {
        if (mapped)
            m_pDevice->UnmapBackBufferCopy(m_LockRect, false);
        return D3D_OK;
    }
    const D3DPRESENT_PARAMETERS& pp = m_pDevice->Params();
    UINT w = UINT(m_LockRect.right - m_LockRect.left), h = UINT(m_LockRect.bottom - m_LockRect.top);
    UINT pitch = RowPitch(w, pp.BackBufferFormat);
    if (IsArgbLayout(pp.BackBufferFormat)) {
        // Converted where they are: what the lock handed out is not kept
        // (the next lock reads the back buffer again or is discarded).
        BYTE* const bits = mapped ? mapped : m_Lock.data();
        if (pp.BackBufferFormat == D3DFMT_X8R8G8B8)
            for (std::size_t i = 0; i < std::size_t(w) * h; ++i)
                bits[4 * i + 3] = 0xFF;
        if (mapped)
            m_pDevice->UnmapBackBufferCopy(m_LockRect, true);
        else
            m_pDevice->WriteBackBuffer(m_LockRect, reinterpret_cast<const std::uint32_t*>(bits));
        return D3D_OK;
    }
    m_Argb.resize(std::size_t(w) * h);
    for (UINT y = 0; y < h; ++y)
        ConvertRowToArgb(m_Lock.data() + std::size_t(y) * pitch, w, pp.BackBufferFormat,
                         m_Argb.data() + std::size_t(y) * w);
    m_pDevice->WriteBackBuffer(m_LockRect, m_Argb.data());
    return D3D_OK;
}

// ---------------------------------------------------------------- textures

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_pDevice(device), m_Width(width), m_Height(height), m_Levels(levels), m_Usage(usage), m_Format(format),
      m_Pool(pool)
{
    UINT full = 1;
    for (UINT m = std::max(width, height); m > 1; m >>= 1)
        ++full;
    if (m_Levels == 0 || m_Levels > full)
        m_Levels = full;
    device->ResourceBorn();
    if (pool == D3DPOOL_DEFAULT)
        ++device->m_DefaultResources;
    GlFormat gl;
    GlFormatOf(format, &gl);
    bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
    if (target) // render targets draw with alpha when the format has it
        gl.internalFormat = (format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5) ? GL_RGBA8 : GL_RGB8;
    m_Surfaces.assign(m_Levels, nullptr);
    m_Locked.assign(m_Levels, false);
    // Each level starts as zeros. Its copy in memory is made on its first
    // lock (see LockRect), from zeros read off pages never written.
    std::unique_ptr<BYTE, decltype(&std::free)> zeros(nullptr, &std::free);
    if (!target) {
        m_Shadow.resize(m_Levels);
        zeros.reset(static_cast<BYTE*>(std::calloc(std::size_t(RowPitch(width, format)) * height + 4, 1)));
    }
    device->MakeCurrent();
    glGenTextures(1, &m_Name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_Name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (UINT l = 0; l < m_Levels; ++l) {
        UINT w = LevelWidth(l), h = LevelHeight(l);
        const void* data = nullptr;
        if (!target) {
            if (zeros) {
                data = zeros.get();
            } else { // no room for the zeros at once: the level keeps its copy from the start
                m_Shadow[l].assign(std::size_t(RowPitch(w, format)) * h, 0);
                data = m_Shadow[l].data();
            }
        }
        glTexImage2D(GL_TEXTURE_2D, GLint(l), gl.internalFormat, GLsizei(w), GLsizei(h), 0, gl.format, gl.type, data);
        device->m_TextureBytes += std::uint64_t(w) * h * 4u;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(m_Levels - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_pDevice->ForgetTextureBindings();
}

Texture::~Texture()
{
    m_pDevice->MakeCurrent();
    glDeleteTextures(1, &m_Name);
    m_pDevice->ForgetTextureBindings(); // GL unbinds it; its name may come back
    for (UINT l = 0; l < m_Levels; ++l)
        m_pDevice->m_TextureBytes -= std::uint64_t(LevelWidth(l)) * LevelHeight(l) * 4u;
    for (Surface* s : m_Surfaces)
        delete s;
    if (m_Pool == D3DPOOL_DEFAULT)
        --m_pDevice->m_DefaultResources;
    m_pDevice->ResourceGone();
}

HRESULT Texture::GetDevice(IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_pDevice->AddRef();
    *device = m_pDevice;
    return D3D_OK;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= m_Levels || !desc)
        return D3DERR_INVALIDCALL;
    std::memset(desc, 0, sizeof *desc);
    desc->Format = m_Format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_Usage;
    desc->Pool = m_Pool;
    desc->Width = LevelWidth(level);
    desc->Height = LevelHeight(level);
    desc->Size = RowPitch(desc->Width, m_Format) * desc->Height;
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface)
{
    if (level >= m_Levels || !surface)
        return D3DERR_INVALIDCALL;
    if (!m_Surfaces[level])
        m_Surfaces[level] = new Surface(m_pDevice, Surface::Kind::TextureLevel, this, level);
    AddRef();
    *surface = m_Surfaces[level];
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    // render targets live only in GL: not lockable, as in Direct3D
    if (level >= m_Levels || !locked || m_Shadow.empty() || m_Locked[level])
        return D3DERR_INVALIDCALL;
    UINT w = LevelWidth(level), h = LevelHeight(level);
    UINT pitch = RowPitch(w, m_Format);
    std::size_t offset = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || UINT(rect->right) > w || UINT(rect->bottom) > h ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        offset = std::size_t(rect->top) * pitch + std::size_t(rect->left) * FormatBytes(m_Format);
    }
    std::vector<BYTE>& copy = m_Shadow[level];
    if (copy.empty()) {
        copy.assign(std::size_t(pitch) * h, 0);
        if (m_InGlOnly & (1u << level)) {
            // Its bytes went to GL alone after the last unlock: read back,
            // and kept from now on, since the texture is locked again.
            GlFormat gl;
            GlFormatOf(m_Format, &gl);
            m_pDevice->MakeCurrent();
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, m_Name);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glGetTexImage(GL_TEXTURE_2D, GLint(level), gl.format, gl.type, copy.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            m_pDevice->ForgetTextureBindings();
            m_InGlOnly &= ~(1u << level);
            m_KeepCopy |= 1u << level;
        }
    }
    m_Locked[level] = true;
    locked->Pitch = INT(pitch);
    locked->pBits = copy.data() + offset;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level >= m_Levels || !m_Locked[level])
        return D3DERR_INVALIDCALL;
    m_Locked[level] = false;
    Upload(level);
    return D3D_OK;
}

void Texture::Upload(UINT level)
{
    GlFormat gl;
    if (m_Shadow.empty() || !GlFormatOf(m_Format, &gl))
        return;
    m_pDevice->DrawBehind(); // draws held back sample what the texture held
    m_pDevice->MakeCurrent();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_Name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(LevelWidth(level)), GLsizei(LevelHeight(level)),
                    gl.format, gl.type, m_Shadow[level].data());
    glBindTexture(GL_TEXTURE_2D, 0);
    m_pDevice->ForgetTextureBindings();
    // Opaque white is every bit of every texel set, in the formats whose
    // channels then all read 1 (alpha too, or none to read). The bytes that
    // pad a row are not texels; the scan stops at the first other byte.
    bool white = false;
    switch (m_Format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: {
        const std::size_t pitch = RowPitch(LevelWidth(level), m_Format);
        const std::size_t row = std::size_t(LevelWidth(level)) * FormatBytes(m_Format);
        const BYTE* texels = m_Shadow[level].data();
        white = level < 32;
        for (UINT y = 0; white && y < LevelHeight(level); ++y)
            white = std::all_of(texels + y * pitch, texels + y * pitch + row, [](BYTE b) { return b == 0xFF; });
        break;
    }
    default: break;
    }
    if (level < 32)
        m_WhiteLevels = white ? m_WhiteLevels | (1u << level) : m_WhiteLevels & ~(1u << level);
    // Most textures are written once, when they are loaded: the copy goes
    // where GL gives its bytes back exactly, until a second lock shows that
    // the texture is written again.
    if (level < 32 && m_Format == D3DFMT_A8R8G8B8 && !(m_KeepCopy & (1u << level))) {
        std::vector<BYTE>().swap(m_Shadow[level]);
        m_InGlOnly |= 1u << level;
    }
}

// ---------------------------------------------------------------- buffers

Buffer::Buffer(Device* device, GLenum target, UINT length, DWORD usage, D3DPOOL pool)
    : m_pDevice(device), m_Target(target), m_Length(length), m_Usage(usage), m_Pool(pool)
{
    m_Shadow.assign(length, 0);
    device->ResourceBorn();
    if (pool == D3DPOOL_DEFAULT)
        ++device->m_DefaultResources;
    device->MakeCurrent();
    glGenBuffers(1, &m_Name);
    glBindBuffer(m_Target, m_Name);
    glBufferData(m_Target, GLsizeiptr(length), m_Shadow.data(), IsDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(m_Target, 0);
}

Buffer::~Buffer()
{
    m_pDevice->MakeCurrent();
    glDeleteBuffers(1, &m_Name);
    m_pDevice->ForgetArrays();
    if (m_Pool == D3DPOOL_DEFAULT)
        --m_pDevice->m_DefaultResources;
    m_pDevice->ResourceGone();
}

// Every lock hands out the memory copy at once: a discarding or
// no-overwrite lock needs no renaming here, the upload on unlock takes care
// of the draws still reading the GL storage.
HRESULT Buffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags)
{
    if (!data || offset > m_Length || (size && size > m_Length - offset))
        return D3DERR_INVALIDCALL;
    if (!(flags & D3DLOCK_READONLY)) {
        const UINT end = size ? offset + size : m_Length;
        if (m_DirtyHigh == m_DirtyLow) {
            m_DirtyLow = offset;
            m_DirtyHigh = end;
        } else {
            m_DirtyLow = std::min(m_DirtyLow, offset);
            m_DirtyHigh = std::max(m_DirtyHigh, end);
        }
        if (flags & D3DLOCK_DISCARD)
            m_bDiscard = true;
        else if (!(flags & D3DLOCK_NOOVERWRITE))
            m_bSynchronised = true;
    }
    ++m_LockCount;
    *data = m_Shadow.data() + offset;
    return D3D_OK;
}

HRESULT Buffer::Unlock()
{
    if (m_LockCount == 0)
        return D3DERR_INVALIDCALL;
    if (--m_LockCount == 0 && m_DirtyHigh > m_DirtyLow)
        Upload();
    return D3D_OK;
}

void Buffer::Upload()
{
    const UINT low = m_DirtyLow, bytes = m_DirtyHigh - m_DirtyLow;
    if (m_IndexSize != 0) {
        // Draws check their indices against the highest one written: look
        // at the whole indices the written bytes touch.
        const UINT first = low / m_IndexSize, last = (m_DirtyHigh + m_IndexSize - 1) / m_IndexSize;
        const UINT count = std::min(last, m_Length / m_IndexSize);
        for (UINT i = first; i < count; ++i)
            m_MaxIndex = std::max(m_MaxIndex, ReadIndex(m_Shadow.data(), m_IndexSize, i));
    }
    m_pDevice->MakeCurrent();
    glBindBuffer(m_Target, m_Name);
    const BYTE* source = m_Shadow.data() + low;
    if (IsDynamic() && m_bDiscard && !m_bSynchronised && !m_pDevice->FrameFinished(m_DrawnFrame)) {
        // New storage for the whole buffer: draws in flight keep the old one.
        // (Once the GL has finished every frame that drew from the buffer,
        // the bytes are written in place below, without new storage: a
        // buffer rewritten in each frame is then not reallocated in each.)
        glBufferData(m_Target, GLsizeiptr(m_Length), nullptr, GL_STREAM_DRAW);
        glBufferSubData(m_Target, GLintptr(low), GLsizeiptr(bytes), source);
    } else if (IsDynamic() && !m_bSynchronised && m_pDevice->HasMapRange()) {
        // The caller promised not to touch what draws in flight read.
        void* target = glMapBufferRange(m_Target, GLintptr(low), GLsizeiptr(bytes),
                                        GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (target) {
            std::memcpy(target, source, bytes);
            glUnmapBuffer(m_Target);
        } else {
            glBufferSubData(m_Target, GLintptr(low), GLsizeiptr(bytes), source);
        }
    } else {
        glBufferSubData(m_Target, GLintptr(low), GLsizeiptr(bytes), source);
    }
    glBindBuffer(m_Target, 0);
    m_DirtyLow = m_DirtyHigh = 0;
    m_bDiscard = m_bSynchronised = false;
}

VertexBuffer::VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_Buffer(device, GL_ARRAY_BUFFER, length, usage, pool), m_Fvf(fvf)
{
}

VertexBuffer::~VertexBuffer() = default;

HRESULT VertexBuffer::GetDevice(IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_Buffer.m_pDevice->AddRef();
    *device = m_Buffer.m_pDevice;
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = m_Buffer.m_Usage;
    desc->Pool = m_Buffer.m_Pool;
    desc->Size = m_Buffer.m_Length;
    desc->FVF = m_Fvf;
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_Buffer(device, GL_ELEMENT_ARRAY_BUFFER, length, usage, pool), m_Format(format)
{
    m_Buffer.m_IndexSize = format == D3DFMT_INDEX32 ? 4 : 2;
}

IndexBuffer::~IndexBuffer() = default;

HRESULT IndexBuffer::GetDevice(IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_Buffer.m_pDevice->AddRef();
    *device = m_Buffer.m_pDevice;
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = m_Format;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = m_Buffer.m_Usage;
    desc->Pool = m_Buffer.m_Pool;
    desc->Size = m_Buffer.m_Length;
    return D3D_OK;
}

// ---------------------------------------------------------------- creation

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture8** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || width > 4096 || height > 4096 || pool == D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    if (!IsTextureFormat(format))
        return D3DERR_INVALIDCALL;
    if (usage & D3DUSAGE_RENDERTARGET) {
        if (pool != D3DPOOL_DEFAULT || !IsRenderTargetFormat(format))
            return D3DERR_INVALIDCALL;
        levels = 1;
    }
    *texture = new Texture(this, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || pool == D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    *buffer = new VertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || pool == D3DPOOL_SCRATCH || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *buffer = new IndexBuffer(this, length, usage, format, pool);
    return D3D_OK;
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
                                          IDirect3DSurface8** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || !IsDepthFormat(format))
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    Surface* s = new Surface(this, Surface::Kind::DepthStencil, nullptr, 0);
    s->m_bOwnRefs = true;
    s->m_Width = width;
    s->m_Height = height;
    s->m_Format = format;
    ResourceBorn();
    ++m_DefaultResources;
    glGenRenderbuffers(1, &s->m_Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s->m_Renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(width), GLsizei(height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    *surface = s;
    return D3D_OK;
}

HRESULT Device::CopyRects(IDirect3DSurface8* source, const RECT* rects, UINT count, IDirect3DSurface8* dest,
                          const POINT* points)
{
    if (!source || !dest || source == dest)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC sd, dd;
    if (FAILED(source->GetDesc(&sd)) || FAILED(dest->GetDesc(&dd)) || sd.Format != dd.Format)
        return D3DERR_INVALIDCALL;
    RECT whole{0, 0, LONG(sd.Width), LONG(sd.Height)};
    UINT n = rects ? count : 1;
    UINT bpp = FormatBytes(sd.Format);
    if (bpp == 0)
        return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < n; ++i) {
        RECT r = rects ? rects[i] : whole;
        POINT p = points ? points[i] : POINT{r.left, r.top};
        if (!rects)
            p = POINT{0, 0};
        LONG w = r.right - r.left, h = r.bottom - r.top;
        if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > LONG(sd.Width) || r.bottom > LONG(sd.Height) ||
            p.x < 0 || p.y < 0 || p.x + w > LONG(dd.Width) || p.y + h > LONG(dd.Height))
            return D3DERR_INVALIDCALL;
        RECT dr{p.x, p.y, p.x + w, p.y + h};
        D3DLOCKED_RECT sl, dl;
        if (FAILED(source->LockRect(&sl, &r, D3DLOCK_READONLY)))
            return D3DERR_INVALIDCALL;
        if (FAILED(dest->LockRect(&dl, &dr, 0))) {
            source->UnlockRect();
            return D3DERR_INVALIDCALL;
        }
        for (LONG y = 0; y < h; ++y)
            std::memcpy(static_cast<BYTE*>(dl.pBits) + std::size_t(y) * dl.Pitch,
                        static_cast<const BYTE*>(sl.pBits) + std::size_t(y) * sl.Pitch, std::size_t(w) * bpp);
        dest->UnlockRect();
        source->UnlockRect();
    }
    return D3D_OK;
}

} // namespace port::d3d8

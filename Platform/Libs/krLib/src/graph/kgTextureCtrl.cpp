/*
 * Creates Direct3D 8 textures from files, images or a bare size, shares them through
 * reference-counted handles and renders into them. A handle finds its object through the table;
 * the objects also form one linked list, which the name search and the device loss and restore
 * calls walk. On first creation the size and colour type pass through the load hook, then through
 * the device's limits, and the description of the created level 0 is what the object reports
 * afterwards. Pixel access is bracketed by Lock and Unlock, drawing into a texture by BeginRender
 * and EndRender.
 */
#include "graph/kgTextureCtrl.h"

#include <cstring>

#include "Port/d3d8/D3D8.h"
#include "Port/d3dx/D3DXTexture.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgPrimitiveBatcher.h"
#include "graph/kgTextureLoadHook.h"
#include "graph/kgVertexCtrl.h"
#include "graph/kgViewPortCtrl.h"

namespace {

kgEngineDx8* TextureEngine() { return kgTableEngine<kgTextureCtrl, &kgTextureTable>(); }

} // namespace

using namespace port;

namespace {

// Null while there is no engine; the callers test for it, so textures can be set up and destroyed
// without a device.
IDirect3DDevice8* TextureDevice() { return TextureEngine() ? TextureEngine()->GetDevice() : nullptr; }

// The largest power of two not above v: 1000 gives 512, 1024 stays 1024, and 0 gives 1. Comparing
// with v / 2 keeps the shift from overflowing for values of 0x80000000 and more.
std::uint32_t FloorPowerOfTwo(std::uint32_t v)
{
    std::uint32_t p = 1;
    while (p <= v / 2)
        p <<= 1;
    return p;
}

} // namespace

// ---------------------------------------------------------------- kgTextureDx8

kgTextureDx8* kgTextureDx8::s_pFirst = nullptr;

// Links the new object at the head of the list. The reference count is 0 until one of the create
// functions sets it to 1.
kgTextureDx8::kgTextureDx8()
{
    m_RefCount = 0;
    m_pNext = s_pFirst;
    if (s_pFirst)
        s_pFirst->m_pPrev = this;
    s_pFirst = this;
}

kgTextureDx8::~kgTextureDx8()
{
    // An open lock must end first: Unlock writes to the locked level and calls the texture, which
    // may be gone after the Release below.
    Unlock();
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
    // An object without a predecessor is the head, so the list start moves on to its successor.
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else
        s_pFirst = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
}

// The render calls exist on plain textures too, because handles reach every object through a
// kgTextureDx8 pointer. On a plain texture they only report the mistake.
void kgTextureDx8::RenderOnly() const
{
    krREPORT(krERR_FAILED, "Invalid call for a texture, choose a render texture !");
}
void kgTextureDx8::BeginRender(const kgViewportID*) { RenderOnly(); }
void kgTextureDx8::EndRender() { RenderOnly(); }
void kgTextureDx8::SetClearColor(kgColor) { RenderOnly(); }
void kgTextureDx8::SetClearZ(float) { RenderOnly(); }
void kgTextureDx8::SetClearStencil(std::uint32_t) { RenderOnly(); }

namespace {
kgTextureLoadHook s_TextureLoadHook = nullptr;
std::intptr_t s_TextureLoadUser = 0;
// A hook that keeps answering true is not asked again past this many calls,
// so that a faulty one cannot hang the loading of a texture.
constexpr int kMaxTextureHookCalls = 16;
} // namespace

bool g_bTextureReduction = true;

void kgSetTextureLoadHook(kgTextureLoadHook hook, std::intptr_t user)
{
    s_TextureLoadHook = hook;
    s_TextureLoadUser = user;
}

kgTextureLoadHook kgGetTextureLoadHook() { return s_TextureLoadHook; }

// Lets the installed hook change colour type and size, asking again while it answers true. The
// hook sees the type first requested on every call, while the chosen type and the size carry over
// from call to call. A hook that halves the size and answers true twice, then answers false
// without a change, takes 1024 down to 256. Changes made in the call that answers false count as
// well.
void kgApplyTextureLoadHook(const char* name, std::int32_t& colorType, std::uint32_t& width, std::uint32_t& height)
{
    if (!s_TextureLoadHook)
        return;
    const int requested = colorType;
    int chosen = colorType;
    // The hook works with signed sizes, so larger values are capped at 0x7FFFFFFF first; a result
    // of zero or less becomes 1 afterwards.
    std::int32_t w = width > 0x7FFFFFFFu ? 0x7FFFFFFF : std::int32_t(width);
    std::int32_t h = height > 0x7FFFFFFFu ? 0x7FFFFFFF : std::int32_t(height);
    for (int call = 0; call < kMaxTextureHookCalls; ++call)
        if (!s_TextureLoadHook(name, requested, &chosen, &w, &h, s_TextureLoadUser))
            break;
    colorType = chosen;
    width = w > 0 ? std::uint32_t(w) : 1u;
    height = h > 0 ? std::uint32_t(h) : 1u;
}

// Fits a request to the device. The maximum is applied before rounding down to a power of two, so
// the result cannot exceed it: with a limit of 2048, a width of 3000 becomes 2048 and a width of
// 1000 becomes 512. A reported maximum of 0 counts as no limit. Without an engine only the
// rounding takes place.
void kgTextureDx8::ChooseFormatAndSize(const char*, std::int32_t& colorType, std::uint32_t& width,
                                       std::uint32_t& height)
{
    if (width == 0)
        width = 1;
    if (height == 0)
        height = 1;
    if (TextureEngine()) {
        const std::uint32_t maxW = TextureEngine()->GetMaxTextureWidth();
        const std::uint32_t maxH = TextureEngine()->GetMaxTextureHeight();
        if (maxW && width > maxW)
            width = maxW;
        if (maxH && height > maxH)
            height = maxH;
    }
    width = FloorPowerOfTwo(width);
    height = FloorPowerOfTwo(height);
    if (TextureEngine() && !TextureEngine()->IsTextureFormatSupported(colorType))
        colorType = TextureEngine()->ChooseTextureFormat(colorType);
}

// Takes type and size from the created texture, as they may differ from the request. The fields
// keep their values if there is no texture or the query fails.
void kgTextureDx8::ReadLevel0()
{
    D3DSURFACE_DESC desc;
    if (m_pTexture && m_pTexture->GetLevelDesc(0, &desc) == D3D_OK) {
        m_ColorType = kgColorTypeDx8::FromD3DFormat(desc.Format);
        m_TextureWidth = desc.Width;
        m_TextureHeight = desc.Height;
    }
}

// Tries the name as given, then the data file search, then the fall-back picture, and at last a
// single texel made in memory, so the steps below always have an image to work on.
void kgTextureDx8::CreateFromFile(const char* name, std::uint32_t mipLevels)
{
    kgImageClass image;
    bool loaded = image.Load(name);
    if (!loaded) {
        krString found;
        krFileFunc::FindDataFile(found, krString(name));
        loaded = image.Load(found.GetText());
    }
    if (!loaded) {
        krREPORT(krERR_WARNING, "Unable to read: %s", name);
        krString fallBack;
        krFileFunc::FindDataFile(fallBack, krString(kgNO_IMAGE_FILE));
        loaded = image.Load(fallBack.GetText());
    }
    if (!loaded) {
        // Not even the fall-back picture: one opaque magenta texel.
        krREPORT(krERR_FAILED, "Unable to read: %s", kgNO_IMAGE_FILE);
        image.Create(1, 1, kgCOLOR_A8R8G8B8);
        const std::uint32_t magenta = 0xFFFF00FFu;
        std::memcpy(image.GetPixels(), &magenta, 4);
    }
    // The picture's own size is kept before the hook and the device limits change it; ReadLevel0
    // later records the size of the texture.
    m_ImageWidth = image.GetWidth();
    m_ImageHeight = image.GetHeight();
    std::int32_t type = image.GetColorType();
    std::uint32_t width = m_ImageWidth, height = m_ImageHeight;
    kgApplyTextureLoadHook(name, type, width, height);
    ChooseFormatAndSize(name, type, width, height);
    if (type != image.GetColorType() && !image.ChangeColorType(image, type))
        krREPORT(krERR_FAILED, "Unable to convert %s to colour type %d", name, type);
    if ((width != image.GetWidth() || height != image.GetHeight()) && !image.ChangeSize(image, width, height))
        krREPORT(krERR_FAILED, "Unable to resize %s to %ux%u", name, width, height);
    IDirect3DDevice8* device = TextureDevice();
    // Managed textures are kept by Direct3D in system memory as well, so they outlive a device
    // reset without being loaded again.
    if (device && device->CreateTexture(width, height, mipLevels, 0, D3DFORMAT(kgColorTypeDx8::ToD3DFormat(type)),
                                        D3DPOOL_MANAGED, &m_pTexture) != D3D_OK) {
        m_pTexture = nullptr;
        krREPORT(krERR_FAILED, "Unable to create the texture of %s", name);
    }
    // The requested name is stored even when the fall-back picture was loaded, so a later request
    // for the same missing file finds this texture instead of searching again.
    m_Name.Assign(name ? name : "");
    // The id stays -1 until a table takes the object in; the single reference is for the handle
    // that adopts it.
    m_ID = -1;
    m_RefCount = 1;
    ReadLevel0();
    FillLevels(image);
}

// Creates a texture without filling it and returns the colour type it really got. The fixed name
// is what the load hook sees, as there is no file name to show it.
std::int32_t kgTextureDx8::CreateEmpty(std::uint32_t width, std::uint32_t height, std::int32_t colorType,
                                       std::uint32_t mipLevels)
{
    m_Name.Assign("***Dynamic***");
    m_ImageWidth = width;
    m_ImageHeight = height;
    kgApplyTextureLoadHook(m_Name.GetText(), colorType, width, height);
    ChooseFormatAndSize(nullptr, colorType, width, height);
    IDirect3DDevice8* device = TextureDevice();
    if (device && device->CreateTexture(width, height, mipLevels, 0, D3DFORMAT(kgColorTypeDx8::ToD3DFormat(colorType)),
                                        D3DPOOL_MANAGED, &m_pTexture) != D3D_OK) {
        m_pTexture = nullptr;
        krREPORT(krERR_FAILED, "Unable to create a dynamic texture of %ux%u", width, height);
    }
    m_ID = -1;
    m_RefCount = 1;
    // Set before ReadLevel0 so that the type is defined even when no texture could be created.
    m_ColorType = colorType;
    ReadLevel0();
    return m_ColorType;
}

// The texture may have come out in another size or type than the image, so the result is compared
// and the image adapted to it. At equal size a type conversion is enough; otherwise the image is
// resized first and then converted if needed. If a step fails, nothing is copied.
void kgTextureDx8::CreateFromImage(const kgImageClass& image, std::uint32_t mipLevels)
{
    CreateEmpty(image.GetWidth(), image.GetHeight(), image.GetColorType(), mipLevels);
    if (m_TextureWidth == image.GetWidth() && m_TextureHeight == image.GetHeight()) {
        if (m_ColorType == image.GetColorType()) {
            CopyToLevel(image, 0);
        } else {
            kgImageClass converted;
            if (converted.ChangeColorType(image, m_ColorType))
                CopyToLevel(converted, 0);
        }
        return;
    }
    kgImageClass resized;
    if (!resized.ChangeSize(image, m_TextureWidth, m_TextureHeight))
        return;
    if (resized.GetColorType() != m_ColorType && !resized.ChangeColorType(resized, m_ColorType))
        return;
    CopyToLevel(resized, 0);
}

// Copies raw bytes, so the image must already have the texture's colour type. Rows and bytes are
// limited to the smaller of both sides. The pitch may exceed the row length: a row of 400 bytes at
// a pitch of 512 copies 400 bytes and advances 512.
void kgTextureDx8::CopyToLevel(const kgImageClass& image, std::uint32_t level)
{
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (!m_pTexture || !image.GetPixels() || m_pTexture->GetLevelDesc(level, &desc) != D3D_OK ||
        m_pTexture->LockRect(level, &locked, nullptr, 0) != D3D_OK)
        return;
    const std::uint32_t rows = image.GetHeight() < desc.Height ? image.GetHeight() : desc.Height;
    const std::uint32_t imageRow = image.GetRowBytes();
    const std::uint32_t bytes = imageRow < std::uint32_t(locked.Pitch) ? imageRow : std::uint32_t(locked.Pitch);
    auto* destination = static_cast<std::uint8_t*>(locked.pBits);
    for (std::uint32_t y = 0; y < rows; ++y)
        std::memcpy(destination + std::size_t(y) * std::uint32_t(locked.Pitch), image.GetRow(y), bytes);
    m_pTexture->UnlockRect(level);
}

void kgTextureDx8::FillLevels(const kgImageClass& image)
{
    if (!m_pTexture)
        return;
    CopyToLevel(image, 0);
    // A requested level count of 0 makes Direct3D build the whole chain, so the real count is
    // asked of the texture.
    const std::uint32_t levels = m_pTexture->GetLevelCount();
    if (levels <= 1)
        return;
    std::uint32_t w = image.GetWidth(), h = image.GetHeight();
    kgImageClass work;
    work.SetView(const_cast<std::uint8_t*>(image.GetPixels()), w, h, image.GetColorType(), false);
    // Each level is scaled from the one before, halving both sides with a floor of 1: an 8 by 2
    // image gives 4 by 1, 2 by 1 and 1 by 1. A failed resize leaves the remaining levels unfilled.
    for (std::uint32_t i = 1; i < levels; ++i) {
        w = w / 2 ? w / 2 : 1;
        h = h / 2 ? h / 2 : 1;
        if (!work.ChangeSize(work, w, h))
            return;
        CopyToLevel(work, i);
    }
}

// Gives the caller a view of one level, valid until Unlock. Only one level can be locked at a
// time, because the object remembers a single one; a second Lock before Unlock returns false, as
// does a level the texture does not have.
bool kgTextureDx8::Lock(std::uint32_t level, kgImageClass& view)
{
    if (!m_pTexture || m_pLockedTexture || level >= m_pTexture->GetLevelCount())
        return false;
    D3DLOCKED_RECT locked;
    if (m_pTexture->LockRect(level, &locked, nullptr, 0) != D3D_OK)
        return false;
    // Each level halves the size, with a floor of 1: for 256 by 64, level 7 is 2 by 1, since 64 >>
    // 7 is 0.
    std::uint32_t width = m_TextureWidth >> level, height = m_TextureHeight >> level;
    width = width ? width : 1;
    height = height ? height : 1;
    const std::uint32_t rowBytes = width * std::uint32_t(kgColorTypeDx8::GetBitsPerPixel(m_ColorType)) / 8;
    m_pLockedTexture = m_pTexture;
    m_LockedLevel = level;
    // Without padding the view points straight at the locked memory. A one-texel row of a 16-bit
    // type takes 2 bytes, so a pitch of 4 leads to the copy below instead.
    if (std::uint32_t(locked.Pitch) == rowBytes) {
        view.SetView(locked.pBits, width, height, m_ColorType, false);
        return true;
    }
    // Padded rows: the caller gets packed rows, written back at Unlock.
    m_pLockCopy = krNEW(krMEM_SLOT_GRAPH_IMAGES, kgImageClass);
    // Without the copy the lock is taken back completely; a leftover m_pLockedTexture would make
    // every later Lock fail.
    if (!m_pLockCopy || !m_pLockCopy->Create(width, height, m_ColorType)) {
        krDELETE(m_pLockCopy);
        m_pLockCopy = nullptr;
        m_pTexture->UnlockRect(level);
        m_pLockedTexture = nullptr;
        return false;
    }
    m_pLockBits = static_cast<std::uint8_t*>(locked.pBits);
    m_LockPitch = locked.Pitch;
    for (std::uint32_t y = 0; y < height; ++y)
        std::memcpy(m_pLockCopy->GetRow(y), m_pLockBits + std::size_t(y) * std::uint32_t(m_LockPitch), rowBytes);
    view.SetView(m_pLockCopy->GetPixels(), width, height, m_ColorType, false);
    return true;
}

// Does nothing when no level is locked, which is why the destructor can call it unconditionally.
void kgTextureDx8::Unlock()
{
    if (!m_pLockedTexture)
        return;
    // The packed rows go back before UnlockRect, as m_pLockBits points into memory that is valid
    // only while the level is locked.
    if (m_pLockCopy) {
        for (std::uint32_t y = 0; y < m_pLockCopy->GetHeight(); ++y)
            std::memcpy(m_pLockBits + std::size_t(y) * std::uint32_t(m_LockPitch), m_pLockCopy->GetRow(y),
                        m_pLockCopy->GetRowBytes());
        krDELETE(m_pLockCopy);
        m_pLockCopy = nullptr;
        m_pLockBits = nullptr;
    }
    m_pLockedTexture->UnlockRect(m_LockedLevel);
    m_pLockedTexture = nullptr;
}

// Binds on the device at once, whereas kgTextureID::Use records the texture in the current draw
// call. An object that no table has taken in, with id -1, is not bound.
void kgTextureDx8::Apply(std::uint32_t stage) const
{
    IDirect3DDevice8* device = TextureDevice();
    if (device && m_ID != -1)
        device->SetTexture(stage, m_pTexture);
}

// Judges by the format of level 0, not by the pixels: a fully opaque A8R8G8B8 picture still counts
// as having alpha.
bool kgTextureDx8::HasAlpha() const
{
    D3DSURFACE_DESC desc;
    if (!m_pTexture || m_pTexture->GetLevelDesc(0, &desc) != D3D_OK)
        return false;
    switch (std::uint32_t(desc.Format)) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case 29: // A8R3G3B2
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_A4L4: return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- kgRenderTextureDx8

kgRenderTextureDx8::kgRenderTextureDx8() = default;

kgRenderTextureDx8::~kgRenderTextureDx8() { ReleaseDeviceObjects(); }

// Returns the colour type obtained, or a negative Direct3D error code. Up to three attempts are
// made: the chosen type as a render target, the type asked for if the hook or device changed it,
// and last the chosen type with a plain texture allowed. kgCOLOR_NONE stands for the display's
// current format.
std::int32_t kgRenderTextureDx8::Create(std::uint32_t width, std::uint32_t height, std::int32_t colorType,
                                        std::int32_t depthType)
{
    m_Name.Assign("***Render***");
    m_ImageWidth = width;
    m_ImageHeight = height;
    IDirect3DDevice8* device = TextureDevice();
    if (!device)
        return std::int32_t(D3DERR_INVALIDCALL);
    if (colorType == kgCOLOR_NONE) {
        D3DDISPLAYMODE mode;
        colorType =
            device->GetDisplayMode(&mode) == D3D_OK ? kgColorTypeDx8::FromD3DFormat(mode.Format) : kgCOLOR_X8R8G8B8;
    }
    // Render textures go through the texture-load hook like every other
    // texture: a reduced texture quality shrinks them, and their users draw
    // at the size they got.
    std::int32_t chosen = colorType;
    kgApplyTextureLoadHook(m_Name.GetText(), chosen, width, height);
    ChooseFormatAndSize(nullptr, chosen, width, height);
    std::int32_t result = CreateTarget(width, height, chosen, depthType, false);
    // A colour type the hook chose that the device cannot draw into (a
    // 16-bit one with four bits of alpha) falls back to the one asked for,
    // at the reduced size, rather than to a texture nothing can be drawn in.
    if (result < 0 && chosen != colorType) {
        // CreateTarget can fail after the texture and its surface exist. They are released before
        // the next attempt, which would otherwise overwrite the pointers and leak them.
        ReleaseDeviceObjects();
        std::int32_t asked = colorType;
        std::uint32_t w = width, h = height;
        ChooseFormatAndSize(nullptr, asked, w, h);
        result = CreateTarget(w, h, asked, depthType, false);
    }
    if (result < 0) {
        ReleaseDeviceObjects();
        result = CreateTarget(width, height, chosen, depthType, true);
    }
    return result;
}

// Makes the texture, its level 0 surface and the D3DX helper that renders to it. Render targets
// have to live in the default pool, so they must be released before a device reset and made again
// afterwards. On failure, objects already made stay in the members for ReleaseDeviceObjects.
std::int32_t kgRenderTextureDx8::CreateTarget(std::uint32_t width, std::uint32_t height, std::int32_t colorType,
                                              std::int32_t depthType, bool plainFallBack)
{
    IDirect3DDevice8* device = TextureDevice();
    if (!device)
        return std::int32_t(D3DERR_INVALIDCALL);
    const D3DFORMAT format = D3DFORMAT(kgColorTypeDx8::ToD3DFormat(colorType));
    HRESULT hr =
        D3DXCreateTexture(device, width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &m_pTexture);
    if (hr != D3D_OK && plainFallBack)
        hr = D3DXCreateTexture(device, width, height, 1, 0, format, D3DPOOL_DEFAULT, &m_pTexture);
    if (hr != D3D_OK) {
        m_pTexture = nullptr;
        return std::int32_t(hr);
    }
    // The size and format come from the surface, since D3DX may adjust what was asked for, and the
    // helper has to match the surface exactly.
    m_pTexture->GetSurfaceLevel(0, &m_pSurface);
    D3DSURFACE_DESC desc;
    m_pSurface->GetDesc(&desc);
    hr = D3DXCreateRenderToSurface(device, desc.Width, desc.Height, desc.Format, depthType != 0,
                                   D3DFORMAT(kgColorTypeDx8::ToD3DDepthFormat(depthType)), &m_pRenderToSurface);
    if (hr != D3D_OK) {
        m_pRenderToSurface = nullptr;
        return std::int32_t(hr);
    }
    // Only an object not yet in a table gets its first reference here. When the target is rebuilt
    // after a device loss, the count belongs to the existing handles and must be kept.
    if (m_ID == -1)
        m_RefCount = 1;
    m_ColorType = kgColorTypeDx8::FromD3DFormat(desc.Format);
    m_TextureWidth = desc.Width;
    m_TextureHeight = desc.Height;
    m_DepthType = depthType;
    return m_ColorType;
}

// Ends an open scene before releasing its objects. Clearing the pointers makes a second call do
// nothing, keeps the base destructor from releasing the texture again, and is how
// RestoreDeviceObjects knows that there is something to rebuild.
void kgRenderTextureDx8::ReleaseDeviceObjects()
{
    if (m_bRendering && m_pRenderToSurface)
        m_pRenderToSurface->EndScene();
    m_bRendering = false;
    if (m_pRenderToSurface)
        m_pRenderToSurface->Release();
    if (m_pSurface)
        m_pSurface->Release();
    if (m_pTexture)
        m_pTexture->Release();
    m_pRenderToSurface = nullptr;
    m_pSurface = nullptr;
    m_pTexture = nullptr;
}

// Does nothing while the texture still exists. A rebuilt target does not hold what was drawn
// before, so its users must draw it again.
void kgRenderTextureDx8::RestoreDeviceObjects()
{
    // Back at the size and colour type it had: the hook shrank it once,
    // when it was made, and must not shrink it again.
    if (!m_pTexture && CreateTarget(m_TextureWidth, m_TextureHeight, m_ColorType, m_DepthType, false) < 0) {
        ReleaseDeviceObjects();
        CreateTarget(m_TextureWidth, m_TextureHeight, m_ColorType, m_DepthType, true);
    }
}

// Starts drawing into the texture and clears it. A call while rendering is already under way, or
// without a target, is ignored. Without a viewport D3DX uses the whole surface.
void kgRenderTextureDx8::BeginRender(const kgViewportID* viewport)
{
    IDirect3DDevice8* device = TextureDevice();
    if (!device || !m_pRenderToSurface || !m_pSurface || m_bRendering)
        return;
    D3DVIEWPORT8 vp;
    const D3DVIEWPORT8* pvp = nullptr;
    if (const kgViewPort* v = viewport ? viewport->GetViewPort() : nullptr) {
        vp = {DWORD(v->m_X), DWORD(v->m_Y), DWORD(v->m_Width), DWORD(v->m_Height), v->m_MinZ, v->m_MaxZ};
        pvp = &vp;
    }
    if (m_pRenderToSurface->BeginScene(m_pSurface, pvp) != D3D_OK)
        return;
    // Set only after BeginScene has succeeded, so that EndRender and ReleaseDeviceObjects call
    // EndScene only for a scene that was really opened.
    m_bRendering = true;
    // The frame's recording starts afresh, as at the engine's scene start.
    if (kgEngineStateCtrl* states = TextureEngine()->GetStateCtrl())
        states->ClearDrawLists();
    if (kgEngineDrawCallCtrl* calls = TextureEngine()->GetDrawCallCtrl())
        calls->Reset();
    if (kgPrimitiveBatcher* batcher = TextureEngine()->GetPrimitiveBatcher())
        batcher->ResetFrame();
    if (kgVertexCtrl* buffers = TextureEngine()->GetVertexCtrl())
        buffers->ResetDiscard();
    DWORD flags = D3DCLEAR_TARGET;
    if (m_DepthType != 0)
        flags |= D3DCLEAR_ZBUFFER;
    // These are the depth types handled as having stencil bits. Direct3D refuses a stencil clear
    // on a depth buffer without them, so the flag is not set for the others.
    if (m_DepthType == 1 || m_DepthType == 5 || m_DepthType == 7)
        flags |= D3DCLEAR_STENCIL;
    device->Clear(0, nullptr, flags, m_ClearColor.m_Color, m_ClearZ, m_ClearStencil);
}

void kgRenderTextureDx8::EndRender()
{
    if (!m_bRendering)
        return;
    // The states and draws recorded since BeginRender must be flushed while this texture is still
    // the target, hence before EndScene.
    if (kgEngineDx8* engine = TextureEngine())
        engine->FlushStateSets();
    m_bRendering = false;
    if (m_pRenderToSurface)
        m_pRenderToSurface->EndScene();
}

// ---------------------------------------------------------------- table

kgTextureCtrl::kgTextureCtrl(kgEngineDx8& engine)
    : kgObjectTable("Texture", &kgTextureCtrl::DeleteObject), m_Engine(engine)
{
}

kgTextureCtrl::~kgTextureCtrl()
{
    // Read before DeleteAll, whereas GetCount below is read after it; the second number reported
    // is therefore what is left in the table.
    const std::uint32_t handedOut = GetNextID();
    DeleteAll();
    krREPORT(krERR_WARNING, "End: nb TextID = %d, nb TextDx8 = %d", int(handedOut), GetCount());
}

// Render textures are adopted with this same function, so deleting through kgTextureDx8 has to
// reach the derived destructor.
void kgTextureCtrl::DeleteObject(kgTableObject* object) { krDELETE(static_cast<kgTextureDx8*>(object)); }

// Looks for a texture of that name, ignoring case, among the objects that belong to this table. A
// hit gains a reference on behalf of the caller, who must release it; -1 means there is none. New
// objects enter the list at its head, so the newest match is found first.
std::int32_t kgTextureCtrl::FindByName(const char* name)
{
    for (kgTextureDx8* t = kgTextureDx8::GetFirst(); t; t = t->GetNext()) {
        if (t->m_ID == -1 || GetObject(t->m_ID) != t)
            continue;
        if (krString::StrCmpI(t->m_Name.IsAllocated() ? t->m_Name.GetText() : nullptr, name) == 0) {
            AddRef(t->m_ID);
            return t->m_ID;
        }
    }
    return -1;
}

// To be called before a device reset, with RestoreDeviceObjects after it. Both pass over objects
// on the shared list that are not registered in this table.
void kgTextureCtrl::InvalidateDeviceObjects()
{
    for (kgTextureDx8* t = kgTextureDx8::GetFirst(); t; t = t->GetNext())
        if (t->m_ID != -1 && GetObject(t->m_ID) == t)
            t->InvalidateDeviceObjects();
}

void kgTextureCtrl::RestoreDeviceObjects()
{
    for (kgTextureDx8* t = kgTextureDx8::GetFirst(); t; t = t->GetNext())
        if (t->m_ID != -1 && GetObject(t->m_ID) == t)
            t->RestoreDeviceObjects();
}

void kgTextureCtrl::UnsetStage(std::uint32_t stage)
{
    if (IDirect3DDevice8* device = TextureDevice())
        device->SetTexture(stage, nullptr);
}

// ---------------------------------------------------------------- handles

std::int32_t kgTextureID::SetImage(const char* name, std::uint32_t flags, std::uint32_t mipLevels)
{
    // The old texture is given up first, so the handle ends up empty when the call fails further
    // down.
    ReleaseID();
    kgTextureCtrl* table = static_cast<kgTextureCtrl*>(kgTextureTable());
    // Flags 0 shares a texture already loaded under this name, and mipLevels then has no effect;
    // flags 1 always loads a new one. FindByName has already counted the reference, so the id is
    // taken over directly.
    if (flags == 0 && table) {
        const std::int32_t id = table->FindByName(name);
        if (id != -1) {
            m_ID = id;
            return m_ID;
        }
    }
    if (flags > 1) {
        krREPORT(krERR_FAILED, "Invalid Flags in kgTextureID:SetImage()");
        return -1;
    }
    kgTextureDx8* texture = krNEW(krMEM_SLOT_GRAPH, kgTextureDx8);
    if (texture)
        texture->CreateFromFile(name, mipLevels);
    Adopt(texture, &kgTextureCtrl::DeleteObject);
    return m_ID;
}

// The size and type obtained can differ from the request, so callers should ask GetTextureSize and
// GetColorType before writing pixels.
std::int32_t kgTextureID::CreateDynamic(std::uint32_t width, std::uint32_t height, std::int32_t colorType,
                                        std::uint32_t mipLevels)
{
    ReleaseID();
    kgTextureDx8* texture = krNEW(krMEM_SLOT_GRAPH, kgTextureDx8);
    if (texture)
        texture->CreateEmpty(width, height, colorType, mipLevels);
    Adopt(texture, &kgTextureCtrl::DeleteObject);
    return m_ID;
}

// An empty handle gets a new texture fitted to the image. Otherwise level 0 of the present texture
// is overwritten without conversion, so the image should match its colour type and size. Every
// handle that shares the texture sees the new picture.
void kgTextureID::SetImageFromImage(const kgImageClass& image, std::uint32_t mipLevels)
{
    if (IsEmpty()) {
        kgTextureDx8* texture = krNEW(krMEM_SLOT_GRAPH, kgTextureDx8);
        if (texture)
            texture->CreateFromImage(image, mipLevels);
        Adopt(texture, &kgTextureCtrl::DeleteObject);
        return;
    }
    if (kgTextureDx8* texture = GetTexture())
        texture->CopyToLevel(image, 0);
}

bool kgTextureID::Lock(std::uint32_t level, kgImageClass& view)
{
    kgTextureDx8* texture = GetTexture();
    return texture && texture->Lock(level, view);
}

void kgTextureID::Unlock()
{
    if (kgTextureDx8* texture = GetTexture())
        texture->Unlock();
}

void kgTextureID::Apply(std::uint32_t stage) const
{
    if (kgTextureDx8* texture = GetTexture())
        texture->Apply(stage);
}

// The size of level 0 as created, or 0 by 0 for an empty handle. With no change by the hook, a
// 1000 by 600 picture reports 512 by 512 here and 1000 by 600 from GetImageSize.
void kgTextureID::GetTextureSize(std::uint32_t& width, std::uint32_t& height) const
{
    const kgTextureDx8* texture = GetTexture();
    width = texture ? texture->m_TextureWidth : 0;
    height = texture ? texture->m_TextureHeight : 0;
}

void kgTextureID::GetImageSize(std::uint32_t& width, std::uint32_t& height) const
{
    const kgTextureDx8* texture = GetTexture();
    width = texture ? texture->m_ImageWidth : 0;
    height = texture ? texture->m_ImageHeight : 0;
}

bool kgTextureID::HasAlpha() const
{
    const kgTextureDx8* texture = GetTexture();
    return texture && texture->HasAlpha();
}

std::int32_t kgTextureID::GetColorType() const
{
    const kgTextureDx8* texture = GetTexture();
    return texture ? texture->m_ColorType : kgCOLOR_NONE;
}

std::int32_t kgRenderTextureID::Create(std::uint32_t width, std::uint32_t height, std::int32_t colorType,
                                       std::int32_t depthType)
{
    ReleaseID();
    kgRenderTextureDx8* texture = krNEW(krMEM_SLOT_GRAPH, kgRenderTextureDx8);
    if (!texture)
        return -1;
    texture->Create(width, height, colorType, depthType);
    // Create can return before it sets a count, for example without a device, so the reference of
    // this handle is set here. The object is adopted even then, and its BeginRender does nothing
    // for lack of a target.
    texture->m_RefCount = 1;
    Adopt(texture, &kgTextureCtrl::DeleteObject);
    return m_ID;
}

// The call is virtual: a render texture starts its scene, a plain one only reports an error, and
// an empty handle does nothing. EndRender must follow before the texture is drawn with.
void kgRenderTextureID::BeginRender(const kgViewportID* viewport)
{
    if (kgTextureDx8* texture = GetTexture())
        texture->BeginRender(viewport);
}

void kgRenderTextureID::EndRender()
{
    if (kgTextureDx8* texture = GetTexture())
        texture->EndRender();
}

void kgRenderTextureID::SetClearColor(kgColor color)
{
    if (kgTextureDx8* texture = GetTexture())
        texture->SetClearColor(color);
}

// Records the texture in the current draw call instead of touching the device, so it takes effect
// with that call. Nothing happens while there is no draw call control.
void kgTextureID::Use(std::uint32_t stage) const
{
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls())
        calls->GetCurrent()->SetTexture(stage, *this);
}

// An empty handle recorded for the stage means no texture there. kgTextureCtrl::UnsetStage does
// the same directly on the device.
void kgTextureID::UseNone(std::uint32_t stage)
{
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls())
        calls->GetCurrent()->SetTexture(stage, kgTextureID());
}

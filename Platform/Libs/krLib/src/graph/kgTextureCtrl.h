// Textures: file textures shared by file name, dynamic textures filled by
// their owner through a lock, and render textures into which a scene is
// drawn. Every texture is created with a power-of-two size within the
// device's limits, in a colour type the device accepts; file and dynamic
// textures live in the managed pool, render textures in the default pool,
// released and rebuilt around a device reset with their ids.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "graph/kgColor.h"
#include "graph/kgImageClass.h"
#include "graph/kgObjectTable.h"

class kgEngineDx8;

namespace port {
struct IDirect3DTexture8;
struct IDirect3DSurface8;
struct ID3DXRenderToSurface;
} // namespace port

class kgViewportID;

// The picture every unreadable texture file falls back to.
constexpr const char* kgNO_IMAGE_FILE = "data/texture/noimage.tga";

class kgTextureDx8 : public kgTableObject {
public:
    kgTextureDx8();
    virtual ~kgTextureDx8();

    virtual void BeginRender(const kgViewportID* viewport);
    virtual void EndRender();
    virtual void SetClearColor(kgColor color);
    virtual void SetClearZ(float z);
    virtual void SetClearStencil(std::uint32_t stencil);
    virtual void InvalidateDeviceObjects() {}
    virtual void RestoreDeviceObjects() {}

    void CreateFromFile(const char* name, std::uint32_t mipLevels);
    std::int32_t CreateEmpty(std::uint32_t width, std::uint32_t height, std::int32_t colorType,
                             std::uint32_t mipLevels);
    void CreateFromImage(const kgImageClass& image, std::uint32_t mipLevels);
    // Power of two within the device's limits, and a colour type it accepts.
    static void ChooseFormatAndSize(const char* name, std::int32_t& colorType, std::uint32_t& width,
                                    std::uint32_t& height);
    void CopyToLevel(const kgImageClass& image, std::uint32_t level);
    void FillLevels(const kgImageClass& image);
    // Describes a locked level as an image. When the level's rows are padded
    // the image holds a packed copy that Unlock writes back row by row.
    bool Lock(std::uint32_t level, kgImageClass& view);
    void Unlock();
    void Apply(std::uint32_t stage) const;
    bool HasAlpha() const;

    static kgTextureDx8* GetFirst() { return s_pFirst; }
    kgTextureDx8* GetNext() const { return m_pNext; }

    port::IDirect3DTexture8* m_pTexture = nullptr;
    krString m_Name;
    std::int32_t m_ColorType = 10;
    std::uint32_t m_TextureWidth = 0;
    std::uint32_t m_TextureHeight = 0;
    std::uint32_t m_ImageWidth = 0;
    std::uint32_t m_ImageHeight = 0;
    port::IDirect3DTexture8* m_pLockedTexture = nullptr;
    std::uint32_t m_LockedLevel = 0;

protected:
    // Reads the colour type and size of level 0.
    void ReadLevel0();
    void RenderOnly() const;

    // The locked level when its rows are padded: the image handed out is a
    // packed copy, written back at Unlock.
    kgImageClass* m_pLockCopy = nullptr;
    std::uint8_t* m_pLockBits = nullptr;
    std::int32_t m_LockPitch = 0;

private:
    static kgTextureDx8* s_pFirst;
    kgTextureDx8* m_pPrev = nullptr;
    kgTextureDx8* m_pNext = nullptr;
};

class kgRenderTextureDx8 : public kgTextureDx8 {
public:
    kgRenderTextureDx8();
    ~kgRenderTextureDx8() override;

    void BeginRender(const kgViewportID* viewport) override;
    void EndRender() override;
    void SetClearColor(kgColor color) override { m_ClearColor = color; }
    void SetClearZ(float z) override { m_ClearZ = z; }
    void SetClearStencil(std::uint32_t stencil) override { m_ClearStencil = stencil; }
    void InvalidateDeviceObjects() override { ReleaseDeviceObjects(); }
    void RestoreDeviceObjects() override;
    // The colour type created, or the device's error (negative).
    virtual std::int32_t Create(std::uint32_t width, std::uint32_t height, std::int32_t colorType,
                                std::int32_t depthType);
    virtual void ReleaseDeviceObjects();

protected:
    // The device objects at that size and colour type (no hook): a render
    // target, or with plainFallBack, when the device refuses one, a plain
    // texture of the default pool.
    std::int32_t CreateTarget(std::uint32_t width, std::uint32_t height, std::int32_t colorType, std::int32_t depthType,
                              bool plainFallBack);

public:
    port::IDirect3DSurface8* m_pSurface = nullptr;
    port::ID3DXRenderToSurface* m_pRenderToSurface = nullptr;
    kgColor m_ClearColor{0u};
    float m_ClearZ = 1.0f;
    std::uint32_t m_ClearStencil = 0;
    std::int32_t m_DepthType = 0;
    bool m_bRendering = false;
};

class kgTextureCtrl : public kgObjectTable {
public:
    explicit kgTextureCtrl(kgEngineDx8& engine);
    // The engine that made the table.
    kgEngineDx8& GetEngine() const { return m_Engine; }
    ~kgTextureCtrl() override;
    kgTextureDx8* Get(std::int32_t id) const { return static_cast<kgTextureDx8*>(GetObject(id)); }
    static void DeleteObject(kgTableObject* object);

    // A texture of that name (case ignored) gains a reference; -1 for none.
    std::int32_t FindByName(const char* name);
    // Device objects of the render textures go before a device reset and
    // come back after it.
    void InvalidateDeviceObjects();
    void RestoreDeviceObjects();
    static void UnsetStage(std::uint32_t stage);

private:
    kgEngineDx8& m_Engine;
};

kgObjectTable* kgTextureTable();

class kgTextureID : public kgIDHandle<&kgTextureTable> {
public:
    kgTextureID() = default;

    // Flags 0: shared by name; 1: always a new texture. Mip levels 0: the
    // whole chain.
    std::int32_t SetImage(const char* name, std::uint32_t flags, std::uint32_t mipLevels);
    std::int32_t CreateDynamic(std::uint32_t width, std::uint32_t height, std::int32_t colorType,
                               std::uint32_t mipLevels);
    void SetImageFromImage(const kgImageClass& image, std::uint32_t mipLevels);
    void Release() { ReleaseID(); }
    bool Lock(std::uint32_t level, kgImageClass& view);
    void Unlock();
    // The texture of that stage in the draw call being recorded.
    void Use(std::uint32_t stage) const;
    static void UseNone(std::uint32_t stage);
    void Apply(std::uint32_t stage) const;
    static void ApplyNone(std::uint32_t stage) { kgTextureCtrl::UnsetStage(stage); }
    void GetTextureSize(std::uint32_t& width, std::uint32_t& height) const;
    void GetImageSize(std::uint32_t& width, std::uint32_t& height) const;
    bool HasAlpha() const;
    std::int32_t GetColorType() const;
    kgTextureDx8* GetTexture() const { return static_cast<kgTextureDx8*>(GetObject()); }
};

class kgRenderTextureID : public kgTextureID {
public:
    std::int32_t Create(std::uint32_t width, std::uint32_t height, std::int32_t colorType, std::int32_t depthType);
    void BeginRender(const kgViewportID* viewport = nullptr);
    void EndRender();
    void SetClearColor(kgColor color);
};

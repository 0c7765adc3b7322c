// Layers of the park's flat ground pictures: the ground texture that the
// terrain wears and the minimap's top view are both composed from layers
// that paint into the 2-D render target set up by their owner. Layers work
// in map coordinates: the 1024 x 1024 cell square of the park, with the
// world's y axis pointing up the picture.
#pragma once
#include <cstdint>

#include "core/krGrid.h"
#include "graph/kgColor.h"
#include "graph/kgImageClass.h"
#include "graph/kgTextureCtrl.h"

class spSimuManager;

// One cell of the map square in target pixels along x and y (the scaled
// width and height of a layer).
constexpr float gpkMAP_SCALE = 1.0f / 1024.0f;

class gpkGroundLayer {
public:
    // owner: the simulation manager through which the layer reaches the
    // park's data (may be null: the layer then paints nothing of the park).
    gpkGroundLayer(spSimuManager* owner, float width, float height);
    virtual ~gpkGroundLayer() = default;
    gpkGroundLayer(const gpkGroundLayer&) = delete;
    gpkGroundLayer& operator=(const gpkGroundLayer&) = delete;

    // Draws the layer into the current render target; the base draws
    // nothing.
    virtual void Paint() {}

    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    float GetScaledWidth() const { return m_ScaledWidth; }
    float GetScaledHeight() const { return m_ScaledHeight; }
    spSimuManager* GetOwner() const { return m_pOwner; }

protected:
    float m_Width;
    float m_Height;
    float m_ScaledWidth;
    float m_ScaledHeight;
    spSimuManager* m_pOwner;
};

// The base of the layers drawn over the ground picture (fences, shows,
// buildings, building shadows).
class gpkGroundOverlayLayer : public gpkGroundLayer {
public:
    using gpkGroundLayer::gpkGroundLayer;
};

// Marks the cells of the park's grid whose zone code is 9 in grey.
class gpkZoneLayer : public gpkGroundLayer {
public:
    static constexpr int kImageSize = 256;
    static constexpr std::uint16_t kZoneMask = 0xF000;
    static constexpr std::uint16_t kZoneCode = 0x9000;
    static constexpr std::uint32_t kZoneColor = 0xFF808080u;

    gpkZoneLayer(spSimuManager* owner, float width, float height);
    ~gpkZoneLayer() override;

    // Paints the image of the grid's zone cells, makes the texture from it
    // (or refills it) and draws it stretched over the target.
    void Paint() override;

    // The zone image of a cell grid (row 0 at the bottom of the map): a
    // 256 x 256 A8R8G8B8 picture, transparent but for the grey pixels of
    // zone cells (four by four cells a pixel). Cells beyond the image are
    // skipped. False when the image cannot be made.
    static bool MakeImage(const krGrid<std::uint16_t>& grid, kgImageClass& image);
    // The target rectangle the texture is drawn on: from one cell's width
    // left of the origin to the target's far corner.
    void GetDrawRect(std::int32_t columns, float p0[2], float p1[2]) const;

    const kgTextureID& GetTexture() const { return m_Texture; }

private:
    kgTextureID m_Texture;
    const krGrid<std::uint16_t>* m_pGrid = nullptr;
};

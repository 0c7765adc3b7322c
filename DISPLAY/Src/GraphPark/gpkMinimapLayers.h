// The park's layout layers of the ground pictures: roads, fences, shows and
// buildings, each drawn as flat rectangles over the island's ground image.
// The minimap paints all four in its own colours; the ground texture of the
// terrain uses the road layer and the building layer (with the buildings'
// own ground images).
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphPark/gpkGroundLayer.h"
#include "core/krMemSTL.h"

class stAttraction;

// What the building layer needs of a building's graphics: its cell
// rectangle and the picture or colour of its ground.
class gpkBuildingFootprint {
public:
    virtual ~gpkBuildingFootprint() = default;
    virtual void GetFirstCell(std::int32_t& x, std::int32_t& y) const = 0;
    virtual void GetLastCell(std::int32_t& x, std::int32_t& y) const = 0;
    // An empty handle when the building has no ground image.
    virtual const kgTextureID& GetGroundImage() const = 0;
    virtual kgColor GetGroundColor() const = 0;
};
using gpkBuildingFootprintList = std::vector<gpkBuildingFootprint*, krMemSTLAllocator<gpkBuildingFootprint*>>;

// Depths of the layers in the 2-D target: the background lies at 1.0.
constexpr float gpkLAYER_DEPTH = 0.998f;
constexpr float gpkROAD_OUTER_DEPTH = 0.997f;
constexpr float gpkROAD_INNER_DEPTH = 0.996f;

// The minimap's layer colours.
constexpr std::uint32_t gpkMINIMAP_BUILDING_COLOR = 0xFFF03C20u;
constexpr std::uint32_t gpkMINIMAP_FENCE_COLOR = 0xFF3C20F0u;
constexpr std::uint32_t gpkMINIMAP_SHOW_COLOR = 0xFF3CF020u;
constexpr std::uint32_t gpkROAD_COLOR = 0xFFFDC689u;      // (253, 198, 137)
constexpr std::uint32_t gpkROAD_EDGE_COLOR = 0xFFAA825Au; // (170, 130, 90)

// Draws the ground image stretched over the whole target at depth 1.0 and
// renders it at once, so that the layers painted next lie over it.
void gpkDrawGroundBackground(const kgTextureID& image, float width, float height);

// The segments of the park's road network.
class gpkRoadLayer : public gpkGroundLayer {
public:
    gpkRoadLayer(spSimuManager* owner, float width, float height);
    void Paint() override;
    // The target rectangle of a segment's covered cells (x0, y0)-(x1, y1):
    // p0 = (x0 sx, (H - 1) - y1 sy), p1 = (floor(x1 sx), floor((H - 1) - y0 sy)).
    void GetRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, float p0[2], float p1[2]) const;
};

// The attractions of one kind (fences or shows) as filled rectangles of the
// layer's colour.
class gpkAttractionLayer : public gpkGroundOverlayLayer {
public:
    gpkAttractionLayer(spSimuManager* owner, float width, float height, kgColor colour);
    // The target rectangle of a cell rectangle (x0, y0)-(x1, y1): from
    // (x1 sx, (1023 - y1) sy) to (x0 sx, (1023 - y0) sy).
    void GetRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, float p0[2], float p1[2]) const;
    kgColor GetColor() const { return m_Color; }

protected:
    void PaintAttraction(const stAttraction& attraction) const;

    kgColor m_Color;
    std::uint8_t m_Flag = 1;
};

class gpkFenceLayer : public gpkAttractionLayer {
public:
    gpkFenceLayer(spSimuManager* owner, float width, float height, kgColor colour = kgColor(gpkMINIMAP_FENCE_COLOR));
    void Paint() override;
};

class gpkShowLayer : public gpkAttractionLayer {
public:
    gpkShowLayer(spSimuManager* owner, float width, float height, kgColor colour = kgColor(gpkMINIMAP_SHOW_COLOR));
    void Paint() override;
};

// The buildings: with the layer-colour flag set (the minimap) each in the
// layer's colour; without it (the ground texture) each with its own ground
// image, or its ground colour when it has none.
class gpkBuildingLayer : public gpkGroundOverlayLayer {
public:
    gpkBuildingLayer(spSimuManager* owner, float width, float height, const gpkBuildingFootprintList* buildings,
                     kgColor colour, bool useLayerColor);
    void Paint() override;
    // From (min x sx, (1023 - min y) sy) to (max x sx, (1023 - max y) sy).
    void GetRect(const gpkBuildingFootprint& building, float p0[2], float p1[2]) const;
    bool UsesLayerColor() const { return m_bUseLayerColor; }

private:
    const gpkBuildingFootprintList* m_pBuildings;
    kgColor m_Color;
    bool m_bUseLayerColor;
};

// The layers of the ground pictures: where the zone layer marks its cells,
// and where the road, fence, show and building layers put their rectangles
// on the 256 x 256 minimap and on a 1024 x 1024 ground target.
#include <gtest/gtest.h>

#include <cstring>

#include "DISPLAY/Src/GraphPark/gpkGroundLayer.h"
#include "DISPLAY/Src/GraphPark/gpkMinimapLayers.h"
#include "support/EngineTest.h"

namespace {

// Checks the ground layers' arithmetic without a park: layers are built on null pointers, and only
// their images, rectangles and colours are read. The zone tests fill a cell grid, turn it into a
// picture and inspect its pixels through two small helpers. The rectangle tests pass cell
// coordinates in and compare two corner points. Throughout, map rows run up while picture rows run
// down, so y is flipped.
class gpkGroundLayerTest : public EngineTest {};

// Copies four bytes per pixel, so alignment does not matter; x and y are not checked and must lie
// inside the image.
std::uint32_t PixelAt(const kgImageClass& image, int x, int y)
{
    std::uint32_t value = 0;
    std::memcpy(&value, image.GetRow(static_cast<std::uint32_t>(y)) + x * 4, 4);
    return value;
}

// Counts each pixel with a nonzero value, over a fixed 256 x 256 area.
int CountOpaque(const kgImageClass& image)
{
    int n = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            n += PixelAt(image, x, y) != 0;
    return n;
}

TEST_F(gpkGroundLayerTest, TheZoneLayerPaintsZoneNineCellsGreyWithRowsRunningUp)
{
    krGrid<std::uint16_t> grid(1024, 1024, 1.0f);
    for (int r = 0; r < 1024; ++r)
        for (int c = 0; c < 1024; ++c)
            grid.At(r, c) = 0x1003; // another zone code
    kgImageClass image;
    ASSERT_TRUE(gpkZoneLayer::MakeImage(grid, image));
    EXPECT_EQ(CountOpaque(image), 0) << "no zone 9: fully transparent";

    // Four cells share a pixel on each axis: x = 40 / 4 = 10, y = 255 - 10 / 4 = 253. The low 12
    // bits differ between these cells to show that only the top four select the zone.
    grid.At(10, 40) = 0x9001;     // column 40, row 10 -> pixel (10, 253)
    grid.At(0, 0) = 0x9000;       // -> (0, 255)
    grid.At(1023, 1023) = 0x9FFF; // the grid's far corner -> (255, 0)
    grid.At(11, 41) = 0x9002;     // same pixel as (40, 10)
    ASSERT_TRUE(gpkZoneLayer::MakeImage(grid, image));
    EXPECT_EQ(image.GetWidth(), 256u);
    EXPECT_EQ(PixelAt(image, 10, 253), gpkZoneLayer::kZoneColor);
    EXPECT_EQ(PixelAt(image, 0, 255), gpkZoneLayer::kZoneColor);
    EXPECT_EQ(PixelAt(image, 255, 0), gpkZoneLayer::kZoneColor);
    // Four cells were marked, but two share a pixel.
    EXPECT_EQ(CountOpaque(image), 3);
}

TEST_F(gpkGroundLayerTest, AGridLargerThanThePictureLeavesItsOuterCellsOut)
{
    // 1100 / 4 is 275, so cells from 1024 on would land beyond pixel 255.
    krGrid<std::uint16_t> grid(1100, 1100, 1.0f);
    for (int r = 0; r < 1100; ++r)
        for (int c = 0; c < 1100; ++c)
            grid.At(r, c) = 0x9000;
    kgImageClass image;
    ASSERT_TRUE(gpkZoneLayer::MakeImage(grid, image));
    EXPECT_EQ(CountOpaque(image), 256 * 256);
}

TEST_F(gpkGroundLayerTest, TheZoneTextureIsDrawnFromOneCellLeftOfTheOrigin)
{
    gpkZoneLayer layer(nullptr, 512.0f, 256.0f);
    EXPECT_FLOAT_EQ(layer.GetScaledWidth(), 0.5f);
    EXPECT_FLOAT_EQ(layer.GetScaledHeight(), 0.25f);
    float p0[2], p1[2];
    // The scale is 512 / 1024 = 0.5 across, so one cell left is -0.5, while the far edge stays at
    // 1024 x 0.5 = 512.
    layer.GetDrawRect(1024, p0, p1);
    EXPECT_FLOAT_EQ(p0[0], -0.5f);
    EXPECT_FLOAT_EQ(p0[1], 0.0f);
    EXPECT_FLOAT_EQ(p1[0], 512.0f);
    EXPECT_FLOAT_EQ(p1[1], 256.0f);
    layer.Paint(); // no park: nothing to paint, no texture
    EXPECT_TRUE(layer.GetTexture().IsEmpty());
}

TEST_F(gpkGroundLayerTest, LayerRectanglesOnTheMinimapFollowTheMapCoordinates)
{
    float p0[2], p1[2];
    gpkFenceLayer fences(nullptr, 256.0f, 256.0f);
    // At 0.25 pixel per cell, p0 comes from the last cell: 29 x 0.25 = 7.25 and (1023 - 39) x 0.25
    // = 246. The first cell gives p1.
    fences.GetRect(10, 20, 29, 39, p0, p1);
    EXPECT_FLOAT_EQ(p0[0], 7.25f);
    EXPECT_FLOAT_EQ(p0[1], 246.0f);
    EXPECT_FLOAT_EQ(p1[0], 2.5f);
    EXPECT_FLOAT_EQ(p1[1], 250.75f);
    EXPECT_EQ(fences.GetColor().m_Color, 0xFF3C20F0u);
    EXPECT_EQ(gpkShowLayer(nullptr, 256.0f, 256.0f).GetColor().m_Color, 0xFF3CF020u);

    gpkRoadLayer roads(nullptr, 256.0f, 256.0f);
    roads.GetRect(100, 100, 103, 103, p0, p1);
    EXPECT_FLOAT_EQ(p0[0], 25.0f);
    EXPECT_FLOAT_EQ(p0[1], 229.25f);
    EXPECT_FLOAT_EQ(p1[0], 25.0f);
    EXPECT_FLOAT_EQ(p1[1], 230.0f);
    // On a full-size ground target a road covers its four cells.
    gpkRoadLayer fullRoads(nullptr, 1024.0f, 1024.0f);
    // At one pixel per cell only the flip remains: 1023 - 103 = 920 and 1023 - 100 = 923.
    fullRoads.GetRect(100, 100, 103, 103, p0, p1);
    EXPECT_FLOAT_EQ(p0[0], 100.0f);
    EXPECT_FLOAT_EQ(p0[1], 920.0f);
    EXPECT_FLOAT_EQ(p1[0], 103.0f);
    EXPECT_FLOAT_EQ(p1[1], 923.0f);

    struct Building : gpkBuildingFootprint {
        // The first cell has the larger x, so p0 takes its x from the last cell (40 x 0.25 = 10)
        // but its y from the first: (1023 - 100) x 0.25 = 230.75.
        void GetFirstCell(std::int32_t& x, std::int32_t& y) const override { x = 48, y = 100; }
        void GetLastCell(std::int32_t& x, std::int32_t& y) const override { x = 40, y = 123; }
        const kgTextureID& GetGroundImage() const override { return m_None; }
        kgColor GetGroundColor() const override { return kgColor(0xFF112233u); }
        kgTextureID m_None;
    } building;
    gpkBuildingLayer buildings(nullptr, 256.0f, 256.0f, nullptr, kgColor(gpkMINIMAP_BUILDING_COLOR), true);
    buildings.GetRect(building, p0, p1);
    EXPECT_FLOAT_EQ(p0[0], 10.0f);
    EXPECT_FLOAT_EQ(p0[1], 230.75f);
    EXPECT_FLOAT_EQ(p1[0], 12.0f);
    EXPECT_FLOAT_EQ(p1[1], 225.0f);
}

} // namespace

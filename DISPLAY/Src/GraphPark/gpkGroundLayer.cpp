/*
 * Turns the zone cells of the park's grid into a small picture and draws it over the current
 * target. The constructor fetches the grid pointer once, and each Paint then rebuilds the image,
 * refills the texture and draws it, so grid changes show at the next Paint. Without a grid nothing
 * is drawn.
 */
#include "DISPLAY/Src/GraphPark/gpkGroundLayer.h"

#include <cstring>

#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"

namespace {
constexpr std::int32_t kColorA8R8G8B8 = 10;
}

gpkGroundLayer::gpkGroundLayer(spSimuManager* owner, float width, float height)
    : m_Width(width), m_Height(height), m_ScaledWidth(width * gpkMAP_SCALE), m_ScaledHeight(height * gpkMAP_SCALE),
      m_pOwner(owner)
{
}

// ---------------------------------------------------------------------------
// gpkZoneLayer

gpkZoneLayer::gpkZoneLayer(spSimuManager* owner, float width, float height) : gpkGroundLayer(owner, width, height)
{
    // The grid is looked up here only, so the park must exist by now and its grid must outlive the
    // layer.
    if (owner && owner->GetPark())
        m_pGrid = owner->GetPark()->GetOccupationGrid();
}

gpkZoneLayer::~gpkZoneLayer() { m_Texture.Release(); }

bool gpkZoneLayer::MakeImage(const krGrid<std::uint16_t>& grid, kgImageClass& image)
{
    if (!image.Create(kImageSize, kImageSize, kColorA8R8G8B8) || !image.GetPixels())
        return false;
    // Only zone pixels are written below, so the clearing is what makes the others transparent.
    for (int y = 0; y < kImageSize; ++y)
        std::memset(image.GetRow(static_cast<std::uint32_t>(y)), 0, std::size_t(kImageSize) * 4);
    if (!grid.IsValid())
        return true;
    // Four by four cells share a pixel; the grid is kept within 1024 x 1024
    // cells by its users, and cells beyond the picture are left out rather
    // than written outside it.
    const std::int32_t rows = grid.GetRows() < kImageSize * 4 ? grid.GetRows() : kImageSize * 4;
    const std::int32_t columns = grid.GetColumns() < kImageSize * 4 ? grid.GetColumns() : kImageSize * 4;
    for (std::int32_t r = 0; r < rows; ++r) {
        // Image rows run downwards while grid rows run up: cell rows 0 to 3 land in pixel row 255,
        // rows 1020 to 1023 in row 0.
        std::uint8_t* row = image.GetRow(static_cast<std::uint32_t>(kImageSize - 1 - r / 4));
        for (std::int32_t c = 0; c < columns; ++c) {
            if ((grid.At(r, c) & kZoneMask) != kZoneCode)
                continue;
            const std::uint32_t grey = kZoneColor;
            // One zone cell among the sixteen is enough to colour the whole pixel.
            std::memcpy(row + std::size_t(c / 4) * 4, &grey, 4);
        }
    }
    return true;
}

void gpkZoneLayer::GetDrawRect(std::int32_t columns, float p0[2], float p1[2]) const
{
    // With a width of 1024 and 512 columns the left edge is -2; the test avoids dividing by zero
    // columns.
    p0[0] = columns > 0 ? -(m_Width / static_cast<float>(columns)) : 0.0f;
    p0[1] = 0.0f;
    p1[0] = m_Width;
    p1[1] = m_Height;
}

void gpkZoneLayer::Paint()
{
    if (!m_pGrid)
        return;
    kgImageClass image;
    if (!MakeImage(*m_pGrid, image))
        return;
    m_Texture.SetImageFromImage(image, 1);
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    if (!batcher)
        return;
    float p0[2], p1[2];
    GetDrawRect(m_pGrid->GetColumns(), p0, p1);
    batcher->DrawImage2D(p0, p1, 0.0f, m_Texture, 0, nullptr);
}

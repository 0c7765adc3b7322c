// Reading the park's frames in play tests: where a world point lands on the
// 800 x 600 picture through the park's camera, how far apart two 0xRRGGBB
// colours are, and a frame written as a PNG for a developer to look at.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageClass.h"

// The picture point of a world point; false behind the camera.
inline bool ProjectToPicture(const gscGraphicContext& context, const kmVector3& p, float& x, float& y)
{
    kmMatrix m;
    m.SetProduct(context.m_Camera.GetProjectionMatrix(), context.m_Camera.GetViewMatrix());
    const float cx = p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41;
    const float cy = p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42;
    const float cw = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    if (!(cw > 0.0f))
        return false;
    x = 400.0f + cx / cw * 400.0f;
    y = 300.0f - cy / cw * 300.0f;
    return true;
}

// The sum of the three channels' differences.
inline int ColourDifference(std::uint32_t a, std::uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

// Writes a frame of 0xRRGGBB words, top row first, as a PNG file.
inline bool SaveFramePng(const std::vector<std::uint32_t>& frame, int width, int height,
                         const std::filesystem::path& file)
{
    kgImageClass image;
    if (width <= 0 || height <= 0 || frame.size() != std::size_t(width) * std::size_t(height) ||
        !image.Create(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kgCOLOR_R8G8B8))
        return false;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.GetRow(static_cast<std::uint32_t>(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = frame[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            row[3 * x + 0] = static_cast<std::uint8_t>(rgb);
            row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
    return image.Save(file.string().c_str());
}

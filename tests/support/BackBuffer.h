// The back buffer of a device as 0xRRGGBB words, top row first, for the
// programs that read back what the game drew: the play tests, the
// benchmarks and the video generator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Port/d3d8/D3D8.h"

// The 16-bit formats are widened to 8 bits a channel; empty (width and
// height 0) when there is no device or its back buffer cannot be read.
inline std::vector<std::uint32_t> ReadBackBuffer(port::IDirect3DDevice8* device, int& width, int& height)
{
    width = height = 0;
    std::vector<std::uint32_t> pixels;
    port::IDirect3DSurface8* back = nullptr;
    if (!device || device->GetBackBuffer(0, port::D3DBACKBUFFER_TYPE_MONO, &back) != port::D3D_OK || !back)
        return pixels;
    port::D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    port::D3DLOCKED_RECT locked{};
    if (back->LockRect(&locked, nullptr, port::D3DLOCK_READONLY) == port::D3D_OK) {
        width = static_cast<int>(desc.Width);
        height = static_cast<int>(desc.Height);
        pixels.resize(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch;
            for (int x = 0; x < width; ++x) {
                std::uint32_t rgb = 0;
                if (desc.Format == port::D3DFMT_R5G6B5) {
                    const std::uint16_t p = reinterpret_cast<const std::uint16_t*>(row)[x];
                    rgb = ((p >> 11) & 0x1F) << 19 | ((p >> 5) & 0x3F) << 10 | (p & 0x1F) << 3;
                } else if (desc.Format == port::D3DFMT_X1R5G5B5 || desc.Format == port::D3DFMT_A1R5G5B5) {
                    const std::uint16_t p = reinterpret_cast<const std::uint16_t*>(row)[x];
                    rgb = ((p >> 10) & 0x1F) << 19 | ((p >> 5) & 0x1F) << 11 | (p & 0x1F) << 3;
                } else {
                    rgb = reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
                }
                pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = rgb;
            }
        }
        back->UnlockRect();
    }
    back->Release();
    return pixels;
}

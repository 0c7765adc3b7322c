// Terrain heights: 8-bit samples of a raw file, smoothed twice and kept as
// 16-bit values in 1/256 units, with a bilinear height query. Sample
// (column x, row y) is at y * width + x; rows run along z.
#pragma once
#include <cstdint>

class kgHeightmap {
public:
    kgHeightmap() = default;
    virtual ~kgHeightmap();
    kgHeightmap(const kgHeightmap&) = delete;
    kgHeightmap& operator=(const kgHeightmap&) = delete;

    // Reads width x height bytes (width and height set beforehand by the
    // deriving class), the file's first row being the map's last, and
    // smooths them twice over the eight neighbours. A missing or short file
    // is reported and false; the samples are then all 0.
    bool Load(const char* name);
    // Bilinear height in world units at (x, z) in sample units; 0 outside
    // [0, width - 1) x [0, height - 1).
    float GetHeight(float x, float z) const;
    // The sample (x, y); no bounds check.
    std::uint16_t* GetCell(std::uint32_t x, std::uint32_t y) { return &m_pSamples[y * m_Width + x]; }
    const std::uint16_t* GetCell(std::uint32_t x, std::uint32_t y) const { return &m_pSamples[y * m_Width + x]; }

    std::uint32_t GetWidth() const { return m_Width; }
    std::uint32_t GetHeightCount() const { return m_Height; }
    bool HasSamples() const { return m_pSamples != nullptr; }

    // Replaces the samples by the smoothed form of width x height bytes given
    // top row first (what Load does with the file's contents).
    bool SetFromBytes(const std::uint8_t* bytes, std::size_t size);

protected:
    void FreeSamples();

    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    std::uint16_t* m_pSamples = nullptr;
};

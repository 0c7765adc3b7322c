// The park's terrain height map: the engine height map with the park's
// sample spacing, and the ground frame under a moving dinosaur.
#pragma once
#include <cstdint>

#include "graph/kgHeightmap.h"

class kmMatrix;
class kmVector3;

class spParkHeightmap : public kgHeightmap {
public:
    // The park's map: 512 x 512 samples of 2.0 world units.
    static constexpr std::int32_t kParkSamples = 512;
    static constexpr float kParkCellSize = 2.0f;

    spParkHeightmap(std::int32_t width, std::int32_t height, float cellSize);
    ~spParkHeightmap() override = default;

    // The frame of the ground at world (x, z): first row the forward
    // direction along the ground, second row N x F, third row the ground
    // normal N (averaged over steps of 0.5, 1 and 2 samples). The identity
    // outside the map's inner cells.
    void GetNormal(float x, float z, const kmVector3& forward, kmMatrix& out) const;

    std::int32_t GetSampleWidth() const { return m_SampleWidth; }
    std::int32_t GetSampleHeight() const { return m_SampleHeight; }
    float GetSampleSize() const { return m_CellSize; }
    float GetInvSampleSize() const { return m_InvCellSize; }

private:
    std::int32_t m_SampleWidth;
    std::int32_t m_SampleHeight;
    float m_CellSize;
    float m_InvCellSize;
};

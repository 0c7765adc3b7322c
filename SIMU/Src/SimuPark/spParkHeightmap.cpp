/*
 * Builds the orientation of the ground under a moving object from height differences around its
 * position. The constructor fixes the sample counts and spacing by which GetNormal turns world
 * positions into samples and bounds them.
 */
#include "SIMU/Src/SimuPark/spParkHeightmap.h"

#include "math/kmMatrix.h"
#include "math/kmVector3.h"

spParkHeightmap::spParkHeightmap(std::int32_t width, std::int32_t height, float cellSize)
    : m_SampleWidth(width), m_SampleHeight(height), m_CellSize(cellSize),
      m_InvCellSize(cellSize != 0.0f ? 1.0f / cellSize : 0.0f)
{
    // A negative size becomes 0 here, but m_SampleWidth keeps it, so GetNormal still answers the
    // identity.
    m_Width = width > 0 ? static_cast<std::uint32_t>(width) : 0;
    m_Height = height > 0 ? static_cast<std::uint32_t>(height) : 0;
}

void spParkHeightmap::GetNormal(float x, float z, const kmVector3& forward, kmMatrix& out) const
{
    out.SetIdentity();
    if (m_CellSize == 0.0f)
        return;
    const float u = x / m_CellSize;
    const float v = z / m_CellSize;
    // Keep far or invalid positions away from the integer conversion.
    if (!(u > -1.0f && u < 1.0e6f && v > -1.0f && v < 1.0e6f))
        return;
    const std::int32_t iu = static_cast<std::int32_t>(u);
    const std::int32_t iv = static_cast<std::int32_t>(v);
    if (iu < 0 || iu > m_SampleWidth - 2 || iv < 0 || iv > m_SampleHeight - 2)
        return;
    kmVector3 n(0.0f, 0.0f, 0.0f);
    const float steps[3] = {0.5f, 1.0f, 2.0f};
    for (float k : steps) {
        // Ground rising 1 per sample along x, with 2.0 cells, gives (-2, 0, 4) at step 0.5: the
        // normal leans away from the rise.
        kmVector3 nk((GetHeight(u - k, v) - GetHeight(u + k, v)) * m_CellSize,
                     (GetHeight(u, v - k) - GetHeight(u, v + k)) * m_CellSize, m_CellSize * m_CellSize);
        kmVec3Normalize(&nk);
        n = kmVector3(n.x + nk.x, n.y + nk.y, n.z + nk.z);
    }
    kmVec3Normalize(&n);
    kmVector3 s;
    // Crossing twice strips from forward its part along n; neither result is normalised.
    kmVec3Cross(&s, n, forward);
    kmVector3 f;
    kmVec3Cross(&f, s, n);
    out._11 = f.x;
    out._12 = f.y;
    out._13 = f.z;
    out._21 = s.x;
    out._22 = s.y;
    out._23 = s.z;
    out._31 = n.x;
    out._32 = n.y;
    out._33 = n.z;
}

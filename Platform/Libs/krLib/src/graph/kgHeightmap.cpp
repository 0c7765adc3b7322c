/*
 * Turns raw 8-bit terrain samples into smoothed 16-bit heights and answers bilinear height queries
 * on them. Load checks the file's length and hands its bytes to SetFromBytes, which flips the
 * rows, runs NeighbourSum over the map twice and fills m_pSamples; GetHeight then reads that
 * array. The deriving class must set m_Width and m_Height before either loader runs and keep them
 * unchanged afterwards, because they size the array and index it.
 */
#include "graph/kgHeightmap.h"

#include <vector>

#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krWholeFile.h"
#include "core/krMem.h"
#include "core/krMemSTL.h"

namespace {

// Sum of the eight neighbours of (x, y); a neighbour outside the map counts
// as the sample itself.
template <class T>
std::uint32_t NeighbourSum(const T* v, std::uint32_t w, std::uint32_t h, std::uint32_t x, std::uint32_t y)
{
    // The sum has eight terms at every position, so callers can scale it by a fixed factor. At a
    // corner of a larger map, three terms are real neighbours and five are the sample itself.
    const std::uint32_t self = v[y * w + x];
    std::uint32_t sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            const std::int64_t nx = static_cast<std::int64_t>(x) + dx;
            const std::int64_t ny = static_cast<std::int64_t>(y) + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                sum += self;
            else
                sum += v[static_cast<std::uint32_t>(ny) * w + static_cast<std::uint32_t>(nx)];
        }
    return sum;
}

} // namespace

kgHeightmap::~kgHeightmap()
{
    FreeSamples();
    m_Width = m_Height = 0;
}

void kgHeightmap::FreeSamples()
{
    krDELETE_ARRAY(m_pSamples);
    m_pSamples = nullptr;
}

bool kgHeightmap::SetFromBytes(const std::uint8_t* bytes, std::size_t size)
{
    FreeSamples();
    const std::size_t count = static_cast<std::size_t>(m_Width) * m_Height;
    if (count == 0)
        return false;
    // The array is allocated before the input is checked, so Load can pass null after a failed
    // read and still leave an array for GetHeight and GetCell.
    m_pSamples = krNEW_ARRAY(krMEM_SLOT_DEFAULT, std::uint16_t, count);
    if (!m_pSamples)
        return false;
    if (!bytes || size < count)
        return false;
    std::vector<std::uint8_t, krMemSTLAllocator<std::uint8_t>> b(count);
    std::vector<std::uint16_t, krMemSTLAllocator<std::uint16_t>> t(count);
    // The file's first row is the map's last row.
    for (std::uint32_t i = 0; i < m_Height; ++i)
        for (std::uint32_t x = 0; x < m_Width; ++x)
            b[(m_Height - 1 - i) * m_Width + x] = bytes[static_cast<std::size_t>(i) * m_Width + x];
    // The factor 32 is 256 / 8: the mean of eight neighbours in 1/256 units. A flat area of 100
    // gives 800 * 32 = 25600, and the second pass keeps it at 204800 >> 3 = 25600. The largest
    // value, 255 * 8 * 32 = 65280, still fits 16 bits.
    for (std::uint32_t y = 0; y < m_Height; ++y)
        for (std::uint32_t x = 0; x < m_Width; ++x)
            t[y * m_Width + x] = static_cast<std::uint16_t>(NeighbourSum(b.data(), m_Width, m_Height, x, y) * 32);
    for (std::uint32_t y = 0; y < m_Height; ++y)
        for (std::uint32_t x = 0; x < m_Width; ++x)
            m_pSamples[y * m_Width + x] =
                static_cast<std::uint16_t>(NeighbourSum(t.data(), m_Width, m_Height, x, y) >> 3);
    return true;
}

bool kgHeightmap::Load(const char* name)
{
    const std::size_t count = static_cast<std::size_t>(m_Width) * m_Height;
    std::vector<std::uint8_t, krMemSTLAllocator<std::uint8_t>> data;
    const krWholeFileResult loaded = krLoadWholeFile(name, data);
    if (loaded != krWHOLE_FILE_LOADED) {
        if (loaded == krWHOLE_FILE_MISSING)
            krREPORT(krERR_WARNING, "kgHeightmap: cannot open %s", name ? name : "(null)");
        SetFromBytes(nullptr, 0);
        return false;
    }
    krBinaryReader reader(data.data(), data.size(), name);
    const std::uint8_t* bytes = data.data();
    // Skip serves as the length check; bytes still points at the start, and data beyond count is
    // ignored.
    if (!reader.Skip(count)) {
        SetFromBytes(nullptr, 0);
        return false;
    }
    return SetFromBytes(bytes, count);
}

float kgHeightmap::GetHeight(float x, float z) const
{
    // Far or invalid coordinates are outside the map (and must not reach the
    // integer conversion).
    if (!(x > -2.0f && x < 1.0e6f && z > -2.0f && z < 1.0e6f))
        return 0.0f;
    const std::int32_t ix = static_cast<std::int32_t>(x);
    const std::int32_t iz = static_cast<std::int32_t>(z);
    // The sizes are made signed before 1 is subtracted, so a width of 0 gives -1 and not a huge
    // limit. The last column and row are excluded because the blend below reads ix + 1 and iz + 1.
    if (!m_pSamples || ix < 0 || iz < 0 || ix >= static_cast<std::int32_t>(m_Width) - 1 ||
        iz >= static_cast<std::int32_t>(m_Height) - 1)
        return 0.0f;
    const float fx = x - static_cast<float>(ix);
    const float fz = z - static_cast<float>(iz);
    auto s = [this](std::int32_t c, std::int32_t r) {
        return static_cast<float>(m_pSamples[static_cast<std::uint32_t>(r) * m_Width + static_cast<std::uint32_t>(c)]);
    };
    // Blends along z in both columns, then along x, and scales by 1/256. With fz 0, fx 0.5 and
    // samples 25600 and 25856, the result is 25728 / 256 = 100.5.
    const float h = ((fz * s(ix, iz + 1) + (1.0f - fz) * s(ix, iz)) * (1.0f - fx) +
                     fx * (fz * s(ix + 1, iz + 1) + (1.0f - fz) * s(ix + 1, iz))) *
                    0.00390625f;
    return h;
}

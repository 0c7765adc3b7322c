// Height maps: a file of width x height bytes for a map whose size the first
// two input bytes choose (1..64 each), read and smoothed.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "graph/kgHeightmap.h"

namespace {

class SizedHeightmap : public kgHeightmap {
public:
    SizedHeightmap(std::uint32_t width, std::uint32_t height)
    {
        m_Width = width;
        m_Height = height;
    }
};

} // namespace

TAVO_FUZZ_TARGET(Heightmap)
{
    const std::uint32_t width = 1 + tavofuzz::TakeByte(data, size) % 64;
    const std::uint32_t height = 1 + tavofuzz::TakeByte(data, size) % 64;
    tavofuzz::InputFile file(data, size, "height/fuzz.raw");
    SizedHeightmap map(width, height);
    map.Load(file.Path());
    if (map.HasSamples())
        map.GetHeight(float(width) / 2.0f, float(height) / 3.0f);
    return 0;
}

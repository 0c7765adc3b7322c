// The ground decals of attractions, laid flat over the terrain inside a
// fence or an arena:
//
//   ground_fence.tga  128 x 128, 32 bits: an enclosure's grass, opaque and
//                     tiled every 12 units, with clumps, dry tufts and specks
//                     of earth
//   ground_arena.tga  8 x 8, 32 bits: an arena's sand
//   overlay.tga       128 x 128, 32 bits: four quarters, one of which is
//                     spread over a whole attraction on the second texture
//                     stage: trampled earth whose alpha says where it shows,
//                     a worn track all along the edge (the foot of the fence)
//                     and bare patches that differ from quarter to quarter
#pragma once
#include <filesystem>

namespace modelgen {

bool WriteAttractionGround(const std::filesystem::path& folder);

} // namespace modelgen

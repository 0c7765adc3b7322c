// The placement helper's four marker meshes as the engine's static mesh
// caches: a marker (a low diamond on the ground), a road tile, a building
// footprint box and a sell arrow. Each is sized so that the helper's
// drawing scale gives it the footprint it shows; validity comes from the
// material the helper puts over them.
//
//   <root>/graphics/focus/helper_sphere.mesh      unit across, 0.5 high
//   <root>/graphics/focus/helper_road.mesh        unit tile, 0.05 above the ground
//   <root>/graphics/focus/helper_building.mesh    10 across (drawn at a tenth), 1 high
//   <root>/graphics/focus/helper_sell_arrow.mesh  an arrow pointing down at the ground
#pragma once
#include <filesystem>

namespace modelgen {

// Writes the four caches below the data root; false when one could not be
// written.
bool WriteHelperMeshes(const std::filesystem::path& dataRoot);

} // namespace modelgen

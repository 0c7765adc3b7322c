// The island's landscape objects (palm, bush, boulder, fern): their near and
// far meshes and the palette picture they map, built so that each reads
// as what it is from the park camera: a palm's bent trunk under a crown of
// drooping fronds, a bush's round dark mound with blossoms, a fern's low
// rosette of light arching fronds, a boulder's grey faceted lump.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graph/kgImportMesh.h"

namespace modelgen {

// The object names, as the meshes are named ("<name>.mesh", "<name>_far.mesh").
const std::vector<std::string>& LandscapeObjectNames();

// The near or far mesh of an object, world units, standing on z = 0, its
// texture "palette.tga" beside it.
void BuildLandscapeObject(const std::string& name, bool far, kgImportMesh& mesh);

// Where a colour of the objects' palette (0xAARRGGBB) lies in the picture
// a model maps, for a model that maps another picture than the palette.
using PaletteUV = std::function<kgImportUV(std::uint32_t colour)>;

// A rock garden of the objects' boulders, ferns and blossoms, for the
// park's decoration building: over a footprint of width x depth world units
// centred on the origin, standing on z = 0, its positions times the unit
// (100 for a building's near meshes in centimetres, 1 for its far mesh),
// appended to the mesh with its colours placed by the map. The far one has
// fewer pieces.
void BuildRockGarden(float width, float depth, float unit, bool far, const PaletteUV& map, kgImportMesh& mesh);

// The palette the objects map (32-bit Targa bytes, one colour a column).
std::vector<std::uint8_t> LandscapePalette();

} // namespace modelgen

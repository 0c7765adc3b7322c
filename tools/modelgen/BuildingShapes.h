// The shapes of the park's buildings: walls, roofs, awnings, signs and
// fittings built from flat and smooth-shaded pieces over one texture atlas
// (tiles of 32 texels: plaster, roof tiles, planks, paint, stripes,
// windows, stone ..., and tinted copies of them), each tile with a little
// noise so that no wall is one flat colour.
//
// A building's near model is three meshes hung on the bones of its
// skeleton, in the bones' own frames, in centimetres: the body (walls,
// doors, windows, awnings, chimneys) on the body bone at the ground, the
// roof on the roof bone at the body's height, the sign on the sign bone
// 60 cm above the roof bone (it turns about z). Its far mesh is the body
// and the roof in world units (a cell is one unit). The model's front (its
// access points) faces -y.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graph/kgImportMesh.h"

namespace modelgen {

// The footprint and kind of a building model.
struct BuildingShape {
    std::string kind; // the model's folder name: "gift_shop", "entrance" ...
    float width;      // centimetres along x (the footprint's width in cells x 100)
    float depth;      // centimetres along y
    float height;     // centimetres from the ground to the roof bone
};

// The atlas the meshes map, as a 256 x 512 32-bit targa: the base tiles,
// then the tinted tiles the meshes built so far asked for (so it is written
// after every building model).
std::vector<std::uint8_t> BuildingAtlas();
// True when a mesh asked for more tinted tiles than the atlas holds (those
// were given their plain, untinted tile).
bool BuildingAtlasOverflowed();

// The sign bone's height above the roof bone: on the ridge or the roof.
float BuildingSignHeight(const BuildingShape& shape);

// The near meshes (named "Body", "Roof", "Sign", "Door") and the far mesh
// ("Far"). A statue and a rock garden have no roof and no sign; a lunch door and the entrance
// have no turning sign; only the lunch door has a door leaf, in its hinge
// bone's frame: those meshes come back without triangles.
void BuildBuildingMeshes(const BuildingShape& shape, const char* texture, kgImportMesh& body, kgImportMesh& roof,
                         kgImportMesh& sign, kgImportMesh& door);
// The hinge of the building's door leaf (centimetres in the body's frame):
// false for a building without one.
bool BuildingDoorHinge(const BuildingShape& shape, float hinge[3]);
void BuildBuildingFar(const BuildingShape& shape, const char* texture, kgImportMesh& far);

// The construction stage: a scaffold around a half-built shell with a crane
// mast (on its bone at the ground) and the crane's jib (on its bone 400 cm
// up), and its far mesh.
void BuildConstructionMeshes(const char* texture, kgImportMesh& scaffold, kgImportMesh& crane, kgImportMesh& far);

} // namespace modelgen

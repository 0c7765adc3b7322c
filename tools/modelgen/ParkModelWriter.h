// The park's people and buildings as the engine's model caches.
//
// People are drawn without skinning: one small mesh per animation frame, so
// every frame is a rigid pose of a few boxes (head, body, arms, legs) that
// the visitor and employee graphics pick by number. Three body shapes
// (adult, child, senior) carry the thirteen visitor frames, the staff shape
// its five; one far mesh per shape. Each appearance has its own skin: a
// 4 x 1 palette (skin, shirt, trousers, hair or hat) that the boxes map.
// Units are world units (about a metre), z up, facing -y.
//
//   <root>/graphics/actors/people/<shape>_fNN.mesh, <shape>_far.mesh
//   <root>/graphics/actors/people/skins/<appearance>.tga
//
// Buildings are animated models: a skeleton authored in centimetres (the
// animation's root track brings it to world units, a cell to a unit),
// rigid meshes named by their bones (body, roof, a turning sign or vane),
// seats ("DummyD<n>") for the seats and view points, an effect point
// ("Part_Smoke") on the kitchens, and a far mesh; one shared construction
// model (a scaffold with a turning crane). Their shapes come from
// BuildingShapes.h; the meshes map its shared atlas (palette.tga).
//
//   <root>/graphics/buildings/<name>/<name>.skel, .skin, .anim, _far.mesh
//   <root>/graphics/buildings/construction/construction.{skel,skin,anim},
//       construction_far.mesh
//   <root>/graphics/buildings/palette.tga (the atlas, 256 x 512)
//   <root>/graphics/textures/buildings/shadow.tga (their shadow in the
//       ground texture: translucent black)
//
// Landscape objects (palm, bush, boulder, fern): a near and a far mesh each,
// world units, over a shared palette:
//
//   <root>/graphics/landscape/<name>.mesh, <name>_far.mesh, palette.tga
//
// the buildings' not-connected icon
//
//   <root>/graphics/textures/actors/billboard/indics_not_connected.tga
//
// and the dinosaurs' effect sequences (EffectSequenceWriter.h).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace modelgen {

// Building model names (the folder names), in design order.
const std::vector<std::string>& BuildingModelNames();
// Visitor appearance skin names, in design order.
const std::vector<std::string>& VisitorSkinNames();

bool WriteParkModels(const std::filesystem::path& dataRoot);

} // namespace modelgen

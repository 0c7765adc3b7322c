// The park's dinosaurs as the engine's model caches: eight allele models of
// one bone order and one mesh topology per detail level (so that any two can
// be mixed limb by limb), the animation clips of the five body families, and
// the adornment meshes hung on the dummy bones. Units are metres, z up; a
// dinosaur faces -y with its left side along +x.
//
//   <root>/graphics/actors/dinos/<Model>/<Model>.skel, <Model>_lod{1,2,3}.skin
//       and .mesh
//   <root>/graphics/actors/dinos/animations/<Family>/<Family>_<Clip>.anim
//   <root>/graphics/actors/elements_sup/<adornment>.mesh, and adornment.tga
//       (their texture: bone and white halves, shaded down the rows)
//   <root>/graphics/focus/dino_marker.mesh (the selection marker's ring)
//   <root>/graphics/focus/building_marker.mesh (a selected building's frame)
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace modelgen {

// The allele model names, in translation-file order.
const std::vector<std::string>& DinosaurModelNames();
// The body family names, in body-family order.
const std::vector<std::string>& DinosaurFamilyNames();
// The clip of each of the 51 animation slots.
const std::vector<std::string>& DinosaurSlotClips();
// The adornment mesh names (without extension), in adornment order.
const std::vector<std::string>& AdornmentNames();

// Writes every cache below the data root; false when a file could not be
// written.
bool WriteDinosaurs(const std::filesystem::path& dataRoot);

} // namespace modelgen

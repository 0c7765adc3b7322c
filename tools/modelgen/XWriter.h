// Writer of .x text models (the DirectX text form) for static meshes: one
// Frame per mesh with its transform, and inside it the Mesh with per-vertex
// normals, texture coordinates and an inline material list.
#pragma once
#include <string>

#include "FlexWriter.h"

namespace modelgen {

// The static meshes of a scene as one .x text model (LF line ends).
std::string WriteXModel(const FlexSceneDesc& scene);

} // namespace modelgen

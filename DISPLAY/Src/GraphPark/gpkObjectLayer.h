// The island's object-layer files: a design name and the placements (x, y,
// uniform scale, angle about the vertical axis) of the landscape objects of
// that design. Binary, little-endian: int32 name length, the name's bytes,
// int32 count, then count x four float32.
#pragma once
#include <cstddef>
#include <cstdint>

#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "core/krString.h"

// Longest design name and most placements a layer may carry; more is taken
// as damaged data.
constexpr std::int32_t gpkOBJECT_LAYER_MAX_NAME = 1024;
constexpr std::int32_t gpkOBJECT_LAYER_MAX_PLACEMENTS = 1 << 20;

// Reads a layer from its bytes; false (reported, name and list emptied)
// when the bytes are short or the counts are out of range.
bool gpkReadObjectLayer(const std::uint8_t* data, std::size_t size, const char* source, krString& name,
                        gpkPlacementList& placements);
// Reads the layer file; false (reported) when it cannot be read or is
// damaged.
bool gpkLoadObjectLayer(const char* fileName, krString& name, gpkPlacementList& placements);

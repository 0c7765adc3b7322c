// The landscape textures of the islands: the tiles of the ground kinds
// (grass, rock, sand), the tiled detail texture, and per island the ground
// picture coloured from the island's height map.
#pragma once

// Writes the textures into the folder, reading the island height maps from
// the landscape folder; false when one could not be read or written (told on
// standard error).
bool WriteLandscapeTextures(const char* folder, const char* landscapeFolder);

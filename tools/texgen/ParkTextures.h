// The park display's own textures: the two sea textures of the islands, the
// two cloud layers of the sky, and the valid and invalid looks of the
// placement helper.
#pragma once

// Writes the textures below the texture folder (landscape/, sky/, focus/);
// false when one could not be written (told on standard error).
bool WriteParkTextures(const char* textureFolder);

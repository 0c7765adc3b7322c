// The dinosaurs' textures: skin patterns, health-state overlays, the blob
// shadow, the need icons of the billboard and the empty overlay.
#pragma once

// Writes the textures below the actors' texture folder (dinos/, billboard/,
// elements_sup/bonus/, shadow.tga); false when one could not be written.
bool WriteDinosaurTextures(const char* actorsFolder);

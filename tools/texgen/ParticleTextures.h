// The particle textures of data/particle/: white pictures whose alpha holds
// the shape (the particle's colour comes from its gradients).
#pragma once

// Writes every particle texture into the folder; false when one could not be
// written (told on standard error).
bool WriteParticleTextures(const char* folder);

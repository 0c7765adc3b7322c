// The park's graphic settings: texture colour depth and quality (textures
// shrink as they are created), the full-screen display mode, and the test
// for hardware transform and lighting.
#pragma once
#include <cstdint>

#include "graph/kgTextureLoadHook.h"

class ErrorList;

// Texture colour depth in bits (16 or 32) read by the texture hooks.
extern std::int32_t g_TextureDepth;

void gscSetTextureDepth(std::int32_t bits);
// Installs the engine's texture-load hook of the quality, with the address
// of the texture depth as its user value: 0 full size, 1 half size, 2
// quarter size, 3 automatic (by the video memory); any other value installs
// nothing. Every texture the engine loads afterwards goes through it.
void gscSetTextureQuality(std::int32_t quality);
// The quality chosen automatically for that much video memory; may lower
// the depth to 16. An amount of 0 is one the engine could not measure (our
// port has no query for it): full size, the depth kept.
std::int32_t gscChooseAutoTextureQuality(std::uint32_t videoMemory, std::int32_t& depth);
// The texture hooks (full, half and quarter size), for the engine's
// texture-load hook; user is the address of the texture depth.
bool gscTextureHookFull(const char* name, int requestedType, int* chosenType, std::int32_t* width, std::int32_t* height,
                        std::intptr_t user);
bool gscTextureHookHalf(const char* name, int requestedType, int* chosenType, std::int32_t* width, std::int32_t* height,
                        std::intptr_t user);
bool gscTextureHookQuarter(const char* name, int requestedType, int* chosenType, std::int32_t* width,
                           std::int32_t* height, std::intptr_t user);

// Switches a full-screen engine to the mode (75 Hz first, then the default
// rate; three colour types of the depth each). A windowed engine succeeds
// at once. On failure adds DISPLAY/UnsupportedVideoMode to the error list.
bool gscSetDisplayMode(int width, int height, int bitsPerPixel, ErrorList* errors);
bool gscHasHardwareTnL();

// The quality of the engine's installed hook (0, 1, 2), -1 when none of
// these is installed.
int gscGetInstalledTextureQuality();

// The engine's texture-load hook and texture-size reduction switch.
//
// The hook is called for every texture the engine creates from a file or as
// a dynamic texture, with the texture's name, the requested colour type, the
// chosen colour type, the width and the height (the last three may be
// changed) and the user value installed with it; it is called again while it
// answers true. The engine then clamps and rounds the size as it does for
// every texture. It is process-wide: it stays installed until it is set
// again (null removes it), in the park and in the menus.
#pragma once
#include <cstdint>

using kgTextureLoadHook = bool (*)(const char* name, int requestedType, int* chosenType, std::int32_t* width,
                                   std::int32_t* height, std::intptr_t user);

void kgSetTextureLoadHook(kgTextureLoadHook hook, std::intptr_t user);
kgTextureLoadHook kgGetTextureLoadHook();
// Runs the installed hook over a texture about to be created.
void kgApplyTextureLoadHook(const char* name, std::int32_t& colorType, std::uint32_t& width, std::uint32_t& height);

// The texture-size reduction switch, initially on: the reducing hooks change
// nothing while it is off (the interface toolkit turns it off around the
// loads of its own pictures).
extern bool g_bTextureReduction;

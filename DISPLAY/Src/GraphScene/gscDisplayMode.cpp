/*
 * Applies the texture and display-mode settings to the engine. Setting a quality picks one of
 * three hooks and installs it with the address of g_TextureDepth; the engine then calls the hook
 * as textures load, and the half and quarter hooks pass through ReduceTexture to shrink the size
 * and, at 16 bits, change the colour type. Changing the quality or depth therefore affects later
 * loads, not textures already created. The mode switch and the hardware test query the engine
 * directly and cope with there being none.
 */
#include "DISPLAY/Src/GraphScene/gscDisplayMode.h"

#include <cstdio>

#include "APPLI/Src/GameData/ErrorList.h"
#include "core/krString.h"
#include "graph/kgEngineDx8.h"

std::int32_t g_TextureDepth = 32;

namespace {
// Engine colour types used by the hooks.
constexpr int kR5G6B5 = 4;
constexpr int kA1R5G5B5 = 5;
constexpr int kX1R5G5B5 = 6;
constexpr int kA4R4G4B4 = 7;
constexpr int kR8G8B8 = 9;
constexpr int kA8R8G8B8 = 10;
constexpr int kX8R8G8B8 = 11;

// Matches the whole name without regard to case. The terminator is compared as well, so a shorter
// or longer name fails at the first difference and the loop stays inside both texts.
bool IsDynamicName(const char* name)
{
    if (!name)
        return false;
    const char* dynamic = "***dynamic***";
    for (int i = 0;; ++i) {
        char a = name[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != dynamic[i])
            return false;
        if (a == '\0')
            return true;
    }
}

// Changes the proposed type and size in place through the pointers, any of which may be null. Its
// result is false on every path, whether or not something was changed.
bool ReduceTexture(const char* name, int requestedType, int* chosenType, std::int32_t* width, std::int32_t* height,
                   std::intptr_t user, std::int32_t divisor)
{
    if (!g_bTextureReduction || IsDynamicName(name))
        return false;
    const std::int32_t* depth = reinterpret_cast<const std::int32_t*>(user);
    if (depth && *depth == 16 && chosenType) {
        // Types with alpha go to a 16-bit type that keeps alpha, those without to one that spends
        // all its bits on colour. Other requested types leave the chosen type alone.
        if (requestedType == kR8G8B8 || requestedType == kX8R8G8B8)
            *chosenType = kR5G6B5;
        else if (requestedType == kA8R8G8B8)
            *chosenType = kA4R4G4B4;
    }
    // The sides are tested separately, and one of 32 or less keeps its length: with divisor 4, 256
    // x 32 becomes 64 x 32.
    if (width && *width > 32)
        *width /= divisor;
    if (height && *height > 32)
        *height /= divisor;
    return false;
}
} // namespace

bool gscTextureHookFull(const char*, int, int*, std::int32_t*, std::int32_t*, std::intptr_t) { return false; }

bool gscTextureHookHalf(const char* name, int requestedType, int* chosenType, std::int32_t* width, std::int32_t* height,
                        std::intptr_t user)
{
    return ReduceTexture(name, requestedType, chosenType, width, height, user, 2);
}

bool gscTextureHookQuarter(const char* name, int requestedType, int* chosenType, std::int32_t* width,
                           std::int32_t* height, std::intptr_t user)
{
    return ReduceTexture(name, requestedType, chosenType, width, height, user, 4);
}

void gscSetTextureDepth(std::int32_t bits) { g_TextureDepth = bits; }

std::int32_t gscChooseAutoTextureQuality(std::uint32_t videoMemory, std::int32_t& depth)
{
    // The engine measures the memory the device's GL reports (a software
    // renderer's is the machine's); one that reports none reads 0 and gets
    // the smallest textures.
    if (videoMemory >= 0x1C00000u)
        return 0;
    // Below 28 x 2^20 the depth drops to 16 first, and the size shrinks only below 14 x 2^20. So
    // 16 x 2^20 gives full size, 8 x 2^20 half and 4 x 2^20 quarter, all at 16 bits. Above the
    // first limit the depth stays as the caller had it.
    depth = 16;
    if (videoMemory >= 0xE00000u)
        return 0;
    if (videoMemory >= 0x700000u)
        return 1;
    return 2;
}

void gscSetTextureQuality(std::int32_t quality)
{
    if (quality == 3) {
        kgVideoMemory memory;
        if (g_pEngineDx8)
            g_pEngineDx8->GetVideoMemory(&memory, false);
        // Automatic is resolved to 0, 1 or 2 before the switch, and may lower the global depth on
        // the way.
        quality = gscChooseAutoTextureQuality(memory.m_LocalFree, g_TextureDepth);
    }
    kgTextureLoadHook hook = nullptr;
    switch (quality) {
    case 0: hook = gscTextureHookFull; break;
    case 1: hook = gscTextureHookHalf; break;
    case 2: hook = gscTextureHookQuarter; break;
    default: return;
    }
    // Passing the address, not the value, lets a later gscSetTextureDepth reach the installed hook
    // without installing it again.
    kgSetTextureLoadHook(hook, reinterpret_cast<std::intptr_t>(&g_TextureDepth));
}

int gscGetInstalledTextureQuality()
{
    const kgTextureLoadHook hook = kgGetTextureLoadHook();
    if (hook == gscTextureHookFull)
        return 0;
    if (hook == gscTextureHookHalf)
        return 1;
    if (hook == gscTextureHookQuarter)
        return 2;
    return -1;
}

bool gscSetDisplayMode(int width, int height, int bitsPerPixel, ErrorList* errors)
{
    if (g_pEngineDx8 && g_pEngineDx8->IsWindowed())
        return true;
    const int types16[3] = {kR5G6B5, kA1R5G5B5, kX1R5G5B5};
    const int types32[3] = {kR8G8B8, kA8R8G8B8, kX8R8G8B8};
    // Any depth other than 16 is tried with the 32-bit list.
    const int* types = bitsPerPixel == 16 ? types16 : types32;
    if (g_pEngineDx8) {
        const std::int32_t refresh[2] = {75, 0};
        // The rate is the outer loop, so all three colour types are tried at 75 Hz before any is
        // tried at the default rate, six attempts at most.
        for (std::int32_t rate : refresh)
            for (int i = 0; i < 3; ++i)
                if (g_pEngineDx8->ChangeVideoMode(width, height, types[i], 2, rate))
                    return true;
    }
    if (errors) {
        ErrorListEntry entry("DISPLAY", "UnsupportedVideoMode", true);
        char argument[64];
        std::snprintf(argument, sizeof(argument), "<%dx%dx%d>", width, height, bitsPerPixel);
        entry.m_Argument.Assign(argument);
        errors->Add(entry);
    }
    return false;
}

bool gscHasHardwareTnL()
{
    if (!g_pEngineDx8)
        return false;
    for (int a = 0; a < g_pEngineDx8->GetAdapterCount(); ++a) {
        const kgD3DAdapterInfo* adapter = g_pEngineDx8->GetAdapterInfo(a);
        if (!adapter)
            continue;
        // The count is capped at kgMAX_DEVICES as well as by the adapter's own number. One HAL
        // device with the capability, on any adapter, is enough.
        for (int d = 0; d < adapter->m_NumDevices && d < kgMAX_DEVICES; ++d) {
            const kgD3DDeviceInfo& device = adapter->m_Devices[d];
            if (device.m_DeviceType == port::D3DDEVTYPE_HAL &&
                (device.m_Caps.DevCaps & port::D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0)
                return true;
        }
    }
    return false;
}

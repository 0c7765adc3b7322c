/*
 * Runs the engine's own restore before the application's, so the park rebuilds its textures on
 * restored device objects.
 */
#include "APPLI/Src/TavoAppli/taEngineDx8.h"

#include "APPLI/Src/TavoAppli/taMainApplication.h"

bool taEngineDx8::ConfirmDevice(const port::D3DCAPS8*, std::uint32_t, port::D3DFORMAT) { return true; }

void taEngineDx8::RestoreDeviceObjects()
{
    kgEngineDx8::RestoreDeviceObjects();
    if (m_pApplication)
        m_pApplication->OnDeviceRestored();
}

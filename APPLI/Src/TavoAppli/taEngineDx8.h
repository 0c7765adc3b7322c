// The game's subclass of the graphics engine object.
#pragma once
#include <cstdint>

#include "graph/kgEngineDx8.h"

class taMainApplication;

// The game's engine object: accepts every device and tells the application
// when the device objects have been restored after a reset.
class taEngineDx8 : public kgEngineDx8 {
public:
    taEngineDx8() = default;
    ~taEngineDx8() override = default;

    bool ConfirmDevice(const port::D3DCAPS8* caps, std::uint32_t behavior, port::D3DFORMAT format) override;
    void RestoreDeviceObjects() override;

    void SetApplication(taMainApplication* application) { m_pApplication = application; }

private:
    taMainApplication* m_pApplication = nullptr;
};

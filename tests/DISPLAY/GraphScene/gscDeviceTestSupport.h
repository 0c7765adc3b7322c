// A started engine for the park display's device tests: the engine's own
// 800 x 600 window on the port's Direct3D (SDL off-screen), the named state
// sets of data/states, and the warnings reported while it runs.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/graph/kgFrameTestSupport.h"
#include "core/krErrorRegistry.h"
#include "graph/kgEngineStateCtrl.h"
#include "support/VideoStart.h"

namespace gsctest {

inline std::vector<std::string>& Warnings()
{
    static std::vector<std::string> s_Warnings;
    return s_Warnings;
}

inline void RecordWarning(krErrorInfo* info) { Warnings().push_back(info->m_Text); }

inline bool HasWarning(const std::string& part)
{
    for (const std::string& w : Warnings())
        if (w.find(part) != std::string::npos)
            return true;
    return false;
}

class Device {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr std::uint32_t kBackground = 0xFF102030u;

    // False (with the reason in the test's failure) when no device opens.
    bool Start(krErrorRegistry& registry)
    {
        Warnings().clear();
        registry.Register(krERR_WARNING, "Warning", &RecordWarning);
        if (!TavoStartVideo()) {
            ADD_FAILURE() << "no SDL video";
            return false;
        }
        m_pEngine = std::make_unique<kgFrameEngine>();
        m_pEngine->CreateCtrls();
        m_pEngine->SetWindowRect(0, 0, kWidth, kHeight);
        if (!m_pEngine->Begin3DInit() || !m_pEngine->Begin3D()) {
            ADD_FAILURE() << "no device: " << std::hex << m_pEngine->GetErrorKind();
            return false;
        }
        m_pEngine->GetStateCtrl()->LoadDefaultStates(krString("data/states"));
        m_pEngine->SetBackgroundColor(kgColor(kBackground));
        return true;
    }
    void Stop() { kgCloseEngineWindow(m_pEngine); }
    kgFrameEngine& Engine() { return *m_pEngine; }
    std::uint32_t Pixel(int x, int y) { return kgBackBufferPixel(*m_pEngine, x, y); }

private:
    std::unique_ptr<kgFrameEngine> m_pEngine;
};

} // namespace gsctest

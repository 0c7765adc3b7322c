// Helpers of the base view tests: a recorder of the warnings the code
// reports, on top of the engine fixture.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/krErrorRegistry.h"
#include "support/EngineTest.h"

namespace bvwtest {

inline std::vector<std::string>& Warnings()
{
    static std::vector<std::string> s_Warnings;
    return s_Warnings;
}

inline void RecordWarning(krErrorInfo* info) { Warnings().push_back(info->m_Text); }

// Registers the recorder for warnings in the fixture's fresh registry.
inline void RecordWarnings(krErrorRegistry& registry)
{
    Warnings().clear();
    registry.Register(krERR_WARNING, "Warning", &RecordWarning);
}

// Whether a recorded warning contains the text.
inline bool Warned(const char* text)
{
    for (const std::string& w : Warnings())
        if (w.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace bvwtest

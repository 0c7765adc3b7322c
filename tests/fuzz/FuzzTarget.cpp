// The table of fuzz targets and the quiet error registry their bodies run
// under.
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"

namespace tavofuzz {
namespace {

Target* s_pFirst = nullptr;
int s_Reported = 0;

void CountHandler(krErrorInfo*) { ++s_Reported; }

// An engine assertion means the code went wrong, whatever the input: keep the
// input by crashing.
void AssertHandler(krErrorInfo* info)
{
    std::fprintf(stderr, "fuzz: assertion %s at %s:%d: %s\n", info->m_pAssertion ? info->m_pAssertion : "",
                 krErrorInfo::GetShortFileName(info->m_pFile), static_cast<int>(info->m_Line), info->m_Text);
    std::abort();
}

} // namespace

bool Register(Target* target)
{
    // Keep the table sorted by name so that runs are reproducible.
    Target** at = &s_pFirst;
    while (*at && std::strcmp((*at)->m_pName, target->m_pName) < 0)
        at = &(*at)->m_pNext;
    target->m_pNext = *at;
    *at = target;
    return true;
}

const Target* FirstTarget() { return s_pFirst; }

const Target* FindTarget(const char* name)
{
    for (const Target* t = s_pFirst; t; t = t->m_pNext)
        if (std::strcmp(t->m_pName, name) == 0)
            return t;
    return nullptr;
}

int Run(int (*body)(const std::uint8_t*, std::size_t), const std::uint8_t* data, std::size_t size)
{
    krErrorRegistry quiet;
    quiet.SetDefaultHandler(CountHandler);
    quiet.Register(krERR_MEMORY_LEAK, "Memory leak", AssertHandler);
    quiet.Register(krERR_ASSERT, "Assert", AssertHandler);
    quiet.Register(krERR_ASSERT_SILENT, "Assert", CountHandler);
    quiet.Register(krERR_TRACE, "Trace", CountHandler);
    quiet.Register(krERR_FAILED, "Failed", CountHandler);
    quiet.Register(krERR_WARNING, "Warning", CountHandler);
    quiet.Register(krERR_MEMORY, "Memory", CountHandler);
    quiet.Register(krERR_MEMORY_SLOT, "Memory slot", CountHandler);
    quiet.Register(krERR_CLOCK, "Clock", CountHandler);
    for (std::uint32_t k = 0; k < 6; ++k)
        quiet.Register(krErrKind(0x80000020u + k), "File", CountHandler);
    quiet.Register(krERR_STRING, "String", CountHandler);

    krErrorRegistry* saved = g_pErrorRegistry;
    g_pErrorRegistry = &quiet;
    s_Reported = 0;
    const int result = body(data, size);
    g_pErrorRegistry = saved;
    return result;
}

int ReportedCount() { return s_Reported; }

} // namespace tavofuzz

// libFuzzer entry of one fuzz target executable: the target file linked with
// this one registers exactly one entry function.
#include <cstdio>
#include <cstdlib>

#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const tavofuzz::Target* target = [] {
        const tavofuzz::Target* t = tavofuzz::FirstTarget();
        if (!t || t->m_pNext) {
            std::fprintf(stderr, "fuzz: expected exactly one registered target\n");
            std::abort();
        }
        return t;
    }();
    target->m_pEntry(data, size);
    return 0;
}

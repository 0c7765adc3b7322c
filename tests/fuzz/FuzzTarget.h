// Fuzz targets: one entry function per loader of outside data.
//
//   TAVO_FUZZ_TARGET(Image) { /* load data[0..size) */ return 0; }
//
// defines `int ImageFuzz(const uint8_t* data, size_t size)` and registers it
// under "Image" in a process-wide table. The same file is linked into
//  - test_fuzz_replay, which runs every registered target over
//    tests/fuzz/corpus/<Name>/* and tests/fuzz/regressions/<Name>/* under the
//    sanitizers, and
//  - with TAVO_FUZZ=ON (clang, libFuzzer) one fuzzer executable per target
//    file, fuzz_<Name>, whose LLVMFuzzerTestOneInput calls the entry.
//
// While the body runs, the engine reports into a private error registry whose
// handlers only count (bad data is expected here: no flood on stderr). An
// assertion reported by the engine is a fault, not bad data: it is printed and
// the process aborts so that the fuzzer keeps the input.
// A body must free everything it allocates per input; state it builds once
// (a park for the save loaders) lives in a function-local static. A target
// whose inputs load into that kept state (so the state's own memory changes
// from input to input) is declared with TAVO_FUZZ_TARGET_KEEPING_STATE: the
// replay then leaves its per-input memory count to the leak checker at exit.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tavofuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* m_pName;
    Entry m_pEntry;
    Target* m_pNext;
    bool m_bKeepsState;
};

// Adds a target to the table (static initialisation; never allocates).
bool Register(Target* target);
// The first registered target (then follow m_pNext); null when none.
const Target* FirstTarget();
const Target* FindTarget(const char* name);

// Runs one input through a target's body with the quiet registry installed.
int Run(int (*body)(const std::uint8_t*, std::size_t), const std::uint8_t* data, std::size_t size);

// Messages reported during the current (or last) input, by any kind.
int ReportedCount();

} // namespace tavofuzz

#define TAVO_FUZZ_TARGET_WITH(Name, keepsState)                                                                        \
    static int Name##FuzzBody(const std::uint8_t* data, std::size_t size);                                             \
    int Name##Fuzz(const std::uint8_t* data, std::size_t size);                                                        \
    int Name##Fuzz(const std::uint8_t* data, std::size_t size)                                                         \
    {                                                                                                                  \
        return ::tavofuzz::Run(&Name##FuzzBody, data, size);                                                           \
    }                                                                                                                  \
    static ::tavofuzz::Target s_##Name##FuzzTarget = {#Name, &Name##Fuzz, nullptr, keepsState};                        \
    [[maybe_unused]] static const bool s_b##Name##FuzzRegistered = ::tavofuzz::Register(&s_##Name##FuzzTarget);        \
    static int Name##FuzzBody(const std::uint8_t* data, std::size_t size)

#define TAVO_FUZZ_TARGET(Name) TAVO_FUZZ_TARGET_WITH(Name, false)
#define TAVO_FUZZ_TARGET_KEEPING_STATE(Name) TAVO_FUZZ_TARGET_WITH(Name, true)

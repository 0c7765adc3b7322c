// Pooled blocks of the memory manager against the C heap: one block at a
// time, and batches of 64 allocated then freed.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/krMem.h"

namespace {

constexpr int kSlot = krMEM_SLOT_STRINGS; // 64-byte blocks
constexpr std::size_t kBytes = 48;
constexpr int kBatch = 64;

void BM_MemPoolSingle(benchmark::State& state)
{
    for (auto _ : state) {
        void* p = g_pMem->Alloc(kBytes, 1, kSlot, krMEM_RAW, __FILE__, __LINE__);
        benchmark::DoNotOptimize(p);
        g_pMem->Free(p, krMEM_RAW, __FILE__, __LINE__);
    }
}
BENCHMARK(BM_MemPoolSingle);

void BM_MallocSingle(benchmark::State& state)
{
    for (auto _ : state) {
        void* p = std::malloc(kBytes);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_MallocSingle);

void BM_MemPoolBatch64(benchmark::State& state)
{
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks)
            p = g_pMem->Alloc(kBytes, 1, kSlot, krMEM_RAW, __FILE__, __LINE__);
        benchmark::DoNotOptimize(blocks);
        for (void* p : blocks)
            g_pMem->Free(p, krMEM_RAW, __FILE__, __LINE__);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MemPoolBatch64);

void BM_MallocBatch64(benchmark::State& state)
{
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks)
            p = std::malloc(kBytes);
        benchmark::DoNotOptimize(blocks);
        for (void* p : blocks)
            std::free(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_MallocBatch64);

} // namespace

BENCHMARK_MAIN();

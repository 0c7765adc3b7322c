// The memory manager's pooled blocks against malloc/free in the same run:
// sizes 16, 64 and 256 bytes, one allocation and release at a time (pair)
// and batches of 64 allocated then released, on one thread and on two. Each
// size has a slot of its own whose pool block fits it; the same sizes also go
// through the Default slot, which has no pool (every block from the C heap,
// the manager keeping its header and books). Every case is warmed
// up before it is timed (the pools' chunks exist, the C heap's caches are
// filled); the table at the end gives each ratio to malloc/free.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchBaseline.h"
#include "core/krMem.h"

namespace {

constexpr int kBatch = 64;

struct SizeCase {
    std::size_t bytes;
    int slot; // a slot of the bench's own configured for the size, or Default
};
constexpr SizeCase kSizes[] = {
    {16, 1}, {64, 2}, {256, 3}, {16, krMEM_SLOT_DEFAULT}, {64, krMEM_SLOT_DEFAULT}, {256, krMEM_SLOT_DEFAULT}};

void* MemAlloc(std::size_t bytes, int slot) { return g_pMem->Alloc(bytes, 1, slot, krMEM_RAW, __FILE__, __LINE__); }
void MemFree(void* p) { g_pMem->Free(p, krMEM_RAW, __FILE__, __LINE__); }

void PairMem(benchmark::State& state, SizeCase size)
{
    for (auto _ : state) {
        void* p = MemAlloc(size.bytes, size.slot);
        benchmark::DoNotOptimize(p);
        MemFree(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void PairMalloc(benchmark::State& state, SizeCase size)
{
    for (auto _ : state) {
        void* p = std::malloc(size.bytes);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void BatchMem(benchmark::State& state, SizeCase size)
{
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks)
            p = MemAlloc(size.bytes, size.slot);
        benchmark::DoNotOptimize(blocks);
        for (void* p : blocks)
            MemFree(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BatchMalloc(benchmark::State& state, SizeCase size)
{
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& p : blocks)
            p = std::malloc(size.bytes);
        benchmark::DoNotOptimize(blocks);
        for (void* p : blocks)
            std::free(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Register(std::string name, void (*port)(benchmark::State&, SizeCase),
              void (*baseline)(benchmark::State&, SizeCase), SizeCase size, int threads)
{
    if (size.slot == krMEM_SLOT_DEFAULT)
        name = "Default/" + name;
    const std::string suffix = std::string("/").append(std::to_string(size.bytes));
    for (int which = 0; which < 2; ++which) {
        auto* b = benchmark::RegisterBenchmark((name + suffix + (which ? "/baseline" : "/port")).c_str(),
                                               which ? baseline : port, size);
        b->Threads(threads)->MinWarmUpTime(0.05)->MinTime(0.2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The engine's globals made the manager before main.
    if (!g_pMem)
        return 1;
    for (const SizeCase& size : kSizes)
        if (size.slot != krMEM_SLOT_DEFAULT)
            g_pMem->SetAllocator(size.slot, "Bench", 256, 256, static_cast<std::uint32_t>(size.bytes));
    for (int threads : {1, 2})
        for (const SizeCase& size : kSizes) {
            Register("Pair", &PairMem, &PairMalloc, size, threads);
            Register("Batch64", &BatchMem, &BatchMalloc, size, threads);
        }
    return tavobench::RunWithBaselines(argc, argv);
}

// Hash32 throughput next to memchr over the same buffer (a scan for an absent byte reads every
// byte once: the memory-read limit), and the ISAAC output rate.

#include <benchmark/benchmark.h>

#include <cstring>

#include "korvane/protocol/crypto/hash32.hpp"
#include "korvane/protocol/crypto/isaac.hpp"

namespace {

using korvane::Bytes;
using korvane::protocol::crypto::Hash32;
using korvane::protocol::crypto::Isaac;

// Values cycle through 1..255 (index 254 gives 255, index 255 gives 1 again). A memchr for zero
// therefore never stops early.
Bytes sample(std::size_t n) {
    Bytes data(n);
    for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(1 + i % 255);  // never 0
    return data;
}

void BM_Hash32(benchmark::State& state) {
    const Bytes data = sample(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Passing the buffer through DoNotOptimize each iteration keeps the hash from being
        // hoisted out of the loop as loop-invariant.
        benchmark::DoNotOptimize(data.data());
        benchmark::DoNotOptimize(Hash32::compute(data));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// Runs at 20 bytes, 1 KiB and 64 KiB, matching the memchr sizes below so the throughputs compare
// directly.
BENCHMARK(BM_Hash32)->Arg(20)->Arg(1024)->Arg(64 * 1024);

void BM_Memchr(benchmark::State& state) {
    const Bytes data = sample(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.data());
        benchmark::DoNotOptimize(std::memchr(data.data(), 0, data.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Memchr)->Arg(20)->Arg(1024)->Arg(64 * 1024);

void BM_IsaacNext(benchmark::State& state) {
    // A fixed seed gives the same output sequence on every run. Each iteration counts as one item,
    // one next() call.
    Isaac isaac(12345);
    for (auto _ : state) benchmark::DoNotOptimize(isaac.next());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_IsaacNext);

}  // namespace

BENCHMARK_MAIN();

#include "Math/VectorKernels.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace Corvel::Math;

// Goal: MultiplyAccumulateSpectra at n = 1024 runs at least 2.5x faster than the
// element-by-element loop (compare BM_MultiplyAccumulateSpectra/1024 with
// BM_ScalarMultiplyAccumulate/1024).

namespace {

void Fill(SplitSpectrum& spectrum, std::uint64_t count, float seed)
{
    spectrum.Resize(count);
    for (std::uint64_t k = 0; k < count; ++k)
    {
        spectrum.real.GetData()[k] = seed + 0.001f * static_cast<float>(k % 97);
        spectrum.imaginary.GetData()[k] = seed - 0.002f * static_cast<float>(k % 89);
    }
}

// The plain loop the kernel replaces; kept from being vectorised by the compiler so
// that it stays the element-by-element reference.
__attribute__((noinline, optimize("no-tree-vectorize"))) void ScalarMultiplyAccumulate(
    SplitSpectrum& acc, const SplitSpectrum& a, const SplitSpectrum& b)
{
    float* accRe = acc.real.GetData();
    float* accIm = acc.imaginary.GetData();
    const float* aRe = a.real.GetData();
    const float* aIm = a.imaginary.GetData();
    const float* bRe = b.real.GetData();
    const float* bIm = b.imaginary.GetData();
    for (std::uint64_t k = 0; k < acc.count; ++k)
    {
        const float re = ((aRe[k] * bRe[k]) + accRe[k]) - (aIm[k] * bIm[k]);
        const float im = ((aIm[k] * bRe[k]) + (aRe[k] * bIm[k])) + accIm[k];
        accRe[k] = re;
        accIm[k] = im;
    }
}

__attribute__((noinline, optimize("no-tree-vectorize"))) void ScalarAdd(
    float* result, const float* a, const float* b, std::uint64_t count)
{
    for (std::uint64_t k = 0; k < count; ++k)
        result[k] = a[k] + b[k];
}

// The accumulator is reset now and then so that its values stay finite and normal.
template <void (*Kernel)(SplitSpectrum&, const SplitSpectrum&, const SplitSpectrum&)>
void RunMultiplyAccumulate(benchmark::State& state)
{
    const std::uint64_t n = static_cast<std::uint64_t>(state.range(0));
    SplitSpectrum acc, a, b;
    Fill(acc, n, 0.0f);
    Fill(a, n, 0.5f);
    Fill(b, n, -0.25f);
    int round = 0;
    for (auto _ : state)
    {
        Kernel(acc, a, b);
        benchmark::DoNotOptimize(acc.real.GetData());
        benchmark::ClobberMemory();
        if (++round == 1000)
        {
            round = 0;
            Fill(acc, n, 0.0f);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void BM_MultiplyAccumulateSpectra(benchmark::State& state)
{
    RunMultiplyAccumulate<MultiplyAccumulateSpectra>(state);
}
BENCHMARK(BM_MultiplyAccumulateSpectra)->Arg(1024)->Arg(1023)->Arg(64);

void BM_ScalarMultiplyAccumulate(benchmark::State& state)
{
    RunMultiplyAccumulate<ScalarMultiplyAccumulate>(state);
}
BENCHMARK(BM_ScalarMultiplyAccumulate)->Arg(1024)->Arg(1023)->Arg(64);

// The convolution adds at arbitrary sample positions: offset by one float.
template <void (*Kernel)(float*, const float*, const float*, std::uint64_t)>
void RunAdd(benchmark::State& state)
{
    const std::uint64_t n = static_cast<std::uint64_t>(state.range(0));
    std::vector<float> a(n + 1, 0.5f), b(n + 1, 0.25f), result(n + 1);
    for (auto _ : state)
    {
        Kernel(result.data() + 1, a.data() + 1, b.data() + 1, n);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void BM_AddArrays(benchmark::State& state) { RunAdd<AddArrays>(state); }
BENCHMARK(BM_AddArrays)->Arg(1024);

void BM_ScalarAdd(benchmark::State& state) { RunAdd<ScalarAdd>(state); }
BENCHMARK(BM_ScalarAdd)->Arg(1024);

} // namespace

#include "Math/VectorKernels.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace Corvel::Math;

// The hand kernels against the plain loops they replace, compiled like the rest of the
// program (optimised, vectorised and inlined by the compiler): compare
// BM_MultiplyAccumulateSpectra/n with BM_PlainLoopMultiplyAccumulate/n, and BM_AddArrays
// with BM_PlainLoopAdd. Both sides compute the same sums in the same order.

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

// The plain loop the kernel replaces, left to the compiler as any other loop.
void PlainLoopMultiplyAccumulate(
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

void PlainLoopAdd(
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

void BM_PlainLoopMultiplyAccumulate(benchmark::State& state)
{
    RunMultiplyAccumulate<PlainLoopMultiplyAccumulate>(state);
}
BENCHMARK(BM_PlainLoopMultiplyAccumulate)->Arg(1024)->Arg(1023)->Arg(64);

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

void BM_PlainLoopAdd(benchmark::State& state) { RunAdd<PlainLoopAdd>(state); }
BENCHMARK(BM_PlainLoopAdd)->Arg(1024);

} // namespace

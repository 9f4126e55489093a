/*
 * Times the spectrum and array kernels against plain loops. The single-sided entries run one
 * function per benchmark through a shared template, so kernel and loop get the same data, the same
 * resets and the same barriers. The paired entries give each side its own output, run both once,
 * compare the results and return before timing if they differ. Spectra carry a small tolerance,
 * while array sums must match exactly.
 */
#include "Math/VectorKernels.h"

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace Corvel::Math;
using Corvel::Bench::CPairedTimes;

// The hand kernels against the plain loops a good engineer would write instead, compiled like
// the rest of the program (optimised, vectorised and inlined by the compiler). Both sides
// compute the same sums in the same order. The ...OverPlainLoop entries time both sides
// in alternating batches and print x_plain = kernel time / plain loop time.

namespace {

// The two sides' spectra, real and imaginary parts, within float rounding of their size.
bool CheckSameSpectra(benchmark::State& state, const SplitSpectrum& ours, const SplitSpectrum& plain)
{
    // One scale serves both parts, so a small imaginary part is not held to a tighter limit than a
    // large real one. The floor of 1.0 keeps the limit from shrinking to nothing for near-zero
    // spectra: a peak of 20 allows 2e-5, a peak of 0.1 still allows 1e-6.
    const double scale = std::max(1.0, std::max(Corvel::Bench::PeakOf(plain.real.GetData(), plain.count),
                                                Corvel::Bench::PeakOf(plain.imaginary.GetData(), plain.count)));
    // The imaginary parts are compared only once the real parts have passed. Both comparisons run
    // over ours.count values, so plain must hold at least as many.
    return Corvel::Bench::CheckSameSamples(state, "the kernel and the plain loop", ours.real.GetData(),
                                           plain.real.GetData(), ours.count, 1e-6 * scale) &&
           Corvel::Bench::CheckSameSamples(state, "the kernel and the plain loop", ours.imaginary.GetData(),
                                           plain.imaginary.GetData(), ours.count, 1e-6 * scale);
}

// Writes two ramps that repeat after 97 and 89 values, so a pair of real and imaginary values
// recurs only after 97 * 89 = 8633 positions. With seed 0 the real part runs from 0 to 0.096 and
// the imaginary part from 0 to -0.176.
void Fill(SplitSpectrum& spectrum, std::uint64_t count, float seed)
{
    // The size must be set before the loop, which writes count values through GetData().
    spectrum.Resize(count);
    for (std::uint64_t k = 0; k < count; ++k)
    {
        spectrum.real.GetData()[k] = seed + 0.001f * static_cast<float>(k % 97);
        spectrum.imaginary.GetData()[k] = seed - 0.002f * static_cast<float>(k % 89);
    }
}

// The plain loop the kernel replaces, left to the compiler as any other loop.
void PlainLoopMultiplyAccumulate(SplitSpectrum& acc, const SplitSpectrum& a, const SplitSpectrum& b)
{
    float* accRe = acc.real.GetData();
    float* accIm = acc.imaginary.GetData();
    const float* aRe = a.real.GetData();
    const float* aIm = a.imaginary.GetData();
    const float* bRe = b.real.GetData();
    const float* bIm = b.imaginary.GetData();
    for (std::uint64_t k = 0; k < acc.count; ++k)
    {
        // Both results stay in locals until they are complete, so storing the real part cannot
        // disturb the imaginary one, even if acc were also an input. With a = (0.5, 0.5), b =
        // (-0.25, -0.25) and acc = 0, re is -0.125 + 0.125 = 0 and im is -0.125 - 0.125 = -0.25.
        const float re = ((aRe[k] * bRe[k]) + accRe[k]) - (aIm[k] * bIm[k]);
        const float im = ((aIm[k] * bRe[k]) + (aRe[k] * bIm[k])) + accIm[k];
        accRe[k] = re;
        accIm[k] = im;
    }
}

// Has the parameter list that RunAdd expects of its template argument, so it can stand in for
// AddArrays there.
void PlainLoopAdd(float* result, const float* a, const float* b, std::uint64_t count)
{
    for (std::uint64_t k = 0; k < count; ++k)
        result[k] = a[k] + b[k];
}

// The accumulator goes back to its start values now and then, so that it stays finite and
// normal; copying in place allocates nothing.
struct MultiplyAccumulateData
{
    explicit MultiplyAccumulateData(std::uint64_t n)
    {
        // acc and initial get the same seed and length, which lets Reset restore the starting
        // values exactly and copy acc.count floats without a size check.
        Fill(acc, n, 0.0f);
        Fill(initial, n, 0.0f);
        Fill(a, n, 0.5f);
        Fill(b, n, -0.25f);
    }
    // At index 0 each call adds -0.25 to the imaginary part, so 1000 calls take it to -250 before
    // this brings it back to 0.
    void Reset()
    {
        std::memcpy(acc.real.GetData(), initial.real.GetData(), acc.count * sizeof(float));
        std::memcpy(acc.imaginary.GetData(), initial.imaginary.GetData(), acc.count * sizeof(float));
    }
    SplitSpectrum acc, initial, a, b;
};

// The kernel is a template argument rather than a run-time pointer, so the compiler knows the
// callee and may inline it where its body is visible.
template <void (*Kernel)(SplitSpectrum&, const SplitSpectrum&, const SplitSpectrum&)>
void RunMultiplyAccumulate(benchmark::State& state)
{
    const std::uint64_t n = static_cast<std::uint64_t>(state.range(0));
    MultiplyAccumulateData data(n);
    int round = 0;
    for (auto _ : state)
    {
        Kernel(data.acc, data.a, data.b);
        // The escaped pointer and the memory barrier make the stores count as observed; without
        // them the compiler could drop or merge work whose result nobody reads.
        benchmark::DoNotOptimize(data.acc.real.GetData());
        benchmark::ClobberMemory();
        // The reset runs inside the timed loop, but its two copies are spread over 1000 kernel
        // calls.
        if (++round == 1000)
        {
            round = 0;
            data.Reset();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void BM_MultiplyAccumulateSpectra(benchmark::State& state)
{
    RunMultiplyAccumulate<MultiplyAccumulateSpectra>(state);
}
// 1023 is odd, so a vector loop leaves a remainder there, while 1024 and 64 divide evenly by the
// usual power-of-two widths.
BENCHMARK(BM_MultiplyAccumulateSpectra)->Arg(1024)->Arg(1023)->Arg(64);

void BM_PlainLoopMultiplyAccumulate(benchmark::State& state)
{
    RunMultiplyAccumulate<PlainLoopMultiplyAccumulate>(state);
}
// The lengths match those of the kernel entry above, so the two can be compared line by line.
BENCHMARK(BM_PlainLoopMultiplyAccumulate)->Arg(1024)->Arg(1023)->Arg(64);

void BM_MultiplyAccumulateOverPlainLoop(benchmark::State& state)
{
    const std::uint64_t n = static_cast<std::uint64_t>(state.range(0));
    MultiplyAccumulateData ours(n), plain(n);
    // Each side resets its own accumulator after its own 1000 calls.
    int oursRound = 0, plainRound = 0;
    // Data and counter come in by reference, so one lambda serves both sides without sharing any
    // state between them.
    const auto resetEvery1000 = [](MultiplyAccumulateData& data, int& round) {
        if (++round == 1000)
        {
            round = 0;
            data.Reset();
        }
    };
    // This comparison run is not counted in the rounds, so the first reset comes after 1001 calls
    // on each side and later ones after 1000.
    MultiplyAccumulateSpectra(ours.acc, ours.a, ours.b);
    PlainLoopMultiplyAccumulate(plain.acc, plain.a, plain.b);
    if (!CheckSameSpectra(state, ours.acc, plain.acc))
        return;
    CPairedTimes("plain", 100).Run(
        state,
        [&] {
            MultiplyAccumulateSpectra(ours.acc, ours.a, ours.b);
            benchmark::DoNotOptimize(ours.acc.real.GetData());
            benchmark::ClobberMemory();
            resetEvery1000(ours, oursRound);
        },
        [&] {
            PlainLoopMultiplyAccumulate(plain.acc, plain.a, plain.b);
            benchmark::DoNotOptimize(plain.acc.real.GetData());
            benchmark::ClobberMemory();
            resetEvery1000(plain, plainRound);
        });
}
BENCHMARK(BM_MultiplyAccumulateOverPlainLoop)->Arg(1024)->Arg(1023)->Arg(64);

// The convolver's sum over its older blocks: `terms` products of n-value spectra, from zero.
// The plain side clears the sum and accumulates one term after the other with the plain loop.
void BM_SumSpectraProductsOverPlainLoop(benchmark::State& state)
{
    const std::uint64_t n = static_cast<std::uint64_t>(state.range(0));
    const std::size_t terms = static_cast<std::size_t>(state.range(1));
    // Both vectors get their full size here and never grow, so the element addresses collected
    // below stay valid.
    std::vector<SplitSpectrum> a(terms), b(terms);
    std::vector<const SplitSpectrum*> pointersA, pointersB;
    for (std::size_t t = 0; t < terms; ++t)
    {
        // Each term gets its own seeds, so a skipped or repeated term changes the sum: term 0
        // starts at 0.5 and term 30 at 0.8.
        Fill(a[t], n, 0.5f + 0.01f * float(t));
        Fill(b[t], n, -0.25f + 0.01f * float(t));
        pointersA.push_back(&a[t]);
        pointersB.push_back(&b[t]);
    }
    SplitSpectrum sum, plainSum;
    Fill(sum, n, 0.0f);
    Fill(plainSum, n, 0.0f);
    auto oursSum = [&] {
        SumSpectraProducts(sum, nullptr, pointersA.data(), pointersB.data(), terms);
        benchmark::DoNotOptimize(sum.real.GetData());
        benchmark::ClobberMemory();
    };
    auto plainLoopSum = [&] {
        // All-zero bytes are 0.0f, so memset clears the sum. This clearing is part of the plain
        // side's measured time, and it keeps the sum from growing from call to call, so no
        // periodic reset is needed.
        std::memset(plainSum.real.GetData(), 0, n * sizeof(float));
        std::memset(plainSum.imaginary.GetData(), 0, n * sizeof(float));
        for (std::size_t t = 0; t < terms; ++t)
            PlainLoopMultiplyAccumulate(plainSum, a[t], b[t]);
        benchmark::DoNotOptimize(plainSum.real.GetData());
        benchmark::ClobberMemory();
    };
    oursSum();
    plainLoopSum();
    if (!CheckSameSpectra(state, sum, plainSum))
        return;
    CPairedTimes("plain", 10).Run(state, oursSum, plainLoopSum);
}
// The first argument is read as range(0), the second as range(1). Each n is a power of two plus
// one, which leaves a single value over after the vector steps.
BENCHMARK(BM_SumSpectraProductsOverPlainLoop)
    ->ArgNames({"n", "terms"})
    ->Args({65, 63})
    ->Args({257, 31})
    ->Args({4097, 21});

// The convolution adds at arbitrary sample positions: offset by one float.
template <void (*Kernel)(float*, const float*, const float*, std::uint64_t)>
void RunAdd(benchmark::State& state)
{
    const std::uint64_t n = static_cast<std::uint64_t>(state.range(0));
    // The extra element makes room for the offset: n values starting at data() + 1 end exactly at
    // the end of the vector.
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

void BM_AddArraysOverPlainLoop(benchmark::State& state)
{
    const std::uint64_t n = static_cast<std::uint64_t>(state.range(0));
    std::vector<float> a(n + 1, 0.5f), b(n + 1, 0.25f), result(n + 1), plainResult(n + 1);
    AddArrays(result.data() + 1, a.data() + 1, b.data() + 1, n);
    PlainLoopAdd(plainResult.data() + 1, a.data() + 1, b.data() + 1, n);
    // The tolerance is zero because each result is a single float addition, here 0.5 + 0.25 =
    // 0.75. The comparison covers n + 1 values, so it includes element 0, which both sides must
    // leave at its initial 0.
    if (!Corvel::Bench::CheckSameSamples(state, "the kernel and the plain loop", result.data(), plainResult.data(),
                                         n + 1, 0.0))
        return;
    CPairedTimes("plain", 100).Run(
        state,
        [&] {
            AddArrays(result.data() + 1, a.data() + 1, b.data() + 1, n);
            benchmark::DoNotOptimize(result.data());
            benchmark::ClobberMemory();
        },
        [&] {
            PlainLoopAdd(plainResult.data() + 1, a.data() + 1, b.data() + 1, n);
            benchmark::DoNotOptimize(plainResult.data());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_AddArraysOverPlainLoop)->Arg(1024)->Arg(64);

} // namespace

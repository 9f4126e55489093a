#include "Math/LookupTableFunctions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Corvel::Math;

// Goal: a spline table's Evaluate costs at most 3x a hand-written linear
// interpolation over the same samples and arguments.

namespace {

constexpr int kSamples = 1024;
constexpr double kMin = -2.0;
constexpr double kMax = 6.0;

double Sample(int i)
{
    return std::sin(0.01 * i) * 40.0 + 0.001 * i * i;
}

// Arguments spread over the range in a scrambled order, so that neither the
// branches nor the cache see a pattern.
std::vector<double> MakeArguments()
{
    std::vector<double> arguments(4096);
    std::uint32_t state = 12345u;
    for (double& x : arguments)
    {
        state = state * 1664525u + 1013904223u;
        x = kMin + (kMax - kMin) * (state >> 8) / double(1u << 24);
    }
    return arguments;
}

template <class Table>
Table MakeTable()
{
    Table table;
    table.SetCount(kSamples);
    table.SetMin(kMin);
    table.SetMax(kMax);
    for (int i = 0; i < kSamples; ++i)
        table.SetValue(i, Sample(i));
    return table;
}

} // namespace

static void BM_HandWrittenLinear(benchmark::State& run)
{
    std::vector<double> samples(kSamples + 1);
    for (int i = 0; i < kSamples; ++i)
        samples[i] = Sample(i);
    samples[kSamples] = samples[kSamples - 1];
    const double scale = (kSamples - 1) / (kMax - kMin);
    const std::vector<double> arguments = MakeArguments();
    std::size_t next = 0;
    for (auto _ : run)
    {
        double x = arguments[next++ & 4095];
        x = x > kMax ? kMax : (x < kMin ? kMin : x);
        const double pos = (x - kMin) * scale;
        const int i = static_cast<int>(pos);
        const double t = pos - i;
        benchmark::DoNotOptimize(samples[i] + (samples[i + 1] - samples[i]) * t);
    }
}
BENCHMARK(BM_HandWrittenLinear);

template <class Table>
static void BM_TableEvaluate(benchmark::State& run)
{
    const Table table = MakeTable<Table>();
    const std::vector<double> arguments = MakeArguments();
    std::size_t next = 0;
    for (auto _ : run)
        benchmark::DoNotOptimize(table.Evaluate(arguments[next++ & 4095]));
}
BENCHMARK_TEMPLATE(BM_TableEvaluate, CDoubleLinearTable);
BENCHMARK_TEMPLATE(BM_TableEvaluate, CDoubleSplineTable);

// The curve as a data-model reader sees it: one virtual call per point.
template <class Function>
static void BM_CurveEvaluate(benchmark::State& run)
{
    const Function concrete(MakeTable<typename Function::TableType>());
    const IFunction& curve = concrete;
    const std::vector<double> arguments = MakeArguments();
    std::size_t next = 0;
    for (auto _ : run)
        benchmark::DoNotOptimize(curve.Evaluate(arguments[next++ & 4095]));
}
BENCHMARK_TEMPLATE(BM_CurveEvaluate, CDoubleSplineLUTFunction);
BENCHMARK_TEMPLATE(BM_CurveEvaluate, CFloatSplineLUTFunction);

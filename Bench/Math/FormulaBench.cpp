/*
 * Times evaluating a parsed formula through IFunction against the same expression compiled inline,
 * and separately the cost of parsing and building a formula. The two evaluation loops share
 * iteration count and step, so their times compare directly.
 */
#include "Math/CFunctionFormulaBuilder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace Corvel::Math;

// Goal: a function built from "sin(x)*0.5+1", evaluated 10^7 times, costs at most
// 8x the same expression written inline.

namespace
{

constexpr benchmark::IterationCount kEvaluations = 10'000'000;
// Over 10^7 iterations x climbs from 0 to about 1, in both loops alike.
constexpr double kStep = 1e-7;

void BM_FormulaEvaluate(benchmark::State& state)
{
    const std::unique_ptr<IFunction> function(ParseFunctionFormula("sin(x)*0.5+1", "x"));
    if (function == nullptr)
    {
        state.SkipWithError("the formula did not build");
        return;
    }
    double x = 0.0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(function->Evaluate(x));
        x += kStep;
    }
}
BENCHMARK(BM_FormulaEvaluate)->Iterations(kEvaluations);

void BM_InlineExpression(benchmark::State& state)
{
    double x = 0.0;
    for (auto _ : state)
    {
        // Without DoNotOptimize the compiler could drop the unused result.
        benchmark::DoNotOptimize(std::sin(x) * 0.5 + 1.0);
        x += kStep;
    }
}
BENCHMARK(BM_InlineExpression)->Iterations(kEvaluations);

void BM_FormulaParseAndBuild(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The function is also destroyed inside the loop, so its release is part of the measured
        // time.
        const std::unique_ptr<IFunction> function(
            ParseFunctionFormula("if(x < 0, -x, x) * 0.5 + max(x, 1)", "x"));
        benchmark::DoNotOptimize(function.get());
    }
}
BENCHMARK(BM_FormulaParseAndBuild);

} // namespace

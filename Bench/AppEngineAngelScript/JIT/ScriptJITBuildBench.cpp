// Building a module of 1000 script functions of about 30 instructions each with the
// script JIT compiler attached, against the same build with the JIT off. Goal: the
// compiler adds at most 25 %. Only the build is timed; engine set-up and adding the
// section are not.

#include "AppEngineAngelScript/CASEngine.h"
#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using Corvel::AngelScriptEngine::CASEngine;

constexpr int kFunctions = 1000;

const std::string& ModuleCode()
{
    static const std::string code = [] {
        std::string text;
        for (int n = 0; n < kFunctions; ++n)
        {
            const std::string k = std::to_string(n);
            text += "int f" + k + "(int a) { int b = a * 3 + " + k + "; if (b > 10) b -= 7; else b += 2;\n"
                    "  for (int i = 0; i < 3; i++) b += i * a; return b - a; }\n";
        }
        return text;
    }();
    return code;
}

void BuildModule(benchmark::State& state, bool jit)
{
    asCJITCompiler::SetForced(jit);
    if (jit && !Corvel::AngelScriptEngine::CAngelScriptLayout::Verify().empty())
    {
        state.SkipWithError("the JIT cannot attach to this script library");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        CASEngine engine;
        if (!engine.Init(nullptr, true, jit) || !engine.AddScriptSection("bench", ModuleCode().c_str(), nullptr, 0))
        {
            state.SkipWithError("engine set-up failed");
            break;
        }
        state.ResumeTiming();
        if (!engine.Build(nullptr))
        {
            state.SkipWithError("build failed");
            break;
        }
        state.PauseTiming();
        engine.Reset();
        state.ResumeTiming();
    }
    asCJITCompiler::SetForced(false);
}

void BM_BuildWithJIT(benchmark::State& state)
{
    BuildModule(state, true);
}

void BM_BuildWithoutJIT(benchmark::State& state)
{
    BuildModule(state, false);
}

BENCHMARK(BM_BuildWithJIT)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildWithoutJIT)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

// Resetting an engine whose script linked n objects into one chain (each made before
// the one that refers to it), against the library's own shutdown of an engine holding
// the same chain: the collector frees one object per walk over its list, n squared in
// all, where the reset lets the links go first and frees them in one walk.

#include "AppEngineAngelScript/CASEngine.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace Corvel;

namespace {

const char* const kChainScript = R"(
class Node { Node@ next; }
Node@ head;
void link(int count)
{
    for (int i = 0; i < count; ++i) { Node node; @node.next = head; @head = node; }
}
)";

void BM_CASEngineResetLinkedChain(benchmark::State& state)
{
    const std::string run = "link(" + std::to_string(state.range(0)) + ");";
    for (auto _ : state)
    {
        state.PauseTiming();
        AngelScriptEngine::CASEngine engine;
        engine.Init(nullptr, true, false);
        engine.AddScriptSection("chain", kChainScript, nullptr, 0);
        engine.Build(nullptr);
        AngelScriptEngine::IASScript* script = engine.CompileScript(run.c_str(), nullptr, nullptr, 0);
        if (script == nullptr || !script->Execute(nullptr))
            state.SkipWithError("the chain was not built");
        delete script;
        state.ResumeTiming();
        engine.Reset();
    }
}
BENCHMARK(BM_CASEngineResetLinkedChain)->Arg(2000)->Arg(8000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_AngelScriptShutDownLinkedChain(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        AS_NAMESPACE_QUALIFIER asIScriptEngine* engine = AS_NAMESPACE_QUALIFIER asCreateScriptEngine();
        AS_NAMESPACE_QUALIFIER RegisterScriptArray(engine, true);
        AS_NAMESPACE_QUALIFIER asIScriptModule* module =
            engine->GetModule("chain", AS_NAMESPACE_QUALIFIER asGM_ALWAYS_CREATE);
        module->AddScriptSection("chain", kChainScript);
        module->Build();
        AS_NAMESPACE_QUALIFIER asIScriptContext* context = engine->CreateContext();
        context->Prepare(module->GetFunctionByName("link"));
        context->SetArgDWord(0, static_cast<AS_NAMESPACE_QUALIFIER asDWORD>(state.range(0)));
        if (context->Execute() != AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED)
            state.SkipWithError("the chain was not built");
        context->Release();
        state.ResumeTiming();
        engine->ShutDownAndRelease();
    }
}
// The yardstick grows with the square: 50,000 would take a minute an iteration.
BENCHMARK(BM_AngelScriptShutDownLinkedChain)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace

// A skin script adding to a parameter through application calls, natively against the
// same skin with script_jit_enabled="false" (the yardstick: the library's own
// interpreter on the same byte code). Goal, medians on one core: at least 1.0x.

#include "Tests/AppEngineAngelScript/JIT/ScriptedSkin.h"

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

namespace as = AngelScript;
using namespace Corvel;

void RunParam(benchmark::State& state, const char* jit)
{
    Corvel::Test::CScriptedSkin skin;
    const std::string markup = std::string(R"(<MODEL script_jit_enabled=")") + jit +
                               R"("><PARAM id="gain" clip_value="false"/>
<SCRIPT requires="gain" script="void bump(int n) { for (int i = 0; i &lt; n; i++) gain += 0.001; }"/></MODEL>)";
    AppEngineAngelScript::CASAppScriptEngine* scripts = skin.Parse(markup.c_str());
    as::asIScriptEngine* engine = scripts != nullptr ? scripts->GetScriptEngine() : nullptr;
    as::asIScriptFunction* bump = skin.Function(scripts, "bump");
    if (bump == nullptr || (engine->GetJITCompiler() != nullptr) != (std::string(jit) == "true"))
    {
        state.SkipWithError("the skin did not build as asked");
        return;
    }
    as::asIScriptContext* context = engine->CreateContext();
    for (auto _ : state)
    {
        context->Prepare(bump);
        context->SetArgDWord(0, 1000000);
        if (context->Execute() != as::asEXECUTION_FINISHED)
        {
            state.SkipWithError("the script failed");
            break;
        }
    }
    context->Release();
}

void BM_ParamAddsJIT(benchmark::State& s) { RunParam(s, "true"); }
void BM_ParamAddsVM(benchmark::State& s) { RunParam(s, "false"); }

} // namespace

BENCHMARK(BM_ParamAddsJIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParamAddsVM)->Unit(benchmark::kMillisecond);

// A skin script adding to a parameter through application calls, natively against the
// same skin with script_jit_enabled="false" (the yardstick: the library's own
// interpreter on the same byte code). Goal, medians on one core: at least 1.0x.

#include "AppEngine/CSkinModel.h"
#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/CSkinParser.h"
#include "AppEngineAngelScript/Model/CASAppScriptEngine.h"
#include "AppEngineAngelScript/Model/CASAppScriptEngineFactory.h"
#include "Core/CMemMessageLog.h"

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

namespace as = AngelScript;
using namespace Corvel;

void RunParam(benchmark::State& state, const char* jit)
{
    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinParser parser(&log);
    auto model = std::make_unique<AppEngine::CSkinModel>(&log, nullptr, nullptr);
    AppEngine::CSkinModelFactory factory(&log, &parser, model.get());
    factory.RequireObjects("*");
    model->SetScriptEngineFactory(&AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance());
    const std::string skin = std::string(R"(<MODEL script_jit_enabled=")") + jit +
                             R"("><PARAM id="gain" clip_value="false"/>
<SCRIPT requires="gain" script="void bump(int n) { for (int i = 0; i &lt; n; i++) gain += 0.001; }"/></MODEL>)";
    auto* scripts = parser.ParseString(skin.c_str())
                        ? dynamic_cast<AppEngineAngelScript::CASAppScriptEngine*>(model->GetCreatedScriptEngine())
                        : nullptr;
    as::asIScriptEngine* engine = scripts != nullptr ? scripts->GetScriptEngine() : nullptr;
    as::asIScriptModule* module = engine != nullptr ? engine->GetModule("", as::asGM_ONLY_IF_EXISTS) : nullptr;
    as::asIScriptFunction* bump = module != nullptr ? module->GetFunctionByName("bump") : nullptr;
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

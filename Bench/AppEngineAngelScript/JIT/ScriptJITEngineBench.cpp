// Scripts as skins run them: a skin model built from markup makes the application script
// engine, and each run is a compiled snippet executed through the engine with its time
// and memory budgets on, the JIT against the same skin with script_jit_enabled="false"
// (the yardstick: the library's own interpreter on the same byte code). Goals, medians on
// one core: the integer loop at least 3x, the double loop at least 2x, fib(25) at least
// 1.5x, and none slower than the virtual machine. An endless loop is stopped with the
// budget's error within 5 s + 100 ms, JIT on and off ("past_budget_ms").

#include "Tests/AppEngineAngelScript/JIT/ScriptedSkin.h"

#include "DataModel/ModelInterfaceIDs.h"

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace Corvel;

// "result" receives each run's value, so that the JIT's can be held against the VM's.
const char* const kSkinBenchScript = R"(
int integers(int n) { int a = 1; int b = 7; for (int i = 0; i < n; i++) { a += b ^ i; b = (b << 3) ^ (a >> 2); } return a + b; }
double doubles(int n) { double x = 1.5; double y = 0.25; for (int i = 0; i < n; i++) { x = x * 0.999 + y; y = y / 1.0001 + 0.5; } return x + y; }
int arrays(int n) { array<int> a(256); int s = 0; for (int i = 0; i < n; i++) { a[i & 255] += i; s ^= a[(i * 7) & 255]; } return s; }
int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
int strings(int n) { int total = 0; string s; for (int i = 0; i < n; i++) { s = "v" + i; s += "."; total += s.length(); } return total; }
int step(int n) { return n * 3 + 1; }
int spin() { while (true) {} return 0; }
double skin(int n) { for (int i = 0; i < n; i++) { double v = gain; gain = v * 0.5 + 0.25; level = gain * 2.0 - level * 0.5; } return gain + level; }
)";

std::string EscapedForMarkup(const char* text)
{
    std::string escaped;
    for (const char* c = text; *c != '\0'; ++c)
    {
        switch (*c)
        {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += *c; break;
        }
    }
    return escaped;
}

// One skin and one run of it, compiled once.
class CSkinBenchRun
{
public:
    CSkinBenchRun(bool jit, const char* run)
    {
        const std::string markup = std::string(R"(<MODEL script_jit_enabled=")") + (jit ? "true" : "false") +
                                   R"("><PARAM id="gain" clip_value="false"/><PARAM id="level" clip_value="false"/>)"
                                   R"(<PARAM id="result" clip_value="false"/>)"
                                   R"(<SCRIPT requires="gain;level;result" script=")" +
                                   EscapedForMarkup(kSkinBenchScript) + R"("/></MODEL>)";
        m_pScripts = m_Skin.Parse(markup.c_str());
        if (m_pScripts == nullptr || (m_pScripts->GetScriptEngine()->GetJITCompiler() != nullptr) != jit)
            return;
        m_pRun.reset(m_pScripts->GetEngine().CompileScript((std::string("result = ") + run + ";").c_str(),
                                                           &m_Skin.Log(), "bench", 1));
    }

    bool Ready() const { return m_pRun != nullptr; }
    bool Execute() { return m_pRun->Execute(nullptr); }

    double Result() const
    {
        Runtime::IDynamicObject* object = m_Skin.Model()->GetObjects().GetObject("result");
        auto* param = object != nullptr ? static_cast<AppEngine::ISkinModel::ICaptureParam*>(
                                              object->GetInterface(DataModel::ModelInterfaceIDs::kParam))
                                        : nullptr;
        return param != nullptr ? param->GetValue() : -1.0;
    }

private:
    Corvel::Test::CScriptedSkin m_Skin;
    AppEngineAngelScript::CASAppScriptEngine* m_pScripts = nullptr;
    std::unique_ptr<AngelScriptEngine::IASScript> m_pRun;
};

void RunThroughSkinEngine(benchmark::State& state, bool jit, const char* run)
{
    CSkinBenchRun bench(jit, run);
    if (!bench.Ready())
    {
        state.SkipWithError("the skin did not build as asked");
        return;
    }
    for (auto _ : state)
    {
        if (!bench.Execute())
        {
            state.SkipWithError("the script failed");
            return;
        }
    }
    // One run of a fresh skin gives the same value, bit for bit, as one in the virtual
    // machine; the skin-like run goes on from the values the timed runs left.
    CSkinBenchRun once(jit, run);
    CSkinBenchRun reference(false, run);
    if (!once.Ready() || !reference.Ready() || !once.Execute() || !reference.Execute())
    {
        state.SkipWithError("the checking runs failed");
        return;
    }
    const double value = once.Result();
    const double expected = reference.Result();
    if (std::memcmp(&value, &expected, sizeof value) != 0)
        state.SkipWithError("the JIT's result differs from the virtual machine's");
}

// One endless run under the default budget: how long it takes to stop.
void RunEndlessThroughSkinEngine(benchmark::State& state, bool jit)
{
    CSkinBenchRun bench(jit, "spin()");
    if (!bench.Ready())
    {
        state.SkipWithError("the skin did not build as asked");
        return;
    }
    double pastBudgetMs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (bench.Execute())
        {
            state.SkipWithError("the endless run finished");
            return;
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        pastBudgetMs = took.count() - std::chrono::duration<double, std::milli>(
                                          AngelScriptEngine::CASEngine::kDefaultScriptTimeBudget)
                                          .count();
    }
    state.counters["past_budget_ms"] = pastBudgetMs;
}

void BM_SkinEngineIntegerLoopJIT(benchmark::State& s) { RunThroughSkinEngine(s, true, "integers(3000000)"); }
void BM_SkinEngineIntegerLoopVM(benchmark::State& s) { RunThroughSkinEngine(s, false, "integers(3000000)"); }
void BM_SkinEngineDoubleLoopJIT(benchmark::State& s) { RunThroughSkinEngine(s, true, "doubles(1000000)"); }
void BM_SkinEngineDoubleLoopVM(benchmark::State& s) { RunThroughSkinEngine(s, false, "doubles(1000000)"); }
void BM_SkinEngineArraysJIT(benchmark::State& s) { RunThroughSkinEngine(s, true, "arrays(1000000)"); }
void BM_SkinEngineArraysVM(benchmark::State& s) { RunThroughSkinEngine(s, false, "arrays(1000000)"); }
void BM_SkinEngineFib25JIT(benchmark::State& s) { RunThroughSkinEngine(s, true, "fib(25)"); }
void BM_SkinEngineFib25VM(benchmark::State& s) { RunThroughSkinEngine(s, false, "fib(25)"); }
void BM_SkinEngineStringsJIT(benchmark::State& s) { RunThroughSkinEngine(s, true, "strings(200000)"); }
void BM_SkinEngineStringsVM(benchmark::State& s) { RunThroughSkinEngine(s, false, "strings(200000)"); }
void BM_SkinEngineModelValuesJIT(benchmark::State& s) { RunThroughSkinEngine(s, true, "skin(100000)"); }
void BM_SkinEngineModelValuesVM(benchmark::State& s) { RunThroughSkinEngine(s, false, "skin(100000)"); }
// A run as short as a skin's event commands: what the engine adds around each run.
void BM_SkinEngineShortRunJIT(benchmark::State& s) { RunThroughSkinEngine(s, true, "step(7)"); }
void BM_SkinEngineShortRunVM(benchmark::State& s) { RunThroughSkinEngine(s, false, "step(7)"); }
void BM_SkinEngineEndlessLoopStopsJIT(benchmark::State& s) { RunEndlessThroughSkinEngine(s, true); }
void BM_SkinEngineEndlessLoopStopsVM(benchmark::State& s) { RunEndlessThroughSkinEngine(s, false); }

} // namespace

BENCHMARK(BM_SkinEngineIntegerLoopJIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineIntegerLoopVM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineDoubleLoopJIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineDoubleLoopVM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineArraysJIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineArraysVM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineFib25JIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineFib25VM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineStringsJIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineStringsVM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineModelValuesJIT)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineModelValuesVM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineShortRunJIT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinEngineShortRunVM)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinEngineEndlessLoopStopsJIT)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinEngineEndlessLoopStopsVM)->Iterations(1)->Unit(benchmark::kMillisecond);

#include "AppEngineAngelScript/CASEngine.h"
#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"
#include "Core/CMemMessageLog.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/RuntimeIdentifiers.h"

#include "CodeMappings.h"
#include "ScriptedSkin.h"
#include "Tests/Support/CReturnWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace Corvel;
using AngelScriptEngine::CAngelScriptLayout;
using AngelScriptEngine::CASEngine;
using AngelScriptEngine::SAngelScriptLayout;

constexpr const char* kUnavailable = "Script JIT compiler not available: ";

// Forces the compiler onto every engine (or only where asked for) for one test.
class CForcedJIT
{
public:
    explicit CForcedJIT(bool forced = true) : m_Was(asCJITCompiler::IsForced()) { asCJITCompiler::SetForced(forced); }
    ~CForcedJIT() { asCJITCompiler::SetForced(m_Was); }
    CForcedJIT(const CForcedJIT&) = delete;
    CForcedJIT& operator=(const CForcedJIT&) = delete;

private:
    bool m_Was;
};

int CountLines(const CoreUtilities::CMemMessageLog& log, const char* start)
{
    int count = 0;
    for (unsigned int i = 0; i < log.Count(); ++i)
        count += std::strncmp(log.GetMessageText(i), start, std::strlen(start)) == 0 ? 1 : 0;
    return count;
}

// The native entry the library keeps for a function, as the probe confirmed it.
void* NativeEntryOf(AS_NAMESPACE_QUALIFIER asIScriptFunction* function)
{
    const SAngelScriptLayout& l = CAngelScriptLayout::Current();
    void* data = nullptr;
    void* entry = nullptr;
    std::memcpy(&data, reinterpret_cast<char*>(function) + l.functionScriptData, sizeof data);
    std::memcpy(&entry, static_cast<char*>(data) + l.scriptDataJitFunction, sizeof entry);
    return entry;
}

bool Evaluate(CASEngine& engine, const char* code, int& result)
{
    std::unique_ptr<AngelScriptEngine::IASScript> script(
        engine.CompileExpression(code, AS_NAMESPACE_QUALIFIER asTYPEID_INT32, nullptr));
    return script != nullptr && script->Evaluate(&result, AS_NAMESPACE_QUALIFIER asTYPEID_INT32, nullptr);
}

// Whether the running context has a line callback, which would send every loop pass of
// compiled code and every script call through the library.
bool ActiveContextHasLineCallback()
{
    const SAngelScriptLayout& l = CAngelScriptLayout::Current();
    bool set = true;
    const auto* context = reinterpret_cast<const char*>(AS_NAMESPACE_QUALIFIER asGetActiveContext());
    std::memcpy(&set, context + l.contextLineCallback, sizeof set);
    return set;
}

// The time budget is kept without a line callback: neither the engine's runs nor those
// the library starts for a build (global initialisers) carry one, with the budget on.
TEST(ScriptEngineJIT, RunsUnderTheTimeBudgetKeepNoLineCallback)
{
    CoreUtilities::CMemMessageLog log;
    CASEngine engine;
    ASSERT_TRUE(engine.Init(&log, true, true));
    ASSERT_EQ(CountLines(log, kUnavailable), 0);
    ASSERT_GE(engine.GetEngine()->RegisterGlobalFunction("bool lineCallbackSet()",
                                                         asFUNCTION(ActiveContextHasLineCallback),
                                                         AS_NAMESPACE_QUALIFIER asCALL_CDECL),
              0);
    ASSERT_EQ(engine.GetScriptTimeBudget(), CASEngine::kDefaultScriptTimeBudget);
    ASSERT_TRUE(engine.AddScriptSection("skin",
                                        "int atBuild = lineCallbackSet() ? 1 : 0;\n"
                                        "int depth(int n) { return n == 0 ? (lineCallbackSet() ? 1 : 0) : depth(n - 1); }",
                                        nullptr, 0));
    ASSERT_TRUE(engine.Build(&log));
    int result = -1;
    ASSERT_TRUE(Evaluate(engine, "return atBuild * 10 + depth(100);", result));
    EXPECT_EQ(result, 0);
}

// Integer arithmetic, loops, calls and recursion all reach their results through the
// compiled functions' hand-backs.
TEST(ScriptEngineJIT, ScriptsRunThroughCompiledFunctions)
{
    CForcedJIT forced;
    CoreUtilities::CMemMessageLog log;
    CASEngine engine;
    ASSERT_TRUE(engine.Init(&log, true, true));
    EXPECT_EQ(CountLines(log, kUnavailable), 0);
    ASSERT_TRUE(engine.AddScriptSection("code",
                                        "int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }\n"
                                        "int sum(int n) { int s = 0; for (int i = 0; i < n; i++) s += i * i; return s; }\n"
                                        "int pick(int k) { switch (k) { case 1: return 10; case 2: return 20; } return -1; }\n",
                                        &log, 0));
    ASSERT_TRUE(engine.Build(&log));
    AS_NAMESPACE_QUALIFIER asIScriptFunction* fib = engine.GetModule()->GetFunctionByName("fib");
    ASSERT_NE(fib, nullptr);
    EXPECT_NE(NativeEntryOf(fib), nullptr);

    const auto fibOf = [](int n) {
        int a = 0, b = 1;
        for (int i = 0; i < n; ++i)
        {
            const int next = a + b;
            a = b;
            b = next;
        }
        return a;
    };
    int squares = 0;
    for (int i = 0; i < 100; ++i)
        squares += i * i;
    const struct
    {
        const char* code;
        int expected;
    } cases[] = {{"return fib(15);", fibOf(15)}, {"return sum(100);", squares}, {"return pick(2);", 20},
                 {"return pick(3);", -1}};
    for (const auto& c : cases)
    {
        int result = 0;
        EXPECT_TRUE(Evaluate(engine, c.code, result)) << c.code;
        EXPECT_EQ(result, c.expected) << c.code;
    }
}

TEST(ScriptEngineJIT, AnotherLibraryLayoutLogsOnceAndScriptsStillRun)
{
    CForcedJIT forced;
    const struct
    {
        const char* name;
        void (*fake)(SAngelScriptLayout&);
    } cases[] = {
        {"version", [](SAngelScriptLayout& l) { l.version = "2.35.0"; }},
        {"offset", [](SAngelScriptLayout& l) { l.contextCurrentFunction = 40; }},
    };
    for (const auto& c : cases)
    {
        SAngelScriptLayout layout;
        c.fake(layout);
        CAngelScriptLayout::SetExpected(layout);
        CoreUtilities::CMemMessageLog log;
        CASEngine engine;
        ASSERT_TRUE(engine.Init(&log, true, true)) << c.name;
        EXPECT_EQ(CountLines(log, kUnavailable), 1) << c.name;
        int result = 0;
        EXPECT_TRUE(Evaluate(engine, "int s = 0; for (int i = 1; i <= 4; i++) s += i; return s;", result)) << c.name;
        EXPECT_EQ(result, 1 + 2 + 3 + 4) << c.name;
    }
    CAngelScriptLayout::SetExpected(SAngelScriptLayout());
}

// Another holder keeps the engine after Reset: the compiler, with its page, lives as
// long as the engine does, and then nothing of it is left.
TEST(ScriptEngineJIT, CompilerOutlivesEveryFunctionItCompiled)
{
    CForcedJIT forced;
    const std::size_t before = Corvel::Test::CodeMappings();
    CASEngine engine;
    ASSERT_TRUE(engine.Init(nullptr, true, true));
    ASSERT_TRUE(engine.AddScriptSection("code", "int triple(int a) { return a * 3; }", nullptr, 0));
    ASSERT_TRUE(engine.Build(nullptr));
    AS_NAMESPACE_QUALIFIER asIScriptFunction* triple = engine.GetModule()->GetFunctionByName("triple");
    ASSERT_NE(triple, nullptr);
    ASSERT_NE(NativeEntryOf(triple), nullptr);
    // A context prepared before the reset holds the engine and the function.
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = engine.GetEngine()->CreateContext();
    ASSERT_NE(context, nullptr);
    ASSERT_GE(context->Prepare(triple), 0);
    engine.Reset();
    EXPECT_GT(Corvel::Test::CodeMappings(), before);
    context->Release();
    EXPECT_EQ(Corvel::Test::CodeMappings(), before);
}

// What one run of the sweeping skin leaves behind.
struct SSweep
{
    bool built = false;
    bool compiled = false;
    bool native = false;
    std::uint64_t values[5] = {};
    std::string log;
};

// Loads a skin whose script sweeps a curve over 10 000 points as it builds, writing
// parameters at every point, and reads the parameters' values back bit for bit.
SSweep SweepSkin(const char* jit)
{
    SSweep sweep;
    Corvel::Test::CScriptedSkin skin;
    const std::string markup = std::string(R"(<MODEL script_jit_enabled=")") + jit + R"(">
<FORMULA_CURVE id="shape" formula="x*x*0.5+0.25"/>
<PARAM id="last" clip_value="false"/><PARAM id="area" clip_value="false"/>
<PARAM id="peak" clip_value="false"/><PARAM id="at" clip_value="false"/><PARAM id="count" clip_value="false"/>
<SCRIPT requires="shape;last;area;peak;at;count" script="double sweep() { double best = -1e300; double sum = 0; int where = -1;
  for (int i = 0; i &lt; 10000; i++) { double x = i / 9999.0; double y = shape(x) * (1.0 + 0.1 * sin(x * 40.0)) / (1.0 + x);
    last = y; count += 1; sum += y; if (y &gt; best) { best = y; where = i; } }
  peak = best; area = sum; at = where; return sum; }
double swept = sweep();"/></MODEL>)";
    AppEngineAngelScript::CASAppScriptEngine* scripts = skin.Parse(markup.c_str());
    sweep.built = scripts != nullptr;
    if (sweep.built)
    {
        sweep.compiled = scripts->GetScriptEngine()->GetJITCompiler() != nullptr;
        AS_NAMESPACE_QUALIFIER asIScriptFunction* function = skin.Function(scripts, "sweep");
        sweep.native = function != nullptr && NativeEntryOf(function) != nullptr;
        const char* names[] = {"last", "area", "peak", "at", "count"};
        for (int i = 0; i < 5; ++i)
        {
            Runtime::IDynamicObject* object = skin.Model()->GetObjects().GetObject(names[i]);
            auto* param = object != nullptr ? static_cast<AppEngine::ISkinModel::ICaptureParam*>(
                                                  object->GetInterface(DataModel::ModelInterfaceIDs::kParam))
                                            : nullptr;
            const double value = param != nullptr ? param->GetValue() : -1.0;
            std::memcpy(&sweep.values[i], &value, sizeof value);
        }
    }
    for (unsigned int i = 0; i < skin.Log().Count(); ++i)
        sweep.log += std::string(skin.Log().GetMessageText(i)) + "\n";
    return sweep;
}

TEST(ScriptEngineJIT, SkinSweepingACurveSetsTheSameParametersWithTheJITOnAndOff)
{
    CForcedJIT onlyWhereAsked(false);
    const SSweep off = SweepSkin("false");
    const SSweep on = SweepSkin("true");
    ASSERT_TRUE(off.built) << off.log;
    ASSERT_TRUE(on.built) << on.log;
    EXPECT_FALSE(off.compiled);
    EXPECT_FALSE(off.native);
    EXPECT_TRUE(on.compiled);
    EXPECT_TRUE(on.native) << "the sweep runs natively";
    double count = 0.0;
    std::memcpy(&count, &off.values[4], sizeof count);
    EXPECT_EQ(count, 10000.0) << "every point writes its parameters";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(on.values[i], off.values[i]) << "parameter " << i;
}

// A skin's script thread that never ends: closing the skin stops it at once, not when a
// time budget would run out (made an hour here, so that waiting for it cannot pass).
TEST(ScriptEngineJIT, SkinWithAnEndlessScriptThreadClosesWithoutWaitingForItsTimeBudget)
{
    CForcedJIT forced;
    Corvel::Test::CScriptedSkin skin;
    AppEngineAngelScript::CASAppScriptEngine* scripts = skin.Parse(
        R"(<MODEL script_jit_enabled="true"><SCRIPT script="void spin() { while (true) {} }
Thread@ spinner = start();
Thread@ start() { Thread@ t = Thread::CreateThread(spin); t.run(); return t; }
bool spinning() { return spinner.isRunning(); }"/></MODEL>)");
    ASSERT_NE(scripts, nullptr);
    scripts->GetEngine().SetScriptTimeBudget(std::chrono::hours(1));
    ASSERT_TRUE(scripts->Build(&skin.Log()));
    AS_NAMESPACE_QUALIFIER asIScriptFunction* spinning = skin.Function(scripts, "spinning");
    ASSERT_NE(spinning, nullptr);
    AS_NAMESPACE_QUALIFIER asIScriptContext* probe = scripts->GetScriptEngine()->CreateContext();
    ASSERT_GE(probe->Prepare(spinning), 0);
    EXPECT_EQ(probe->Execute(), AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED);
    EXPECT_TRUE(probe->GetReturnByte() != 0) << "the script thread runs when the skin closes";
    probe->Release();
    Corvel::Test::CReturnWatchdog watchdog("closing a skin with an endless script thread", std::chrono::seconds(60));
    skin.Close();
}

} // namespace

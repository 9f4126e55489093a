#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include <chrono>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

using Corvel::AngelScriptEngine::CASEngine;
using Corvel::AngelScriptEngine::IASScript;
using Corvel::Test::CASEngineHarness;

namespace {

using namespace std::chrono_literals;

constexpr const char* kOverrun = "Error: Script ran longer than 50 ms and was stopped";

struct SHostileCase
{
    const char* name;
    const char* module;  // built first, in the section "skin.xml"
    const char* snippet; // run as a command in the section "actions.xml" from line 7
    const char* section; // named by the message
};

// Each case with the script JIT compiler off and on: compiled code stops as the
// virtual machine does.
class ScriptTimeBudget : public ::testing::TestWithParam<std::tuple<SHostileCase, bool>>
{
};

TEST_P(ScriptTimeBudget, StopsARunThatOutlastsItWithAMessageNamingTheScript)
{
    const SHostileCase& c = std::get<0>(GetParam());
    CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    if (std::get<1>(GetParam()))
        ASSERT_TRUE(harness.engine.Init(&harness.log, true, true));
    harness.engine.SetScriptTimeBudget(50ms);
    bool stopped = false;
    if (*c.module != '\0')
    {
        ASSERT_TRUE(harness.engine.AddScriptSection("skin.xml", c.module, nullptr, 0));
        // A global initialiser that never ends stops the build.
        stopped = !harness.engine.Build(nullptr);
    }
    if (*c.snippet != '\0')
    {
        std::unique_ptr<IASScript> script(harness.engine.CompileScript(c.snippet, nullptr, "actions.xml", 7));
        ASSERT_NE(script, nullptr);
        stopped = !script->Execute(nullptr);
    }
    EXPECT_TRUE(stopped);
    const std::vector<std::string> errors = harness.Messages(0);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].rfind(std::string(kOverrun) + " in " + c.section + "(", 0), 0u) << errors[0];
    // Each later run gets a budget of its own, armed when it starts: the stopped run's
    // deadline, long past, would stop it at once. The budget is a generous one again, so
    // that a crowded machine cannot make the short run outlast it.
    harness.engine.SetScriptTimeBudget(CASEngine::kDefaultScriptTimeBudget);
    EXPECT_TRUE(harness.Check("int n = 0; for (int i = 0; i < 1000; ++i) n += i; return n == 499500;"));
}

const SHostileCase kHostileCases[] = {
    {"Loop", "", "while (true) {}", "actions.xml"},
    {"LoopInAFunction", "void spin() { for (;;) {} }", "spin();", "skin.xml"},
    {"LoopThatCatchesEverything", "", "while (true) { try { while (true) {} } catch {} }", "actions.xml"},
    {"Recursion", "void down() { down(); }", "down();", "skin.xml"},
    {"NestedExec", "", "while (true) { exec(\"while (true) {}\"); }", "_LocalScript_"},
    {"NestedEval", "", "eval(\"while (true) {} return null;\");", "_LocalScript_"},
    {"GlobalInitialiser", "int spin() { while (true) {} return 0; } int g = spin();", "", "skin.xml"},
    {"LoopInAMethod", "class Spinner { void spin() { while (true) {} } }", "Spinner s; s.spin();",
     "skin.xml"},
    {"RecursionInAGlobalInitialiser", "int down(int n) { return down(n + 1); } int g = down(0);", "",
     "skin.xml"},
    // The library stops the destructor it runs, and the run that let the object go.
    {"EndlessDestructor", "class Spin { ~Spin() { while (true) {} } }", "{ Spin s; }", "actions.xml"},
    {"EndlessDestructorsWithoutEnd", "class Spin { ~Spin() { while (true) {} } }", "while (true) { Spin s; }",
     "actions.xml"},
};

INSTANTIATE_TEST_SUITE_P(HostileScripts, ScriptTimeBudget,
                         ::testing::Combine(::testing::ValuesIn(kHostileCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<SHostileCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "JIT" : "VM");
                         });

TEST(ScriptTimeBudgetSetting, IsSecondsByDefaultAndKeptAcrossInit)
{
    CASEngine engine;
    EXPECT_EQ(engine.GetScriptTimeBudget(), CASEngine::kDefaultScriptTimeBudget);
    EXPECT_GE(CASEngine::kDefaultScriptTimeBudget, 1s);
    engine.SetScriptTimeBudget(250ms);
    ASSERT_TRUE(engine.Init(nullptr, true, false));
    EXPECT_EQ(engine.GetScriptTimeBudget(), 250ms);
}

TEST(ScriptTimeBudgetSetting, EvaluateToStringStopsToo)
{
    CASEngineHarness harness;
    harness.engine.SetScriptTimeBudget(50ms);
    char* output = nullptr;
    EXPECT_FALSE(harness.engine.EvaluateToString("while (true) {} return \"\";", output, nullptr));
    EXPECT_EQ(output, nullptr);
    ASSERT_FALSE(harness.Messages(0).empty());
    EXPECT_EQ(harness.Messages(0)[0].rfind(kOverrun, 0), 0u) << harness.Messages(0)[0];
}

} // namespace

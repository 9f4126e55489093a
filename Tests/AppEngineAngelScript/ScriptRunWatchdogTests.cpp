/*
 * Runs real scripts under the watchdog and checks which of them it aborts. The fixture compiles
 * two script functions and makes two contexts. A test fills an SWatchedRun with a context and a
 * deadline, watches it, executes the context and then unwatches the run. The outcome is read from
 * Execute's return code and from the run's expired flag.
 */
#include "AppEngineAngelScript/ScriptRunWatchdog.h"

#include <angelscript.h>

#include <chrono>

#include <gtest/gtest.h>

using Corvel::AngelScriptEngine::SWatchedRun;
using Corvel::AngelScriptEngine::UnwatchScriptRun;
using Corvel::AngelScriptEngine::WatchScriptRun;

namespace {

namespace as = AngelScript;

// A bare engine with an endless and a short function, and two contexts.
class ScriptRunWatchdog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_pEngine, nullptr);
        as::asIScriptModule* module = m_pEngine->GetModule("watchdog", as::asGM_ALWAYS_CREATE);
        const char* code = "void spin() { while (true) {} }\n"
                           "int count() { int n = 0; for (int i = 0; i < 1000; ++i) n += i; return n; }";
        ASSERT_GE(module->AddScriptSection("watchdog", code), 0);
        ASSERT_GE(module->Build(), 0);
        m_pSpin = module->GetFunctionByName("spin");
        m_pCount = module->GetFunctionByName("count");
        m_pFirst = m_pEngine->CreateContext();
        m_pSecond = m_pEngine->CreateContext();
    }
    void TearDown() override
    {
        // The contexts are released before the engine that made them. They are still null when
        // SetUp stopped at an assertion before creating them.
        if (m_pFirst != nullptr)
            m_pFirst->Release();
        if (m_pSecond != nullptr)
            m_pSecond->Release();
        m_pEngine->ShutDownAndRelease();
    }

    as::asIScriptEngine* m_pEngine = as::asCreateScriptEngine(ANGELSCRIPT_VERSION);
    as::asIScriptFunction* m_pSpin = nullptr;
    as::asIScriptFunction* m_pCount = nullptr;
    as::asIScriptContext* m_pFirst = nullptr;
    as::asIScriptContext* m_pSecond = nullptr;
};

TEST_F(ScriptRunWatchdog, AbortsTheRunPastItsDeadlineAndLeavesTheOthers)
{
    SWatchedRun later;
    later.context = m_pFirst;
    later.deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
    SWatchedRun past;
    past.context = m_pSecond;
    past.deadline = std::chrono::steady_clock::now();
    ASSERT_TRUE(WatchScriptRun(later));
    // The far deadline was registered first, so a watchdog that only waited for its oldest entry
    // would leave spin() running for an hour.
    ASSERT_TRUE(WatchScriptRun(past));

    ASSERT_GE(m_pSecond->Prepare(m_pSpin), 0);
    // spin() has no end of its own, so Execute can return here only through an abort.
    EXPECT_EQ(m_pSecond->Execute(), as::asEXECUTION_ABORTED);
    EXPECT_TRUE(past.expired.load());
    UnwatchScriptRun(past);

    // The run whose deadline is an hour away runs to its end.
    ASSERT_GE(m_pFirst->Prepare(m_pCount), 0);
    EXPECT_EQ(m_pFirst->Execute(), as::asEXECUTION_FINISHED);
    // The sum of 0 to 999 is 999 * 1000 / 2 = 499500.
    EXPECT_EQ(m_pFirst->GetReturnDWord(), 499500u);
    EXPECT_FALSE(later.expired.load());
    UnwatchScriptRun(later);
}

TEST_F(ScriptRunWatchdog, ARunWatchedAgainGetsItsNewDeadline)
{
    SWatchedRun run;
    run.context = m_pFirst;
    run.deadline = std::chrono::steady_clock::now();
    ASSERT_TRUE(WatchScriptRun(run));
    ASSERT_GE(m_pFirst->Prepare(m_pSpin), 0);
    EXPECT_EQ(m_pFirst->Execute(), as::asEXECUTION_ABORTED);
    UnwatchScriptRun(run);

    run.deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
    ASSERT_TRUE(WatchScriptRun(run));
    // The test does not clear the flag after the aborted run, so watching the run again has to
    // reset it.
    EXPECT_FALSE(run.expired.load());
    ASSERT_GE(m_pFirst->Prepare(m_pCount), 0);
    EXPECT_EQ(m_pFirst->Execute(), as::asEXECUTION_FINISHED);
    UnwatchScriptRun(run);
}

} // namespace

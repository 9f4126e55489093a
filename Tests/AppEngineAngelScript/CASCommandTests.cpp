#include "AppEngineAngelScript/CASCommand.h"

#include "CASEngineHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Corvel;
using AngelScriptEngine::CASCommand;
using AngelScriptEngine::IASScript;

// A snippet that counts its runs and its deletion, and remembers the log it got.
class CCountingScript : public IASScript
{
public:
    // The counter is held by reference because it has to be readable after the script is gone.
    explicit CCountingScript(int& deletions) : m_Deletions(deletions) {}
    ~CCountingScript() override { ++m_Deletions; }

    bool Execute(Core::IMessageLog* log) override
    {
        ++runs;
        lastLog = log;
        return true;
    }
    bool Evaluate(void*, int, Core::IMessageLog*) override { return false; }

    int runs = 0;
    Core::IMessageLog* lastLog = nullptr;

private:
    int& m_Deletions;
};

TEST(ScriptCommand, WithoutAScriptExecutingDoesNothing)
{
    CASCommand command(nullptr, false, nullptr);
    EXPECT_FALSE(command.HasScript());
    command.Execute();
}

TEST(ScriptCommand, RunsItsScriptWithItsLog)
{
    int deletions = 0;
    CoreUtilities::CMemMessageLog log;
    // The raw pointer may be used only inside the block, since the command deletes the script at
    // its end.
    auto* script = new CCountingScript(deletions);
    {
        CASCommand command(script, true, &log);
        EXPECT_TRUE(command.HasScript());
        command.Execute();
        command.Execute();
        EXPECT_EQ(script->runs, 2);
        EXPECT_EQ(script->lastLog, &log);
    }
    EXPECT_EQ(deletions, 1) << "an owned script goes with the command";
}

TEST(ScriptCommand, ReplacingDeletesOnlyAnOwnedScriptThatChanges)
{
    int deletions = 0;
    // Lives on the stack, so the command must not delete it; both scripts share one counter.
    CCountingScript borrowed(deletions);
    auto* owned = new CCountingScript(deletions);
    {
        CASCommand command(owned, true, nullptr);
        // Deleting the old script without comparing first would leave the command with a dangling
        // pointer.
        command.SetScript(owned, true);
        EXPECT_EQ(deletions, 0) << "the same script again is kept";
        command.Execute();
        EXPECT_EQ(owned->runs, 1);

        command.SetScript(&borrowed, false);
        EXPECT_EQ(deletions, 1) << "another script deletes the owned one";
        command.Execute();
        EXPECT_EQ(borrowed.runs, 1);

        command.SetScript(nullptr, false);
        EXPECT_FALSE(command.HasScript());
        // The count stays at 1, so the replaced script is no longer run.
        command.Execute();
        EXPECT_EQ(borrowed.runs, 1);
    }
    EXPECT_EQ(deletions, 1) << "a borrowed script stays with its owner";
}

TEST(ScriptCommand, RunsACompiledSnippetOnTheEngine)
{
    Corvel::Test::CASEngineHarness harness;
    ASSERT_TRUE(harness.initialised);
    ASSERT_TRUE(harness.engine.AddScriptSection("counter", "int count;", nullptr, 0));
    ASSERT_TRUE(harness.engine.Build(nullptr));
    CASCommand command(harness.engine.CompileScript("count += 2;", nullptr, "command", 0), true,
                       &harness.log);
    ASSERT_TRUE(command.HasScript());
    command.Execute();
    command.Execute();
    // Two runs of += 2 give 4, so the global keeps its value between runs.
    EXPECT_TRUE(harness.Check("return count == 4;"));

    CASCommand failing(harness.engine.CompileScript("throw(\"stop\");", nullptr, "command", 0), true,
                       &harness.log);
    // The exception does not leave Execute; it is found in the log.
    failing.Execute();
    ASSERT_FALSE(harness.Messages(0).empty());
    // rfind from position 0 tests only the start, so further text may follow.
    EXPECT_EQ(harness.Messages(0).back().rfind("Exception: stop", 0), 0u) << harness.Messages(0).back();
}

} // namespace

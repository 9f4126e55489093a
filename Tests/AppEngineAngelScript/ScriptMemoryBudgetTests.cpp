#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include <chrono>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using Corvel::AngelScriptEngine::CASEngine;
using Corvel::Test::CASEngineHarness;

namespace {

// The script library loses the array made in the second of two try blocks that reuse
// a variable slot when that block throws.
constexpr const char* kLeakOnce =
    "try { array<int> a(1); } catch {} try { array<int> b(64); throw(\"b\"); } catch {}";

// The lost objects are the library's; they are not reported as this test's leaks.
class CLeakCheckPause
{
public:
#if defined(__SANITIZE_ADDRESS__)
    CLeakCheckPause() { __lsan_disable(); }
    ~CLeakCheckPause() { __lsan_enable(); }
#else
    CLeakCheckPause() = default;
#endif
    CLeakCheckPause(const CLeakCheckPause&) = delete;
    CLeakCheckPause& operator=(const CLeakCheckPause&) = delete;
};

constexpr std::int64_t kBudget = 1024 * 1024;

// With the script JIT compiler off and on.
class ScriptMemoryBudget : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.initialised);
        if (GetParam())
            ASSERT_TRUE(harness.engine.Init(&harness.log, true, true));
    }

    CASEngineHarness harness;
};

TEST_P(ScriptMemoryBudget, ObjectsTheLibraryLosesStayBoundedByTheBudget)
{
    harness.engine.SetScriptTimeBudget(std::chrono::minutes(1));
    harness.engine.SetScriptMemoryBudget(kBudget);
    const std::int64_t before = harness.engine.GetScriptMemoryInUse();
    CLeakCheckPause pause;

    // One round loses memory that nothing frees.
    ASSERT_TRUE(harness.Run(kLeakOnce));
    const std::int64_t lostByOneRound = harness.engine.GetScriptMemoryInUse() - before;
    EXPECT_GT(lostByOneRound, 0);

    // Repeated without end, the rounds are stopped once the budget is used up, well
    // before they hold twice as much.
    harness.log.Clear();
    EXPECT_FALSE(harness.Run(std::string("while (true) { ") + kLeakOnce + " }"));
    const std::int64_t held = harness.engine.GetScriptMemoryInUse();
    EXPECT_GT(held, kBudget);
    EXPECT_LT(held, 2 * kBudget);
    const std::string stopped = "Error: Script used more than " + std::to_string(kBudget) +
                                " bytes of memory and was stopped in _LocalScript_(";
    bool reported = false;
    for (const std::string& error : harness.Messages(0))
        reported = reported || error.rfind(stopped, 0) == 0;
    EXPECT_TRUE(reported) << harness.Messages(0).back();

    // Later runs over the budget stop before they lose more.
    for (int run = 0; run < 100; ++run)
        EXPECT_FALSE(harness.Run(kLeakOnce));
    EXPECT_EQ(harness.engine.GetScriptMemoryInUse(), held);
}

TEST_P(ScriptMemoryBudget, MemoryThatScriptsFreeIsGivenBack)
{
    harness.engine.SetScriptMemoryBudget(kBudget);
    const std::int64_t before = harness.engine.GetScriptMemoryInUse();
    // Far more than the budget in all, never more than a little at once.
    EXPECT_TRUE(harness.Run("for (int i = 0; i < 20000; ++i) { array<int> a(256); a[0] = i; }"));
    EXPECT_EQ(harness.engine.GetScriptMemoryInUse(), before);
    EXPECT_TRUE(harness.Messages(0).empty());
    EXPECT_EQ(CASEngine().GetScriptMemoryBudget(), CASEngine::kDefaultScriptMemoryBudget);
}

INSTANTIATE_TEST_SUITE_P(JITOffAndOn, ScriptMemoryBudget, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "JIT" : "VM"; });

} // namespace

#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include "DifferentialGenerators.h"
#include "DifferentialRunner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Corvel::Test::Differential;

constexpr int kScriptsPerFamily = 500;

std::string FirstDifference(std::string (CGenerator::*generate)(), int scripts)
{
    CRunner runner;
    if (!runner.Refusal().empty())
        return runner.Refusal();
    for (int seed = 1; seed <= scripts; ++seed)
    {
        CGenerator generator(static_cast<std::uint64_t>(seed));
        const std::string difference = runner.Compare((generator.*generate)());
        if (!difference.empty())
            return "seed " + std::to_string(seed) + "\n" + difference;
    }
    return {};
}

TEST(Differential, GeneratorGivesTheSameScriptForTheSameSeed)
{
    CGenerator a(42);
    CGenerator b(42);
    CGenerator c(43);
    const std::string script = a.StackScript();
    EXPECT_EQ(script, b.StackScript());
    EXPECT_NE(script, c.StackScript());
}

TEST(Differential, RunnerSeesADifferenceInPrintedText)
{
    CRunner runner;
    ASSERT_EQ(runner.Refusal(), "");
    // The two runs differ only in a global the script reads from outside.
    const std::string vm = runner.RunInVM("int g = 1; void main() { print(g); }");
    EXPECT_NE(vm.find("printed i1 "), std::string::npos) << vm;
    EXPECT_NE(vm.find("globals g=1"), std::string::npos) << vm;
    const std::string raised = runner.RunInVM("void main() {\nTracked@ t;\nprint(t.value); }");
    EXPECT_NE(raised.find("exception \"Null pointer access\" in void main() line 3"), std::string::npos) << raised;
}

TEST(Differential, StackScriptsAgreeWithTheVirtualMachine)
{
    EXPECT_EQ(FirstDifference(&CGenerator::StackScript, kScriptsPerFamily), "");
}

TEST(Differential, JumpScriptsAgreeWithTheVirtualMachine)
{
    EXPECT_EQ(FirstDifference(&CGenerator::JumpScript, kScriptsPerFamily), "");
}

} // namespace

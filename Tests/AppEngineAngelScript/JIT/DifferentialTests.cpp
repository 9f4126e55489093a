#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/TranslateJumps.h"
#include "AppEngineAngelScript/JIT/TranslateStack.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include "DifferentialGenerators.h"
#include "DifferentialRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Translated opcodes the library's compiler emits for none of the corpus's constructs.
bool NotEmittedByTheCompiler(std::uint8_t op)
{
    for (std::uint8_t unused : {AS_NAMESPACE_QUALIFIER asBC_SwapPtr, AS_NAMESPACE_QUALIFIER asBC_TYPEID,
                                AS_NAMESPACE_QUALIFIER asBC_ChkRefS, AS_NAMESPACE_QUALIFIER asBC_ChkNullV,
                                AS_NAMESPACE_QUALIFIER asBC_ChkNullS, AS_NAMESPACE_QUALIFIER asBC_ClrHi,
                                AS_NAMESPACE_QUALIFIER asBC_PshNull})
        if (op == unused)
            return true;
    return false;
}

// The opcodes of a family that no script of the corpus ran as native code.
std::string NeverNative(const std::vector<std::uint8_t>& family, const CNativeCounts& counts)
{
    std::string missing;
    for (std::uint8_t op : family)
        if (counts[op] == 0 && !NotEmittedByTheCompiler(op))
            missing += std::string(AS_NAMESPACE_QUALIFIER asBCInfo[op].name) + " ";
    return missing;
}

TEST(Differential, StackAndJumpScriptsAgreeWithTheVirtualMachineAndRunEveryTranslationNatively)
{
    CNativeCounts counts;
    EXPECT_EQ(FirstDifference(&CGenerator::StackScript, kScriptsPerFamily), "");
    EXPECT_EQ(FirstDifference(&CGenerator::JumpScript, kScriptsPerFamily), "");
    EXPECT_EQ(NeverNative(JITTranslate::StackOpcodes(), counts), "");
    EXPECT_EQ(NeverNative(JITTranslate::JumpOpcodes(), counts), "");
}

TEST(Differential, ScriptsAgreeWithEachFamilyHandedBack)
{
    const std::vector<std::uint8_t>* families[] = {&JITTranslate::StackOpcodes(), &JITTranslate::JumpOpcodes()};
    for (const auto* family : families)
    {
        CNativeCounts counts;
        CHandedBack handedBack(*family);
        EXPECT_EQ(FirstDifference(&CGenerator::StackScript, kScriptsPerFamily), "");
        EXPECT_EQ(FirstDifference(&CGenerator::JumpScript, kScriptsPerFamily), "");
        for (std::uint8_t op : *family)
            EXPECT_EQ(counts[op], 0u) << AS_NAMESPACE_QUALIFIER asBCInfo[op].name;
    }
}

} // namespace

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

// Each switch runs over indices below, inside and above its cases.
TEST(Differential, SwitchStatementsAgreeWithTheVirtualMachineAndRunTheirTablesNatively)
{
    const char* const loop = "void main() { for (int i = -3; i < 12; i++) { ";
    const struct
    {
        const char* name;
        std::string body;
    } switches[] = {
        {"dense",
         "switch (i) { case 0: print(10); break; case 1: print(11); break; case 2: print(12); break; "
         "case 3: print(13); break; case 4: print(14); break; }"},
        {"with gaps",
         "switch (i) { case 1: print(21); break; case 2: print(22); break; case 4: print(24); break; "
         "case 7: print(27); break; case 8: print(28); break; }"},
        {"with default",
         "switch (i) { case 2: print(32); break; case 3: print(33); break; case 5: print(35); "
         "break; case 6: print(36); break; default: print(30); }"},
        {"falling through",
         "int s = 0; switch (i) { case -2: s += 1; case -1: s += 2; case 0: s += 4; break; "
         "case 1: s += 8; } print(s);"},
        {"nested",
         "switch (i % 4) { case 0: switch (i) { case 0: print(40); break; case 4: print(44); break; "
         "case 8: print(48); break; default: print(49); } break; case 1: print(41); break; "
         "case 2: case 3: print(42); break; default: print(43); }"},
        {"every slot", "uint8 b = uint8(i); switch (b) { case 0: print(50); break; case 1: print(51); break; "
                       "case 2: print(52); break; case 3: print(53); break; case 4: print(54); break; "
                       "case 5: print(55); break; case 6: print(56); break; case 7: print(57); break; "
                       "case 8: print(58); break; case 9: print(59); break; case 10: print(60); break; "
                       "case 11: print(61); break; default: print(62); }"},
        {"at the limits",
         "int v = i < 4 ? 2147483644 + i : -2147483647 - 1 + (i - 4); switch (v) { case 2147483647: "
         "print(71); break; case 2147483646: print(72); break; case 2147483645: print(73); break; "
         "case -2147483648: print(74); break; case -2147483647: print(75); break; "
         "case -2147483646: print(76); break; default: print(77); }"},
    };
    CRunner runner;
    ASSERT_EQ(runner.Refusal(), "");
    for (const auto& s : switches)
    {
        CNativeCounts counts;
        EXPECT_EQ(runner.Compare(loop + s.body + " } }"), "") << s.name;
        EXPECT_GT(counts[AS_NAMESPACE_QUALIFIER asBC_JMPP], 0u) << s.name;
    }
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

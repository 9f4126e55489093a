/*
 * Runs scripts in AngelScript's virtual machine and as native code and expects one answer from
 * both. A generator turns a seed into a script, a runner compares the two runs and returns an
 * empty string for agreement, and a counts object tells how often an opcode ran natively. A runner
 * is asked for its refusal before its answers are used. The later tests go through the project's
 * own engine and also compare the byte code it builds.
 */
#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/TranslateJumps.h"
#include "AppEngineAngelScript/JIT/TranslateStack.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include "DifferentialEngineRunner.h"
#include "DifferentialGenerators.h"
#include "DifferentialRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Corvel::Test::Differential;

// Also decides coverage: with too few seeds an opcode may never turn up in a script, and
// NeverNative then reports it.
constexpr int kScriptsPerFamily = 500;

// A template so that CRunner and CProjectRunner share one loop. It stops at the first differing
// seed and puts that seed in the text, for example "seed 17" above the difference, which is enough
// to make the same script again.
template <typename TRunner>
std::string FirstDifferenceIn(TRunner& runner, std::string (CGenerator::*generate)(), int scripts)
{
    // Seeds run from 1 up to and including the count, so 500 scripts are seeds 1 to 500.
    for (int seed = 1; seed <= scripts; ++seed)
    {
        // A new generator per seed keeps a script independent of those before it; a reported seed
        // can be replayed alone.
        CGenerator generator(static_cast<std::uint64_t>(seed));
        const std::string difference = runner.Compare((generator.*generate)());
        if (!difference.empty())
            return "seed " + std::to_string(seed) + "\n" + difference;
    }
    // Empty means no difference, the same convention as Compare.
    return {};
}

std::string FirstDifference(std::string (CGenerator::*generate)(), int scripts)
{
    // A refusal is returned as if it were a difference. Callers expect "", so they fail with the
    // reason instead of passing with nothing compared.
    CRunner runner;
    if (!runner.Refusal().empty())
        return runner.Refusal();
    return FirstDifferenceIn(runner, generate, scripts);
}

TEST(Differential, GeneratorGivesTheSameScriptForTheSameSeed)
{
    CGenerator a(42);
    CGenerator b(42);
    // The third generator guards against one that ignores its seed, which the equality alone would
    // let through.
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
    // The blank after i1 ends the value, so a printed 10 would not match.
    EXPECT_NE(vm.find("printed i1 "), std::string::npos) << vm;
    EXPECT_NE(vm.find("globals g=1"), std::string::npos) << vm;
    const std::string raised = runner.RunInVM("void main() {\nTracked@ t;\nprint(t.value); }");
    EXPECT_NE(raised.find("exception \"Null pointer access\" in void main() line 3"), std::string::npos) << raised;
}

// Translated opcodes the library's compiler emits for none of the corpus's constructs.
bool NotEmittedByTheCompiler(std::uint8_t op)
{
    // An opcode listed here is excused from the coverage check, so a wrong entry would hide a
    // translation that no script runs.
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
    // Collects names, not a count, so the failure text of the comparison with "" says which
    // opcodes are missing.
    std::string missing;
    for (std::uint8_t op : family)
        if (counts[op] == 0 && !NotEmittedByTheCompiler(op))
            missing += std::string(AS_NAMESPACE_QUALIFIER asBCInfo[op].name) + " ";
    return missing;
}

TEST(Differential, StackAndJumpScriptsAgreeWithTheVirtualMachineAndRunEveryTranslationNatively)
{
    // One counts object spans both generators, so a stack opcode reached by a jump script counts
    // as covered too.
    CNativeCounts counts;
    EXPECT_EQ(FirstDifference(&CGenerator::StackScript, kScriptsPerFamily), "");
    EXPECT_EQ(FirstDifference(&CGenerator::JumpScript, kScriptsPerFamily), "");
    EXPECT_EQ(NeverNative(JITTranslate::StackOpcodes(), counts), "");
    EXPECT_EQ(NeverNative(JITTranslate::JumpOpcodes(), counts), "");
}

// Each switch runs over indices below, inside and above its cases.
TEST(Differential, SwitchStatementsAgreeWithTheVirtualMachineAndRunTheirTablesNatively)
{
    // Opens two braces that the Compare call below closes. The index takes the 15 values from -3
    // to 11.
    const char* const loop = "void main() { for (int i = -3; i < 12; i++) { ";
    // Printed values differ from case to case, so a jump to the wrong slot shows. In the
    // falling-through switch -2 gives 1 + 2 + 4 = 7, -1 gives 6, 0 gives 4 and 1 gives 8.
    const struct
    {
        const char* name;
        // In "at the limits" the index 3 gives 2147483647 and 4 gives -2147483648, so the switch
        // value crosses from the greatest int to the least. In "every slot" the index -3 becomes
        // the byte 253 and takes the default.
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
        // Counted anew per switch; otherwise the first one's table jump would satisfy the check
        // for the rest.
        CNativeCounts counts;
        EXPECT_EQ(runner.Compare(loop + s.body + " } }"), "") << s.name;
        // Agreement alone would also hold if the table jump had been left to the virtual machine.
        EXPECT_GT(counts[AS_NAMESPACE_QUALIFIER asBC_JMPP], 0u) << s.name;
    }
}

TEST(Differential, ScriptsAgreeWithEachFamilyHandedBack)
{
    const std::vector<std::uint8_t>* families[] = {&JITTranslate::StackOpcodes(), &JITTranslate::JumpOpcodes()};
    for (const auto* family : families)
    {
        CNativeCounts counts;
        // Made before the scripts run and gone at the end of the pass, so the families are handed
        // back one at a time.
        CHandedBack handedBack(*family);
        EXPECT_EQ(FirstDifference(&CGenerator::StackScript, kScriptsPerFamily), "");
        EXPECT_EQ(FirstDifference(&CGenerator::JumpScript, kScriptsPerFamily), "");
        // Zero counts prove that the hand-back took effect; without them the agreement would say
        // no more than the test with full translation.
        for (std::uint8_t op : *family)
            EXPECT_EQ(counts[op], 0u) << AS_NAMESPACE_QUALIFIER asBCInfo[op].name;
    }
}

// Scripts whose answer once hung on whether the compiler was attached: which try block
// catches an exception raised by a call, and the stack cleanup after a function with a
// try block.
TEST(DifferentialProjectEngine, ExceptionsUnwindAlikeWithTheJITOnAndOff)
{
    const struct
    {
        const char* name;
        // In the first script f1(1.0f) throws ahead of its own try block, so "inner" must not
        // appear and main's catch prints boom. In the second, 0 / 0 is reached after the try block
        // has ended, so nothing catches it.
        const char* script;
        // The start of the expected record. The second one breaks off after the line number, which
        // leaves the column open.
        const char* shows;
    } cases[] = {
        {"a throw before the callee's try block reaches the caller's",
         "int64 f1(float p0) { if (p0 > 0) throw(\"boom\"); try { p0 *= 2; } catch { print(\"inner\"); }\n"
         "  return int64(p0); }\n"
         "void main() { try { print(f1(1.0f)); } catch { print(getExceptionInfo()); } print(99); }\n",
         "finished\nprinted [0 Exception: boom in script(1:34)] [2 boom] i99 \n"},
        {"an uncaught exception after a try block stops the script",
         "float f1(double p0, float p1) { try { if (p1 < 0) { p1 = 2; } else { print(p0); } }\n"
         "  catch { print(getExceptionInfo()); } p0 /= p0; return p1; }\n"
         "void main() { print(f1(0, -1)); }\n",
         "stopped\nprinted [0 Exception: Divide by zero in script(2:"},
    };
    CProjectRunner runner;
    ASSERT_EQ(runner.Refusal(), "");
    for (const auto& c : cases)
    {
        const std::string vm = runner.RunInVM(c.script);
        const std::string jit = runner.RunInJIT(c.script);
        // A search limited to position 0 is a starts-with test. The native run is then compared
        // with the whole record, including what lies beyond this prefix.
        EXPECT_EQ(vm.rfind(c.shows, 0), 0u) << c.name << "\n" << vm;
        EXPECT_EQ(jit, vm) << c.name;
    }
}

// The opcodes of a function's byte code, without their arguments (a JitEntry's argument
// is the native address of the code after it).
std::vector<int> OpcodesOf(AS_NAMESPACE_QUALIFIER asIScriptFunction* function)
{
    std::vector<int> opcodes;
    AS_NAMESPACE_QUALIFIER asUINT length = 0;
    const AS_NAMESPACE_QUALIFIER asDWORD* code = function->GetByteCode(&length);
    // Steps from instruction to instruction in units of 32-bit words. A function without byte code
    // gives an empty list.
    for (AS_NAMESPACE_QUALIFIER asUINT at = 0; code != nullptr && at < length;)
    {
        // The opcode is the lowest byte of an instruction's first word; the cast drops argument
        // bits that share the word.
        const auto op = static_cast<std::uint8_t>(code[at]);
        opcodes.push_back(op);
        // The size follows from the opcode's type. A wrong step would read an argument as an
        // opcode from there on.
        at += static_cast<AS_NAMESPACE_QUALIFIER asUINT>(
            AS_NAMESPACE_QUALIFIER asBCTypeSize[AS_NAMESPACE_QUALIFIER asBCInfo[op].type]);
    }
    return opcodes;
}

// Without the JIT, with it, and where it is asked for but cannot attach (another
// library layout), every function is built into the same instructions.
TEST(DifferentialProjectEngine, EveryEngineBuildsTheSameByteCode)
{
    const char* const script =
        "int sum(int n) { int s = 0; for (int i = 0; i < n; i++) s += i; return s; }\n"
        "string guarded(int k) { try { if (k > 2) throw(\"big\"); return \"k\" + k; }\n"
        "  catch { return getExceptionInfo(); } return \"\"; }\n";
    const struct
    {
        const char* name;
        bool jit;
        bool otherLayout;
    } engines[] = {{"without the JIT", false, false}, {"with the JIT", true, false}, {"refused", true, true}};
    // Indexed by engine, then by function. Engine 0, without the JIT, is the reference.
    std::vector<int> opcodes[3][2];
    for (int e = 0; e < 3; ++e)
    {
        if (engines[e].otherLayout)
        {
            // The expected layout is static state that outlives the engine, so it is set before
            // Init and put back right after it, ahead of the ASSERT that could leave the test.
            Corvel::AngelScriptEngine::SAngelScriptLayout layout;
            layout.version = "2.35.0";
            Corvel::AngelScriptEngine::CAngelScriptLayout::SetExpected(layout);
        }
        // Forcing is switched off so that Init's own argument decides about the JIT, and the old
        // setting returns before anything can fail.
        const bool forced = asCJITCompiler::IsForced();
        asCJITCompiler::SetForced(false);
        Corvel::AngelScriptEngine::CASEngine engine;
        const bool ready = engine.Init(nullptr, true, engines[e].jit);
        asCJITCompiler::SetForced(forced);
        Corvel::AngelScriptEngine::CAngelScriptLayout::SetExpected(Corvel::AngelScriptEngine::SAngelScriptLayout());
        ASSERT_TRUE(ready) << engines[e].name;
        // A refused attachment is no failed Init: the third engine is ready but has no compiler.
        EXPECT_EQ(engine.GetEngine()->GetJITCompiler() != nullptr, engines[e].jit && !engines[e].otherLayout)
            << engines[e].name;
        ASSERT_TRUE(engine.AddScriptSection("code", script, nullptr, 0));
        ASSERT_TRUE(engine.Build(nullptr)) << engines[e].name;
        const char* const functions[] = {"sum", "guarded"};
        for (int f = 0; f < 2; ++f)
        {
            AS_NAMESPACE_QUALIFIER asIScriptFunction* function = engine.GetModule()->GetFunctionByName(functions[f]);
            ASSERT_NE(function, nullptr) << functions[f];
            // Plain numbers are kept because the function belongs to an engine that ends with this
            // pass.
            opcodes[e][f] = OpcodesOf(function);
        }
    }
    for (int f = 0; f < 2; ++f)
    {
        // Equal lists alone would also hold if no engine had written entries.
        EXPECT_NE(std::count(opcodes[0][f].begin(), opcodes[0][f].end(), AS_NAMESPACE_QUALIFIER asBC_JitEntry), 0)
            << "the JIT's entries are in the byte code without it";
        EXPECT_EQ(opcodes[1][f], opcodes[0][f]) << engines[1].name;
        EXPECT_EQ(opcodes[2][f], opcodes[0][f]) << engines[2].name;
    }
}

// Scripts per family through the project's engine; each runs in two engines made anew,
// as the skin parser makes its engine for every skin.
constexpr int kProjectScriptsPerFamily = 800;

// As skins run their scripts: try and catch, handles, strings, arrays, class methods and
// arithmetic at the edges give one answer with the JIT on and off, and the JIT runs them.
TEST(DifferentialProjectEngine, ScriptsAgreeWithTheJITOnAndOff)
{
    const struct
    {
        const char* name;
        std::string (CGenerator::*generate)();
        // The objects family gets 800 * 2 / 3 = 533 scripts; multiplying first matters, since 2 /
        // 3 in integers is 0.
        int scripts;
    } families[] = {
        {"try and catch", &CGenerator::TryScript, kProjectScriptsPerFamily},
        {"objects", &CGenerator::ObjectScript, kProjectScriptsPerFamily * 2 / 3},
        {"edges", &CGenerator::EdgeScript, kProjectScriptsPerFamily},
        {"stack", &CGenerator::StackScript, kProjectScriptsPerFamily / 4},
        {"jumps", &CGenerator::JumpScript, kProjectScriptsPerFamily / 4},
    };
    CProjectRunner runner;
    ASSERT_EQ(runner.Refusal(), "");
    for (const auto& family : families)
    {
        CNativeCounts counts;
        EXPECT_EQ(FirstDifferenceIn(runner, family.generate, family.scripts), "") << family.name;
        // Summed over all 256 values an opcode byte can have. This asks just that something ran
        // natively; coverage opcode by opcode is checked with CRunner.
        std::uint64_t native = 0;
        for (std::size_t op = 0; op < 256; ++op)
            native += counts[op];
        EXPECT_GT(native, 0u) << family.name;
    }
}

} // namespace

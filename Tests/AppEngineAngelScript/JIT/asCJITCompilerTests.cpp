/*
 * Compiles small script functions with the JIT compiler and checks what it leaves in the byte
 * code, on its code pages and in its records of switch tables and call patches. The fixture owns
 * both an engine that emits JitEntry instructions and a compiler that is not attached to it, so a
 * function is compiled when a test hands it over through Compile. Entries that come back are kept
 * in a list, which Release and TearDown empty before the engine goes. RunPicks instead attaches a
 * compiler to an engine of its own and executes the result, and the last tests call the code
 * emitter directly and read the bytes or mnemonics it wrote.
 */
#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/CJITCompilation.h"
#include "AppEngineAngelScript/JIT/ExecPage.h"
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include "Disassembler.h"

#include "CodeMappings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using asDWORD = AS_NAMESPACE_QUALIFIER asDWORD;
using asPWORD = AS_NAMESPACE_QUALIFIER asPWORD;
using asJITFunction = AS_NAMESPACE_QUALIFIER asJITFunction;
using asIScriptFunction = AS_NAMESPACE_QUALIFIER asIScriptFunction;

// Registered with the engine as a system function, which has no byte code to compile.
void SystemFunction() {}

// The JitEntry arguments of a function's byte code, in order.
std::vector<asPWORD> JitEntryArguments(asIScriptFunction* function)
{
    std::vector<asPWORD> arguments;
    AS_NAMESPACE_QUALIFIER asUINT length = 0;
    asDWORD* code = function->GetByteCode(&length);
    for (AS_NAMESPACE_QUALIFIER asUINT i = 0; i < length;)
    {
        // The low byte of an instruction's first word is its op code; the rest of the word can
        // hold a short operand and must be masked off.
        const auto op = code[i] & 0xFF;
        if (op == AS_NAMESPACE_QUALIFIER asBC_JitEntry)
        {
            asPWORD argument = 0;
            // The argument is as wide as a pointer but starts one 32-bit word after the op code,
            // so it may not be aligned for a direct read.
            std::memcpy(&argument, code + i + 1, sizeof argument);
            arguments.push_back(argument);
        }
        // Stepping by the size of the instruction's type keeps the walk on instruction starts; an
        // operand that happened to equal asBC_JitEntry would otherwise be taken for one.
        i += static_cast<AS_NAMESPACE_QUALIFIER asUINT>(
            AS_NAMESPACE_QUALIFIER asBCTypeSize[AS_NAMESPACE_QUALIFIER asBCInfo[op].type]);
    }
    return arguments;
}

// A script with as many statements as asked after the head, to make a long function.
std::string LongFunction(const char* name, int statements, const std::string& head = {})
{
    std::string code = std::string("int ") + name + "(int a) {\n" + head;
    // The added constants run from 0 to 6 and start over, so statement 8 adds 1 again. The length
    // of the source grows steadily with the count.
    for (int i = 0; i < statements; ++i)
        code += "a = a * 3 + " + std::to_string(i % 7) + ";\n";
    return code + "return a;\n}\n";
}

// An engine that emits JIT instructions; the tests hand its functions to the compiler.
class JITCompiler : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, because a compiler that reads engine objects by a wrong layout would make
        // the other results meaningless.
        ASSERT_EQ(Corvel::AngelScriptEngine::CAngelScriptLayout::Verify(), "");
        engine = AS_NAMESPACE_QUALIFIER asCreateScriptEngine(ANGELSCRIPT_VERSION);
        ASSERT_NE(engine, nullptr);
        // Has to be set before a module is built: without it the byte code holds no JitEntry, and
        // there is no place where native code can be entered.
        engine->SetEngineProperty(AS_NAMESPACE_QUALIFIER asEP_INCLUDE_JIT_INSTRUCTIONS, 1);
        systemId = engine->RegisterGlobalFunction("void systemFunction()", asFUNCTION(SystemFunction),
                                                  AS_NAMESPACE_QUALIFIER asCALL_CDECL);
    }
    void TearDown() override
    {
        // The compiled code goes before the engine does. Entries a test released itself are no
        // longer in the list, so none is released twice.
        for (asJITFunction entry : compiled)
            compiler.ReleaseJITFunction(entry);
        if (engine != nullptr)
            engine->ShutDownAndRelease();
    }
    AS_NAMESPACE_QUALIFIER asIScriptModule* Build(const std::string& code)
    {
        // Each build gets a module name of its own, m0, m1 and so on, so functions of an earlier
        // module stay valid while a test builds another.
        auto* module = engine->GetModule(("m" + std::to_string(modules++)).c_str(),
                                         AS_NAMESPACE_QUALIFIER asGM_ALWAYS_CREATE);
        // Both calls report errors as negative numbers; the caller gets null and is expected to
        // assert on it.
        if (module->AddScriptSection("s", code.c_str()) < 0 || module->Build() < 0)
            return nullptr;
        return module;
    }
    asJITFunction Compile(asIScriptFunction* function, int expected = 0)
    {
        // Starts as a non-null value, so a test that expects null also proves that the compiler
        // wrote the result on failure and did not leave it alone.
        asJITFunction entry = reinterpret_cast<asJITFunction>(1);
        EXPECT_EQ(compiler.CompileFunction(function, &entry), expected);
        if (entry != nullptr)
            compiled.push_back(entry);
        return entry;
    }
    void Release(asJITFunction entry)
    {
        compiler.ReleaseJITFunction(entry);
        // Taking the entry off the list keeps TearDown from releasing it again.
        std::erase(compiled, entry);
    }

    // Made with no flags. It is never set as the engine's JIT compiler, so building a module
    // compiles nothing by itself.
    asCJITCompiler compiler{0};
    AS_NAMESPACE_QUALIFIER asIScriptEngine* engine = nullptr;
    int systemId = -1;
    int modules = 0;
    // Entries still to be released, in the order they were compiled.
    std::vector<asJITFunction> compiled;
};

TEST_F(JITCompiler, FunctionWithoutByteCodeGivesOneAndTakesNoPage)
{
    const std::size_t mappings = Corvel::Test::CodeMappings();
    // The expected return value is 1, distinct from both success, 0, and an aborted compilation,
    // -1.
    EXPECT_EQ(Compile(engine->GetFunctionById(systemId), 1), nullptr);
    EXPECT_EQ(compiler.CodePageRecords(), 0u);
    EXPECT_EQ(Corvel::Test::CodeMappings(), mappings);
}

TEST_F(JITCompiler, EveryJitEntryReceivesANativeAddressInsideTheFunctionsPage)
{
    auto* module = Build("int sum(int n) { int s = 0; for (int i = 0; i < n; i++) { s += i; } return s; }");
    ASSERT_NE(module, nullptr);
    asIScriptFunction* function = module->GetFunctionByName("sum");
    const asJITFunction entry = Compile(function);
    ASSERT_NE(entry, nullptr);
    const std::vector<const assembler::ExecPage*> pages = compiler.PagesOf(entry);
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<asPWORD> arguments = JitEntryArguments(function);
    ASSERT_FALSE(arguments.empty());
    for (asPWORD argument : arguments)
    {
        EXPECT_TRUE(pages[0]->Contains(reinterpret_cast<const void*>(argument)));
        // Strictly greater: the function's start is where a native call enters, and the places
        // where the virtual machine may resume come after it.
        EXPECT_GT(argument, reinterpret_cast<asPWORD>(entry));
    }
}

TEST_F(JITCompiler, FunctionsShareAPageUntilOneIsReleased)
{
    auto* module = Build("int f(int a) { return a + 1; }\nint g(int a) { return a * 2; }\nint h(int a) { return a - 3; }");
    ASSERT_NE(module, nullptr);
    const asJITFunction f = Compile(module->GetFunctionByName("f"));
    ASSERT_NE(f, nullptr);
    const assembler::ExecPage* shared = compiler.PagesOf(f).at(0);
    // Read before g is compiled, since it marks the offset where g has to begin.
    const std::uint32_t usedAfterF = shared->Used();
    EXPECT_GT(usedAfterF, 0u);
    const asJITFunction g = Compile(module->GetFunctionByName("g"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(compiler.PagesOf(g).at(0), shared);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(g), shared->Base() + usedAfterF);
    // g still holds the page, so it stays mapped, but it takes no further functions: h must open a
    // second one. That leaves two records, one page for g and one for h.
    Release(f);
    const asJITFunction h = Compile(module->GetFunctionByName("h"));
    ASSERT_NE(h, nullptr);
    EXPECT_NE(compiler.PagesOf(h).at(0), shared);
    EXPECT_EQ(compiler.CodePageRecords(), 2u);
}

TEST_F(JITCompiler, LongFunctionSpansTwoPagesReleasedTogether)
{
    // About 300 KB of code, whatever a statement takes.
    auto* probe = Build(LongFunction("probe", 1000));
    ASSERT_NE(probe, nullptr);
    const asJITFunction probeEntry = Compile(probe->GetFunctionByName("probe"));
    ASSERT_NE(probeEntry, nullptr);
    // Holds the whole size only because the probe is short enough for one page.
    const std::uint32_t probeBytes = compiler.PagesOf(probeEntry).at(0)->Used();
    Release(probeEntry);
    ASSERT_GT(probeBytes, 0u);
    // Scales the statement count by the measured size. If 1000 statements took 50000 bytes, this
    // asks for 1000 * 300000 / 50000 = 6000. The assertion above keeps the divisor from being
    // zero.
    auto* module = Build(LongFunction("big", static_cast<int>(1000ull * 300000 / probeBytes)));
    ASSERT_NE(module, nullptr);
    // Counted after the probe was released, so its page does not hide in the baseline.
    const std::size_t mappings = Corvel::Test::CodeMappings();
    const asJITFunction entry = Compile(module->GetFunctionByName("big"));
    ASSERT_NE(entry, nullptr);
    const std::vector<const assembler::ExecPage*> pages = compiler.PagesOf(entry);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0], pages[1]);
    // Two pages account for four new mappings, and all four have to be gone after the release.
    EXPECT_EQ(Corvel::Test::CodeMappings(), mappings + 4);
    // Every JitEntry lands in one of its pages.
    for (asPWORD argument : JitEntryArguments(module->GetFunctionByName("big")))
        EXPECT_TRUE(pages[0]->Contains(reinterpret_cast<void*>(argument)) ||
                    pages[1]->Contains(reinterpret_cast<void*>(argument)));
    Release(entry);
    EXPECT_EQ(compiler.CodePageRecords(), 0u);
    EXPECT_EQ(Corvel::Test::CodeMappings(), mappings);
}

// Makes every new file descriptor fail while it lives, so no code page can be mapped.
class CNoMoreFiles
{
public:
    CNoMoreFiles()
    {
        getrlimit(RLIMIT_NOFILE, &m_Saved);
        // New descriptors take the lowest free number: a limit at it refuses them all.
        const int lowestFree = dup(0);
        if (lowestFree >= 0)
            close(lowestFree);
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without privileges. With descriptors 0 to 6 open,
        // dup gives 7 and the limit becomes 7; the open ones keep working.
        rlimit limit = m_Saved;
        // When dup itself fails there is no lowest number to use, and a limit of 0 refuses every
        // new descriptor as well.
        limit.rlim_cur = static_cast<rlim_t>(lowestFree > 0 ? lowestFree : 0);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~CNoMoreFiles() { setrlimit(RLIMIT_NOFILE, &m_Saved); }
    // A copy would restore the limit when it died, while the first object still counted on it
    // being low.
    CNoMoreFiles(const CNoMoreFiles&) = delete;
    CNoMoreFiles& operator=(const CNoMoreFiles&) = delete;

private:
    rlimit m_Saved{};
};

TEST_F(JITCompiler, AbortedCompilationLeavesNothingBehind)
{
    auto* module = Build("int small(int a) { return a + 1; }\n" + LongFunction("big", 8000));
    ASSERT_NE(module, nullptr);
    // Compiled while files can still be opened, so that a page exists for the long function to
    // start on.
    const asJITFunction small = Compile(module->GetFunctionByName("small"));
    ASSERT_NE(small, nullptr);
    asIScriptFunction* big = module->GetFunctionByName("big");
    {
        // The function needs a second page, which the system refuses.
        CNoMoreFiles noFiles;
        EXPECT_EQ(Compile(big, -1), nullptr);
    }
    EXPECT_STREQ(compiler.LastFailure(), "Code page refused.");
    EXPECT_EQ(compiler.CodePageRecords(), 1u);
    EXPECT_EQ(compiler.PendingCallPatches(), 0u);
    // The virtual machine takes a JitEntry argument of 0 as no native code and goes on
    // interpreting. An address left behind here would send it into code that was never finished.
    for (asPWORD argument : JitEntryArguments(big))
        EXPECT_EQ(argument, 0u);
    // No bytes of the page went to it: the next function starts where it began.
    const assembler::ExecPage* page = compiler.PagesOf(small).at(0);
    const std::uint32_t used = page->Used();
    // Compiling the same function again gives a second entry of its own; TearDown releases both.
    const asJITFunction again = Compile(module->GetFunctionByName("small"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(again), page->Base() + used);
}

// Two switches, one inside the other: two JMPPs, each with its table.
const char* const kNestedSwitch =
    "int pick(int x, int y) { int r = 0; switch (x) {\n"
    "case 1: switch (y) { case 2: r = 1; break; case 3: r = 2; break; case 4: r = 3; break; } break;\n"
    "case 2: r = 5; break; case 3: r = 6; break; } return r; }\n";

TEST_F(JITCompiler, SwitchTablesAreRecordedUnderTheEntryAndFreedWithIt)
{
    auto* module = Build(std::string(kNestedSwitch) + "int plain(int a) { return a; }");
    ASSERT_NE(module, nullptr);
    const asJITFunction plain = Compile(module->GetFunctionByName("plain"));
    const asJITFunction pick = Compile(module->GetFunctionByName("pick"));
    ASSERT_NE(pick, nullptr);
    // Checked before anything is released: both tables belong to pick, so releasing plain must
    // leave the count at two.
    EXPECT_EQ(compiler.SwitchTableRecords(), 2u);
    Release(plain);
    EXPECT_EQ(compiler.SwitchTableRecords(), 2u);
    Release(pick);
    EXPECT_EQ(compiler.SwitchTableRecords(), 0u);

    // With the flag the same function still compiles, but no table is recorded for its switches.
    // This compiler is not the fixture's, so its entry has to be released here.
    asCJITCompiler noTables(asCJITCompiler::kNoSwitchTables);
    asJITFunction entry = nullptr;
    ASSERT_EQ(noTables.CompileFunction(module->GetFunctionByName("pick"), &entry), 0);
    EXPECT_EQ(noTables.SwitchTableRecords(), 0u);
    noTables.ReleaseJITFunction(entry);
}

TEST_F(JITCompiler, AbortedCompilationKeepsNoSwitchTable)
{
    // The switch stands at the head of the function, so its code comes before the long run of
    // statements that outgrows the page.
    auto* module = Build(LongFunction("big", 8000,
                                      "switch (a) { case 1: a = 4; break; case 2: a = 7; break; "
                                      "case 3: a = 9; break; }\n"));
    ASSERT_NE(module, nullptr);
    {
        CNoMoreFiles noFiles;
        EXPECT_EQ(Compile(module->GetFunctionByName("big"), -1), nullptr);
    }
    EXPECT_EQ(compiler.SwitchTableRecords(), 0u);
}

// Runs every pick of a grid natively, in a fresh engine with a compiler of these flags
// (none: the virtual machine); the sum of the results and the JMPPs and JMPs run natively.
struct SSwitchRun
{
    // Stays 0 when the build or the run fails, so a caller can tell a failure only if the true
    // result is not 0.
    int result = 0;
    std::uint64_t nativeJumpTables = 0;
    std::uint64_t nativeJumps = 0;
};

SSwitchRun RunPicks(const std::uint32_t* flags)
{
    SSwitchRun run;
    // One counter for each value an op code byte can take, indexed by op code.
    std::vector<std::uint64_t> counts(256, 0);
    // Declared before the engine is created and destroyed after it is shut down, because the
    // engine hands its compiled functions back to the compiler.
    asCJITCompiler jit(flags != nullptr ? *flags : 0);
    // The counters are set for the class, not for one compiler. They are in place before Build
    // compiles anything, and are taken away again before the vector goes.
    asCJITCompiler::SetNativeCounters(counts.data());
    auto* engine = AS_NAMESPACE_QUALIFIER asCreateScriptEngine(ANGELSCRIPT_VERSION);
    engine->SetEngineProperty(AS_NAMESPACE_QUALIFIER asEP_INCLUDE_JIT_INSTRUCTIONS, 1);
    if (flags != nullptr)
        engine->SetJITCompiler(&jit);
    auto* module = engine->GetModule("m", AS_NAMESPACE_QUALIFIER asGM_ALWAYS_CREATE);
    // The grid makes 36 calls, x from -1 to 4 and y from 0 to 5. Multiplying by 7 before each
    // addition makes the order count, and as 7 is odd a single wrong pick changes the total even
    // after the int has wrapped.
    module->AddScriptSection(
        "s", (std::string(kNestedSwitch) +
              "int grid() { int t = 0; for (int x = -1; x < 5; x++) for (int y = 0; y < 6; y++)"
              " t = t * 7 + pick(x, y); return t; }")
                 .c_str());
    if (module->Build() >= 0)
    {
        auto* context = engine->CreateContext();
        context->Prepare(module->GetFunctionByName("grid"));
        if (context->Execute() == AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED)
            run.result = static_cast<int>(context->GetReturnDWord());
        context->Release();
    }
    engine->ShutDownAndRelease();
    asCJITCompiler::SetNativeCounters(nullptr);
    run.nativeJumpTables = counts[AS_NAMESPACE_QUALIFIER asBC_JMPP];
    run.nativeJumps = counts[AS_NAMESPACE_QUALIFIER asBC_JMP];
    return run;
}

TEST(JITCompilerSwitch, CompiledSwitchRunsNativelyUnlessSwitchTablesAreOff)
{
    // The outer switch reaches its JMPP for x in 1..3, the inner one for x 1, y 2..4.
    std::uint64_t tablesRun = 0;
    // Works out to 21: three values of x times six of y give 18 for the outer switch, and three
    // pairs reach the inner one. Values outside a switch's cases jump away before the table.
    for (int x = -1; x < 5; ++x)
        for (int y = 0; y < 6; ++y)
            tablesRun += (x >= 1 && x <= 3 ? 1 : 0) + (x == 1 && y >= 2 && y <= 4 ? 1 : 0);
    const SSwitchRun vm = RunPicks(nullptr);
    // RunPicks gives 0 for a run that failed, so equal results below would prove nothing if this
    // one were 0.
    ASSERT_NE(vm.result, 0);
    const std::uint32_t on = 0;
    const SSwitchRun native = RunPicks(&on);
    EXPECT_EQ(native.result, vm.result);
    EXPECT_EQ(native.nativeJumpTables, tablesRun);
    // Each JMPP lands on a JMP of its table, which runs natively too.
    EXPECT_GE(native.nativeJumps, tablesRun);
    const std::uint32_t off = asCJITCompiler::kNoSwitchTables;
    // The flag changes who executes the JMPP, not what the script computes: the virtual machine
    // runs it, so the native count is 0 and the result is the same.
    const SSwitchRun handedBack = RunPicks(&off);
    EXPECT_EQ(handedBack.result, vm.result);
    EXPECT_EQ(handedBack.nativeJumpTables, 0u);
}

TEST_F(JITCompiler, CallPatchesOfAReleasedCallerAreNeverWritten)
{
    auto* module = Build("int caller(int a) { return a + 1; }\nint keeper(int a) { return a; }\n"
                         "int callee(int a) { return a * 2; }");
    ASSERT_NE(module, nullptr);
    const asJITFunction caller = Compile(module->GetFunctionByName("caller"));
    // Shares the caller's page and keeps it mapped after the caller is released; the comparison at
    // the end reads from that page.
    const asJITFunction keeper = Compile(module->GetFunctionByName("keeper"));
    ASSERT_NE(caller, nullptr);
    ASSERT_NE(keeper, nullptr);
    // Two cells inside the caller's code, as a chained call would have left them.
    auto* cells = reinterpret_cast<std::uint8_t*>(caller) + 8;
    std::uint8_t before[16];
    // Covers both cells of 8 bytes each, which the patch would fill when the callee is compiled.
    std::memcpy(before, cells, sizeof before);
    compiler.AddCallPatch(module->GetFunctionByName("callee"), caller, cells, cells + 8);
    EXPECT_EQ(compiler.PendingCallPatches(), 1u);
    // The page lives on for keeper, but the caller's bytes are no longer its code.
    Release(caller);
    EXPECT_EQ(compiler.PendingCallPatches(), 0u);
    // Compiling the callee is what would trigger the write, so the comparison has to come after
    // it.
    ASSERT_NE(Compile(module->GetFunctionByName("callee")), nullptr);
    EXPECT_EQ(std::memcmp(before, cells, sizeof before), 0);
}

TEST_F(JITCompiler, CallPatchesAreFilledAndDroppedWithTheirCallee)
{
    auto* module = Build("int caller(int a) { return a + 1; }\nint callee(int a) { return a * 2; }");
    ASSERT_NE(module, nullptr);
    const asJITFunction caller = Compile(module->GetFunctionByName("caller"));
    ASSERT_NE(caller, nullptr);
    auto* cells = reinterpret_cast<std::uint8_t*>(caller) + 8;
    asIScriptFunction* function = module->GetFunctionByName("callee");
    // Recorded while the callee has no native code yet. The caller is never run here, so
    // overwriting its instructions does no harm.
    compiler.AddCallPatch(function, caller, cells, cells + 8);
    const asJITFunction callee = Compile(function);
    ASSERT_NE(callee, nullptr);
    void* entryCell = nullptr;
    asPWORD firstEntryCell = 0;
    std::memcpy(&entryCell, cells, 8);
    std::memcpy(&firstEntryCell, cells + 8, 8);
    // The first cell receives the callee's start and the second the argument of its first
    // JitEntry. That argument can be read from the byte code only after the callee was compiled.
    EXPECT_EQ(entryCell, reinterpret_cast<void*>(callee));
    EXPECT_EQ(firstEntryCell, JitEntryArguments(function).at(0));
    Release(callee);
    EXPECT_EQ(compiler.PendingCallPatches(), 0u);
}

// Generated-code sequences, read back through objdump.
std::vector<std::string> Emitted(const std::function<void(CJITCompilation&)>& emit)
{
    std::vector<std::uint8_t> buffer(4096, 0xCC);
    assembler::Emitter e(buffer.data(), buffer.size(), 32);
    asDWORD code[4] = {AS_NAMESPACE_QUALIFIER asBC_CALLINTF, 0, AS_NAMESPACE_QUALIFIER asBC_RET, 0};
    CJITCompilation compilation(nullptr, e, nullptr, code, 4, 0);
    // Emitted first because the sequences under test may leave through the stub. The start is
    // taken after it, so the listing holds nothing but the snippet.
    compilation.EmitPrologueAndHandBackStub();
    std::uint8_t* start = e.WritePosition();
    emit(compilation);
    EXPECT_FALSE(e.Failed());
    std::vector<std::string> text = Corvel::Test::Disassemble(start, static_cast<std::size_t>(e.WritePosition() - start));
    // Jump targets are offsets in the snippet; the mnemonics are what matter.
    for (std::string& line : text)
    {
        // The prefix is printed as a word of its own and would otherwise be kept as the mnemonic:
        // "rex.W call" followed by an operand has to end up as "call". A line without a space,
        // such as "ret", stays whole.
        if (line.rfind("rex.W ", 0) == 0)
            line.erase(0, 6);
        line = line.substr(0, line.find(' '));
    }
    return text;
}

TEST(JITCompilation, ExitToVMOnEqualStepsOverTheHandBack)
{
    std::vector<std::uint8_t> buffer(4096, 0xCC);
    assembler::Emitter e(buffer.data(), buffer.size(), 32);
    asDWORD code[2] = {AS_NAMESPACE_QUALIFIER asBC_CALLSYS, 0};
    CJITCompilation compilation(nullptr, e, nullptr, code, 2, 0);
    compilation.EmitPrologueAndHandBackStub();
    std::uint8_t* start = e.WritePosition();
    // An exit on equal is written as the opposite jump over the code that leaves, so execution
    // that goes on skips it.
    compilation.ExitToVM(assembler::OnEqual, true);
    EXPECT_EQ(start[0], 0x75);
    // A short jump counts from its own end, two bytes after the start, and here has to land right
    // behind the whole sequence.
    EXPECT_EQ(start[1], e.WritePosition() - start - 2);
    EXPECT_EQ(start[2], 0x49);
    EXPECT_EQ(start[3], 0xBA);
    asDWORD* handedBack = nullptr;
    std::memcpy(&handedBack, start + 4, 8);
    // The address loaded for the virtual machine is that of the instruction after the two-word
    // CALLSYS, so the call is not executed a second time.
    EXPECT_EQ(handedBack, code + 2);
}

TEST(JITCompilation, RuntimeChainedCallChecksTheCalleeBeforeCallingIt)
{
    const std::vector<std::string> text = Emitted([](CJITCompilation& c) { c.EmitRuntimeChainedCall(); });
    const auto call = std::find(text.begin(), text.end(), "call");
    // Must stop the test when it fails, since the range below ends at the call.
    ASSERT_NE(call, text.end()) << testing::PrintToString(text);
    // Six tests, each leaving to the virtual machine, come before the call: four of
    // the callee, and the context's state and call depth.
    const std::vector<std::string> checks(text.begin(), call);
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "and"), 3);
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "cmp"), 3);
    // Only the sum of the conditional jumps is fixed, so a test may use any of the three
    // conditions.
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "je") + std::count(checks.begin(), checks.end(), "jne") +
                  std::count(checks.begin(), checks.end(), "jbe"),
              6);
    // One ret for six jumps: the checks do not each carry a return of their own.
    EXPECT_EQ(std::count(checks.begin(), checks.end(), "ret"), 1);
}

} // namespace

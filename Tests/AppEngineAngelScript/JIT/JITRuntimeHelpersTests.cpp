/*
 * Tests the runtime helpers against the behaviour of the script library itself. Helpers that need
 * a live context are called from inside a running script: the script calls inScript, which passes
 * the active context to whatever function the test has stored in g_InScript. The script-call test
 * takes snapshots of the context around a helper call and around the library's own call, and
 * compares them. The arithmetic tests call helpers directly, one of them using a script as its
 * reference, and the last tests check the probe that confirms the field offsets used to read the
 * library's internals.
 */
#include "AppEngineAngelScript/JIT/AngelScriptInternals.h"
#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/JITRuntimeHelpers.h"

#include "ScriptOracle.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Corvel::AngelScriptEngine;

namespace {

// Shared by the tests that enter a script. The stored lambdas capture locals by reference, so it
// must be emptied before those locals are gone.
std::function<void(AS_NAMESPACE_QUALIFIER asIScriptContext*)> g_InScript;

// Registered with the engine as a plain C function, which cannot carry captures; the test's lambda
// is therefore reached through the global. An empty one makes the call do nothing.
void RunInScript()
{
    if (g_InScript)
        g_InScript(AS_NAMESPACE_QUALIFIER asGetActiveContext());
}

// An engine whose script calls back into the test while it runs.
class JITRuntimeHelpers : public testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because the context is read through these offsets; with a wrong layout the
        // tests would touch unrelated memory.
        ASSERT_EQ(CAngelScriptLayout::Verify(), "");
        engine = AS_NAMESPACE_QUALIFIER asCreateScriptEngine(ANGELSCRIPT_VERSION);
        ASSERT_NE(engine, nullptr);
        ASSERT_GE(engine->RegisterGlobalFunction("void inScript()", asFUNCTION(RunInScript),
                                                 AS_NAMESPACE_QUALIFIER asCALL_CDECL),
                  0);
        module = engine->GetModule("m", AS_NAMESPACE_QUALIFIER asGM_ALWAYS_CREATE);
        // The import is declared but never bound or called by the script, so the module still
        // builds and run works normally.
        ASSERT_GE(module->AddScriptSection("m", "import void missing() from \"nowhere\";\n"
                                                "void run() { inScript(); }\n"),
                  0);
        ASSERT_GE(module->Build(), 0);
        context = engine->CreateContext();
    }
    // Runs even when SetUp stopped at a failed ASSERT, hence the null checks. The context is
    // released before the engine that made it is shut down.
    void TearDown() override
    {
        g_InScript = nullptr;
        if (context != nullptr)
            context->Release();
        if (engine != nullptr)
            engine->ShutDownAndRelease();
    }
    // Starts run from the beginning and returns the state in which execution ended, so a test can
    // tell finished, suspended and exception apart.
    int Run()
    {
        context->Prepare(module->GetFunctionByName("run"));
        return context->Execute();
    }

    AS_NAMESPACE_QUALIFIER asIScriptEngine* engine = nullptr;
    AS_NAMESPACE_QUALIFIER asIScriptModule* module = nullptr;
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = nullptr;
};

TEST_F(JITRuntimeHelpers, UnboundImportRaisesUnboundFunctionCalled)
{
    AS_NAMESPACE_QUALIFIER asIScriptFunction* result = context->GetFunction();
    // The missing function is the module's only import, so its table index is 0 and the argument
    // is the flag alone.
    g_InScript = [&](AS_NAMESPACE_QUALIFIER asIScriptContext* active) {
        // The call instruction carries the import flag above the table index.
        result = JITRuntime::BoundFunction(active, 0x40000000);
    };
    EXPECT_EQ(Run(), AS_NAMESPACE_QUALIFIER asEXECUTION_EXCEPTION);
    EXPECT_EQ(result, nullptr);
    EXPECT_STREQ(context->GetExceptionString(), "Unbound function called");
}

TEST_F(JITRuntimeHelpers, SuspendWithoutRequestReturnsZeroAndChangesNothing)
{
    // Starts at 9, which is neither of the expected answers, so a helper that was never reached
    // shows up.
    std::uint8_t answer = 9;
    int state = -1;
    g_InScript = [&](AS_NAMESPACE_QUALIFIER asIScriptContext* active) {
        answer = JITRuntime::Suspend(active);
        // Read inside the callback, since after Execute returns the state would be finished
        // whatever the helper had done.
        state = active->GetState();
    };
    EXPECT_EQ(Run(), AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(state, AS_NAMESPACE_QUALIFIER asEXECUTION_ACTIVE);
}

TEST_F(JITRuntimeHelpers, SuspendWithRequestSuspendsTheActiveContext)
{
    std::uint8_t answer = 9;
    int state = -1;
    g_InScript = [&](AS_NAMESPACE_QUALIFIER asIScriptContext* active) {
        // Only records a request here; the helper then has to act on it, answer 1 and change the
        // state.
        active->Suspend();
        answer = JITRuntime::Suspend(active);
        state = active->GetState();
    };
    EXPECT_EQ(Run(), AS_NAMESPACE_QUALIFIER asEXECUTION_SUSPENDED);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(state, AS_NAMESPACE_QUALIFIER asEXECUTION_SUSPENDED);
    // Executing again without Prepare resumes after the inScript call, which shows that the
    // suspension left the context in a state that can continue.
    EXPECT_EQ(context->Execute(), AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED);
}

// What a call or return leaves in the context: the registers, the current function
// and stack block, the call stack's top record and the callee's frame.
struct SCallSnapshot
{
    AS_NAMESPACE_QUALIFIER asDWORD* programPointer = nullptr;
    AS_NAMESPACE_QUALIFIER asDWORD* framePointer = nullptr;
    AS_NAMESPACE_QUALIFIER asDWORD* stackPointer = nullptr;
    void* function = nullptr;
    AS_NAMESPACE_QUALIFIER asUINT blockIndex = 0;
    // Length of the call stack in pointer-sized words, not in records.
    AS_NAMESPACE_QUALIFIER asUINT words = 0;
    // Copied by value, like the frame, because later calls overwrite the same memory.
    std::vector<AS_NAMESPACE_QUALIFIER asPWORD> top;
    std::vector<AS_NAMESPACE_QUALIFIER asDWORD> frame;
    // Line callbacks the call ran.
    int lines = 0;

    // Compares every field, and pointers by address, so two calls match only if they used the same
    // places in the stack. The line count stays 0 unless the test sets it.
    bool operator==(const SCallSnapshot&) const = default;
};

// Gives direct access to a private field at a byte offset. T must be the type really stored there,
// and the reference refers to the context's own memory, so a write through it changes the context.
template <typename T>
T& ContextField(AS_NAMESPACE_QUALIFIER asIScriptContext* context, int offset)
{
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(context) + offset);
}

// Reads everything through the probed offsets, so Verify must have succeeded earlier. It only
// reads, and can be taken at any point inside the callback.
SCallSnapshot Snapshot(AS_NAMESPACE_QUALIFIER asIScriptContext* context)
{
    const SAngelScriptLayout& l = CAngelScriptLayout::Current();
    auto& regs = ContextField<AS_NAMESPACE_QUALIFIER asSVMRegisters>(context, l.contextRegisters);
    SCallSnapshot s;
    s.programPointer = regs.programPointer;
    s.framePointer = regs.stackFramePointer;
    s.stackPointer = regs.stackPointer;
    s.function = ContextField<void*>(context, l.contextCurrentFunction);
    s.blockIndex = ContextField<AS_NAMESPACE_QUALIFIER asUINT>(context, l.contextStackIndex);
    // The array object holds its data pointer first and its length 8 bytes later.
    s.words = ContextField<AS_NAMESPACE_QUALIFIER asUINT>(context, l.contextCallStack + 8);
    const auto* states = ContextField<AS_NAMESPACE_QUALIFIER asPWORD*>(context, l.contextCallStack);
    // A call stack shorter than one record leaves top empty. Otherwise the first five words of the
    // last record are copied; any further words take no part in the comparison.
    if (s.words >= SAngelScriptLayout::kCallStateWords)
        s.top.assign(states + s.words - SAngelScriptLayout::kCallStateWords,
                     states + s.words - SAngelScriptLayout::kCallStateWords + 5);
    // The stack grows downward, so a frame's variables lie from the stack pointer up to the frame
    // pointer. With no gap between them the frame stays empty.
    if (regs.stackPointer < regs.stackFramePointer)
        s.frame.assign(regs.stackPointer, regs.stackFramePointer);
    return s;
}

// Marks the stack below the caller's stack pointer, down to its block's start, so
// that a variable the call should clear and does not shows.
void MarkFreeStack(AS_NAMESPACE_QUALIFIER asIScriptContext* context)
{
    const SAngelScriptLayout& l = CAngelScriptLayout::Current();
    auto& regs = ContextField<AS_NAMESPACE_QUALIFIER asSVMRegisters>(context, l.contextRegisters);
    auto** blocks = ContextField<AS_NAMESPACE_QUALIFIER asDWORD**>(context, l.contextStackBlocks);
    const auto index = ContextField<AS_NAMESPACE_QUALIFIER asUINT>(context, l.contextStackIndex);
    AS_NAMESPACE_QUALIFIER asDWORD* bottom = blocks[index];
    // The word at the stack pointer still belongs to the caller, so marking starts one below it.
    // Other stack blocks are left alone.
    for (AS_NAMESPACE_QUALIFIER asDWORD* at = regs.stackPointer - 1; at >= bottom; --at)
        *at = 0xA5A5A5A5;
}

// Keeps growing over all cases; the test uses differences, never the total.
int g_Lines = 0;

void CountLine(AS_NAMESPACE_QUALIFIER asIScriptContext*, void*)
{
    ++g_Lines;
}

// The script-call helper prepares the callee exactly as the library's own call does,
// and the return helper gives back exactly the caller's state: for plain callees,
// callees with object variables, one whose frame needs a new stack block, and with a
// line callback set.
TEST(JITRuntimeScriptCall, PreparesAndReturnsAsTheLibrary)
{
    ASSERT_EQ(CAngelScriptLayout::Verify(), "");
    // Builds a function with 1200 int variables, "int v0 = 0; int v1 = 1; " and so on, to make its
    // frame too large for the current stack block.
    std::string many = "int wide() { ";
    for (int i = 0; i < 1200; ++i)
        many += "int v" + std::to_string(i) + " = " + std::to_string(i) + "; ";
    many += "return v7; }\n";
    const struct
    {
        const char* name;
        const char* callee;
        bool lineCallback;
    } cases[] = {
        {"plain", "plain", false},
        {"object variables", "objects", false},
        {"new stack block", "wide", false},
        {"line callback", "plain", true},
    };
    for (const auto& c : cases)
    {
        AS_NAMESPACE_QUALIFIER asIScriptEngine* engine =
            AS_NAMESPACE_QUALIFIER asCreateScriptEngine(ANGELSCRIPT_VERSION);
        ASSERT_GE(engine->RegisterGlobalFunction("void inScript()", asFUNCTION(RunInScript),
                                                 AS_NAMESPACE_QUALIFIER asCALL_CDECL),
                  0);
        AS_NAMESPACE_QUALIFIER asIScriptModule* module =
            engine->GetModule("m", AS_NAMESPACE_QUALIFIER asGM_ALWAYS_CREATE);
        // In objects, h stays a null handle, k is an object and g refers to it, so several kinds
        // of object variable need preparing. In run, x++ after inScript makes the caller execute
        // more code on the restored state.
        const std::string script = "class Box { int v; }\n"
                                   "int plain(int a, int b) { int s = a * b; return s + 1; }\n"
                                   "int objects(int a) { Box@ h; Box k; Box@ g = k; return a; }\n" +
                                   many + "void run() { int x = 3; inScript(); x++; }\n";
        ASSERT_GE(module->AddScriptSection("m", script.c_str()), 0);
        ASSERT_GE(module->Build(), 0);
        AS_NAMESPACE_QUALIFIER asIScriptContext* context = engine->CreateContext();
        if (c.lineCallback)
            context->SetLineCallback(asFUNCTION(CountLine), nullptr, AS_NAMESPACE_QUALIFIER asCALL_CDECL);
        AS_NAMESPACE_QUALIFIER asIScriptFunction* callee = module->GetFunctionByName(c.callee);
        SCallSnapshot before, helperCalled, helperReturned, libraryCalled, libraryReturned;
        // The callee is only prepared and then undone, so its body does not run and no arguments
        // are pushed for it. The helper pair and the library pair start from the same caller
        // state, which is what makes their snapshots comparable.
        g_InScript = [&](AS_NAMESPACE_QUALIFIER asIScriptContext* active) {
            before = Snapshot(active);
            MarkFreeStack(active);
            int lines = g_Lines;
            JITRuntime::ScriptCall(active, callee);
            helperCalled = Snapshot(active);
            helperCalled.lines = g_Lines - lines;
            JITRuntime::Return(active);
            helperReturned = Snapshot(active);
            // The helper's call has written below the stack pointer; marking again gives the
            // library's call the same starting contents, so variables that neither call clears
            // still compare equal.
            MarkFreeStack(active);
            lines = g_Lines;
            // CallScriptFunction and PopCallState belong to the library's internal classes, so the
            // public interface pointers are cast to reach them.
            reinterpret_cast<AS_NAMESPACE_QUALIFIER asCContext*>(active)->CallScriptFunction(
                reinterpret_cast<AS_NAMESPACE_QUALIFIER asCScriptFunction*>(callee));
            libraryCalled = Snapshot(active);
            libraryCalled.lines = g_Lines - lines;
            reinterpret_cast<AS_NAMESPACE_QUALIFIER asCContext*>(active)->PopCallState();
            libraryReturned = Snapshot(active);
        };
        context->Prepare(module->GetFunctionByName("run"));
        EXPECT_EQ(context->Execute(), AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED) << c.name;
        // The lambda refers to locals of this loop pass, which end with it.
        g_InScript = nullptr;
        // This check and the next guard against an empty success: if neither call did anything,
        // the snapshots would be equal too.
        EXPECT_NE(helperCalled.words, before.words) << c.name;
        EXPECT_FALSE(helperCalled.frame.empty()) << c.name;
        EXPECT_TRUE(helperCalled == libraryCalled) << c.name;
        EXPECT_TRUE(helperReturned == before) << c.name;
        EXPECT_TRUE(libraryReturned == before) << c.name;
        context->Release();
        engine->ShutDownAndRelease();
    }
}

TEST(JITRuntimeHelpersArithmetic, Compare64OrdersSignedAndUnsigned)
{
    const struct
    {
        std::int64_t a, b;
        // The last case separates the two orders: -1 is below 0 when signed, but as unsigned it is
        // 18446744073709551615 and so above 0.
        int signedOrder, unsignedOrder;
    } cases[] = {{1, 2, -1, -1}, {2, 2, 0, 0}, {3, 2, 1, 1}, {-1, 0, -1, 1}};
    for (const auto& c : cases)
    {
        const auto ua = static_cast<std::uint64_t>(c.a);
        const auto ub = static_cast<std::uint64_t>(c.b);
        EXPECT_EQ(JITRuntime::CmpI64(&c.a, &c.b), c.signedOrder) << c.a << "," << c.b;
        EXPECT_EQ(JITRuntime::CmpU64(&ua, &ub), c.unsignedOrder) << c.a << "," << c.b;
    }
}

TEST(JITRuntimeHelpersArithmetic, PowFFlagsOnlyPositiveInfinityAndThenKeepsTheResult)
{
    constexpr float kKept = 7.0f;
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float a, b;
        bool overflow;
        // For 1e30 squared the true value 1e60 exceeds the float range, so overflow is set and the
        // old 7 stays. The cube of -1e30 becomes negative infinity, which is stored without the
        // flag.
        float stored; // NaN: a NaN is stored
    } cases[] = {{2.0f, 10.0f, false, 1024.0f},
                 {1e30f, 2.0f, true, kKept},
                 {-1e30f, 3.0f, false, -inf},
                 {-1.0f, 0.5f, false, std::numeric_limits<float>::quiet_NaN()}};
    for (const auto& c : cases)
    {
        // Begins as the opposite of the expected answer, so the helper must write the flag in both
        // directions.
        bool overflow = !c.overflow;
        float result = kKept;
        JITRuntime::PowF(&c.a, &c.b, &overflow, &result);
        EXPECT_EQ(overflow, c.overflow) << c.a << "^" << c.b;
        // A NaN is unequal even to itself, so it cannot be checked with EXPECT_EQ.
        if (std::isnan(c.stored))
            EXPECT_TRUE(std::isnan(result)) << c.a << "^" << c.b;
        else
            EXPECT_EQ(result, c.stored) << c.a << "^" << c.b;
    }
}

TEST(JITRuntimeHelpersArithmetic, PowerOfIntegersReportsOverflowAndKeepsTheResult)
{
    const std::int64_t base = 3;
    const std::int64_t small = 4;
    const std::int64_t huge = 200;
    bool overflow = true;
    std::int64_t result = -1;
    JITRuntime::PowI64(&base, &small, &overflow, &result);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(result, 81);
    // 3 to the power 40 already exceeds the signed 64-bit range, so 200 surely overflows. The
    // result is still the 81 of the call before.
    JITRuntime::PowI64(&base, &huge, &overflow, &result);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(result, 81);
}

// The virtual machine converts through a signed 32-bit value; past 2^31 and for
// negative values the helpers give what it gives.
TEST(JITRuntimeHelpersArithmetic, FloatToUnsignedConvertsAsTheVirtualMachine)
{
    // Converting an out-of-range floating value is undefined in C++, so the expected numbers come
    // from running the script and are not written down here.
    Corvel::Test::CScriptOracle oracle;
    ASSERT_TRUE(oracle.Build("uint f(float a) { return uint(a); }\nuint d(double a) { return uint(a); }"));
    // 3e9 lies between 2^31 and 2^32, 5e9 lies above both, and 12.75 is the ordinary case.
    // 2147483647 is exact as a double but rounds to 2147483648 as a float, so the two conversions
    // get different inputs.
    for (double value : {3e9, -1.0, 2147483647.0, 5e9, 12.75})
    {
        const float from = static_cast<float>(value);
        std::uint32_t to = 0;
        JITRuntime::FloatToUInt(&from, &to);
        std::uint32_t bits = 0;
        // The oracle takes arguments as raw bits; a cast would convert the number instead of
        // keeping its pattern.
        std::memcpy(&bits, &from, sizeof bits);
        EXPECT_EQ(to, oracle.Run(false, "uint f(float)", {bits}).value) << value;
        JITRuntime::DoubleToUInt(&value, &to);
        std::uint64_t doubleBits = 0;
        std::memcpy(&doubleBits, &value, sizeof doubleBits);
        EXPECT_EQ(to, oracle.Run(false, "uint d(double)", {doubleBits}).value) << value;
    }
}

TEST(JITRuntimeHelpersArithmetic, DivisionTruncatesTowardZero)
{
    const std::int64_t a = -7;
    const std::int64_t b = 2;
    std::int64_t quotient = 0;
    std::int64_t remainder = 0;
    JITRuntime::DivI64(&a, &b, &quotient);
    JITRuntime::ModI64(&a, &b, &remainder);
    // -7 / 2 is -3.5, cut to -3, and the remainder is -7 - (-3 * 2) = -1. Rounding down would give
    // -4 and 1.
    EXPECT_EQ(quotient, -3);
    EXPECT_EQ(remainder, -1);
}

TEST(JITRuntimeHelpersArithmetic, InstructionSizeFollowsTheLibraryTables)
{
    // Sizes count 32-bit words: one for the instruction, plus a pointer-sized argument here. With
    // 64-bit pointers AS_PTR_SIZE is 2, giving 3.
    EXPECT_EQ(JITRuntime::InstructionSize(AS_NAMESPACE_QUALIFIER asBC_JitEntry), 1u + AS_PTR_SIZE);
    EXPECT_EQ(JITRuntime::InstructionSize(AS_NAMESPACE_QUALIFIER asBC_JMP), 2u);
    EXPECT_EQ(JITRuntime::InstructionSize(AS_NAMESPACE_QUALIFIER asBC_SUSPEND), 1u);
}

// The probe confirms the library's layout, and refuses a library that is not the one
// the offsets were taken from.
TEST(AngelScriptLayout, ProbeConfirmsTheInstalledLibrary)
{
    // An empty string means that the layout matched; otherwise the text names what differed.
    EXPECT_EQ(CAngelScriptLayout::Verify(), "");
    const SAngelScriptLayout& found = CAngelScriptLayout::Current();
    EXPECT_GE(found.contextRegisters, 0);
    EXPECT_GE(found.engineImports, 0);
    EXPECT_GE(found.bindInfoBoundId, 0);
}

TEST(AngelScriptLayout, ProbeRefusesAnotherVersionOrOffset)
{
    const struct
    {
        const char* name;
        std::function<void(SAngelScriptLayout&)> fake;
        // Text that the refusal must contain, so a case cannot pass because some other check
        // failed.
        const char* mentions;
    } cases[] = {
        {"version", [](SAngelScriptLayout& l) { l.version = "2.35.0"; }, "version 2.35.1"},
        {"status", [](SAngelScriptLayout& l) { l.contextStatus = 20; }, "context status"},
        {"script data", [](SAngelScriptLayout& l) { l.functionScriptData = 112; }, "script data"},
        {"native entry", [](SAngelScriptLayout& l) { l.scriptDataJitFunction = 112; }, "native entry"},
        {"line callback", [](SAngelScriptLayout& l) { l.contextLineCallback = 201; }, "line callback"},
        {"stack index", [](SAngelScriptLayout& l) { l.contextStackIndex = 112; }, "stack blocks"},
        {"stack blocks", [](SAngelScriptLayout& l) { l.contextStackBlocks = 88; }, "stack blocks"},
        {"variable space", [](SAngelScriptLayout& l) { l.scriptDataVariableSpace = 36; }, "frame layout"},
    };
    for (const auto& c : cases)
    {
        // Each case starts from the default layout and spoils a single field, so the refusal can
        // be traced to that field.
        SAngelScriptLayout layout;
        c.fake(layout);
        CAngelScriptLayout::SetExpected(layout);
        // A failed expectation does not leave the loop, so the restoring call below is still
        // reached.
        EXPECT_NE(CAngelScriptLayout::Verify().find(c.mentions), std::string::npos) << c.name;
    }
    // The expected layout is shared by the whole process; left spoiled, it would make later tests
    // that call Verify fail.
    CAngelScriptLayout::SetExpected(SAngelScriptLayout());
    EXPECT_EQ(CAngelScriptLayout::Verify(), "");
}

} // namespace

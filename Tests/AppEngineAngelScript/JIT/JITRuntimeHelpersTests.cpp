#include "AppEngineAngelScript/JIT/CAngelScriptLayout.h"
#include "AppEngineAngelScript/JIT/JITRuntimeHelpers.h"

#include "ScriptOracle.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace Corvel::AngelScriptEngine;

namespace {

std::function<void(AS_NAMESPACE_QUALIFIER asIScriptContext*)> g_InScript;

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
        ASSERT_EQ(CAngelScriptLayout::Verify(), "");
        engine = AS_NAMESPACE_QUALIFIER asCreateScriptEngine(ANGELSCRIPT_VERSION);
        ASSERT_NE(engine, nullptr);
        ASSERT_GE(engine->RegisterGlobalFunction("void inScript()", asFUNCTION(RunInScript),
                                                 AS_NAMESPACE_QUALIFIER asCALL_CDECL),
                  0);
        module = engine->GetModule("m", AS_NAMESPACE_QUALIFIER asGM_ALWAYS_CREATE);
        ASSERT_GE(module->AddScriptSection("m", "import void missing() from \"nowhere\";\n"
                                                "void run() { inScript(); }\n"),
                  0);
        ASSERT_GE(module->Build(), 0);
        context = engine->CreateContext();
    }
    void TearDown() override
    {
        g_InScript = nullptr;
        if (context != nullptr)
            context->Release();
        if (engine != nullptr)
            engine->ShutDownAndRelease();
    }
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
    std::uint8_t answer = 9;
    int state = -1;
    g_InScript = [&](AS_NAMESPACE_QUALIFIER asIScriptContext* active) {
        answer = JITRuntime::Suspend(active);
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
        active->Suspend();
        answer = JITRuntime::Suspend(active);
        state = active->GetState();
    };
    EXPECT_EQ(Run(), AS_NAMESPACE_QUALIFIER asEXECUTION_SUSPENDED);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(state, AS_NAMESPACE_QUALIFIER asEXECUTION_SUSPENDED);
    EXPECT_EQ(context->Execute(), AS_NAMESPACE_QUALIFIER asEXECUTION_FINISHED);
}

TEST(JITRuntimeHelpersArithmetic, Compare64OrdersSignedAndUnsigned)
{
    const struct
    {
        std::int64_t a, b;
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
        float stored; // NaN: a NaN is stored
    } cases[] = {{2.0f, 10.0f, false, 1024.0f},
                 {1e30f, 2.0f, true, kKept},
                 {-1e30f, 3.0f, false, -inf},
                 {-1.0f, 0.5f, false, std::numeric_limits<float>::quiet_NaN()}};
    for (const auto& c : cases)
    {
        bool overflow = !c.overflow;
        float result = kKept;
        JITRuntime::PowF(&c.a, &c.b, &overflow, &result);
        EXPECT_EQ(overflow, c.overflow) << c.a << "^" << c.b;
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
    JITRuntime::PowI64(&base, &huge, &overflow, &result);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(result, 81);
}

// The virtual machine converts through a signed 32-bit value; past 2^31 and for
// negative values the helpers give what it gives.
TEST(JITRuntimeHelpersArithmetic, FloatToUnsignedConvertsAsTheVirtualMachine)
{
    Corvel::Test::CScriptOracle oracle;
    ASSERT_TRUE(oracle.Build("uint f(float a) { return uint(a); }\nuint d(double a) { return uint(a); }"));
    for (double value : {3e9, -1.0, 2147483647.0, 5e9, 12.75})
    {
        const float from = static_cast<float>(value);
        std::uint32_t to = 0;
        JITRuntime::FloatToUInt(&from, &to);
        std::uint32_t bits = 0;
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
    EXPECT_EQ(quotient, -3);
    EXPECT_EQ(remainder, -1);
}

TEST(JITRuntimeHelpersArithmetic, InstructionSizeFollowsTheLibraryTables)
{
    EXPECT_EQ(JITRuntime::InstructionSize(AS_NAMESPACE_QUALIFIER asBC_JitEntry), 1u + AS_PTR_SIZE);
    EXPECT_EQ(JITRuntime::InstructionSize(AS_NAMESPACE_QUALIFIER asBC_JMP), 2u);
    EXPECT_EQ(JITRuntime::InstructionSize(AS_NAMESPACE_QUALIFIER asBC_SUSPEND), 1u);
}

// The probe confirms the library's layout, and refuses a library that is not the one
// the offsets were taken from.
TEST(AngelScriptLayout, ProbeConfirmsTheInstalledLibrary)
{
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
        const char* mentions;
    } cases[] = {
        {"version", [](SAngelScriptLayout& l) { l.version = "2.35.0"; }, "version 2.35.1"},
        {"status", [](SAngelScriptLayout& l) { l.contextStatus = 20; }, "context status"},
        {"script data", [](SAngelScriptLayout& l) { l.functionScriptData = 112; }, "script data"},
        {"native entry", [](SAngelScriptLayout& l) { l.scriptDataJitFunction = 112; }, "native entry"},
        {"line callback", [](SAngelScriptLayout& l) { l.contextLineCallback = 201; }, "line callback"},
    };
    for (const auto& c : cases)
    {
        SAngelScriptLayout layout;
        c.fake(layout);
        CAngelScriptLayout::SetExpected(layout);
        EXPECT_NE(CAngelScriptLayout::Verify().find(c.mentions), std::string::npos) << c.name;
    }
    CAngelScriptLayout::SetExpected(SAngelScriptLayout());
    EXPECT_EQ(CAngelScriptLayout::Verify(), "");
}

} // namespace

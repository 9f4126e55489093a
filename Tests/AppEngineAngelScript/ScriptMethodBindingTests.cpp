/*
 * Checks that C++ functions, constructors and methods registered through the binding helpers can
 * be called from script with arguments, results and objects intact. The small native functions are
 * grouped by registration callbacks, which a test hands to the test engine before it builds and
 * runs a script. Scripts report by calling record, and the test compares the recorded texts with
 * exact values. The two failure tests run no script: they ask the engine what it holds after some
 * registrations failed. Each test runs for both values of a bool passed to the test engine.
 */
#include "AppEngineAngelScript/ScriptMethodBinding.h"

#include <cstdint>
#include <locale>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/AppEngineAngelScript/ScriptAddOnTestEngine.h"

namespace Corvel::AngelScriptEngine {
namespace {

using Records = std::vector<std::string>;

// 8-byte values after 4-byte ones land in slots that are not 8-byte aligned.
std::string Describe(int a, std::int64_t b, double c, bool d, std::int64_t e)
{
    std::ostringstream out;
    // The expected texts need a plain decimal point and no digit grouping, whatever the global
    // locale is. A bool prints as 1 or 0 because boolalpha is not set.
    out.imbue(std::locale::classic());
    out << a << ' ' << b << ' ' << c << ' ' << d << ' ' << e;
    return out.str();
}

void Split(const std::string& text, std::string& head, std::int64_t& rest)
{
    head = text.substr(0, 1);
    // The size is made signed before the subtraction, so an empty text gives -1 and not a huge
    // unsigned number. "xyz" gives the head "x" and the rest 2.
    rest = static_cast<std::int64_t>(text.size()) - 1;
}

std::uint8_t Low8(std::uint32_t value)
{
    // Keeps the lowest eight bits: 0x1234 becomes 0x34, which is 52.
    return static_cast<std::uint8_t>(value);
}

std::int16_t Low16(std::int32_t value)
{
    // Drops the upper half of the value: -70000 becomes -70000 + 65536 = -4464, so a result of the
    // wrong width or sign would show.
    return static_cast<std::int16_t>(value);
}

float Half(float value)
{
    return value / 2;
}

int One()
{
    return 1;
}

int Two()
{
    return 2;
}

struct SCell
{
    std::int64_t value;
};

void ConstructCell(int tag, std::int64_t value, SCell* self)
{
    // Builds the cell in memory that the caller provides. The tag ends up in the last digit, so
    // one number shows whether both arguments arrived: 3 and 5000000000 give 50000000003.
    new (self) SCell{value * 10 + tag};
}

class CTally
{
public:
    std::int64_t Add(int step, std::int64_t amount)
    {
        // The step is widened to 64 bits before the multiplication, so 2 * 5000000000 does not
        // overflow.
        total += step * amount;
        return total;
    }
    std::int64_t Total() const { return total; }

    std::int64_t total = 0;
};

int RegisterValueKinds(asIScriptEngine* engine)
{
    return RegisterScriptFunctions(
        *engine, {
                     CORVEL_SCRIPT_FUNCTION(Describe, "string describe(int, int64, double, bool, int64)"),
                     CORVEL_SCRIPT_FUNCTION(Split, "void split(const string &in, string &out, int64 &out)"),
                     CORVEL_SCRIPT_FUNCTION(Low8, "uint8 low8(uint)"),
                     CORVEL_SCRIPT_FUNCTION(Low16, "int16 low16(int)"),
                     CORVEL_SCRIPT_FUNCTION(Half, "float half(float)"),
                 });
}

// Each step runs only if the one before it succeeded, since the constructor and the property need
// the type to exist. Returns the first negative result. The tally is registered by address as the
// object behind two global functions, so it must outlive the script calls that use them.
int RegisterCellAndTally(asIScriptEngine* engine, CTally* tally)
{
    int result = engine->RegisterObjectType(
        "cell", sizeof(SCell), asOBJ_VALUE | asOBJ_POD | asGetTypeTraits<SCell>() | asOBJ_APP_CLASS_ALIGN8);
    if (result >= 0)
        result = RegisterScriptBehaviour(*engine, "cell", asBEHAVE_CONSTRUCT,
                                         CORVEL_SCRIPT_OBJ_LAST(ConstructCell, "void f(int, int64)"));
    if (result >= 0)
        result = engine->RegisterObjectProperty("cell", "int64 value", asOFFSET(SCell, value));
    if (result >= 0)
        result = RegisterScriptFunctions(*engine,
                                         {
                                             CORVEL_SCRIPT_AUX_METHOD(CTally, Add, "int64 tally(int, int64)"),
                                             CORVEL_SCRIPT_AUX_METHOD(CTally, Total, "int64 total()"),
                                         },
                                         tally);
    return result;
}

class CBox
{
public:
    void AddRef() {}
    void Release() {}
};

// One failed declaration and one repeated one between two good functions.
int RegisterFunctionsWithFailures(asIScriptEngine* engine)
{
    // The second entry lacks its closing parenthesis and the third repeats the first. The last
    // entry is good, so finding two() afterwards shows that the list was worked through to its
    // end.
    return RegisterScriptFunctions(*engine, {
                                                CORVEL_SCRIPT_FUNCTION(One, "int one()"),
                                                CORVEL_SCRIPT_FUNCTION(One, "int one("),
                                                CORVEL_SCRIPT_FUNCTION(One, "int one()"),
                                                CORVEL_SCRIPT_FUNCTION(Two, "int two()"),
                                            });
}

// The type comes first because the behaviours attach to it by name, and without it nothing more is
// tried. Both attempts at asBEHAVE_ADDREF are bad: one declaration does not parse, the other
// returns int where the behaviour requires void. The valid asBEHAVE_RELEASE stands after them on
// purpose.
int RegisterBehavioursWithFailures(asIScriptEngine* engine)
{
    const int type = engine->RegisterObjectType("box", 0, asOBJ_REF);
    if (type < 0)
        return type;
    return RegisterScriptBehaviours(*engine, "box",
                                    {
                                        {asBEHAVE_ADDREF, CORVEL_SCRIPT_METHOD(CBox, AddRef, "void f(")},
                                        {asBEHAVE_ADDREF, CORVEL_SCRIPT_METHOD(CBox, AddRef, "int f()")},
                                        {asBEHAVE_RELEASE, CORVEL_SCRIPT_METHOD(CBox, Release, "void f()")},
                                    });
}

bool HasBehaviour(const asITypeInfo& type, asEBehaviours wanted)
{
    for (asUINT index = 0; index < type.GetBehaviourCount(); ++index)
    {
        asEBehaviours behaviour{};
        // The kind is written through the pointer. The null check comes first so that the zero it
        // starts with, itself a valid kind, is not taken for a match when no function is returned.
        if (type.GetBehaviourByIndex(index, &behaviour) != nullptr && behaviour == wanted)
            return true;
    }
    return false;
}

class ScriptMethodBindingTests : public ::testing::TestWithParam<bool>
{
protected:
    ScriptMethodBindingTests() : m_Engine(GetParam()) {}

    // Runs the body of "void main()"; what it recorded.
    Records RunMain(const std::string& body)
    {
        // Failures are recorded with EXPECT because the ASSERT macros cannot be used in a function
        // that returns a value. The run is therefore attempted even after a failed build.
        // Functions that the body calls must be registered before this point.
        EXPECT_TRUE(m_Engine.Build("void main() {\n" + body + "\n}"))
            << ::testing::PrintToString(m_Engine.Messages());
        EXPECT_EQ(m_Engine.Run("void main()"), asEXECUTION_FINISHED) << m_Engine.Exception();
        return m_Engine.Records();
    }

    TestSupport::CAddOnTestEngine m_Engine;
};

// Several 64-bit arguments do not fit in 32 bits, so a lost half or a shifted slot changes the
// text. The variable rest starts at 99 to show that split really writes it: "xyz" must leave 2.
TEST_P(ScriptMethodBindingTests, GlobalFunctionsTakeAndAnswerEveryValueKind)
{
    EXPECT_EQ(m_Engine.Register(RegisterValueKinds), 0);
    const Records records = RunMain(R"(
        record(describe(-3, 1250999896491, 2.5, true, -4294967297));
        record(describe(7, -1, -0.125, false, 9223372036854775807));
        string head;
        int64 rest = 99;
        split("xyz", head, rest);
        record(head + " " + rest);
        record("" + low8(0x1234) + " " + low16(-70000) + " " + half(5.0f));)");
    EXPECT_EQ(records, (Records{"-3 1250999896491 2.5 1 -4294967297", "7 -1 -0.125 0 9223372036854775807",
                                "x 2", "52 -4464 2.5"}));
}

TEST_P(ScriptMethodBindingTests, ObjectLastConstructorsAndAuxiliaryMethodsReachTheirObjects)
{
    CTally tally;
    EXPECT_EQ(m_Engine.Register(RegisterCellAndTally, &tally), 0);
    const Records records = RunMain(R"(
        cell c(3, 5000000000);
        record("" + c.value);
        record("" + tally(2, 5000000000));
        record("" + tally(-1, 1));
        record("" + total());)");
    // The total goes from 0 to 2 * 5000000000 = 10000000000, then down by 1 to 9999999999, which
    // total() repeats. Reading tally.total from C++ as well shows that the calls changed this very
    // object and not a copy.
    EXPECT_EQ(records, (Records{"50000000003", "10000000000", "9999999999", "9999999999"}));
    EXPECT_EQ(tally.total, 9999999999);
}

// The add-ons promise that every registration is made, and report the first failure.
// A failure leaves the configuration unfit for scripts: the engine is asked instead.
TEST_P(ScriptMethodBindingTests, AFunctionThatFailsToRegisterStopsNoneOfTheOthers)
{
    // The code expected is that of the first failure, the declaration with the missing
    // parenthesis.
    EXPECT_EQ(m_Engine.Register(RegisterFunctionsWithFailures), asINVALID_DECLARATION);
    EXPECT_NE(m_Engine.Engine()->GetGlobalFunctionByDecl("int one()"), nullptr);
    EXPECT_NE(m_Engine.Engine()->GetGlobalFunctionByDecl("int two()"), nullptr);
}

TEST_P(ScriptMethodBindingTests, ABehaviourThatFailsToRegisterStopsNoneOfTheOthers)
{
    EXPECT_EQ(m_Engine.Register(RegisterBehavioursWithFailures), asINVALID_DECLARATION);
    const asITypeInfo* box = m_Engine.Engine()->GetTypeInfoByName("box");
    // Stops the test here when the type is missing, because the next line dereferences the
    // pointer.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(HasBehaviour(*box, asBEHAVE_RELEASE));
}

INSTANTIATE_TEST_SUITE_P(Conventions, ScriptMethodBindingTests, ::testing::Bool(), TestSupport::ConventionName);

} // namespace
} // namespace Corvel::AngelScriptEngine

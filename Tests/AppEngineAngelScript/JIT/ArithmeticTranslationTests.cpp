/*
 * Holds the JIT's arithmetic to the virtual machine's results, comparing floating-point values as
 * bit patterns. A seeded generator writes small two-parameter functions, RunCorpus runs each call
 * once interpreted and once native, and two tests then read the opcode counters to see whether the
 * listed opcodes ran natively. Fixed figures and whole scripts cover single values and exceptions.
 * The last tests skip the script compiler: they assemble byte code by hand, translate it, compare
 * the assembly text in places, and run it on an SFrame. In all of them the counters, or the
 * hand-back of a family, must be set up before the scripts run.
 */
#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include "DifferentialRunner.h"
#include "ScriptOracle.h"
#include "TranslatedCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Corvel::Test::CScriptOracle;
using Corvel::Test::SScriptOutcome;
namespace as = AngelScript;

// Describes one script type. The name is pasted into generated source, so it must be the exact
// script spelling, while the width and flags decide the edge values and how an argument is
// widened.
struct SType
{
    const char* name;
    int bits;
    bool isSigned;
    bool isFloat;
};

// The order matters: the generator takes index 2 as the int exponent of a double power and index 6
// as the uint shift count. A type inserted in front of either would change what is generated
// without any compile error.
const SType kTypes[] = {{"int8", 8, true, false},    {"int16", 16, true, false},  {"int", 32, true, false},
                        {"int64", 64, true, false},  {"uint8", 8, false, false},  {"uint16", 16, false, false},
                        {"uint", 32, false, false},  {"uint64", 64, false, false}, {"float", 32, true, true},
                        {"double", 64, true, true}};

std::uint64_t FloatBits(float f)
{
    // Going through uint32_t zero-extends the pattern, so the upper half of the 64-bit value is
    // zero, as it is for the other 32-bit results compared here.
    return std::bit_cast<std::uint32_t>(f);
}

std::uint64_t DoubleBits(double d)
{
    return std::bit_cast<std::uint64_t>(d);
}

// Bit patterns at the edges of the type: 0, ±1, the limits and their neighbours,
// shift counts past the width; for floats ±0, ±∞, NaN, subnormals and a pair whose
// product a double rounding gets wrong.
std::vector<std::uint64_t> EdgeValues(const SType& t)
{
    if (t.isFloat)
    {
        // Some values sit at conversion limits: 3e9 is above INT_MAX but still fits a uint, and
        // 1.8e19 is above the int64 limit but still fits a uint64.
        const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 31.0, 3e9, -3e9, 1e20, 1e-300,
                                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(), 1.1531731123893476, 1.3905896822340258,
                                 std::numeric_limits<double>::denorm_min(), 1.8e19, -7.5};
        std::vector<std::uint64_t> bits;
        // For float, 1e-300 would round to zero on the cast, so it is replaced by the smallest
        // float subnormal. The double subnormal in the list does become 0.0f there.
        for (double v : values)
            bits.push_back(t.bits == 32 ? FloatBits(v == 1e-300 ? std::numeric_limits<float>::denorm_min()
                                                                : static_cast<float>(v))
                                        : DoubleBits(v));
        return bits;
    }
    // Shifting a 64-bit one by 64 is undefined, so the full width gets its mask separately. For
    // int8 the mask is 0xFF and the sign bit 0x80, which makes signBit - 1 the value 127, signBit
    // + 1 the value -127 and mask - 6 the value -7.
    const std::uint64_t mask = t.bits == 64 ? ~0ull : (1ull << t.bits) - 1;
    const std::uint64_t signBit = 1ull << (t.bits - 1);
    std::vector<std::uint64_t> v = {0, 1, mask, signBit, signBit - 1, signBit + 1, 2, 7, mask - 6, 31, 33, 65, 70, 3};
    for (auto& x : v)
        x &= mask;
    return v;
}

// An argument as the call passes it: sign-extended for signed integers.
std::uint64_t Widen(const SType& t, std::uint64_t bits)
{
    if (t.isFloat || !t.isSigned || t.bits == 64)
        return bits;
    // Moves the type's sign bit to bit 63 and lets the arithmetic shift copy it back down. For
    // int8 the pattern 0x80 is shifted by 56 and returns as 0xFFFFFFFFFFFFFF80, which is -128.
    // Unsigned patterns are already zero-extended by the mask in EdgeValues.
    const int shift = 64 - t.bits;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(bits << shift) >> shift);
}

// The declaration doubles as the key by which the oracle is asked to run the function, so it has
// to match the head of the code exactly. The two types are the parameters' types, not the
// result's, and they select the edge values for each argument.
struct SFunction
{
    std::string declaration;
    std::string code;
    SType a;
    SType b;
};

// A seeded generator of functions over two parameters: binary operators, operators
// with constants, unary operators, compound expressions, conversions and powers.
class CArithmeticGenerator
{
public:
    explicit CArithmeticGenerator(unsigned seed) : m_Random(seed) {}

    // Picks a type and then one of seven kinds. Kinds 5 and 6, and kind 1 for a type other than
    // double, fall through to a plain binary operator, which makes that the commonest shape. The
    // index only has to be unique within one script, as it forms the function's name.
    SFunction Next(int index)
    {
        const SType& t = Pick(kTypes);
        const std::string T = t.name;
        const std::string name = "f" + std::to_string(index);
        const int kind = Below(7);
        if (kind == 0)
        {
            const SType& to = Pick(kTypes);
            return Make(to.name, name, t, t, std::string(to.name) + "(a)");
        }
        // The int exponent gives a power with mixed operand types, which the operator lists below
        // cannot produce because they use the same type on both sides.
        if (kind == 1 && t.isFloat && t.bits == 64)
            return Make("double", name, t, kTypes[2], "a ** b");
        if (kind == 2)
        {
            const char* unary[] = {"-a", "~a", "a + 3", "a - 100000", "a * 3", "a * -7", "a + 2.5f", "a * 0.1f",
                                   "a - 1.5f", "a + 0"};
            // The bound must equal the number of strings in the array above. The float constants
            // are used with integer types too, so those functions convert to floating point and
            // back inside the cast to T.
            std::string expression = unary[Below(10)];
            // The complement operator does not exist for floating-point types, and a script
            // containing it would be refused as a whole, so negation takes its place.
            if (expression.find('~') != std::string::npos && t.isFloat)
                expression = "-a";
            return Make(T, name, t, t, T + "(" + expression + ")");
        }
        if (kind == 3)
        {
            // Increments of a local and through a reference.
            return Make(T, name, t, t, "", "{ " + T + " x = a; x++; ++x; x--; x += b; x -= 1; return x; }");
        }
        const char* intOps[] = {"+", "-", "*", "/", "%", "**", "&", "|", "^", "<<", ">>", ">>>"};
        const char* floatOps[] = {"+", "-", "*", "/", "%", "**"};
        const std::string op = t.isFloat ? Pick(floatOps) : Pick(intOps);
        // Shift counts are passed as uint whatever the shifted type is, so the edge values 33, 65
        // and 70 arrive as counts past the width of the narrower types.
        const bool shift = op == "<<" || op == ">>" || op == ">>>";
        const SType& b = shift ? kTypes[6] : t;
        std::string expression = "a " + op + " b";
        if (kind == 4)
        {
            const std::string op2 = t.isFloat ? Pick(floatOps) : Pick(intOps);
            // The second operator takes a again, except that a shift gets the constant 2. For int
            // with "+" and "<<" the result is "int(((a + b) << 2))" without the inner doubling:
            // the text is "int((a + b) << 2)".
            expression = "(" + expression + ") " + op2 + " " + (op2 == "<<" || op2 == ">>" || op2 == ">>>" ? "2" : "a");
        }
        // The cast brings the expression back to the declared result type, since an operation on
        // narrow integers is computed in a wider one.
        return Make(T, name, t, b, T + "(" + expression + ")");
    }

    // Draws with repetition, so the same pair can occur twice. The draws inside the braces are
    // evaluated from left to right, which keeps the sequence of arguments reproducible for a seed.
    std::vector<std::vector<std::uint64_t>> Arguments(const SFunction& f, int count)
    {
        const std::vector<std::uint64_t> as = EdgeValues(f.a);
        const std::vector<std::uint64_t> bs = EdgeValues(f.b);
        std::vector<std::vector<std::uint64_t>> calls;
        for (int i = 0; i < count; ++i)
            calls.push_back({Widen(f.a, as[Below(static_cast<int>(as.size()))]),
                             Widen(f.b, bs[Below(static_cast<int>(bs.size()))])});
        return calls;
    }

private:
    SFunction Make(const std::string& result, const std::string& name, const SType& a, const SType& b,
                   const std::string& expression, const std::string& body = {})
    {
        // For int8 and "a + b" the declaration reads "int8 f2(int8 a, int8 b)", and the code adds
        // " { return int8(a + b); }" and a newline to it. When a body is given, the expression is
        // ignored.
        SFunction f{result + " " + name + "(" + a.name + " a, " + b.name + " b)", {}, a, b};
        f.code = f.declaration + " " + (body.empty() ? "{ return " + expression + "; }" : body) + "\n";
        return f;
    }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_Random); }
    template <typename T, std::size_t N>
    const T& Pick(const T (&items)[N])
    {
        // Returns a reference into the array, so the array has to outlive its use. Next keeps such
        // references only to kTypes, which lives as long as the program, and copies the operator
        // strings.
        return items[Below(static_cast<int>(N))];
    }

    // One engine serves both the functions and their arguments, so an extra draw anywhere changes
    // everything generated after it. The engine's sequence is fixed by the standard but the
    // distribution's is not, so a seed can give another corpus with another standard library.
    std::mt19937 m_Random;
};

// Together the three constants give 500 * 6 * 6 = 18000 compared calls per corpus.
constexpr int kScripts = 500;
constexpr int kFunctionsPerScript = 6;
constexpr int kCallsPerFunction = 6;

// Runs the corpus; returns the number of calls compared.
int RunCorpus(unsigned seed)
{
    CArithmeticGenerator generator(seed);
    int compared = 0;
    for (int s = 0; s < kScripts; ++s)
    {
        CScriptOracle oracle;
        EXPECT_TRUE(oracle.Attached());
        std::vector<SFunction> functions;
        std::string code;
        for (int i = 0; i < kFunctionsPerScript; ++i)
        {
            functions.push_back(generator.Next(i));
            code += functions.back().code;
        }
        // A refused script is reported with its source and skipped. Its 36 calls are missing from
        // the returned count, so the lower bound in the first corpus test fails as well.
        if (!oracle.Build(code))
        {
            ADD_FAILURE() << "the generator wrote a script the library refuses:\n" << code << oracle.Messages();
            continue;
        }
        // All functions of a script are generated before the first argument is drawn, because they
        // are compiled together in one build.
        for (const SFunction& f : functions)
            for (const auto& arguments : generator.Arguments(f, kCallsPerFunction))
            {
                // Both runs get the same argument words, and the whole outcomes are compared, so
                // an exception has to match just as a value does. The count goes up even after a
                // mismatch, since it measures coverage and not agreement.
                const SScriptOutcome vm = oracle.Run(false, f.declaration.c_str(), arguments);
                const SScriptOutcome native = oracle.Run(true, f.declaration.c_str(), arguments);
                EXPECT_EQ(vm, native) << f.code << "with " << arguments[0] << ", " << arguments[1] << "\nVM:  "
                                      << Describe(vm) << "\nJIT: " << Describe(native);
                ++compared;
            }
    }
    return compared;
}

// The arithmetic opcodes that the corpus reaches natively straight after an entry.
const as::asEBCInstr kReachedOpcodes[] = {
    as::asBC_ADDi,   as::asBC_SUBi,   as::asBC_MULi,   as::asBC_DIVi,   as::asBC_MODi,   as::asBC_ADDf,
    as::asBC_SUBf,   as::asBC_MULf,   as::asBC_DIVf,   as::asBC_MODf,   as::asBC_ADDd,   as::asBC_SUBd,
    as::asBC_MULd,   as::asBC_DIVd,   as::asBC_MODd,   as::asBC_ADDIi,  as::asBC_SUBIi,  as::asBC_MULIi,
    as::asBC_ADDIf,  as::asBC_SUBIf,  as::asBC_MULIf,  as::asBC_BAND,   as::asBC_BOR,    as::asBC_BXOR,
    as::asBC_BSLL,   as::asBC_BSRL,   as::asBC_BSRA,   as::asBC_ADDi64, as::asBC_SUBi64, as::asBC_MULi64,
    as::asBC_DIVi64, as::asBC_MODi64, as::asBC_BAND64, as::asBC_BOR64,  as::asBC_BXOR64, as::asBC_BSLL64,
    as::asBC_BSRL64, as::asBC_BSRA64, as::asBC_DIVu,   as::asBC_MODu,   as::asBC_DIVu64, as::asBC_MODu64,
    as::asBC_POWi,   as::asBC_POWu,   as::asBC_POWf,   as::asBC_POWd,   as::asBC_POWdi,  as::asBC_POWi64,
    as::asBC_POWu64, as::asBC_iTOf,   as::asBC_fTOi,   as::asBC_uTOf,   as::asBC_fTOu,   as::asBC_sbTOi,
    as::asBC_swTOi,  as::asBC_ubTOi,  as::asBC_uwTOi,  as::asBC_iTOd,   as::asBC_uTOd,   as::asBC_iTOb,
    as::asBC_iTOw,   as::asBC_uTOi64, as::asBC_iTOi64, as::asBC_fTOi64, as::asBC_fTOu64, as::asBC_NEGi,
    as::asBC_BNOT,
    as::asBC_dTOi,   as::asBC_dTOu,   as::asBC_dTOf,   as::asBC_fTOd,   as::asBC_i64TOi, as::asBC_dTOi64,
    as::asBC_dTOu64, as::asBC_i64TOf, as::asBC_u64TOf, as::asBC_i64TOd, as::asBC_u64TOd, as::asBC_NEGf,
    as::asBC_NEGd,   as::asBC_NEGi64, as::asBC_BNOT64};

TEST(ArithmeticTranslation, GeneratedScriptsGiveTheVirtualMachinesResultsBitForBit)
{
    // Must exist before the corpus runs, because the loop below reads from it what the scripts
    // executed natively. An opcode added to kReachedOpcodes has to be reached by this seed and
    // this corpus size.
    Corvel::Test::Differential::CNativeCounts native;
    // The bound equals the largest count RunCorpus can return, so a single script that fails to
    // build is enough to miss it.
    EXPECT_GE(RunCorpus(20261219), kScripts * kFunctionsPerScript * kCallsPerFunction);
    std::string unreached;
    for (as::asEBCInstr op : kReachedOpcodes)
        if (native[op] == 0)
            unreached += std::to_string(op) + " ";
    EXPECT_EQ(unreached, "") << "opcodes no generated script ran natively";
}

TEST(ArithmeticTranslation, GeneratedScriptsAgreeWithTheFamilyHandedBack)
{
    // The list is narrowed to one byte per opcode, which the handed-back family takes. The object
    // stays in scope through the corpus run and the check of the counters.
    std::vector<std::uint8_t> family(std::begin(kReachedOpcodes), std::end(kReachedOpcodes));
    Corvel::Test::Differential::CHandedBack handedBack(family);
    Corvel::Test::Differential::CNativeCounts native;
    // The results are still compared call by call inside RunCorpus. The loop after it shows that
    // the family really was left to the virtual machine, as no opcode in it may have a native
    // count.
    RunCorpus(77);
    for (as::asEBCInstr op : kReachedOpcodes)
        EXPECT_EQ(native[op], 0u) << op;
}

// One call with a known answer. A null exception means the call finishes and value is compared;
// otherwise value is ignored and the exception text is compared. The name becomes part of the
// test's name, so it must be unique and hold only characters GoogleTest accepts.
struct SFigure
{
    const char* name;
    const char* code;
    std::vector<std::uint64_t> arguments;
    as::asEBCInstr opcode;
    std::uint64_t value;
    const char* exception;
};

// GoogleTest finds this by argument-dependent lookup and then shows the script in messages instead
// of the struct's raw bytes, so it has to stay in the same namespace as SFigure.
void PrintTo(const SFigure& figure, std::ostream* out)
{
    *out << figure.code;
}

class ArithmeticFigure : public testing::TestWithParam<SFigure>
{
};

// The figures run natively, and the virtual machine agrees with each.
TEST_P(ArithmeticFigure, RunsNativelyWithTheVirtualMachinesResult)
{
    const SFigure& figure = GetParam();
    Corvel::Test::Differential::CNativeCounts native;
    CScriptOracle oracle;
    ASSERT_TRUE(oracle.Attached());
    ASSERT_TRUE(oracle.Build(figure.code)) << oracle.Messages();
    // Cuts the declaration out of the source up to the first closing parenthesis, giving "int
    // f(int a, int b)" for the first figure. This needs the function to come first and its
    // parameter list to contain no parentheses.
    const std::string declaration = std::string(figure.code).substr(0, std::string(figure.code).find(')') + 1);
    for (bool jit : {false, true})
    {
        const SScriptOutcome outcome = oracle.Run(jit, declaration.c_str(), figure.arguments);
        if (figure.exception != nullptr)
        {
            EXPECT_EQ(outcome.state, as::asEXECUTION_EXCEPTION) << (jit ? "JIT" : "VM");
            EXPECT_EQ(outcome.exception, figure.exception) << (jit ? "JIT" : "VM");
            EXPECT_EQ(outcome.exceptionLine, 1);
        }
        else
        {
            EXPECT_EQ(outcome.state, as::asEXECUTION_FINISHED) << (jit ? "JIT" : "VM");
            EXPECT_EQ(outcome.value, figure.value) << (jit ? "JIT" : "VM");
        }
    }
    // Without this the value checks would also pass if the function had been interpreted in both
    // rounds.
    EXPECT_GT(native[figure.opcode], 0u);
}

// Converting a negative number to 64 bits sign-extends it, the same form Widen gives a signed
// argument: -7 becomes 0xFFFFFFFFFFFFFFF9.
std::uint64_t Bits(std::int64_t v)
{
    return static_cast<std::uint64_t>(v);
}

// Arguments are sign-extended to 64 bits, but 32-bit results are expected with a zero upper half,
// hence the casts to uint32_t: -7 / 2 truncates to -3 and is compared as 0xFFFFFFFD. Shift counts
// are taken modulo the width, so 33 on an int and 65 on an int64 both shift by one and turn 1 into
// 2. 2 ** 30 still fits an int, while 2 ** 31 is one past INT_MAX and raises.
INSTANTIATE_TEST_SUITE_P(
    ArithmeticTranslation, ArithmeticFigure,
    testing::Values(
        SFigure{"SignedDivisionTruncates", "int f(int a, int b) { return a / b; }", {Bits(-7), 2}, as::asBC_DIVi,
                static_cast<std::uint32_t>(-3), nullptr},
        SFigure{"SignedRemainderKeepsTheDividendsSign", "int f(int a, int b) { return a % b; }", {Bits(-7), 2},
                as::asBC_MODi, static_cast<std::uint32_t>(-1), nullptr},
        SFigure{"UnsignedDivisionOfAllOnes", "uint f(uint a, uint b) { return a / b; }", {0xFFFFFFFFu, 2},
                as::asBC_DIVu, 0x7FFFFFFF, nullptr},
        SFigure{"SmallestIntegerByMinusOneOverflows", "int f(int a, int b) { return a / b; }",
                {Bits(INT_MIN), Bits(-1)}, as::asBC_DIVi, 0, "Overflow in integer division"},
        SFigure{"SmallestIntegerRemainderByMinusOneOverflows", "int f(int a, int b) { return a % b; }",
                {Bits(INT_MIN), Bits(-1)}, as::asBC_MODi, 0, "Overflow in integer division"},
        SFigure{"IntegerDivisionByZero", "int f(int a, int b) { return a / b; }", {5, 0}, as::asBC_DIVi, 0,
                "Divide by zero"},
        SFigure{"Int64DivisionByZero", "int64 f(int64 a, int64 b) { return a / b; }", {5, 0}, as::asBC_DIVi64, 0,
                "Divide by zero"},
        SFigure{"Int64SmallestByMinusOneOverflows", "int64 f(int64 a, int64 b) { return a / b; }",
                {Bits(INT64_MIN), Bits(-1)}, as::asBC_DIVi64, 0, "Overflow in integer division"},
        SFigure{"PowerPastTheIntRangeOverflows", "int f(int a, int b) { return a ** b; }", {2, 31}, as::asBC_POWi,
                0, "Overflow in exponent operation"},
        SFigure{"PowerInsideTheIntRange", "int f(int a, int b) { return a ** b; }", {2, 30}, as::asBC_POWi,
                0x40000000, nullptr},
        SFigure{"ShiftBy33ShiftsByOne", "int f(int a, uint b) { return a << b; }", {1, 33}, as::asBC_BSLL, 2,
                nullptr},
        SFigure{"Shift64By65ShiftsByOne", "int64 f(int64 a, uint b) { return a << b; }", {1, 65}, as::asBC_BSLL64,
                2, nullptr},
        SFigure{"FloatRemainderKeepsTheDividendsSign", "float f(float a, float b) { return a % b; }",
                {FloatBits(-7.5f), FloatBits(2.0f)}, as::asBC_MODf, FloatBits(-1.5f), nullptr},
        SFigure{"DoubleProductRoundsOnce", "double f(double a, double b) { return a * b; }",
                {DoubleBits(1.1531731123893476), DoubleBits(1.3905896822340258)}, as::asBC_MULd,
                DoubleBits(0x1.9a84ea6842dcdp+0), nullptr},
        SFigure{"FloatDivisionByZero", "float f(float a, float b) { return a / b; }",
                {FloatBits(1.0f), FloatBits(0.0f)}, as::asBC_DIVf, 0, "Divide by zero"},
        SFigure{"DoubleDivisionByNegativeZero", "double f(double a, double b) { return a / b; }",
                {DoubleBits(1.0), DoubleBits(-0.0)}, as::asBC_DIVd, 0, "Divide by zero"},
        SFigure{"FloatRemainderByZero", "float f(float a, float b) { return a % b; }",
                {FloatBits(1.0f), FloatBits(0.0f)}, as::asBC_MODf, 0, "Divide by zero"},
        SFigure{"DoubleRemainderByZero", "double f(double a, double b) { return a % b; }",
                {DoubleBits(1.0), DoubleBits(0.0)}, as::asBC_MODd, 0, "Divide by zero"}),
    [](const testing::TestParamInfo<SFigure>& info) { return info.param.name; });

// Inputs every float-group script reads at run time, so that nothing folds: zeros of
// both signs, infinities, NaN, subnormals, the limits and a pair a double rounding gets
// wrong.
const char* const kFloatInputs = R"(
array<double> doubles()
{
    double inf = 1e308; inf *= 10.0;
    double nan = inf - inf;
    double nz = 0.0; nz = -nz;
    array<double> v = {0.0, nz, 1.0, -1.5, 1e308, -1e308, inf, -inf, nan, 4.9e-324, 2.2250738585072014e-308,
                       1.1531731123893476, 1.3905896822340258};
    return v;
}
array<float> floats()
{
    float inf = 1e38f; inf *= 10.0f;
    float nan = inf - inf;
    float nz = 0.0f; nz = -nz;
    array<float> v = {0.0f, nz, 1.0f, -1.5f, 3.4e38f, -3.4e38f, inf, -inf, nan, 1.4e-45f, 16777217.0f, 0.1f};
    return v;
}
array<int> ints()
{
    array<int> v = {0, 1, -1, 2147483647, 1 << 31, 16777217, -16777219, 123456789};
    return v;
}
)";

// The code is not complete by itself: its main calls doubles(), floats() or ints(), which the test
// puts in front of it from kFloatInputs.
struct SFloatScript
{
    const char* name;
    const char* code;
};

void PrintTo(const SFloatScript& script, std::ostream* out)
{
    *out << script.name;
}

// Most helpers store a result in a local before returning it, which gives the operation followed
// by a copy; the Parameter variants convert without that local. Integers such as 16777217, which
// is 2^24 + 1, do not fit a float's mantissa, so their conversion has to round, here to 16777216.
// In the last script the first divisor is 0.0, so main ends with an exception at that division.
const SFloatScript kFloatScripts[] = {
    {"DoubleConstantOperationsCopiedToALocal", R"(
double times(double a) { double b = a * 0.999; return b; }
double plus(double a) { double b = a + 2.5; return b; }
double minus(double a) { double b = a - 1.5; return b; }
double over(double a) { double b = a / 4.0; return b; }
double overTiny(double a) { double b = a / 1e-300; return b; }
double overNegative(double a) { double b = a / -3.0; return b; }
double byTheOther(double a) { double b = a * 1.3905896822340258; return b; }
void main()
{
    array<double> v = doubles();
    for (uint i = 0; i < v.length(); i++)
    {
        print(times(v[i])); print(plus(v[i])); print(minus(v[i])); print(over(v[i]));
        print(overTiny(v[i])); print(overNegative(v[i])); print(byTheOther(v[i]));
    }
}
)"},
    {"FloatsCopiedAndWidened", R"(
double widen(float a) { float b = a; double d = b; print(b); return d; }
double widenParameter(float a) { return a; }
void main()
{
    array<float> v = floats();
    for (uint i = 0; i < v.length(); i++) { print(widen(v[i])); print(widenParameter(v[i])); }
}
)"},
    {"IntsCopiedAndConverted", R"(
float toFloat(int a) { float f = a; return f; }
float toFloatParameter(int a) { return a; }
void main()
{
    array<int> v = ints();
    for (uint i = 0; i < v.length(); i++) { print(toFloat(v[i])); print(toFloatParameter(v[i])); }
}
)"},
    {"DoubleLoopOfMultiplyAddsAndDivisions", R"(
double loop(double x, double y, int n)
{
    for (int i = 0; i < n; i++) { x = x * 0.999 + y; y = y / 1.0001 + 0.5; }
    return x + y;
}
void main()
{
    array<double> v = doubles();
    for (uint i = 0; i < v.length(); i++) { print(loop(v[i], 0.25, 50)); print(loop(1.5, v[i], 50)); }
}
)"},
    {"FloatLoopOfMultiplyAddsAndDivisions", R"(
float loop(float x, float y, int n)
{
    for (int i = 0; i < n; i++) { x = x * 0.999f + y; y = y / 1.0001f + 0.5f; double d = x; x = float(d * 0.5); }
    return x + y;
}
void main()
{
    array<float> v = floats();
    for (uint i = 0; i < v.length(); i++) { print(loop(v[i], 0.25f, 50)); print(loop(1.5f, v[i], 50)); }
}
)"},
    {"DoubleDivisionByAZeroVariableRaises", R"(
double over(double a, double z) { double b = a / z; return b; }
void main()
{
    array<double> v = doubles();
    for (uint i = 0; i < v.length(); i++) print(over(1.0, v[i]));
}
)"},
};

class FloatGroupScript : public testing::TestWithParam<SFloatScript>
{
};

// The groups' opcodes run natively and every run shows what the virtual machine shows.
TEST_P(FloatGroupScript, GivesTheVirtualMachinesResultsBitForBit)
{
    Corvel::Test::Differential::CNativeCounts native;
    Corvel::Test::Differential::CRunner runner;
    ASSERT_EQ(runner.Refusal(), "");
    const std::string script = std::string(kFloatInputs) + GetParam().code;
    EXPECT_EQ(runner.Compare(script), "");
    std::uint64_t floatWork = 0;
    // The counts are summed because no script uses all five opcodes; the integer script, for
    // example, has only the int to float conversion to contribute.
    for (as::asEBCInstr op : {as::asBC_MULd, as::asBC_fTOd, as::asBC_iTOf, as::asBC_DIVd, as::asBC_MULf})
        floatWork += native[op];
    EXPECT_GT(floatWork, 0u);
}

INSTANTIATE_TEST_SUITE_P(FloatGroupTranslation, FloatGroupScript, testing::ValuesIn(kFloatScripts),
                         [](const testing::TestParamInfo<SFloatScript>& info) { return info.param.name; });

using Corvel::Test::AddInstruction;
using Corvel::Test::asDWORD;

// Variables of hand-made byte code: variable n is frame[-n]; a double's low half lies
// at its own offset.
struct SFrame
{
    // Variable n lies at words[23 - n], so 23 is the highest usable number. A double at n also
    // fills the word of variable n - 1: the double in variable 4 takes words[19] and words[20],
    // which belong to variables 4 and 3. A double therefore needs n to be at least 1.
    asDWORD words[24] = {};
    asDWORD* Pointer() { return words + 23; }
    // Copied bytewise because the words are only guaranteed the alignment of a 32-bit value, and n
    // may be odd.
    void SetDouble(int n, double v) { std::memcpy(Pointer() - n, &v, sizeof v); }
    void SetBits(int n, std::uint32_t bits) { Pointer()[-n] = bits; }
    std::uint64_t DoubleBits(int n)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, Pointer() - n, sizeof bits);
        return bits;
    }
    double Double(int n) { return std::bit_cast<double>(DoubleBits(n)); }
};

std::vector<asDWORD> Constant(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // The low half comes first, matching the order in which a double lies in the frame. For 2.5,
    // whose bits are 0x4004000000000000, the words are 0 and 0x40040000.
    return {static_cast<asDWORD>(bits), static_cast<asDWORD>(bits >> 32)};
}

// SetV8 4, k; the operation 4, left, 4; CpyVtoV8 6, copied; behind what code holds.
std::vector<asDWORD> ConstantGroup(double k, std::uint8_t op, std::uint32_t left, std::int16_t copied,
                                   std::vector<asDWORD> code = {})
{
    // The sequence takes 3 + 2 + 2 words: SetV8 with its constant at words 0 to 2, the operation
    // at 3 and the copy at 5. The jump offsets and the expected stop position in the tests below
    // depend on this layout.
    AddInstruction(code, as::asBC_SetV8, 4, Constant(k));
    // The left operand sits in the low half of the word and the right operand, variable 4 with the
    // constant, in the high half. With left 2 the word is 0x00040002.
    AddInstruction(code, op, 4, {left | 4u << 16});
    AddInstruction(code, as::asBC_CpyVtoV8, 6, {static_cast<asDWORD>(copied)});
    return code;
}

// CpyVtoV4 4, 2; then fTOd 8, 4 or iTOf 4.
std::vector<asDWORD> CopyGroup(std::uint8_t convert)
{
    std::vector<asDWORD> code;
    // This copy takes two words, so the conversion's opcode lies in word 2, where the test looks
    // for it. The int conversion works in place on variable 4, whereas the widening names its
    // source and writes to variable 8.
    AddInstruction(code, as::asBC_CpyVtoV4, 4, {2});
    if (convert == as::asBC_fTOd)
        AddInstruction(code, convert, 8, {4});
    else
        AddInstruction(code, convert, 4);
    return code;
}

// The expected code with "{k}" standing for the constant in the byte code: an address
// that fits a 32-bit displacement is addressed directly (a program linked at a fixed
// address has its heap there), a higher one through r11.
std::vector<std::string> WithConstantAt(const std::vector<std::string>& text, const void* constant)
{
    const auto address = reinterpret_cast<std::uintptr_t>(constant);
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(address));
    // A 32-bit displacement is sign-extended in 64-bit mode, so the highest address it can reach
    // in the lower half is 0x7FFFFFFF.
    const bool direct = address <= 0x7FFFFFFF;
    std::vector<std::string> expanded;
    for (std::string line : text)
    {
        const std::size_t at = line.find("{k}");
        if (at != std::string::npos)
        {
            // The load of r11 is inserted in front of each line that uses the constant. With a
            // high address "mulsd xmm0,{k}" becomes two lines, the movabs and "mulsd xmm0,QWORD
            // PTR [r11]"; with a low one it stays a single line.
            if (!direct)
                expanded.push_back(std::string("movabs r11,") + hex);
            line.replace(at, 3, direct ? std::string("QWORD PTR ds:") + hex : std::string("QWORD PTR [r11]"));
        }
        expanded.push_back(line);
    }
    return expanded;
}

TEST(FloatGroupTranslation, EachGroupIsOneRunOfScalarMovesWithTheVirtualMachinesResult)
{
    const double x = 1.1531731123893476;
    const double k = 1.3905896822340258;
    // All exponent bits are set and the top mantissa bit is clear, which makes this NaN signaling.
    // Widening it sets that bit, whereas a plain move keeps the pattern, so the copy and the
    // widened value can be told apart.
    const float signalingNaN = std::bit_cast<float>(0x7F800001u);
    const struct
    {
        const char* name;
        std::vector<asDWORD> code;
        // Variable n appears as [r12 - 4n], so variables 2, 4, 6 and 8 are at offsets 0x8, 0x10,
        // 0x18 and 0x20. No text stores the constant to variable 4, because the operation
        // overwrites it within the group.
        std::vector<std::string> text;
        // The variable whose content is checked. It is the copy's target 6 where the result is
        // copied, but 4 for the quotient, whose copy reads variable 2 instead.
        int variable;
        std::uint64_t expected;
    } cases[] = {
        {"constant product copied", ConstantGroup(k, as::asBC_MULd, 2, 4),
         {"movsd xmm0,QWORD PTR [r12-0x8]", "mulsd xmm0,{k}", "movsd QWORD PTR [r12-0x10],xmm0",
          "movsd QWORD PTR [r12-0x18],xmm0"},
         6, DoubleBits(x * k)},
        {"constant quotient, the copy of another variable alone", ConstantGroup(k, as::asBC_DIVd, 2, 2),
         {"movsd xmm0,QWORD PTR [r12-0x8]", "divsd xmm0,{k}", "movsd QWORD PTR [r12-0x10],xmm0",
          "mov rax,QWORD PTR [r12-0x8]", "mov QWORD PTR [r12-0x18],rax"},
         4, DoubleBits(x / k)},
        {"the constant's variable on both sides", ConstantGroup(k, as::asBC_SUBd, 4, 4),
         {"movsd xmm0,{k}", "subsd xmm0,{k}", "movsd QWORD PTR [r12-0x10],xmm0",
          "movsd QWORD PTR [r12-0x18],xmm0"},
         6, DoubleBits(k - k)},
        {"float copied and widened", CopyGroup(as::asBC_fTOd),
         {"movss xmm0,DWORD PTR [r12-0x8]", "movss DWORD PTR [r12-0x10],xmm0", "cvtss2sd xmm0,DWORD PTR [r12-0x8]",
          "movsd QWORD PTR [r12-0x20],xmm0"},
         8, DoubleBits(static_cast<double>(signalingNaN))},
        {"int copied and converted", CopyGroup(as::asBC_iTOf),
         {"cvtsi2ss xmm0,DWORD PTR [r12-0x8]", "movss DWORD PTR [r12-0x10],xmm0"}, 4,
         FloatBits(static_cast<float>(16777217))},
    };
    for (const auto& c : cases)
    {
        Corvel::Test::CTranslatedCode translated(c.code);
        ASSERT_TRUE(translated.Ok()) << c.name;
        // The constant is read straight from the byte code, where it starts one word behind the
        // SetV8 instruction. The copy groups have no placeholder, so the address has no effect on
        // them.
        EXPECT_EQ(translated.Text(), WithConstantAt(c.text, translated.Code() + 1)) << c.name;
        SFrame frame;
        // The opcode is the low byte of an instruction's first word. It tells which kind of input
        // the case needs in variable 2.
        const bool floatInput = (c.code[0] & 0xFF) == as::asBC_CpyVtoV4;
        const bool intInput = c.code.size() > 2 && (c.code[2] & 0xFF) == as::asBC_iTOf;
        if (intInput)
            frame.SetBits(2, 16777217);
        else if (floatInput)
            frame.SetBits(2, std::bit_cast<std::uint32_t>(signalingNaN));
        else
            frame.SetDouble(2, x);
        std::uint64_t value = 0;
        asDWORD stack[4] = {};
        // A return value equal to the code's length means that execution went through to the end
        // instead of handing back at an earlier instruction. The stack pointer starts behind the
        // array because the stack grows downwards.
        EXPECT_EQ(translated.Run(frame.Pointer(), stack + 4, value), static_cast<std::int64_t>(c.code.size()))
            << c.name;
        // The converted int is a 32-bit float, so only its own word is read; reading a double
        // there would take in variable 3 as well.
        const std::uint64_t result = intInput ? frame.Pointer()[-c.variable] : frame.DoubleBits(c.variable);
        EXPECT_EQ(result, c.expected) << c.name;
        // The copy keeps the float's bits, a signaling NaN's too.
        if (floatInput && !intInput)
            EXPECT_EQ(frame.Pointer()[-4], std::bit_cast<std::uint32_t>(signalingNaN)) << c.name;
    }
}

// The code the jump arrives at must exist on its own: a follower that is a jump target
// ends the group in front of it.
TEST(FloatGroupTranslation, AFollowerThatIsAJumpTargetIsNotFused)
{
    const double x = 3.0;
    const double k = 0.25;
    const double preset = 7.0;
    for (int target : {1, 2})
    {
        std::vector<asDWORD> jump;
        // Over the constant to the operation, or over constant and operation to the copy.
        AddInstruction(jump, as::asBC_JMP, 0, {target == 1 ? 3u : 5u});
        const std::vector<asDWORD> code = ConstantGroup(k, as::asBC_MULd, 2, 4, jump);
        Corvel::Test::CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        SFrame frame;
        frame.SetDouble(2, x);
        frame.SetDouble(4, preset);
        std::uint64_t value = 0;
        asDWORD stack[4] = {};
        EXPECT_EQ(translated.Run(frame.Pointer(), stack + 4, value), static_cast<std::int64_t>(code.size()))
            << "target " << target;
        // Jumping to the operation multiplies by the preset, 3 * 7 = 21, and jumping to the copy
        // gives 7. Had the group been fused across the target, the constant would show in the
        // result, as 3 * 0.25 = 0.75.
        EXPECT_EQ(frame.DoubleBits(6), DoubleBits(target == 1 ? x * preset : preset)) << "target " << target;
    }
}

// A zero constant divisor goes through the division's own check: the virtual machine
// raises "Divide by zero" at the division with the constant already stored.
TEST(FloatGroupTranslation, AZeroConstantDivisorHandsBackAtTheDivision)
{
    // Both signs are tried because -0.0 compares equal to zero but has a different bit pattern, so
    // a test of the bits alone would miss one of them.
    for (double zero : {0.0, -0.0})
    {
        Corvel::Test::CTranslatedCode translated(ConstantGroup(zero, as::asBC_DIVd, 2, 4));
        ASSERT_TRUE(translated.Ok());
        SFrame frame;
        frame.SetDouble(2, 1.0);
        frame.SetDouble(6, 5.0);
        std::uint64_t value = 0;
        asDWORD stack[4] = {};
        // Word 3 is where the division starts, behind the three words of SetV8, so the virtual
        // machine resumes at the division itself.
        EXPECT_EQ(translated.Run(frame.Pointer(), stack + 4, value), 3);
        // Variable 4 must already hold the constant with its sign, and variable 6 must keep its
        // 5.0 because the copy has not run yet.
        EXPECT_EQ(frame.DoubleBits(4), DoubleBits(zero));
        EXPECT_EQ(frame.DoubleBits(6), DoubleBits(5.0));
    }
}

// xmm0 keeps a result for the next operation only while nothing stores over it.
TEST(FloatValueCache, AConstantStoredOverTheCachedResultIsReadBack)
{
    const struct
    {
        std::uint8_t set;
        std::int16_t variable;
        // The cached product is the double in variable 4, which covers variables 4 and 3. SetV8 n
        // writes n and n - 1, so 3, 4 and 5 overlap it while 2 and 6 do not. SetV4 writes one
        // word, so 3 and 4 overlap and 5 does not.
        bool reloads;
    } cases[] = {
        {as::asBC_SetV8, 2, false}, {as::asBC_SetV8, 3, true}, {as::asBC_SetV8, 4, true},
        {as::asBC_SetV8, 5, true},  {as::asBC_SetV8, 6, false}, {as::asBC_SetV4, 3, true},
        {as::asBC_SetV4, 4, true},  {as::asBC_SetV4, 5, false},
    };
    const double x = 1.1531731123893476;
    const double y = 1.3905896822340258;
    const double z = -0.75;
    for (const auto& c : cases)
    {
        std::vector<asDWORD> code;
        // The product of variables 8 and 10 goes to variable 4 and stays in xmm0. The addition at
        // the end takes variable 4 as its left operand, which is where the cached value could be
        // used.
        AddInstruction(code, as::asBC_MULd, 4, {8 | 10u << 16});
        if (c.set == as::asBC_SetV8)
            AddInstruction(code, c.set, c.variable, Constant(2.5));
        else
            AddInstruction(code, c.set, c.variable, {0x40200000u});
        AddInstruction(code, as::asBC_ADDd, 12, {4 | 14u << 16});
        Corvel::Test::CTranslatedCode translated(code);
        ASSERT_TRUE(translated.Ok());
        const std::vector<std::string> text = translated.Text();
        // Counts loads of variable 4 into xmm0. The store of the product names its operands the
        // other way round, so it is not counted.
        EXPECT_EQ(std::count(text.begin(), text.end(), "movsd xmm0,QWORD PTR [r12-0x10]"), c.reloads ? 1 : 0)
            << c.variable;

        // The virtual machine's effects, one instruction after the other.
        SFrame expected;
        expected.SetDouble(8, x);
        expected.SetDouble(10, y);
        expected.SetDouble(14, z);
        // The product has to be written before the constant, as the constant may replace only half
        // of it. SetV8 3 puts the low half of 2.5 over the product's high half, and SetV8 5 puts
        // the high half over the product's low half, so a stale xmm0 would give a different sum.
        expected.SetDouble(4, expected.Double(8) * expected.Double(10));
        if (c.set == as::asBC_SetV8)
            expected.SetDouble(c.variable, 2.5);
        else
            expected.SetBits(c.variable, 0x40200000u);
        expected.SetDouble(12, expected.Double(4) + expected.Double(14));

        SFrame frame;
        frame.SetDouble(8, x);
        frame.SetDouble(10, y);
        frame.SetDouble(14, z);
        std::uint64_t value = 0;
        asDWORD stack[4] = {};
        EXPECT_EQ(translated.Run(frame.Pointer(), stack + 4, value), static_cast<std::int64_t>(code.size()));
        EXPECT_EQ(frame.DoubleBits(12), expected.DoubleBits(12)) << c.variable;
    }
}

} // namespace

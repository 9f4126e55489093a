#include "AppEngineAngelScript/JIT/asCJITCompiler.h"

#include "DifferentialRunner.h"
#include "ScriptOracle.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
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

struct SType
{
    const char* name;
    int bits;
    bool isSigned;
    bool isFloat;
};

const SType kTypes[] = {{"int8", 8, true, false},    {"int16", 16, true, false},  {"int", 32, true, false},
                        {"int64", 64, true, false},  {"uint8", 8, false, false},  {"uint16", 16, false, false},
                        {"uint", 32, false, false},  {"uint64", 64, false, false}, {"float", 32, true, true},
                        {"double", 64, true, true}};

std::uint64_t FloatBits(float f)
{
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
        const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 31.0, 3e9, -3e9, 1e20, 1e-300,
                                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(), 1.1531731123893476, 1.3905896822340258,
                                 std::numeric_limits<double>::denorm_min(), 1.8e19, -7.5};
        std::vector<std::uint64_t> bits;
        for (double v : values)
            bits.push_back(t.bits == 32 ? FloatBits(v == 1e-300 ? std::numeric_limits<float>::denorm_min()
                                                                : static_cast<float>(v))
                                        : DoubleBits(v));
        return bits;
    }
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
    const int shift = 64 - t.bits;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(bits << shift) >> shift);
}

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
        if (kind == 1 && t.isFloat && t.bits == 64)
            return Make("double", name, t, kTypes[2], "a ** b");
        if (kind == 2)
        {
            const char* unary[] = {"-a", "~a", "a + 3", "a - 100000", "a * 3", "a * -7", "a + 2.5f", "a * 0.1f",
                                   "a - 1.5f", "a + 0"};
            std::string expression = unary[Below(10)];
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
        const bool shift = op == "<<" || op == ">>" || op == ">>>";
        const SType& b = shift ? kTypes[6] : t;
        std::string expression = "a " + op + " b";
        if (kind == 4)
        {
            const std::string op2 = t.isFloat ? Pick(floatOps) : Pick(intOps);
            expression = "(" + expression + ") " + op2 + " " + (op2 == "<<" || op2 == ">>" || op2 == ">>>" ? "2" : "a");
        }
        return Make(T, name, t, b, T + "(" + expression + ")");
    }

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
        SFunction f{result + " " + name + "(" + a.name + " a, " + b.name + " b)", {}, a, b};
        f.code = f.declaration + " " + (body.empty() ? "{ return " + expression + "; }" : body) + "\n";
        return f;
    }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_Random); }
    template <typename T, std::size_t N>
    const T& Pick(const T (&items)[N])
    {
        return items[Below(static_cast<int>(N))];
    }

    std::mt19937 m_Random;
};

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
        if (!oracle.Build(code))
        {
            ADD_FAILURE() << "the generator wrote a script the library refuses:\n" << code << oracle.Messages();
            continue;
        }
        for (const SFunction& f : functions)
            for (const auto& arguments : generator.Arguments(f, kCallsPerFunction))
            {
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
    Corvel::Test::Differential::CNativeCounts native;
    EXPECT_GE(RunCorpus(20261219), kScripts * kFunctionsPerScript * kCallsPerFunction);
    std::string unreached;
    for (as::asEBCInstr op : kReachedOpcodes)
        if (native[op] == 0)
            unreached += std::to_string(op) + " ";
    EXPECT_EQ(unreached, "") << "opcodes no generated script ran natively";
}

TEST(ArithmeticTranslation, GeneratedScriptsAgreeWithTheFamilyHandedBack)
{
    std::vector<std::uint8_t> family(std::begin(kReachedOpcodes), std::end(kReachedOpcodes));
    Corvel::Test::Differential::CHandedBack handedBack(family);
    Corvel::Test::Differential::CNativeCounts native;
    RunCorpus(77);
    for (as::asEBCInstr op : kReachedOpcodes)
        EXPECT_EQ(native[op], 0u) << op;
}

struct SFigure
{
    const char* name;
    const char* code;
    std::vector<std::uint64_t> arguments;
    as::asEBCInstr opcode;
    std::uint64_t value;
    const char* exception;
};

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
    EXPECT_GT(native[figure.opcode], 0u);
}

std::uint64_t Bits(std::int64_t v)
{
    return static_cast<std::uint64_t>(v);
}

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

} // namespace

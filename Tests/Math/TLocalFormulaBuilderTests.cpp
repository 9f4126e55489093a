/*
 * Parses formula texts into constants, functions of one variable and functions of two, then checks
 * the values they give, the structure of some results and the texts that must yield null. A
 * successful parse returns a new object that the caller owns, so results go into a unique_ptr at
 * once. The three kinds differ in the names they accept: a constant formula knows no variable, a
 * function formula takes one name from the caller, and the binary builder holds two.
 */
#include "Math/TLocalFormulaBuilder.h"

#include "Math/CBinaryFunctionFormulaBuilder.h"
#include "Math/CBinaryFunctionsCombination.h"
#include "Math/CConstantFormulaBuilder.h"
#include "Math/CFunctionFormulaBuilder.h"
#include "Math/CFunctionsComposition.h"
#include "Math/TBinaryFunction.h"
#include "Math/TFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

using namespace Corvel::Math;

struct CValueCase
{
    const char* text;
    double value;
};

TEST(FormulaBuilderTest, ConstantFormulasEvaluate)
{
    // Two rows fix the grammar where other languages differ. "-2^2" is (-2)^2 = 4, as the sign
    // binds tighter than the power, and "2^3^2" is (2^3)^2 = 64, as powers group from the left;
    // grouping from the right would give 2^9 = 512. Comparisons and logical operators yield 1 or
    // 0.
    const CValueCase cases[] = {
        {"2 + 3 * 4", 14.0},
        {"-2^2", 4.0},
        {"2^3^2", 64.0},
        {"pi", 3.141592653589793},
        {"true", 1.0},
        {"false", 0.0},
        {"if(0, 1, 2)", 2.0},
        {"if(3, 1, 2)", 1.0},
        {"max(1, 5)", 5.0},
        {"min(1, 5)", 1.0},
        {"(1 + 2) * 3", 9.0},
        {"2--3", 5.0},
        {"2^-1", 0.5},
        {".5 * 4", 2.0},
        {"7 % 3", 1.0},
        {"7 / 2", 3.5},
        {"abs(-3)", 3.0},
        {"sqrt(16) + floor(2.5) + ceil(2.5)", 9.0},
        {"1 < 2", 1.0},
        {"2 <= 1", 0.0},
        {"1 = 1 and 2 <> 3", 1.0},
        {"0 or 0", 0.0},
        {"not 0", 1.0},
        {"exp(0) + log(1) + cos(0) + sin(0) + tan(0)", 2.0},
        {"cosh(0) + sinh(0) + tanh(0) + round(0.4)", 1.0},
    };
    for (const CValueCase& c : cases)
    {
        const std::unique_ptr<IConstant> constant(ParseConstantFormula(c.text));
        ASSERT_NE(constant, nullptr) << c.text;
        // Allows a difference of 4 units in the last place, so library functions may round
        // differently.
        EXPECT_DOUBLE_EQ(constant->GetValue(), c.value) << c.text;
    }

    // The double nearest to pi is not pi itself, so its sine is about 1.2e-16 and not 0. A
    // comparison in units of the last place would fail against 0, hence the absolute tolerance.
    const std::unique_ptr<IConstant> sinPi(ParseConstantFormula("sin(pi)"));
    ASSERT_NE(sinPi, nullptr);
    EXPECT_NEAR(sinPi->GetValue(), 0.0, 1e-15);
}

TEST(FormulaBuilderTest, ConstantFormulasRejectWhatTheyCannotBuild)
{
    // Some rows differ from accepted texts by little. Names are case-sensitive ("SIN"), a number
    // may start with its point but not end with it (".5" builds, "5." does not), there is no
    // exponent form ("1e3"), and "not" cannot follow "not". A known function with too few or too
    // many arguments is refused as well.
    const char* texts[] = {
        "x",
        "foo(1)",
        "min(1, 2, 3)",
        "'text'",
        "#2020#",
        "",
        "sin + 1",
        "SIN(1)",
        "min(1)",
        "sin(1, 2)",
        "f()",
        "if(1, 2)",
        "if(1, 2, 3, 4)",
        "if(x, 1, 2)",
        "1 + e",
        "2 * (3 + y)",
        "5.",
        "1e3",
        "not not 1",
        "max(1, 'a')",
    };
    // The temporary unique_ptr frees an object that was built against expectation, so a failing
    // row does not leak too.
    for (const char* text : texts)
        EXPECT_EQ(std::unique_ptr<IConstant>(ParseConstantFormula(text)), nullptr) << text;
    EXPECT_EQ(ParseConstantFormula(nullptr), nullptr);
}

// The check stops at the pointer: undefined arithmetic is no reason to refuse a text, unlike an
// unknown name or a wrong number of arguments.
TEST(FormulaBuilderTest, UndefinedArithmeticStillBuilds)
{
    // What these evaluate to is the library's business.
    for (const char* text : {"1 % 0", "log(0)", "sqrt(-1)", "1 / 0"})
        EXPECT_NE(std::unique_ptr<IConstant>(ParseConstantFormula(text)), nullptr) << text;
}

TEST(FormulaBuilderTest, FunctionFormulasUseTheirVariable)
{
    const std::unique_ptr<IFunction> square(ParseFunctionFormula("x*x", "x"));
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->Evaluate(3.0), 9.0);

    const std::unique_ptr<IFunction> squareOfT(ParseFunctionFormula("t*t", "t"));
    ASSERT_NE(squareOfT, nullptr);
    EXPECT_EQ(squareOfT->Evaluate(3.0), 9.0);
    // Names must match the one given: with t as the variable, x is unknown and the build fails.
    EXPECT_EQ(ParseFunctionFormula("x*x", "t"), nullptr);

    // "pi" is tested before the variable.
    const std::unique_ptr<IFunction> pi(ParseFunctionFormula("pi", "pi"));
    ASSERT_NE(pi, nullptr);
    // Had the variable been tested first, this would give the argument, 5.
    EXPECT_EQ(pi->Evaluate(5.0), std::numbers::pi);

    // No variable at all: null and the empty name match nothing.
    EXPECT_EQ(ParseFunctionFormula("x", nullptr), nullptr);
    EXPECT_EQ(ParseFunctionFormula("x", ""), nullptr);
    // A text that uses no variable builds without one and gives the same value at any argument.
    const std::unique_ptr<IFunction> constant(ParseFunctionFormula("2 + 1", nullptr));
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->Evaluate(7.0), 3.0);

    const std::unique_ptr<IFunction> curve(ParseFunctionFormula("if(x < 0, -x, x) * 0.5 + 1", "x"));
    ASSERT_NE(curve, nullptr);
    // At -4 the condition holds, so -x = 4 and 4 * 0.5 + 1 = 3. At 2 the other operand gives 2 *
    // 0.5 + 1 = 2.
    EXPECT_EQ(curve->Evaluate(-4.0), 3.0);
    EXPECT_EQ(curve->Evaluate(2.0), 2.0);
}

TEST(FormulaBuilderTest, UnaryOperatorsAndCallsComposeOperandFirst)
{
    const std::unique_ptr<IFunction> function(ParseFunctionFormula("abs(-x)", "x"));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->Evaluate(2.0), 2.0);
    EXPECT_EQ(function->Evaluate(-2.0), 2.0);

    // Abs over (Negate over x): two-stage compositions, the operand first.
    const auto* outer = dynamic_cast<const CFunctionsComposition*>(function.get());
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->GetCount(), 2);
    // Index 0 is applied first, so the outer call sits at index 1. With the stages swapped, 2
    // would become -|2| = -2.
    EXPECT_STREQ(outer->GetAt(1)->GetTypeID(), TFunction<&FunctionsLibrary::Abs>::kClassID);
    const auto* inner = dynamic_cast<const CFunctionsComposition*>(outer->GetAt(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->GetAt(0)->GetTypeID(), TFunction<&FunctionsLibrary::Identity>::kClassID);
    EXPECT_STREQ(inner->GetAt(1)->GetTypeID(), TFunction<&FunctionsLibrary::Negate>::kClassID);
}

TEST(FormulaBuilderTest, BuiltFunctionsOwnTheirPartsAndClone)
{
    const std::unique_ptr<IFunction> function(ParseFunctionFormula("sin(x)*0.5+1", "x"));
    ASSERT_NE(function, nullptr);
    const std::unique_ptr<IFunction> copy(function->Clone());
    ASSERT_NE(copy, nullptr);
    // Exact comparison works because the formula performs the same double operations in the same
    // order as the expression here.
    EXPECT_EQ(copy->Evaluate(0.3), std::sin(0.3) * 0.5 + 1.0);
    EXPECT_EQ(function->Evaluate(0.3), std::sin(0.3) * 0.5 + 1.0);
    // The shared prototypes were cloned, not handed over.
    EXPECT_EQ(GetSinFunction().Evaluate(0.0), 0.0);
    EXPECT_EQ(GetSumFunction().Evaluate(1.0, 2.0), 3.0);
}

TEST(FormulaBuilderTest, BinaryFunctionFormulasUseBothVariables)
{
    CBinaryFunctionFormulaBuilder builder;
    const std::unique_ptr<IBinaryFunction> difference(builder.ParseAndBuild("x - y"));
    ASSERT_NE(difference, nullptr);
    EXPECT_EQ(difference->Evaluate(5.0, 2.0), 3.0);
    const auto* combination = dynamic_cast<const CBinaryFunctionsCombination*>(difference.get());
    // The type alone is checked: an operator between two variables must give a combination of two
    // parts.
    EXPECT_NE(combination, nullptr);

    const std::unique_ptr<IBinaryFunction> mixed(builder.ParseAndBuild("if(x > y, max(x, 2 * y), -pi)"));
    ASSERT_NE(mixed, nullptr);
    // 3 > 1 holds, so the result is max(3, 2 * 1) = 3. At (1, 3) it fails and the negated pi is
    // picked.
    EXPECT_EQ(mixed->Evaluate(3.0, 1.0), 3.0);
    EXPECT_EQ(mixed->Evaluate(1.0, 3.0), -std::numbers::pi);
    EXPECT_EQ(builder.ParseAndBuild("x + z"), nullptr);

    // Equal names: the name always means the first variable.
    CBinaryFunctionFormulaBuilder same("x", "x");
    const std::unique_ptr<IBinaryFunction> first(same.ParseAndBuild("x"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Evaluate(5.0, 2.0), 5.0);

    CBinaryFunctionFormulaBuilder named("u", "v");
    const std::unique_ptr<IBinaryFunction> second(named.ParseAndBuild("v / u"));
    ASSERT_NE(second, nullptr);
    // The first argument belongs to the first name, so u = 4, v = 2 and v / u = 0.5. Swapped names
    // would give 2.
    EXPECT_EQ(second->Evaluate(4.0, 2.0), 0.5);
}

TEST(FormulaBuilderTest, HostileTextsBuildNothingOrSomethingSound)
{
    // 400 nines lie far beyond the largest double, about 1.8e308. The number becomes infinity and
    // does not fail the parse.
    const std::string huge(400, '9');
    const std::unique_ptr<IConstant> overflow(ParseConstantFormula(huge.c_str()));
    ASSERT_NE(overflow, nullptr);
    EXPECT_TRUE(std::isinf(overflow->GetValue()));

    // The variable is two levels deep (PARAM over the identifier).
    std::string chain = "x";
    // Additions group from the left, so each "+1" puts one more level on top. Starting from 2
    // levels, kMaxDepth - 2 additions reach the limit exactly: with a limit of 10 that would be 8
    // additions and a value of 8 at x = 0.
    for (int i = 2; i < CFormulaTree::kMaxDepth; ++i)
        chain += "+1";
    const std::unique_ptr<IFunction> deep(ParseFunctionFormula(chain.c_str(), "x"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->Evaluate(0.0), CFormulaTree::kMaxDepth - 2);
    const std::unique_ptr<IFunction> deepCopy(deep->Clone());
    ASSERT_NE(deepCopy, nullptr);

    // Far past the limit the parse must answer null.
    for (int i = 0; i < 20000; ++i)
        chain += "+1";
    EXPECT_EQ(ParseFunctionFormula(chain.c_str(), "x"), nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(FormulaBuilderTest, FailedBuildsLeaveNothingBehind)
{
    // Each fails after parts of it were built or cloned.
    const char* texts[] = {"1 + 2 * foo", "max(1, 2) + min(3)", "if(1, 2, 'a')",   "sin(cos(tan(x)))",
                           "1 + 2 +",     "-(1 + #2020#)",      "not (1 < bar(2))"};
    for (const char* text : texts)
        EXPECT_EQ(ParseConstantFormula(text), nullptr) << text;
    // Returns nonzero when leaks are found, without ending the process. It looks at the whole
    // process, so a leak from an earlier test would fail it too.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
#endif

} // namespace

/*
 * Checks formulas whose parameters, curves and surfaces are named in the text and given values
 * after parsing. A parse function returns a new object, or null for a text it rejects; the names
 * found are listed through iterators, values are set by name, and GetFunction gives the object
 * that computes the result. Until something is set, a parameter is 0, a curve returns its argument
 * and a surface averages its two. Calls of one name share a single clone inside the formula, which
 * the tests follow by counting live objects. A clone of the function object is separate and keeps
 * the values it was made with.
 */
#include "Math/TParametrizedFunction.h"

#include "Math/CFunctionFormulaBuilder.h"
#include "Math/CParametrizedBinaryFunctionFormulaBuilder.h"
#include "Math/CParametrizedFunctionFormulaBuilder.h"
#include "Math/TBinaryFunction.h"
#include "Math/TFunction.h"
#include "Math/TParametrizedFunctionFormulaBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

using namespace Corvel::Math;
using NamesIterator = Corvel::Containers::IConstValueIterator<const char*>;

// Sorted, since the maps' order is unspecified.
std::vector<std::string> Names(NamesIterator* iterator)
{
    // The New... methods hand over a heap object, so this takes ownership and frees the iterator
    // on return. The names are copied into strings first and do not depend on it afterwards.
    std::unique_ptr<NamesIterator> owned(iterator);
    std::vector<std::string> names;
    for (owned->First(); !owned->IsEnd(); owned->Next())
        names.emplace_back(owned->GetCurrent());
    std::sort(names.begin(), names.end());
    return names;
}

template <class T> std::vector<std::string> ParameterNames(const TIParametrizedFunction<T>& function)
{
    return Names(function.NewParameterNamesIterator());
}

template <class T> std::vector<std::string> FunctionNames(const TIParametrizedFunction<T>& function)
{
    return Names(function.NewFunctionNamesIterator());
}

template <class T> std::vector<std::string> BinaryFunctionNames(const TIParametrizedFunction<T>& function)
{
    return Names(function.NewBinaryFunctionNamesIterator());
}

using Strings = std::vector<std::string>;

// x + offset, counting the live objects of its kind so that tests see how many
// clones the named calls hold.
class CCountedFunction : public virtual IFunction
{
public:
    // The count is shared by the tests of this program that use the class. They compare it with
    // absolute numbers, so each has to end with it back at 0.
    static inline int s_Live = 0;

    explicit CCountedFunction(double offset) : m_Offset(offset) { ++s_Live; }
    // The copy constructor is written out because an implicit one would not count the copy, and
    // the destructor would then take the count below zero.
    CCountedFunction(const CCountedFunction& source) : m_Offset(source.m_Offset) { ++s_Live; }
    ~CCountedFunction() override { --s_Live; }

    // Both stream methods do nothing and report success; the tests here only clone and evaluate
    // this class.
    bool Serialize(Corvel::Serialization::IWriteDataStream&) const override { return true; }
    const char* GetTypeID() const override { return "{counted}"; }
    double Evaluate(double x) const override { return x + m_Offset; }
    // Cloning goes through the copy constructor, so each clone adds one to the count. A failed
    // allocation gives null instead of an exception.
    IFunction* Clone() const override { return new (std::nothrow) CCountedFunction(*this); }
    bool DeSerialize(const Corvel::Serialization::IReadDataStream&) override { return true; }

private:
    double m_Offset;
};

TEST(TParametrizedFunctionTest, NamedParametersShareOneEntry)
{
    const std::unique_ptr<TIParametrizedFunction<IConstant>> gain(
        ParseParametrizedConstantFormula("gain * 2"));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(ParameterNames(*gain), Strings{"gain"});
    EXPECT_TRUE(FunctionNames(*gain).empty());
    // An unset parameter counts as 0, so the formula can be evaluated at once: 0 * 2 = 0.
    EXPECT_EQ(gain->GetFunction()->GetValue(), 0.0);
    EXPECT_TRUE(gain->SetParameter("gain", 3.0));
    EXPECT_EQ(gain->GetFunction()->GetValue(), 6.0);

    const std::unique_ptr<TIParametrizedFunction<IConstant>> cube(
        ParseParametrizedConstantFormula("a + a * a"));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(ParameterNames(*cube), Strings{"a"});
    EXPECT_TRUE(cube->SetParameter("a", 2.0));
    // One call sets all three uses of a, and the product binds tighter than the sum: 2 + 2 * 2 =
    // 6, where working from left to right would give 8.
    EXPECT_EQ(cube->GetFunction()->GetValue(), 6.0);

    // Model identifiers are names as written.
    const std::unique_ptr<TIParametrizedFunction<IConstant>> model(
        ParseParametrizedConstantFormula("dsp.sample_rate / bands[2].gain"));
    ASSERT_NE(model, nullptr);
    // The extra parentheses keep the comma between the names from splitting the macro's arguments.
    // The order is the sorted one, not that of the formula.
    EXPECT_EQ(ParameterNames(*model), (Strings{"bands[2].gain", "dsp.sample_rate"}));
    EXPECT_TRUE(model->SetParameter("dsp.sample_rate", 48000.0));
    EXPECT_TRUE(model->SetParameter("bands[2].gain", 4.0));
    EXPECT_EQ(model->GetFunction()->GetValue(), 12000.0);
}

TEST(TParametrizedFunctionTest, VariablesAndPiAreNotParameters)
{
    const std::unique_ptr<TIParametrizedFunction<IFunction>> scaled(
        ParseParametrizedFunctionFormula("x * k", "x"));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(ParameterNames(*scaled), Strings{"k"});
    EXPECT_TRUE(scaled->SetParameter("k", 4.0));
    // The variable comes from the argument and k from the setter: 2.5 * 4 = 10.
    EXPECT_EQ(scaled->GetFunction()->Evaluate(2.5), 10.0);

    const std::unique_ptr<TIParametrizedFunction<IFunction>> circle(
        ParseParametrizedFunctionFormula("pi * r", "x"));
    ASSERT_NE(circle, nullptr);
    // The name pi is recognised by the parser, so only r is left to be listed and set.
    EXPECT_EQ(ParameterNames(*circle), Strings{"r"});

    const std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> surface(
        ParseParametrizedBinaryFunctionFormula("x * k + s(x, y)", "x", "y"));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(ParameterNames(*surface), Strings{"k"});
    EXPECT_EQ(BinaryFunctionNames(*surface), Strings{"s"});
    EXPECT_TRUE(surface->SetParameter("k", 10.0));
    // Before a surface is set its calls average their arguments.
    EXPECT_EQ(surface->GetFunction()->Evaluate(2.0, 4.0), 23.0);
}

TEST(TParametrizedFunctionTest, CallsOfOneCurveShareOneClone)
{
    const std::unique_ptr<TIParametrizedFunction<IFunction>> formula(
        ParseParametrizedFunctionFormula("curve1(x) + curve1(2 * x)", "x"));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(FunctionNames(*formula), Strings{"curve1"});
    EXPECT_TRUE(ParameterNames(*formula).empty());
    // Identity until set.
    EXPECT_EQ(formula->GetFunction()->Evaluate(1.0), 3.0);

    {
        const CCountedFunction plusTen(10.0);
        ASSERT_TRUE(formula->SetFunction("curve1", &plusTen));
        // Two calls with a clone each would make this 3.
        EXPECT_EQ(CCountedFunction::s_Live, 2); // the argument and one clone
    }
    // The argument has left its scope, so the formula must be working on its clone from here on.
    EXPECT_EQ(CCountedFunction::s_Live, 1);
    EXPECT_EQ(formula->GetFunction()->Evaluate(1.0), 11.0 + 12.0);

    // A new curve replaces the clone; the previous one is destroyed once.
    {
        const CCountedFunction plusOne(1.0);
        ASSERT_TRUE(formula->SetFunction("curve1", &plusOne));
    }
    // Had the first clone been kept, the count would be 2; destroying it twice would show as 0.
    EXPECT_EQ(CCountedFunction::s_Live, 1);
    EXPECT_EQ(formula->GetFunction()->Evaluate(1.0), 2.0 + 3.0);

    // A clone of the function object owns its own copies and follows nothing.
    std::unique_ptr<IFunction> copy(formula->GetFunction()->Clone());
    ASSERT_NE(copy, nullptr);
    // One clone is shared inside the formula, and the copied function holds one for each of its
    // two calls: 1 + 2 = 3.
    EXPECT_EQ(CCountedFunction::s_Live, 3);
    const std::unique_ptr<IFunction> doubling(ParseFunctionFormula("2 * x", "x"));
    // The replacement is not a counted function, so the formula's counted clone disappears and the
    // two that remain belong to the copy.
    ASSERT_TRUE(formula->SetFunction("curve1", doubling.get()));
    EXPECT_EQ(formula->GetFunction()->Evaluate(1.0), 2.0 + 4.0);
    // The copy still adds 1 in each call: (1 + 1) + (2 + 1) = 5.
    EXPECT_EQ(copy->Evaluate(1.0), 5.0);
    copy.reset();
    EXPECT_EQ(CCountedFunction::s_Live, 0);
}

TEST(TParametrizedFunctionTest, DestroyingTheFormulaDestroysTheSharedCloneOnce)
{
    {
        // The inner block ends the life of both the formula and plusOne before the final count is
        // taken.
        const std::unique_ptr<TIParametrizedFunction<IConstant>> formula(
            ParseParametrizedConstantFormula("c(1) * c(2) + c(c(3))"));
        ASSERT_NE(formula, nullptr);
        const CCountedFunction plusOne(1.0);
        ASSERT_TRUE(formula->SetFunction("c", &plusOne));
        // The nested call runs the same clone twice: c(3) = 4, then c(4) = 5, and the whole is 2 *
        // 3 + 5 = 11.
        EXPECT_EQ(formula->GetFunction()->GetValue(), 2.0 * 3.0 + 5.0);
        // Four calls use one clone, and plusOne itself is the second live object.
        EXPECT_EQ(CCountedFunction::s_Live, 2);
    }
    EXPECT_EQ(CCountedFunction::s_Live, 0);
}

TEST(TParametrizedFunctionTest, SurfacesAreCalledThroughProxies)
{
    const std::unique_ptr<TIParametrizedFunction<IConstant>> formula(
        ParseParametrizedConstantFormula("s(2, 4)"));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(BinaryFunctionNames(*formula), Strings{"s"});
    EXPECT_EQ(formula->GetFunction()->GetValue(), 3.0);
    // The shared product function is passed by address and stays with its owner; the value changes
    // from Average(2, 4) = 3 to 2 * 4 = 8.
    ASSERT_TRUE(formula->SetBinaryFunction("s", &GetProductFunction()));
    EXPECT_EQ(formula->GetFunction()->GetValue(), 8.0);
    // An unlisted name and a null function are both refused, and the product set before stays in
    // use.
    EXPECT_FALSE(formula->SetBinaryFunction("t", &GetProductFunction()));
    EXPECT_FALSE(formula->SetBinaryFunction("s", nullptr));
    EXPECT_EQ(formula->GetFunction()->GetValue(), 8.0);
}

TEST(TParametrizedFunctionTest, BuiltInNamesListNothing)
{
    struct CCase
    {
        const char* text;
        Strings functions;
        Strings binaryFunctions;
    };
    // The number of arguments decides, not the name alone. With one argument sin is built in, with
    // two it is a surface to be set; max with one argument is a curve, and if is built in only
    // with three.
    const CCase cases[] = {
        {"sin(x)", {}, {}},       {"min(x, 1)", {}, {}},   {"sin(x, 1)", {}, {"sin"}},
        {"if(x, 1)", {}, {"if"}}, {"max(x)", {"max"}, {}}, {"g(h(x), if(x, 1, 2))", {"h"}, {"g"}},
    };
    for (const CCase& c : cases)
    {
        const std::unique_ptr<TIParametrizedFunction<IFunction>> formula(
            ParseParametrizedFunctionFormula(c.text, "x"));
        // The text is added to each message because the cases share one loop.
        ASSERT_NE(formula, nullptr) << c.text;
        EXPECT_TRUE(ParameterNames(*formula).empty()) << c.text;
        EXPECT_EQ(FunctionNames(*formula), c.functions) << c.text;
        EXPECT_EQ(BinaryFunctionNames(*formula), c.binaryFunctions) << c.text;
    }
}

TEST(TParametrizedFunctionTest, UnknownNamesChangeNothing)
{
    const std::unique_ptr<TIParametrizedFunction<IFunction>> formula(
        ParseParametrizedFunctionFormula("k * curve(x)", "x"));
    ASSERT_NE(formula, nullptr);
    EXPECT_FALSE(formula->SetParameter("unknown", 1.0));
    // Each kind of name has its own setter: curve is listed, but not as a parameter, and k below
    // is not a curve.
    EXPECT_FALSE(formula->SetParameter("curve", 1.0));
    EXPECT_FALSE(formula->SetParameter(nullptr, 1.0));
    EXPECT_FALSE(formula->SetFunction("k", &GetSquareFunction()));
    EXPECT_FALSE(formula->SetFunction(nullptr, &GetSquareFunction()));
    EXPECT_FALSE(formula->SetFunction("curve", nullptr));
    EXPECT_FALSE(formula->SetBinaryFunction("curve", &GetProductFunction()));
    // The parameter k is still 0, so the product is 0 * 3 = 0.
    EXPECT_EQ(formula->GetFunction()->Evaluate(3.0), 0.0);

    // An empty map gives an iterator that starts at its end.
    std::unique_ptr<NamesIterator> none(formula->NewBinaryFunctionNamesIterator());
    // Having no names gives a valid iterator and not null, so callers can loop over it without a
    // special case.
    ASSERT_NE(none, nullptr);
    none->First();
    EXPECT_TRUE(none->IsEnd());
}

TEST(TParametrizedFunctionTest, ClonesKeepTheValuesOfTheirTime)
{
    const std::unique_ptr<TIParametrizedFunction<IConstant>> formula(
        ParseParametrizedConstantFormula("a * 10"));
    ASSERT_NE(formula, nullptr);
    formula->SetParameter("a", 2.0);
    // The clone is taken between the two settings, so it must keep 2 * 10 = 20 while the formula
    // moves on to 5 * 10 = 50.
    const std::unique_ptr<IConstant> copy(formula->GetFunction()->Clone());
    ASSERT_NE(copy, nullptr);
    formula->SetParameter("a", 5.0);
    EXPECT_EQ(formula->GetFunction()->GetValue(), 50.0);
    EXPECT_EQ(copy->GetValue(), 20.0);
}

TEST(TParametrizedFunctionTest, NamesIteratorWalksEveryName)
{
    const std::unique_ptr<TIParametrizedFunction<IConstant>> formula(
        ParseParametrizedConstantFormula("a + b * c - a / d"));
    ASSERT_NE(formula, nullptr);
    // The name a occurs twice in the formula but is listed once.
    EXPECT_EQ(ParameterNames(*formula), (Strings{"a", "b", "c", "d"}));

    std::unique_ptr<NamesIterator> iterator(formula->NewParameterNamesIterator());
    ASSERT_NE(iterator, nullptr);
    iterator->First();
    ASSERT_FALSE(iterator->IsEnd());
    // SetEnd has to move the iterator off a valid element; the assertion before it makes sure that
    // it was on one.
    iterator->SetEnd();
    EXPECT_TRUE(iterator->IsEnd());
}

TEST(TParametrizedFunctionTest, TextsThatAreNotFormulasGiveNull)
{
    const char* texts[] = {"", "'text'", "gain +", "if(a, b, c, d)", "f()", "g(1, 2, 3)", "#2020#", "x y"};
    for (const char* text : texts)
    {
        // The temporary pointer owns the result, so a text that is wrongly accepted fails the
        // check without leaking the object.
        EXPECT_EQ(std::unique_ptr<TIParametrizedFunction<IConstant>>(ParseParametrizedConstantFormula(text)),
                  nullptr)
            << text;
        EXPECT_EQ(
            std::unique_ptr<TIParametrizedFunction<IFunction>>(ParseParametrizedFunctionFormula(text, "x")),
            nullptr)
            << text;
    }
    // A null text is treated like any other text that is not a formula.
    EXPECT_EQ(ParseParametrizedConstantFormula(nullptr), nullptr);
    EXPECT_EQ(ParseParametrizedBinaryFunctionFormula(nullptr, "x", "y"), nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(TParametrizedFunctionTest, FailedBuildsLeaveNothingBehind)
{
    // Each fails after names were listed and places were made.
    const char* texts[] = {"gain * 2 + 'a'", "c(a) + c(b) + #1#", "s(a, b) * s()", "a + b +"};
    for (const char* text : texts)
        EXPECT_EQ(ParseParametrizedBinaryFunctionFormula(text, "x", "y"), nullptr) << text;
    // The check covers the whole process, so a leak left by an earlier test would also be reported
    // here. The recoverable form returns a nonzero value on a leak instead of ending the program.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
}
#endif

} // namespace

/*
 * Checks conditionals that pick one of two operands by a condition: over constants, over functions
 * of x and over functions of (x, y). The constructors take the condition, the true operand and the
 * false operand, and the final true hands ownership over, so operands are freshly allocated or
 * cloned from the shared prototypes. The stream tests write a conditional to an in-memory tree,
 * remove or null named operands and read it into another object; the value that object then gives
 * shows which operand was read, kept or replaced by a default.
 */
#include "Math/TIfFunction.h"

#include "Math/CBinaryFunctionsIf.h"
#include "Math/CConstant.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"
#include "Math/CConstantsIf.h"
#include "Math/CFunctionsCombination.h"
#include "Math/CFunctionsIf.h"
#include "Math/FunctionsLibrary.h"
#include "Math/TFunction.h"
#include "Runtime/CObjectsFactory.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Math/NullOperand.h"
#include "Tests/Serialization/TestTreeStream.h"
#include "Tests/Support/NonFiniteValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace Corvel::Math;
using Corvel::Test::CTestTreeStream;
using Corvel::Test::StoreNull;

using Corvel::Test::kNaN;

// Counts its evaluations; never stored.
class CCountingFunction : public CConstantFunction
{
public:
    CCountingFunction(double value, int& evaluations)
        : CConstantFunction(value)
        , m_pEvaluations(&evaluations)
    {
    }
    double Evaluate(double x) const override
    {
        ++*m_pEvaluations;
        return CConstantFunction::Evaluate(x);
    }

private:
    // Borrowed, so the int must outlive this object. Evaluate is const, which freezes the pointer
    // but not the int behind it, so counting needs no mutable.
    int* m_pEvaluations;
};

CConstantsIf MakeConstantsIf(double condition, double whenTrue, double whenFalse)
{
    // Returned as a prvalue: since C++17 the object is built directly in the caller's place, so no
    // second object ever holds these three owned pointers.
    return CConstantsIf(new CConstant(condition), new CConstant(whenTrue), new CConstant(whenFalse), true);
}

template <class I>
std::unique_ptr<I> Create(const char* classID)
{
    // The cast is valid because the ID passed along belongs to the same I. A null from the factory
    // stays null through it, so callers can test the result.
    return std::unique_ptr<I>(static_cast<I*>(Corvel::Runtime::CreateObject(classID, I::kInterfaceID)));
}

TEST(TIfFunctionTests, ZeroAndNaNConditionsChooseTheThirdOperand)
{
    // NaN compares unequal to everything, so a plain "condition != 0" would pick 2.0 for it; the
    // NaN row demands 3.0. Negative values and small ones such as 0.0001 count as true.
    const struct
    {
        double condition;
        double expected;
    } cases[] = {{1.0, 2.0}, {0.0, 3.0}, {-0.0, 3.0}, {kNaN, 3.0}, {0.0001, 2.0}, {-5.0, 2.0}};
    for (const auto& c : cases)
        EXPECT_EQ(MakeConstantsIf(c.condition, 2.0, 3.0).GetValue(), c.expected) << c.condition;
}

TEST(TIfFunctionTests, NotAsConditionTreatsNegativeZeroAsZeroAndNaNAsTrue)
{
    EXPECT_EQ(FunctionsLibrary::Not(-0.0), 1.0);
    EXPECT_EQ(FunctionsLibrary::Not(kNaN), 0.0);
    EXPECT_EQ(FunctionsLibrary::Not(0.0), 1.0);
    // No tolerance is applied: 1e-300 is tiny but not zero, so its negation is 0.
    EXPECT_EQ(FunctionsLibrary::Not(1e-300), 0.0);

    // if(not(x), 10, 20): only x = ±0 picks 10.
    const CFunctionsIf ifNot(GetNotFunction().Clone(), new CConstantFunction(10.0), new CConstantFunction(20.0), true);
    EXPECT_EQ(ifNot.Evaluate(-0.0), 10.0);
    EXPECT_EQ(ifNot.Evaluate(0.0), 10.0);
    // Not(NaN) is 0, which picks the false operand. A NaN thus ends at the false operand with or
    // without the negation.
    EXPECT_EQ(ifNot.Evaluate(kNaN), 20.0);
    EXPECT_EQ(ifNot.Evaluate(1e-300), 20.0);
}

TEST(TIfFunctionTests, OnlyTheChosenOperandIsEvaluated)
{
    int trueEvaluations = 0;
    int falseEvaluations = 0;
    // if(x > 0, ...)
    const IFunction* positive =
        new CFunctionsCombination(GetIdentityFunction().Clone(), new CConstantFunction(0.0),
                                  GetGreaterThanFunction().Clone(), true);
    const CFunctionsIf choice(positive, new CCountingFunction(1.0, trueEvaluations),
                              new CCountingFunction(-1.0, falseEvaluations), true);
    // The condition compares Identity(x) with the constant 0: -1 > 0 gives 0, so the false operand
    // runs and its counter alone moves. At 2 the roles are swapped.
    EXPECT_EQ(choice.Evaluate(-1.0), -1.0);
    EXPECT_EQ(trueEvaluations, 0);
    EXPECT_EQ(falseEvaluations, 1);
    EXPECT_EQ(choice.Evaluate(2.0), 1.0);
    EXPECT_EQ(trueEvaluations, 1);

    // Surfaces evaluate condition and operand at the same (x, y).
    const CBinaryFunctionsIf surface(GetLowerThanFunction().Clone(), GetXFunction().Clone(), GetYFunction().Clone(),
                                     true);
    // 1 < 2 picks x, which is 1; 3 < 2 fails and picks y, which is 2. Both calls thus give the
    // smaller argument.
    EXPECT_EQ(surface.Evaluate(1.0, 2.0), 1.0);
    EXPECT_EQ(surface.Evaluate(3.0, 2.0), 2.0);
}

TEST(TIfFunctionTests, ClonesOutliveTheOriginalAndSurviveRoundTrips)
{
    auto original = std::make_unique<CFunctionsIf>(GetSinFunction().Clone(), GetSquareFunction().Clone(),
                                                   new CConstantFunction(-2.0), true);
    const std::unique_ptr<IFunction> clone(original->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(Corvel::Test::EvaluatesAlike(*original, *clone));
    // Had the clone shared operands with the original, the evaluations below would reach destroyed
    // objects.
    original.reset();
    // sin(3) is about 0.14, not zero, so the square is picked: 9. sin(0) is 0 and picks -2.
    EXPECT_EQ(clone->Evaluate(3.0), 9.0);
    EXPECT_EQ(clone->Evaluate(0.0), -2.0);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(*clone));

    // Naming the interface makes the helper work through IConstant; deduction would give it the
    // concrete class.
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IConstant>(MakeConstantsIf(0.0, 1.5, 2.5)));
    const CBinaryFunctionsIf surface(GetGreaterThanFunction().Clone(), GetProductFunction().Clone(),
                                     new CConstantBinaryFunction(0.5), true);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IBinaryFunction>(surface));
}

TEST(TIfFunctionTests, FactoryMadeStatesAndWrongInterface)
{
    const auto constants = Create<IConstant>(CConstantsIf::kClassID);
    ASSERT_NE(constants, nullptr);
    EXPECT_EQ(constants->GetValue(), 0.0);
    const auto functions = Create<IFunction>(CFunctionsIf::kClassID);
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->Evaluate(4.0), 4.0); // identity condition, identity operands
    const auto surfaces = Create<IBinaryFunction>(CBinaryFunctionsIf::kClassID);
    ASSERT_NE(surfaces, nullptr);
    // The default true operand averages its arguments: (2 + 4) / 2 = 3.
    EXPECT_EQ(surfaces->Evaluate(2.0, 4.0), 3.0);

    // The class is known but offers no IConstant, so the factory must answer null and not a
    // pointer of the wrong type.
    EXPECT_EQ(Corvel::Runtime::CreateObject(CFunctionsIf::kClassID, IConstant::kInterfaceID), nullptr);
}

TEST(TIfFunctionTests, FullStreamMissingAnOperandTakesTheDefault)
{
    const CBinaryFunctionsIf written(new CConstantBinaryFunction(1.0), GetProductFunction().Clone(),
                                     GetXFunction().Clone(), true);
    CTestTreeStream stream;
    ASSERT_TRUE(written.Serialize(stream));
    // Operands are stored in constructor order: func1 is the condition, func2 the true operand,
    // func3 the false one. The stored condition is 1, so the missing operand is exactly the one
    // Evaluate picks.
    stream.Remove("func2");

    const auto read = Create<IBinaryFunction>(CBinaryFunctionsIf::kClassID);
    // The read reports failure yet leaves an object that can be evaluated. The product that was
    // removed would have given 8 here, not 3.
    EXPECT_FALSE(read->DeSerialize(stream));
    EXPECT_EQ(read->Evaluate(2.0, 4.0), 3.0); // whenTrue is Average

    // From a partial stream the operand stays and the read succeeds.
    stream.SetPartial(true);
    CBinaryFunctionsIf owning(new CConstantBinaryFunction(1.0), GetSumFunction().Clone(), GetXFunction().Clone(),
                              true);
    EXPECT_TRUE(owning.DeSerialize(stream));
    // The sum that the object already held gives 2 + 4 = 6.
    EXPECT_EQ(owning.Evaluate(2.0, 4.0), 6.0);
}

TEST(TIfFunctionTests, StoredNullOperandIsAFailedRead)
{
    // A null operand would be evaluated unchecked, and a factory-made object that
    // kept a borrowed prototype while coming to own its operands would destroy it.
    for (const bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "partial stream" : "full stream");
        CTestTreeStream stream;
        ASSERT_TRUE(MakeConstantsIf(1.0, 2.0, 3.0).Serialize(stream));
        StoreNull(stream, "func1");
        StoreNull(stream, "func3");
        stream.SetPartial(partial);

        CConstantsIf owning = MakeConstantsIf(0.0, 5.0, 6.0);
        // A stored null counts as a missing operand, so the full stream reports failure and the
        // partial one success.
        EXPECT_EQ(owning.DeSerialize(stream), partial);
        // Full: condition 0 (default) picks func3 = 0 (default); partial: 0 picks 6.
        EXPECT_EQ(owning.GetValue(), partial ? 6.0 : 0.0);

        auto function = Create<IFunction>(CFunctionsIf::kClassID);
        CTestTreeStream functionStream;
        const CFunctionsIf source(new CConstantFunction(1.0), new CConstantFunction(2.0), new CConstantFunction(3.0),
                                  true);
        ASSERT_TRUE(source.Serialize(functionStream));
        StoreNull(functionStream, "func2");
        functionStream.SetPartial(partial);
        EXPECT_EQ(function->DeSerialize(functionStream), partial);
        EXPECT_EQ(function->Evaluate(7.0), 7.0); // condition 1 picks whenTrue: the identity either way
        // Destroying the object first makes a wrongly owned prototype show: the two calls below
        // would then use an object already destroyed.
        function.reset();
        EXPECT_EQ(GetIdentityFunction().Evaluate(8.0), 8.0);
        EXPECT_EQ(GetZeroConstant().GetValue(), 0.0);
    }
}

} // namespace

/*
 * Checks functions of two variables that wrap others: a composition, which feeds the result of a
 * two-variable function into a one-variable one, and a proxy, which forwards to its target. Both
 * are evaluated, cloned or sent through a round trip, and read back from streams that lack a child
 * or hold a null one. Such a read keeps the current child if the stream is partial and otherwise
 * replaces it with a default and fails.
 */
#include "Math/CBinaryFunctionComposition.h"

#include "Math/CBinaryFunctionProxy.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/TBinaryFunction.h"
#include "Math/TFunction.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CTypeSerializer.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Corvel::Math;
using Corvel::Serialization::CTypeSerializer;
using Corvel::Test::CTestTreeStream;

// The cast is not checked, so the interface ID asked for and the type cast to must be the same. A
// null result reaches the caller, hence the assertions after each use.
template <class C>
std::unique_ptr<IBinaryFunction> Create()
{
    return std::unique_ptr<IBinaryFunction>(
        static_cast<IBinaryFunction*>(Corvel::Runtime::CreateObject(C::kClassID, IBinaryFunction::kInterfaceID)));
}

TEST(CBinaryFunctionCompositionTests, AppliesTheFunctionToTheSurface)
{
    const CBinaryFunctionComposition squareOfSum(GetSquareFunction().Clone(), GetSumFunction().Clone(), true);
    // The inner function runs first: (2 + 3) squared is 25, whereas squaring each argument would
    // give 13.
    EXPECT_EQ(squareOfSum.Evaluate(2.0, 3.0), 25.0);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IBinaryFunction>(squareOfSum));

    const auto factoryMade = Create<CBinaryFunctionComposition>();
    ASSERT_NE(factoryMade, nullptr);
    EXPECT_EQ(factoryMade->Evaluate(2.0, 4.0), 3.0); // identity of the average
}

TEST(CBinaryFunctionCompositionTests, FailedChildFallsBackOnlyFromAFullStream)
{
    for (const bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "partial" : "full");
        CTestTreeStream stream;
        ASSERT_TRUE(CBinaryFunctionComposition(GetSquareFunction().Clone(), GetSumFunction().Clone(), true)
                        .Serialize(stream));
        const CTypeSerializer null(nullptr);
        // Overwrites the square function stored a moment ago with a null object; the sum stays in
        // the stream.
        stream.WriteObject("function", null);
        stream.SetPartial(partial);

        // Starts from children unlike the stored ones, so each result tells where they came from:
        // a product left in place would give 6 or -6 instead of 5 or -5.
        CBinaryFunctionComposition composition(GetNegateFunction().Clone(), GetProductFunction().Clone(), true);
        EXPECT_EQ(composition.DeSerialize(stream), partial);
        // The sum is read either way; the null function keeps Negate or becomes the identity.
        EXPECT_EQ(composition.Evaluate(2.0, 3.0), partial ? -5.0 : 5.0);
    }
}

TEST(CBinaryFunctionProxyTests, DefaultsToTheAverageAndFollowsTheStreamKind)
{
    const CBinaryFunctionProxy average;
    EXPECT_EQ(average.Evaluate(1.0, 4.0), 2.5);

    const CBinaryFunctionProxy target(new CConstantBinaryFunction(4.0), true);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IBinaryFunction>(target));
    const std::unique_ptr<IBinaryFunction> clone(target.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Evaluate(0.0, 0.0), 4.0);

    CTestTreeStream empty;
    CBinaryFunctionProxy fromFull(GetProductFunction().Clone(), true);
    EXPECT_FALSE(fromFull.DeSerialize(empty));
    // The product is dropped for the average: (1 + 4) / 2 = 2.5. The partial read below keeps it:
    // 1 * 4 = 4.
    EXPECT_EQ(fromFull.Evaluate(1.0, 4.0), 2.5);

    CTestTreeStream emptyPartial(true);
    CBinaryFunctionProxy fromPartial(GetProductFunction().Clone(), true);
    EXPECT_TRUE(fromPartial.DeSerialize(emptyPartial));
    EXPECT_EQ(fromPartial.Evaluate(1.0, 4.0), 4.0);

    auto factoryMade = Create<CBinaryFunctionProxy>();
    ASSERT_NE(factoryMade, nullptr);
    CTestTreeStream nullValue;
    const CTypeSerializer null(nullptr);
    nullValue.WriteObject("value", null);
    // A stored null counts as a failure just like a missing value.
    EXPECT_FALSE(factoryMade->DeSerialize(nullValue));
    EXPECT_EQ(factoryMade->Evaluate(1.0, 4.0), 2.5);
    factoryMade.reset();
    // The proxy destroyed above had fallen back to the average. If it deleted the shared function
    // as its own, this call would use a dead object.
    EXPECT_EQ(GetAverageFunction().Evaluate(1.0, 3.0), 2.0);
}

} // namespace

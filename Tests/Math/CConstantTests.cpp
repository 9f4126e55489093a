/*
 * Checks the constant in its three forms, as a plain value and as a function of one or two
 * variables: evaluation, reading from streams without a value, round trips, cloning and the shared
 * zero.
 */
#include "Math/CConstant.h"

#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantFunction.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Corvel::Math;
using Corvel::Test::CTestTreeStream;

// NaN and infinity catch any arithmetic on the argument: x * 0 + 2.5 would be NaN for both, and
// NaN equals nothing.
TEST(CConstantTests, ConstantsIgnoreTheirArguments)
{
    const CConstantFunction function(2.5);
    for (const double x : {0.0, -1e300, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(function.Evaluate(x), 2.5) << x;
    EXPECT_EQ(CConstantBinaryFunction(-3.0).Evaluate(std::numeric_limits<double>::infinity(), 1.0), -3.0);
    EXPECT_EQ(CConstant(4.0).GetValue(), 4.0);
    EXPECT_EQ(CConstant().GetValue(), 0.0);
}

TEST(CConstantTests, MissingValueResetsOnlyFromAFullStream)
{
    CTestTreeStream full;
    CConstant constant(7.0);
    // An empty full stream fails the read and resets the value to 0, while an empty partial one
    // succeeds and leaves it alone.
    EXPECT_FALSE(constant.DeSerialize(full));
    EXPECT_EQ(constant.GetValue(), 0.0);

    CTestTreeStream partial(true);
    // The failed read above has left 0, so the value is set again to tell keeping from resetting.
    constant.SetValue(7.0);
    EXPECT_TRUE(constant.DeSerialize(partial));
    EXPECT_EQ(constant.GetValue(), 7.0);

    CConstantFunction function(7.0);
    EXPECT_FALSE(function.DeSerialize(full));
    EXPECT_EQ(function.GetValue(), 0.0);
    CConstantBinaryFunction binary(7.0);
    EXPECT_TRUE(binary.DeSerialize(partial));
    EXPECT_EQ(binary.Evaluate(0.0, 0.0), 7.0);
}

TEST(CConstantTests, ConstantsSurviveRoundTrips)
{
    // 0.1 has no exact decimal form: the text carrier must still give it back exactly.
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IConstant>(CConstant(0.1)));
    // A text form with a fixed number of decimals would turn a value this small into zero.
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IFunction>(CConstantFunction(-1e-300)));
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IBinaryFunction>(CConstantBinaryFunction(1.0 / 3.0)));

    // The original is a temporary that is gone by the end of this line, so the clone must not
    // depend on it.
    const std::unique_ptr<IFunction> clone(CConstantFunction(6.0).Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Evaluate(1.0), 6.0);
}

TEST(CConstantTests, SharedZeroConstantIsOneInstance)
{
    // Comparing addresses shows that callers share one object; equal values would not.
    EXPECT_EQ(&GetZeroConstant(), &GetZeroConstant());
    EXPECT_EQ(GetZeroConstant().GetValue(), 0.0);
    EXPECT_STREQ(GetZeroConstant().GetTypeID(), CConstant::kClassID);
}

} // namespace

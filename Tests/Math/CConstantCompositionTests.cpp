/*
 * Checks a constant made by applying a function to another constant: its value, its clone, its
 * round trip and what it falls back to when a stored child is missing or null. Each failing read
 * starts from children that differ from the stored ones, so the value afterwards shows which child
 * was read, kept or replaced.
 */
#include "Math/CConstantComposition.h"

#include "Math/CConstant.h"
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

// Makes the object through the factory, as loading by class ID would, so it starts with the
// default children. The requested interface ID has to match the type in the unchecked cast.
std::unique_ptr<IConstant> CreateComposition()
{
    return std::unique_ptr<IConstant>(static_cast<IConstant*>(
        Corvel::Runtime::CreateObject(CConstantComposition::kClassID, IConstant::kInterfaceID)));
}

TEST(CConstantCompositionTests, AppliesTheFunctionToTheConstant)
{
    const CConstantComposition squareOfThree(GetSquareFunction().Clone(), new CConstant(3.0), true);
    EXPECT_EQ(squareOfThree.GetValue(), 9.0);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IConstant>(squareOfThree));

    const std::unique_ptr<IConstant> clone(squareOfThree.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetValue(), 9.0);

    const auto factoryMade = CreateComposition();
    ASSERT_NE(factoryMade, nullptr);
    EXPECT_EQ(factoryMade->GetValue(), 0.0); // identity of 0
}

TEST(CConstantCompositionTests, MissingEntriesFollowTheStreamKind)
{
    CTestTreeStream stream;
    ASSERT_TRUE(CConstantComposition(GetSquareFunction().Clone(), new CConstant(3.0), true).Serialize(stream));
    // Only the function goes; the constant 3 stays in the stream and is read in both cases below.
    stream.Remove("function");

    // Full: the function falls back to the identity and the read fails.
    CConstantComposition full(GetNegateFunction().Clone(), new CConstant(1.0), true);
    EXPECT_FALSE(full.DeSerialize(stream));
    // The identity of the stored 3. Keeping Negate would give -3, and keeping the old constant
    // would give 1.
    EXPECT_EQ(full.GetValue(), 3.0);

    // Partial: the current function stays, yet a missing entry still reads as false.
    stream.SetPartial(true);
    CConstantComposition partial(GetNegateFunction().Clone(), new CConstant(1.0), true);
    EXPECT_FALSE(partial.DeSerialize(stream));
    // Negate is kept and applied to the newly read 3, so the object has changed although the read
    // returned false. Callers cannot take false to mean untouched.
    EXPECT_EQ(partial.GetValue(), -3.0);
}

TEST(CConstantCompositionTests, StoredNullChildFallsBackToTheDefault)
{
    CTestTreeStream stream;
    ASSERT_TRUE(CConstantComposition(GetSquareFunction().Clone(), new CConstant(3.0), true).Serialize(stream));
    const CTypeSerializer null(nullptr);
    // Replaces the stored 3 by a null object, while the square function can still be read. Had the
    // 3 survived, the value would be 9.
    stream.WriteObject("constFunction", null);

    const auto composition = CreateComposition();
    EXPECT_FALSE(composition->DeSerialize(stream));
    EXPECT_EQ(composition->GetValue(), 0.0); // square of a new constant 0
}

} // namespace

/*
 * Checks combinations that join two operands through a combining function, for constants and for
 * functions of x and y, from building and cloning to writing and reading. An owning combination
 * gets fresh objects and the flag true, while one made by the object factory starts on shared
 * default instances that it must not free. The reading tests alter a stream, deserialize it into
 * such combinations and compare the value, which shows which operands were read, kept or replaced
 * by defaults. Destroying a borrower and then checking the shared instances shows that it freed
 * none of them.
 */
#include "Math/TNFunctionsCombination.h"

#include "Math/CBinaryFunctionsCombination.h"
#include "Math/CConstant.h"
#include "Math/CConstantBinaryFunction.h"
#include "Math/CConstantsCombination.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CTypeSerializer.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Math/NullOperand.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Corvel::Math;
using Corvel::Serialization::CTypeSerializer;
using Corvel::Test::CTestTreeStream;
using Corvel::Test::StoreNull;

std::unique_ptr<CConstantsCombination> MakeConstants(double a, double b, const IBinaryFunction& combine)
{
    // The flag true hands all three objects to the combination. The callers pass shared functions
    // as combine, so a clone is handed over instead of the function itself.
    return std::make_unique<CConstantsCombination>(new CConstant(a), new CConstant(b), combine.Clone(), true);
}

std::unique_ptr<IConstant> CreateConstantsCombination()
{
    // The interface identifier and the cast must name the same interface, because static_cast
    // checks nothing at run time.
    return std::unique_ptr<IConstant>(
        static_cast<IConstant*>(Corvel::Runtime::CreateObject(CConstantsCombination::kClassID, IConstant::kInterfaceID)));
}

// The shared instances must survive any combination that borrowed them: a
// combination that came to own one would free static storage here.
void ExpectSharedInstancesIntact()
{
    EXPECT_EQ(GetZeroConstant().GetValue(), 0.0);
    EXPECT_EQ(GetAverageFunction().Evaluate(1.0, 3.0), 2.0);
}

TEST(TNFunctionsCombinationTests, FirstOperandIsTheX)
{
    EXPECT_EQ(MakeConstants(3.0, 4.0, GetSumFunction())->GetValue(), 7.0);
    // A sum is the same in either order, so only 3 - 4 = -1 shows that the first operand stands on
    // the left.
    EXPECT_EQ(MakeConstants(3.0, 4.0, GetDifferenceFunction())->GetValue(), -1.0);

    const CBinaryFunctionsCombination xMinusY(GetXFunction().Clone(), GetYFunction().Clone(),
                                              GetDifferenceFunction().Clone(), true);
    EXPECT_EQ(xMinusY.Evaluate(2.0, 3.0), -1.0);
}

TEST(TNFunctionsCombinationTests, FactoryMadeStateBorrowsDefaults)
{
    const std::unique_ptr<IConstant> constants = CreateConstantsCombination();
    ASSERT_NE(constants, nullptr);
    EXPECT_EQ(constants->GetValue(), 0.0);

    std::unique_ptr<IBinaryFunction> binary(static_cast<IBinaryFunction*>(
        Corvel::Runtime::CreateObject(CBinaryFunctionsCombination::kClassID, IBinaryFunction::kInterfaceID)));
    ASSERT_NE(binary, nullptr);
    // The default operands act as x and y under the average: (2 + 4) / 2 = 3.
    EXPECT_EQ(binary->Evaluate(2.0, 4.0), 3.0);
    // The destructor has to run before the check below, or a wrongly freed shared instance would
    // go unnoticed.
    binary.reset();
    ExpectSharedInstancesIntact();
}

TEST(TNFunctionsCombinationTests, ClonesAreIndependentAndSurviveRoundTrips)
{
    auto original = MakeConstants(3.0, 4.0, GetProductFunction());
    const std::unique_ptr<IConstant> clone(original->Clone());
    ASSERT_NE(clone, nullptr);
    // With the source gone, a clone that still pointed at its operands would read freed memory in
    // the next line instead of giving 3 * 4 = 12.
    original.reset();
    EXPECT_EQ(clone->GetValue(), 12.0);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(*clone));

    const CBinaryFunctionsCombination surface(new CConstantBinaryFunction(2.0), GetXFunction().Clone(),
                                              GetPowerFunction().Clone(), true);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip<IBinaryFunction>(surface, 0.5, 3.0));
}

TEST(TNFunctionsCombinationTests, PartialStreamNamingOneOperandLeavesOwnedClonesOfTheOthers)
{
    CTestTreeStream stream(true);
    const CConstant five(5.0);
    const CTypeSerializer writer(&five);
    // The entry name picks the operand. The other two have no entry, which a partial stream allows
    // without failing the read.
    stream.WriteObject("func2", writer);

    std::unique_ptr<IConstant> combination = CreateConstantsCombination();
    ASSERT_NE(combination, nullptr);
    EXPECT_TRUE(combination->DeSerialize(stream));
    EXPECT_EQ(combination->GetValue(), 2.5); // Average(0, 5)
    combination.reset();
    ExpectSharedInstancesIntact();
}

TEST(TNFunctionsCombinationTests, FullStreamMissingOrUnknownOperandTakesTheDefault)
{
    CTestTreeStream stream;
    ASSERT_TRUE(MakeConstants(3.0, 4.0, GetSumFunction())->Serialize(stream));
    stream.Remove("func2");
    CTestTreeStream* combine = stream.GetChild("combineFunction");
    ASSERT_NE(combine, nullptr);
    // This makes combineFunction the operand of unknown type, while the removed func2 is the
    // missing one; only the first operand, 3, can still be read.
    combine->WriteString("type", "{00000000-0000-0000-0000-000000000000}");

    auto combination = MakeConstants(10.0, 20.0, GetProductFunction());
    // A failed read still leaves a complete combination. The previous operands do not survive it:
    // keeping 20 would give Average(3, 20) = 11.5.
    EXPECT_FALSE(combination->DeSerialize(stream));
    EXPECT_EQ(combination->GetValue(), 1.5); // Average(3, new constant 0)

    std::unique_ptr<IConstant> factoryMade = CreateConstantsCombination();
    EXPECT_FALSE(factoryMade->DeSerialize(stream));
    EXPECT_EQ(factoryMade->GetValue(), 1.5);
    factoryMade.reset();
    ExpectSharedInstancesIntact();
}

TEST(TNFunctionsCombinationTests, StoredNullOperandIsAFailedRead)
{
    // A stored null operand must never become an operand, and a combination that
    // borrowed shared instances must not come to own one through such a read.
    for (const bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "partial stream" : "full stream");
        CTestTreeStream stream;
        ASSERT_TRUE(MakeConstants(3.0, 4.0, GetSumFunction())->Serialize(stream));
        StoreNull(stream, "func2");
        StoreNull(stream, "combineFunction");
        // The flag is set after writing, so both passes read the same entries and differ only in
        // how the nulls are treated.
        stream.SetPartial(partial);

        auto owning = MakeConstants(1.0, 2.0, GetProductFunction());
        // The expected result equals the flag: nulls fail a full read and are passed over in a
        // partial one. In the partial case 3 is read, 2 and the product stay, and 3 * 2 = 6.
        EXPECT_EQ(owning->DeSerialize(stream), partial);
        // Full: defaults (constant 0, Average); partial: the current operands stay.
        EXPECT_EQ(owning->GetValue(), partial ? 6.0 : 1.5);

        std::unique_ptr<IConstant> factoryMade = CreateConstantsCombination();
        EXPECT_EQ(factoryMade->DeSerialize(stream), partial);
        EXPECT_EQ(factoryMade->GetValue(), 1.5); // Average(3, 0) either way
        factoryMade.reset();
        ExpectSharedInstancesIntact();
    }
}

} // namespace

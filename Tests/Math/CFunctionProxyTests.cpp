/*
 * Tests two composites, CFunctionProxy and CFunctionsCombination, mainly for who owns the
 * functions they point to. Both can borrow the shared prototypes returned by the Get...Function
 * calls or own their operands, depending on a flag passed at construction. Cloning and reading
 * must yield owned copies, so tests that destroy such composites call ExpectPrototypesIntact
 * afterwards. The rest covers what a failed read leaves behind and which operand becomes the first
 * argument of the joining function.
 */
#include "Math/CFunctionProxy.h"

#include "Math/CFunctionsCombination.h"
#include "Math/DefaultFunctions.h"
#include "Math/TFunction.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CTypeSerializer.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Math/NullOperand.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{

using namespace Corvel::Math;
using Corvel::Serialization::CTypeSerializer;
using Corvel::Test::CTestTreeStream;
using Corvel::Test::StoreNull;

// Writes the function together with its type, so that a reader can create an object of the right
// class without knowing it beforehand.
void StoreFunction(CTestTreeStream& stream, const char* name, const IFunction& function)
{
    const CTypeSerializer typed(&function);
    stream.WriteObject(name, typed);
}

// A composite that came to own a shared prototype would free static storage.
void ExpectPrototypesIntact()
{
    EXPECT_EQ(GetIdentityFunction().Evaluate(2.5), 2.5);
    EXPECT_EQ(GetSquareFunction().Evaluate(3.0), 9.0);
    EXPECT_EQ(GetAverageFunction().Evaluate(1.0, 3.0), 2.0);
}

TEST(CFunctionProxyTests, DefaultProxyIsTheBorrowedIdentity)
{
    const CFunctionProxy proxy;
    // Comparing addresses tells the borrowed prototype from a copy, which would evaluate just the
    // same.
    EXPECT_EQ(proxy.GetFunction(), &GetIdentityFunction());
    EXPECT_EQ(proxy.Evaluate(-3.5), -3.5);

    // The factory returns an untyped pointer to the interface asked for, so the cast must name
    // that same interface; the unique_ptr then takes ownership.
    std::unique_ptr<IFunction> made(static_cast<IFunction*>(
        Corvel::Runtime::CreateObject(CFunctionProxy::kClassID, IFunction::kInterfaceID)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Evaluate(7.0), 7.0);
}

TEST(CFunctionProxyTests, CloneOwnsACopyOfTheTarget)
{
    // The false makes the proxy borrow its target. Its clone must not inherit that pointer but
    // carry a copy of its own.
    const CFunctionProxy proxy(&GetSquareFunction(), false);
    std::unique_ptr<IFunction> clone(proxy.Clone());
    ASSERT_NE(clone, nullptr);
    const auto* copy = dynamic_cast<const CFunctionProxy*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetFunction(), &GetSquareFunction());
    EXPECT_EQ(copy->Evaluate(-3.0), 9.0);
    // Destroying the clone is the point of the test: it frees the target it owns, after which the
    // prototypes must still work.
    clone.reset();
    ExpectPrototypesIntact();
}

TEST(CFunctionProxyTests, FailedReadFallsBackOnlyFromAFullStream)
{
    struct SCase
    {
        const char* name;
        bool partial;
        bool storeNull; // else "value" is absent
        bool expectedResult;
        double expectedAt3; // 3 for the identity, 9 for the kept square
    };
    // Evaluating at 3 tells the outcomes apart: 3 means the proxy fell back to the identity, 9
    // that it kept its square. A stored null counts as a failed read, just like a missing value,
    // because a proxy always needs a target.
    const SCase cases[] = {
        {"full, absent", false, false, false, 3.0},
        {"full, stored null", false, true, false, 3.0},
        {"partial, absent", true, false, true, 9.0},
        {"partial, stored null", true, true, true, 9.0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFunctionProxy proxy(new TFunction<FunctionsLibrary::Square>(), true);
        CTestTreeStream stream(c.partial);
        if (c.storeNull)
            StoreNull(stream, "value");
        EXPECT_EQ(proxy.DeSerialize(stream), c.expectedResult);
        // Guards the evaluation below, which goes through the target.
        ASSERT_NE(proxy.GetFunction(), nullptr);
        EXPECT_EQ(proxy.Evaluate(3.0), c.expectedAt3);
    }
    ExpectPrototypesIntact();
}

TEST(CFunctionProxyTests, ReadTargetReplacesABorrowedOneWithoutTouchingIt)
{
    CFunctionProxy proxy;
    CTestTreeStream stream;
    StoreFunction(stream, "value", GetSquareFunction());
    EXPECT_TRUE(proxy.DeSerialize(stream));
    // The stream describes a square function, and reading it creates a new object; it must not
    // resolve to the prototype that was written.
    EXPECT_NE(proxy.GetFunction(), &GetSquareFunction());
    EXPECT_EQ(proxy.Evaluate(-2.0), 4.0);
    ExpectPrototypesIntact();

    // The combination owns three clones, hence the true, which makes this a round trip through
    // nested composites.
    const CFunctionProxy target(new CFunctionsCombination(GetSinFunction().Clone(), GetCosFunction().Clone(),
                                                          GetSumFunction().Clone(), true));
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(static_cast<const IFunction&>(target)));
}

TEST(CFunctionsCombinationTests, FirstFunctionIsTheX)
{
    const CFunctionsCombination sum(&GetSinFunction(), &GetCosFunction(), &GetSumFunction(), false);
    // sin 0 + cos 0 = 1 would come out the same with the operands swapped, so the difference is
    // needed to pin their order: 0 - 1 = -1, and not 1.
    EXPECT_EQ(sum.Evaluate(0.0), 1.0);
    const CFunctionsCombination difference(&GetSinFunction(), &GetCosFunction(), &GetDifferenceFunction(),
                                           false);
    EXPECT_EQ(difference.Evaluate(0.0), -1.0);
    EXPECT_EQ(difference.Evaluate(1.0), std::sin(1.0) - std::cos(1.0));

    std::unique_ptr<IFunction> made(static_cast<IFunction*>(
        Corvel::Runtime::CreateObject(CFunctionsCombination::kClassID, IFunction::kInterfaceID)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Evaluate(5.0), 5.0); // average of two identities
}

TEST(CFunctionsCombinationTests, StoredNullOperandKeepsTheDefaultAndNoPrototypeIsAdopted)
{
    std::unique_ptr<IFunction> made(static_cast<IFunction*>(
        Corvel::Runtime::CreateObject(CFunctionsCombination::kClassID, IFunction::kInterfaceID)));
    ASSERT_NE(made, nullptr);
    CTestTreeStream stream;
    StoreNull(stream, "func1");
    StoreFunction(stream, "func2", GetSquareFunction());
    StoreNull(stream, "combineFunction");
    // One null operand makes the read report failure, yet the operands that can be read are still
    // applied.
    EXPECT_FALSE(made->DeSerialize(stream));
    // Identity and Square joined by the default Average.
    EXPECT_EQ(made->Evaluate(4.0), 10.0);
    made.reset();
    ExpectPrototypesIntact();
}

TEST(CFunctionsCombinationTests, SurvivesTheRoundTrip)
{
    // All three operands are borrowed, so the clone and the object read back in the round trip
    // have to make copies.
    const CFunctionsCombination borrowed(&GetExpFunction(), &GetSquareFunction(), &GetMaxFunction(), false);
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(static_cast<const IFunction&>(borrowed)));
    std::unique_ptr<IFunction> clone(borrowed.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(Corvel::Test::EvaluatesAlike(borrowed, *clone));
    clone.reset();
    ExpectPrototypesIntact();
}

} // namespace

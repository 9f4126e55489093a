/*
 * Checks lists of functions that act as one function: compositions, which pass x through their
 * entries in turn, and operations, which fold the entries' values with sum, difference, product or
 * division. A list either owns its entries and destroys them or borrows them, and reading from a
 * stream or cloning yields an owning list. Many tests therefore count live probe functions, and
 * the fixture checks after each test that none is left and that the shared prototypes still work.
 * Null entries are allowed and keep their position through cloning and storage.
 */
#include "Math/TNFunctionsAggregate.h"

#include "Math/CConstantFunction.h"
#include "Math/CFunctionsComposition.h"
#include "Math/DefaultFunctions.h"
#include "Math/TFunction.h"
#include "Math/TFunctionsOperation.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CTypeSerializer.h"
#include "Tests/Math/FunctionRoundTrip.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using namespace Corvel::Math;
namespace FL = Corvel::Math::FunctionsLibrary;
using Corvel::Serialization::CTypeSerializer;
using Corvel::Test::CTestTreeStream;

using CSum = TFunctionsOperation<FL::Sum>;
using CDifference = TFunctionsOperation<FL::Difference>;
using CProduct = TFunctionsOperation<FL::Product>;
using CDivision = TFunctionsOperation<FL::Division>;

// x + offset, counting live instances so that destruction by the list shows.
class CProbeFunction : public virtual IFunction
{
public:
    static inline int s_Live = 0;

    explicit CProbeFunction(double offset) : m_Offset(offset) { ++s_Live; }
    // Copies must be counted too: with the implicit copy constructor a clone would go uncounted,
    // and its destruction would push s_Live below the true number.
    CProbeFunction(const CProbeFunction& source) : m_Offset(source.m_Offset) { ++s_Live; }
    ~CProbeFunction() override { --s_Live; }

    bool Serialize(Corvel::Serialization::IWriteDataStream&) const override { return true; }
    const char* GetTypeID() const override { return "{probe}"; }
    double Evaluate(double x) const override { return x + m_Offset; }
    IFunction* Clone() const override { return new CProbeFunction(*this); }
    // Storing and reading do nothing and report success, so a probe suits ownership checks but
    // cannot carry its offset through a stream.
    bool DeSerialize(const Corvel::Serialization::IReadDataStream&) override { return true; }

private:
    double m_Offset;
};

class TNFunctionsAggregateTests : public ::testing::Test
{
protected:
    // Starts from 0 even after a failed test, so one leak is not reported again by the tests that
    // follow.
    void SetUp() override { CProbeFunction::s_Live = 0; }
    void TearDown() override
    {
        // Runs after the locals of the test body are gone. A positive count means a leak, a
        // negative one a double destruction.
        EXPECT_EQ(CProbeFunction::s_Live, 0) << "probe functions leaked or destroyed twice";
        // A list that came to own a shared prototype would free static storage.
        EXPECT_EQ(GetIdentityFunction().Evaluate(2.5), 2.5);
        EXPECT_EQ(GetSquareFunction().Evaluate(3.0), 9.0);
        EXPECT_EQ(GetNegateFunction().Evaluate(3.0), -3.0);
    }
};

std::unique_ptr<CFunctionsComposition> MakeComposition(std::initializer_list<const IFunction*> entries,
                                                       bool owned)
{
    // With owned true the list deletes its entries, so they must come from new or Clone.
    // Prototypes and local objects may be passed with owned false only.
    auto composition =
        std::make_unique<CFunctionsComposition>(static_cast<std::int32_t>(entries.size()), owned);
    std::int32_t i = 0;
    for (const IFunction* entry : entries)
        composition->SetAt(i++, entry);
    return composition;
}

void StoreList(CTestTreeStream& stream, const TNFunctionsAggregate<IFunction>& list)
{
    // ASSERT_TRUE needs a function that returns void. On failure it leaves this helper, not the
    // calling test, which goes on.
    ASSERT_TRUE(list.Serialize(stream));
}

TEST_F(TNFunctionsAggregateTests, CompositionAppliesEntriesInOrderSkippingNulls)
{
    const IFunction* square = &GetSquareFunction();
    const IFunction* negate = &GetNegateFunction();
    // 3 is squared to 9, then negated. In the other order -3 is squared and gives 9, so the two
    // lines tell the order apart.
    EXPECT_EQ(MakeComposition({square, negate}, false)->Evaluate(3.0), -9.0);
    EXPECT_EQ(MakeComposition({negate, square}, false)->Evaluate(3.0), 9.0);
    // A null entry passes the value on unchanged; a list of nulls, or an empty one, is therefore
    // the identity.
    EXPECT_EQ(MakeComposition({square, nullptr, negate}, false)->Evaluate(3.0), -9.0);
    EXPECT_EQ(MakeComposition({nullptr, nullptr}, false)->Evaluate(3.0), 3.0);
    EXPECT_EQ(CFunctionsComposition().Evaluate(-7.5), -7.5);
}

TEST_F(TNFunctionsAggregateTests, OperationsFoldFromTheLeft)
{
    const CConstantFunction two(2.0);
    const CConstantFunction three(3.0);
    const CConstantFunction four(4.0);
    struct SCase
    {
        const char* name;
        // A factory and not an object, since each row needs a fresh operation of its own type.
        std::function<std::unique_ptr<TNFunctionsAggregate<IFunction>>()> make;
        std::vector<const IFunction*> entries;
        double expected;
    };
    // Made without arguments, these operations borrow: their entries are locals and shared
    // prototypes that they must not destroy.
    const auto sum = [] { return std::make_unique<CSum>(); };
    const auto difference = [] { return std::make_unique<CDifference>(); };
    const auto product = [] { return std::make_unique<CProduct>(); };
    const auto division = [] { return std::make_unique<CDivision>(); };
    // The order of folding shows in the rows that are not commutative. The difference is (4 - 3) -
    // 2 = -1, with the null skipped; from the right it would be 4 - (3 - 2) = 3. The division is
    // (4 / 2) / 2 = 1, from the right 4. A null in first place makes the result 0, unlike a null
    // further on. An empty product is 0 too, not 1.
    const SCase cases[] = {
        {"empty sum", sum, {}, 0.0},
        {"empty product", product, {}, 0.0},
        {"product with null first entry", product, {nullptr, &three}, 0.0},
        {"sum", sum, {&two, &three, &four}, 9.0},
        {"difference", difference, {&four, &three, nullptr, &two}, -1.0},
        {"product", product, {&two, nullptr, &three, &four}, 24.0},
        {"division", division, {&four, &two, &two}, 1.0},
        {"single member", division, {&three}, 3.0},
        {"division by zero",
         division,
         {&four, &GetNotFunction()},
         std::numeric_limits<double>::infinity()}, // Not(1) = 0
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TNFunctionsAggregate<IFunction>> operation = c.make();
        // SetAt fills existing slots, so the count must be set first.
        operation->SetCount(static_cast<std::int32_t>(c.entries.size()));
        std::int32_t i = 0;
        for (const IFunction* entry : c.entries)
            operation->SetAt(i++, entry);
        EXPECT_EQ(operation->Evaluate(1.0), c.expected);
    }
}

TEST_F(TNFunctionsAggregateTests, SetCountDestroysOnlyOwnedEntriesAndAddsNulls)
{
    {
        CFunctionsComposition owned(3, true);
        for (std::int32_t i = 0; i < 3; ++i)
            owned.SetAt(i, new CProbeFunction(i));
        // Drops slots 1 and 2 and destroys the probes in them; the probe in slot 0 stays.
        owned.SetCount(1);
        EXPECT_EQ(CProbeFunction::s_Live, 1);
        owned.SetCount(4);
        EXPECT_EQ(owned.GetCount(), 4);
        for (std::int32_t i = 1; i < 4; ++i)
            EXPECT_EQ(owned.GetAt(i), nullptr);
        owned.SetAt(0, new CProbeFunction(5.0)); // replacing destroys the old owned entry
        EXPECT_EQ(CProbeFunction::s_Live, 1);
        // 1 + 5 = 6; the three null slots are skipped.
        EXPECT_EQ(owned.Evaluate(1.0), 6.0);
        // Shrinking through the base interface must destroy owned entries just as a direct call
        // does.
        Corvel::Containers::ICount& count = owned;
        count.SetCount(0);
        EXPECT_EQ(CProbeFunction::s_Live, 0);
        EXPECT_EQ(count.GetCount(), 0);
    }

    // Lives outside the inner block, so its count can be checked after the borrowing list is gone.
    const CProbeFunction kept(1.0);
    {
        CFunctionsComposition borrowed(2, false);
        borrowed.SetAt(0, &kept);
        // The same object twice: a list that destroyed its entries would destroy it two times
        // over.
        borrowed.SetAt(1, &kept);
        borrowed.SetCount(0);
        // A negative count on an empty list is taken as 0.
        borrowed.SetCount(-3);
        EXPECT_EQ(borrowed.GetCount(), 0);
    }
    EXPECT_EQ(CProbeFunction::s_Live, 1);
}

TEST_F(TNFunctionsAggregateTests, CloneOwnsCopiesOfEveryEntry)
{
    const CProbeFunction probe(0.5);
    const std::unique_ptr<CFunctionsComposition> source =
        MakeComposition({&probe, nullptr, &GetSquareFunction()}, false);
    std::unique_ptr<IFunction> clone(source->Clone());
    ASSERT_NE(clone, nullptr);
    const auto* copy = dynamic_cast<const CFunctionsComposition*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The source borrows, but its clone holds entries that nothing else would free, so it must own
    // them.
    EXPECT_TRUE(copy->GetOwned());
    ASSERT_EQ(copy->GetCount(), 3);
    EXPECT_NE(copy->GetAt(0), &probe);
    EXPECT_EQ(copy->GetAt(1), nullptr);
    EXPECT_NE(copy->GetAt(2), &GetSquareFunction());
    // The local probe and its copy in the clone.
    EXPECT_EQ(CProbeFunction::s_Live, 2);
    EXPECT_TRUE(Corvel::Test::EvaluatesAlike(*source, *clone));

    CProduct product;
    product.SetCount(1);
    product.SetAt(0, &probe);
    std::unique_ptr<IFunction> productClone(product.Clone());
    ASSERT_NE(productClone, nullptr);
    // Cloning through the base class keeps the concrete operation.
    EXPECT_STREQ(productClone->GetTypeID(), CProduct::kClassID);
    // A single entry is returned as it is: 1 + 0.5.
    EXPECT_EQ(productClone->Evaluate(1.0), 1.5);
}

TEST_F(TNFunctionsAggregateTests, WritesTheListAsTypedItems)
{
    const std::unique_ptr<CFunctionsComposition> list =
        MakeComposition({&GetSquareFunction(), nullptr}, false);
    CTestTreeStream stream;
    StoreList(stream, *list);
    const CTestTreeStream* functions = stream.GetChild("functions");
    ASSERT_NE(functions, nullptr);
    // Starts at a value the writer cannot have stored, so a read that sets nothing would show.
    std::int32_t count = -1;
    EXPECT_TRUE(functions->ReadInt32("itemCount", count));
    // The null entry is counted and written as an item of its own, so later entries keep their
    // index.
    EXPECT_EQ(count, 2);
    char* type = nullptr;
    ASSERT_NE(functions->GetChild("item0"), nullptr);
    EXPECT_TRUE(functions->GetChild("item0")->ReadString("type", type));
    EXPECT_STREQ(type, GetSquareFunction().GetTypeID());
    // ReadString allocates the text as an array and leaves it to the caller.
    delete[] type;
    bool isNull = false;
    ASSERT_NE(functions->GetChild("item1"), nullptr);
    EXPECT_TRUE(functions->GetChild("item1")->ReadBool("isNull", isNull));
    EXPECT_TRUE(isNull);
}

TEST_F(TNFunctionsAggregateTests, CompositesSurviveTheRoundTrip)
{
    const std::unique_ptr<CFunctionsComposition> composition =
        MakeComposition({&GetSinFunction(), nullptr, &GetSquareFunction(), &GetRoundFunction()}, false);
    // The cast makes the helper work through IFunction and not the concrete list class.
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(static_cast<const IFunction&>(*composition)));

    CDifference difference(true);
    difference.SetCount(3);
    difference.SetAt(0, new CConstantFunction(0.25));
    // The inner composition is a temporary that borrows prototypes. Its clone owns copies, so it
    // outlives the temporary and can be handed to this owning list.
    difference.SetAt(1, MakeComposition({&GetExpFunction(), &GetNegateFunction()}, false)->Clone());
    difference.SetAt(2, GetTanhFunction().Clone());
    EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(static_cast<const IFunction&>(difference)));

    CSum sum;
    CProduct product;
    CDivision division;
    // The casts give the three unrelated operation types one element type, which the braced list
    // needs.
    for (TNFunctionsAggregate<IFunction>* operation :
         {static_cast<TNFunctionsAggregate<IFunction>*>(&sum),
          static_cast<TNFunctionsAggregate<IFunction>*>(&product),
          static_cast<TNFunctionsAggregate<IFunction>*>(&division)})
    {
        operation->SetCount(2);
        operation->SetAt(0, &GetCoshFunction());
        operation->SetAt(1, &GetAbsFunction());
        EXPECT_TRUE(Corvel::Test::SurvivesRoundTrip(static_cast<const IFunction&>(*operation)))
            << operation->GetTypeID();
    }
}

TEST_F(TNFunctionsAggregateTests, FullReadReplacesEntriesAndOwnsWhatItHolds)
{
    const std::unique_ptr<CFunctionsComposition> stored =
        MakeComposition({&GetSquareFunction(), nullptr}, false);
    CTestTreeStream stream;
    StoreList(stream, *stored);

    // An owning list: the stored null entry reads as null and the old entries go.
    CFunctionsComposition owned(3, true);
    for (std::int32_t i = 0; i < 3; ++i)
        owned.SetAt(i, new CProbeFunction(1.0));
    // Two stored entries replace three current ones, so the list must shrink as well as destroy
    // all three probes.
    EXPECT_TRUE(owned.DeSerialize(stream));
    ASSERT_EQ(owned.GetCount(), 2);
    EXPECT_EQ(owned.GetAt(1), nullptr);
    EXPECT_EQ(owned.Evaluate(3.0), 9.0);
    EXPECT_EQ(CProbeFunction::s_Live, 0);

    // A borrowing list of prototypes: nothing borrowed survives into the owned list.
    const std::unique_ptr<CFunctionsComposition> borrowed =
        MakeComposition({&GetNegateFunction(), &GetNegateFunction(), &GetNegateFunction()}, false);
    EXPECT_TRUE(borrowed->DeSerialize(stream));
    // The read creates new objects, so the list has to become their owner. The borrowed prototypes
    // are let go first, without being destroyed.
    EXPECT_TRUE(borrowed->GetOwned());
    ASSERT_EQ(borrowed->GetCount(), 2);
    EXPECT_NE(borrowed->GetAt(0), &GetSquareFunction());
    EXPECT_EQ(borrowed->GetAt(1), nullptr);
    EXPECT_EQ(borrowed->Evaluate(-3.0), 9.0);
}

TEST_F(TNFunctionsAggregateTests, PartialReadWorksOnPrivateCopiesOfBorrowedEntries)
{
    const CProbeFunction probe(2.0);
    const std::unique_ptr<CFunctionsComposition> list =
        MakeComposition({&probe, &GetSquareFunction()}, false);
    CTestTreeStream partial(true);
    EXPECT_TRUE(list->DeSerialize(partial)); // no "functions": kept
    // Reading turns the list into an owner even when the stream holds nothing for it. Its borrowed
    // entries must be swapped for clones at that point, or its destructor would delete the local
    // probe and a shared prototype.
    EXPECT_TRUE(list->GetOwned());
    EXPECT_NE(list->GetAt(0), &probe);
    EXPECT_NE(list->GetAt(1), &GetSquareFunction());
    // (1 + 2) squared: the clones compute what the originals did.
    EXPECT_EQ(list->Evaluate(1.0), 9.0);
    // The local probe and the list's private copy.
    EXPECT_EQ(CProbeFunction::s_Live, 2);
}

TEST_F(TNFunctionsAggregateTests, HostileListsAreRejectedWithoutLeaks)
{
    struct SCase
    {
        const char* name;
        std::function<void(CTestTreeStream&)> build;
    };
    // Writes an entry in the form a list itself uses, with its type beside its data, so a row can
    // join good items to bad ones.
    const auto writeItem = [](CTestTreeStream& list, const char* name, const IFunction* function)
    {
        const CTypeSerializer typed(function);
        list.WriteObject(name, typed);
    };
    const SCase cases[] = {
        {"no list", [](CTestTreeStream&) {}},
        {"list is a number", [](CTestTreeStream& s) { s.WriteInt32("functions", 3); }},
        {"no count",
         [&](CTestTreeStream& s) { writeItem(s.AddChild("functions"), "item0", &GetSquareFunction()); }},
        {"negative count",
         [&](CTestTreeStream& s)
         {
             CTestTreeStream& list = s.AddChild("functions");
             list.WriteInt32("itemCount", -1);
             writeItem(list, "item0", &GetSquareFunction());
         }},
        {"forged count",
         [&](CTestTreeStream& s)
         {
             CTestTreeStream& list = s.AddChild("functions");
             // Slots for this count would take 16 GB at 8 bytes a pointer, while one item is
             // present. The count must be refused before it sizes anything.
             list.WriteInt32("itemCount", 2000000000);
             writeItem(list, "item0", &GetSquareFunction());
         }},
        {"unknown type after a good item",
         [&](CTestTreeStream& s)
         {
             CTestTreeStream& list = s.AddChild("functions");
             // Item 0 can be built before item 1 fails, so the reader has to free it again and not
             // keep half a list.
             list.WriteInt32("itemCount", 2);
             writeItem(list, "item0", &GetSquareFunction());
             CTestTreeStream& bad = list.AddChild("item1");
             bad.WriteBool("isNull", false);
             bad.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
         }},
        {"item of the wrong interface",
         [&](CTestTreeStream& s)
         {
             CTestTreeStream& list = s.AddChild("functions");
             list.WriteInt32("itemCount", 1);
             CTestTreeStream& bad = list.AddChild("item0");
             bad.WriteBool("isNull", false);
             // A known type, but a function of two variables, so it cannot serve as an IFunction
             // entry.
             bad.WriteString("type", GetAverageFunction().GetTypeID());
         }},
        {"item is not an object",
         [&](CTestTreeStream& s)
         {
             CTestTreeStream& list = s.AddChild("functions");
             list.WriteInt32("itemCount", 1);
             // The name exists but holds a number, so looking for the name alone is not enough.
             list.WriteDouble("item0", 1.0);
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const bool partial : {false, true})
        {
            CTestTreeStream stream(partial);
            c.build(stream);
            stream.SetPartial(partial);
            CFunctionsComposition list(2, true);
            // Probes make both outcomes visible: a full read must destroy them, a partial one must
            // keep them, and the fixture catches a leak in either.
            list.SetAt(0, new CProbeFunction(1.0));
            list.SetAt(1, new CProbeFunction(2.0));
            // An unreadable list counts as absent: a partial stream succeeds, a full one fails.
            EXPECT_EQ(list.DeSerialize(stream), partial);
            if (partial)
            {
                // The current entries stay.
                ASSERT_EQ(list.GetCount(), 2);
                // 0 + 1 + 2: both probes are still there and in order.
                EXPECT_EQ(list.Evaluate(0.0), 3.0);
            }
            else
            {
                // Emptied, still evaluable.
                EXPECT_EQ(list.GetCount(), 0);
                // An empty composition returns its argument.
                EXPECT_EQ(list.Evaluate(0.5), 0.5);
            }
        }
    }
}

} // namespace

/*
 * Checks how sum, difference, product and division combine a list of member functions into one
 * value. A helper obtains the four operations from the object factory, and the main test refills
 * those same objects for each worked example, emptying them in between. Members are borrowed, so
 * the functions put into an operation must outlive their use there.
 */
#include "Math/TFunctionsOperation.h"

#include "Math/CConstantFunction.h"
#include "Math/DefaultFunctions.h"
#include "Runtime/CObjectsFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace Corvel::Math;
namespace FL = FunctionsLibrary;

// The four operations as the object factory makes them: empty, members borrowed.
std::vector<std::unique_ptr<TNFunctionsAggregate<IFunction>>> MakeFactoryOperations()
{
    std::vector<std::unique_ptr<TNFunctionsAggregate<IFunction>>> operations;
    // This order fixes the index of each operation and must match the columns of the expected
    // values in the test that uses them.
    for (const char* classID :
         {TFunctionsOperation<FL::Sum>::kClassID, TFunctionsOperation<FL::Difference>::kClassID,
          TFunctionsOperation<FL::Product>::kClassID, TFunctionsOperation<FL::Division>::kClassID})
    {
        auto* function =
            static_cast<IFunction*>(Corvel::Runtime::CreateObject(classID, IFunction::kInterfaceID));
        // The fatal assertions need a void function, so a failure is recorded and the entry
        // skipped; the caller then notices the short list through its size check.
        EXPECT_NE(function, nullptr) << classID;
        if (function == nullptr)
            continue;
        EXPECT_STREQ(function->GetTypeID(), classID);
        // The factory result is typed as a plain function; the cast reaches the aggregate
        // interface with its member list, and yields null if the class is not such an aggregate.
        operations.emplace_back(dynamic_cast<TNFunctionsAggregate<IFunction>*>(function));
        EXPECT_NE(operations.back(), nullptr) << classID;
    }
    return operations;
}

TEST(TFunctionsOperation, FoldsTheWorkedExamplesOfEachOperation)
{
    const IFunction& f = GetIdentityFunction(); // f(x) = x
    const CConstantFunction g(2.0);             // g(x) = 2
    // Members fold from left to right, starting with the first one's value: f, g, g at 3 gives 3 -
    // 2 - 2 = -1 and 3 / 2 / 2 = 0.75. A null member counts as 0, so null, g gives 0 - 2 = -2.
    const struct
    {
        const char* name;
        std::vector<const IFunction*> members;
        double expected[4]; // sum, difference, product, division at x = 3
    } cases[] = {
        {"f, g", {&f, &g}, {5.0, 1.0, 6.0, 1.5}},
        {"null, g", {nullptr, &g}, {2.0, -2.0, 0.0, 0.0}},
        {"empty", {}, {0.0, 0.0, 0.0, 0.0}},
        {"f alone", {&f}, {3.0, 3.0, 3.0, 3.0}},
        {"f, g, g", {&f, &g, &g}, {7.0, -1.0, 12.0, 0.75}},
    };
    auto operations = MakeFactoryOperations();
    ASSERT_EQ(operations.size(), 4u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < operations.size(); ++i)
        {
            ASSERT_NE(operations[i], nullptr);
            EXPECT_EQ(operations[i]->GetCount(), 0) << "the factory makes an empty operation";
            // The slots must exist before SetAt fills them, so the count is set first.
            operations[i]->SetCount(static_cast<std::int32_t>(c.members.size()));
            for (std::size_t m = 0; m < c.members.size(); ++m)
                operations[i]->SetAt(static_cast<std::int32_t>(m), c.members[m]);
            EXPECT_DOUBLE_EQ(operations[i]->Evaluate(3.0), c.expected[i]) << "operation " << i;
            // The emptying is also what lets the next case find a count of 0 in the same object.
            operations[i]->SetCount(0); // borrowed members stay alive
        }
    }
}

TEST(TFunctionsOperation, ZeroDivisorsPropagateUnguarded)
{
    const CConstantFunction zero(0.0);
    const CConstantFunction two(2.0);
    // Declared after the constants, so it is destroyed before the members it borrows.
    TFunctionsOperation<FL::Division> division;
    division.SetCount(2);
    division.SetAt(0, &two);
    division.SetAt(1, &zero);
    EXPECT_TRUE(std::isinf(division.Evaluate(1.0)));
    // Replaces the dividend alone; slot 1 still holds zero, so the quotient changes from 2 / 0,
    // infinity, to 0 / 0, NaN.
    division.SetAt(0, &zero);
    EXPECT_TRUE(std::isnan(division.Evaluate(1.0)));
}

} // namespace

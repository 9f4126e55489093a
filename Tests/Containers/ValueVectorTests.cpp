/*
 * Checks that two containers resize correctly and that each treats its elements by its own
 * ownership rule. ValueVector stores values, so cutting the count destroys what lay beyond it,
 * while TPointersValueVector only borrows objects and hands them out as references. The tests fill
 * the concrete vectors and mostly read back through the value vector interfaces.
 */
#include "Containers/TPointersValueVector.h"
#include "Containers/ValueVector.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Corvel::Containers::IConstValueVector;
using Corvel::Containers::IValueVector;
using Corvel::Containers::TPointersValueVector;
using Corvel::Containers::ValueVector;

TEST(ValueVectorTests, SetCountKeepsFirstElementsAndEmptiesNewOnes)
{
    ValueVector<const char*> texts;
    texts.SetCount(3);
    IValueVector<const char*>& view = texts;
    EXPECT_EQ(view.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view.GetValue(i), nullptr);

    view.SetValue(0, "a");
    view.SetValue(2, "c");
    texts.SetCount(1);
    EXPECT_EQ(view.GetCount(), 1);
    EXPECT_STREQ(view.GetValue(0), "a");

    // Restoring the count must not bring back what was cut.
    texts.SetCount(3);
    EXPECT_STREQ(view.GetValue(0), "a");
    EXPECT_EQ(view.GetValue(2), nullptr);
}

// Element holders: a dropped holder lets its value go at once.
TEST(ValueVectorTests, HoldersBeyondTheCountReleaseTheirValues)
{
    using Shared = std::shared_ptr<int>;
    ValueVector<Shared> shared;
    auto value = std::make_shared<int>(5);
    shared.SetCount(4);
    // The slot and the local pointer are two owners. Shrinking from four to two drops slot 3, so
    // the count falls to one while the vector is still alive.
    shared.SetValue(3, value);
    EXPECT_EQ(value.use_count(), 2);
    shared.SetCount(2);
    EXPECT_EQ(value.use_count(), 1);
}

class IFixedValue
{
public:
    virtual int Get() const = 0;
    virtual ~IFixedValue() = default;
};

class CFixedValue : public IFixedValue
{
public:
    explicit CFixedValue(int value)
        : m_Value(value)
    {
    }
    int Get() const override { return m_Value; }

private:
    int m_Value;
};

TEST(TPointersValueVectorTests, HandsOutBorrowedObjectsAsReferences)
{
    // Declared outside the inner block so that both objects outlive the vector that borrows them.
    CFixedValue one(1);
    CFixedValue two(2);
    {
        TPointersValueVector<const IFixedValue> pointers;
        EXPECT_EQ(pointers.GetCount(), 0);
        pointers.SetCount(2);
        pointers.SetValue(0, one);
        pointers.SetValue(1, two);
        const IConstValueVector<const IFixedValue&>& view = pointers;
        EXPECT_EQ(view.GetCount(), 2);
        // Comparing addresses shows that the view returns the object itself, not a copy.
        EXPECT_EQ(&view.GetValue(0), &one);
        EXPECT_EQ(view.GetValue(1).Get(), 2);

        pointers.SetCount(3);
        EXPECT_EQ(&pointers.GetValue(1), &two);
    }
    // The vector never deleted the objects.
    EXPECT_EQ(one.Get(), 1);
    EXPECT_EQ(two.Get(), 2);
}

} // namespace

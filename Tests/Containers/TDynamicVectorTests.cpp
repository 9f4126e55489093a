#include "Containers/TDynamicVector.h"

#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <string>

// Every member of the instances the framework uses must compile.
template class Corvel::Core::TNCDynamicVector<double, Corvel::Core::CStepGrowthStrategy>;
template class Corvel::Core::TDynamicVector<char, Corvel::Core::CExpGrowthStrategy, Corvel::Core::TMemoryCopier>;
template class Corvel::Core::TDynamicVector<double, Corvel::Core::CStepGrowthStrategy, Corvel::Core::TMemoryCopier>;
template class Corvel::Core::TDynamicVector<std::string, Corvel::Core::CStepGrowthStrategy,
                                            Corvel::Core::TEqualOperatorCopier>;

namespace {

using Corvel::Core::CExpGrowthStrategy;
using Corvel::Core::CStepGrowthStrategy;
using Corvel::Core::TDynamicVector;
using Corvel::Core::TEqualOperatorCopier;
using Corvel::Core::TMemoryCopier;
using Corvel::Core::TNCDynamicVector;

// Default construction marks an element so that fresh elements can be told from kept ones.
struct CMarked
{
    int value = -1;
    std::string text = "fresh";
};

using CharVector = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;
using IntVector = TDynamicVector<int, CStepGrowthStrategy, TMemoryCopier>;
using MarkedVector = TDynamicVector<CMarked, CStepGrowthStrategy, TEqualOperatorCopier>;
using MarkedNCVector = TNCDynamicVector<CMarked, CStepGrowthStrategy>;

TEST(CExpGrowthStrategyTests, GrowsFromEmptyThroughTheWorkedSizes)
{
    CharVector vector;
    const int sizes[] = {1, 4, 5, 7, 9, 13};
    const int capacities[] = {4, 4, 8, 8, 12, 20};
    for (int i = 0; i < 6; ++i)
    {
        vector.SetSize(sizes[i]);
        EXPECT_EQ(vector.GetCount(), sizes[i]);
        EXPECT_EQ(vector.GetCapacity(), capacities[i]) << "size " << sizes[i];
    }
}

TEST(CExpGrowthStrategyTests, CapacityRules)
{
    struct Case
    {
        int capacity, requested;
        bool allowShrink;
        int expected;
    };
    const Case cases[] = {
        {0, 1, false, 4},    {4, 5, false, 8},     {8, 9, false, 12},   {12, 13, false, 20},
        {0, 0, false, 0},    {4, 4, false, 4},     {12, 7, false, 12},  {12, 7, true, 8},
        {4, 2, true, 4},     // 2 is not below 8/3 = 2
        {4, 1, true, 4},     // round4(1) equals the capacity
        {8, 0, false, 8},    {8, 0, true, 0},      {20, 9, true, 12},   {0, 100, false, 100},
        {100, 101, false, 152},
        {2000000000, 2000000001, false, 2147483647}, // 1.5 x capacity is clamped to the 32-bit range
    };
    for (const Case& c : cases)
        EXPECT_EQ(CExpGrowthStrategy::GetNewCapacity(c.capacity, c.requested, c.allowShrink), c.expected)
            << c.capacity << " -> " << c.requested << " shrink " << c.allowShrink;
}

TEST(CStepGrowthStrategyTests, CapacityRules)
{
    struct Case
    {
        int step, capacity, requested;
        bool allowShrink;
        int expected;
    };
    const Case cases[] = {
        {1, 3, 4, false, 4},   {1, 10, 9, true, 10}, {1, 10, 8, true, 8},  {1, 10, 8, false, 10},
        {1, 0, 0, true, 0},    {4, 3, 4, false, 7},  {4, 3, 20, false, 20}, {4, 10, 6, true, 10},
        {4, 10, 5, true, 5},   {1, 10, 0, true, 0},
    };
    for (const Case& c : cases)
    {
        CStepGrowthStrategy strategy;
        EXPECT_EQ(strategy.GetStep(), 1);
        strategy.SetStep(c.step);
        EXPECT_EQ(strategy.GetNewCapacity(c.capacity, c.requested, c.allowShrink), c.expected)
            << "step " << c.step << ": " << c.capacity << " -> " << c.requested << " shrink " << c.allowShrink;
    }
}

TEST(TDynamicVectorTests, StartsEmpty)
{
    IntVector vector;
    EXPECT_EQ(vector.GetData(), nullptr);
    EXPECT_EQ(vector.GetCount(), 0);
    EXPECT_EQ(vector.GetCapacity(), 0);
    EXPECT_EQ(vector.GetGrowthStrategy().GetStep(), 1);

    IntVector none(0);
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_EQ(none.GetCapacity(), 0);

    MarkedVector sized(3);
    EXPECT_EQ(sized.GetCount(), 3);
    EXPECT_EQ(sized.GetCapacity(), 3);
    EXPECT_EQ(sized[2].value, -1);
}

TEST(TDynamicVectorTests, SetSizeToZeroFreesOnlyWithTheShrinkFlag)
{
    CharVector vector;
    vector.SetSize(8);
    ASSERT_EQ(vector.GetCapacity(), 8);
    char* data = vector.GetData();

    vector.SetSize(0);
    EXPECT_EQ(vector.GetCount(), 0);
    EXPECT_EQ(vector.GetCapacity(), 8);
    EXPECT_EQ(vector.GetData(), data);

    vector.SetSize(0, true);
    EXPECT_EQ(vector.GetCapacity(), 0);
    EXPECT_EQ(vector.GetData(), nullptr);
}

TEST(TDynamicVectorTests, GrowingKeepsLeadingElementsAndDefaultConstructsTheRest)
{
    MarkedVector vector;
    vector.SetSize(3);
    for (int i = 0; i < 3; ++i)
        vector[i] = CMarked{i, "kept" + std::to_string(i)};

    vector.SetSize(10);
    ASSERT_EQ(vector.GetCount(), 10);
    EXPECT_EQ(vector.GetCapacity(), 10);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(vector[i].value, i);
        EXPECT_EQ(vector[i].text, "kept" + std::to_string(i));
    }
    for (int i = 3; i < 10; ++i)
    {
        EXPECT_EQ(vector[i].value, -1);
        EXPECT_EQ(vector[i].text, "fresh");
    }
}

TEST(TDynamicVectorTests, NonCopyingVectorDropsElementsOnReallocation)
{
    MarkedNCVector vector;
    vector.SetSize(3);
    for (int i = 0; i < 3; ++i)
        vector[i].value = i;

    vector.SetSize(10);
    ASSERT_EQ(vector.GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(vector[i].value, -1) << i;
}

TEST(TDynamicVectorTests, ShrinkingWithTheFlagKeepsTheFirstElements)
{
    IntVector vector;
    vector.SetSize(20);
    for (int i = 0; i < 20; ++i)
        vector[i] = i * 7;
    ASSERT_EQ(vector.GetCapacity(), 20);

    vector.SetSize(5, true);
    EXPECT_EQ(vector.GetCount(), 5);
    EXPECT_EQ(vector.GetCapacity(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(vector[i], i * 7);
}

TEST(TDynamicVectorTests, CopyHasTheSourceSizeAsCapacityAndEqualElements)
{
    CharVector chars;
    chars.SetSize(9);
    chars.SetSize(3);
    chars[0] = 'a';
    chars[1] = 'b';
    chars[2] = 'c';
    ASSERT_EQ(chars.GetCapacity(), 12);

    CharVector charCopy(chars);
    EXPECT_EQ(charCopy.GetCount(), 3);
    EXPECT_EQ(charCopy.GetCapacity(), 3);
    EXPECT_NE(charCopy.GetData(), chars.GetData());
    EXPECT_EQ(std::string(charCopy.GetData(), 3), "abc");

    MarkedVector marked;
    marked.GetGrowthStrategy().SetStep(8);
    marked.SetSize(3);
    marked[1] = CMarked{5, "five"};
    ASSERT_EQ(marked.GetCapacity(), 8);
    MarkedVector markedCopy(marked);
    EXPECT_EQ(markedCopy.GetCount(), 3);
    EXPECT_EQ(markedCopy.GetCapacity(), 3);
    EXPECT_EQ(markedCopy.GetGrowthStrategy().GetStep(), 1);
    EXPECT_EQ(markedCopy[1].text, "five");
    EXPECT_EQ(markedCopy[0].value, -1);

    CharVector empty;
    CharVector emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetData(), nullptr);
    EXPECT_EQ(emptyCopy.GetCapacity(), 0);
}

TEST(TDynamicVectorTests, AssignmentReplacesTheElements)
{
    MarkedVector source;
    source.SetSize(2);
    source[0] = CMarked{1, "one"};
    source[1] = CMarked{2, "two"};

    MarkedVector target;
    target.SetSize(5);
    target = source;
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target[0].text, "one");
    EXPECT_EQ(target[1].text, "two");
    EXPECT_NE(target.GetData(), source.GetData());

    target = target;
    EXPECT_EQ(target[1].value, 2);
}

TEST(TDynamicVectorTests, ResizingWithinTheCapacityDoesNotAllocate)
{
    IntVector vector;
    vector.GetGrowthStrategy().SetStep(64);
    vector.SetSize(1);
    ASSERT_EQ(vector.GetCapacity(), 64);
    const int* data = vector.GetData();

    Corvel::Test::CAllocationCounter counter;
    for (int n = 1; n <= 64; ++n)
        vector.SetSize(n);
    vector.SetSize(10);
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_EQ(vector.GetData(), data);
}

TEST(TDynamicVectorTests, NegativeSizeIsTakenAsZero)
{
    IntVector vector;
    vector.SetSize(4);
    vector.SetSize(-3, true);
    EXPECT_EQ(vector.GetCount(), 0);
    EXPECT_EQ(vector.GetCapacity(), 0);
}

} // namespace

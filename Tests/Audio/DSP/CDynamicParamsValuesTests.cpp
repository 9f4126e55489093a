/*
 * Checks that a resizable list of parameter values copies what it is given, takes over another
 * list's count on assignment and reuses its storage. New entries read as zero, and a smaller count
 * keeps the storage for later growth.
 */
#include "Audio/DSP/CDynamicParamsValues.h"

#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::DSP {
namespace {

TEST(CDynamicParamsValuesTest, ConstructionCopiesTheGivenValues)
{
    const double values[] = {1.5, -2.0, 3.25};
    CDynamicParamsValues copied(3, values);
    ASSERT_EQ(copied.GetCount(), 3);
    EXPECT_EQ(copied.GetValue(2), 3.25);

    CDynamicParamsValues empty;
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(CDynamicParamsValuesTest, AssignmentTakesTheOthersCountAndValues)
{
    const double values[] = {1.0, 2.0};
    CDynamicParamsValues source(2, values);
    CDynamicParamsValues target(5);
    target = source;
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetValue(0), 1.0);
    EXPECT_EQ(target.GetValue(1), 2.0);

    CDynamicParamsValues copy(source);
    // The source changes after the copy was made, so a copy sharing its storage would show 9 here.
    source.SetValue(0, 9.0);
    EXPECT_EQ(copy.GetValue(0), 1.0);
}

TEST(CDynamicParamsValuesTest, GrowthKeepsValuesAndCountsWithinStorageDoNotAllocate)
{
    const double values[] = {4.0, 5.0};
    CDynamicParamsValues params(2, values);
    params.SetCount(4);
    EXPECT_EQ(params.GetValue(1), 5.0);
    EXPECT_EQ(params.GetValue(3), 0.0);

    params.SetValue(3, 7.0);
    Corvel::Test::CAllocationCounter counter;
    params.SetCount(1);
    params.SetCount(4);
    EXPECT_EQ(counter.GetCount(), 0u);
    EXPECT_EQ(params.GetValue(0), 4.0);
    // Entry 3 held 7 before the count fell to 1. It comes back as zero, so regrown entries are
    // cleared even when the storage is reused.
    EXPECT_EQ(params.GetValue(3), 0.0);
}

} // namespace
} // namespace Corvel::Audio::DSP

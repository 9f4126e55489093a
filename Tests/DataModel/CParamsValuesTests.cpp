/*
 * Checks a value array whose size is fixed at construction and whose accessors tolerate a bad
 * index: writes outside 0 to count - 1 are dropped and reads there give 0.
 */
#include "DataModel/CParamsValues.h"

#include <gtest/gtest.h>

using Corvel::Audio::DSP::CParamsValues;

namespace {

TEST(CParamsValues, FixedCountWithGuardedAccess)
{
    const double source[] = {1.0, 2.0, 3.0};
    CParamsValues values(3, source);
    EXPECT_EQ(values.GetCount(), 3);
    EXPECT_EQ(values.GetValue(2), 3.0);
    values.SetValue(1, 5.0);
    values.SetValue(3, 9.0);
    values.SetValue(-1, 9.0);
    EXPECT_EQ(values.GetValue(1), 5.0);
    EXPECT_EQ(values.GetValue(3), 0.0);
    EXPECT_EQ(values.GetValue(-1), 0.0);

    // The copy owns its values, so the later write of 7 does not show in it.
    const CParamsValues copy(values);
    values.SetValue(0, 7.0);
    EXPECT_EQ(copy.GetValue(0), 1.0);
    EXPECT_EQ(copy.GetValue(1), 5.0);

    const CParamsValues zeros(2);
    EXPECT_EQ(zeros.GetValue(0), 0.0);
    EXPECT_EQ(zeros.GetValue(1), 0.0);
}

TEST(CParamsValues, EmptySetHoldsNothing)
{
    // A negative count is treated as 0, leaving index 0 out of range too.
    for (int count : {0, -4})
    {
        CParamsValues values(count);
        EXPECT_EQ(values.GetCount(), 0);
        values.SetValue(0, 1.0);
        EXPECT_EQ(values.GetValue(0), 0.0);
        EXPECT_EQ(values.GetValue(-1), 0.0);
    }
}

} // namespace

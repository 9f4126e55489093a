#include "DataModel/CLinearPositionMapper.h"

#include "DataModel/IConstParamInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace DM = Corvel::DataModel::Objects;
using DM::CLinearPositionMapper;

namespace {

TEST(CLinearPositionMapper, QuantisesIntegerValuesBothWays)
{
    const CLinearPositionMapper mapper(DM::kParamInteger, 0.0, 10.0);
    EXPECT_DOUBLE_EQ(mapper.ValueToPosition(4.5), 0.5);
    EXPECT_DOUBLE_EQ(mapper.PositionToValue(0.44), 4.0);
    EXPECT_DOUBLE_EQ(mapper.PositionToValue(0.45), 5.0);
    // Nothing is clamped.
    EXPECT_DOUBLE_EQ(mapper.ValueToPosition(20.0), 2.0);
    EXPECT_DOUBLE_EQ(mapper.PositionToValue(-0.5), -5.0);
}

TEST(CLinearPositionMapper, BooleansSnapAtTheMiddle)
{
    const CLinearPositionMapper mapper(DM::kParamBoolean, 0.0, 1.0);
    EXPECT_EQ(mapper.PositionToValue(0.5), 0.0);
    EXPECT_EQ(mapper.PositionToValue(0.5000001), 1.0);
    EXPECT_EQ(mapper.ValueToPosition(0.7), 1.0);
}

TEST(CLinearPositionMapper, EmptyAndInvertedRanges)
{
    const CLinearPositionMapper empty(DM::kParamReal, 3.0, 3.0);
    EXPECT_DOUBLE_EQ(empty.ValueToPosition(4.0), 1.0);
    EXPECT_DOUBLE_EQ(empty.PositionToValue(0.8), 3.0);
    const CLinearPositionMapper inverted(DM::kParamReal, 10.0, 0.0);
    EXPECT_DOUBLE_EQ(inverted.ValueToPosition(2.5), 0.75);
    EXPECT_DOUBLE_EQ(inverted.PositionToValue(0.75), 2.5);
}

TEST(CLinearPositionMapper, SettersRecomputeTheRangeAndCloneKeepsIt)
{
    CLinearPositionMapper mapper(DM::kParamReal, 0.0, 1.0);
    mapper.SetMaxValue(4.0);
    mapper.SetMinValue(2.0);
    EXPECT_DOUBLE_EQ(mapper.ValueToPosition(3.0), 0.5);
    mapper.SetValueType(DM::kParamInteger);
    EXPECT_DOUBLE_EQ(mapper.PositionToValue(0.3), 3.0);
    std::unique_ptr<DM::IParamPositionMapper> clone(mapper.Clone());
    mapper.SetMaxValue(12.0);
    EXPECT_DOUBLE_EQ(clone->ValueToPosition(3.0), 0.5);
    EXPECT_DOUBLE_EQ(clone->PositionToValue(0.3), 3.0);
}

} // namespace

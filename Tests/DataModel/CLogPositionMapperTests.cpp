#include "DataModel/CLogPositionMapper.h"

#include "DataModel/IConstParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace DM = Corvel::DataModel::Objects;
using DM::CLogPositionMapper;

namespace {

TEST(CLogPositionMapper, MapsDecadesEvenly)
{
    const CLogPositionMapper mapper(DM::kParamReal, 20.0, 20000.0);
    EXPECT_NEAR(mapper.ValueToPosition(632.46), 0.5, 1e-4);
    EXPECT_NEAR(mapper.ValueToPosition(20.0), 0.0, 1e-12);
    EXPECT_NEAR(mapper.ValueToPosition(20000.0), 1.0, 1e-12);
    EXPECT_NEAR(mapper.PositionToValue(0.5), 632.4555, 1e-3);
    EXPECT_NEAR(mapper.PositionToValue(1.0 / 3.0), 200.0, 1e-9);
    std::unique_ptr<DM::IParamPositionMapper> clone(mapper.Clone());
    EXPECT_NEAR(clone->ValueToPosition(632.46), 0.5, 1e-4);
}

TEST(CLogPositionMapper, IntegerTypeQuantisesTheValue)
{
    const CLogPositionMapper mapper(DM::kParamInteger, 1.0, 100.0);
    EXPECT_DOUBLE_EQ(mapper.PositionToValue(0.5), 10.0);
    EXPECT_DOUBLE_EQ(mapper.PositionToValue(0.51), 10.0);
    EXPECT_NEAR(mapper.ValueToPosition(9.6), 0.5, 1e-12);
}

TEST(CLogPositionMapper, ZeroMinimumGivesAnEndPointMapping)
{
    const CLogPositionMapper mapper(DM::kParamReal, 0.0, 1.0);
    EXPECT_EQ(mapper.ValueToPosition(1.0), 1.0);
    EXPECT_EQ(mapper.ValueToPosition(0.999), 0.0);
    EXPECT_EQ(mapper.ValueToPosition(0.0), 0.0);
    const CLogPositionMapper mixedSigns(DM::kParamReal, -1.0, 10.0);
    EXPECT_TRUE(std::isnan(mixedSigns.ValueToPosition(5.0)));
}

} // namespace

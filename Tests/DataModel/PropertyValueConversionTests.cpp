#include "DataModel/PropertyValueConversion.h"

#include "Tests/Support/NonFiniteValues.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace Corvel::DataModel {
namespace {

using Test::kInf;
using Test::kNaN;

TEST(PropertyValueConversionTests, IntegerWritesTruncateAndSaturate)
{
    using Int = std::int32_t;
    constexpr Int kMax = std::numeric_limits<Int>::max();
    constexpr Int kMin = std::numeric_limits<Int>::min();
    const struct
    {
        double value;
        Int expected;
    } ints[] = {{2.9, 2},           {-2.9, -2},        {-0.0, 0},          {2147483647.9, kMax},
                {2147483648.0, kMax}, {-2147483648.9, kMin}, {-2147483649.0, kMin}, {kInf, kMax},
                {-kInf, kMin},      {kNaN, 0},         {-kNaN, 0}};
    for (const auto& c : ints)
        EXPECT_EQ(FromPropertyValue<Int>(c.value), c.expected) << c.value;

    using Long = long long;
    constexpr Long kLongMax = std::numeric_limits<Long>::max();
    constexpr Long kLongMin = std::numeric_limits<Long>::min();
    const struct
    {
        double value;
        Long expected;
    } longs[] = {{0x1.fffffffffffffp62, 0x7FFFFFFFFFFFFC00LL},
                 {0x1p63, kLongMax},
                 {-0x1p63, kLongMin},
                 {-0x1.0000000000001p63, kLongMin},
                 {1e300, kLongMax},
                 {kNaN, 0},
                 {-123456789012.7, -123456789012LL}};
    for (const auto& c : longs)
        EXPECT_EQ(FromPropertyValue<Long>(c.value), c.expected) << c.value;
}

TEST(PropertyValueConversionTests, OtherTypesConvertAsTheHostExpects)
{
    EXPECT_TRUE(FromPropertyValue<bool>(1e-300));
    EXPECT_TRUE(FromPropertyValue<bool>(-kInf));
    EXPECT_FALSE(FromPropertyValue<bool>(kNaN));
    EXPECT_FALSE(FromPropertyValue<bool>(-0.0));
    EXPECT_EQ(FromPropertyValue<float>(0.1), 0.1f);
    // Beyond the float range the nearest float is the infinity of that sign.
    EXPECT_EQ(FromPropertyValue<float>(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(FromPropertyValue<float>(-1e300), -std::numeric_limits<float>::infinity());

    enum class ECode : std::uint32_t
    {
        kHigh = 0xFFFFFFF0u
    };
    // Codes read as unsigned 32-bit numbers.
    EXPECT_EQ(ToPropertyValue<double>(ECode::kHigh), 4294967280.0);
    EXPECT_EQ(ToPropertyValue<double>(true), 1.0);
    const char* text = "abc";
    EXPECT_EQ(ToPropertyValue<const char*>(text), text);
    EXPECT_EQ(FromPropertyValue<const char*>(text), text);
}

} // namespace
} // namespace Corvel::DataModel

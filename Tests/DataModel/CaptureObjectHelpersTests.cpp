/*
 * Checks three helpers for capture objects: formatting a value with its unit, copying a C string,
 * and clamping a value to a range.
 */
#include "DataModel/CaptureObjectHelpers.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "DataModel/CParamInfo.h"

namespace Corvel::DataModel {
namespace {

TEST(CaptureObjectHelpers, FormatValueWithUnitAddsABlankOnlyBeforeAUnit)
{
    Objects::CParamInfo info(Objects::kParamReal, "Gain", nullptr, nullptr, nullptr, -12.0, 12.0, 0.0);
    // The helper hands over an array the caller must free with delete[], which unique_ptr<char[]>
    // does; each later reset frees the previous text.
    std::unique_ptr<char[]> text(FormatValueWithUnit(info, 0.5));
    EXPECT_STREQ(text.get(), "0.50");
    info.SetUnit("dB");
    text.reset(FormatValueWithUnit(info, 0.5));
    EXPECT_STREQ(text.get(), "0.50 dB");
    Objects::CParamInfo steps(Objects::kParamInteger, "Steps", "st", nullptr, nullptr, 0.0, 12.0, 0.0);
    text.reset(FormatValueWithUnit(steps, 3.0));
    EXPECT_STREQ(text.get(), "3 st");
}

TEST(CaptureObjectHelpers, DuplicateAsCStringNeverGivesNull)
{
    std::unique_ptr<char[]> copy(DuplicateAsCString(nullptr));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_STREQ(copy.get(), "");
    const char* source = "text";
    copy.reset(DuplicateAsCString(source));
    EXPECT_STREQ(copy.get(), "text");
    // Compares addresses, not characters: the copy must have its own buffer.
    EXPECT_NE(copy.get(), source);
}

TEST(CaptureObjectHelpers, ClampTakesTheMinimumFirstAndLetsNaNThrough)
{
    EXPECT_EQ(ClampParamValue(5.0, 0.0, 1.0), 1.0);
    EXPECT_EQ(ClampParamValue(-5.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(ClampParamValue(0.5, 0.0, 1.0), 0.5);
    // An inverted range shows the order: minimum 1 raises -5 to 1, then maximum 0 lowers it to 0.
    // Applying the maximum first would end at 1.
    EXPECT_EQ(ClampParamValue(-5.0, 1.0, 0.0), 0.0);
    EXPECT_TRUE(std::isnan(ClampParamValue(std::nan(""), 0.0, 1.0)));
}

} // namespace
} // namespace Corvel::DataModel

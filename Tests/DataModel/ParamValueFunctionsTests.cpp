#include "DataModel/ParamValueFunctions.h"

#include "DataModel/IConstParamInfo.h"
#include "Tests/Core/ProcessLocaleScope.h"
#include "Tests/Support/NonFiniteValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace DM = Corvel::DataModel::Objects;

namespace {

using Corvel::Test::kInf;
using Corvel::Test::kNaN;

TEST(ParseValue, ReadsByValueType)
{
    struct Case
    {
        const char* text;
        std::int32_t type;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"2.75 dB", DM::kParamReal, true, 2.75},
        {"-1e-3", DM::kParamReal, true, -1e-3},
        {"  7", DM::kParamReal, true, 7.0},
        {"7", 9, true, 7.0},
        {"2.75", DM::kParamInteger, true, 2.0},
        {"-12abc", DM::kParamInteger, true, -12.0},
        {"99999999999", DM::kParamInteger, true, 2147483647.0},
        {"-99999999999", DM::kParamInteger, true, -2147483648.0},
        {"yes", DM::kParamBoolean, true, 1.0},
        {"no", DM::kParamBoolean, true, 0.0},
        {"true", DM::kParamBinary, true, 1.0},
        {"false", DM::kParamBinary, true, 0.0},
        {"2", DM::kParamBoolean, true, 2.0},
        // Failures leave the value alone.
        {"Yes", DM::kParamBoolean, false, 5.0},
        {"yes ", DM::kParamBoolean, false, 5.0},
        {"yes", DM::kParamInteger, false, 5.0},
        {"", DM::kParamReal, false, 5.0},
        {"-", DM::kParamReal, false, 5.0},
        {".", DM::kParamReal, false, 5.0},
        {"nan", DM::kParamReal, false, 5.0},
        {"abc", DM::kParamInteger, false, 5.0},
    };
    for (const Case& c : cases)
    {
        double value = 5.0;
        EXPECT_EQ(DM::ParseValue(c.text, value, c.type), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    double value = 5.0;
    EXPECT_FALSE(DM::ParseValue(nullptr, value, DM::kParamReal));
    EXPECT_EQ(value, 5.0);
}

TEST(ParseValue, DecimalPointUnderACommaLocale)
{
    Corvel::Test::CProcessLocaleScope german(Corvel::Test::kCommaLocale);
    ASSERT_TRUE(german.IsActive());
    double value = 0.0;
    ASSERT_TRUE(DM::ParseValue("2.5", value, DM::kParamReal));
    EXPECT_EQ(value, 2.5);
    char* text = nullptr;
    DM::FormatValueByType(text, DM::kParamReal, 2.5);
    EXPECT_STREQ(text, "2.50");
    delete[] text;
}

TEST(FormatValueByType, WholeTypesWithoutDecimals)
{
    struct Case
    {
        std::int32_t type;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {DM::kParamBoolean, 1.0, "1"}, {DM::kParamInteger, 2.4, "2"}, {DM::kParamBinary, 0.0, "0"},
        {DM::kParamReal, 2.5, "2.50"}, {7, 1.0 / 3.0, "0.33"},       {DM::kParamReal, -1.7976931348623157e308, nullptr},
    };
    for (const Case& c : cases)
    {
        char* text = nullptr;
        DM::FormatValueByType(text, c.type, c.value);
        ASSERT_NE(text, nullptr);
        if (c.text != nullptr)
            EXPECT_STREQ(text, c.text);
        else
            EXPECT_EQ(std::string(text).size(), 1u + 309u + 3u);
        delete[] text;
    }
}

TEST(QuantizeParamValue, SnapsByType)
{
    struct Case
    {
        std::int32_t type;
        double value;
        double minimum;
        double maximum;
        double result;
    };
    const Case cases[] = {
        {DM::kParamBoolean, 0.5, 0.0, 1.0, 0.0},
        {DM::kParamBoolean, 0.5000001, 0.0, 1.0, 1.0},
        {DM::kParamBinary, 7.0, 2.0, 10.0, 10.0},
        {DM::kParamBinary, 6.0, 2.0, 10.0, 2.0},
        {DM::kParamInteger, 2.5, 0.0, 10.0, 3.0},
        {DM::kParamInteger, -2.5, 0.0, 10.0, -3.0},
        {DM::kParamInteger, 0.49999999999999994, 0.0, 10.0, 0.0},
        {DM::kParamInteger, 4503599627370497.0, 0.0, 1.0, 4503599627370497.0},
        {DM::kParamReal, 2.5, 0.0, 1.0, 2.5},
        {6, 2.5, 0.0, 1.0, 2.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DM::QuantizeParamValue(c.type, c.value, c.minimum, c.maximum), c.result) << c.type << " " << c.value;
    EXPECT_TRUE(std::isnan(DM::QuantizeParamValue(DM::kParamInteger, kNaN, 0.0, 1.0)));
}

TEST(RoundToSignificantDigits, RoundsToDigits)
{
    EXPECT_NEAR(DM::RoundToSignificantDigits(2, 211.47), 210.0, 1e-9);
    EXPECT_NEAR(DM::RoundToSignificantDigits(2, 447.21), 450.0, 1e-9);
    EXPECT_NEAR(DM::RoundToSignificantDigits(2, 945.74), 950.0, 1e-9);
    EXPECT_NEAR(DM::RoundToSignificantDigits(3, -0.123456), -0.123, 1e-12);
    EXPECT_EQ(DM::RoundToSignificantDigits(-1, 2.5), 3.0);
    EXPECT_EQ(DM::RoundToSignificantDigits(0, -2.5), -3.0);
    EXPECT_EQ(DM::RoundToSignificantDigits(3, 0.0), 0.0);
    EXPECT_TRUE(std::isnan(DM::RoundToSignificantDigits(3, kNaN)));
    // More digits than a double holds leave the value as it is.
    EXPECT_EQ(DM::RoundToSignificantDigits(400, 1.25), 1.25);
    EXPECT_EQ(DM::RoundToSignificantDigits(3, kInf), kInf);
}

TEST(RoundToInt32, SaturatesAndMapsNaNToZero)
{
    EXPECT_EQ(DM::RoundToInt32(2.5), 3);
    EXPECT_EQ(DM::RoundToInt32(-2.5), -3);
    EXPECT_EQ(DM::RoundToInt32(1e300), 2147483647);
    EXPECT_EQ(DM::RoundToInt32(-1e300), -2147483647 - 1);
    EXPECT_EQ(DM::RoundToInt32(kInf), 2147483647);
    EXPECT_EQ(DM::RoundToInt32(kNaN), 0);
}

} // namespace

#include "DataModel/CEnumToText.h"

#include "Tests/DataModel/DescriptorTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using Corvel::DataModel::Objects::CEnumToText;
using Corvel::DataModel::Objects::IParamValueToText;
using Corvel::Test::TextOf;

namespace {

TEST(CEnumToText, ShowsTheItemOfTheRoundedValue)
{
    const CEnumToText converter("Off;On", 0);
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "Off"},
        {0.6, "On"},
        {1.49, "On"},
        {-0.4, "Off"},
        {2.0, "Out Of Bounds"},
        {-0.6, "Out Of Bounds"},
        {std::numeric_limits<double>::quiet_NaN(), "Off"},
        {1e300, "Out Of Bounds"},
        {-1e300, "Out Of Bounds"},
        {std::numeric_limits<double>::infinity(), "Out Of Bounds"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(converter, c.value), c.text) << c.value;
}

TEST(CEnumToText, FirstIndexEmptyItemsAndOutOfBoundsText)
{
    CEnumToText converter("A;;C", 1);
    EXPECT_EQ(TextOf(converter, 1.0), "A");
    EXPECT_EQ(TextOf(converter, 2.0), "");
    EXPECT_EQ(TextOf(converter, 3.0), "C");
    EXPECT_EQ(TextOf(converter, 0.0), "Out Of Bounds");
    EXPECT_EQ(TextOf(converter, 4.0), "Out Of Bounds");
    converter.SetOutOfBoundsText("--");
    EXPECT_EQ(TextOf(converter, 4.0), "--");

    CEnumToText lowest("Low;High", -2147483647 - 1);
    EXPECT_EQ(TextOf(lowest, -2147483648.0), "Low");
    EXPECT_EQ(TextOf(lowest, 2147483647.0), "Out Of Bounds");

    const CEnumToText empty(nullptr, 0);
    EXPECT_EQ(TextOf(empty, 0.0), "Out Of Bounds");
}

TEST(CEnumToText, ReadsItemsOrIntegers)
{
    CEnumToText converter("Off;On", 0);
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"On", true, 1.0}, {"on", true, 1.0}, {"OFF", true, 0.0}, {"7", true, 7.0},
        {"-3x", true, -3.0}, {"Onn", false, 42.0}, {"", false, 42.0}, {"O", false, 42.0},
    };
    for (const Case& c : cases)
    {
        double value = 42.0;
        EXPECT_EQ(converter.TextToValue(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    double value = 42.0;
    EXPECT_FALSE(converter.TextToValue(nullptr, value));

    converter.SetCaseSensitive(true);
    EXPECT_FALSE(converter.TextToValue("on", value));
    EXPECT_EQ(value, 42.0);
    EXPECT_TRUE(converter.TextToValue("On", value));
    EXPECT_EQ(value, 1.0);

    const CEnumToText noItems("", 5);
    EXPECT_TRUE(noItems.TextToValue("12", value));
    EXPECT_EQ(value, 12.0);
}

TEST(CEnumToText, CloneAndSetItems)
{
    CEnumToText converter("No;Yes", 0);
    converter.SetOutOfBoundsText("?");
    converter.SetCaseSensitive(true);
    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    converter.SetItems("A;B;C", 10);
    EXPECT_EQ(converter.GetFirstIndex(), 10);
    EXPECT_EQ(TextOf(converter, 12.0), "C");
    EXPECT_EQ(TextOf(*clone, 1.0), "Yes");
    EXPECT_EQ(TextOf(*clone, 2.0), "?");
    double value = 0.0;
    EXPECT_FALSE(clone->TextToValue("yes", value));
}

} // namespace

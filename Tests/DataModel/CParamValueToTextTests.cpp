#include "DataModel/CParamValueToText.h"

#include "Tests/Core/ProcessLocaleScope.h"
#include "Tests/DataModel/DescriptorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using Corvel::DataModel::Objects::CParamValueToText;
using Corvel::DataModel::Objects::IParamValueToText;
using Corvel::DataModel::Objects::IsValidFormatSpec;
using Corvel::Test::CNotificationCounter;
using Corvel::Test::TextOf;

namespace {

struct NumberCase
{
    const char* format;
    bool si;
    int digits;
    bool dropZeros;
    bool space;
    double value;
    const char* text;
};

const NumberCase kNumberCases[] = {
    {"%.2f", true, -1, false, false, 1500.0, "1.50k"},
    {"%.2f", true, -1, true, false, 1500.0, "1.5k"},
    {"%.2f", true, -1, false, false, 0.0005, "0.50m"},
    {"%.2f", true, -1, false, false, 999.0, "999.00"},
    {"%.2f", true, -1, false, false, -5000.0, "-5000.00"},
    {"%.2f", true, -1, false, false, 0.0, "0.00"},
    // The decade is taken by floor: 0.002 shows its digits, not "0.00".
    {"%.2f", true, -1, false, false, 0.002, "2.00m"},
    {"%.2f", true, -1, false, false, 2.5e6, "2.50M"},
    {"%.2f", true, -1, false, false, 4.7e-9, "4.70n"},
    {"%.0f", true, -1, false, true, 5.0, "5 "},
    {"%.0f", true, -1, false, true, 5000.0, "5 k"},
    {"%.3f", false, 3, true, false, 1.5, "1.50"},
    {"%.3f", false, 3, true, false, 2.0, "2.00"},
    {"%.2f", false, -1, true, false, 2.0, "2"},
    {"%.2f", false, 2, false, false, 447.21, "450.00"},
    {"%.2f", false, -1, false, false, 2.5, "2.50"},
};

std::string Format(const NumberCase& c)
{
    CParamValueToText converter(c.format, c.si, "{value}");
    converter.SetSignificantDigits(c.digits);
    converter.SetRemoveTrailingZeros(c.dropZeros);
    converter.SetSpaceBeforePrefix(c.space);
    return TextOf(converter, c.value);
}

TEST(CParamValueToText, FormatsNumbersWithPrefixesDigitsAndZeros)
{
    for (const NumberCase& c : kNumberCases)
        EXPECT_EQ(Format(c), c.text) << c.format << " " << c.value;
}

TEST(CParamValueToText, NumbersIgnoreTheProcessLocale)
{
    Corvel::Test::CProcessLocaleScope german(Corvel::Test::kCommaLocale);
    ASSERT_TRUE(german.IsActive());
    for (const NumberCase& c : kNumberCases)
        EXPECT_EQ(Format(c), c.text) << c.format << " " << c.value;
    CParamValueToText converter("%.2f", true);
    double value = 0.0;
    ASSERT_TRUE(converter.TextToValue("2.5 kHz", value));
    EXPECT_DOUBLE_EQ(value, 2500.0);
}

TEST(CParamValueToText, RendersTemplates)
{
    struct Case
    {
        const char* textTemplate;
        const char* text;
    };
    const Case cases[] = {
        {"{value}", "2.50"},
        {"{{value}", "{value}"},
        {"a{{b", "a{b"},
        {"{foo} {value}", "{foo} 2.50"},
        {"Gain: {value} dB", "Gain: 2.50 dB"},
        {"{value}{value}", "2.502.50"},
        // An unclosed brace stays literal, once; later escapes still collapse.
        {"a{b", "a{b"},
        {"x{value", "x{value"},
        {"{value} {", "2.50 {"},
        {"x{value {{y", "x{value {y"},
        {"a{b{{c{{", "a{b{c{"},
        {"{value}{{{", "2.50{{"},
        // A token inside an unknown one is still replaced, and no text is repeated.
        {"{a{value}", "{a2.50"},
        {"{}", "{}"},
        {"", ""},
        {"}", "}"},
    };
    for (const Case& c : cases)
    {
        CParamValueToText converter("%.2f", false, c.textTemplate);
        EXPECT_EQ(TextOf(converter, 2.5), c.text) << c.textTemplate;
    }
}

TEST(CParamValueToText, ReadsTextWithPrefixes)
{
    struct Case
    {
        bool si;
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {true, "2.5 kHz", true, 2500.0},
        {true, "5 Hz", true, 5.0},
        {true, "1.5M", true, 1.5e6},
        {true, "3m", true, 0.003},
        {true, "-2 u", true, -2e-6},
        {true, "7T", true, 7e12},
        {false, "2.5 k", true, 2.5},
        {false, "1e3", true, 1000.0},
        // A failed parse leaves the caller's value alone, prefix or not.
        {true, "Gain", false, 42.0},
        {true, "k", false, 42.0},
        {true, "", false, 42.0},
        {true, "nan", false, 42.0},
        {false, "abc", false, 42.0},
    };
    for (const Case& c : cases)
    {
        CParamValueToText converter("%.2f", c.si);
        double value = 42.0;
        EXPECT_EQ(converter.TextToValue(c.text, value), c.ok) << c.text;
        EXPECT_NEAR(value, c.value, std::fabs(c.value) * 1e-12) << c.text;
    }
    CParamValueToText converter("%.2f", true);
    double value = 42.0;
    EXPECT_FALSE(converter.TextToValue(nullptr, value));
    EXPECT_EQ(value, 42.0);
}

TEST(CParamValueToText, FormatSpecsAreOnlyFlagsWidthAndPrecision)
{
    const char* valid[] = {nullptr, "", ".3", "+08.2", "-10", "#.0", " 5.1", "0", ".", "999.999"};
    for (const char* spec : valid)
        EXPECT_TRUE(IsValidFormatSpec(spec)) << (spec ? spec : "null");
    const char* hostile[] = {"1s", "0%n", "x.3", ".3f", "%", ".2.2", "*", "1234", ".1234",
                             "5l", "2$", ".2f%s", "1 s", "9999999999", "-.3e", "\n"};
    for (const char* spec : hostile)
        EXPECT_FALSE(IsValidFormatSpec(spec)) << spec;
}

TEST(CParamValueToText, SkinFormatSpecsNeverReachPrintfUnchecked)
{
    CParamValueToText converter("%.2f", false);
    CNotificationCounter changes(converter.GetEventProvider());

    converter.SetFormatSpec(".3");
    EXPECT_STREQ(converter.GetFormat(), "%.3f");
    EXPECT_STREQ(converter.GetFormatSpec(), ".3");
    EXPECT_EQ(changes.Take(), 1);

    for (const char* hostile : {"1s", "0%n", ".2f%s"})
    {
        converter.SetFormatSpec(".3");
        changes.Take();
        converter.SetFormatSpec(hostile);
        EXPECT_STREQ(converter.GetFormat(), "%.1f") << hostile;
        EXPECT_STREQ(converter.GetFormatSpec(), "") << hostile;
        EXPECT_EQ(changes.Take(), 1) << hostile;
        EXPECT_EQ(TextOf(converter, 1.25), "1.2") << hostile;
    }

    // An invalid spec on an empty one changes nothing.
    CParamValueToText fresh("%.2f", false);
    CNotificationCounter freshChanges(fresh.GetEventProvider());
    fresh.SetFormatSpec("x.3");
    EXPECT_STREQ(fresh.GetFormat(), "%.2f");
    EXPECT_EQ(freshChanges.GetCount(), 0);
}

TEST(CParamValueToText, SetFormatAcceptsOneFloatingConversionOnly)
{
    CParamValueToText converter("%.1f", false);
    CNotificationCounter changes(converter.GetEventProvider());

    converter.SetFormat("%.2f");
    EXPECT_STREQ(converter.GetFormatSpec(), ".2");
    EXPECT_EQ(changes.Take(), 1);
    converter.SetFormat("%.2f");
    EXPECT_EQ(changes.Take(), 0);
    converter.SetFormat("%f");
    EXPECT_STREQ(converter.GetFormatSpec(), "");
    EXPECT_EQ(TextOf(converter, 1.5), "1.500000");
    EXPECT_EQ(changes.Take(), 1);

    for (const char* hostile : {"%s", "%n", "%.2f%n", "%d", "%.2f %s", "abc", "%", "", "%*f", "%.2lf"})
    {
        converter.SetFormat(hostile);
        EXPECT_STREQ(converter.GetFormat(), "%f") << hostile;
    }
    converter.SetFormat(nullptr);
    EXPECT_STREQ(converter.GetFormat(), "%f");
    EXPECT_EQ(changes.Take(), 0);

    CParamValueToText built("%s", false);
    EXPECT_STREQ(built.GetFormat(), "%.1f");
    EXPECT_EQ(TextOf(built, 2.25), "2.2");
}

TEST(CParamValueToText, WidestAcceptedFormatFitsItsBuffer)
{
    CParamValueToText converter("%999.999f", false);
    EXPECT_STREQ(converter.GetFormat(), "%999.999f");
    const std::string text = TextOf(converter, -1.7976931348623157e308);
    EXPECT_EQ(text.size(), 1u + 309u + 1u + 999u);
    EXPECT_EQ(text.substr(0, 4), "-179");
}

TEST(CParamValueToText, SettersNotifyOnlyOnChange)
{
    CParamValueToText converter("%.2f", false);
    CNotificationCounter changes(converter.GetEventProvider());
    converter.SetUseSIPrefix(false);
    converter.SetSignificantDigits(-1);
    converter.SetRemoveTrailingZeros(false);
    converter.SetSpaceBeforePrefix(false);
    EXPECT_EQ(changes.Take(), 0);
    converter.SetUseSIPrefix(true);
    converter.SetSignificantDigits(3);
    converter.SetRemoveTrailingZeros(true);
    converter.SetSpaceBeforePrefix(true);
    EXPECT_EQ(changes.Take(), 4);
}

TEST(CParamValueToText, CloneCopiesSettingsButNotSpecOrListeners)
{
    CParamValueToText converter("%.1f", true, "<{value}>");
    converter.SetFormatSpec(".3");
    converter.SetSignificantDigits(2);
    converter.SetRemoveTrailingZeros(true);
    converter.SetSpaceBeforePrefix(true);
    CNotificationCounter changes(converter.GetEventProvider());

    std::unique_ptr<IParamValueToText> clone(converter.Clone());
    auto& copy = dynamic_cast<CParamValueToText&>(*clone);
    EXPECT_STREQ(copy.GetFormat(), "%.3f");
    EXPECT_STREQ(copy.GetFormatSpec(), "");
    EXPECT_EQ(TextOf(copy, 1234.0), TextOf(converter, 1234.0));
    EXPECT_EQ(TextOf(copy, 1234.0), "<1.2 k>");
    copy.SetUseSIPrefix(false);
    EXPECT_EQ(changes.GetCount(), 0);
}

} // namespace

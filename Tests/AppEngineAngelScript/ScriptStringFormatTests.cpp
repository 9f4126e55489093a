/*
 * Checks the script functions formatFloat, formatInt and formatUInt by running small scripts in an
 * engine harness. One test compares the results with the text printf gives, the other asks for
 * widths and precisions around the allowed limit. Both run once with native and once with generic
 * calling conventions.
 */
#include "Tests/AppEngineAngelScript/CASEngineHarness.h"

#include "AppEngineAngelScript/ScriptStringFormat.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

using Corvel::Test::CASEngineHarness;

namespace {

// The text printf makes of one value.
std::string Printed(const char* format, double value)
{
    // With a null buffer snprintf only returns the length, without the terminator.
    std::string text(std::snprintf(nullptr, 0, format, value), '\0');
    // The size includes the terminator, which lands on the string's own; passing size() alone
    // would cut off the last character.
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

struct SFormatCase
{
    const char* call;
    // Goes between double quotes in the script, so it must hold no quote or backslash.
    std::string text;
};

class ScriptStringFormat : public ::testing::TestWithParam<bool>
{
};

// The formatting functions give printf's text for the options, also where it is longer
// than the width and precision suggest.
TEST_P(ScriptStringFormat, FormatsWhatPrintfWould)
{
    CASEngineHarness harness(GetParam());
    ASSERT_TRUE(harness.initialised);
    // The first case has width 0 and precision 3 but needs 301 digits, a point and 3 decimals, 305
    // characters. The smallest int64 is written as a subtraction because its positive digits do
    // not fit a signed 64-bit literal; its 20 characters in a field of 30 leave 10 spaces.
    const SFormatCase cases[] = {
        {"formatFloat(1e300, \"\", 0, 3)", Printed("%.3f", 1e300)},
        {"formatFloat(-1e300, \"e\", 0, 300)", Printed("%.300e", -1e300)},
        {"formatFloat(1e300, \"l\", 400, 0)", Printed("%-400.0f", 1e300)},
        {"formatFloat(2.5, \"E\", 0, 2)", "2.50E+00"},
        {"formatFloat(-1.5, \"+0\", 10, 2)", "-000001.50"},
        {"formatFloat(-1e308 * 10, \"\", 6, 0)", "  -inf"},
        {"formatInt(-42, \"l\", 6)", "-42   "},
        {"formatInt(7, \"0\", 4)", "0007"},
        {"formatInt(255, \"H\", 0)", "FF"},
        {"formatInt(-9223372036854775807 - 1, \" \", 30)", std::string(10, ' ') + "-9223372036854775808"},
        {"formatUInt(18446744073709551615, \"+\", 0)", "18446744073709551615"},
        {"formatUInt(48879, \"h\", 8)", "    beef"},
    };
    for (const SFormatCase& item : cases)
    {
        EXPECT_TRUE(harness.Check(std::string("return ") + item.call + " == \"" + item.text + "\";")) << item.call;
    }
    EXPECT_TRUE(harness.Messages(0).empty());
}

// A field beyond the limit raises a script exception instead of allocating for it or
// writing past a buffer sized by an overflowed sum.
TEST_P(ScriptStringFormat, RefusesFieldsBeyondTheLimit)
{
    CASEngineHarness harness(GetParam());
    ASSERT_TRUE(harness.initialised);
    const std::string limit = std::to_string(Corvel::AngelScriptEngine::kScriptFormatFieldLimit);
    const std::string beyond = std::to_string(Corvel::AngelScriptEngine::kScriptFormatFieldLimit + 1);
    // The limit itself is still allowed, so the refusal has to start exactly one above it.
    EXPECT_TRUE(harness.Check("return formatInt(1, \"\", " + limit + ").length() == " + limit + ";"));
    // The values near 4294967296 would wrap when a little is added in 32 bits: 4294967280 + 16
    // gives 0.
    const std::string refused[] = {
        "formatInt(1, \"\", 4294967280)",
        "formatUInt(1, \"\", 4294967295)",
        "formatInt(1, \"\", " + beyond + ")",
        "formatFloat(1e300, \"\", 4294967290, 3)",
        "formatFloat(1, \"\", 0, 4294967295)",
        "formatFloat(1, \"\", 0, " + beyond + ")",
    };
    for (const std::string& call : refused)
    {
        // Drops the previous call's message, so that exactly one is expected below.
        harness.log.Clear();
        EXPECT_FALSE(harness.Run("string s = " + call + ";")) << call;
        const auto errors = harness.Messages(0);
        ASSERT_EQ(errors.size(), 1u) << call;
        EXPECT_EQ(errors[0].rfind("Exception: Format width or precision too large", 0), 0u) << errors[0];
    }
}

INSTANTIATE_TEST_SUITE_P(CallingConventions, ScriptStringFormat, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Generic" : "Native"; });

} // namespace

/*
 * Checks that a double is written with a decimal point even under a process locale with a decimal
 * comma. General notation gives up to 20 significant digits and fixed notation 20 decimals.
 */
#include "Core/FormatNumber.h"

#include "Core/CCharString.h"
#include "Tests/Core/ProcessLocaleScope.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

using Corvel::Core::CCharString;
using Corvel::Core::FormatNumber;

namespace {

TEST(FormatNumber, TwentySignificantDigitsInTheCLocale)
{
    Corvel::Test::CProcessLocaleScope german(Corvel::Test::kCommaLocale);
    // If the locale were not in force, the cases could pass even for code that follows it.
    ASSERT_TRUE(german.IsActive());
    struct Case
    {
        double value;
        bool fixed;
        const char* text;
    };
    const Case cases[] = {
        {1.0, false, "1"},
        {1.5, false, "1.5"},
        {2.0, false, "2"},
        {-12.25, false, "-12.25"},
        {0.1, false, "0.10000000000000000555"},
        {1.5, true, "1.50000000000000000000"},
        {1e21, false, "1e+21"},
    };
    for (const Case& c : cases)
    {
        // The old content shows that the result replaces the text and is not appended to it.
        CCharString text("previous");
        FormatNumber(c.value, text, c.fixed);
        EXPECT_STREQ(text.GetString(), c.text);
    }
}

TEST(FormatNumber, FixedNotationOfTheLargestDoubleFits)
{
    CCharString text;
    FormatNumber(DBL_MAX, text, true);
    // 309 integer digits, the point and 20 decimals.
    EXPECT_EQ(text.GetLength(), 309 + 1 + 20);
    // The sign adds one character, 331 instead of 330.
    FormatNumber(-DBL_MAX, text, true);
    EXPECT_EQ(text.GetLength(), 1 + 309 + 1 + 20);
}

} // namespace

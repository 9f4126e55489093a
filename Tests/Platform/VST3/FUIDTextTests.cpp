/*
 * Checks the text form of a class identifier in both directions. ToText must give 32 upper-case
 * hex digits with no braces or dashes, and FromText must take either case and turn down the
 * malformed texts listed below.
 */
#include <gtest/gtest.h>

#include "Platform/VST3/FUIDText.h"

namespace
{

constexpr VST3::Iid kClass{0xF3E2022D, 0xA2854F68, 0x9D9A9BD0, 0x1C3C1479};

TEST(FUIDText, WritesTheBytesInMemoryOrderAsUpperCaseHex)
{
    EXPECT_EQ(VST3::ToText(kClass), "F3E2022DA2854F689D9A9BD01C3C1479");
    EXPECT_EQ(VST3::ToText(VST3::Iid()), std::string(32, '0'));
}

TEST(FUIDText, ReadsEitherCaseBack)
{
    VST3::Iid id;
    ASSERT_TRUE(VST3::FromText("f3e2022da2854f689d9a9bd01c3c1479", id));
    EXPECT_TRUE(id == kClass);
}

TEST(FUIDText, RefusesAnythingButThirtyTwoHexDigitsAndKeepsTheIdentifier)
{
    const char* const hostile[] = {
        "",
        "F3E2022DA2854F689D9A9BD01C3C147",             // 31 digits
        "F3E2022DA2854F689D9A9BD01C3C14790",           // 33 digits
        "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}",      // registry form
        "G3E2022DA2854F689D9A9BD01C3C1479",            // not hex
        "F3E2022DA2854F689D9A9BD01C3C147 ",
    };
    for (const char* text : hostile)
    {
        // Each round starts from a valid identifier, so a parser that stored some digits before it
        // met the bad one would show up in the comparison.
        VST3::Iid id = kClass;
        EXPECT_FALSE(VST3::FromText(text, id)) << text;
        EXPECT_TRUE(id == kClass) << text;
    }
    VST3::Iid id = kClass;
    EXPECT_FALSE(VST3::FromText(nullptr, id));
}

} // namespace

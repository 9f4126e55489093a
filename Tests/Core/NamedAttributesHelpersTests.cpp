/*
 * Pins down what the attribute readers, the variable expansion and the prefix copy do with good
 * and malformed values. Most tests walk a table: each row's text is stored under the name "a",
 * read back with a default that no row yields by parsing, and streamed as the failure message. The
 * expansion tests check both the returned flag and the text left behind. The locale test changes
 * process-wide state and has to put it back before it ends.
 */
#include "Core/NamedAttributesHelpers.h"

#include "Core/CCharString.h"
#include "Core/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace Corvel::Containers {
namespace {

// Builds a set holding just the name "a". A null value is stored as well, so the null rows test a
// name without a value; a missing name is tested with an empty set.
CNamedAttributes One(const char* value)
{
    CNamedAttributes attributes;
    attributes.SetValue("a", value);
    return attributes;
}

TEST(NamedAttributesHelpersTests, BooleanReaders)
{
    // The two readers are not opposites: "TRUE", "yes" and " 1" are neither true nor false, so a
    // negated IsAttributeTrue does not mean false.
    const struct
    {
        const char* value;
        bool isTrue;
        bool isFalse;
    } cases[] = {
        {"true", true, false}, {"1", true, false},   {"false", false, true}, {"0", false, true},
        {"TRUE", false, false}, {"yes", false, false}, {" 1", false, false},   {"", false, false},
        {nullptr, false, false},
    };
    for (const auto& c : cases)
    {
        const CNamedAttributes attributes = One(c.value);
        EXPECT_EQ(IsAttributeTrue(attributes, "a"), c.isTrue) << (c.value ? c.value : "null");
        EXPECT_EQ(IsAttributeFalse(attributes, "a"), c.isFalse) << (c.value ? c.value : "null");
    }
    const CNamedAttributes none;
    EXPECT_FALSE(IsAttributeTrue(none, "a"));
    EXPECT_FALSE(IsAttributeFalse(none, "a"));

    const CNamedAttributes attributes = One("left");
    EXPECT_TRUE(GetAttributeEquals(attributes, "a", "left"));
    EXPECT_FALSE(GetAttributeEquals(attributes, "a", "Left"));
    EXPECT_FALSE(GetAttributeEquals(attributes, "a", nullptr));
    // A missing name reads as null, and null equals only null: asking for nullptr matches here,
    // asking for "" does not.
    EXPECT_TRUE(GetAttributeEquals(none, "a", nullptr));
    EXPECT_FALSE(GetAttributeEquals(none, "a", ""));
}

// Attribute values come from skin files: every malformed form falls back to the
// true/false words and then to the default.
TEST(NamedAttributesHelpersTests, IntegerReadersOnHostileValues)
{
    const struct
    {
        const char* value;
        // Expected from the reader that takes a leading number and ignores the rest: "12abc" gives
        // 12, and "0x10" gives 0 because the digits stop at the x.
        int loose;
        // Expected from the reader that wants the whole text used up, so even the space in "12 "
        // leads to the default. Overflow is not malformed for either reader: the value is clamped
        // to the int range.
        int strict;
    } cases[] = {
        {"12abc", 12, -7},
        {"12", 12, 12},
        {"-40", -40, -40},
        {"+5", 5, 5},
        {"true", 1, 1},
        {"false", 0, 0},
        {"FALSE", -7, -7},
        {"", -7, -7},
        {"abc", -7, -7},
        {"-", -7, -7},
        {"0x10", 0, -7},
        {"1e3", 1, -7},
        {"99999999999", 2147483647, 2147483647},
        {"-99999999999", -2147483647 - 1, -2147483647 - 1},
        {"12 ", 12, -7},
        {nullptr, -7, -7},
    };
    for (const auto& c : cases)
    {
        const CNamedAttributes attributes = One(c.value);
        const char* shown = c.value ? c.value : "null";
        EXPECT_EQ(GetIntAttribute(attributes, "a", -7), c.loose) << shown;
        EXPECT_EQ(GetIntAttributeStrict(attributes, "a", -7), c.strict) << shown;
    }
    // Another default than in the table shows that the caller's own value comes back for a missing
    // name.
    EXPECT_EQ(GetIntAttribute(CNamedAttributes(), "a", 9), 9);
}

// Runs the real-number readers under a locale that writes a decimal comma, to prove that the dot
// stays the decimal sign. "1,5" tells the readers apart: the loose one stops at the comma with
// 1.0, the strict one has ",5" left over and returns the default 2.5.
TEST(NamedAttributesHelpersTests, RealReadersUseTheCLocale)
{
    // A null name only queries the locale. The answer is copied into a string because the next
    // setlocale call may overwrite the buffer it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;

    const struct
    {
        const char* value;
        double loose;
        double strict;
    } cases[] = {
        {"0.5", 0.5, 0.5},     {"-2.25e1", -22.5, -22.5}, {"1,5", 1.0, 2.5}, {"3.5kHz", 3.5, 2.5},
        {"true", 1.0, 1.0},    {"false", 0.0, 0.0},       {"", 2.5, 2.5},    {"x", 2.5, 2.5},
        {"True", 2.5, 2.5},    {".", 2.5, 2.5},
    };
    for (const auto& c : cases)
    {
        const CNamedAttributes attributes = One(c.value);
        // Exact comparison is sound here: 0.5, -22.5, 3.5 and 2.5 have exact binary forms, in
        // float too.
        EXPECT_EQ(GetDoubleAttribute(attributes, "a", 2.5), c.loose) << c.value;
        EXPECT_EQ(GetDoubleAttributeStrict(attributes, "a", 2.5), c.strict) << c.value;
        EXPECT_EQ(GetFloatAttribute(attributes, "a", 2.5f), static_cast<float>(c.loose)) << c.value;
    }
    EXPECT_EQ(GetFloatAttribute(One("true"), "a", 7.0f), 1.0f);
    EXPECT_EQ(GetDoubleAttributeStrict(CNamedAttributes(), "a", 4.0), 4.0);

    // The checks above are EXPECTs because an ASSERT would return before this line and leave the
    // comma locale on for the tests that follow.
    std::setlocale(LC_ALL, previous.c_str());
    // Checked last, so a missing locale fails the test only after the rows have run and the old
    // locale is back.
    EXPECT_TRUE(german) << "de_DE.UTF-8 is missing: the comma-locale case did not run";
}

// By these rows a '#' must occur somewhere, or the fallback is returned. Hex digits are then read
// from the second character on, no digits count as 0, and the low 24 bits make the colour. "#F80"
// is 0x000F80: red 0, green 0x0F = 15, blue 0x80 = 128.
TEST(NamedAttributesHelpersTests, ColorReaderOnHostileValues)
{
    // Differs from black, which several malformed rows give, so falling back and reading 0 can be
    // told apart.
    const Core::CColor fallback(1, 2, 3);
    const struct
    {
        const char* value;
        Core::CColor expected;
    } cases[] = {
        {"#FF8000", Core::CColor(255, 128, 0)},
        {"#ff8000", Core::CColor(255, 128, 0)},
        {"#F80", Core::CColor(0, 15, 128)}, // no short form
        {"FF8000", fallback},                // no '#'
        {"", fallback},
        {"#", Core::CColor(0, 0, 0)},
        {"#GG0000", Core::CColor(0, 0, 0)},
        {"#12345678", Core::CColor(0x34, 0x56, 0x78)},
        {"#FFFFFFFFFFFFFFFFFFFFFFFF", Core::CColor(255, 255, 255)},
        {"x#FF8000", Core::CColor(0, 0, 0)}, // read from after the first character
        {"#00FF00 trailing", Core::CColor(0, 255, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetColorAttribute(One(c.value), "a", fallback), c.expected) << c.value;
    EXPECT_EQ(GetColorAttribute(CNamedAttributes(), "a", fallback), fallback);
}

// A reference whose name is unknown, empty or without a value stays in the text. In "$B$A$" the
// name B is unknown, so "$B" is kept and the second '$' is free to open "$A$", which gives "$B1".
TEST(NamedAttributesHelpersTests, ExpandVariablesTable)
{
    CNamedAttributes variables;
    variables.SetValue("A", "1");
    variables.SetValue("LONG", "a much longer value");
    variables.SetValue("SELF", "$A$");
    variables.SetValue("NOVALUE", nullptr);

    const struct
    {
        const char* text;
        const char* expected;
        bool replaced;
    } cases[] = {
        {"$A$-$A$", "1-1", true},
        {"$B$", "$B$", false},
        {"$B$A$", "$B1", true},
        {"$$", "$$", false},
        {"$", "$", false},
        {"no references", "no references", false},
        {"x$A$y$LONG$z", "x1ya much longer valuez", true},
        {"$SELF$", "$A$", true}, // a value is not expanded again
        {"$NOVALUE$", "$NOVALUE$", false},
        {"$A$$A$", "11", true},
        {"$A", "$A", false},
        {"", "", false},
    };
    for (const auto& c : cases)
    {
        Core::CCharString text(c.text);
        EXPECT_EQ(ExpandVariables(variables, text, '$'), c.replaced) << c.text;
        EXPECT_STREQ(text.GetString(), c.expected) << c.text;
    }

    // The delimiter is the caller's choice: with '%' the "$A$" is plain text.
    Core::CCharString other("%A%-$A$");
    EXPECT_TRUE(ExpandVariables(variables, other, '%'));
    EXPECT_STREQ(other.GetString(), "1-$A$");
}

// The limit counts the whole result, the text around the references included.
TEST(NamedAttributesHelpersTests, ExpandVariablesWithinStopsAtTheLimit)
{
    CNamedAttributes variables;
    variables.SetValue("A", "12345");
    const struct
    {
        const char* text;
        // Longest result allowed, itself included: "$A$$A$" grows to 2 x 5 = 10 characters, which
        // passes at 10 and fails at 9.
        std::size_t limit;
        const char* expected;
        bool replaced;
        // When set, the text keeps its references: "x$A$y" would need 1 + 5 + 1 = 7 characters, so
        // at 6 nothing is replaced. "$B$ is long" exceeds its limit of 3 from the start but is not
        // reported, as it has nothing to replace.
        bool tooLong;
    } cases[] = {
        {"$A$$A$", 10, "1234512345", true, false},
        {"$A$$A$", 9, "$A$$A$", false, true},
        {"x$A$y", 7, "x12345y", true, false},
        {"x$A$y", 6, "x$A$y", false, true},
        {"$B$ is long", 3, "$B$ is long", false, false},
    };
    for (const auto& c : cases)
    {
        Core::CCharString text(c.text);
        // Starts as the opposite of the expected flag, so a call that leaves it unwritten fails
        // the row.
        bool tooLong = !c.tooLong;
        EXPECT_EQ(ExpandVariablesWithin(variables, text, '$', c.limit, tooLong), c.replaced) << c.text << c.limit;
        EXPECT_EQ(tooLong, c.tooLong) << c.text << c.limit;
        EXPECT_STREQ(text.GetString(), c.expected) << c.text << c.limit;
    }
}

TEST(NamedAttributesHelpersTests, ExpandAllVariablesStoresOnlyChangedValues)
{
    CNamedAttributes variables;
    variables.SetValue("W", "640");
    CNamedAttributes attributes;
    attributes.SetValue("width", "$W$");
    attributes.SetValue("label", "$X$");
    attributes.SetValue("empty", nullptr);
    for (int i = 0; i < 30; ++i)
        attributes.SetValue(("w" + std::to_string(i)).c_str(), "$W$px");

    EXPECT_TRUE(ExpandAllVariables(variables, attributes, '$'));
    EXPECT_STREQ(attributes.GetValue("width"), "640");
    EXPECT_STREQ(attributes.GetValue("label"), "$X$");
    EXPECT_EQ(attributes.GetValue("empty"), nullptr);
    for (int i = 0; i < 30; ++i)
        EXPECT_STREQ(attributes.GetValue(("w" + std::to_string(i)).c_str()), "640px");
    // The 30 numbered names plus width, label and empty: expansion changes values and adds no
    // names.
    EXPECT_EQ(attributes.GetCount(), 33u);
    // A second run has nothing to do: X is still unknown and the other values hold no '$'.
    EXPECT_FALSE(ExpandAllVariables(variables, attributes, '$'));

    // A set expanded with itself as the variables.
    CNamedAttributes self;
    // Y holds no reference itself, so X ends as "y" whichever of the two is visited first.
    self.SetValue("X", "$Y$");
    self.SetValue("Y", "y");
    EXPECT_TRUE(ExpandAllVariables(self, self, '$'));
    EXPECT_STREQ(self.GetValue("X"), "y");
}

// Names that start with the prefix are copied without it. A name equal to the prefix would become
// empty and is skipped, and "uix" lacks the dot, so no "x" appears.
TEST(NamedAttributesHelpersTests, CopyAttributesWithPrefix)
{
    CNamedAttributes source;
    source.SetValue("ui.width", "10");
    source.SetValue("uix", "no");
    source.SetValue("ui.", "equal to the prefix");
    source.SetValue("ui.flag", nullptr);
    source.SetValue("other", "o");

    CNamedAttributes destination;
    CopyAttributesWithPrefix(source, destination, "ui.");
    EXPECT_EQ(destination.GetCount(), 2u);
    EXPECT_STREQ(destination.GetValue("width"), "10");
    // A missing name would read as null too; the count of 2 is what shows that "flag" was copied.
    EXPECT_EQ(destination.GetValue("flag"), nullptr);
    EXPECT_EQ(destination.GetValue("x"), nullptr);

    CNamedAttributes all;
    CopyAttributesWithPrefix(source, all, "");
    // An empty or null prefix cuts nothing, so all five names are copied whole, "ui." among them.
    EXPECT_EQ(all.GetCount(), 5u);
    CNamedAttributes allNull;
    CopyAttributesWithPrefix(source, allNull, nullptr);
    EXPECT_EQ(allNull.GetCount(), 5u);

    // Into itself: the stripped names join the set.
    CopyAttributesWithPrefix(source, source, "ui.");
    // The five old names stay and "width" and "flag" join them, although the set grows while it is
    // also the source.
    EXPECT_EQ(source.GetCount(), 7u);
    EXPECT_STREQ(source.GetValue("width"), "10");
    EXPECT_STREQ(source.GetValue("ui.width"), "10");
}

} // namespace
} // namespace Corvel::Containers

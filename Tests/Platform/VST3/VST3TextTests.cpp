/*
 * Pins down the conversion between UTF-8 text and String128, a fixed field of UTF-16 units that
 * also has to hold the terminator. CopyToString128 fills the field and reports whether the text
 * fitted, and ToUTF8 goes the other way until it meets a terminator or a unit limit. Tables run
 * each direction over plain, full and malformed input, and the last test chains the two.
 */
#include "Platform/VST3/VST3Text.h"

#include <gtest/gtest.h>

#include <string>

namespace VST3
{
namespace
{

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(VST3Text, CopiesTextsThatFitAString128WithTheirTerminator)
{
    const std::string grin = "\xF0\x9F\x98\x80"; // two UTF-16 units
    struct Case
    {
        const char* name;
        std::string utf8;
        bool fits;
        std::u16string expected;
    };
    // Room is counted in UTF-16 units, not in bytes or characters: 127 two-byte characters are 254
    // bytes and still fit, while 64 surrogate pairs take 128 units and leave no place for the
    // terminator. A text that is too long gives an empty field, not a shortened one.
    const Case cases[] = {
        {"empty", "", true, u""},
        {"plain", "Gain", true, u"Gain"},
        {"127 units", std::string(127, 'a'), true, std::u16string(127, u'a')},
        {"128 units", std::string(128, 'a'), false, u""},
        {"127 two-byte characters", Repeat("\xC3\xA9", 127), true, std::u16string(127, u'\u00e9')},
        {"63 surrogate pairs", Repeat(grin, 63), true, [] {
             std::u16string s;
             for (int i = 0; i < 63; ++i)
                 s += u"\U0001F600";
             return s;
         }()},
        {"64 surrogate pairs", Repeat(grin, 64), false, u""},
        {"invalid byte repaired", "a\xFF" "b", true, u"a\uFFFDb"},
        {"cut sequence repaired", "a\xC3", true, u"a\uFFFD"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        String128 field;
        // The filler makes leftovers visible; without it the check for a cleared rest could pass
        // on memory that happened to be zero.
        for (TChar& unit : field)
            unit = u'#';
        EXPECT_EQ(CopyToString128(c.utf8.c_str(), field), c.fits);
        EXPECT_EQ(std::u16string(field), c.expected);
        for (std::size_t i = c.expected.size(); i < kString128Units; ++i)
            ASSERT_EQ(field[i], 0) << "the rest of the field is cleared, unit " << i;
    }
    String128 field;
    field[0] = u'x';
    // A null text counts as an empty one and succeeds, while a null field is a failure.
    EXPECT_TRUE(CopyToString128(nullptr, field));
    EXPECT_EQ(field[0], 0);
    EXPECT_FALSE(CopyToString128("a", nullptr));
}

TEST(VST3Text, ConvertsUTF16ToUTF8UpToTheTerminatorOrTheLimit)
{
    struct Case
    {
        const char* name;
        std::u16string text;
        std::size_t maxUnits;
        std::string expected;
    };
    // The text with an embedded zero needs its explicit length of 5, or the string itself would
    // end after "ab". Half a surrogate pair, whether alone or cut off by the limit, becomes
    // U+FFFD, the bytes EF BF BD.
    const Case cases[] = {
        {"plain", u"Gain", 128, "Gain"},
        {"stops at the terminator", std::u16string(u"ab\0cd", 5), 128, "ab"},
        {"stops at the limit", u"abcdef", 3, "abc"},
        {"two-byte and three-byte characters", u"\u00e9\u20ac", 128, "\xC3\xA9\xE2\x82\xAC"},
        {"surrogate pair", u"\U0001F600", 128, "\xF0\x9F\x98\x80"},
        {"lone high surrogate", std::u16string(1, char16_t(0xD83D)) + u"a", 128, "\xEF\xBF\xBD" "a"},
        {"lone low surrogate", std::u16string(1, char16_t(0xDE00)), 128, "\xEF\xBF\xBD"},
        {"pair cut by the limit", u"a\U0001F600", 2, "a\xEF\xBF\xBD"},
        {"zero limit", u"abc", 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::u16string terminated = c.text;
        terminated.push_back(0);
        EXPECT_EQ(ToUTF8(terminated.data(), c.maxUnits), c.expected);
    }
    EXPECT_EQ(ToUTF8(nullptr), "");
}

TEST(VST3Text, TextsSurviveTheRoundTrip)
{
    for (const char* text : {"Ferrand's Strumfold", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "\xF0\x9F\x8E\xB8 Guitar"})
    {
        String128 field;
        ASSERT_TRUE(CopyToString128(text, field));
        EXPECT_EQ(ToUTF8(field), text);
    }
}

} // namespace
} // namespace VST3

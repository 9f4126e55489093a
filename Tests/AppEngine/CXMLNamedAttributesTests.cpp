/*
 * Checks that UTF-16 names and values passed to SetXMLValue can be read back through GetValue as
 * UTF-8 char text. The tests fill a fresh attribute set, then compare the stored bytes with
 * hand-written UTF-8, going through ValueOf where a null would break a string comparison. Names
 * are converted like values, so a lookup must use the UTF-8 form of the name. The later tests
 * cover broken surrogates, long texts and the independence of copies.
 */
#include "AppEngine/CXMLNamedAttributes.h"

#include <gtest/gtest.h>

#include <string>

namespace Corvel::AppEngine {
namespace {

// Building a std::string from a null pointer is undefined, so null is turned into a visible
// marker. Where null itself is the expected result, the tests call GetValue directly.
std::string ValueOf(const CXMLNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetValue(name);
    return value ? value : "<null>";
}

TEST(CXMLNamedAttributesTests, StoresReaderTextsAsSetValueWould)
{
    CXMLNamedAttributes attributes;
    attributes.SetXMLValue(u"width", u"120");
    attributes.SetXMLValue(u"width", u"240");
    // An empty or null name stores nothing, while a null value still makes an entry. The count is
    // therefore 3: width (its second value replaced the first), bare and empty.
    attributes.SetXMLValue(u"", u"lost");
    attributes.SetXMLValue(nullptr, u"lost");
    attributes.SetXMLValue(u"bare", nullptr);
    attributes.SetXMLValue(u"empty", u"");

    EXPECT_EQ(attributes.GetCount(), 3u);
    EXPECT_EQ(ValueOf(attributes, "width"), "240");
    EXPECT_EQ(attributes.GetValue("bare"), nullptr);
    EXPECT_EQ(ValueOf(attributes, "empty"), "");
    EXPECT_EQ(attributes.GetValue(""), nullptr);
}

TEST(CXMLNamedAttributesTests, ConvertsToUtf8WhateverTheLocale)
{
    struct SCase
    {
        const char16_t* text;
        const char* utf8;
    };
    // U+07FF is the last character that fits two bytes (DF BF) and U+0800 the first that needs
    // three (E0 A0 80). The expected literals are split because a hex escape would otherwise take
    // in a following hex digit such as b, c or 5.
    const SCase cases[] = {
        {u"caf\u00E9", "caf\xC3\xA9"},
        {u"\u20AC5", "\xE2\x82\xAC" "5"},
        {u"\U0001F3B8", "\xF0\x9F\x8E\xB8"}, // a surrogate pair in the reader's text
        {u"a\u07FFb\u0800c", "a\xDF\xBF" "b\xE0\xA0\x80" "c"},
    };
    for (const SCase& c : cases)
    {
        CXMLNamedAttributes attributes;
        // The same text serves as name and value, so the lookup by c.utf8 fails if either one is
        // converted wrongly.
        attributes.SetXMLValue(c.text, c.text);
        EXPECT_EQ(ValueOf(attributes, c.utf8), c.utf8);
    }
}

// The library's own converter swallows the character after a lone high surrogate and
// throws on one at the end; neither may reach the attribute set.
TEST(CXMLNamedAttributesTests, UnpairedSurrogatesBecomeReplacementCharacters)
{
    const char16_t highThenLetter[] = {u'a', 0xD800, u'b', 0};
    const char16_t highAtEnd[] = {u'a', 0xDBFF, 0};
    const char16_t lowAlone[] = {0xDC00, u'z', 0};
    const char16_t twoHighs[] = {0xD800, 0xD800, 0xDC00, 0};

    CXMLNamedAttributes attributes;
    attributes.SetXMLValue(u"a", highThenLetter);
    attributes.SetXMLValue(u"b", highAtEnd);
    attributes.SetXMLValue(u"c", lowAlone);
    attributes.SetXMLValue(u"d", twoHighs);

    EXPECT_EQ(ValueOf(attributes, "a"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(ValueOf(attributes, "b"), "a\xEF\xBF\xBD");
    EXPECT_EQ(ValueOf(attributes, "c"), "\xEF\xBF\xBD" "z");
    // The first D800 has no low half after it and becomes EF BF BD. The second pairs with DC00 to
    // give U+10000, which is F0 90 80 80.
    EXPECT_EQ(ValueOf(attributes, "d"), "\xEF\xBF\xBD\xF0\x90\x80\x80");
}

// Texts around the size that is converted without a heap buffer, in one- and two-byte
// characters, so that a wrong length check shows as a cut or overrun text.
TEST(CXMLNamedAttributesTests, LongTextsKeepEveryCharacter)
{
    // 63 and 64 two-byte characters take 126 and 128 bytes, close to the 127 to 129 bytes of the
    // longer one-byte texts.
    for (const std::size_t count : {63u, 64u, 127u, 128u, 129u, 5000u})
    {
        const std::u16string ascii(count, u'x');
        std::u16string twoByte(count, u'\u00E9');
        std::string twoByteUtf8;
        for (std::size_t i = 0; i < count; ++i)
            twoByteUtf8 += "\xC3\xA9";

        CXMLNamedAttributes attributes;
        attributes.SetXMLValue(u"ascii", ascii.c_str());
        attributes.SetXMLValue(twoByte.c_str(), twoByte.c_str());
        EXPECT_EQ(ValueOf(attributes, "ascii"), std::string(count, 'x')) << count;
        EXPECT_EQ(ValueOf(attributes, twoByteUtf8.c_str()), twoByteUtf8) << count;
    }
}

TEST(CXMLNamedAttributesTests, CopiesAsNamedAttributes)
{
    CXMLNamedAttributes attributes;
    attributes.SetXMLValue(u"ui.width", u"10");
    attributes.SetXMLValue(u"id", u"knob");

    CXMLNamedAttributes copy(attributes);
    // The source changes after the copy was made; "knob" in the copy shows that it holds its own
    // text. The assignment below then brings in "slider".
    attributes.SetXMLValue(u"id", u"slider");
    EXPECT_EQ(copy.GetCount(), 2u);
    EXPECT_EQ(ValueOf(copy, "id"), "knob");
    EXPECT_EQ(ValueOf(copy, "ui.width"), "10");

    copy = attributes;
    EXPECT_EQ(ValueOf(copy, "id"), "slider");
}

} // namespace
} // namespace Corvel::AppEngine

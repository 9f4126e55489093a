/*
 * Compares the XML escaper's output with a table of expected texts, then fixes which inputs give a
 * null pointer and which an empty text. A non-null result is an array the caller owns, so each
 * test frees it with delete[].
 */
#include "Core/XmlEscape.h"

#include <gtest/gtest.h>

namespace {

using Corvel::Core::EscapeXmlText;

TEST(XmlEscape, EscapesMarkupControlsAndForgedReferences)
{
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    // Adjacent literals such as "\x01" "b" are kept apart because a hexadecimal escape takes in
    // every hex digit that follows and would swallow the b.
    const Case cases[] = {
        {"a<b", "a&lt;b"},
        {"\"", "&quot;"},
        {"'", "&apos;"},
        {"a&b", "a&amp;b"},
        {">", "&gt;"},
        {"a\tb", "a&#x09;b"},
        {"\n\r", "&#x0A;&#x0D;"},
        {"a\x01" "b\x1F" "c", "abc"},
        {"\x7F", "\x7F"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        // Existing hexadecimal references stay; anything that only looks like one does not.
        {"&#x41;", "&#x41;"},
        {"x&#x10FFFF;y", "x&#x10FFFF;y"},
        {"&#x41;&#x42;", "&#x41;&#x42;"},
        {"&#x;", "&amp;#x;"},
        {"&#x41", "&amp;#x41"},
        {"&#x", "&amp;#x"},
        {"&#xZZ;", "&amp;#xZZ;"},
        {"&#x1234567;", "&amp;#x1234567;"},
        {"&#x0;", "&amp;#x0;"},
        {"&#x110000;", "&amp;#x110000;"},
        {"&#x41<b>;", "&amp;#x41&lt;b&gt;;"},
        {"&#65;", "&amp;#65;"},
        {"&amp;", "&amp;amp;"},
    };
    for (const Case& c : cases)
    {
        char* escaped = EscapeXmlText(c.text);
        ASSERT_NE(escaped, nullptr) << c.text;
        EXPECT_STREQ(escaped, c.escaped) << c.text;
        delete[] escaped;
    }
}

TEST(XmlEscape, NullAndEmptyGiveNull)
{
    EXPECT_EQ(EscapeXmlText(nullptr), nullptr);
    EXPECT_EQ(EscapeXmlText(""), nullptr);
}

TEST(XmlEscape, OnlyDroppedBytesGiveAnEmptyText)
{
    // The input is not empty, so the result is an allocated "" and not null.
    char* escaped = EscapeXmlText("\x01\x02");
    ASSERT_NE(escaped, nullptr);
    EXPECT_STREQ(escaped, "");
    delete[] escaped;
}

} // namespace

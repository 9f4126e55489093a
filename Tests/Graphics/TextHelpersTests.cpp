/*
 * Checks the UTF-8 helpers on composed, decomposed and broken text by running byte strings through
 * them and comparing the resulting bytes. OSXToPrecomposedUTF8 refuses malformed bytes, while
 * ComposeTextInto, ComposeUTF8Text and the case functions put a replacement character in their
 * place. Buffers handed back through a pointer are released here with delete[], while the one
 * inside a CComposedText holder goes through FreeArray.
 */
#include "Graphics/TextHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel::Graphics;

TEST(OSXToPrecomposedUTF8, ComposesValidTextAndRefusesInvalidText)
{
    struct Case
    {
        const char* text;
        bool result;
        const char* expected; // null: no buffer
    };
    const std::vector<Case> cases = {
        {"e\xCC\x81", true, "\xC3\xA9"},                   // e + combining acute
        {"abc", true, "abc"},
        {"", true, ""},
        {"A\xCC\x8A" "ngstr\xC3\xB6m", true, "\xC3\x85ngstr\xC3\xB6m"},
        {"\xC3\xA9", true, "\xC3\xA9"},                    // already composed
        {"\xFF", false, nullptr},
        {"ab\xE2\x82", false, nullptr},                    // cut sequence
        {nullptr, true, nullptr},
    };
    for (const Case& c : cases)
    {
        // The pointer starts as a non-null junk value, so the null checks pass only if the
        // function itself clears it, both on refused bytes and on null text.
        char* out = reinterpret_cast<char*>(1);
        EXPECT_EQ(OSXToPrecomposedUTF8(c.text, &out), c.result) << (c.text ? c.text : "(null)");
        if (c.expected == nullptr)
            EXPECT_EQ(out, nullptr);
        else
            EXPECT_STREQ(out, c.expected);
        delete[] out;
    }
}

TEST(ComposeTextInto, RepairsInvalidTextSoCairoOnlySeesValidUTF8)
{
    CComposedText holder;
    EXPECT_STREQ(ComposeTextInto(holder, "e\xCC\x81t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    // The literal is split because a hex escape swallows every hex digit after it, so FF followed
    // directly by c would be read as one escape.
    EXPECT_STREQ(ComposeTextInto(holder, "ab\xFF" "c"), "ab\xEF\xBF\xBD" "c");
    // Half a two-byte sequence at the end, as a byte-wise cut leaves it.
    EXPECT_STREQ(ComposeTextInto(holder, "\xCE\xA3\xCE"), "\xCE\xA3\xEF\xBF\xBD");
    EXPECT_STREQ(ComposeTextInto(holder, nullptr), "");
    // Null text reads back as an empty string without a buffer being held, so FreeArray must also
    // accept an empty holder.
    EXPECT_EQ(holder.buffer, nullptr);
    FreeArray(holder);
    EXPECT_EQ(holder.buffer, nullptr);

    char* out = nullptr;
    EXPECT_TRUE(ComposeUTF8Text("\xFF", &out));
    EXPECT_STREQ(out, "\xEF\xBF\xBD");
    delete[] out;
}

TEST(CaseConversion, ConvertsWholeCodePointsAndRepairsFirst)
{
    struct Case
    {
        const char* text;
        const char* lower;
        const char* upper;
    };
    const std::vector<Case> cases = {
        {"Low Cut", "low cut", "LOW CUT"},
        {"\xC3\x84rger", "\xC3\xA4rger", "\xC3\x84RGER"},                              // Ärger
        {"\xCE\xA3\xCF\x85\xCF\x87\xCE\xBD\xCF\x8C", "\xCF\x83\xCF\x85\xCF\x87\xCE\xBD\xCF\x8C", // Συχνό
         "\xCE\xA3\xCE\xA5\xCE\xA7\xCE\x9D\xCE\x8C"},
        {"stra\xC3\x9F" "e", "stra\xC3\x9F" "e", "STRASSE"},
        {"a\xFF", "a\xEF\xBF\xBD", "A\xEF\xBF\xBD"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        // Case mapping is not one letter to one letter: the sharp s stays itself in lower case but
        // becomes SS in upper case.
        const std::unique_ptr<char[]> lower(ToLowerCase(c.text));
        const std::unique_ptr<char[]> upper(ToUpperCase(c.text));
        EXPECT_STREQ(lower.get(), c.lower) << c.text;
        EXPECT_STREQ(upper.get(), c.upper) << c.text;
    }
    const std::unique_ptr<char[]> none(ToUpperCase(nullptr));
    EXPECT_STREQ(none.get(), "");
}

TEST(WithoutLastCodePoint, DropsAWholeSequence)
{
    // The result is the number of bytes to keep: a one-byte letter plus a two-byte one is 3 bytes
    // and leaves 1.
    EXPECT_EQ(WithoutLastCodePoint(""), 0u);
    EXPECT_EQ(WithoutLastCodePoint("ab"), 1u);
    EXPECT_EQ(WithoutLastCodePoint("a\xCE\xA3"), 1u);
    EXPECT_EQ(WithoutLastCodePoint("\xE2\x82\xAC"), 0u);
    EXPECT_EQ(WithoutLastCodePoint("x\xF0\x9F\x8E\xB8"), 1u);
}

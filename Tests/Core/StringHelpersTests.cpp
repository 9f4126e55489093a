/*
 * Holds the C-string helpers to exact results at their edges: null and empty text, starts past the
 * end, numbers that overflow or stop early, and patterns that need a second try. Most tests walk a
 * table and stream the row's text on failure. The number parsers return the characters consumed
 * and write the value through a reference, so both are checked. The wildcard matcher is tested
 * against hand-written rows and then against a simple recursive matcher on random input.
 */
#include "Core/StringHelpers.h"

#include "Core/CCharString.h"
#include "Tests/Core/ProcessLocaleScope.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace Core = Corvel::Core;

namespace {

// Null counts as empty and has length 0, yet StringsEqual keeps null and "" apart.
TEST(StringHelpers, NullSafeBasics)
{
    EXPECT_TRUE(Core::IsEmptyString(nullptr));
    EXPECT_TRUE(Core::IsEmptyString(""));
    EXPECT_FALSE(Core::IsEmptyString("a"));
    EXPECT_EQ(Core::SafeStringLength(nullptr), 0u);
    EXPECT_EQ(Core::SafeStringLength("abc"), 3u);
    EXPECT_TRUE(Core::StringsEqual(nullptr, nullptr));
    EXPECT_FALSE(Core::StringsEqual(nullptr, ""));
    EXPECT_FALSE(Core::StringsEqual("", nullptr));
    EXPECT_TRUE(Core::StringsEqual("ab", "ab"));
    EXPECT_FALSE(Core::StringsEqual("ab", "aB"));
    EXPECT_STREQ(Core::NonNullString(nullptr), "");
    // Null in gives null out, not an empty copy, so a caller can tell "no text" from "empty text".
    EXPECT_EQ(Core::DuplicateString(nullptr), nullptr);
    EXPECT_EQ(Core::CommonPrefixLength("abcd", "abxy"), 2);
    EXPECT_EQ(Core::CommonPrefixLength("ab", "ab"), 2);
    EXPECT_EQ(Core::CommonPrefixLength(nullptr, "ab"), 0);
    EXPECT_TRUE(Core::HasWildcards("a?"));
    EXPECT_TRUE(Core::HasWildcards("*"));
    EXPECT_FALSE(Core::HasWildcards("abc"));
    EXPECT_FALSE(Core::HasWildcards(nullptr));
}

// The slot owns its buffer, and the new text may point into that same buffer. The helper has to
// copy first and free afterwards; the other order would read freed memory in the first two calls.
TEST(StringHelpers, ReplaceOwnedStringCopiesBeforeFreeing)
{
    char* slot = Core::DuplicateString("hello world");
    Core::ReplaceOwnedString(slot, slot);
    EXPECT_STREQ(slot, "hello world");
    Core::ReplaceOwnedString(slot, slot + 6);
    EXPECT_STREQ(slot, "world");
    // Null frees the text and leaves the slot null, a state from which the next call can fill it
    // again.
    Core::ReplaceOwnedString(slot, nullptr);
    EXPECT_EQ(slot, nullptr);
    Core::ReplaceOwnedString(slot, "x");
    EXPECT_STREQ(slot, "x");
    // The slot still owns an array here, hence delete[] and not delete.
    delete[] slot;
}

TEST(StringHelpers, SearchesFollowTheirStartRules)
{
    // Matches do not overlap: the search goes on behind each hit, so "aa" is counted at 0 and 2
    // but not at 1.
    EXPECT_EQ(Core::CountStringOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(Core::CountStringOccurrences("abc", ""), 0);
    EXPECT_EQ(Core::CountStringOccurrences(nullptr, "a"), 0);
    EXPECT_EQ(Core::CountStringOccurrences("abc", nullptr), 0);

    // The terminator can be searched for and is found at the index equal to the length.
    EXPECT_EQ(Core::FindChar("abc", '\0', 0), 3);
    EXPECT_EQ(Core::FindChar("abc", 'c', 3), -1);
    // Start 4 lies beyond the terminator, so the start must be checked against the length before a
    // character is read.
    EXPECT_EQ(Core::FindChar("abc", 'a', 4), -1);
    EXPECT_EQ(Core::FindChar(nullptr, 'a', 0), -1);

    // The match at 1 lies before the start, so the one at 3 is returned. Results count from the
    // beginning of the text, not from the start.
    EXPECT_EQ(Core::FindString("abcbc", "bc", 2), 3);
    EXPECT_EQ(Core::FindString("abc", "c", 3), -1);
    EXPECT_EQ(Core::FindString(nullptr, "", 0), -1);

    EXPECT_EQ(Core::FindFirstOf("abc;d", ";,", 0), 3);
    // With none of the characters left to find, the result is the length, 5, and not -1. A start
    // at the very end does give -1, as the "abc" case with start 3 shows.
    EXPECT_EQ(Core::FindFirstOf("abc;d", ";,", 4), 5);
    EXPECT_EQ(Core::FindFirstOf("abc", "xyz", 1), 3);
    EXPECT_EQ(Core::FindFirstOf("abc", "a", 3), -1);

    // The start is the highest index looked at: from 2, the 'a' at 3 is out of reach and 0 is
    // returned. A start of 0 means the end of the text, and so does a start past the end.
    EXPECT_EQ(Core::ReverseFindChar("abca", 'a', 0), 3);
    EXPECT_EQ(Core::ReverseFindChar("abca", 'a', 2), 0);
    EXPECT_EQ(Core::ReverseFindChar("abca", 'a', 9), 3);
    EXPECT_EQ(Core::ReverseFindChar("abca", 'z', 3), -1);
    EXPECT_EQ(Core::ReverseFindChar(nullptr, 'a', 3), -1);
}

TEST(StringHelpers, CaseChangesInPlace)
{
    // An array, as the helpers write in place. The two bytes C3 B6 are one UTF-8 letter outside
    // ASCII and must come through unchanged.
    char text[] = "hello, W\xC3\xB6rld";
    Core::MakeUpperString(text);
    EXPECT_STREQ(text, "HELLO, W\xC3\xB6RLD");
    char lower[] = "gain";
    Core::CapitalizeFirst(lower);
    EXPECT_STREQ(lower, "Gain");
    char empty[] = "";
    Core::CapitalizeFirst(empty);
    Core::MakeUpperString(nullptr);
    Core::CapitalizeFirst(nullptr);
    EXPECT_STREQ(empty, "");
}

TEST(StringHelpers, ParseIntOnHostileText)
{
    struct Case
    {
        const char* text;
        int base;
        // Characters used, with leading whitespace and sign: "\t-5" counts 3. An overflowing
        // number is consumed whole while its value is clamped, so "2147483648" gives 10 and
        // INT_MAX. "0x" in base 16 counts 1, since without a hex digit behind it only the 0 is a
        // number.
        int consumed;
        int value;
    };
    const Case cases[] = {
        {"", 10, 0, 0},
        {" ", 10, 0, 0},
        {"-", 10, 0, 0},
        {"+", 10, 0, 0},
        {"0x", 16, 1, 0},
        {"12abc", 10, 2, 12},
        {"\t-5", 10, 3, -5},
        {"2147483648", 10, 10, INT_MAX},
        {"-2147483649", 10, 11, INT_MIN},
        {"99999999999999999999999999", 10, 26, INT_MAX},
        {"-99999999999999999999999999", 10, 27, INT_MIN},
        {"1e3", 10, 1, 1},
        {"\xff\xfe", 10, 0, 0},
        {"7", 37, 0, 0},
        {"7", -2, 0, 0},
    };
    for (const Case& c : cases)
    {
        // No row expects 4321, so a row with value 0 also proves that the parser wrote the result
        // although it read nothing.
        int value = 4321;
        EXPECT_EQ(Core::ParseInt(c.text, value, c.base), c.consumed) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Null text is the exception: nothing is consumed and the output stays as it was.
    int untouched = 4321;
    EXPECT_EQ(Core::ParseInt(nullptr, untouched, 10), 0);
    EXPECT_EQ(untouched, 4321);
}

TEST(StringHelpers, ParseDoubleOnHostileTextInACommaLocale)
{
    Corvel::Test::CProcessLocaleScope german(Corvel::Test::kCommaLocale);
    // Without the comma locale the rows would prove nothing, so the test stops; the scope's
    // destructor still restores the old locale.
    ASSERT_TRUE(german.IsActive());
    struct Case
    {
        const char* text;
        // In " -2.25e1x" the space, the sign, "2.25" and "e1" make 1 + 1 + 4 + 2 = 8, and the x is
        // left. "1,5" stops at the comma after 1 character.
        int consumed;
        double value;
    };
    const Case cases[] = {
        {"", 0, 0.0},
        {".", 0, 0.0},
        {"-", 0, 0.0},
        {"e5", 0, 0.0},
        {"1,5", 1, 1.0},
        {"1.5", 3, 1.5},
        {" -2.25e1x", 8, -22.5},
        {"3.5kHz", 3, 3.5},
        {"\xff", 0, 0.0},
    };
    for (const Case& c : cases)
    {
        double value = 99.0;
        EXPECT_EQ(Core::ParseDouble(c.text, value), c.consumed) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // A number too large for a double is consumed whole and becomes infinity, where ParseInt
    // clamps to the largest int.
    double huge = 0.0;
    EXPECT_EQ(Core::ParseDouble("1e99999", huge), 7);
    EXPECT_TRUE(std::isinf(huge));
    double untouched = 99.0;
    EXPECT_EQ(Core::ParseDouble(nullptr, untouched), 0);
    EXPECT_EQ(untouched, 99.0);
}

TEST(StringHelpers, WildcardMatchTable)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        // When false, only ASCII letters are folded: C3 84 and C3 A4 are a capital and a small
        // letter in UTF-8 but stay different. '@' and '`' stay different too, although they lie 32
        // apart just like 'A' and 'a'.
        bool caseSensitive;
        // Where text and pattern agree up to this character, the rest is ignored: "abc.def"
        // matches "abc.xyz" under '.', while "abd.def" already differs before the dot. '\0' turns
        // this off.
        char separator;
        bool match;
    };
    // "aaab" against "*aab" needs a second try: with '*' empty, the pattern's 'b' meets the third
    // 'a', so '*' has to take one 'a' first. Null text behaves like empty text, while a null
    // pattern does not match "a".
    const Case cases[] = {
        {"A.TXT", "*.txt", false, '\0', true},
        {"A.TXT", "*.txt", true, '\0', false},
        {"", "*", true, '\0', true},
        {"", "", true, '\0', true},
        {"", "**", true, '\0', true},
        {"a", "", true, '\0', false},
        {"ac", "a?c", true, '\0', false},
        {"abc", "a?c", true, '\0', true},
        {"aaab", "*aab", true, '\0', true},
        {"abc.def", "abc.xyz", true, '.', true},
        {"abc.def", "abd.def", true, '.', false},
        {"bbAA", "*?", true, '\0', true},
        {"xyz", "*?", true, '\0', true},
        {"", "*?", true, '\0', false},
        {"aXbXc", "*X?", true, '\0', true},
        {"abcde", "a*c*e", true, '\0', true},
        {"abcd", "a*c*e", true, '\0', false},
        {"presets/rock/lead.xml", "*.xml", false, '\0', true},
        {"photo.JPG", "*.jpg", false, '\0', true},
        {"ctrl.gain", "ctrl.*", true, '\0', true},
        {"ctrl", "ctrl.*", true, '\0', false},
        {"\xC3\x84", "\xC3\xA4", false, '\0', false},
        {"[", "?", false, '\0', true},
        {"@", "`", false, '\0', false},
        {nullptr, "*", true, '\0', true},
        {"a", nullptr, true, '\0', false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Core::WildcardMatch(c.text, c.pattern, c.caseSensitive, c.separator), c.match)
            << (c.text ? c.text : "(null)") << " ~ " << (c.pattern ? c.pattern : "(null)");
    }
}

// Plain recursive definition of '*' and '?' to hold the matcher against.
bool ReferenceMatch(const char* text, const char* pattern)
{
    if (*pattern == '\0')
        return *text == '\0';
    // The star either stands for nothing, and the pattern moves on, or takes one character and
    // stays for more. Several stars multiply the paths, which is affordable only for short inputs.
    if (*pattern == '*')
        return ReferenceMatch(text, pattern + 1) || (*text != '\0' && ReferenceMatch(text + 1, pattern));
    // The rest of the pattern needs a character. This keeps '?' from matching the terminator and
    // text + 1 from running past it.
    if (*text == '\0')
        return false;
    return (*pattern == '?' || *pattern == *text) && ReferenceMatch(text + 1, pattern + 1);
}

TEST(StringHelpers, WildcardMatchAgreesWithTheDefinition)
{
    // The fixed seed repeats the same cases on each run. The standard defines the generator's
    // output, and plain modulo is used because the results of the library's distributions may
    // differ between platforms.
    std::mt19937 random(20240611u);
    const char textAlphabet[] = "ab";
    const char patternAlphabet[] = "ab*?";
    for (int round = 0; round < 20000; ++round)
    {
        // Lengths run from 0 to 6 here and from 0 to 5 for the pattern, so empty strings take
        // part.
        std::string text(random() % 7, 'a');
        for (char& c : text)
            c = textAlphabet[random() % 2];
        std::string pattern(random() % 6, 'a');
        for (char& c : pattern)
            c = patternAlphabet[random() % 4];
        ASSERT_EQ(Core::WildcardMatch(text.c_str(), pattern.c_str(), true, '\0'),
                  ReferenceMatch(text.c_str(), pattern.c_str()))
            << text << " ~ " << pattern;
    }
}

// A hit counts only if the separator or an end of the text stands on both sides. In "xab;ab" the
// first hit is inside a longer item and the search must go on to the second. An empty word is not
// found.
TEST(StringHelpers, ContainsWordFindsWholeItemsOnly)
{
    struct Case
    {
        const char* word;
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"gain", "level;gain;pan", true},
        {"gai", "level;gain", false},
        {"pan", "pan", true},
        {"level", "level;gain", true},
        {"ab", "xab;ab", true},
        {"ab", "aab", false},
        {"ab", "ab;", true},
        {"ab", ";abc", false},
        {"a", "", false},
        {"", "a;b", false},
        {nullptr, "a", false},
        {"a", nullptr, false},
        {"longer", "long", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Core::ContainsWord(c.word, c.text, ';'), c.found) << (c.word ? c.word : "(null)");
}

// Each wildcard of the source captures the part it matched, and the target's wildcards take these
// parts in order: "*.*.c" on "a.b.c" captures a and b, so "*-*" becomes "a-b".
TEST(StringHelpers, TranslateByWildcardsCarriesTheMatchedParts)
{
    struct Case
    {
        const char* text;
        const char* source;
        const char* target;
        char wildcard;
        bool single;
        const char* expected;
    };
    // A source that does not match still yields the target, with its wildcard filled by nothing:
    // "x*" fails on "abc" and "y*" becomes "y".
    const Case cases[] = {
        {"dsp.gain.value", "dsp.*.value", "ui.*.knob", '*', false, "ui.gain.knob"},
        {"ctrl.gain", "ctrl.*", "ui.*", '*', false, "ui.gain"},
        {"gain.value", "*.value", "*.knob", '*', false, "gain.knob"},
        {"a.b.c", "*.*.c", "*-*", '*', false, "a-b"},
        {"file1.txt", "file?.txt", "f?.bak", '?', true, "f1.bak"},
        {"axy", "a??", "b??", '?', true, "bxy"},
        {"same", "same", "other", '*', false, "other"},
        {"abc", "x*", "y*", '*', false, "y"},
        {"abc", "", "t", '*', false, "t"},
    };
    for (const Case& c : cases)
    {
        const Core::CCharString result =
            Core::TranslateByWildcards(c.text, c.source, c.target, c.wildcard, c.single);
        EXPECT_STREQ(result.GetString(), c.expected) << c.text << " " << c.source << " " << c.target;
    }
}

} // namespace

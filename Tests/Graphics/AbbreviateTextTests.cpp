/*
 * Checks with tables how texts are shortened to a number of bytes. SqueezeBlanks takes out blanks
 * and nothing else, so its result may stay too long; AbbreviateText goes on through less and less
 * dispensable bytes and finally cuts the end, so its result fits. A sweep over the maxima for one
 * text then checks the length reached.
 */
#include "Graphics/AbbreviateText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using Corvel::Graphics::AbbreviateText;
using Corvel::Graphics::SqueezeBlanks;

TEST(SqueezeBlanks, RemovesBlanksFromTheRightOnePerByteOfExcess)
{
    struct Case
    {
        const char* text;
        std::int32_t target;
        const char* expected;
    };
    // "aaa bbb cccc" has 12 bytes. A target of 11 is one byte of excess and costs the right blank;
    // a target of 10 costs both.
    const std::vector<Case> cases = {
        {"aaa bbb cccc", 11, "aaa bbbcccc"},
        {"aaa bbb cccc", 10, "aaabbbcccc"},
        {"aaa bbb cccc", 12, "aaa bbb cccc"},
        {"aaa bbb cccc", 40, "aaa bbb cccc"},
        {"aaa bbb cccc", -5, "aaabbbcccc"}, // blanks are all it removes
        {"a  b", 3, "a b"},                 // adjacent blanks: the right one goes first
        {" a ", 2, " a"},
        {"", 0, ""},
        {"", -3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqueezeBlanks(c.text, c.target), c.expected) << '"' << c.text << "\" to " << c.target;
    // A null text is treated as an empty one.
    EXPECT_EQ(SqueezeBlanks(nullptr, 3), "");
}

TEST(AbbreviateText, DropsTheLeastInformativeBytesFirst)
{
    struct Case
    {
        const char* what;
        const char* text;
        std::int32_t maximum;
        const char* expected;
    };
    // "Low Cut Freq" has 12 bytes and must lose 4: first both blanks, then the e of "Freq", then
    // the u of "Cut", which leaves "LowCtFrq". In the last case a cut at 3 would fall inside the
    // second letter, so only the first one's 2 bytes remain. The literal ending in 9F is split
    // because the e after it would otherwise be read as a further hex digit.
    const std::vector<Case> cases = {
        {"short text unchanged", "Hi", 5, "Hi"},
        {"exact fit unchanged, blanks kept", "Low Cut", 7, "Low Cut"},
        {"a blank is enough", "Low Cut", 6, "LowCut"},
        {"adjacent blanks: one goes", "A  B", 3, "A B"},
        {"inner vowels from the end, last y first", "Frequency", 6, "Freqnc"},
        {"vowels of the last word first, across words", "Low Cut Freq", 8, "LowCtFrq"},
        {"punctuation first", "Gain-dB", 6, "GaindB"},
        {"parentheses are not punctuation", "(Hz)", 3, "(H)"},
        {"repeated letters keep the first of the run", "Brrr", 2, "Br"},
        {"inner lower-case letters from the second-to-last", "Strng", 3, "Stg"},
        {"then the last letter", "Xz", 1, "X"},
        {"upper-case letters are only cut at the end", "ABCDEFGH", 3, "ABC"},
        {"upper-case vowels stay", "AEIOU", 2, "AE"},
        {"the first letter stays until the cut", "abc", 0, ""},
        {"negative maximum", "ab", -5, ""},
        {"bytes above 127 are never dropped alone",
         "Gr\xC3\xB6\xC3\x9F"
         "e",
         5, "G\xC3\xB6\xC3\x9F"},
        {"the cut does not split a sequence", "\xC3\x84\xC3\x96\xC3\x9C", 3, "\xC3\x84"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string result = AbbreviateText(c.text, c.maximum);
        EXPECT_EQ(result, c.expected);
        // An upper bound and not an equality, since keeping a multi-byte letter whole can leave
        // the result shorter. A negative maximum counts as 0.
        EXPECT_LE(static_cast<std::int64_t>(result.size()), std::max<std::int64_t>(c.maximum, 0));
    }
    EXPECT_EQ(AbbreviateText(nullptr, 4), "");
}

TEST(AbbreviateText, NeverExceedsTheMaximum)
{
    // Plain ASCII of 30 bytes, so no letter has to be kept whole and each smaller maximum can be
    // met exactly.
    const std::string text = "Pre-Delay (ms) Left  Channel 2";
    // Runs from -1 to 31, one step beyond both ends. From 30 on the text comes back as it was, its
    // double blank included.
    for (std::int32_t maximum = -1; maximum <= static_cast<std::int32_t>(text.size()) + 1; ++maximum)
    {
        const std::string result = AbbreviateText(text.c_str(), maximum);
        if (maximum >= static_cast<std::int32_t>(text.size()))
            EXPECT_EQ(result, text) << maximum;
        else
            EXPECT_EQ(static_cast<std::int32_t>(result.size()), std::max(maximum, 0))
                << maximum << ": " << result;
    }
}

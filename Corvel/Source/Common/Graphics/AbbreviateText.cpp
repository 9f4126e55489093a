#include "Graphics/AbbreviateText.h"

#include "Graphics/TextHelpers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Corvel::Graphics
{

namespace
{

// "C" locale classes, spelled out so that the process locale never changes the result;
// bytes at or above 128 belong to no class and are never dropped one by one.
bool IsLower(unsigned char c)
{
    return c >= 'a' && c <= 'z';
}
bool IsPunctuation(unsigned char c)
{
    const bool punct = (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
                       (c >= 0x7B && c <= 0x7E);
    return punct && c != '(' && c != ')';
}
bool IsVowel(unsigned char c)
{
    return c != 0 && std::strchr("aeiouy", c) != nullptr;
}
bool IsLowerOrPunctuation(unsigned char c)
{
    return IsLower(c) || IsPunctuation(c);
}

using Words = std::vector<std::string>;

// The pieces between blanks, empty ones included: n blanks give n + 1 pieces.
Words SplitAtBlanks(const std::string& text)
{
    Words words;
    std::size_t start = 0;
    for (std::size_t blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1)
        words.push_back(text.substr(start, blank - start));
    words.push_back(text.substr(start));
    return words;
}

// Removes, word by word from the last and each word from its end, the characters that
// drop(word, index) selects, until the excess is covered.
template <class Drop> void RemoveWhile(Words& words, std::int64_t& excess, Drop drop)
{
    for (auto word = words.rbegin(); word != words.rend() && excess > 0; ++word)
    {
        const std::string before = *word;
        for (std::size_t i = before.size(); i-- > 0 && excess > 0;)
        {
            if (drop(before, i))
            {
                word->erase(i, 1);
                --excess;
            }
        }
    }
}

// Step of inner and last lower-case letters and punctuation; the first character stays.
void RemoveInnerLetters(Words& words, std::int64_t& excess)
{
    for (auto word = words.rbegin(); word != words.rend() && excess > 0; ++word)
    {
        if (word->size() >= 3)
        {
            for (std::size_t i = word->size() - 1; i-- > 1 && excess > 0;)
            {
                if (IsLowerOrPunctuation(static_cast<unsigned char>((*word)[i])))
                {
                    word->erase(i, 1);
                    --excess;
                }
            }
        }
        if (excess > 0 && word->size() >= 2 && IsLowerOrPunctuation(static_cast<unsigned char>(word->back())))
        {
            word->pop_back();
            --excess;
        }
    }
}

} // namespace

std::string SqueezeBlanks(const char* text, std::int32_t target)
{
    const std::string source = text != nullptr ? text : "";
    std::int64_t excess = static_cast<std::int64_t>(source.size()) - target;

    // Two adjacent blanks keep an empty word between them, so each blank is one join.
    const Words words = SplitAtBlanks(source);

    std::string result = words.back();
    for (std::size_t i = words.size() - 1; i-- > 0;)
    {
        if (excess > 0)
            --excess;
        else
            result.insert(0, 1, ' ');
        result.insert(0, words[i]);
    }
    return result;
}

std::string AbbreviateText(const char* text, std::int32_t maximum)
{
    const std::string source = text != nullptr ? text : "";
    std::int64_t excess = static_cast<std::int64_t>(source.size()) - maximum;
    if (excess < 0)
        return source;
    const std::int64_t blanks = static_cast<std::int64_t>(std::count(source.begin(), source.end(), ' '));
    if (excess <= blanks)
        return SqueezeBlanks(source.c_str(), maximum);

    excess -= blanks;
    Words words = SplitAtBlanks(source);
    words.erase(std::remove(words.begin(), words.end(), std::string()), words.end());

    RemoveWhile(words, excess,
                [](const std::string& word, std::size_t i)
                { return IsPunctuation(static_cast<unsigned char>(word[i])); });
    RemoveWhile(words, excess,
                [](const std::string& word, std::size_t i)
                { return i > 0 && IsVowel(static_cast<unsigned char>(word[i])); });
    RemoveWhile(words, excess,
                [](const std::string& word, std::size_t i) {
                    return i > 0 && word[i] == word[i - 1] &&
                           IsLowerOrPunctuation(static_cast<unsigned char>(word[i]));
                });
    RemoveInnerLetters(words, excess);

    std::string result;
    for (const std::string& word : words)
        result += word;
    if (excess > 0)
    {
        const std::int64_t kept =
            std::max<std::int64_t>(static_cast<std::int64_t>(result.size()) - excess, 0);
        // The cut must not leave the start of a multi-byte UTF-8 sequence without its rest.
        result.resize(CodePointBoundary(result, static_cast<std::size_t>(kept)));
    }
    return result;
}

} // namespace Corvel::Graphics

#include "Core/StringHelpers.h"

#include "Core/CClassicLocaleScope.h"
#include "Core/CCharString.h"
#include "Core/CStringTokenizer.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Corvel::Core {

namespace {

int ClampToInt(std::size_t n)
{
    return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length of the part of s that takes part in matching: up to the NUL or the separator.
std::size_t MatchLength(const char* s, char separator)
{
    if (s == nullptr)
        return 0;
    if (separator == '\0')
        return std::strlen(s);
    const char* stop = std::strchr(s, separator);
    return stop != nullptr ? static_cast<std::size_t>(stop - s) : std::strlen(s);
}

} // namespace

bool IsEmptyString(const char* s)
{
    return s == nullptr || s[0] == '\0';
}

std::size_t SafeStringLength(const char* s)
{
    return s != nullptr ? std::strlen(s) : 0;
}

bool StringsEqual(const char* a, const char* b)
{
    if (a != nullptr && b != nullptr)
        return std::strcmp(a, b) == 0;
    return a == nullptr && b == nullptr;
}

const char* NonNullString(const char* s)
{
    return s != nullptr ? s : "";
}

char* DuplicateString(const char* s)
{
    if (s == nullptr)
        return nullptr;
    const std::size_t n = std::strlen(s) + 1;
    char* copy = new (std::nothrow) char[n];
    if (copy != nullptr)
        std::memcpy(copy, s, n);
    return copy;
}

void ReplaceOwnedString(char*& slot, const char* s)
{
    if (s == slot)
        return;
    // Copy before freeing: s may point into the old text.
    char* copy = DuplicateString(s);
    delete[] slot;
    slot = copy;
}

int CountStringOccurrences(const char* text, const char* pattern)
{
    if (text == nullptr || IsEmptyString(pattern))
        return 0;
    const std::size_t step = std::strlen(pattern);
    int count = 0;
    for (const char* hit = std::strstr(text, pattern); hit != nullptr; hit = std::strstr(hit + step, pattern))
        ++count;
    return count;
}

int FindChar(const char* s, char character, int start)
{
    if (s == nullptr)
        return -1;
    const std::size_t length = std::strlen(s);
    if (start < 0)
        start = 0;
    if (static_cast<std::size_t>(start) > length)
        return -1;
    // memchr over the NUL too, so that searching for '\0' finds the end.
    const void* hit = std::memchr(s + start, static_cast<unsigned char>(character), length - start + 1);
    return hit != nullptr ? static_cast<int>(static_cast<const char*>(hit) - s) : -1;
}

int FindString(const char* s, const char* pattern, int start)
{
    const std::size_t length = SafeStringLength(s);
    if (start < 0)
        start = 0;
    if (static_cast<std::size_t>(start) >= length || pattern == nullptr)
        return -1;
    const char* hit = std::strstr(s + start, pattern);
    return hit != nullptr ? static_cast<int>(hit - s) : -1;
}

int FindFirstOf(const char* s, const char* characters, int start)
{
    const std::size_t length = SafeStringLength(s);
    if (start < 0)
        start = 0;
    if (static_cast<std::size_t>(start) >= length)
        return -1;
    return start + ClampToInt(std::strcspn(s + start, NonNullString(characters)));
}

int ReverseFindChar(const char* s, char character, int start)
{
    if (s == nullptr)
        return -1;
    const int length = ClampToInt(std::strlen(s));
    if (start < 1 || start > length)
        start = length;
    for (int i = start; i >= 0; --i)
    {
        if (s[i] == character)
            return i;
    }
    return -1;
}

int CommonPrefixLength(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    int n = 0;
    while (a[n] != '\0' && a[n] == b[n])
        ++n;
    return n;
}

void MakeUpperString(char* s)
{
    if (s == nullptr)
        return;
    for (; *s != '\0'; ++s)
        *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}

void CapitalizeFirst(char* s)
{
    if (s != nullptr && s[0] != '\0')
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
}

int ParseInt(const char* s, int& value, int base)
{
    if (s == nullptr)
        return 0;
    if (base < 0 || base == 1 || base > 36)
    {
        value = 0;
        return 0;
    }
    char* end = const_cast<char*>(s);
    long parsed = 0;
    const locale_t classic = GetClassicLocale();
    if (classic != static_cast<locale_t>(0))
        parsed = strtol_l(s, &end, base, classic);
    else
        parsed = std::strtol(s, &end, base);
    const long consumed = end - s;
    if (consumed <= 0)
    {
        value = 0;
        return 0;
    }
    // Saturate rather than wrap: strtol already saturates at the limits of long.
    if (parsed > INT_MAX)
        parsed = INT_MAX;
    else if (parsed < INT_MIN)
        parsed = INT_MIN;
    value = static_cast<int>(parsed);
    return consumed > INT_MAX ? INT_MAX : static_cast<int>(consumed);
}

int ParseDouble(const char* s, double& value)
{
    if (s == nullptr)
        return 0;
    char* end = const_cast<char*>(s);
    double parsed = 0.0;
    const locale_t classic = GetClassicLocale();
    if (classic != static_cast<locale_t>(0))
    {
        parsed = strtod_l(s, &end, classic);
    }
    else
    {
        CClassicLocaleScope scope;
        parsed = std::strtod(s, &end);
    }
    const long consumed = end - s;
    if (consumed <= 0)
    {
        value = 0.0;
        return 0;
    }
    value = parsed;
    return consumed > INT_MAX ? INT_MAX : static_cast<int>(consumed);
}

bool HasWildcards(const char* s)
{
    return s != nullptr && std::strpbrk(s, "*?") != nullptr;
}

bool WildcardMatch(const char* text, const char* pattern, bool caseSensitive, char separator)
{
    const std::size_t textLength = MatchLength(text, separator);
    const std::size_t patternLength = MatchLength(pattern, separator);
    auto same = [caseSensitive](char a, char b) {
        return caseSensitive ? a == b : FoldAscii(a) == FoldAscii(b);
    };

    // Backtracking to the latest '*' only is complete: an earlier '*' could only
    // absorb text that the latest one can absorb as well.
    std::size_t t = 0;
    std::size_t p = 0;
    std::size_t afterStar = 0;
    std::size_t starText = 0;
    bool haveStar = false;
    while (t < textLength)
    {
        if (p < patternLength && pattern[p] == '*')
        {
            haveStar = true;
            afterStar = ++p;
            starText = t;
        }
        else if (p < patternLength && (pattern[p] == '?' || same(pattern[p], text[t])))
        {
            ++p;
            ++t;
        }
        else if (haveStar)
        {
            p = afterStar;
            t = ++starText;
        }
        else
        {
            return false;
        }
    }
    while (p < patternLength && pattern[p] == '*')
        ++p;
    return p == patternLength;
}

bool ContainsWord(const char* word, const char* text, char separator)
{
    if (IsEmptyString(word) || IsEmptyString(text))
        return false;
    const std::size_t wordLength = std::strlen(word);
    const std::size_t textLength = std::strlen(text);
    if (textLength < wordLength)
        return false;

    std::size_t offset = 0;
    while (offset < textLength)
    {
        const char* hit = std::strstr(text + offset, word);
        if (hit == nullptr)
            return false;
        const std::size_t i = static_cast<std::size_t>(hit - text);
        const std::size_t e = i + wordLength;
        const bool startsItem = i == 0 || text[i - 1] == separator;
        if (startsItem && (e == textLength || text[e] == separator))
            return true;
        offset = e;
    }
    return false;
}

CCharString TranslateByWildcards(const char* text, const char* sourcePattern,
                                 const char* targetPattern, char wildcard,
                                 bool singleCharacter)
{
    const CCharString textString(text);
    const CCharString sourceString(sourcePattern);
    const CCharString targetString(targetPattern);
    const int textLength = textString.GetLength();
    CStringTokenizer source(sourceString, wildcard);
    CStringTokenizer target(targetString, wildcard);
    CCharString result("");

    source.First();
    target.First();
    if (!source.IsEnd())
    {
        // p: where the text of the next wildcard begins; -1 when the text does not
        // hold the fixed part, so that nothing is carried over.
        const int first = textString.Find(source.GetString(), 0);
        int p = -1;
        if (first >= 0)
            p = first + source.GetLength();
        else if (source.IsEmpty())
            p = 0;
        source.Next();
        if (!source.IsEnd())
        {
            while (!target.IsEnd())
            {
                result.Append(target.GetString());
                int c = -1;
                if (singleCharacter)
                {
                    if (source.IsEmpty())
                        c = p + 1;
                    else if (p >= 0)
                        c = textString.Find(source.GetString(), p);
                }
                else
                {
                    if (source.IsEmpty())
                    {
                        source.Next();
                        if (!source.IsEnd())
                        {
                            target.Next();
                            continue;
                        }
                        c = textLength;
                    }
                    else
                    {
                        c = textString.Find(source.GetString(), p > 0 ? p : 0);
                    }
                }
                if (p >= 0 && c > p && c <= textLength)
                    result.AppendBytes(textString.GetString() + p, c - p);
                p = c >= 0 ? c + source.GetLength() : -1;
                source.Next();
                target.Next();
                if (source.IsEnd())
                    break;
            }
        }
    }
    for (; !target.IsEnd(); target.Next())
        result.Append(target.GetString());
    return result;
}

} // namespace Corvel::Core

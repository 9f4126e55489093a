/*
 * Exercises CCharString, a string that owns a character buffer or has none at all. GetBuffer
 * exposes that difference, while GetString hides it by returning an empty text instead of null.
 * GetCount includes the terminator and GetLength does not. Many tests pass the string's own text
 * back to it, since an operation that frees or overwrites the buffer too early would lose its
 * source. Others cover range rules, buffer ownership, number conversion under a foreign process
 * locale, and the number of allocations.
 */
#include "Core/CCharString.h"

#include "Tests/Core/ProcessLocaleScope.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

using Corvel::Core::CCharString;

namespace {

// Compares the text and its length. The length comes from strlen, so this does not suit text with
// embedded zeros.
void ExpectText(const CCharString& s, const char* text)
{
    ASSERT_NE(s.GetString(), nullptr);
    EXPECT_STREQ(s.GetString(), text);
    EXPECT_EQ(s.GetLength(), static_cast<std::int32_t>(std::strlen(text)));
}

TEST(CCharString, EmptyStringsYieldTheEmptyTextNeverNull)
{
    CCharString byDefault;
    CCharString fromNull(static_cast<const char*>(nullptr));
    CCharString cleared("abc");
    cleared.Clear(true);
    CCharString clearedKeeping("abc");
    clearedKeeping.Clear(false);
    for (const CCharString* s : {&byDefault, &fromNull, &cleared, &clearedKeeping})
    {
        ExpectText(*s, "");
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(static_cast<const char*>(*s)[0], '\0');
    }
    // Null input and Clear(true) leave no buffer, while Clear(false) keeps it. All of them still
    // read as "".
    EXPECT_EQ(fromNull.GetBuffer(), nullptr);
    EXPECT_EQ(cleared.GetBuffer(), nullptr);
    EXPECT_NE(clearedKeeping.GetBuffer(), nullptr);

    const CCharString copyOfEmpty(byDefault);
    // Copying an empty string creates a buffer that holds just the terminator, hence a count of 1.
    EXPECT_EQ(copyOfEmpty.GetCount(), 1);
    const CCharString fromEmptyText("");
    EXPECT_EQ(fromEmptyText.GetCount(), 1);
    EXPECT_EQ(fromEmptyText.GetCapacity(), 4);
}

TEST(CCharString, SetTextNullFreesTheBufferWhateverTheFlag)
{
    CCharString s("abcdef");
    s.SetText(nullptr, false);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetCount(), 0);
    ExpectText(s, "");
}

TEST(CCharString, AppendGrowsTheTextAndIgnoresEmptySources)
{
    CCharString s("xy");
    s.Append("abc");
    ExpectText(s, "xyabc");
    s.Append(static_cast<const char*>(nullptr));
    s.Append("");
    s.Append(CCharString());
    ExpectText(s, "xyabc");
    // The length is explicit, so the embedded zero is copied too: 5 + 4 = 9. The literal is split
    // because "\03" would be read as one octal escape.
    s.AppendBytes("12\0" "3", 4);
    EXPECT_EQ(s.GetLength(), 9);
    // Ten bytes, so that the terminator after the nine characters is compared as well.
    EXPECT_EQ(std::memcmp(s.GetBuffer(), "xyabc12\0" "3", 10), 0);
    // A negative length appends nothing.
    s.AppendBytes("zz", -1);
    EXPECT_EQ(s.GetLength(), 9);

    CCharString empty;
    empty.Append(CCharString());
    EXPECT_GE(empty.GetCount(), 1);
    ExpectText(empty, "");
}

TEST(CCharString, AppendingAStringToItselfDoublesIt)
{
    // Seven characters fill the capacity of 8 exactly, so the append must move the buffer.
    CCharString s("abcdefg");
    ASSERT_EQ(s.GetCapacity(), 8);
    s.Append(s);
    ExpectText(s, "abcdefgabcdefg");

    CCharString t("abcdefg");
    t.Append(t.GetString());
    ExpectText(t, "abcdefgabcdefg");

    CCharString u("abcdefg");
    // The source starts in the middle of the string's own buffer, so the tail "efg" must survive
    // the move.
    u.Append(u.GetString() + 4);
    ExpectText(u, "abcdefgefg");
}

TEST(CCharString, AssignmentsFromTheOwnTextKeepIt)
{
    CCharString s("abcdefghijklmnopqrstuvwxyz");
    const CCharString& self = s;
    s = self;
    ExpectText(s, "abcdefghijklmnopqrstuvwxyz");
    // A short tail of a long text lets the shrinking assignment reallocate.
    s = s.GetString() + 24;
    ExpectText(s, "yz");

    CCharString t("hello world");
    // Source and target are the same object. Index 6 is the 'w', and -1 as the last index means up
    // to the end.
    t.AssignSubString(t, 6, -1);
    ExpectText(t, "world");
    t.AssignLeft(t, 3);
    ExpectText(t, "wor");
}

TEST(CCharString, InsertFollowsThePositionRules)
{
    struct Case
    {
        const char* text;
        std::int32_t position;
        const char* expected;
    };
    // Positions from 0 to the length, here 4, are valid; any other position, or a null text,
    // leaves the string unchanged.
    const Case cases[] = {
        {"--", 2, "ab--cd"}, {"--", 0, "--abcd"}, {"--", 4, "abcd--"},
        {"--", 5, "abcd"},   {"--", -1, "abcd"},  {nullptr, 1, "abcd"},
    };
    for (const Case& c : cases)
    {
        CCharString s("abcd");
        s.Insert(c.text, c.position);
        EXPECT_STREQ(s.GetString(), c.expected) << c.position;
    }

    CCharString self("abcdefg");
    // The text splits after 'a', and the complete old text goes between: "a" + "abcdefg" +
    // "bcdefg".
    self.Insert(self, 1);
    ExpectText(self, "aabcdefgbcdefg");
}

TEST(CCharString, TruncateAndAssignLeftCutTheText)
{
    CCharString s("abcd");
    s.Truncate(10);
    ExpectText(s, "abcd");
    s.Truncate(2);
    ExpectText(s, "ab");
    // A negative length cuts everything, while one beyond the end, as above, changes nothing.
    s.Truncate(-4);
    ExpectText(s, "");

    CCharString left;
    left.AssignLeft(CCharString("abcdef"), 3);
    ExpectText(left, "abc");
    left.AssignLeft(CCharString("abc"), 52);
    ExpectText(left, "abc");
    left.AssignLeft(CCharString("abc"), 0);
    ExpectText(left, "");
    // Taking zero characters frees the buffer instead of keeping an empty one.
    EXPECT_EQ(left.GetBuffer(), nullptr);
}

TEST(CCharString, SubStringTakesAnInclusiveRange)
{
    struct Case
    {
        std::int32_t first;
        std::int32_t last;
        const char* expected;
    };
    // Both ends are included, so {1, 3} takes three characters. A last index of -1 or past the end
    // means the end of the text. A start at the length, or one after the last index, gives an
    // empty result.
    const Case cases[] = {{1, 3, "bcd"}, {2, -1, "cdef"}, {6, 8, ""}, {3, 1, ""}, {0, 99, "abcdef"}, {5, 5, "f"}};
    const CCharString source("abcdef");
    for (const Case& c : cases)
    {
        // The old content shows that the result is replaced even when the range is empty.
        CCharString result("previous");
        source.SubString(c.first, c.last, result);
        ExpectText(result, c.expected);
    }
}

TEST(CCharString, ReplaceSubstitutesNonOverlappingOccurrences)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
        std::int32_t count;
    };
    // The scan runs from left to right and resumes after each match: in "aaa" the first "aa"
    // becomes "b" and one 'a' remains, so the count is 1. An empty or null pattern matches
    // nothing.
    const Case cases[] = {
        {"abcabab", "ab", "x", "xcxx", 3},
        {"aaa", "a", "", "", 3},
        {"aaa", "aa", "b", "ba", 1},
        {"a.b.c", ".", "::", "a::b::c", 2},
        {"[*]", "[*]", "[]", "[]", 1},
        {"abc", "x", "y", "abc", 0},
        {"abc", "", "y", "abc", 0},
        {"abc", nullptr, "y", "abc", 0},
    };
    for (const Case& c : cases)
    {
        CCharString s(c.text);
        EXPECT_EQ(s.Replace(c.pattern, c.replacement), c.count) << c.text;
        ExpectText(s, c.expected);
        if (c.count > 0 && c.expected[0] != '\0')
        {
            // A replacement leaves a buffer of exactly the needed size. An empty result is
            // excluded because it has no buffer, as checked below.
            EXPECT_EQ(s.GetCapacity(), s.GetCount());
        }
    }

    CCharString emptied("aaa");
    emptied.Replace("a", "");
    EXPECT_EQ(emptied.GetBuffer(), nullptr);

    // Pattern and replacement may come from the string itself.
    CCharString self("a-b");
    // The pattern is "-b" and the replacement "a-b", both inside the buffer being rewritten. The
    // 'a' before the match stays, which gives "a" + "a-b".
    EXPECT_EQ(self.Replace(self.GetString() + 1, self.GetString()), 1);
    ExpectText(self, "aa-b");
}

TEST(CCharString, FindAndReverseFindScanAsStated)
{
    const CCharString abc("abc");
    // The terminator can be searched for and is found at the index equal to the length.
    EXPECT_EQ(abc.Find('\0', 0), 3);
    EXPECT_EQ(abc.Find('c', 3), -1);
    EXPECT_EQ(abc.Find('c', 4), -1);
    EXPECT_EQ(abc.Find('b'), 1);
    EXPECT_EQ(abc.Find("bc", 0), 1);
    EXPECT_EQ(abc.Find("bc", 2), -1);
    EXPECT_EQ(abc.Find("", 3), -1);

    const CCharString abca("abca");
    EXPECT_EQ(abca.ReverseFind('a', -1), 3);
    // The index is where the backward scan starts: from 2 it passes 'c' and 'b' and stops at 0. A
    // start of -1 or past the end scans from the last character.
    EXPECT_EQ(abca.ReverseFind('a', 2), 0);
    EXPECT_EQ(abca.ReverseFind('a', 99), 3);
    EXPECT_EQ(abca.ReverseFind('z'), -1);
    EXPECT_EQ(CCharString("abab").CountOccurrences("ab"), 2);
    // Matches do not overlap, so this is 2 and not 3.
    EXPECT_EQ(CCharString("aaaa").CountOccurrences("aa"), 2);
    EXPECT_EQ(CCharString("aaaa").CountOccurrences(""), 0);
}

TEST(CCharString, GetAtReturnsTheEmptyTextOutsideTheText)
{
    const CCharString abc("abc");
    EXPECT_EQ(abc.GetAt(0), abc.GetString());
    // The index equal to the length is still valid and points at the terminator inside the buffer.
    EXPECT_EQ(abc.GetAt(3), abc.GetString() + 3);
    EXPECT_EQ(*abc.GetAt(3), '\0');
    for (std::int32_t index : {4, -1, 1000})
    {
        const char* at = abc.GetAt(index);
        ASSERT_NE(at, nullptr);
        EXPECT_STREQ(at, "");
        // Outside the text the pointer must lead to a separate empty text, not into this buffer.
        EXPECT_FALSE(at >= abc.GetBuffer() && at < abc.GetBuffer() + abc.GetCapacity());
    }
}

TEST(CCharString, ReserveKeepsTheText)
{
    CCharString s("abcdefghij");
    // A request below the current length must not cut the text.
    s.Reserve(2, true);
    ExpectText(s, "abcdefghij");
    s.Reserve(100, false);
    // Reserve counts characters without the terminator, so 100 needs a capacity of at least 101.
    EXPECT_GE(s.GetCapacity(), 101);
    ExpectText(s, "abcdefghij");

    CCharString empty;
    empty.Reserve(10);
    EXPECT_EQ(empty.GetCount(), 1);
    EXPECT_GE(empty.GetCapacity(), 11);
    ExpectText(empty, "");
}

TEST(CCharString, BuffersChangeHandsWithDetachAndAdopt)
{
    CCharString s("text");
    // Detach passes the buffer to the caller and leaves the string without one, so a second call
    // returns null.
    char* buffer = s.Detach();
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer, "text");
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetCount(), 0);
    EXPECT_EQ(s.GetCapacity(), 0);
    EXPECT_EQ(s.Detach(), nullptr);

    s.AdoptBuffer(buffer);
    EXPECT_EQ(s.GetBuffer(), buffer);
    // The size of an adopted buffer is taken from its text: four characters and the terminator.
    EXPECT_EQ(s.GetCount(), 5);
    EXPECT_EQ(s.GetCapacity(), 5);
    s.AdoptBuffer(nullptr);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    ExpectText(s, "");

    char* adopted = new char[4];
    std::strcpy(adopted, "xyz");
    // With true the string takes over the array, which must therefore come from new[]. With false
    // it copies, so the local array further down is acceptable.
    const CCharString owner(adopted, true);
    EXPECT_EQ(owner.GetBuffer(), adopted);
    char copied[] = "uvw";
    const CCharString copy(copied, false);
    EXPECT_NE(copy.GetBuffer(), copied);
    ExpectText(copy, "uvw");

    CCharString cleared("abc");
    // Clear(false) keeps the buffer, so Detach still returns one; it must read as empty and not as
    // the old "abc".
    cleared.Clear(false);
    char* stale = cleared.Detach();
    ASSERT_NE(stale, nullptr);
    EXPECT_STREQ(stale, "");
    delete[] stale;

    // Even without a buffer, Duplicate returns an allocated empty text that the caller must free.
    char* duplicate = CCharString().Duplicate();
    ASSERT_NE(duplicate, nullptr);
    EXPECT_STREQ(duplicate, "");
    delete[] duplicate;
}

TEST(CCharString, ComparisonsAreByteWiseAndTreatNullAsEmpty)
{
    const CCharString abc("abc");
    const CCharString empty;
    const char* null = nullptr;
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc == CCharString("abc"));
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE("ABC" != abc);
    EXPECT_TRUE(empty == null);
    EXPECT_TRUE(null == empty);
    EXPECT_TRUE(empty == CCharString(""));
    EXPECT_TRUE(abc != null);
    EXPECT_TRUE(CCharString("ab") < abc);
    EXPECT_TRUE(empty < abc);
    EXPECT_FALSE(abc < abc);
    EXPECT_TRUE(CCharString("B") < CCharString("a"));
    // Bytes compare as unsigned. As a signed char 0xC3 would be negative and sort before 'a'.
    EXPECT_TRUE(CCharString("a") < CCharString("\xC3\xA9"));
}

TEST(CCharString, MakeLowerFoldsAsciiLettersOnly)
{
    // The last two bytes are one non-ASCII letter in UTF-8 and must stay as they are.
    CCharString s("AbC-Z\xC3\x84");
    s.MakeLower();
    ExpectText(s, "abc-z\xC3\x84");
}

TEST(CCharString, ToIntSaturatesOutOfRangeText)
{
    struct Case
    {
        const char* text;
        int base;
        bool read;
        std::int32_t value;
    };
    // Leading space is skipped and trailing text ignored. Base 0 takes the base from the prefix,
    // so "017" is octal 15. Values out of range count as read and stop at the nearest limit:
    // FFFFFFFF is 4294967295 and gives INT_MAX. Base 1 is invalid and fails.
    const Case cases[] = {
        {"42", 10, true, 42},
        {" -7 dB", 10, true, -7},
        {"0x1F", 0, true, 31},
        {"017", 0, true, 15},
        {"2147483647", 10, true, INT_MAX},
        {"2147483648", 10, true, INT_MAX},
        {"-2147483649", 10, true, INT_MIN},
        {"99999999999999999999999", 10, true, INT_MAX},
        {"FFFFFFFF", 16, true, INT_MAX},
        {"abc", 10, false, 0},
        {"", 10, false, 0},
        {"12", 1, false, 0},
    };
    for (const Case& c : cases)
    {
        // The start value shows that a failed conversion writes 0 instead of leaving the variable
        // alone.
        std::int32_t value = 1234;
        EXPECT_EQ(CCharString(c.text).ToInt(value, c.base), c.read) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(CCharString, NumbersIgnoreTheProcessLocale)
{
    Corvel::Test::CProcessLocaleScope german(Corvel::Test::kCommaLocale);
    ASSERT_TRUE(german.IsActive());
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Proves that the comma locale is in force; otherwise the checks below would pass without
    // testing anything.
    ASSERT_STREQ(probe, "1,5");

    double value = 0.0;
    EXPECT_TRUE(CCharString("3.5kHz").ToDouble(value));
    EXPECT_EQ(value, 3.5);
    value = 9.0;
    EXPECT_FALSE(CCharString("abc").ToDouble(value));
    EXPECT_EQ(value, 0.0);
    EXPECT_FALSE(CCharString().ToDouble(value));

    CCharString formatted;
    formatted.Format("%.2f|%g", 1.5, 0.25);
    ExpectText(formatted, "1.50|0.25");

    // The switch to the "C" locale is undone: the process still prints commas.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");
}

TEST(CCharString, NumbersIgnoreTheProcessLocaleOnEveryThread)
{
    Corvel::Test::CProcessLocaleScope german(Corvel::Test::kCommaLocale);
    ASSERT_TRUE(german.IsActive());
    // Each thread works on its own number range and writes only its own flag, which is read after
    // the join. Halves are exact in binary, so comparing with == is valid.
    auto work = [](int offset, bool* ok) {
        for (int i = 0; i < 200 && *ok; ++i)
        {
            CCharString text;
            text.Format("%d.5", i + offset);
            double value = 0.0;
            *ok = text.ToDouble(value) && value == i + offset + 0.5;
        }
    };
    bool firstOk = true;
    bool secondOk = true;
    std::thread first(work, 0, &firstOk);
    std::thread second(work, 1000, &secondOk);
    first.join();
    second.join();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
}

TEST(CCharString, FormatKeepsTheWholeResult)
{
    const std::string long_(1000, 'x');
    CCharString s("old");
    s.Format("<%s>", long_.c_str());
    // 1000 characters and the two brackets, all kept.
    EXPECT_EQ(s.GetLength(), 1002);
    EXPECT_EQ(std::string(s.GetString()), "<" + long_ + ">");

    // Arguments may be the string's own text.
    CCharString self("abc");
    // Format must finish reading its arguments before it frees or overwrites the old buffer.
    self.Format("%s-%s", self.GetString(), self.GetString());
    ExpectText(self, "abc-abc");
    CCharString longSelf(long_.c_str());
    longSelf.Format("%s%s", longSelf.GetString(), "!");
    EXPECT_EQ(longSelf.GetLength(), 1001);
}

TEST(CCharString, AppendingCharacterByCharacterGrowsExponentially)
{
    CCharString s;
    std::size_t allocations = 0;
    {
        // The block confines the counter to the appends, so allocations made by the assertions
        // below are not counted.
        Corvel::Test::CAllocationCounter counter;
        for (int i = 0; i < 10000; ++i)
            s.AppendBytes("x", 1);
        allocations = counter.GetCount();
    }
    EXPECT_EQ(s.GetLength(), 10000);
    // About 1.5x per step: some twenty reallocations, not thousands.
    EXPECT_LT(allocations, 40u);
}

} // namespace

#include "Tests/Platform/CoreFoundation/CFTestSupport.h"

#include <gtest/gtest.h>

using namespace CFTest;

namespace {

struct STextCase
{
    const char* utf8;
    CFIndex utf16Length;
};

TEST(CFString, KeepsUtf8AndCountsUtf16Units)
{
    const STextCase cases[] = {
        {"", 0},
        {"plain", 5},
        {"caf\xC3\xA9", 4},                   // é: one unit
        {"\xE2\x82\xAC" "5", 2},              // €: one unit
        {"\xF0\x9F\x8E\xB8", 2},              // a guitar emoji: a surrogate pair
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2},      // two CJK characters
    };
    for (const STextCase& c : cases)
    {
        CHeld<CFStringRef> text(CFStringCreateWithCString(nullptr, c.utf8, kCFStringEncodingUTF8));
        ASSERT_TRUE(text) << c.utf8;
        EXPECT_EQ(CFStringGetLength(text.Get()), c.utf16Length) << c.utf8;
        EXPECT_EQ(Text(text.Get()), c.utf8);
        // Through UTF-16 and back.
        std::vector<UniChar> units(static_cast<std::size_t>(c.utf16Length));
        CFStringGetCharacters(text.Get(), CFRangeMake(0, c.utf16Length), units.data());
        CHeld<CFStringRef> again(CFStringCreateWithCharacters(nullptr, units.data(), c.utf16Length));
        EXPECT_TRUE(CFEqual(text.Get(), again.Get())) << c.utf8;
    }
}

TEST(CFString, RefusesBytesThatAreNotValidText)
{
    const char* invalid[] = {
        "\xC3",             // cut short
        "\xC0\xAF",         // overlong '/'
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // beyond U+10FFFF
        "\xFF",
        "a\x80",
    };
    for (const char* bytes : invalid)
        EXPECT_EQ(CFStringCreateWithCString(nullptr, bytes, kCFStringEncodingUTF8), nullptr) << bytes;
    EXPECT_EQ(CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingASCII), nullptr);
    EXPECT_EQ(CFStringCreateWithCString(nullptr, nullptr, kCFStringEncodingUTF8), nullptr);
    const UniChar lone[] = {0xD800, 'a'};
    EXPECT_EQ(CFStringCreateWithCharacters(nullptr, lone, 2), nullptr);
}

TEST(CFString, GetCStringNeedsRoomForTheTerminator)
{
    CHeld<CFStringRef> text(Str("caf\xC3\xA9")); // 5 bytes
    char buffer[8] = "xxxxxxx";
    EXPECT_FALSE(CFStringGetCString(text.Get(), buffer, 5, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(CFStringGetCString(text.Get(), buffer, 6, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "caf\xC3\xA9");
    EXPECT_FALSE(CFStringGetCString(text.Get(), buffer, 8, kCFStringEncodingASCII));
    EXPECT_GE(CFStringGetMaximumSizeForEncoding(CFStringGetLength(text.Get()), kCFStringEncodingUTF8), 5);
}

TEST(CFString, Utf16BigEndianBytesMakeText)
{
    const UInt8 bytes[] = {0x00, 'A', 0x00, 0xE9, 0xD8, 0x3C, 0xDF, 0xB8};
    CHeld<CFStringRef> text(CFStringCreateWithBytes(nullptr, bytes, sizeof bytes, kCFStringEncodingUTF16BE, false));
    EXPECT_EQ(Text(text.Get()), "A\xC3\xA9\xF0\x9F\x8E\xB8");
    EXPECT_EQ(CFStringCreateWithBytes(nullptr, bytes, 3, kCFStringEncodingUTF16BE, false), nullptr);
}

TEST(CFString, ConstantsAreInternedByContent)
{
    std::string dynamic = "same";
    EXPECT_EQ(CFSTR("same"), CFStringMakeConstantString(dynamic.c_str()));
    EXPECT_NE(CFSTR("same"), CFSTR("other"));
    CHeld<CFStringRef> made(Str("same"));
    EXPECT_TRUE(CFEqual(made.Get(), CFSTR("same")));
}

TEST(CFString, CompareOrdersByCodePoint)
{
    CHeld<CFStringRef> a(Str("Banjo")), b(Str("banjo")), c(Str("\xC3\xA9"));
    EXPECT_EQ(CFStringCompare(a.Get(), b.Get(), 0), kCFCompareLessThan);
    EXPECT_EQ(CFStringCompare(a.Get(), b.Get(), kCFCompareCaseInsensitive), kCFCompareEqualTo);
    EXPECT_EQ(CFStringCompare(c.Get(), b.Get(), 0), kCFCompareGreaterThan);
}

} // namespace

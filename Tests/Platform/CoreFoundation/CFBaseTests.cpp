/*
 * Checks the rules shared by all the Core Foundation types: reference counting, null arguments,
 * constants, type ids, equality with hashing, and errors. Where a test checks the count to its end
 * it holds a bare reference and releases it itself; elsewhere CHeld does so at scope end. The
 * equality test runs a table of factory functions, so each case creates and frees its own pair.
 */
#include "Tests/Platform/CoreFoundation/CFTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace CFTest;

namespace {

TEST(CFBase, RetainAndReleaseCountAndTheLastReleaseFrees)
{
    // Held without CHeld, because the last release is part of what is tested.
    CFStringRef text = Str("count");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(CFGetRetainCount(text), 1);
    EXPECT_EQ(CFRetain(text), text);
    EXPECT_EQ(CFGetRetainCount(text), 2);
    CFRelease(text);
    EXPECT_EQ(CFGetRetainCount(text), 1);
    CFRelease(text); // the sanitizer build reports a leak or a double free here
}

TEST(CFBase, NullIsIgnored)
{
    EXPECT_EQ(CFRetain(nullptr), nullptr);
    CFRelease(nullptr);
    EXPECT_EQ(CFGetRetainCount(nullptr), 0);
    EXPECT_EQ(CFGetTypeID(nullptr), kCFInvalidTypeID);
    // Null equals null and nothing else, whichever side it is on.
    EXPECT_TRUE(CFEqual(nullptr, nullptr));
    CHeld<CFStringRef> text(Str("x"));
    EXPECT_FALSE(CFEqual(text.Get(), nullptr));
    EXPECT_FALSE(CFEqual(nullptr, text.Get()));
}

TEST(CFBase, ConstantsLiveForever)
{
    for (CFTypeRef constant : {CFTypeRef(kCFBooleanTrue), CFTypeRef(kCFBooleanFalse), CFTypeRef(CFSTR("constant")),
                               CFTypeRef(kCFStreamPropertyDataWritten)})
    {
        const CFIndex before = CFGetRetainCount(constant);
        // Two releases without a retain would free an ordinary object with one reference; for a
        // constant they must change nothing.
        CFRelease(constant);
        CFRelease(constant);
        EXPECT_EQ(CFGetRetainCount(constant), before);
    }
}

TEST(CFBase, TypeIdsMatchTheirTypes)
{
    CHeld<CFStringRef> text(Str("a"));
    CHeld<CFNumberRef> number(Integer(1));
    CHeld<CFDataRef> data(Bytes({1}));
    CHeld<CFMutableArrayRef> array(NewArray());
    CHeld<CFMutableDictionaryRef> dictionary(NewDictionary());
    EXPECT_EQ(CFGetTypeID(text.Get()), CFStringGetTypeID());
    EXPECT_EQ(CFGetTypeID(number.Get()), CFNumberGetTypeID());
    EXPECT_EQ(CFGetTypeID(kCFBooleanTrue), CFBooleanGetTypeID());
    EXPECT_EQ(CFGetTypeID(data.Get()), CFDataGetTypeID());
    EXPECT_EQ(CFGetTypeID(array.Get()), CFArrayGetTypeID());
    EXPECT_EQ(CFGetTypeID(dictionary.Get()), CFDictionaryGetTypeID());
    // All distinct.
    const std::vector<CFTypeID> ids = {CFStringGetTypeID(), CFNumberGetTypeID(), CFBooleanGetTypeID(), CFDataGetTypeID(),
                                       CFArrayGetTypeID(), CFDictionaryGetTypeID(), CFURLGetTypeID(), CFErrorGetTypeID()};
    // Starting j at i + 1 compares each pair once and no id with itself: 8 ids give 28
    // comparisons.
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_NE(ids[i], ids[j]);
}

struct SEqualCase
{
    const char* what;
    // A function instead of a value, so that objects are made only when their case runs. It must
    // return a reference of its own, which the loop releases through CHeld.
    CFTypeRef (*a)();
    CFTypeRef (*b)();
    bool equal;
};

// The caller gets the only reference to the array and has to release it.
CFTypeRef MakeArrayOf(std::int64_t first, std::int64_t second)
{
    CFMutableArrayRef array = NewArray();
    Append(array, Integer(first));
    Append(array, Integer(second));
    return array;
}

TEST(CFBase, EqualityComparesContent)
{
    // Numbers compare by value across storage types: 3 equals 3.0. The float 0.1f widened to
    // double is about 0.1000000015, so it equals the double made from it and not the double 0.1.
    // The booleans are retained because the loop releases whatever it gets.
    const SEqualCase cases[] = {
        {"same text", [] { return CFTypeRef(Str("abc")); }, [] { return CFTypeRef(Str("abc")); }, true},
        {"other text", [] { return CFTypeRef(Str("abc")); }, [] { return CFTypeRef(Str("abd")); }, false},
        {"int and equal long", [] { std::int32_t v = 7; return CFTypeRef(CFNumberCreate(nullptr, kCFNumberSInt32Type, &v)); },
         [] { return CFTypeRef(Integer(7)); }, true},
        {"integer and integral real", [] { return CFTypeRef(Integer(3)); }, [] { return CFTypeRef(Real(3.0)); }, true},
        {"integer and fraction", [] { return CFTypeRef(Integer(3)); }, [] { return CFTypeRef(Real(3.5)); }, false},
        {"float and its double", [] { float v = 0.1f; return CFTypeRef(CFNumberCreate(nullptr, kCFNumberFloat32Type, &v)); },
         [] { return CFTypeRef(Real(static_cast<double>(0.1f))); }, true},
        {"float and the other double", [] { float v = 0.1f; return CFTypeRef(CFNumberCreate(nullptr, kCFNumberFloat32Type, &v)); },
         [] { return CFTypeRef(Real(0.1)); }, false},
        {"number and text", [] { return CFTypeRef(Integer(1)); }, [] { return CFTypeRef(Str("1")); }, false},
        {"same bytes", [] { return CFTypeRef(Bytes({1, 2, 3})); }, [] { return CFTypeRef(Bytes({1, 2, 3})); }, true},
        {"shorter bytes", [] { return CFTypeRef(Bytes({1, 2, 3})); }, [] { return CFTypeRef(Bytes({1, 2})); }, false},
        {"same arrays", [] { return MakeArrayOf(1, 2); }, [] { return MakeArrayOf(1, 2); }, true},
        {"arrays in other order", [] { return MakeArrayOf(1, 2); }, [] { return MakeArrayOf(2, 1); }, false},
        {"booleans", [] { return CFTypeRef(CFRetain(kCFBooleanTrue)); }, [] { return CFTypeRef(CFRetain(kCFBooleanFalse)); }, false},
    };
    for (const SEqualCase& c : cases)
    {
        CHeld<CFTypeRef> a(c.a());
        CHeld<CFTypeRef> b(c.b());
        // Two nulls count as equal, so a failed creation on both sides would otherwise pass as a
        // match.
        ASSERT_TRUE(a && b) << c.what;
        EXPECT_EQ(static_cast<bool>(CFEqual(a.Get(), b.Get())), c.equal) << c.what;
        // Asked both ways round, as equality must not depend on which side holds the int or the
        // float.
        EXPECT_EQ(static_cast<bool>(CFEqual(b.Get(), a.Get())), c.equal) << c.what;
        if (c.equal)
        {
            // Equal values need equal hashes, or a hashed lookup would miss them. Nothing is asked
            // of unequal values, since their hashes may collide.
            EXPECT_EQ(CFHash(a.Get()), CFHash(b.Get())) << c.what;
        }
    }
}

// Many threads retain and release one value; the count must come back exactly.
TEST(CFBase, CountsAreSafeAcrossThreads)
{
    CFMutableDictionaryRef shared = NewDictionary();
    std::vector<std::thread> threads;
    // Four threads make 40000 retain and release pairs. Each release follows the thread's own
    // retain, so the count never drops below the 1 held here. An increment that is not atomic
    // would lose updates and leave another number.
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([shared] {
            for (int i = 0; i < 10000; ++i)
            {
                CFRetain(shared);
                CFRelease(shared);
            }
        });
    }
    // All threads must have ended before the count is read and the last reference given up.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(CFGetRetainCount(shared), 1);
    CFRelease(shared);
}

TEST(CFBase, ErrorsCarryCodeAndText)
{
    CHeld<CFErrorRef> error(CFErrorCreateWithText(nullptr, 42, "broken"));
    EXPECT_EQ(CFErrorGetCode(error.Get()), 42);
    // A copy function returns a reference the caller owns, hence the holder.
    CHeld<CFStringRef> text(CFErrorCopyDescription(error.Get()));
    EXPECT_EQ(Text(text.Get()), "broken");
}

} // namespace

/*
 * Checks what an array owns, how it treats bad indexes and how copies relate to their source.
 * Ownership is observed through CFGetRetainCount: a CHeld keeps one reference until its scope
 * ends, so anything above 1 is held by an array.
 */
#include "Tests/Platform/CoreFoundation/CFTestSupport.h"

#include <gtest/gtest.h>

using namespace CFTest;

namespace {

TEST(CFArray, TypeCallbacksRetainWhatTheArrayHolds)
{
    CHeld<CFStringRef> text(Str("held"));
    {
        CHeld<CFMutableArrayRef> array(NewArray());
        CFArrayAppendValue(array.Get(), text.Get());
        CFArrayAppendValue(array.Get(), text.Get());
        // One reference of the holder plus one for each of the two entries, though both are the
        // same value. Removing an entry gives 2, and the end of the block frees the array and
        // gives 1.
        EXPECT_EQ(CFGetRetainCount(text.Get()), 3);
        CFArrayRemoveValueAtIndex(array.Get(), 0);
        EXPECT_EQ(CFGetRetainCount(text.Get()), 2);
    }
    EXPECT_EQ(CFGetRetainCount(text.Get()), 1);
}

// Records of the caller's (such as preset records) are kept as plain addresses.
TEST(CFArray, NullCallbacksKeepPlainPointers)
{
    int records[3] = {10, 20, 30};
    // The capacity of 3 is a hard limit: the fourth append is dropped and the count stays 3.
    CHeld<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 3, nullptr));
    for (int& record : records)
        CFArrayAppendValue(array.Get(), &record);
    CFArrayAppendValue(array.Get(), &records[0]); // beyond the capacity
    ASSERT_EQ(CFArrayGetCount(array.Get()), 3);
    for (CFIndex i = 0; i < 3; ++i)
        EXPECT_EQ(CFArrayGetValueAtIndex(array.Get(), i), &records[i]);
}

TEST(CFArray, IndexesOutOfRangeDoNothing)
{
    CHeld<CFMutableArrayRef> array(NewArray());
    Append(array.Get(), Integer(1));
    EXPECT_EQ(CFArrayGetValueAtIndex(array.Get(), 1), nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndex(array.Get(), -1), nullptr);
    CFArrayRemoveValueAtIndex(array.Get(), 5);
    // With one element, index 3 would leave a gap, so the insert is ignored. Index 0 is valid and
    // moves the old element back.
    CFArrayInsertValueAtIndex(array.Get(), 3, kCFBooleanTrue);
    EXPECT_EQ(CFArrayGetCount(array.Get()), 1);
    CFArrayInsertValueAtIndex(array.Get(), 0, kCFBooleanTrue);
    EXPECT_EQ(CFArrayGetValueAtIndex(array.Get(), 0), kCFBooleanTrue);
}

TEST(CFArray, SetReplacesAndReleasesTheOldValue)
{
    CHeld<CFStringRef> old(Str("old"));
    CHeld<CFStringRef> replacement(Str("new"));
    CHeld<CFMutableArrayRef> array(NewArray());
    CFArrayAppendValue(array.Get(), old.Get());
    CFArraySetValueAtIndex(array.Get(), 0, replacement.Get());
    EXPECT_EQ(CFGetRetainCount(old.Get()), 1);
    // One reference of the holder and one of the array; the old value is back to its holder's.
    EXPECT_EQ(CFGetRetainCount(replacement.Get()), 2);
    EXPECT_EQ(Text(CFArrayGetValueAtIndex(array.Get(), 0)), "new");
}

TEST(CFArray, CopiesShareValues)
{
    const void* values[] = {kCFBooleanTrue, kCFBooleanFalse};
    CHeld<CFArrayRef> array(CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks));
    // The copy has a list of its own: it starts out equal, and emptying it leaves the source with
    // 2 values.
    CHeld<CFMutableArrayRef> copy(CFArrayCreateMutableCopy(nullptr, 0, array.Get()));
    EXPECT_TRUE(CFEqual(array.Get(), copy.Get()));
    CFArrayRemoveAllValues(copy.Get());
    EXPECT_EQ(CFArrayGetCount(copy.Get()), 0);
    EXPECT_EQ(CFArrayGetCount(array.Get()), 2);
}

} // namespace

/*
 * Exercises mutable dictionaries with string keys: lookup, the rules of set, add and replace,
 * listing order and copying. Every test builds its own dictionary with NewDictionary, fills it,
 * and reads it back by value, count or retain count, so the tests share no state.
 */
#include "Tests/Platform/CoreFoundation/CFTestSupport.h"

#include <gtest/gtest.h>

using namespace CFTest;

namespace {

TEST(CFDictionary, FindsKeysByContent)
{
    CHeld<CFMutableDictionaryRef> dictionary(NewDictionary());
    Put(dictionary.Get(), "name", Str("value"));
    // A separately created key with the same characters, so a lookup that only compared pointers
    // would fail.
    CHeld<CFStringRef> otherKey(Str("name"));
    EXPECT_EQ(Text(CFDictionaryGetValue(dictionary.Get(), otherKey.Get())), "value");
    EXPECT_EQ(Text(CFDictionaryGetValue(dictionary.Get(), CFSTR("name"))), "value");
    EXPECT_EQ(CFDictionaryGetValue(dictionary.Get(), CFSTR("absent")), nullptr);
    EXPECT_TRUE(CFDictionaryContainsKey(dictionary.Get(), CFSTR("name")));
}

TEST(CFDictionary, RefusesKeysThatAreNotStrings)
{
    CHeld<CFMutableDictionaryRef> dictionary(NewDictionary());
    CHeld<CFNumberRef> key(Integer(1));
    // The refused key leaves no entry, so the count stays 0 and a lookup with the same number
    // gives null.
    CFDictionarySetValue(dictionary.Get(), key.Get(), kCFBooleanTrue);
    EXPECT_EQ(CFDictionaryGetCount(dictionary.Get()), 0);
    EXPECT_EQ(CFDictionaryGetValue(dictionary.Get(), key.Get()), nullptr);
}

TEST(CFDictionary, SetAddAndReplaceFollowPresence)
{
    CHeld<CFMutableDictionaryRef> dictionary(NewDictionary());
    CHeld<CFStringRef> first(Str("first")), second(Str("second"));
    CFDictionaryReplaceValue(dictionary.Get(), CFSTR("k"), first.Get()); // absent: nothing
    EXPECT_EQ(CFDictionaryGetCount(dictionary.Get()), 0);
    CFDictionaryAddValue(dictionary.Get(), CFSTR("k"), first.Get());
    CFDictionaryAddValue(dictionary.Get(), CFSTR("k"), second.Get()); // present: nothing
    EXPECT_EQ(Text(CFDictionaryGetValue(dictionary.Get(), CFSTR("k"))), "first");
    CFDictionarySetValue(dictionary.Get(), CFSTR("k"), second.Get());
    EXPECT_EQ(Text(CFDictionaryGetValue(dictionary.Get(), CFSTR("k"))), "second");
    // Replacing first dropped the dictionary's reference and left the one in the CHeld. second
    // counts 2, its CHeld and the dictionary, until the removal below.
    EXPECT_EQ(CFGetRetainCount(first.Get()), 1);
    EXPECT_EQ(CFGetRetainCount(second.Get()), 2);
    CFDictionaryRemoveValue(dictionary.Get(), CFSTR("k"));
    EXPECT_EQ(CFGetRetainCount(second.Get()), 1);
    EXPECT_EQ(CFDictionaryGetCount(dictionary.Get()), 0);
}

TEST(CFDictionary, ListsKeysInCodePointOrder)
{
    CHeld<CFMutableDictionaryRef> dictionary(NewDictionary());
    for (const char* key : {"b", "\xC3\xA9", "a", "B", "ab"})
        Put(dictionary.Get(), key, Integer(1));
    const void* keys[5] = {};
    CFDictionaryGetKeysAndValues(dictionary.Get(), keys, nullptr);
    // Ordered by code point: B is 0x42, a 0x61, b 0x62 and the accented letter 0xE9, with the
    // prefix a ahead of ab.
    const char* expected[] = {"B", "a", "ab", "b", "\xC3\xA9"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Text(keys[i]), expected[i]);
}

TEST(CFDictionary, MutableCopyIsIndependent)
{
    CHeld<CFMutableDictionaryRef> dictionary(NewDictionary());
    Put(dictionary.Get(), "a", Integer(1));
    CHeld<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, dictionary.Get()));
    EXPECT_TRUE(CFEqual(dictionary.Get(), copy.Get()));
    Put(copy.Get(), "b", Integer(2));
    EXPECT_FALSE(CFEqual(dictionary.Get(), copy.Get()));
    EXPECT_EQ(CFDictionaryGetCount(dictionary.Get()), 1);
}

} // namespace

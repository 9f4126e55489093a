/*
 * Checks the hash and equality functors that let C strings serve as map keys by content, not by
 * address.
 */
#include "Core/CCharStringHash.h"

#include <boost/unordered_map.hpp>
#include <gtest/gtest.h>

#include <cstring>

using Corvel::CoreUtilities::CCharEquals;
using Corvel::CoreUtilities::CCharStringHash;

namespace {

TEST(CCharStringHash, IsFoldedFnv1a)
{
    // FNV-1a 64 of "", "a", "foobar" is cbf29ce484222325, af63dc4c8601ec8c,
    // 85944171f73967e8; folded as h ^ (h >> 32).
    EXPECT_EQ(CCharStringHash::Hash(""), 0xcbf29ce44fd0bfc1ULL);
    // Null hashes like the empty text. Its low half is 0x84222325 ^ 0xcbf29ce4 = 0x4fd0bfc1.
    EXPECT_EQ(CCharStringHash::Hash(nullptr), 0xcbf29ce44fd0bfc1ULL);
    EXPECT_EQ(CCharStringHash::Hash("a"), 0xaf63dc4c296230c0ULL);
    EXPECT_EQ(CCharStringHash::Hash("foobar"), 0x8594417172ad2699ULL);
    EXPECT_EQ(CCharStringHash()("\xff"), CCharStringHash::Hash("\xff"));
}

TEST(CCharStringHash, KeysTheDictionariesByContent)
{
    boost::unordered_map<const char*, int, CCharStringHash, CCharEquals> map;
    // The map stores only the pointer, so this array must outlive the entry. The lookup uses
    // another buffer, so it succeeds only if the text is compared.
    char key[] = "gain";
    map[key] = 1;
    map["pan"] = 2;
    char lookup[8];
    std::strcpy(lookup, "gain");
    ASSERT_NE(map.find(lookup), map.end());
    EXPECT_EQ(map.find(lookup)->second, 1);
    EXPECT_EQ(map.find("Gain"), map.end());
    EXPECT_TRUE(CCharEquals()("a", "a"));
    EXPECT_FALSE(CCharEquals()("a", "A"));
    EXPECT_FALSE(CCharEquals()("a", nullptr));
}

} // namespace

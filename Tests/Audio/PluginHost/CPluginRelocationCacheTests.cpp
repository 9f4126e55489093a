/*
 * Exercises a cache that maps the path of a missing plug-in to the path where it was found. The
 * first three tests check lookups, replacement and eviction in one thread, and the last one checks
 * that concurrent use keeps keys and values paired. Numbered key and value helpers let a test work
 * out the expected value from the key alone.
 */
#include "Audio/PluginHost/CPluginRelocationCache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Corvel::Audio::PluginHost {
namespace {

std::string Key(int i)
{
    return "/missing/" + std::to_string(i) + ".vst3";
}

std::string Found(int i)
{
    return "/found/" + std::to_string(i) + ".vst3";
}

// A lookup counts as a use, so asking also makes the entry recent.
bool Holds(CPluginRelocationCache& cache, int i)
{
    Core::CCharString found;
    return cache.Get(Key(i).c_str(), found);
}

TEST(CPluginRelocationCache, AnswersWhatWasInsertedAndTheLatestValue)
{
    CPluginRelocationCache cache;
    // The marker text shows that a failed lookup leaves the output string alone.
    Core::CCharString found("untouched");
    EXPECT_FALSE(cache.Get("/missing/Amp.vst3", found));
    EXPECT_STREQ(found.GetString(), "untouched");

    cache.Insert("/missing/Amp.vst3", "/found/Amp.vst3");
    ASSERT_TRUE(cache.Get("/missing/Amp.vst3", found));
    EXPECT_STREQ(found.GetString(), "/found/Amp.vst3");
    // Inserting an existing key replaces its value, so the size stays 1.
    cache.Insert("/missing/Amp.vst3", "/found/Sub/Amp.vst3");
    ASSERT_TRUE(cache.Get("/missing/Amp.vst3", found));
    EXPECT_STREQ(found.GetString(), "/found/Sub/Amp.vst3");
    EXPECT_EQ(cache.GetSize(), 1u);

    cache.Remove("/missing/Amp.vst3");
    EXPECT_FALSE(cache.Get("/missing/Amp.vst3", found));
    // A null key or a null value is ignored and adds no entry.
    cache.Insert(nullptr, "/found/x");
    cache.Insert("/missing/x", nullptr);
    EXPECT_EQ(cache.GetSize(), 0u);
}

TEST(CPluginRelocationCache, DropsTheLeastRecentlyUsedBeyondSixtyFourEntries)
{
    CPluginRelocationCache cache;
    EXPECT_EQ(cache.GetMaxSize(), 64u);
    for (int i = 0; i < 64; ++i)
        cache.Insert(Key(i).c_str(), Found(i).c_str());
    EXPECT_EQ(cache.GetSize(), 64u);

    // Reading entry 0 and rewriting entry 1 make them recent: 2 and 3 are the oldest.
    EXPECT_TRUE(Holds(cache, 0));
    cache.Insert(Key(1).c_str(), Found(100).c_str());
    // This 65th key pushes out entry 2, and the next one pushes out entry 3.
    cache.Insert(Key(64).c_str(), Found(64).c_str());
    cache.Insert(Key(65).c_str(), Found(65).c_str());
    EXPECT_EQ(cache.GetSize(), 64u);
    // The lookups reorder the entries but insert nothing, so the loop itself evicts none.
    for (int i = 0; i <= 65; ++i)
        EXPECT_EQ(Holds(cache, i), i != 2 && i != 3) << i;
}

TEST(CPluginRelocationCache, SizeZeroKeepsEverything)
{
    // A maximum of 0 means no limit; 100 entries go well past the default of 64.
    CPluginRelocationCache cache(0);
    for (int i = 0; i < 100; ++i)
        cache.Insert(Key(i).c_str(), Found(i).c_str());
    EXPECT_EQ(cache.GetSize(), 100u);
}

// Slots of several plug-in instances search and remember at once.
TEST(CPluginRelocationCache, ThreadsInsertAndReadAtOnce)
{
    // 16 places for 40 keys keep the threads evicting one another's entries.
    CPluginRelocationCache cache(16);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 200; ++i)
            {
                // The threads start 7 keys apart, so they soon work on the same keys.
                const int key = (t * 7 + i) % 40;
                cache.Insert(Key(key).c_str(), Found(key).c_str());
                Core::CCharString found;
                // A miss is fine, since another thread may have evicted or removed the key; a hit
                // must carry its own key's value.
                if (cache.Get(Key((key + 3) % 40).c_str(), found))
                    EXPECT_EQ(std::string(found.GetString()), Found((key + 3) % 40));
                if (i % 50 == 0)
                    cache.Remove(Key(key).c_str());
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(cache.GetSize(), 16u);
}

} // namespace
} // namespace Corvel::Audio::PluginHost

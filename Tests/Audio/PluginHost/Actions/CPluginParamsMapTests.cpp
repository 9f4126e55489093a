/*
 * Checks how a CPluginParamsMap is written to and read from a stream: a count under "itemCount",
 * then each index under "item0", "item1" and so on. A read replaces the old indexes, and a refused
 * one answers false and leaves them as they were.
 */
#include "Audio/PluginHost/Actions/CPluginParamsMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Serialization/TestTreeStream.h"

namespace Corvel::Audio::PluginHost
{
namespace
{

using Corvel::Test::CTestTreeStream;

std::vector<std::int32_t> Items(const CPluginParamsMap& map)
{
    return {map.GetItems().begin(), map.GetItems().end()};
}

// The count is given apart from the items, so a test can store a count that does not match them.
void Store(CTestTreeStream& stream, std::int32_t count, const std::vector<std::int32_t>& items)
{
    stream.WriteInt32("itemCount", count);
    for (std::size_t i = 0; i < items.size(); ++i)
        stream.WriteInt32(("item" + std::to_string(i)).c_str(), items[i]);
}

TEST(CPluginParamsMap, WritesTheCountAndEachIndexUnderItsPosition)
{
    CPluginParamsMap map;
    map.GetItems() = {5, 2, 9};
    CTestTreeStream stream;
    ASSERT_TRUE(map.Serialize(stream));
    std::int32_t value = -1;
    ASSERT_TRUE(stream.ReadInt32("itemCount", value));
    EXPECT_EQ(value, 3);
    const std::int32_t expected[] = {5, 2, 9};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(stream.ReadInt32(("item" + std::to_string(i)).c_str(), value));
        EXPECT_EQ(value, expected[i]);
    }
    // No key may follow the last counted index.
    EXPECT_FALSE(stream.ReadInt32("item3", value));

    CPluginParamsMap pasted;
    EXPECT_TRUE(pasted.DeSerialize(stream));
    EXPECT_EQ(Items(pasted), (std::vector<std::int32_t>{5, 2, 9}));
}

TEST(CPluginParamsMap, ReadingAShorterMapLeavesOnlyItsIndexes)
{
    CTestTreeStream stream;
    Store(stream, 1, {7});
    CPluginParamsMap map;
    map.GetItems() = {1, 2, 3};
    EXPECT_TRUE(map.DeSerialize(stream));
    EXPECT_EQ(Items(map), (std::vector<std::int32_t>{7}));
}

TEST(CPluginParamsMap, CountsBeyondThePluginsParametersOrTheCapFailAndKeepTheIndexes)
{
    struct Case
    {
        const char* what;
        // The limit given to the map's constructor; with -1 no plug-in limits the count and just
        // kMaxItems does.
        std::int32_t parameters;
        std::int32_t count;
        bool result;
        std::vector<std::int32_t> items;
    };
    const std::vector<std::int32_t> kept{4};
    const Case cases[] = {
        {"as many as parameters", 3, 3, true, {0, 1, 2}},
        {"more than parameters", 2, 3, false, kept},
        {"no plug-in: the cap", -1, 3, true, {0, 1, 2}},
        {"beyond the cap", -1, CPluginParamsMap::kMaxItems + 1, false, kept},
        {"beyond the cap with many parameters", 100000, CPluginParamsMap::kMaxItems + 1, false, kept},
        {"negative", 3, -1, false, kept},
        {"missing count", 3, 0, false, kept},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CTestTreeStream stream;
        Store(stream, c.count, {0, 1, 2});
        // The count is taken out after Store wrote it, so this row tests an absent key and its 0
        // is never read.
        if (std::string(c.what) == "missing count")
            stream.Remove("itemCount");
        CPluginParamsMap map(c.parameters);
        // 4 is not among the stored items, so finding it alone afterwards shows that the refused
        // read changed nothing.
        map.GetItems() = {4};
        EXPECT_EQ(map.DeSerialize(stream), c.result);
        EXPECT_EQ(Items(map), c.items);
    }
}

} // namespace
} // namespace Corvel::Audio::PluginHost

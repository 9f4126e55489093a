/*
 * Exercises a table whose entries hold ordered lists of ties, a tie being a plug-in slot index, a
 * parameter index and a range. Helpers turn tables to and from plain vectors, so that a whole
 * table can be written down and compared at once. The stream tests use a tree of counted levels,
 * with entries m0, m1 under map and ties p0, p1 under an entry, written by the table or built by
 * hand. Reading replaces the table's content, except where a refused count or a missing map leaves
 * it as it was.
 */
#include "Audio/PluginHost/Actions/CParamsMappingTable.h"

#include "Runtime/CObjectsFactory.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Corvel::Audio::PluginHost;
using Corvel::DataModel::Objects::IDynamicPropertyValue;
using Corvel::Test::CTestTreeStream;

namespace Corvel::Audio::PluginHost {
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// PluginParamIndex for failed comparisons to show the four values.
void PrintTo(const PluginParamIndex& tie, std::ostream* out)
{
    *out << "{" << tie.pluginPropIndex << ", " << tie.paramIndex << ", " << tie.min << ", " << tie.max << "}";
}
} // namespace Corvel::Audio::PluginHost

namespace {

using Ties = std::vector<PluginParamIndex>;

// Copies the ties in entry order, so a comparison with a vector checks order and range as well as
// the pairs.
Ties Listed(const PluginParamIndexes& entry)
{
    Ties ties;
    for (std::int32_t i = 0; i < entry.GetCount(); ++i)
        ties.push_back(entry[i]);
    return ties;
}

std::vector<Ties> Listed(const CParamsMappingTable& table)
{
    std::vector<Ties> entries;
    for (std::int32_t i = 0; i < table.GetCount(); ++i)
        entries.push_back(Listed(table[i]));
    return entries;
}

// Sizes the table first, since the loop reaches entries by index. Append keeps the tie's range and
// accepts a pair that is already there, unlike AddTie. The checks are EXPECT because ASSERT cannot
// be used in a function that returns a value.
CParamsMappingTable MakeTable(const std::vector<Ties>& entries)
{
    CParamsMappingTable table;
    EXPECT_TRUE(table.EnsureCount(static_cast<std::int32_t>(entries.size())));
    for (std::size_t k = 0; k < entries.size(); ++k)
        for (const PluginParamIndex& tie : entries[k])
            EXPECT_TRUE(table[static_cast<std::int32_t>(k)].Append(tie));
    return table;
}

// Leaves out min and max, so the reader must fall back to the range 0 to 1.
void AddTieObject(CTestTreeStream& entry, const char* name, std::int32_t property, std::int32_t param)
{
    CTestTreeStream& tie = entry.AddChild(name);
    tie.WriteInt32("pluginPropIndex", property);
    tie.WriteInt32("paramIndex", param);
}

// A null level is recorded as a failure and gives -1, so the test can go on to its own null check
// without a crash.
std::int32_t ReadCount(const CTestTreeStream* level, const char* name)
{
    std::int32_t count = -1;
    EXPECT_NE(level, nullptr);
    if (level != nullptr) {
        EXPECT_TRUE(level->ReadInt32(name, count));
    }
    return count;
}

} // namespace

TEST(CParamsMappingTable, AddingAHeldPairAgainLeavesOneTie)
{
    PluginParamIndexes entry;
    EXPECT_TRUE(entry.IsEmpty());
    EXPECT_TRUE(entry.AddTie(1, 5));
    EXPECT_TRUE(entry.AddTie(2, 5));
    // The pair 1/5 is held already, so this returns true but neither adds a tie nor moves the
    // first one.
    EXPECT_TRUE(entry.AddTie(1, 5));
    EXPECT_FALSE(entry.IsEmpty());
    EXPECT_EQ(Listed(entry), (Ties{{1, 5, 0.0, 1.0}, {2, 5, 0.0, 1.0}}));
}

TEST(CParamsMappingTable, RemovalTakesEveryMatchAndKeepsTheRestInOrder)
{
    // Append lets the pair 1/5 in twice with different ranges. Removing slot 1 must take the
    // first, third and fifth tie; removing the pair 1/5 takes the first and fifth and leaves 1/7.
    const Ties all{{1, 5, 0, 1}, {2, 3, 0, 1}, {1, 7, 0.2, 0.8}, {3, 5, 0, 1}, {1, 5, 0.1, 0.9}};
    struct Case
    {
        const char* what;
        bool byProperty;
        std::int32_t property;
        std::int32_t param;
        bool removed;
        Ties left;
    };
    // In the last row slot 2 and parameter 5 both occur, but not in the same tie, so nothing goes
    // and the result is false.
    const std::vector<Case> cases = {
        {"slot 1", true, 1, -1, true, {{2, 3, 0, 1}, {3, 5, 0, 1}}},
        {"slot 4", true, 4, -1, false, all},
        {"pair 1/5", false, 1, 5, true, {{2, 3, 0, 1}, {1, 7, 0.2, 0.8}, {3, 5, 0, 1}}},
        {"pair 2/5", false, 2, 5, false, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PluginParamIndexes entry;
        for (const PluginParamIndex& tie : all)
            ASSERT_TRUE(entry.Append(tie));
        EXPECT_EQ(c.byProperty ? entry.RemoveProperty(c.property) : entry.RemoveTie(c.property, c.param), c.removed);
        EXPECT_EQ(Listed(entry), c.left);
    }
}

TEST(CParamsMappingTable, AnEntryHoldsAtMostTheCapOfTies)
{
    PluginParamIndexes entry;
    for (std::int32_t i = 0; i < PluginParamIndexes::kMaxTies; ++i)
        ASSERT_TRUE(entry.AddTie(0, i));
    // A new pair is refused once the entry is full, while a pair it holds needs no room and still
    // succeeds.
    EXPECT_FALSE(entry.AddTie(1, 0));
    EXPECT_TRUE(entry.AddTie(0, 7)) << "a held pair is still held";
    EXPECT_EQ(entry.GetCount(), PluginParamIndexes::kMaxTies);
}

TEST(CParamsMappingTable, GrowsToACountOnDemandUpToTheCap)
{
    CParamsMappingTable table = MakeTable({{{0, 4, 0, 1}}});
    EXPECT_TRUE(table.EnsureCount(3));
    EXPECT_EQ(Listed(table), (std::vector<Ties>{{{0, 4, 0, 1}}, {}, {}}));
    EXPECT_TRUE(table.EnsureCount(2));
    EXPECT_EQ(table.GetCount(), 3) << "never shrinks";
    // A refused count leaves the size alone; the cap itself is still allowed.
    EXPECT_FALSE(table.EnsureCount(CParamsMappingTable::kMaxEntries + 1));
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_TRUE(table.EnsureCount(CParamsMappingTable::kMaxEntries));
}

TEST(CParamsMappingTable, OneEntryOfTwoTiesWritesTheCountedLevels)
{
    const CParamsMappingTable table = MakeTable({{{0, 5, 0.25, 0.75}, {1, 2, 0, 1}}});
    CTestTreeStream stream;
    ASSERT_TRUE(table.Serialize(stream));
    EXPECT_EQ(stream.GetNames(), (std::vector<std::string>{"map"}));
    const CTestTreeStream* map = stream.GetChild("map");
    EXPECT_EQ(ReadCount(map, "mCount"), 1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetNames(), (std::vector<std::string>{"m0", "mCount"}));
    const CTestTreeStream* entry = map->GetChild("m0");
    EXPECT_EQ(ReadCount(entry, "pCount"), 2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetNames(), (std::vector<std::string>{"p0", "p1", "pCount"}));
    const CTestTreeStream* tie = entry->GetChild("p0");
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(ReadCount(tie, "pluginPropIndex"), 0);
    EXPECT_EQ(ReadCount(tie, "paramIndex"), 5);
    double min = -1, max = -1;
    EXPECT_TRUE(tie->ReadDouble("min", min));
    EXPECT_TRUE(tie->ReadDouble("max", max));
    EXPECT_EQ(min, 0.25);
    EXPECT_EQ(max, 0.75);

    // Starts with two entries and another tie, so reading must drop what was there: one entry is
    // left, not two.
    CParamsMappingTable reread = MakeTable({{}, {{3, 3, 0, 1}}});
    ASSERT_TRUE(reread.DeSerialize(stream));
    EXPECT_TRUE(reread.Equals(table));
    EXPECT_EQ(Listed(reread), Listed(table));
}

TEST(CParamsMappingTable, ReadsWhatEarlierVersionsWrote)
{
    struct Case
    {
        const char* what;
        void (*fill)(CTestTreeStream& entry);
        Ties expected;
    };
    // An entry without pCount is read as one tie from the fields on the entry itself. A sole tie
    // that names no slot or no parameter leaves the entry empty, while in the last case the tie
    // with slot -1 stays, as it is one of two.
    const std::vector<Case> cases = {
        {"single-tie form on the entry",
         [](CTestTreeStream& entry) {
             entry.WriteInt32("pluginPropIndex", 2);
             entry.WriteInt32("paramIndex", 9);
         },
         {{2, 9, 0, 1}}},
        {"single-tie form with a range",
         [](CTestTreeStream& entry) {
             entry.WriteInt32("pluginPropIndex", 2);
             entry.WriteInt32("paramIndex", 9);
             entry.WriteDouble("min", 0.1);
             entry.WriteDouble("max", 0.6);
         },
         {{2, 9, 0.1, 0.6}}},
        {"single-tie form naming no parameter",
         [](CTestTreeStream& entry) {
             entry.WriteInt32("pluginPropIndex", 2);
             entry.WriteInt32("paramIndex", -1);
         },
         {}},
        {"only tie naming no slot",
         [](CTestTreeStream& entry) {
             entry.WriteInt32("pCount", 1);
             AddTieObject(entry, "p0", -1, 4);
         },
         {}},
        {"ties without a range",
         [](CTestTreeStream& entry) {
             entry.WriteInt32("pCount", 2);
             AddTieObject(entry, "p0", 0, 4);
             AddTieObject(entry, "p1", -1, 6);
         },
         {{0, 4, 0, 1}, {-1, 6, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestTreeStream stream;
        CTestTreeStream& map = stream.AddChild("map");
        map.WriteInt32("mCount", 1);
        c.fill(map.AddChild("m0"));
        CParamsMappingTable table;
        EXPECT_TRUE(table.DeSerialize(stream));
        EXPECT_EQ(Listed(table), (std::vector<Ties>{c.expected}));
    }
}

// A forged count must neither claim memory nor wipe the mapping the user had.
TEST(CParamsMappingTable, ACountOutsideTheCapsFailsAndKeepsTheTable)
{
    struct Case
    {
        const char* what;
        std::int32_t entries;
        std::int32_t ties;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"entries at the cap", CParamsMappingTable::kMaxEntries, 1, true},
        {"entries beyond the cap", CParamsMappingTable::kMaxEntries + 1, 1, false},
        {"negative entries", -1, 1, false},
        {"ties at the cap", 1, PluginParamIndexes::kMaxTies, true},
        {"ties beyond the cap", 1, PluginParamIndexes::kMaxTies + 1, false},
        {"negative ties", 1, -3, false},
    };
    // A refused read must leave the table equal to this, even when the bad count sits in an entry
    // below a good entry count.
    const CParamsMappingTable before = MakeTable({{{0, 1, 0, 1}}, {{1, 2, 0.5, 1}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestTreeStream stream;
        CTestTreeStream& map = stream.AddChild("map");
        map.WriteInt32("mCount", c.entries);
        // Every claimed entry and tie is present, so only the counts can refuse.
        for (std::int32_t k = 0; k < std::max(c.entries, 0); ++k) {
            CTestTreeStream& entry = map.AddChild(("m" + std::to_string(k)).c_str());
            entry.WriteInt32("pCount", c.ties);
            for (std::int32_t i = 0; i < std::max(c.ties, 0); ++i)
                AddTieObject(entry, ("p" + std::to_string(i)).c_str(), 0, i);
        }
        CParamsMappingTable table = before;
        EXPECT_EQ(table.DeSerialize(stream), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(table.GetCount(), std::max(c.entries, 0));
            EXPECT_EQ(table[0].GetCount(), std::max(c.ties, 0));
        } else {
            EXPECT_TRUE(table.Equals(before));
        }
    }
}

TEST(CParamsMappingTable, MissingPiecesReportFalse)
{
    struct Case
    {
        const char* what;
        void (*fill)(CTestTreeStream& root);
        // Passed to the stream's constructor; with it set, a missing map counts as success and the
        // table is still kept.
        bool partial;
        bool result;
        std::vector<Ties> expected;
    };
    // Once the map is there the old tie 7/7 is gone, even though the read fails. In the last case
    // m0 promises two ties and holds one, and m1 is absent, so one entry with the tie 0/3 is left
    // and the result is false.
    const std::vector<Case> cases = {
        {"no map keeps the table", [](CTestTreeStream&) {}, false, false, {{{7, 7, 0, 1}}}},
        {"no map, partial stream", [](CTestTreeStream&) {}, true, true, {{{7, 7, 0, 1}}}},
        {"no entry count", [](CTestTreeStream& root) { root.AddChild("map"); }, false, false, {}},
        {"entry 1 of 2 missing",
         [](CTestTreeStream& root) {
             CTestTreeStream& map = root.AddChild("map");
             map.WriteInt32("mCount", 2);
             CTestTreeStream& entry = map.AddChild("m0");
             entry.WriteInt32("pCount", 2);
             AddTieObject(entry, "p0", 0, 3);
         },
         false, false, {{{0, 3, 0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestTreeStream stream(c.partial);
        c.fill(stream);
        // The tie 7/7 is in none of the streams, so finding it afterwards means the old table was
        // kept.
        CParamsMappingTable table = MakeTable({{{7, 7, 0, 1}}});
        EXPECT_EQ(table.DeSerialize(stream), c.result);
        EXPECT_EQ(Listed(table), c.expected);
    }
}

TEST(CParamsMappingTable, EqualityCloneAndFactory)
{
    // The unequal tables below differ from this in one thing at a time: the trailing empty entry
    // left out, the order of the two ties, an upper bound of 0.9 for 0.8.
    const CParamsMappingTable a = MakeTable({{{0, 1, 0, 1}, {1, 4, 0.2, 0.8}}, {}});
    EXPECT_TRUE(a.Equals(MakeTable({{{0, 1, 0, 1}, {1, 4, 0.2, 0.8}}, {}})));
    EXPECT_FALSE(a.Equals(MakeTable({{{0, 1, 0, 1}, {1, 4, 0.2, 0.8}}})));
    EXPECT_FALSE(a.Equals(MakeTable({{{1, 4, 0.2, 0.8}, {0, 1, 0, 1}}, {}})));
    EXPECT_FALSE(a.Equals(MakeTable({{{0, 1, 0, 1}, {1, 4, 0.2, 0.9}}, {}})));

    std::unique_ptr<IDynamicPropertyValue> clone(a.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Equals(a));
    EXPECT_STREQ(clone->GetTypeID(), "{D0A22DA4-83B1-4dd4-A037-7509D066EE26}");
    // A deep copy: changing the original leaves the clone as it was.
    CParamsMappingTable changed = a;
    std::unique_ptr<IDynamicPropertyValue> copy(changed.Clone());
    changed[0].RemoveProperty(1);
    EXPECT_FALSE(copy->Equals(changed));
    // changed was itself copied from a, so this also shows that the removal did not reach a.
    EXPECT_TRUE(copy->Equals(a));

    void* created = Corvel::Runtime::CreateObject("{D0A22DA4-83B1-4dd4-A037-7509D066EE26}",
                                                  "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}");
    ASSERT_NE(created, nullptr);
    // The factory returns an untyped pointer, and a static_cast from void does not adjust it, so
    // the second id passed above must be the one for this interface.
    std::unique_ptr<IDynamicPropertyValue> fresh(static_cast<IDynamicPropertyValue*>(created));
    EXPECT_TRUE(fresh->Equals(CParamsMappingTable()));
    EXPECT_FALSE(fresh->Equals(a));
    EXPECT_EQ(Corvel::Runtime::CreateObject("{D0A22DA4-83B1-4dd4-A037-7509D066EE26}",
                                            "{00000000-0000-0000-0000-000000000000}"),
              nullptr);
}

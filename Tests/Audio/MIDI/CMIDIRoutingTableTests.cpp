/*
 * Checks the table of MIDI routes: its rules for adding and removing, its sorted order, comparison
 * and cloning, and its stored form. Tables are built by adding connections and compared as plain
 * vectors, so both content and order count. Storage is tested through XML text, a tree stream for
 * partial snapshots, and a stream that refuses chosen fields. A connection lists source type and
 * index, destination type and index, and channel, where channel 0 stands for all channels.
 */
#include "Audio/MIDI/CMIDIRoutingTable.h"

#include "Runtime/CObjectsFactory.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Corvel::Audio::MIDI;
using Connection = CMIDIRoutingTable::MIDIConnection;
using Corvel::DataModel::Objects::IDynamicPropertyValue;
using Corvel::Serialization::CXmlDataObject;

namespace Corvel::Audio::MIDI {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// connection type; without it, failed comparisons would print raw bytes instead of fields.
void PrintTo(const CMIDIRoutingTable::MIDIConnection& c, std::ostream* out)
{
    *out << "{" << c.sourceType << ", " << c.sourceIndex << ", " << c.destinationType << ", " << c.destinationIndex
         << ", " << c.channel << "}";
}
} // namespace Corvel::Audio::MIDI

namespace {

std::vector<Connection> Listed(const CMIDIRoutingTable& table)
{
    return {table.GetConnections().begin(), table.GetConnections().end()};
}

// Expects each add to succeed, so the list must hold no duplicates or negative fields. Mixing
// channel 0 with a single channel for the same pair would not fail here, but the later one would
// replace the earlier.
CMIDIRoutingTable MakeTable(const std::vector<Connection>& connections)
{
    CMIDIRoutingTable table;
    for (const Connection& connection : connections)
        EXPECT_TRUE(table.AddConnection(connection));
    return table;
}

std::string SaveToText(const CMIDIRoutingTable& table)
{
    CXmlDataObject document("Root");
    EXPECT_TRUE(table.Serialize(document));
    char* text = nullptr;
    EXPECT_TRUE(document.SaveToString(text));
    std::string result = text != nullptr ? text : "";
    // SaveToString hands over an array that the caller must free. It is copied into the result
    // first, and a pointer still null gives an empty string.
    delete[] text;
    return result;
}

bool LoadFromText(CMIDIRoutingTable& table, const std::string& text)
{
    CXmlDataObject document("Root");
    // Parsing is expected to succeed separately from the returned result, so a false from this
    // function speaks of the table's own reading and not of malformed XML.
    EXPECT_TRUE(document.LoadFromString(text.c_str()));
    return table.DeSerialize(document);
}

// Takes every value except 32-bit integers of one name, in nested objects too.
class CRefusingStream : public Corvel::Serialization::IWriteDataStream
{
public:
    explicit CRefusingStream(const char* refused) : m_Refused(refused) {}
    bool WriteBool(const char*, const bool&) override { return true; }
    bool WriteInt32(const char* name, const std::int32_t&) override { return std::strcmp(name, m_Refused) != 0; }
    bool WriteInt64(const char*, const std::int64_t&) override { return true; }
    bool WriteFloat(const char*, const float&) override { return true; }
    bool WriteDouble(const char*, const double&) override { return true; }
    bool WriteString(const char*, const char*) override { return true; }
    bool WriteData(const char*, const void*, std::uint64_t) override { return true; }
    bool WriteObject(const char*, const Corvel::Serialization::ISerialize& serializer) override
    {
        // The nested stream refuses the same name, and its failure comes back as the result of
        // WriteObject, so a refusal deep in the table can reach the top-level Serialize.
        CRefusingStream nested(m_Refused);
        return serializer.Serialize(nested);
    }
    const Corvel::Containers::INamedAttributes* GetContext() const override { return nullptr; }

private:
    // Only the pointer is kept, so the name must outlive the stream, as the string literals used
    // here do.
    const char* m_Refused;
};

} // namespace

TEST(CMIDIRoutingTable, SingleAndAllChannelRoutesOfAPairExcludeEachOther)
{
    CMIDIRoutingTable table = MakeTable({{0, 2, 1, 3, 0}, {0, 2, 1, 4, 0}});
    // Channel 5 replaces the all-channel route to destination 3, while the route to destination 4
    // is another pair and stays. Channel 6 then joins channel 5, and adding channel 0 removes both
    // again.
    EXPECT_TRUE(table.AddConnection({0, 2, 1, 3, 5}));
    EXPECT_EQ(Listed(table), (std::vector<Connection>{{0, 2, 1, 3, 5}, {0, 2, 1, 4, 0}}));
    EXPECT_TRUE(table.AddConnection({0, 2, 1, 3, 6}));
    EXPECT_TRUE(table.AddConnection({0, 2, 1, 3, 0}));
    EXPECT_EQ(Listed(table), (std::vector<Connection>{{0, 2, 1, 3, 0}, {0, 2, 1, 4, 0}}));
}

TEST(CMIDIRoutingTable, RefusesDuplicatesAndNegativeFields)
{
    CMIDIRoutingTable table = MakeTable({{0, 4, 1, 3, 7}});
    EXPECT_FALSE(table.AddConnection({0, 4, 1, 3, 7}));
    // The first five connections each make a different field negative; the last is a
    // default-constructed one, which is refused too.
    for (const Connection& invalid : {Connection{0, -1, 1, 3, 0}, Connection{-1, 0, 1, 3, 0}, Connection{0, 0, -2, 3, 0},
                                      Connection{0, 0, 1, -1, 0}, Connection{0, 0, 1, 3, -1}, Connection{}})
        EXPECT_FALSE(table.AddConnection(invalid));
    EXPECT_EQ(Listed(table), (std::vector<Connection>{{0, 4, 1, 3, 7}}));
}

TEST(CMIDIRoutingTable, KeepsConnectionsInFieldOrder)
{
    // Added out of order on purpose: source type is compared before source index, so the
    // connection with type 1 comes last although it was added first and its index is 0.
    const CMIDIRoutingTable table = MakeTable({{1, 0, 0, 1, 0}, {0, 5, 1, 0, 0}, {0, 1, 1, 0, 0}});
    const std::vector<Connection> expected{{0, 1, 1, 0, 0}, {0, 5, 1, 0, 0}, {1, 0, 0, 1, 0}};
    EXPECT_EQ(Listed(table), expected);

    // Written in that order too.
    CXmlDataObject document("Root");
    ASSERT_TRUE(table.Serialize(document));
    CMIDIRoutingTable reread;
    ASSERT_TRUE(reread.DeSerialize(document));
    EXPECT_EQ(Listed(reread), expected);
    const std::string text = SaveToText(table);
    EXPECT_LT(text.find("sourceIndex=\"1\""), text.find("sourceIndex=\"5\""));
}

TEST(CMIDIRoutingTable, RemoveConnectionsMatchesWildcards)
{
    // The tables below list what is left in field order, not in this order: {0, 4, 1, 2, 0} sorts
    // ahead of the two routes to destination 3.
    const std::vector<Connection> all{{0, 1, 1, 3, 0}, {0, 4, 1, 3, 7}, {0, 4, 1, 3, 9}, {0, 4, 1, 2, 0}, {1, 3, 0, 0, 0}};
    struct Case
    {
        Connection pattern;
        bool removed;
        std::vector<Connection> left;
    };
    // In a pattern, -1 matches any type or index and channel 0 matches any channel. The first row
    // thus removes source 1 on all channels and source 4 on channels 7 and 9, since all three lead
    // to destination 3. A named channel matches only itself, so channel 5 finds nothing and the
    // call returns false.
    const std::vector<Case> cases = {
        {{0, -1, 1, 3, 0}, true, {{0, 4, 1, 2, 0}, {1, 3, 0, 0, 0}}},
        {{0, 4, 1, 3, 7}, true, {{0, 1, 1, 3, 0}, {0, 4, 1, 2, 0}, {0, 4, 1, 3, 9}, {1, 3, 0, 0, 0}}},
        {{-1, -1, -1, -1, 0}, true, {}},
        {{1, -1, 0, -1, 0}, true, {{0, 1, 1, 3, 0}, {0, 4, 1, 2, 0}, {0, 4, 1, 3, 7}, {0, 4, 1, 3, 9}}},
        {{0, 4, 1, 3, 5}, false, {{0, 1, 1, 3, 0}, {0, 4, 1, 2, 0}, {0, 4, 1, 3, 7}, {0, 4, 1, 3, 9}, {1, 3, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        CMIDIRoutingTable table = MakeTable(all);
        EXPECT_EQ(table.RemoveConnections(c.pattern), c.removed);
        EXPECT_EQ(Listed(table), c.left);
    }
}

TEST(CMIDIRoutingTable, EqualityCloneAndFactory)
{
    // The same three connections in a different order of adding: equality must not depend on that
    // order.
    const CMIDIRoutingTable a = MakeTable({{0, 1, 1, 0, 0}, {1, 0, 0, 1, 0}, {0, 5, 1, 0, 3}});
    const CMIDIRoutingTable b = MakeTable({{0, 5, 1, 0, 3}, {1, 0, 0, 1, 0}, {0, 1, 1, 0, 0}});
    EXPECT_TRUE(a.Equals(b));
    // One connection fewer, then one with channel 4 instead of 3: either difference is enough to
    // make the tables unequal.
    EXPECT_FALSE(a.Equals(MakeTable({{0, 5, 1, 0, 3}, {1, 0, 0, 1, 0}})));
    EXPECT_FALSE(a.Equals(MakeTable({{0, 5, 1, 0, 4}, {1, 0, 0, 1, 0}, {0, 1, 1, 0, 0}})));

    // Clone returns a raw pointer that the caller owns, so it is wrapped at once and deleted
    // through the interface.
    std::unique_ptr<IDynamicPropertyValue> clone(a.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Equals(a));
    EXPECT_STREQ(clone->GetTypeID(), "{8AEA2701-2745-4DF5-A676-A38410DC2723}");
    // Asking for this interface id gives null, although the clone is held through that very
    // interface; callers must not count on a pointer here.
    EXPECT_EQ(clone->GetInterface(IDynamicPropertyValue::kInterfaceID), nullptr);

    void* created = Corvel::Runtime::CreateObject("{8AEA2701-2745-4DF5-A676-A38410DC2723}",
                                                  "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}");
    ASSERT_NE(created, nullptr);
    // The factory returns an untyped pointer. The cast is valid only because the second id asked
    // for this interface, so the id and the cast type must change together.
    std::unique_ptr<IDynamicPropertyValue> fresh(static_cast<IDynamicPropertyValue*>(created));
    EXPECT_TRUE(fresh->Equals(CMIDIRoutingTable()));
    EXPECT_FALSE(fresh->Equals(a));
    EXPECT_EQ(Corvel::Runtime::CreateObject("{8AEA2701-2745-4DF5-A676-A38410DC2723}",
                                            "{00000000-0000-0000-0000-000000000000}"),
              nullptr);
}

TEST(CMIDIRoutingTable, StoredFormRoundTrips)
{
    const CMIDIRoutingTable empty;
    Corvel::Test::CTestTreeStream emptyStream;
    ASSERT_TRUE(empty.Serialize(emptyStream));
    const Corvel::Test::CTestTreeStream* connections = emptyStream.GetChild("connections");
    ASSERT_NE(connections, nullptr);
    EXPECT_EQ(connections->GetNames(), (std::vector<std::string>{"cCount"}));
    // Starts at -1 so that the expected 0 has to come from the stream.
    std::int32_t count = -1;
    EXPECT_TRUE(connections->ReadInt32("cCount", count));
    EXPECT_EQ(count, 0);

    const CMIDIRoutingTable table = MakeTable({{0, 2, 1, 3, 5}, {1, 3, 0, 0, 0}, {0, 0, 1, 3, 16}});
    // Starts with a connection that the stored table lacks, so loading must replace the content
    // and not add to it. Loading the empty table afterwards must clear it.
    CMIDIRoutingTable reread = MakeTable({{0, 7, 1, 7, 0}});
    ASSERT_TRUE(LoadFromText(reread, SaveToText(table)));
    EXPECT_TRUE(reread.Equals(table));
    ASSERT_TRUE(LoadFromText(reread, SaveToText(empty)));
    EXPECT_TRUE(reread.GetConnections().empty());
}

TEST(CMIDIRoutingTable, AStoredCountOfTwoTrimsALongerTable)
{
    const std::string stored = "<?xml version=\"1.0\"?><Root><connections cCount=\"2\">"
                               "<c0 sourceType=\"0\" sourceIndex=\"9\" destinationType=\"1\" destinationIndex=\"0\" channel=\"0\"/>"
                               "<c1 sourceType=\"0\" sourceIndex=\"1\" destinationType=\"1\" destinationIndex=\"0\" channel=\"2\"/>"
                               "</connections></Root>";
    // Three entries against a stored count of 2: the third is dropped, source 0 is overwritten by
    // c0 with source 9, and source 3 by c1 with source 1 and channel 2. Sorting then puts source 1
    // first.
    CMIDIRoutingTable table = MakeTable({{0, 0, 1, 0, 0}, {0, 3, 1, 0, 0}, {0, 5, 1, 0, 0}});
    ASSERT_TRUE(LoadFromText(table, stored));
    // Read in place, then sorted again.
    EXPECT_EQ(Listed(table), (std::vector<Connection>{{0, 1, 1, 0, 2}, {0, 9, 1, 0, 0}}));
}

TEST(CMIDIRoutingTable, HostileStoredTablesReportFailureAndKeepOnlyValidConnections)
{
    const std::string head = "<?xml version=\"1.0\"?><Root>";
    const std::string tail = "</Root>";
    // Builds one element named c plus its index, the name under which the table looks for that
    // entry.
    const auto entry = [](int index, const char* fields) {
        return "<c" + std::to_string(index) + " " + fields + "/>";
    };
    const char* valid = "sourceType=\"0\" sourceIndex=\"1\" destinationType=\"1\" destinationIndex=\"2\" channel=\"0\"";
    struct Case
    {
        const char* what;
        std::string body;
        std::vector<Connection> left; // starting from {{0, 6, 1, 6, 0}}
    };
    // Without a usable count the old connection survives untouched. With one, entries are read
    // until something fails: a count of two billion with a single entry leaves just that entry. In
    // the last row sourceType cannot be read and keeps the 0 of the connection already there,
    // while the other fields are taken over, giving {0, 1, 1, 2, 0}.
    const std::vector<Case> cases = {
        {"no connections object", "", {{0, 6, 1, 6, 0}}},
        {"no count", "<connections>" + entry(0, valid) + "</connections>", {{0, 6, 1, 6, 0}}},
        {"negative count", "<connections cCount=\"-3\"/>", {{0, 6, 1, 6, 0}}},
        {"count not a number", "<connections cCount=\"many\"/>", {{0, 6, 1, 6, 0}}},
        {"huge count, one entry", "<connections cCount=\"2000000000\">" + entry(0, valid) + "</connections>", {{0, 1, 1, 2, 0}}},
        {"missing field", "<connections cCount=\"2\">" + entry(0, valid)
             + entry(1, "sourceType=\"0\" sourceIndex=\"3\" destinationType=\"1\" channel=\"0\"") + "</connections>",
         {{0, 1, 1, 2, 0}}},
        {"negative field", "<connections cCount=\"2\">" + entry(0, valid)
             + entry(1, "sourceType=\"0\" sourceIndex=\"-4\" destinationType=\"1\" destinationIndex=\"2\" channel=\"0\"")
             + "</connections>",
         {{0, 1, 1, 2, 0}}},
        {"duplicate", "<connections cCount=\"2\">" + entry(0, valid) + entry(1, valid) + "</connections>", {{0, 1, 1, 2, 0}}},
        {"field not a number", "<connections cCount=\"1\">"
             + entry(0, "sourceType=\"x\" sourceIndex=\"1\" destinationType=\"1\" destinationIndex=\"2\" channel=\"0\"")
             + "</connections>",
         {{0, 1, 1, 2, 0}}}, // read in place as far as it goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMIDIRoutingTable table = MakeTable({{0, 6, 1, 6, 0}});
        // Failure is reported in each row, even where the content has changed, so a false result
        // does not mean that the table is as it was.
        EXPECT_FALSE(LoadFromText(table, head + c.body + tail));
        EXPECT_EQ(Listed(table), c.left);
    }
}

TEST(CMIDIRoutingTable, APartialSnapshotKeepsWhatItLacks)
{
    CMIDIRoutingTable table = MakeTable({{0, 1, 1, 0, 0}, {0, 2, 1, 0, 0}});
    // With true, gaps in this stream mean "unchanged"; a missing count or connections object in
    // the XML text of the previous test is a failure.
    Corvel::Test::CTestTreeStream snapshot(true);
    Corvel::Test::CTestTreeStream& connections = snapshot.AddChild("connections");
    // No count: the table's own count; c1 changes only its channel.
    connections.AddChild("c1").WriteInt32("channel", 4);
    EXPECT_TRUE(table.DeSerialize(snapshot));
    EXPECT_EQ(Listed(table), (std::vector<Connection>{{0, 1, 1, 0, 0}, {0, 2, 1, 0, 4}}));

    // Without the object a snapshot changes nothing and succeeds.
    Corvel::Test::CTestTreeStream nothing(true);
    EXPECT_TRUE(table.DeSerialize(nothing));
    EXPECT_EQ(table.GetConnections().size(), 2u);
}

TEST(CMIDIRoutingTable, AWriteTheStreamRefusesIsReported)
{
    const CMIDIRoutingTable table = MakeTable({{0, 1, 1, 0, 0}, {0, 2, 1, 0, 0}});
    // These names all lie below the top level: the count sits in the connections object and the
    // other two in its entries, so each refusal has to travel up through WriteObject.
    for (const char* refused : {"cCount", "channel", "sourceType"}) {
        SCOPED_TRACE(refused);
        CRefusingStream stream(refused);
        EXPECT_FALSE(table.Serialize(stream));
    }
    // No field has this name, so nothing is refused; this shows that the failures above came from
    // the refused field and not from the stream itself.
    CRefusingStream accepting("none");
    EXPECT_TRUE(table.Serialize(accepting));
}

/*
 * Checks how the container deserializer fits an existing list to a stored count: it rereads the
 * nodes that are there, appends missing ones and removes surplus ones. Two element kinds are used,
 * owned C strings for the list mechanics and a five-field record for defaults and the initializer.
 * The tests set the count apart from the items, or remove entries, and compare full streams, where
 * a gap is a failure, with partial ones, where a gap keeps the old content.
 */
#include "Serialization/TStdContainerDeSerializer.h"
#include "Serialization/TStdContainerSerializer.h"

#include "Serialization/ISerializable.h"
#include "Tests/Serialization/TestTreeStream.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

using namespace Corvel::Serialization;
using Corvel::Test::CTestTreeStream;

namespace {

// A list of new[] names, as the memory data object reads its "ids"; the list
// frees what is left in it.
struct CNameList
{
    std::list<char*> names;
    // Each text is copied with new[] because the destructor frees what the list then holds with
    // delete[]; a literal could not be freed. A null text becomes a null node. A CNameList has to
    // stay uncopied, since a copy would hold the same pointers and free them again.
    CNameList(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) {
            char* copy = nullptr;
            if (text != nullptr) {
                // One more for the terminator: "ab" needs 3 bytes.
                copy = new char[std::strlen(text) + 1];
                std::strcpy(copy, text);
            }
            names.push_back(copy);
        }
    }
    ~CNameList()
    {
        // Deleting a null name does nothing, so null nodes need no check.
        for (char* name : names)
            delete[] name;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        // A std::string can't be built from a null pointer, so null gets a text of its own.
        for (const char* name : names)
            texts.push_back(name != nullptr ? name : "(null)");
        return texts;
    }
};

using NameDeSerializer = TStdContainerDeSerializer<char*, std::list<char*>>;

// The count is independent of the number of names, which lets a test store a count that is too
// large, too small or negative.
void StoreNames(CTestTreeStream& stream, std::int32_t count, std::vector<std::string> names)
{
    stream.WriteInt32("idCount", count);
    for (std::size_t i = 0; i < names.size(); ++i)
        stream.WriteString(("id" + std::to_string(i)).c_str(), names[i].c_str());
}

// The MIDI routing table's connection record: five signed 32-bit fields, the
// first four -1 and the channel 0 until read.
struct MIDIConnection : public virtual ISerializable
{
    std::int32_t sourceType = -1;
    std::int32_t sourceIndex = -1;
    std::int32_t destinationType = -1;
    std::int32_t destinationIndex = -1;
    std::int32_t channel = 0;

    bool Serialize(IWriteDataStream& stream) const override
    {
        bool result = stream.WriteInt32("sourceType", sourceType);
        // The write stands to the left of &&, so it takes place even after an earlier field
        // failed, and one failure still makes the final result false.
        result = stream.WriteInt32("sourceIndex", sourceIndex) && result;
        result = stream.WriteInt32("destinationType", destinationType) && result;
        result = stream.WriteInt32("destinationIndex", destinationIndex) && result;
        return stream.WriteInt32("channel", channel) && result;
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        bool result = stream.ReadInt32("sourceType", sourceType);
        result = stream.ReadInt32("sourceIndex", sourceIndex) && result;
        result = stream.ReadInt32("destinationType", destinationType) && result;
        result = stream.ReadInt32("destinationIndex", destinationIndex) && result;
        // In a partial stream the record succeeds even with no field present, and absent fields
        // keep their current values. The channel is read before the flag is asked, so it is not
        // skipped.
        return (stream.ReadInt32("channel", channel) && result) || stream.IsPartial();
    }
};

} // namespace

TEST(TStdContainerSerializer, WritesStringsInListOrder)
{
    CNameList list{"b", "a"};
    CTestTreeStream stream;
    ASSERT_TRUE((TStdContainerSerializer<std::list<char*>>(&list.names, "id").Serialize(stream)));
    char* first = nullptr;
    ASSERT_TRUE(stream.ReadString("id0", first));
    EXPECT_STREQ(first, "b");
    // ReadString hands over a new[] buffer that the caller has to free.
    delete[] first;
    std::int32_t count = 0;
    EXPECT_TRUE(stream.ReadInt32("idCount", count));
    EXPECT_EQ(count, 2);
}

TEST(TStdContainerDeSerializer, TrimsOrExtendsTheListToTheStoredCount)
{
    CTestTreeStream stream;
    StoreNames(stream, 2, {"x", "y"});

    // Four nodes against a count of 2: "a" and "b" are overwritten, and the nodes of "c" and "d"
    // go.
    CNameList longer{"a", "b", "c", "d"};
    NameDeSerializer trim(&longer.names, "id");
    EXPECT_FALSE(trim.WasEntered());
    EXPECT_TRUE(trim.DeSerialize(stream));
    EXPECT_TRUE(trim.WasEntered());
    EXPECT_EQ(longer.Texts(), (std::vector<std::string>{"x", "y"}));

    // This is a list with one null element, not an empty list. The read replaces the null in place
    // and appends a second node.
    CNameList shorter{nullptr};
    EXPECT_TRUE(NameDeSerializer(&shorter.names, "id").DeSerialize(stream));
    EXPECT_EQ(shorter.Texts(), (std::vector<std::string>{"x", "y"}));
}

TEST(TStdContainerDeSerializer, MissingCountFailsAFullStreamButAPartialOneReadsTheExistingNodes)
{
    CTestTreeStream stream;
    StoreNames(stream, 0, {"x", "y", "z"});
    // The names stay in the stream, so the two reads below differ from a normal one by the missing
    // count alone.
    stream.Remove("idCount");

    CNameList full{"a", "b"};
    EXPECT_FALSE(NameDeSerializer(&full.names, "id").DeSerialize(stream));
    EXPECT_EQ(full.Texts(), (std::vector<std::string>{"a", "b"}));

    stream.SetPartial(true);
    CNameList partial{"a", "b"};
    EXPECT_TRUE(NameDeSerializer(&partial.names, "id").DeSerialize(stream));
    // Without a count the current size of 2 decides: id0 and id1 are read, and "z" under id2 is
    // left alone.
    EXPECT_EQ(partial.Texts(), (std::vector<std::string>{"x", "y"}));
}

TEST(TStdContainerDeSerializer, PartialStreamKeepsNodesWhoseItemIsAbsent)
{
    CTestTreeStream stream(true);
    StoreNames(stream, 3, {"x", "y", "z"});
    // The count is still 3, so the gap lies in the middle and the test also shows that reading
    // goes on to id2.
    stream.Remove("id1");
    CNameList list{"a", "b", "c"};
    EXPECT_TRUE(NameDeSerializer(&list.names, "id").DeSerialize(stream));
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"x", "b", "z"}));
}

TEST(TStdContainerDeSerializer, FullStreamStopsAppendingAfterAFailure)
{
    CTestTreeStream stream;
    StoreNames(stream, 4, {"w", "x", "y", "z"});
    stream.Remove("id2");
    CNameList list{"a"};
    EXPECT_FALSE(NameDeSerializer(&list.names, "id").DeSerialize(stream));
    // "a" is reread as "w" and "x" is appended. The missing id2 ends the read, so "z" under id3 is
    // not taken and no empty node stays behind.
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"w", "x"}));
}

TEST(TStdContainerDeSerializer, FreshConnectionsStartAtTheirDefaults)
{
    CTestTreeStream stream;
    stream.WriteInt32("itemCount", 2);
    CTestTreeStream& first = stream.AddChild("item0");
    first.WriteInt32("sourceType", 1);
    first.WriteInt32("sourceIndex", 2);
    first.WriteInt32("destinationType", 3);
    first.WriteInt32("destinationIndex", 4);
    first.WriteInt32("channel", 5);
    stream.AddChild("item1").WriteInt32("channel", 9);
    // The flag is set after the children were added and has to reach them, because the record asks
    // its own nested stream whether it is partial.
    stream.SetPartial(true);

    std::list<MIDIConnection> connections;
    EXPECT_TRUE((TStdContainerDeSerializer<MIDIConnection, std::list<MIDIConnection>>(&connections, "item")
                     .DeSerialize(stream)));
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections.front().destinationIndex, 4);
    const MIDIConnection& second = connections.back();
    // The first record holds 1, 2, 3 and 4 here, so -1 shows that the second node was neither
    // copied from it nor left unset.
    EXPECT_EQ(second.sourceType, -1);
    EXPECT_EQ(second.sourceIndex, -1);
    EXPECT_EQ(second.destinationType, -1);
    EXPECT_EQ(second.destinationIndex, -1);
    EXPECT_EQ(second.channel, 9);

    // Round trip through the serializer gives the same records.
    CTestTreeStream copy;
    ASSERT_TRUE((TStdContainerSerializer<std::list<MIDIConnection>>(&connections, "item").Serialize(copy)));
    std::list<MIDIConnection> reread;
    EXPECT_TRUE((TStdContainerDeSerializer<MIDIConnection, std::list<MIDIConnection>>(&reread, "item").DeSerialize(copy)));
    ASSERT_EQ(reread.size(), 2u);
    EXPECT_EQ(reread.front().channel, 5);
    EXPECT_EQ(reread.back().sourceType, -1);
}

TEST(TStdContainerDeSerializer, InitializerSeesEveryFreshElementBeforeItIsRead)
{
    struct CCountingInitializer : public Corvel::Core::TIArgCommand<MIDIConnection&>
    {
        int calls = 0;
        void Execute(MIDIConnection& connection) override
        {
            ++calls;
            // 16 differs from both the default 0 and the stored 3, so each possible order of steps
            // leaves its own trace.
            connection.channel = 16;
        }
    } initializer;
    CTestTreeStream stream(true);
    stream.WriteInt32("itemCount", 2);
    stream.AddChild("item0");
    stream.AddChild("item1").WriteInt32("channel", 3);
    // One node exists already, so a count of 2 leaves one to be made.
    std::list<MIDIConnection> connections(1);
    EXPECT_TRUE((TStdContainerDeSerializer<MIDIConnection, std::list<MIDIConnection>>(&connections, "item", &initializer)
                     .DeSerialize(stream)));
    EXPECT_EQ(initializer.calls, 1);
    ASSERT_EQ(connections.size(), 2u);
    // The existing node did not go through the initializer and its stored item is empty, so the
    // channel stays 0.
    EXPECT_EQ(connections.front().channel, 0);
    // The stored 3 replaced the 16. Had the initializer run after the read, the channel would be
    // 16.
    EXPECT_EQ(connections.back().channel, 3);
}

TEST(TStdContainerDeSerializer, ForgedCountsNeverGrowTheListBeyondTheStoredItems)
{
    struct Case
    {
        const char* what;
        std::int32_t count;
        bool partial;
        bool result;
    };
    // With two names stored, a huge count fails in a full stream at the missing id2. In a partial
    // stream absent items are no failure, so the read succeeds, but the list must still not grow
    // past two.
    const Case cases[] = {
        {"negative, full", -3, false, false},
        {"negative, partial", -3, true, false},
        {"huge, full", INT32_MAX, false, false},
        {"huge, partial", INT32_MAX, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestTreeStream stream(c.partial);
        StoreNames(stream, c.count, {"x", "y"});
        CNameList list{"a"};
        // Stream and list are complete before the counter starts, so their own allocations are not
        // counted.
        Corvel::Test::CAllocationCounter counter;
        EXPECT_EQ(NameDeSerializer(&list.names, "id").DeSerialize(stream), c.result);
        EXPECT_LE(counter.GetCount(), 32u);
        EXPECT_LE(list.names.size(), 2u);
    }
}

TEST(TStdContainerDeSerializer, CountsAboveTheLimitFailAndKeepTheList)
{
    struct Case
    {
        const char* what;
        std::int32_t limit;
        bool partial;
        bool result;
        std::vector<std::string> list;
    };
    // The limit is inclusive: a count of 3 passes a limit of 3 and fails a limit of 2. -1 stands
    // for no limit, while 0 is a real limit that rejects the count of 3. A partial stream gives no
    // exemption, and a rejected count leaves "a" untouched.
    const Case cases[] = {
        {"no limit", -1, false, true, {"x", "y", "z"}},
        {"at the limit", 3, false, true, {"x", "y", "z"}},
        {"above the limit, full", 2, false, false, {"a"}},
        {"above the limit, partial", 2, true, false, {"a"}},
        {"zero limit", 0, true, false, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestTreeStream stream(c.partial);
        StoreNames(stream, 3, {"x", "y", "z"});
        CNameList list{"a"};
        NameDeSerializer deserializer(&list.names, "id");
        // The limit has to be set before the read that it should govern.
        deserializer.SetMaxCount(c.limit);
        EXPECT_EQ(deserializer.DeSerialize(stream), c.result);
        EXPECT_EQ(list.Texts(), c.list);
    }
}

/*
 * Checks that a named value keeps its name and content through XML and through the in-memory
 * stream, and that a list of such values takes its size from the stored count. A list under the
 * prefix "p" is stored as "pCount" plus children "p0", "p1" and so on, each with a "name" and a
 * "value". Where count and entries should disagree, the tests build that layout by hand with
 * StoreElement; otherwise the container serializer writes it.
 */
#include "Serialization/TSerializableNamedValue.h"

#include "Serialization/CXmlDataObject.h"
#include "Serialization/TStdContainerDeSerializer.h"
#include "Serialization/TStdContainerSerializer.h"
#include "Tests/Serialization/TestTreeStream.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

using namespace Corvel::Serialization;
using Corvel::Test::CTestTreeStream;

namespace {

using NamedDouble = TSerializableNamedValue<double>;
using DoubleList = std::list<NamedDouble>;

// A nested record, standing for the nested states that the model state stores.
struct CPair : public virtual ISerializable
{
    std::int32_t left = 0;
    std::int32_t right = 0;
    bool Serialize(IWriteDataStream& stream) const override
    {
        // A failed write of left skips right.
        return stream.WriteInt32("left", left) && stream.WriteInt32("right", right);
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        // The result is kept aside so that right is read even when left is missing; the call still
        // returns false then.
        const bool l = stream.ReadInt32("left", left);
        return stream.ReadInt32("right", right) && l;
    }
};

// Copying the names into std::string makes == compare texts instead of pointers, and lets a failed
// comparison print both lists.
std::vector<std::pair<std::string, double>> Contents(const DoubleList& list)
{
    std::vector<std::pair<std::string, double>> contents;
    for (const NamedDouble& element : list)
        contents.emplace_back(element.GetName(), element.GetValue());
    return contents;
}

// The keys "name" and "value" have to match those that TSerializableNamedValue reads. The count is
// not touched, so a test can set it to any number.
void StoreElement(CTestTreeStream& stream, const char* entry, const char* name, double value)
{
    CTestTreeStream& child = stream.AddChild(entry);
    child.WriteString("name", name);
    child.WriteDouble("value", value);
}

} // namespace

TEST(TSerializableNamedValue, ScalarAndNestedValuesRoundTripThroughXml)
{
    CXmlDataObject document("State");
    const TSerializableNamedValue<std::int32_t> rows("Rows.count", 4);
    // -6.5 has an exact binary form, so the test can compare with EXPECT_EQ after the trip through
    // text.
    const NamedDouble gain("Gain", -6.5);
    CPair pair;
    pair.left = 3;
    pair.right = -7;
    const TSerializableNamedValue<CPair> nested("Group", pair);
    ASSERT_TRUE(document.WriteObject("i", rows));
    ASSERT_TRUE(document.WriteObject("d", gain));
    ASSERT_TRUE(document.WriteObject("n", nested));

    char* text = nullptr;
    ASSERT_TRUE(document.SaveToString(text));
    // A second document makes sure that the values come from the text and not from the objects
    // written above.
    CXmlDataObject reread("State");
    ASSERT_TRUE(reread.LoadFromString(text));
    // The caller owns the text and frees it with delete[]. Doing so before the reads means they
    // depend on what the document took over while loading.
    delete[] text;

    TSerializableNamedValue<std::int32_t> rowsRead;
    NamedDouble gainRead;
    TSerializableNamedValue<CPair> nestedRead;
    EXPECT_TRUE(reread.ReadObject("i", rowsRead));
    EXPECT_TRUE(reread.ReadObject("d", gainRead));
    EXPECT_TRUE(reread.ReadObject("n", nestedRead));
    EXPECT_STREQ(rowsRead.GetName(), "Rows.count");
    EXPECT_EQ(rowsRead.GetValue(), 4);
    EXPECT_STREQ(gainRead.GetName(), "Gain");
    EXPECT_EQ(gainRead.GetValue(), -6.5);
    EXPECT_STREQ(nestedRead.GetName(), "Group");
    EXPECT_EQ(nestedRead.GetValue().left, 3);
    EXPECT_EQ(nestedRead.GetValue().right, -7);
}

TEST(TSerializableNamedValue, MissingEntryKeepsItsFieldAndFailsEvenInAPartialStream)
{
    CTestTreeStream stream(true);
    stream.WriteDouble("value", 2.0);
    NamedDouble element("Gain", 1.0);
    // The name is absent, yet the value is still read: the call returns false, the name stays
    // "Gain" and the value goes from 1.0 to 2.0.
    EXPECT_FALSE(element.DeSerialize(stream));
    EXPECT_STREQ(element.GetName(), "Gain");
    EXPECT_EQ(element.GetValue(), 2.0);

    CTestTreeStream nameOnly;
    nameOnly.WriteString("name", "Level");
    // The same element is reused, so the 2.0 it keeps comes from the first read.
    EXPECT_FALSE(element.DeSerialize(nameOnly));
    EXPECT_STREQ(element.GetName(), "Level");
    EXPECT_EQ(element.GetValue(), 2.0);
}

TEST(TStdContainerSerializer, EmptyListWritesOnlyTheZeroCount)
{
    const DoubleList empty;
    CTestTreeStream stream;
    EXPECT_TRUE((TStdContainerSerializer<DoubleList>(&empty, "p").Serialize(stream)));
    // GetNames lists all keys of the stream, so equality also proves that no "p0" was written.
    EXPECT_EQ(stream.GetNames(), (std::vector<std::string>{"pCount"}));
    std::int32_t count = -1;
    EXPECT_TRUE(stream.ReadInt32("pCount", count));
    EXPECT_EQ(count, 0);
}

TEST(TStdContainerDeSerializer, StoredCountDecidesTheListSize)
{
    struct Case
    {
        const char* label;
        std::int32_t count;
        int stored;         // entries p0 .. p(stored-1) present
        int initial;        // elements in the list before reading
        bool expected;
        int expectedSize;
    };
    // In the first case old0 and old1 are reread as n0 and n1, and old2 is dropped. In the third,
    // p0 and p1 are appended and the missing p2 ends the read with false, whatever the count says.
    const Case cases[] = {
        {"count 2 over 3 elements rereads two and drops the third", 2, 2, 3, true, 2},
        {"count 3 into an empty list appends three", 3, 3, 0, true, 3},
        {"crafted count stops at the first missing entry", INT32_MAX, 2, 0, false, 2},
        {"negative count fails and keeps the list", -1, 2, 3, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CTestTreeStream stream;
        stream.WriteInt32("pCount", c.count);
        for (int i = 0; i < c.stored; ++i)
            StoreElement(stream, ("p" + std::to_string(i)).c_str(), ("n" + std::to_string(i)).c_str(), i + 0.5);
        DoubleList list;
        // The old values are -1, -2 and -3, while the stored ones are 0.5, 1.5 and 2.5, so an
        // element that was not reread shows up.
        for (int i = 0; i < c.initial; ++i)
            list.emplace_back(("old" + std::to_string(i)).c_str(), -1.0 - i);

        EXPECT_EQ((TStdContainerDeSerializer<NamedDouble, DoubleList>(&list, "p").DeSerialize(stream)), c.expected);
        // An assertion here ends the whole test, so later cases don't run after a wrong size.
        ASSERT_EQ(static_cast<int>(list.size()), c.expectedSize);
        if (c.count >= 0) {
            int i = 0;
            for (const NamedDouble& element : list) {
                EXPECT_EQ(element.GetName(), "n" + std::to_string(i));
                EXPECT_EQ(element.GetValue(), i + 0.5);
                ++i;
            }
        } else {
            // front() needs a non-empty list. The negative case starts with three elements, and
            // the size check above has confirmed that they are still there.
            EXPECT_STREQ(list.front().GetName(), "old0");
        }
    }
}

TEST(TStdContainerDeSerializer, CraftedCountOnAnEmptyStreamAllocatesNothingPerElement)
{
    CTestTreeStream stream;
    stream.WriteInt32("pCount", INT32_MAX);
    DoubleList list;
    // The reader is built before the counter starts, so its own set-up is not measured.
    TStdContainerDeSerializer<NamedDouble, DoubleList> reader(&list, "p");
    std::size_t allocations = 0;
    bool result = true;
    {
        // The inner block keeps the counter around the read alone; the checks, which may allocate,
        // come after it.
        Corvel::Test::CAllocationCounter counter;
        result = reader.DeSerialize(stream);
        allocations = counter.GetCount();
    }
    EXPECT_FALSE(result);
    EXPECT_TRUE(list.empty());
    // Only the entry names are built; nothing grows with the stored count.
    EXPECT_LE(allocations, 4u);
}

TEST(TStdContainerDeSerializer, ListRoundTripsInOrder)
{
    DoubleList written;
    // The names are out of alphabetical order, so a list that came back sorted would fail.
    written.emplace_back("b", 2.0);
    written.emplace_back("a", 1.0);
    CTestTreeStream stream;
    ASSERT_TRUE((TStdContainerSerializer<DoubleList>(&written, "p").Serialize(stream)));
    DoubleList read;
    // Three old elements against two stored ones make the read overwrite two nodes and drop the
    // third.
    read.emplace_back("stale", 9.0);
    read.emplace_back("stale", 9.0);
    read.emplace_back("stale", 9.0);
    ASSERT_TRUE((TStdContainerDeSerializer<NamedDouble, DoubleList>(&read, "p").DeSerialize(stream)));
    EXPECT_EQ(Contents(read), Contents(written));
}

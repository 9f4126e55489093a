/*
 * Writes named attribute sets to an in-memory tree stream and reads them back, checking the stored
 * layout and the difference between full and partial streams. The list lives in a child called
 * "namedValues", which holds "itemCount" and the children "item0", "item1" and so on. Sets are
 * compared as plain maps, so a mismatch in content shows but a difference in order does not.
 * Passing true to the stream's constructor makes it partial: what it lacks then counts as
 * unchanged rather than as gone.
 */
#include "Serialization/CNamedAttributesDeSerializer.h"
#include "Serialization/CNamedAttributesSerializer.h"

#include "Core/CNamedAttributes.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace Corvel::Serialization;
using Corvel::Containers::CNamedAttributes;
using Corvel::Test::CTestTreeStream;

namespace {

// A null value becomes the text "(null)", because assigning a null pointer to std::string is
// undefined; an empty value stays "" and so remains distinct.
std::map<std::string, std::string> Pairs(const CNamedAttributes& attributes)
{
    std::map<std::string, std::string> pairs;
    std::unique_ptr<Corvel::Containers::IConstValueIterator<const char*>> names(attributes.CreateNamesIterator());
    for (names->First(); !names->IsEnd(); names->Next()) {
        const char* value = attributes.GetValue(names->GetCurrent());
        pairs[names->GetCurrent()] = value != nullptr ? value : "(null)";
    }
    return pairs;
}

// ReadString hands over a new[] buffer, which is copied and freed here. An absent child or name
// gives "(missing)", so the caller gets an ordinary comparison failure instead of a null
// dereference.
std::string ItemName(const CTestTreeStream& items, int index)
{
    const CTestTreeStream* item = items.GetChild(("item" + std::to_string(index)).c_str());
    char* name = nullptr;
    if (item == nullptr || !item->ReadString("name", name))
        return "(missing)";
    std::string text(name);
    delete[] name;
    return text;
}

} // namespace

TEST(CNamedAttributesSerializer, ItemsAreSortedByNameWhateverTheInsertionOrder)
{
    CNamedAttributes attributes;
    // "Alpha" and "alpha" are two separate names, hence the count of 5 below.
    for (const char* name : {"zeta", "Alpha", "beta", "alpha", "b"})
        attributes.SetValue(name, name);
    CTestTreeStream stream;
    ASSERT_TRUE(CNamedAttributesSerializer(&attributes).Serialize(stream));
    const CTestTreeStream* items = stream.GetChild("namedValues");
    ASSERT_NE(items, nullptr);
    std::int32_t count = 0;
    EXPECT_TRUE(items->ReadInt32("itemCount", count));
    EXPECT_EQ(count, 5);
    const char* expected[] = {"Alpha", "alpha", "b", "beta", "zeta"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ItemName(*items, i), expected[i]);
}

TEST(CNamedAttributesDeSerializer, FullStreamGivesBackAnEqualSet)
{
    CNamedAttributes attributes;
    attributes.SetValue("ApplicativeContext", "Preset");
    attributes.SetValue("mode", "");
    attributes.SetValue("gain", "0.5");
    CTestTreeStream stream;
    ASSERT_TRUE(CNamedAttributesSerializer(&attributes).Serialize(stream));

    CNamedAttributes read;
    // An entry the stream does not hold must be gone after a full read.
    read.SetValue("stale", "1");
    EXPECT_TRUE(CNamedAttributesDeSerializer(&read).DeSerialize(stream));
    EXPECT_EQ(Pairs(read), Pairs(attributes));
}

TEST(CNamedAttributesDeSerializer, MissingListEmptiesTheSetInAFullStreamAndKeepsItInAPartialOne)
{
    CNamedAttributes attributes;
    attributes.SetValue("a", "1");
    attributes.SetValue("b", "2");
    const auto before = Pairs(attributes);

    CTestTreeStream partial(true);
    EXPECT_TRUE(CNamedAttributesDeSerializer(&attributes).DeSerialize(partial));
    EXPECT_EQ(Pairs(attributes), before);

    CTestTreeStream full;
    // The read reports failure, yet the set is emptied all the same.
    EXPECT_FALSE(CNamedAttributesDeSerializer(&attributes).DeSerialize(full));
    EXPECT_EQ(attributes.GetCount(), 0u);
}

TEST(CNamedAttributesDeSerializer, PartialStreamUpdatesOnlyTheStoredItems)
{
    CNamedAttributes attributes;
    attributes.SetValue("a", "1");
    attributes.SetValue("b", "2");
    CTestTreeStream stream(true);
    CTestTreeStream& items = stream.AddChild("namedValues");
    // There is no "item0", so a=1 stays. "item1" stores a value but no name, so index 1 in sorted
    // order, b, keeps its name and changes from 2 to 20.
    items.WriteInt32("itemCount", 2);
    items.AddChild("item1").WriteString("value", "20");
    EXPECT_TRUE(CNamedAttributesDeSerializer(&attributes).DeSerialize(stream));
    EXPECT_EQ(Pairs(attributes), (std::map<std::string, std::string>{{"a", "1"}, {"b", "20"}}));
}

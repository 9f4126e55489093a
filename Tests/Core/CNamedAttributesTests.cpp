/*
 * Checks a store of text values under case-sensitive names. ReadPairs walks the names and values
 * iterators in step and collects them in a sorted map, so two stores can be compared whatever
 * order they iterate in. The tests pin down that texts are copied, that null is a value that can
 * be stored, and that assignment replaces the former pairs while CopyFrom merges into them.
 */
#include "Core/CNamedAttributes.h"

#include "Core/CCharString.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvel::Containers {
namespace {

using Pairs = std::map<std::string, std::string>;

// Walks names and values together, as every user does; a null value reads as "<null>".
Pairs ReadPairs(const IConstNamedAttributes& attributes)
{
    Pairs pairs;
    std::unique_ptr<IConstValueIterator<const char*>> names(attributes.CreateNamesIterator());
    std::unique_ptr<IConstValueIterator<const char*>> values(attributes.CreateValuesIterator());
    // A new iterator stands at the end, so both need First before they are read. The pairing is
    // right only if both iterators visit the entries in the same order.
    for (names->First(), values->First(); !names->IsEnd(); names->Next(), values->Next())
    {
        EXPECT_FALSE(values->IsEnd());
        const char* value = values->GetCurrent();
        pairs[names->GetCurrent()] = value ? value : "<null>";
    }
    // Values left over at this point would mean that the two iterators disagree on the number of
    // entries.
    EXPECT_TRUE(values->IsEnd());
    return pairs;
}

TEST(CNamedAttributesTests, SetReplaceAndRemove)
{
    CNamedAttributes attributes;
    attributes.SetValue("width", "10");
    attributes.SetValue("Width", "20"); // names are case-sensitive
    attributes.SetValue("width", "30");
    EXPECT_EQ(attributes.GetCount(), 2u);
    EXPECT_STREQ(attributes.GetValue("width"), "30");
    EXPECT_STREQ(attributes.GetValue("Width"), "20");

    attributes.SetValue("", "x");
    attributes.SetValue(nullptr, "x");
    EXPECT_EQ(attributes.GetCount(), 2u) << "empty and null names are never stored";
    EXPECT_EQ(attributes.GetValue(nullptr), nullptr);
    EXPECT_EQ(attributes.GetValue(""), nullptr);

    // A null value still makes an entry, so the count rises to 3. GetValue returns null for it
    // just as for an absent name, and only the count or the iterators tell the two apart.
    attributes.SetValue("flag", nullptr);
    EXPECT_EQ(attributes.GetCount(), 3u);
    EXPECT_EQ(attributes.GetValue("flag"), nullptr);
    EXPECT_EQ(attributes.GetValue("absent"), nullptr);

    attributes.RemoveValue("Width");
    // Removing a name that is absent or null leaves the other pairs as they are.
    attributes.RemoveValue("absent");
    attributes.RemoveValue(nullptr);
    EXPECT_EQ(ReadPairs(attributes), (Pairs{{"width", "30"}, {"flag", "<null>"}}));

    attributes.Clear();
    EXPECT_EQ(attributes.GetCount(), 0u);
    EXPECT_TRUE(ReadPairs(attributes).empty());
    attributes.SetValue("again", "1");
    EXPECT_STREQ(attributes.GetValue("again"), "1");
}

TEST(CNamedAttributesTests, LookupIsByContentAndValuesAreCopies)
{
    CNamedAttributes attributes;
    char name[] = "key";
    char value[] = "value";
    attributes.SetValue(name, value);
    // Both buffers change after the call. A store that had kept the pointers would now show the
    // altered value and find the entry under Xey.
    value[0] = 'X';
    name[0] = 'X';
    // A second buffer with the same letters shows that names are compared by content and not by
    // address.
    const std::string otherBuffer = "key";
    EXPECT_STREQ(attributes.GetValue(otherBuffer.c_str()), "value");
    EXPECT_EQ(attributes.GetValue("Xey"), nullptr);
}

TEST(CNamedAttributesTests, SettingAValueFromItsOwnTextKeepsIt)
{
    CNamedAttributes attributes;
    attributes.SetValue("a", "some longer text");
    // The argument points into the text that is about to be replaced, so the new value must be
    // copied before the old one is released.
    attributes.SetValue("a", attributes.GetValue("a"));
    EXPECT_STREQ(attributes.GetValue("a"), "some longer text");
    // The same hazard with a pointer into the middle: skipping the five characters of "some "
    // leaves "longer text".
    attributes.SetValue("a", attributes.GetValue("a") + 5);
    EXPECT_STREQ(attributes.GetValue("a"), "longer text");
}

TEST(CNamedAttributesTests, CopiesAssignmentAndIterators)
{
    CNamedAttributes source;
    for (int i = 0; i < 50; ++i)
        source.SetValue(("n" + std::to_string(i)).c_str(), ("v" + std::to_string(i)).c_str());
    source.SetValue("none", nullptr);
    const Pairs expected = ReadPairs(source);
    ASSERT_EQ(expected.size(), 51u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(expected.at("n" + std::to_string(i)), "v" + std::to_string(i));

    const CNamedAttributes copy(source);
    EXPECT_EQ(ReadPairs(copy), expected);
    // The cast makes this use the constructor that reads through the interface instead of the copy
    // constructor.
    const CNamedAttributes fromInterface(static_cast<const IConstNamedAttributes&>(source));
    EXPECT_EQ(ReadPairs(fromInterface), expected);

    CNamedAttributes assigned;
    // This pair has to disappear, because the result is compared with the pairs of source alone.
    assigned.SetValue("stale", "1");
    assigned = source;
    EXPECT_EQ(ReadPairs(assigned), expected);
    // Clearing the target before reading the source would empty the store when both are the same
    // object. The Assign call below meets the same case.
    assigned = assigned;
    EXPECT_EQ(ReadPairs(assigned), expected) << "self-assignment keeps the pairs";
    assigned.Assign(assigned);
    EXPECT_EQ(ReadPairs(assigned), expected);

    CNamedAttributes merged;
    merged.SetValue("n1", "old");
    merged.SetValue("extra", "kept");
    // n1 exists on both sides and takes the value from source, while extra exists only in the
    // target and survives.
    merged.CopyFrom(source);
    EXPECT_STREQ(merged.GetValue("n1"), "v1");
    EXPECT_STREQ(merged.GetValue("extra"), "kept");

    std::unique_ptr<IConstValueIterator<const char*>> names(source.CreateNamesIterator());
    EXPECT_TRUE(names->IsEnd()) << "a new iterator starts at the end";
    names->First();
    EXPECT_FALSE(names->IsEnd());
    names->SetEnd();
    EXPECT_TRUE(names->IsEnd());

    const CNamedAttributes empty;
    std::unique_ptr<IConstValueIterator<const char*>> emptyNames(empty.CreateNamesIterator());
    // First on an empty store lands on the end, so a loop like the one in ReadPairs makes no pass.
    emptyNames->First();
    EXPECT_TRUE(emptyNames->IsEnd());
}

} // namespace
} // namespace Corvel::Containers

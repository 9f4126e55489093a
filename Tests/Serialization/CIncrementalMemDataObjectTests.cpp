/*
 * Checks, through gtest cases, a memory data object that can be built on top of a previous state.
 * A pointer to the earlier object, given to the constructor, links the two states; IsUnchanged
 * judges an object against that predecessor, and Difference works only between linked neighbours.
 * The tests therefore fill the older state first, then create the newer one with its address and
 * write the newer values. WriteGroup supplies a nested object for both, and Names turns the
 * contents into a string that can be compared in one step.
 */
#include "Serialization/CDataBuffer.h"
#include "Serialization/CIncrementalMemDataObject.h"
#include "Tests/Serialization/CallbackSerializers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using namespace Corvel::Serialization;
using Corvel::Test::CReadWith;
using Corvel::Test::CWriteWith;

namespace {

// Both numbers are captured by value. The && stops at the first failed write and passes that
// failure on to WriteObject, whose result is not looked at here, so a failure would show only in a
// caller's later checks.
void WriteGroup(IWriteDataStream& stream, double x, double y)
{
    stream.WriteObject("group", CWriteWith([=](IWriteDataStream& group) {
        return group.WriteDouble("x", x) && group.WriteDouble("y", y);
    }));
}

// Probes a fixed list of names, so a value stored under another name goes unnoticed. The order is
// that of the list, not of the writes: an object holding group and a gives "a,group", an empty one
// gives "".
std::string Names(const CIncrementalMemDataObject& object)
{
    std::string names;
    for (const char* name : {"a", "b", "c", "group"})
    {
        if (object.HasValue(name))
            names += names.empty() ? name : std::string(",") + name;
    }
    return names;
}

} // namespace

TEST(CIncrementalMemDataObject, IsUnchangedOnlyWhenEveryValueAndNoMoreEqualsThePrevious)
{
    CIncrementalMemDataObject previous(nullptr, false, nullptr);
    previous.WriteDouble("a", 1.0);
    previous.WriteString("b", "two");
    WriteGroup(previous, 1.0, 2.0);

    struct Case
    {
        const char* what;
        std::function<void(CIncrementalMemDataObject&)> write;
        bool unchanged;
    };
    // Apart from the last, the failing cases differ from the previous state in one respect each,
    // so a failure points at one rule. "changed kind" writes 1.0f, equal in number to the stored
    // 1.0, so only the kind can tell them apart. "value added" writes 0 to show that an extra name
    // counts whatever its value.
    const Case cases[] = {
        {"same values", [](auto& s) { s.WriteDouble("a", 1.0); s.WriteString("b", "two"); WriteGroup(s, 1.0, 2.0); },
         true},
        {"other order", [](auto& s) { WriteGroup(s, 1.0, 2.0); s.WriteString("b", "two"); s.WriteDouble("a", 1.0); },
         true},
        {"changed double", [](auto& s) { s.WriteDouble("a", 1.5); s.WriteString("b", "two"); WriteGroup(s, 1.0, 2.0); },
         false},
        {"changed kind", [](auto& s) { s.WriteFloat("a", 1.0f); s.WriteString("b", "two"); WriteGroup(s, 1.0, 2.0); },
         false},
        {"changed nested", [](auto& s) { s.WriteDouble("a", 1.0); s.WriteString("b", "two"); WriteGroup(s, 1.0, 3.0); },
         false},
        {"value dropped", [](auto& s) { s.WriteDouble("a", 1.0); WriteGroup(s, 1.0, 2.0); }, false},
        {"value added",
         [](auto& s) { s.WriteDouble("a", 1.0); s.WriteString("b", "two"); WriteGroup(s, 1.0, 2.0); s.WriteInt32("c", 0); },
         false},
        {"written then removed",
         [](auto& s) { s.WriteDouble("a", 1.0); s.WriteString("b", "two"); WriteGroup(s, 1.0, 2.0); s.Remove("b"); },
         false},
        {"nested value dropped",
         [](auto& s) {
             s.WriteDouble("a", 1.0);
             s.WriteString("b", "two");
             // The top-level names still match here; the lost y can be found only by comparing
             // inside the group.
             s.WriteObject("group", CWriteWith([](IWriteDataStream& g) { return g.WriteDouble("x", 1.0); }));
         },
         false},
        {"nothing written", [](auto&) {}, false},
    };
    for (const Case& test : cases)
    {
        // A new object for each case, because values left from an earlier case would count in the
        // comparison.
        CIncrementalMemDataObject next(&previous, false, nullptr);
        test.write(next);
        EXPECT_EQ(test.unchanged, next.IsUnchanged()) << test.what;
    }
}

TEST(CIncrementalMemDataObject, ReadsMatchTheWrittenKindAndNamesFollowTheUsualRules)
{
    CIncrementalMemDataObject object(nullptr, false, nullptr);
    // Without a predecessor there is nothing to be equal to, so the answer is false even before
    // the first write.
    EXPECT_FALSE(object.IsUnchanged());
    object.WriteInt32("a", 3);
    object.WriteInt32("a", 4);
    int32_t i = 0;
    double d = 0;
    EXPECT_TRUE(object.ReadInt32("a", i));
    EXPECT_EQ(4, i);
    // The name exists but holds an Int32, and no conversion to double takes place.
    EXPECT_FALSE(object.ReadDouble("a", d));
    EXPECT_FALSE(object.ReadInt32(nullptr, i));
    // The empty name is accepted but stores nothing: the write reports success and HasValue still
    // says no.
    EXPECT_TRUE(object.WriteInt32("", 1));
    EXPECT_FALSE(object.HasValue(""));

    const unsigned char bytes[] = {9, 8};
    object.WriteData("b", bytes, 2);
    uint64_t size = 0;
    // A null buffer asks only for the size, here the 2 bytes written above.
    EXPECT_TRUE(object.ReadBuffer("b", nullptr, size));
    EXPECT_EQ(2u, size);

    EXPECT_TRUE(object.Remove("a"));
    // Removing a name that is not there counts as success.
    EXPECT_TRUE(object.Remove("missing"));
    EXPECT_FALSE(object.HasValue("a"));
    object.Clear();
    EXPECT_FALSE(object.HasValue("b"));
}

TEST(CIncrementalMemDataObject, InsertValueTakesOverTheReferenceOnlyWhenItInserts)
{
    CIncrementalMemDataObject object(nullptr, false, nullptr);
    auto* buffer = new CIncrementalDataBuffer(0, nullptr);
    buffer->WriteDouble(2.0);
    auto* value = new CIncrementalSharedValue(buffer);

    // A refused insert leaves the reference with the caller, which is why the same pointer can be
    // offered again after the null and the empty name.
    EXPECT_FALSE(object.InsertValue(nullptr, value));
    EXPECT_FALSE(object.InsertValue("", value));
    EXPECT_TRUE(object.InsertValue("v", value));
    // The object now owns the first reference, so the test takes one of its own before offering
    // the duplicate name. The count must stay at 2: one for the object, one for the test.
    value->AddRef();
    EXPECT_FALSE(object.InsertValue("v", value));
    EXPECT_EQ(2, value->GetCount());
    // Gives back the test's own reference; the one held by the object keeps the value alive for
    // the read below.
    value->Release();

    double read = 0;
    EXPECT_TRUE(object.ReadDouble("v", read));
    EXPECT_EQ(2.0, read);
}

TEST(CIncrementalMemDataObject, DifferenceHoldsTheChangedValuesAndIsPartial)
{
    CIncrementalMemDataObject older(nullptr, false, nullptr);
    older.WriteDouble("a", 1.0);
    older.WriteDouble("b", 2.0);
    WriteGroup(older, 1.0, 2.0);

    CIncrementalMemDataObject newer(&older, false, nullptr);
    newer.WriteDouble("a", 1.0);
    newer.WriteDouble("b", 5.0);
    WriteGroup(newer, 1.0, 2.0);

    // Undo direction: from the newer state back to the older one.
    CIncrementalMemDataObject difference(nullptr, false, nullptr);
    // The arguments are from, to and result, and the result holds the values of the target state.
    // Only b differs, so it comes back as 2.0 while a and the group are left out.
    ASSERT_TRUE(CIncrementalMemDataObject::Difference(&newer, &older, &difference));
    EXPECT_TRUE(difference.IsPartial());
    EXPECT_EQ("b", Names(difference));
    double b = 0;
    EXPECT_TRUE(difference.ReadDouble("b", b));
    EXPECT_EQ(2.0, b);

    // A changed nested object gives the difference of its values.
    CIncrementalMemDataObject third(&newer, false, nullptr);
    third.WriteDouble("a", 1.0);
    third.WriteDouble("b", 5.0);
    WriteGroup(third, 1.0, 7.0);
    CIncrementalMemDataObject nested(nullptr, false, nullptr);
    ASSERT_TRUE(CIncrementalMemDataObject::Difference(&newer, &third, &nested));
    EXPECT_TRUE(nested.IsPartial());
    EXPECT_EQ("group", Names(nested));
    bool groupPartial = false;
    // Starts as true, so that only a failed read of x inside the callback can make it false.
    bool hasX = true;
    double y = 0;
    EXPECT_TRUE(nested.ReadObject("group", *std::make_unique<CReadWith>([&](const IReadDataStream& stream) {
        groupPartial = stream.IsPartial();
        double x = 0;
        hasX = stream.ReadDouble("x", x);
        return stream.ReadDouble("y", y);
    })));
    EXPECT_TRUE(groupPartial);
    EXPECT_FALSE(hasX);
    EXPECT_EQ(7.0, y);

    // Not neighbours: nothing is computed.
    CIncrementalMemDataObject untouched(nullptr, false, nullptr);
    untouched.WriteInt32("keep", 1);
    // newer lies between these two states, so they are two steps apart. The call fails and leaves
    // the result object with what it held before.
    EXPECT_FALSE(CIncrementalMemDataObject::Difference(&older, &third, &untouched));
    EXPECT_TRUE(untouched.HasValue("keep"));
    EXPECT_FALSE(untouched.HasValue("group"));
}

TEST(CIncrementalMemDataObject, ADifferenceAcrossARemovalGivesTheWholeLevelAsAFullStream)
{
    CIncrementalMemDataObject older(nullptr, false, nullptr);
    older.WriteDouble("a", 1.0);
    older.WriteDouble("b", 2.0);
    WriteGroup(older, 1.0, 2.0);

    CIncrementalMemDataObject newer(&older, false, nullptr);
    newer.WriteDouble("a", 1.0);
    WriteGroup(newer, 1.0, 2.0);

    // Redo: b is gone in the target state; only a full read can say so.
    CIncrementalMemDataObject redo(nullptr, false, nullptr);
    // a and group are the same in both states but are listed all the same, since a full stream
    // must name everything that is to stay.
    ASSERT_TRUE(CIncrementalMemDataObject::Difference(&older, &newer, &redo));
    EXPECT_FALSE(redo.IsPartial());
    EXPECT_EQ("a,group", Names(redo));

    // Undo: b comes back.
    CIncrementalMemDataObject undo(nullptr, false, nullptr);
    // In this direction nothing disappears, so a partial result with b alone is enough.
    ASSERT_TRUE(CIncrementalMemDataObject::Difference(&newer, &older, &undo));
    EXPECT_TRUE(undo.IsPartial());
    EXPECT_EQ("b", Names(undo));
}

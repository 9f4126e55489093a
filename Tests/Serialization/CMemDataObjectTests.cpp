/*
 * Exercises CMemDataObject and CDataBuffer, both directly in memory and by way of XML documents. A
 * memory object serializes into an "ids" object that lists its names and a "data" object that
 * holds one typed entry per name; the tests write values, store that form, read it into another
 * object and compare. SaveAsXml and LoadFromXml carry an object through document text, while
 * CWriteWith and CReadWith turn lambdas into serializers for nested objects. Text and bytes handed
 * out by the reads belong to the caller, so the tests release them with delete[].
 */
#include "Core/Base64.h"
#include "Core/CNamedAttributes.h"
#include "Runtime/CObjectsFactory.h"
#include "Serialization/CDataBuffer.h"
#include "Serialization/CIncrementalMemDataObject.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Serialization/CallbackSerializers.h"
#include "Tests/Serialization/TestTreeStream.h"

#include <gtest/gtest.h>

#include "Tests/Support/XmlLint.h"
#include <tinyxml2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Corvel::Serialization;
using Corvel::Test::CReadWith;
using Corvel::Test::CWriteWith;

namespace {

// Folds three outcomes into one string so that a single comparison can tell them apart: no
// readable string gives "<absent>", a string stored without text gives "<null>", and anything else
// gives the text itself.
std::string ReadText(const IReadDataStream& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return "<absent>";
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

// The result of the read is ignored because a failed read leaves the variable at the fallback.
// Callers should pass a fallback that differs from the value they expect, or a missing value would
// look like a correct one.
double ReadDoubleOr(const IReadDataStream& stream, const char* name, double fallback)
{
    double value = fallback;
    stream.ReadDouble(name, value);
    return value;
}

// Saves a memory object as the nested object "state" of an XML document and
// returns the compact text.
std::string SaveAsXml(const CMemDataObject& object, bool* written = nullptr)
{
    CXmlDataObject xml("Root");
    const bool result = xml.WriteObject("state", object);
    // The text is returned even when the write failed; a caller that needs to know has to pass the
    // pointer.
    if (written != nullptr)
        *written = result;
    char* text = nullptr;
    xml.SaveToString(text);
    std::string document = text;
    delete[] text;
    return document;
}

// Returns false both for text that does not parse and for a state that cannot be read. In the
// first case the object is untouched; in the second it may already have lost or gained names.
bool LoadFromXml(const std::string& document, CMemDataObject& object)
{
    CXmlDataObject xml("Root");
    if (!xml.LoadFromString(document.c_str()))
        return false;
    return xml.ReadObject("state", object);
}

// A memory stream whose nested writes fail under one name.
class CFailingObjectStream : public CMemDataObject
{
public:
    explicit CFailingObjectStream(const char* failingName)
        : m_FailingName(failingName)
    {
    }
    bool WriteObject(const char* name, const ISerialize& serializer) override
    {
        // The null check comes first because comparing a std::string with a null pointer is
        // undefined. On a match the base class is not called, so nothing is stored under that
        // name; scalar writes do not pass through here and work as usual.
        if (name != nullptr && m_FailingName == name)
            return false;
        return CMemDataObject::WriteObject(name, serializer);
    }

private:
    std::string m_FailingName;
};

} // namespace

TEST(CMemDataObject, ReadsOnlyTheKindThatWasWritten)
{
    CMemDataObject object;
    ASSERT_TRUE(object.WriteBool("b", true));
    ASSERT_TRUE(object.WriteInt32("i", -7));
    // The value needs more than 32 bits, so any narrowing on the way in or out would change it.
    ASSERT_TRUE(object.WriteInt64("l", int64_t{1} << 40));
    ASSERT_TRUE(object.WriteFloat("f", 0.25f));
    ASSERT_TRUE(object.WriteDouble("d", 0.5));
    const unsigned char bytes[] = {1, 2, 3};
    ASSERT_TRUE(object.WriteData("x", bytes, sizeof(bytes)));

    bool b = false;
    int32_t i = 0;
    int64_t l = 0;
    float f = 0;
    double d = 0;
    EXPECT_TRUE(object.ReadBool("b", b) && b);
    EXPECT_TRUE(object.ReadInt32("i", i) && i == -7);
    EXPECT_TRUE(object.ReadInt64("l", l) && l == int64_t{1} << 40);
    EXPECT_TRUE(object.ReadFloat("f", f) && f == 0.25f);
    EXPECT_TRUE(object.ReadDouble("d", d) && d == 0.5);

    // No conversion between kinds, and a failed read leaves the output alone.
    int32_t untouched = 42;
    // One variable goes through four failing reads: two wrong kinds, a missing name and a null
    // name. Checking it once for 42 afterwards therefore covers them all.
    EXPECT_FALSE(object.ReadInt32("d", untouched));
    EXPECT_FALSE(object.ReadInt32("l", untouched));
    EXPECT_FALSE(object.ReadInt32("missing", untouched));
    EXPECT_FALSE(object.ReadInt32(nullptr, untouched));
    EXPECT_EQ(42, untouched);
    double notFromInt = 3.0;
    EXPECT_FALSE(object.ReadDouble("i", notFromInt));
    EXPECT_EQ(3.0, notFromInt);

    void* data = nullptr;
    int32_t size32 = 0;
    ASSERT_TRUE(object.ReadData("x", data, size32));
    ASSERT_EQ(3, size32);
    EXPECT_EQ(0, std::memcmp(data, bytes, 3));
    // The read allocated this block for the caller. It is cast back to char* because delete[] on a
    // void pointer is not allowed.
    delete[] static_cast<char*>(data);

    uint64_t needed = 0;
    // The size is the capacity on entry and the stored length on return. Without a buffer the call
    // succeeds and reports 3; with room for 2 it fails but still reports 3, so a caller can
    // allocate and try again; with room for 8 it succeeds and lowers the size to 3.
    EXPECT_TRUE(object.ReadBuffer("x", nullptr, needed));
    EXPECT_EQ(3u, needed);
    unsigned char small[2] = {};
    uint64_t smallSize = sizeof(small);
    EXPECT_FALSE(object.ReadBuffer("x", small, smallSize));
    EXPECT_EQ(3u, smallSize);
    unsigned char large[8] = {};
    uint64_t largeSize = sizeof(large);
    EXPECT_TRUE(object.ReadBuffer("x", large, largeSize));
    EXPECT_EQ(3u, largeSize);
    EXPECT_EQ(3, large[2]);
}

TEST(CMemDataObject, StringsAreCopiedAndANullTextReadsBackAsNull)
{
    CMemDataObject object;
    ASSERT_TRUE(object.WriteString("a", "x"));
    char* first = nullptr;
    char* second = nullptr;
    ASSERT_TRUE(object.ReadString("a", first));
    ASSERT_TRUE(object.ReadString("a", second));
    EXPECT_STREQ("x", first);
    // Two reads must give two separate blocks, otherwise the two deletes below would free the same
    // memory twice.
    EXPECT_NE(first, second);
    delete[] first;
    delete[] second;

    ASSERT_TRUE(object.WriteString("n", nullptr));
    // The pointer starts at a value that is not null and is never dereferenced, so a null
    // afterwards proves that the read set it. Success with a null text is what separates this case
    // from a missing name.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_TRUE(object.ReadString("n", text));
    EXPECT_EQ(nullptr, text);
}

TEST(CMemDataObject, WritesReplaceByNameAndTheEmptyNameStoresNothing)
{
    CMemDataObject object;
    object.WriteInt32("a", 1);
    // The second write replaces the kind as well as the value, so the name can no longer be read
    // as Int32.
    object.WriteDouble("a", 2.0);
    int32_t i = 0;
    EXPECT_FALSE(object.ReadInt32("a", i));
    EXPECT_EQ(2.0, ReadDoubleOr(object, "a", 0));

    // The empty name and the null name are treated differently: writing to the empty one succeeds
    // without storing anything, writing to the null one fails.
    EXPECT_TRUE(object.WriteInt32("", 5));
    EXPECT_FALSE(object.HasValue(""));
    EXPECT_FALSE(object.WriteInt32(nullptr, 5));
    EXPECT_FALSE(object.HasValue(nullptr));

    EXPECT_TRUE(object.Remove("a"));
    // Removing is repeatable: a name already gone and a null name both count as success.
    EXPECT_TRUE(object.Remove("a"));
    EXPECT_TRUE(object.Remove(nullptr));
    EXPECT_FALSE(object.HasValue("a"));

    object.WriteInt32("x", 1);
    object.WriteInt32("y", 2);
    object.Clear();
    EXPECT_FALSE(object.HasValue("x"));
    EXPECT_FALSE(object.HasValue("y"));
}

TEST(CMemDataObject, ANestedObjectKeepsWhatAFailingSerializerWroteAndReportsTheFailure)
{
    CMemDataObject object;
    // Writes one value and then reports failure, to show that the two are handled apart:
    // WriteObject passes the failure on, yet the value written before it can still be read under
    // "n".
    const CWriteWith failing([](IWriteDataStream& stream) {
        stream.WriteInt32("first", 1);
        return false;
    });
    EXPECT_FALSE(object.WriteObject("n", failing));
    int32_t first = 0;
    EXPECT_TRUE(object.ReadObject("n", *std::make_unique<CReadWith>([&](const IReadDataStream& stream) {
        return stream.ReadInt32("first", first);
    })));
    EXPECT_EQ(1, first);
}

TEST(CMemDataObject, SerializedNamesAreSortedAndTheExampleDocumentMatches)
{
    CMemDataObject object;
    // Written in the reverse of sorted order, so that finding "gain" at id0 proves the sorting and
    // not just the order of the writes.
    object.WriteString("title", "Clean");
    object.WriteDouble("gain", 0.5);

    tinyxml2::XMLDocument document;
    // Parse makes its own copy of the characters, so the temporary string may go away after the
    // call while the element pointers below stay valid with the document.
    ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(SaveAsXml(object).c_str()));
    const tinyxml2::XMLElement* state = document.RootElement()->FirstChildElement("state");
    ASSERT_NE(nullptr, state);
    const tinyxml2::XMLElement* ids = state->FirstChildElement("ids");
    const tinyxml2::XMLElement* data = state->FirstChildElement("data");
    ASSERT_NE(nullptr, ids);
    ASSERT_NE(nullptr, data);
    EXPECT_STREQ("2", ids->Attribute("idCount"));
    EXPECT_STREQ("gain", ids->Attribute("id0"));
    EXPECT_STREQ("title", ids->Attribute("id1"));
    const tinyxml2::XMLElement* gain = data->FirstChildElement("gain");
    const tinyxml2::XMLElement* title = data->FirstChildElement("title");
    ASSERT_NE(nullptr, gain);
    ASSERT_NE(nullptr, title);
    EXPECT_STREQ("Float64", gain->Attribute("type"));
    EXPECT_STREQ("0.5", gain->Attribute("value"));
    EXPECT_STREQ("String", title->Attribute("type"));
    EXPECT_STREQ("Clean", title->Attribute("value"));

    CMemDataObject three;
    three.WriteInt32("b", 2);
    three.WriteInt32("a", 1);
    three.WriteInt32("c", 3);
    CMemDataObject stored;
    // Serializing into another memory object puts "ids" and "data" directly at its top level,
    // where they can be read like other nested objects.
    ASSERT_TRUE(three.Serialize(stored));
    std::vector<std::string> names;
    int32_t count = 0;
    ASSERT_TRUE(stored.ReadObject("ids", *std::make_unique<CReadWith>([&](const IReadDataStream& stream) {
        stream.ReadInt32("idCount", count);
        for (const char* name : {"id0", "id1", "id2"})
            names.push_back(ReadText(stream, name));
        // Returns true whatever the reads gave; a missing id would appear as "<absent>" in the
        // list and fail the comparison below.
        return true;
    })));
    EXPECT_EQ(3, count);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), names);
}

TEST(CMemDataObject, AFullReadKeepsListedNamesCreatesNewOnesAndRemovesTheRest)
{
    // Between them source and target cover the three outcomes: a is in both and takes the value
    // 10, c is only in the source and is created, b and d are only in the target and are removed.
    CMemDataObject source;
    source.WriteDouble("a", 10.0);
    source.WriteString("c", "new");

    CMemDataObject target;
    target.WriteDouble("a", 1.0);
    target.WriteDouble("b", 2.0);
    target.WriteDouble("d", 4.0);

    // Through a document as well as straight from memory.
    for (bool viaXml : {false, true})
    {
        // Each round works on a fresh copy; otherwise the second route would start from a target
        // that the first had already brought in line.
        CMemDataObject copy(target);
        if (viaXml)
        {
            ASSERT_TRUE(LoadFromXml(SaveAsXml(source), copy));
        }
        else
        {
            CMemDataObject stored;
            ASSERT_TRUE(source.Serialize(stored));
            ASSERT_TRUE(copy.DeSerialize(stored));
        }
        EXPECT_EQ(10.0, ReadDoubleOr(copy, "a", 0));
        EXPECT_EQ("new", ReadText(copy, "c"));
        EXPECT_FALSE(copy.HasValue("b"));
        EXPECT_FALSE(copy.HasValue("d"));
    }
}

TEST(CMemDataObject, APartialReadKeepsTheCurrentNameWhereOneIsMissing)
{
    // ids lacks id1: the current name at sorted index 1 (b) stays, x goes.
    Corvel::Test::CTestTreeStream partial(true);
    // The list claims three names but gives only id0 and id2. The target's sorted names are a, b
    // and x, so index 1 falls back to b. The new list is then a, b, c, and x, which is at index 2
    // but replaced there by c, drops out.
    partial.WriteObject("ids", CWriteWith([](IWriteDataStream& stream) {
        stream.WriteInt32("idCount", 3);
        stream.WriteString("id0", "a");
        stream.WriteString("id2", "c");
        return true;
    }));
    // Only c has an entry here. Because the stream is partial, the missing entries for a and b are
    // no failure and their values 1 and 2 stay.
    partial.WriteObject("data", CWriteWith([](IWriteDataStream& stream) {
        return stream.WriteObject("c", CWriteWith([](IWriteDataStream& value) {
            return value.WriteString("type", "Int32") && value.WriteInt32("value", 3);
        }));
    }));

    CMemDataObject target;
    target.WriteInt32("a", 1);
    target.WriteInt32("b", 2);
    target.WriteInt32("x", 9);
    EXPECT_TRUE(target.DeSerialize(partial));

    int32_t a = 0, b = 0, c = 0;
    EXPECT_TRUE(target.ReadInt32("a", a));
    EXPECT_TRUE(target.ReadInt32("b", b));
    EXPECT_TRUE(target.ReadInt32("c", c));
    EXPECT_EQ(1, a);
    EXPECT_EQ(2, b);
    EXPECT_EQ(3, c);
    EXPECT_FALSE(target.HasValue("x"));
}

TEST(CMemDataObject, NamesThatAreNoXmlNamesSurviveADocument)
{
    // Covers spaces, braces, a leading digit, markup characters, a colon, bytes outside ASCII, a
    // name that already starts like an encoded one, and a leading dot or dash. Each name gets its
    // own number, counting from 1, so two names that were mixed up in the document would show.
    const char* const names[] = {"gain", "my gain", "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}", "1st", "a<b&c",
                                 "x:y", "caf\xc3\xa9", "_b64.Z2Fpbg", ".dot", "-dash"};
    CMemDataObject object;
    double value = 1.0;
    for (const char* name : names)
        ASSERT_TRUE(object.WriteDouble(name, value++));
    object.WriteObject("nested object", CWriteWith([](IWriteDataStream& stream) {
        // The nested object holds a memory object with a name that also contains a space, so the
        // naming rule is tested below the top level too.
        CMemDataObject inner;
        inner.WriteInt32("inner value", 7);
        return stream.WriteObject("mem", inner);
    }));

    bool written = false;
    const std::string document = SaveAsXml(object, &written);
    EXPECT_TRUE(written);
    // A plain name stays readable in the document.
    EXPECT_NE(std::string::npos, document.find("<gain "));

    CMemDataObject loaded;
    ASSERT_TRUE(LoadFromXml(document, loaded));
    // The counter restarts and runs through the same list in the same order; the fallback of -1 is
    // a value that was never written.
    value = 1.0;
    for (const char* name : names)
        EXPECT_EQ(value++, ReadDoubleOr(loaded, name, -1.0)) << name;
    int32_t inner = 0;
    EXPECT_TRUE(loaded.ReadObject("nested object", *std::make_unique<CReadWith>([&](const IReadDataStream& stream) {
        CMemDataObject mem;
        return stream.ReadObject("mem", mem) && mem.ReadInt32("inner value", inner);
    })));
    EXPECT_EQ(7, inner);

    bool skipped = false;
    const bool accepted = Corvel::Test::XmllintAccepts(document, skipped);
    // Skipping ends the test at this point, so this check has to stay last, after the round trip
    // has been verified without the external tool.
    if (skipped)
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_TRUE(accepted) << document;
}

TEST(CMemDataObject, TheCopyOfANestedObjectIsEqualButSeparate)
{
    CMemDataObject source;
    source.WriteInt32("top", 1);
    source.WriteObject("n", CWriteWith([](IWriteDataStream& stream) { return stream.WriteDouble("v", 2.5); }));

    CMemDataObject copy(source);
    // Overwrites the nested object only after the copy was made. If the two shared it, the copy
    // would now read 9.0 and not 2.5.
    source.WriteObject("n", CWriteWith([](IWriteDataStream& stream) { return stream.WriteDouble("v", 9.0); }));

    double v = 0;
    EXPECT_TRUE(copy.ReadObject("n", *std::make_unique<CReadWith>([&](const IReadDataStream& stream) {
        return stream.ReadDouble("v", v);
    })));
    EXPECT_EQ(2.5, v);
    int32_t top = 0;
    EXPECT_TRUE(copy.ReadInt32("top", top));
    EXPECT_EQ(1, top);
}

// A value a document stored but could not be read ("type" Int31 becomes None)
// and a String without text have no WriteTo form; the copy keeps them as they
// are, at any depth, so that copy and source store alike.
TEST(CMemDataObject, TheCopyKeepsValuesThatHoldNothing)
{
    struct Case
    {
        const char* what;
        const char* document;  // read into the source when set
        std::function<void(CMemDataObject&)> write;
    };
    // A case carries either a document to read or a function that writes directly. The second
    // document puts the unreadable value one level down, so the copying of nested objects is
    // tested as well.
    const Case cases[] = {
        {"None", "<Root><state><ids idCount=\"1\" id0=\"v\"/><data><v type=\"Int31\" value=\"2\"/></data>"
                 "</state></Root>",
         nullptr},
        {"None in a nested object",
         "<Root><state><ids idCount=\"1\" id0=\"v\"/><data><v type=\"Object\"><value>"
         "<ids idCount=\"1\" id0=\"idCount\"/><data><idCount type=\"Int31\" value=\"2\"/></data>"
         "</value></v></data></state></Root>",
         nullptr},
        {"String without text", nullptr, [](CMemDataObject& o) { o.WriteString("v", nullptr); }},
        {"Bytes without data", nullptr, [](CMemDataObject& o) { o.WriteData("v", nullptr, 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CMemDataObject source;
        if (c.document != nullptr)
            LoadFromXml(c.document, source);
        else
            c.write(source);
        ASSERT_TRUE(source.HasValue("v"));

        const CMemDataObject copy(source);
        EXPECT_TRUE(copy.HasValue("v"));
        // The saved texts are compared because a value without a kind cannot be fetched by a typed
        // read; the document still shows whether the copy stores it in the same way.
        EXPECT_EQ(SaveAsXml(source), SaveAsXml(copy));
    }

    CMemDataObject text;
    text.WriteString("t", nullptr);
    const CMemDataObject copy(text);
    EXPECT_EQ("<null>", ReadText(copy, "t"));
}

// Nested copies take the copy's context, as values written into it do.
TEST(CMemDataObject, TheCopyHandsItsContextToNestedObjects)
{
    // Declared before the objects that keep its address, so it is destroyed after them.
    Corvel::Containers::CNamedAttributes attributes;
    attributes.SetValue("ApplicativeContext", "Undo");
    CMemDataObject source(&attributes);
    source.WriteObject("n", CWriteWith([](IWriteDataStream& stream) { return stream.WriteInt32("v", 1); }));
    const CMemDataObject copy(source);
    EXPECT_EQ(&attributes, copy.GetContext());
    // Starts as null, so the final check also fails if the callback never runs.
    const Corvel::Containers::INamedAttributes* nested = nullptr;
    EXPECT_TRUE(copy.ReadObject("n", *std::make_unique<CReadWith>([&](const IReadDataStream& stream) {
        nested = stream.GetContext();
        return true;
    })));
    EXPECT_EQ(&attributes, nested);
}

TEST(CDataBuffer, DeserializingFollowsThePartialFlagWhenTheValueIsMissing)
{
    // Stores the kind but no "value", which is the gap that partial and full streams treat
    // differently.
    const CWriteWith typeOnly([](IWriteDataStream& stream) { return stream.WriteString("type", "Int32"); });

    CIncrementalMemDataObject partial(nullptr, true, nullptr);
    typeOnly.Serialize(partial);
    CDataBuffer kept;
    kept.WriteInt32(5);
    // Both reads report failure, but they leave the buffer in different states: after the partial
    // one it still holds 5, after the full one it holds nothing, so reading and writing it on both
    // fail.
    EXPECT_FALSE(kept.DeSerialize(partial));
    int32_t value = 0;
    EXPECT_TRUE(kept.ReadInt32(value));
    EXPECT_EQ(5, value);

    CMemDataObject full;
    typeOnly.Serialize(full);
    CDataBuffer reset;
    reset.WriteInt32(5);
    EXPECT_FALSE(reset.DeSerialize(full));
    EXPECT_FALSE(reset.ReadInt32(value));
    CMemDataObject out;
    EXPECT_FALSE(reset.WriteTo(out, "v"));  // None writes nothing

    // A "type" that names no kind fails a full read and leaves the buffer alone.
    CMemDataObject bogus;
    // The stored form calls a double "Float64", so "Double" matches no kind even though a readable
    // value stands beside it.
    bogus.WriteString("type", "Double");
    bogus.WriteDouble("value", 1.0);
    CDataBuffer untouched;
    untouched.WriteInt32(8);
    EXPECT_FALSE(untouched.DeSerialize(bogus));
    EXPECT_TRUE(untouched.ReadInt32(value));
    EXPECT_EQ(8, value);
}

TEST(CDataBuffer, RoundTripsEveryKindThroughItsSerializedForm)
{
    // The bytes include 0 and 255, so a route that stopped at a zero byte or mangled high values
    // would be noticed. In the list below, 0.1 has no exact binary form, so its text must carry
    // enough digits to give the same number back.
    const unsigned char bytes[] = {0, 255, 7};
    const std::vector<std::function<void(CDataBuffer&)>> writers = {
        [](CDataBuffer& b) { b.WriteBool(true); },
        [](CDataBuffer& b) { b.WriteInt32(-3); },
        [](CDataBuffer& b) { b.WriteInt64(int64_t{-1} << 50); },
        [](CDataBuffer& b) { b.WriteFloat(0.1f); },
        [](CDataBuffer& b) { b.WriteDouble(0.1); },
        [](CDataBuffer& b) { b.WriteString("text"); },
        [&](CDataBuffer& b) { b.WriteData(bytes, sizeof(bytes)); },
        [](CDataBuffer& b) {
            b.WriteObject(CWriteWith([](IWriteDataStream& stream) { return stream.WriteInt32("inner", 4); }));
        },
    };
    // The index is printed with each check, since it alone tells which kind failed.
    for (std::size_t i = 0; i < writers.size(); ++i)
    {
        CDataBuffer original;
        writers[i](original);
        CXmlDataObject xml("Root");
        ASSERT_TRUE(xml.WriteObject("v", original)) << i;
        CDataBuffer loaded;
        ASSERT_TRUE(xml.ReadObject("v", loaded)) << i;

        // The original and the reloaded buffer are compared through their text: each is written
        // under the same name into a memory object, serialized into a second one and saved as XML.
        // A change of kind or value on the way makes the two texts differ.
        CMemDataObject a, b;
        original.WriteTo(a, "v");
        loaded.WriteTo(b, "v");
        CMemDataObject sa, sb;
        a.Serialize(sa);
        b.Serialize(sb);
        CXmlDataObject xa("R"), xb("R");
        sa.Serialize(xa);
        sb.Serialize(xb);
        char* ta = nullptr;
        char* tb = nullptr;
        xa.SaveToString(ta);
        xb.SaveToString(tb);
        EXPECT_STREQ(ta, tb) << i;
        delete[] ta;
        delete[] tb;
    }
}

TEST(CDataBuffer, ComparesByKindAndValue)
{
    CDataBuffer buffer;
    buffer.WriteDouble(0.5);
    EXPECT_TRUE(buffer.EqualsDouble(0.5));
    EXPECT_FALSE(buffer.EqualsDouble(0.25));
    // 0.5 is exact in both widths, so only the kind can make this comparison fail.
    EXPECT_FALSE(buffer.EqualsFloat(0.5f));

    buffer.WriteString(nullptr);
    EXPECT_TRUE(buffer.EqualsString(nullptr));
    // A missing text and an empty text are different values, in both directions of the comparison.
    EXPECT_FALSE(buffer.EqualsString(""));
    buffer.WriteString("ab");
    EXPECT_TRUE(buffer.EqualsString("ab"));
    EXPECT_FALSE(buffer.EqualsString(nullptr));

    const char data[] = {1, 2};
    buffer.WriteData(data, 2);
    EXPECT_TRUE(buffer.EqualsData(data, 2));
    // The same bytes with a shorter length are not equal; the length counts as part of the value.
    EXPECT_FALSE(buffer.EqualsData(data, 1));
    buffer.WriteData(nullptr, 0);
    EXPECT_TRUE(buffer.EqualsData(nullptr, 0));
    // With length 0 the pointer plays no part, so empty data equals empty data whether or not an
    // address is given.
    EXPECT_TRUE(buffer.EqualsData(data, 0));
}

TEST(CDataBuffer, WriteToGivesEmptyBytesAndFailsForNone)
{
    CDataBuffer empty;
    empty.WriteData(nullptr, 0);
    CMemDataObject stream;
    EXPECT_TRUE(empty.WriteTo(stream, "x"));
    // Both outputs start with values the read must overwrite, which proves that a successful read
    // of empty bytes sets the pointer to null and the size to 0.
    void* data = reinterpret_cast<void*>(1);
    uint64_t size = 9;
    ASSERT_TRUE(stream.ReadData64("x", data, size));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0u, size);

    // A buffer that was never written has no kind. WriteTo reports failure and must not leave an
    // entry under the name.
    CDataBuffer none;
    EXPECT_FALSE(none.WriteTo(stream, "y"));
    EXPECT_FALSE(stream.HasValue("y"));
}

TEST(CDataBuffer, ANestedObjectThatCannotBeWrittenFailsTheSave)
{
    CDataBuffer buffer;
    buffer.WriteObject(CWriteWith([](IWriteDataStream& stream) { return stream.WriteInt32("v", 1); }));
    // "value" is the name under which the buffer stores a nested object, so this stream refuses
    // exactly that step and Serialize has to pass the failure on. The scalar below is saved to the
    // same stream, because its value is not written with WriteObject.
    CFailingObjectStream stream("value");
    EXPECT_FALSE(buffer.Serialize(stream));

    CDataBuffer scalar;
    scalar.WriteInt32(1);
    EXPECT_TRUE(scalar.Serialize(stream));
}

TEST(CDataBuffer, IsCreatedByTheRuntimeFactoryUnderItsOwnIdentifiers)
{
    // The factory takes two identifiers and returns null when either of them does not match, as
    // the last two checks show.
    void* created = Corvel::Runtime::CreateObject(CDataBuffer::kClassID, CDataBuffer::kClassID);
    ASSERT_NE(nullptr, created);
    // The cast from void* is valid only because the pointer was made from a CDataBuffer. The
    // caller owns the new object and deletes it.
    auto* buffer = static_cast<CDataBuffer*>(created);
    EXPECT_STREQ(CDataBuffer::kClassID, buffer->GetTypeID());
    delete buffer;
    EXPECT_EQ(nullptr, Corvel::Runtime::CreateObject(CDataBuffer::kClassID, "{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(nullptr, Corvel::Runtime::CreateObject("{e39ef26d-bed5-40a7-8e3f-f563b4fc5cce}", CDataBuffer::kClassID));
}

// Documents a preset could carry; none may crash, and each reports failure or
// leaves a well-formed object.
TEST(CMemDataObject, HostileDocumentsFailOrReadSafely)
{
    struct Case
    {
        const char* document;
        bool expected;
        const char* names;  // the names left, sorted, joined by ','
    };
    // Failure is decided at the level of the list. Without a "state" the object is untouched; with
    // a missing, negative or unreadable count the read fails after "old" has gone; a count far
    // above the ids given fails but leaves a. Duplicate, empty and unsorted ids are accepted. A
    // bad type or value inside one entry does not fail the read: the name stays and the result is
    // true.
    const Case cases[] = {
        {"<Root/>", false, "old"},
        {"<Root><state/></Root>", false, ""},
        {"<Root><state><ids idCount=\"-1\"/></state></Root>", false, ""},
        {"<Root><state><ids idCount=\"2147483647\" id0=\"a\"/><data/></state></Root>", false, "a"},
        {"<Root><state><ids idCount=\"abc\"/></state></Root>", false, ""},
        {"<Root><state><ids idCount=\"2\" id0=\"a\" id1=\"a\"/><data><a type=\"Int32\" value=\"1\"/></data></state>"
         "</Root>",
         true, "a"},
        {"<Root><state><ids idCount=\"1\" id0=\"\"/><data/></state></Root>", true, ""},
        {"<Root><state><ids idCount=\"2\" id0=\"z\" id1=\"a\"/><data/></state></Root>", true, "a,z"},
        {"<Root><state><ids idCount=\"1\" id0=\"a\"/><data><a type=\"Bogus\" value=\"1\"/></data></state></Root>",
         true, "a"},
        {"<Root><state><ids idCount=\"1\" id0=\"a\"/><data><a type=\"Int32\" value=\"x\"/></data></state></Root>",
         true, "a"},
        {"<Root><state><ids idCount=\"1\" id0=\"a\"/><data><a type=\"Bytes\" value=\"@@@\"/></data></state></Root>",
         true, "a"},
        {"<Root><state><ids idCount=\"1\" id0=\"a\"/><data><a type=\"Object\" value=\"1\"/></data></state></Root>",
         true, "a"},
        {"<Root><state><ids idCount=\"1\" id0=\"a\"/><data><a type=\"Object\"><value><ids idCount=\"-5\"/></value>"
         "</a></data></state></Root>",
         true, "a"},
        {"<Root><state><ids idCount=\"1\" id0=\"a\"", false, ""},
    };
    for (const Case& test : cases)
    {
        CMemDataObject object;
        // Content from before the read; whether "old" is still there afterwards tells if the read
        // got as far as replacing the names.
        object.WriteInt32("old", 1);
        CXmlDataObject xml("Root");
        bool result = false;
        if (xml.LoadFromString(test.document))
            result = xml.ReadObject("state", object);
        EXPECT_EQ(test.expected, result) << test.document;
        std::string names;
        for (const char* name : {"a", "old", "z"})
        {
            if (object.HasValue(name))
                names += names.empty() ? name : std::string(",") + name;
        }
        // Parses again only to learn whether the document is readable at all. For the truncated
        // one the expected names are not compared.
        if (!xml.LoadFromString(test.document))
            continue;  // an unreadable document leaves the object as it was
        EXPECT_EQ(test.names, names) << test.document;
    }

    // Deep nesting of memory objects inside one another reads without trouble.
    std::string deep = "<Root><state>";
    // Each pass adds three levels, data, a and value, so 100 passes plus Root and state make 302
    // nested elements. The innermost value is left empty.
    for (int i = 0; i < 100; ++i)
        deep += "<ids idCount=\"1\" id0=\"a\"/><data><a type=\"Object\"><value>";
    for (int i = 0; i < 100; ++i)
        deep += "</value></a></data>";
    deep += "</state></Root>";
    CXmlDataObject xml("Root");
    // A parser that refuses this depth is accepted too; the read is checked only when the document
    // loads. It must then succeed, although the innermost object has no ids.
    if (xml.LoadFromString(deep.c_str()))
    {
        CMemDataObject object;
        EXPECT_TRUE(xml.ReadObject("state", object));
    }
}

namespace {

// The stored form of a memory object written with every name as it is (the ids,
// then one nested object per value under its raw name), as a document laid out
// like the format's own example, or another memory object, holds it. Doubles
// 1, 2, 3, ... in name order, and under "nested:obj" an object laid out the
// same way whose "inner:value" is 1.
bool WriteRawLayout(IWriteDataStream& stream, const std::vector<std::string>& names, bool withNested)
{
    // The nested name is appended last, so its id follows those of the plain names: with two names
    // it becomes id2 and idCount is 3.
    std::vector<std::string> all = names;
    if (withNested)
        all.push_back("nested:obj");
    bool ok = stream.WriteObject("ids", CWriteWith([&](IWriteDataStream& ids) {
        // The results are joined with &= and not with &&, so a failed write does not keep the
        // later ones from running, while the failure still reaches the caller.
        bool written = ids.WriteInt32("idCount", static_cast<int32_t>(all.size()));
        for (std::size_t i = 0; i < all.size(); ++i)
            written &= ids.WriteString(("id" + std::to_string(i)).c_str(), all[i].c_str());
        return written;
    }));
    ok &= stream.WriteObject("data", CWriteWith([&](IWriteDataStream& data) {
        bool written = true;
        for (std::size_t i = 0; i < names.size(); ++i)
            written &= data.WriteObject(names[i].c_str(), CWriteWith([&](IWriteDataStream& value) {
                // The value follows from the position, so {"gain", "x:y"} stores 1.0 and 2.0.
                // Callers rely on this to check each name by counting.
                return value.WriteString("type", "Float64") && value.WriteDouble("value", 1.0 + i);
            }));
        if (withNested)
            written &= data.WriteObject("nested:obj", CWriteWith([](IWriteDataStream& value) {
                return value.WriteString("type", "Object") &&
                       value.WriteObject("value", CWriteWith([](IWriteDataStream& inner) {
                           // Passing false ends the recursion after one level.
                           return WriteRawLayout(inner, {"inner:value"}, false);
                       }));
            }));
        return written;
    }));
    return ok;
}

} // namespace

// Names that are no XML names are stored encoded, but a value stored under its
// raw name (any text in a memory object or a typed-element document, XML names
// that the encoder does not pass through) is read as well.
TEST(CMemDataObject, ValuesStoredUnderTheirRawNamesAreRead)
{
    // These names are used where the carrier keeps a name as plain text and so can hold any
    // characters. The shorter list below has only names that are valid in XML, for the carriers
    // that turn them into element or attribute names.
    const std::vector<std::string> anyNames = {"gain",      "my gain",     "1st",
                                               "a<b&c",     "x:y",         "caf\xc3\xa9",
                                               "_b64.Z2Fpbg", "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}"};
    const std::vector<std::string> xmlNames = {"gain", "x:y", "caf\xc3\xa9", "_b64.Z2Fpbg"};
    struct Case
    {
        const char* carrier;
        int32_t xmlMode;  // -1: memory to memory
        const std::vector<std::string>* names;
    };
    const Case cases[] = {
        {"memory", -1, &anyNames},
        {"typed elements", 2, &anyNames},
        {"attributes", 0, &xmlNames},
        {"named elements", 1, &xmlNames},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.carrier);
        CMemDataObject stored;
        // Built in each round, though the memory case does not use it; the mode of -1 is mapped to
        // 0 only to give the constructor a usable value.
        CXmlDataObject xml("Root", c.xmlMode < 0 ? 0 : c.xmlMode);
        const IReadDataStream* source = &stored;
        if (c.xmlMode < 0)
        {
            ASSERT_TRUE(WriteRawLayout(stored, *c.names, true));
        }
        else
        {
            // The layout goes under "state", is saved as text and loaded again, so that the raw
            // names really pass through the parser and are not just read back from the tree that
            // was written.
            ASSERT_TRUE(xml.WriteObject("state", CWriteWith([&](IWriteDataStream& state) {
                return WriteRawLayout(state, *c.names, true);
            })));
            char* text = nullptr;
            ASSERT_TRUE(xml.SaveToString(text));
            const bool loaded = xml.LoadFromString(text);
            delete[] text;
            ASSERT_TRUE(loaded);
        }

        CMemDataObject target;
        // A value the target holds already is read over as well as a new one.
        target.WriteDouble("my gain", -1.0);
        // Preset to -1, while the fallback used below is -2. A failing check thus tells an old
        // value that was not replaced from a name that is missing.
        target.WriteDouble("x:y", -1.0);
        // In memory the layout lies at the top level and is read directly; in the document it lies
        // one level down, under "state".
        if (c.xmlMode < 0)
            EXPECT_TRUE(target.DeSerialize(*source));
        else
            EXPECT_TRUE(xml.ReadObject("state", target));
        // Counts up in the order of the list, matching the values WriteRawLayout derived from the
        // positions.
        double expected = 1.0;
        for (const std::string& name : *c.names)
            EXPECT_EQ(expected++, ReadDoubleOr(target, name.c_str(), -2.0)) << name;
        // Reads the nested object's own raw name, which shows that the rule also holds one level
        // down.
        double inner = 0;
        EXPECT_TRUE(target.ReadObject("nested:obj", *std::make_unique<CReadWith>([&](const IReadDataStream& stream) {
            return stream.ReadDouble("inner:value", inner);
        })));
        EXPECT_EQ(1.0, inner);
    }
}

// A plain name that looks like the encoding of another name never takes that
// name's value: the encoded form is read first.
TEST(CMemDataObject, AnEncodedLookingNameKeepsItsOwnValue)
{
    // The length is given explicitly: "my gain" has 7 characters. With "_b64." in front, the
    // result is the very name under which "my gain" is stored.
    char* encoded = Corvel::Core::Base64EncodeIdentifier("my gain", 7);
    ASSERT_NE(nullptr, encoded);
    const std::string lookalike = std::string("_b64.") + encoded;
    delete[] encoded;

    CMemDataObject object;
    // The second name equals the stored form of the first. If both ended up under one stored name,
    // one value would be lost or read for the other; 1 and 2 make such a mix-up visible.
    object.WriteDouble("my gain", 1.0);
    object.WriteDouble(lookalike.c_str(), 2.0);
    for (bool viaXml : {false, true})
    {
        SCOPED_TRACE(viaXml);
        CMemDataObject copy;
        if (viaXml)
        {
            ASSERT_TRUE(LoadFromXml(SaveAsXml(object), copy));
        }
        else
        {
            // The clash has to be avoided in the stored form itself, so it is checked between two
            // memory objects as well as through a document.
            CMemDataObject stored;
            ASSERT_TRUE(object.Serialize(stored));
            ASSERT_TRUE(copy.DeSerialize(stored));
        }
        EXPECT_EQ(1.0, ReadDoubleOr(copy, "my gain", -1.0));
        EXPECT_EQ(2.0, ReadDoubleOr(copy, lookalike.c_str(), -1.0));
    }
}

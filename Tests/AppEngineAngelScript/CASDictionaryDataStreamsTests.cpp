/*
 * Checks the two streams that write values into an AngelScript dictionary and read them back,
 * mostly by running a writer and a reader over the one dictionary of the fixture and comparing
 * what each side sees. Entries go straight into that dictionary, so a reader finds them whether it
 * was made before or after the write, and some tests set entries directly to get forms the writer
 * does not produce. Nested objects pass through callback serializers: the stream hands the
 * callback a stream for the inner dictionary, and the callback's bool decides the result. Failed
 * reads are judged by what they leave in the output arguments as well as by their false.
 */
#include "AppEngineAngelScript/CASDictionaryReadDataStream.h"
#include "AppEngineAngelScript/CASDictionaryWriteDataStream.h"
#include "Core/INamedAttributes.h"
#include "Tests/AppEngineAngelScript/ScriptDictionaryFixture.h"
#include "Tests/Serialization/CallbackSerializers.h"

#include <angelscript/scriptdictionary.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Corvel::AngelScriptEngine::CASDictionaryReadDataStream;
using Corvel::AngelScriptEngine::CASDictionaryWriteDataStream;
using Corvel::Serialization::IReadDataStream;
using Corvel::Serialization::IWriteDataStream;
using Corvel::Test::AttributePairs;
using Corvel::Test::CScriptDictionaryFixture;
using Corvel::Test::CReadWith;
using Corvel::Test::CWriteWith;

namespace {

// Gives the suite its name and adds nothing to the fixture. The test framework builds a new
// fixture object for each test, so entries set in one test are not seen in the next.
class CASDictionaryDataStreams : public CScriptDictionaryFixture
{
};

TEST_F(CASDictionaryDataStreams, IntegersAreStoredWideAndReadBackTruncated)
{
    CASDictionaryWriteDataStream writer(engine, dictionary);
    ASSERT_TRUE(writer.WriteInt32("minus one", -1));
    // The width is lost on writing: a 32-bit integer becomes a 64-bit entry and a float becomes a
    // double, so the reader has to narrow again.
    EXPECT_EQ(dictionary->GetTypeId("minus one"), asTYPEID_INT64);
    asINT64 stored = 0;
    ASSERT_TRUE(dictionary->Get("minus one", stored));
    EXPECT_EQ(stored, -1);
    // 2^32 + 5 needs 33 bits. The 64-bit entry keeps it whole, and the 32-bit read further down
    // succeeds with the low 32 bits, which are 5, rather than failing on the overflow.
    ASSERT_TRUE(writer.WriteInt64("big", (std::int64_t{1} << 32) + 5));
    ASSERT_TRUE(writer.WriteFloat("float", 0.25f));
    EXPECT_EQ(dictionary->GetTypeId("float"), asTYPEID_DOUBLE);

    const CASDictionaryReadDataStream reader(engine, dictionary);
    std::int32_t value32 = 0;
    ASSERT_TRUE(reader.ReadInt32("minus one", value32));
    EXPECT_EQ(value32, -1);
    ASSERT_TRUE(reader.ReadInt32("big", value32));
    EXPECT_EQ(value32, 5);
    float single = 0;
    ASSERT_TRUE(reader.ReadFloat("float", single));
    // 0.25 is a power of two, so it passes through double and back without rounding and can be
    // compared exactly.
    EXPECT_EQ(single, 0.25f);
}

TEST_F(CASDictionaryDataStreams, NumbersConvertAndFallBackToTheEntrysText)
{
    // The entries are set without the writer, to get a real double, a real bool and texts under
    // the keys. A number read tries the entry's own value and, for a text, takes the number it
    // starts with.
    double stored = 3.9;
    dictionary->Set("3.9", stored);
    bool flag = true;
    dictionary->Set("true", &flag, asTYPEID_BOOL);
    SetText(*dictionary, "42abc", "42abc");
    SetText(*dictionary, " 2.5", " 2.5");
    SetText(*dictionary, "abc", "abc");
    SetText(*dictionary, "one", "1");
    dictionary->Set("seven", asINT64{7});
    const CASDictionaryReadDataStream reader(engine, dictionary);

    // No entry converts to -5, so a read that answers true without storing anything would be
    // noticed.
    std::int32_t i32 = -5;
    std::int64_t i64 = -5;
    double d = -5;
    float f = -5;
    bool b = false;
    EXPECT_TRUE(reader.ReadInt32("3.9", i32));
    // The fraction is cut off, not rounded: 3.9 gives 3, not 4.
    EXPECT_EQ(i32, 3);
    EXPECT_TRUE(reader.ReadInt64("3.9", i64));
    EXPECT_EQ(i64, 3);
    EXPECT_TRUE(reader.ReadDouble("true", d));
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(reader.ReadInt32("42abc", i32));
    // Parsing stops at the first character that is not part of a number, so "42abc" gives 42;
    // leading blanks, as in " 2.5", are skipped. A text without a number at its start, such as
    // "abc", makes the read fail.
    EXPECT_EQ(i32, 42);
    EXPECT_TRUE(reader.ReadDouble(" 2.5", d));
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(reader.ReadFloat(" 2.5", f));
    EXPECT_EQ(f, 2.5f);
    d = -5;
    EXPECT_FALSE(reader.ReadDouble("abc", d));
    EXPECT_FALSE(reader.ReadInt64("abc", i64));
    // The dictionary counts any object as true: its text does not matter.
    EXPECT_TRUE(reader.ReadBool("abc", b));
    EXPECT_TRUE(b);

    // Conversion goes one way: a text can be read as a number, but a number is not turned into
    // text, and the pointer then stays null.
    char* text = nullptr;
    EXPECT_FALSE(reader.ReadString("seven", text));
    EXPECT_EQ(text, nullptr);
    ASSERT_TRUE(reader.ReadString("42abc", text));
    EXPECT_STREQ(text, "42abc");
    // The text comes back in a char array that belongs to the caller, so it has to be freed with
    // delete[].
    delete[] text;
}

TEST_F(CASDictionaryDataStreams, AMissingKeyLeavesEveryValueAsItWas)
{
    const CASDictionaryReadDataStream reader(engine, dictionary);
    // Each variable starts with a value of its own that a default result would not match, so a
    // read that clears or overwrites its output before failing shows up in the checks below.
    bool b = true;
    std::int32_t i32 = 11;
    std::int64_t i64 = 12;
    float f = 13;
    double d = 14;
    char* text = nullptr;
    void* data = nullptr;
    std::int32_t size32 = 15;
    std::uint64_t size64 = 16;
    EXPECT_FALSE(reader.ReadBool("missing", b));
    EXPECT_FALSE(reader.ReadInt32("missing", i32));
    EXPECT_FALSE(reader.ReadInt64("missing", i64));
    EXPECT_FALSE(reader.ReadFloat("missing", f));
    EXPECT_FALSE(reader.ReadDouble("missing", d));
    EXPECT_FALSE(reader.ReadString("missing", text));
    EXPECT_FALSE(reader.ReadData("missing", data, size32));
    EXPECT_FALSE(reader.ReadData64("missing", data, size64));
    EXPECT_FALSE(reader.ReadBuffer("missing", nullptr, size64));
    // The callback answers true, so the read could not be false if it had been called and its
    // answer passed on.
    CReadWith never([](const IReadDataStream&) { return true; });
    EXPECT_FALSE(reader.ReadObject("missing", never));
    // A null key is treated like a missing one: the read fails and the value stays 11.
    EXPECT_FALSE(reader.ReadInt32(nullptr, i32));
    EXPECT_TRUE(b);
    EXPECT_EQ(i32, 11);
    EXPECT_EQ(i64, 12);
    EXPECT_EQ(f, 13);
    EXPECT_EQ(d, 14);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size32, 15);
    EXPECT_EQ(size64, 16u);
    // Failed reads do not mark the stream as partial.
    EXPECT_FALSE(reader.IsPartial());
}

TEST_F(CASDictionaryDataStreams, DataIsStoredAsBase64AndReadBack)
{
    struct SCase
    {
        const char* key;
        std::vector<std::uint8_t> bytes;
        const char* text;
    };
    // The sizes 0 to 3 cover each padding length. 0xFB is 11111011: its first six bits, 62, give
    // '+', the other two filled up with zeros give 48, 'w', and two '=' complete the group. The
    // bytes 0xFB 0xFF split into 62, 63 and 60, hence "+/8=", so both special characters of the
    // alphabet appear.
    const SCase cases[] = {
        {"0", {}, ""},
        {"1", {0xFB}, "+w=="},
        {"2", {0xFB, 0xFF}, "+/8="},
        {"3", {0x01, 0x02, 0x03}, "AQID"},
    };
    CASDictionaryWriteDataStream writer(engine, dictionary);
    // The reader is made before anything is written, so it has to look into the live dictionary
    // and not into a copy taken at construction.
    const CASDictionaryReadDataStream reader(engine, dictionary);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(writer.WriteData(c.key, c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(GetText(c.key), c.text);

        void* data = nullptr;
        // Starts at -1 so that the empty case has to store its 0 explicitly.
        std::int32_t size32 = -1;
        ASSERT_TRUE(reader.ReadData(c.key, data, size32));
        // Holds for zero bytes too: an empty block is a success with an array to free, which sets
        // it apart from a missing entry, where the pointer stays null.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(data),
                                            static_cast<std::uint8_t*>(data) + size32),
                  c.bytes);
        // The block is allocated as a char array, so it is cast back to char before delete[].
        delete[] static_cast<char*>(data);
        data = nullptr;
        std::uint64_t size64 = 99;
        ASSERT_TRUE(reader.ReadData64(c.key, data, size64));
        EXPECT_EQ(size64, c.bytes.size());
        delete[] static_cast<char*>(data);
    }
}

TEST_F(CASDictionaryDataStreams, ReadBufferReportsTheSizeAndRefusesASmallBuffer)
{
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    CASDictionaryWriteDataStream writer(engine, dictionary);
    ASSERT_TRUE(writer.WriteData("data", bytes, sizeof(bytes)));
    const CASDictionaryReadDataStream reader(engine, dictionary);

    std::uint64_t size = 0;
    // A null buffer asks for the size alone, so a caller can allocate the right amount and call
    // again.
    ASSERT_TRUE(reader.ReadBuffer("data", nullptr, size));
    EXPECT_EQ(size, 5u);
    std::uint8_t buffer[8] = {};
    // On the way in, size is the room in the buffer. With 4 for 5 bytes the read fails, yet it
    // still reports the 5 that are needed and copies nothing, not even the part that would fit.
    size = 4;
    EXPECT_FALSE(reader.ReadBuffer("data", buffer, size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(buffer[0], 0);
    // With room to spare, size comes down from 8 to the 5 bytes really copied.
    size = sizeof(buffer);
    ASSERT_TRUE(reader.ReadBuffer("data", buffer, size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::memcmp(buffer, bytes, sizeof(bytes)), 0);
}

TEST_F(CASDictionaryDataStreams, TextThatIsNotBase64FailsEveryDataRead)
{
    // One defect each: a length of five, which is no multiple of four; a '*' from outside the
    // alphabet; a character after the padding; and a lone character, whose six bits do not make a
    // byte.
    SetText(*dictionary, "length", "QUJDR");
    SetText(*dictionary, "alphabet", "QU*=");
    SetText(*dictionary, "padding", "QQ=A");
    SetText(*dictionary, "lonely", "Q===");
    // The length is given because the text holds a NUL. A string built from the bare pointer would
    // end there after four characters, which are valid on their own; the reader must judge all
    // nine.
    SetText(*dictionary, "nul", std::string("QQ==\0QQ==", 9));
    const CASDictionaryReadDataStream reader(engine, dictionary);
    for (const char* key : {"length", "alphabet", "padding", "lonely", "nul"})
    {
        SCOPED_TRACE(key);
        void* data = nullptr;
        std::int32_t size32 = 7;
        std::uint64_t size64 = 7;
        EXPECT_FALSE(reader.ReadData(key, data, size32));
        EXPECT_FALSE(reader.ReadData64(key, data, size64));
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size32, 7);
        EXPECT_FALSE(reader.ReadBuffer(key, nullptr, size64));
        std::uint8_t buffer[16];
        size64 = sizeof(buffer);
        EXPECT_FALSE(reader.ReadBuffer(key, buffer, size64));
        // Here the size is left alone, unlike with a buffer that is too small: text that does not
        // decode has no size to report.
        EXPECT_EQ(size64, sizeof(buffer));
    }
}

TEST_F(CASDictionaryDataStreams, ObjectsNestAsDictionariesAndARefusedObjectLeavesNothing)
{
    CASDictionaryWriteDataStream writer(engine, dictionary);
    ASSERT_TRUE(writer.WriteString("kept", "before"));
    CWriteWith refusing(
        [](IWriteDataStream& stream)
        {
            // One entry is written before the refusal, so there is a half-filled object to
            // discard. It must neither replace the text under "kept" nor create "absent".
            stream.WriteInt32("partial", 1);
            return false;
        });
    EXPECT_FALSE(writer.WriteObject("kept", refusing));
    EXPECT_FALSE(writer.WriteObject("absent", refusing));
    EXPECT_EQ(GetText("kept"), "before");
    EXPECT_FALSE(dictionary->Exists("absent"));

    CWriteWith inner([](IWriteDataStream& stream)
                     { return stream.WriteString("name", "inner") && stream.WriteBool("on", true); });
    // The && chain passes a failed write up through each level, so the outermost WriteObject can
    // answer for the whole tree.
    CWriteWith outer([&](IWriteDataStream& stream)
                     { return stream.WriteDouble("gain", -6.5) && stream.WriteObject("child", inner); });
    ASSERT_TRUE(writer.WriteObject("object", outer));
    ASSERT_TRUE(writer.WriteString("", "empty key"));
    EXPECT_EQ(GetText(""), "empty key");

    const CASDictionaryReadDataStream reader(engine, dictionary);
    double gain = 0;
    std::string name;
    bool on = false;
    CReadWith readInner(
        [&](const IReadDataStream& stream)
        {
            char* text = nullptr;
            const bool ok = stream.ReadString("name", text) && stream.ReadBool("on", on);
            // ReadString leaves the pointer null when it fails, and a std::string must not be
            // built from null; delete[] accepts it.
            name = text != nullptr ? text : "";
            delete[] text;
            return ok;
        });
    CReadWith readOuter([&](const IReadDataStream& stream)
                        { return stream.ReadDouble("gain", gain) && stream.ReadObject("child", readInner); });
    ASSERT_TRUE(reader.ReadObject("object", readOuter));
    EXPECT_EQ(gain, -6.5);
    EXPECT_EQ(name, "inner");
    EXPECT_TRUE(on);
    // What the object answers is what the read answers; a text is no object.
    CReadWith refuse([](const IReadDataStream&) { return false; });
    EXPECT_FALSE(reader.ReadObject("object", refuse));
    EXPECT_FALSE(reader.ReadObject("kept", readOuter));
}

TEST_F(CASDictionaryDataStreams, ADictionaryHoldingItselfEndsTheNesting)
{
    // The entry is a handle, so the address of the pointer is passed along with the handle's type
    // id. The dictionary then holds a reference to itself.
    dictionary->Set("self", &dictionary, engine->GetTypeIdByDecl("dictionary@"));
    const CASDictionaryReadDataStream reader(engine, dictionary);
    int depth = 0;
    // The callback and the serializer need each other, so descend is declared first, captured by
    // reference and filled in afterwards, before the first read calls it.
    std::function<bool(const IReadDataStream&)> descend;
    CReadWith deeper([&](const IReadDataStream& stream) { return descend(stream); });
    descend = [&](const IReadDataStream& stream)
    {
        ++depth;
        return stream.ReadObject("self", deeper);
    };
    // Each level returns what the level below answered. The read that would go past the limit
    // fails without calling the callback, and that false travels up through all the levels,
    // leaving depth equal to the limit.
    EXPECT_FALSE(reader.ReadObject("self", deeper));
    EXPECT_EQ(depth, CASDictionaryReadDataStream::kMaxNesting);
    // The cycle is the collector's to break.
    dictionary->Delete("self");
}

TEST_F(CASDictionaryDataStreams, TheMetadataEntryIsTheContextOfTheWholeTree)
{
    const CASDictionaryWriteDataStream bareWriter(engine, dictionary);
    // Without a metadata entry there is no context, and this null is not remembered: the same
    // stream finds the entry further down.
    EXPECT_EQ(bareWriter.GetContext(), nullptr);

    CScriptDictionary* metadata = AddNested(*dictionary, "[@METADATA]");
    SetText(*metadata, "ApplicativeContext", "Preset");
    // An entry that is not text is left out of the attributes, so the expected map has one pair.
    metadata->Set("count", asINT64{3});
    // The same stream builds the context once the entry exists.
    EXPECT_EQ(AttributePairs(bareWriter.GetContext()),
              (std::map<std::string, std::string>{{"ApplicativeContext", "Preset"}}));

    std::map<std::string, std::string> seenWriting;
    CASDictionaryWriteDataStream writer(engine, dictionary);
    CWriteWith level2(
        [&](IWriteDataStream& stream)
        {
            // The inner dictionaries have no metadata of their own, so two levels down the stream
            // can have this context only from the root.
            seenWriting = AttributePairs(stream.GetContext());
            return stream.WriteInt32("leaf", 1);
        });
    CWriteWith level1([&](IWriteDataStream& stream) { return stream.WriteObject("level2", level2); });
    ASSERT_TRUE(writer.WriteObject("level1", level1));
    EXPECT_EQ(seenWriting, (std::map<std::string, std::string>{{"ApplicativeContext", "Preset"}}));

    std::map<std::string, std::string> seenReading;
    const CASDictionaryReadDataStream reader(engine, dictionary);
    CReadWith read2(
        [&](const IReadDataStream& stream)
        {
            seenReading = AttributePairs(stream.GetContext());
            return true;
        });
    CReadWith read1([&](const IReadDataStream& stream) { return stream.ReadObject("level2", read2); });
    ASSERT_TRUE(reader.ReadObject("level1", read1));
    EXPECT_EQ(seenReading, seenWriting);

    // Built once: later changes are not seen by that stream.
    SetText(*metadata, "ApplicativeContext", "Changed");
    // This is the first direct question to the root reader, after the change, and it still answers
    // "Preset": its context was fixed no later than the nested reads above.
    EXPECT_STREQ(reader.GetContext()->GetValue("ApplicativeContext"), "Preset");
}

TEST_F(CASDictionaryDataStreams, WithoutADictionaryEveryOperationFails)
{
    // A null dictionary is accepted at construction; the failure shows in the single operations,
    // which answer false, or null for the context.
    CASDictionaryWriteDataStream writer(engine, nullptr);
    const CASDictionaryReadDataStream reader(engine, nullptr);
    std::int64_t value = 3;
    EXPECT_FALSE(writer.WriteInt64("a", 1));
    EXPECT_FALSE(writer.WriteString("a", "x"));
    EXPECT_FALSE(reader.ReadInt64("a", value));
    EXPECT_EQ(reader.GetContext(), nullptr);
    EXPECT_EQ(writer.GetContext(), nullptr);
    CASDictionaryWriteDataStream valid(engine, dictionary);
    // Even with a dictionary, a null pointer with a size above zero and a null key are refused.
    EXPECT_FALSE(valid.WriteData("null data", nullptr, 3));
    EXPECT_FALSE(valid.WriteInt32(nullptr, 1));
}

} // namespace

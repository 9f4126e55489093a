/*
 * Checks that CVST3StateData holds a plug-in's saved state as plain values and writes them out
 * unchanged when the plug-in itself is absent. DeSerialize takes the version, the bypass switch
 * and the two binary chunks from a data object, Serialize writes them to another, and GetValues
 * shows what is held in between. One test goes through XML text as a saved document does. The
 * others use in-memory objects to settle which values are required, and how a partial stream
 * differs from a complete one that lacks a value.
 */
#include "Audio/VST3Host/CVST3StateData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Serialization/CMemDataObject.h"
#include "Serialization/CXmlDataObject.h"
#include "Tests/Support/MemoryStreamHelpers.h"

namespace Corvel::Audio::VST3Host {
namespace {

// A memory stream that says it holds only part of a state.
using CPartialStream = Corvel::Test::CPartialMemStream;
using Corvel::Test::ReadDataBytes;

// Runs through the 256 byte values three times, 768 bytes in all, so zeros, control characters and
// bytes above 127 all have to survive the way through text.
std::string EveryByte()
{
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<char>(b));
    return bytes;
}

// The document's text, as a saved file holds it.
std::string SaveText(const Serialization::CXmlDataObject& document)
{
    char* text = nullptr;
    // An empty result stands for a failed save. On success the text belongs to the caller, who
    // frees it with delete[] once it is copied.
    if (!document.SaveToString(text) || text == nullptr)
        return std::string();
    std::string saved(text);
    delete[] text;
    return saved;
}

TEST(CVST3StateData, KeepsAMissingPluginsStateByteForByteThroughSaveAndLoad)
{
    const std::string chunk = EveryByte();
    // The length of 5 keeps the zero bytes at both ends of the literal. With 300 bytes cut from
    // offset 100 the chunk has 305 bytes, so it differs from the first chunk in length and
    // content.
    const std::string controllerChunk = std::string("\0ctl\0", 5) + EveryByte().substr(100, 300);
    Serialization::CXmlDataObject original("state");
    ASSERT_TRUE(original.WriteInt32("version", 1));
    ASSERT_TRUE(original.WriteBool("bypassed", true));
    ASSERT_TRUE(original.WriteData("chunk", chunk.data(), chunk.size()));
    ASSERT_TRUE(original.WriteData("controllerChunk", controllerChunk.data(), controllerChunk.size()));

    std::string text = SaveText(original);
    ASSERT_FALSE(text.empty());
    // The second cycle opens the text written by the first, so a loss or a change that builds up
    // with repeated saving is caught as well.
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        SCOPED_TRACE(cycle);
        Serialization::CXmlDataObject opened("state");
        ASSERT_TRUE(opened.LoadFromString(text.c_str()));
        CVST3StateData kept;
        ASSERT_TRUE(kept.DeSerialize(opened));
        Serialization::CXmlDataObject written("state");
        ASSERT_TRUE(kept.Serialize(written));
        text = SaveText(written);

        Serialization::CXmlDataObject reopened("state");
        ASSERT_TRUE(reopened.LoadFromString(text.c_str()));
        std::int32_t version = 0;
        ASSERT_TRUE(reopened.ReadInt32("version", version));
        EXPECT_EQ(version, 1);
        bool bypassed = false;
        ASSERT_TRUE(reopened.ReadBool("bypassed", bypassed));
        EXPECT_TRUE(bypassed);
        std::string bytes;
        ASSERT_TRUE(ReadDataBytes(reopened, "chunk", bytes));
        EXPECT_EQ(bytes, chunk);
        ASSERT_TRUE(ReadDataBytes(reopened, "controllerChunk", bytes));
        EXPECT_EQ(bytes, controllerChunk);
    }
}

TEST(CVST3StateData, MissingValuesAreDroppedUnlessTheStreamIsPartial)
{
    // What is held for a value after the second load: the first stream's, the second stream's, or
    // nothing.
    enum class Held
    {
        Old,
        New,
        Gone
    };
    const char* const names[] = {"version", "bypassed", "chunk", "controllerChunk"};
    struct Case
    {
        const char* name;
        bool partial;
        bool has[4]; // which values the second stream holds, in the order of names
        bool result;
        Held held[4];
    };
    // A complete stream needs version, bypassed and chunk to succeed, while controllerChunk may be
    // absent. A failed load still takes effect: "without chunk" returns false, yet the other three
    // values are the new ones and the old chunk is gone. A partial stream succeeds even when it is
    // empty and leaves untouched what it does not hold.
    const Case cases[] = {
        {"complete", false, {true, true, true, true}, true, {Held::New, Held::New, Held::New, Held::New}},
        {"without controller chunk", false, {true, true, true, false}, true,
         {Held::New, Held::New, Held::New, Held::Gone}},
        {"without chunk", false, {true, true, false, true}, false, {Held::New, Held::New, Held::Gone, Held::New}},
        {"without version", false, {false, true, true, true}, false, {Held::Gone, Held::New, Held::New, Held::New}},
        {"without bypassed", false, {true, false, true, true}, false, {Held::New, Held::Gone, Held::New, Held::New}},
        {"empty", false, {false, false, false, false}, false, {Held::Gone, Held::Gone, Held::Gone, Held::Gone}},
        {"partial with a chunk", true, {false, false, true, false}, true,
         {Held::Old, Held::Old, Held::New, Held::Old}},
        {"partial and empty", true, {false, false, false, false}, true,
         {Held::Old, Held::Old, Held::Old, Held::Old}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first load fills all four values, and the second uses different ones throughout, so
        // old and new cannot be confused.
        Serialization::CMemDataObject first;
        first.WriteInt32("version", 1);
        first.WriteBool("bypassed", false);
        first.WriteData("chunk", "old chunk", 9);
        first.WriteData("controllerChunk", "old controller", 14);
        CVST3StateData kept;
        ASSERT_TRUE(kept.DeSerialize(first));

        CPartialStream partial;
        Serialization::CMemDataObject full;
        Serialization::CMemDataObject& second = c.partial ? partial : full;
        if (c.has[0])
            second.WriteInt32("version", 2);
        if (c.has[1])
            second.WriteBool("bypassed", true);
        if (c.has[2])
            second.WriteData("chunk", "new chunk", 9);
        if (c.has[3])
            second.WriteData("controllerChunk", "new controller", 14);
        EXPECT_EQ(kept.DeSerialize(second), c.result);

        const Serialization::CMemDataObject& values = kept.GetValues();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(values.HasValue(names[i]), c.held[i] != Held::Gone) << names[i];
        std::int32_t version = 0;
        bool bypassed = false;
        std::string chunk;
        std::string controllerChunk;
        // A value expected to be gone has no content to compare. Its absence was already checked
        // through HasValue, so a failed read is simply passed over.
        if (values.ReadInt32("version", version))
        {
            EXPECT_EQ(version, c.held[0] == Held::New ? 2 : 1);
        }
        if (values.ReadBool("bypassed", bypassed))
        {
            EXPECT_EQ(bypassed, c.held[1] == Held::New);
        }
        if (ReadDataBytes(values, "chunk", chunk))
        {
            EXPECT_EQ(chunk, c.held[2] == Held::New ? "new chunk" : "old chunk");
        }
        if (ReadDataBytes(values, "controllerChunk", controllerChunk))
        {
            EXPECT_EQ(controllerChunk, c.held[3] == Held::New ? "new controller" : "old controller");
        }
    }
}

TEST(CVST3StateData, AnEmptyChunkIsAValue)
{
    Serialization::CMemDataObject stream;
    stream.WriteInt32("version", 1);
    stream.WriteBool("bypassed", false);
    // No bytes, but still a value. If an empty chunk counted as missing, the load would fail,
    // because a complete stream must have a chunk.
    stream.WriteData("chunk", nullptr, 0);
    CVST3StateData kept;
    EXPECT_TRUE(kept.DeSerialize(stream));
    EXPECT_TRUE(kept.GetValues().HasValue("chunk"));
    EXPECT_FALSE(kept.GetValues().HasValue("controllerChunk"));
}

} // namespace
} // namespace Corvel::Audio::VST3Host

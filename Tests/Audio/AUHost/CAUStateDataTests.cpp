/*
 * Checks the holder of a saved adapter state, which keeps six named values and hands them on
 * without an audio unit being needed. States are compared as text: Describe walks the fixed list
 * of names and has ValueText read each one by its type. The tests cover an unchanged round trip, a
 * missing value in a full and in a partial stream, and a state carried from one adapter to another
 * through the holder.
 */
#include "Audio/AUHost/CAUStateData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Audio/AUHost/CAUPluginAdapter.h"
#include "Serialization/CMemDataObject.h"
#include "Tests/Audio/AUHost/AUAdapterTestSupport.h"

namespace Corvel::Audio::AUHost {
namespace {

using namespace AdapterTest;

// Describe and the missing-value test both walk this list. A new name that is neither the chunk
// nor the bypass flag is read as a 32-bit integer by ValueText.
const char* const kNames[] = {"version", "bypassed", "auId.type", "auId.subType", "auId.manufacturer", "chunk"};

// A state as an adapter writes it, with a chunk of every byte value.
Serialization::CMemDataObject MakeState()
{
    // The zero byte comes first, so code that took the chunk for a C string would lose all 256
    // bytes.
    std::string chunk;
    for (int b = 0; b < 256; ++b)
        chunk.push_back(static_cast<char>(b));
    Serialization::CMemDataObject state;
    state.WriteInt32("version", 1);
    state.WriteBool("bypassed", true);
    // Four-character codes are unsigned while the stream stores signed integers; the cast keeps
    // the bits.
    state.WriteInt32("auId.type", static_cast<std::int32_t>(CAUComponentID::Code("aufx")));
    state.WriteInt32("auId.subType", static_cast<std::int32_t>(CAUComponentID::Code("Gone")));
    state.WriteInt32("auId.manufacturer", static_cast<std::int32_t>(CAUComponentID::Code("Acme")));
    state.WriteData("chunk", chunk.data(), chunk.size());
    return state;
}

// One value as text; false when the stream lacks it.
bool ValueText(const Serialization::IReadDataStream& stream, const std::string& name, std::string& text)
{
    // The text is filled in for numbers and flags even if the read fails, so callers must go by
    // the result.
    if (name == "chunk")
        return ReadDataBytes(stream, name.c_str(), text);
    if (name == "bypassed")
    {
        bool flag = false;
        const bool read = stream.ReadBool(name.c_str(), flag);
        text = flag ? "true" : "false";
        return read;
    }
    std::int32_t number = 0;
    const bool read = stream.ReadInt32(name.c_str(), number);
    text = std::to_string(number);
    return read;
}

// The six values as text, for comparing whole states.
std::string Describe(const Serialization::IReadDataStream& stream)
{
    std::string description;
    for (const char* name : kNames)
    {
        std::string text;
        description += name;
        // A missing value gives "version missing;" and a stored zero "version=0;", so the two
        // can't be confused in a comparison.
        description += ValueText(stream, name, text) ? "=" + text : " missing";
        description += ";";
    }
    return description;
}

TEST(CAUStateData, KeepsTheSixValuesOfAStateUnchanged)
{
    const Serialization::CMemDataObject state = MakeState();
    CAUStateData kept;
    EXPECT_TRUE(kept.DeSerialize(state));
    Serialization::CMemDataObject written;
    EXPECT_TRUE(kept.Serialize(written));
    EXPECT_EQ(Describe(written), Describe(state));

    // The copy is serialized on its own to check that copying takes all six values along.
    const CAUStateData copy(kept);
    Serialization::CMemDataObject copied;
    EXPECT_TRUE(copy.Serialize(copied));
    EXPECT_EQ(Describe(copied), Describe(state));
}

TEST(CAUStateData, AMissingValueIsDroppedUnlessTheStreamIsPartial)
{
    for (const char* missing : kNames)
    {
        for (const bool partial : {false, true})
        {
            SCOPED_TRACE(testing::Message() << missing << (partial ? " partial" : ""));
            CAUStateData kept;
            // Starts from a complete state, so that there is an old value for a partial stream to
            // leave in place.
            ASSERT_TRUE(kept.DeSerialize(MakeState()));
            std::unique_ptr<Serialization::CMemDataObject> stream(partial ? new CPartialStream
                                                                            : new Serialization::CMemDataObject);
            CopyState(MakeState(), *stream);
            stream->Remove(missing);
            // A full stream that lacks the value makes DeSerialize fail and drops the old value; a
            // partial one succeeds and keeps it. The other five values must be there either way.
            EXPECT_EQ(kept.DeSerialize(*stream), partial);
            EXPECT_EQ(kept.GetValues().HasValue(missing), partial);
            for (const char* other : kNames)
                EXPECT_TRUE(std::string(other) == missing || kept.GetValues().HasValue(other)) << other;
        }
    }
}

TEST(CAUStateData, CarriesAnAdaptersStateIntoAnotherInstance)
{
    const FakeAU::CFakeAudioUnitConfig config = MakeConfig("Sd01");
    RegisterFakeAudioUnit(config);
    const std::unique_ptr<CAUPluginAdapter> first(CreateAUPluginAdapter(IDOf(config)));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(SetLevel(first->GetInstance(), 6.0f));
    Serialization::CMemDataObject saved;
    ASSERT_TRUE(first->Serialize(saved));

    CAUStateData kept;
    ASSERT_TRUE(kept.DeSerialize(saved));
    EXPECT_EQ(Describe(kept.GetValues()), Describe(saved));

    const std::unique_ptr<CAUPluginAdapter> second(CreateAUPluginAdapter(IDOf(config)));
    ASSERT_NE(second, nullptr);
    // A new instance starts at 1, which shows that the 6 read below came with the carried state.
    ASSERT_FLOAT_EQ(Level(second->GetInstance()), 1.0f);
    // The held values are themselves a readable stream, so they go to the adapter without being
    // serialized again.
    EXPECT_TRUE(second->DeSerialize(kept.GetValues()));
    EXPECT_FLOAT_EQ(Level(second->GetInstance()), 6.0f);
}

} // namespace
} // namespace Corvel::Audio::AUHost

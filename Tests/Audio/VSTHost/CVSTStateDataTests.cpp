/*
 * Checks that CVSTStateData can hold a plug-in's saved state with no plug-in behind it. One test
 * passes a probe's state through it into a second probe, which must end up with the same
 * parameters and program. The other feeds one object a complete, a partial and an incomplete
 * stream in turn, so each step depends on the values the step before left.
 */
#include "Audio/VSTHost/CVSTStateData.h"

#include "Tests/Audio/VSTHost/VSTHostTestSupport.h"
#include "Tests/Support/MemoryStreamHelpers.h"

#include <gtest/gtest.h>

namespace Corvel::Audio::VSTHost {
namespace {

using namespace TestSupport;

using CPartialStream = Corvel::Test::CPartialMemStream;

TEST(CVSTStateData, CarriesAPluginStateWithoutThePluginAndReplaysIt)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    for (std::int32_t i = 0; i < 4; ++i)
        adapter->GetAudioProcessor().SetParameterValue(i, 0.2 * (i + 1));
    // The probe's effSetProgram stores only the number, so the parameters set above survive this
    // load. A new probe record starts at program 0, so the 2 expected at the end has to come from
    // the replayed state.
    adapter->GetPresets()->GetAt(2).Load();
    Serialization::CMemDataObject saved;
    ASSERT_TRUE(adapter->Serialize(saved));

    CVSTStateData data;
    ASSERT_TRUE(data.DeSerialize(saved));
    Serialization::CMemDataObject written;
    ASSERT_TRUE(data.Serialize(written));
    for (const char* name : {"version", "bypassed", "uniqueID", "p0", "p3", "programNumber", "programName"})
        EXPECT_TRUE(written.HasValue(name)) << name;
    EXPECT_FALSE(written.HasValue("p4"));

    auto replayed = MakeProbe();
    ASSERT_NE(replayed, nullptr);
    ASSERT_TRUE(replayed->DeSerialize(written));
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(RecordOf(*replayed).params[i], 0.2F * static_cast<float>(i + 1)) << i;
    EXPECT_EQ(RecordOf(*replayed).program, 2);
}

TEST(CVSTStateData, MissingValuesAreDroppedUnlessTheStreamIsPartial)
{
    Serialization::CMemDataObject full;
    full.WriteInt32("version", 2);
    full.WriteBool("bypassed", false);
    full.WriteInt32("uniqueID", 7);
    full.WriteInt32("programNumber", 1);
    full.WriteString("programName", "Lead");
    full.WriteDouble("p0", 0.5);
    full.WriteDouble("p1", 0.25);
    CVSTStateData data;
    ASSERT_TRUE(data.DeSerialize(full));

    CPartialStream partial;
    partial.WriteDouble("p0", 0.75);
    // Only p0 is in this stream: it goes from 0.5 to 0.75 while uniqueID and p1 keep their earlier
    // values.
    EXPECT_TRUE(data.DeSerialize(partial));
    double value = 0.0;
    EXPECT_TRUE(data.GetValues().ReadDouble("p0", value));
    EXPECT_EQ(value, 0.75);
    EXPECT_TRUE(data.GetValues().HasValue("uniqueID"));
    EXPECT_TRUE(data.GetValues().HasValue("p1")) << "a partial stream keeps what it does not mention";

    Serialization::CMemDataObject shorter;
    shorter.WriteInt32("version", 2);
    shorter.WriteBool("bypassed", true);
    shorter.WriteInt32("uniqueID", 7);
    shorter.WriteDouble("p0", 0.1);
    // A false result does not mean the stream was ignored: p1 and programName from the earlier
    // streams are gone afterwards, while p0 is still present.
    EXPECT_FALSE(data.DeSerialize(shorter)) << "programNumber and programName are missing";
    EXPECT_FALSE(data.GetValues().HasValue("p1"));
    EXPECT_FALSE(data.GetValues().HasValue("programName"));
    EXPECT_TRUE(data.GetValues().HasValue("p0"));
}

} // namespace
} // namespace Corvel::Audio::VSTHost

/*
 * Checks how a host's channels are mapped to a plug-in's: first the queries and setters, then
 * whole blocks run through Process, then the stored form. The block tests give host channel c the
 * constant c + 1, so one output sample tells which host input it came from, and 0 means silence.
 * The identity processor passes its inputs on and keeps the data of its last call, so a test can
 * look at the streams the map handed over as well as at the sound. The serialization tests start
 * from RoutedMap, whose lists and mute flag all differ from a default map's.
 */
#include "Audio/PluginHost/CProcessorIOMap.h"

#include "Audio/DSP/CAudioStreams.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/PluginHost/TestAudioPlugin.h"
#include "Tests/Serialization/TestTreeStream.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Corvel::Audio::DSP {
namespace {

using PluginHost::TestSupport::CIdentityTestProcessor;
using TestSupport::CTestAudioBuffers;
using Corvel::Test::CTestTreeStream;

// The plug-in's view of the map: entry i is the host channel that plug-in input i reads, or -1 for
// none.
std::vector<std::int32_t> InputsMap(const CProcessorIOMap& map)
{
    std::vector<std::int32_t> entries;
    for (std::int32_t i = 0; i < map.GetInputsCount(); ++i)
        entries.push_back(map.GetInputChannel(i));
    return entries;
}

// The reverse view: entry h is the plug-in input that reads host channel h, or -1. hostChannels
// may go past the mapped channels, which then show as -1.
std::vector<std::int32_t> InputReaders(const CProcessorIOMap& map, std::int32_t hostChannels)
{
    std::vector<std::int32_t> readers;
    for (std::int32_t h = 0; h < hostChannels; ++h)
        readers.push_back(map.GetInputReader(h));
    return readers;
}

// Host channel c of a block carries the constant c + 1.
void FillChannels(CTestAudioBuffers& buffers, std::int32_t channels, std::int32_t length)
{
    for (std::int32_t c = 0; c < channels; ++c)
        for (std::int32_t t = 0; t < length; ++t)
            buffers.At(c, t) = static_cast<float>(c + 1);
}

TEST(CProcessorIOMap, CountsStartAsTheIdentityAndGrowUnmapped)
{
    CProcessorIOMap map;
    EXPECT_FALSE(map.IsActive());
    // The first count set on an inactive map gives the identity. Growing a list that already
    // exists, as from 2 to 3 below, keeps its entries and adds -1, so an added channel stays
    // unconnected until it is mapped.
    map.SetInputsCount(2);
    EXPECT_TRUE(map.IsActive());
    EXPECT_EQ(InputsMap(map), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(InputReaders(map, 3), (std::vector<std::int32_t>{0, 1, -1}));
    map.SetInputsCount(3);
    EXPECT_EQ(InputsMap(map), (std::vector<std::int32_t>{0, 1, -1}));
    EXPECT_EQ(InputReaders(map, 3), (std::vector<std::int32_t>{0, 1, -1}));

    // Two plug-in inputs on one host input: the higher plug-in channel is its reader.
    map.SetInputChannel(0, 1);
    EXPECT_EQ(InputReaders(map, 2), (std::vector<std::int32_t>{-1, 1}));
    // Host channel 4 is higher than any plug-in input number here, so the reverse lookup has to
    // cover host channels beyond the inputs count.
    map.SetInputChannel(2, 4);
    EXPECT_EQ(map.GetInputReader(4), 2);

    map.SetOutputsCount(2);
    // With -1 the plug-in output goes nowhere, so host output 0 has no source, while output 1
    // keeps its identity entry. A host output past the list, such as 9, has no source either.
    map.SetOutputChannel(0, -1);
    EXPECT_EQ(map.GetOutputChannel(0), -1);
    EXPECT_EQ(map.GetOutputSource(0), -1);
    EXPECT_EQ(map.GetOutputSource(1), 1);
    EXPECT_EQ(map.GetOutputSource(9), -1);
}

TEST(CProcessorIOMap, SettersIgnoreChannelsOutsideTheBounds)
{
    CProcessorIOMap map;
    map.SetInputsCount(2);
    // Compared after all the calls below, this copy shows in one step that none of them changed
    // anything.
    const CProcessorIOMap before = map;
    // Two inputs exist, so 2 is the first plug-in channel past the end.
    map.SetInputChannel(2, 0);
    map.SetInputChannel(-1, 0);
    // A host channel of -1 is legal and means unmapped, so -2 is the first value refused below and
    // kMaxChannels one refused above.
    map.SetInputChannel(0, CProcessorIOMap::kMaxChannels);
    map.SetInputChannel(0, -2);
    // A refused count is dropped, not clamped to the nearest bound; clamping would make the
    // comparison with the copy fail.
    map.SetInputsCount(CProcessorIOMap::kMaxChannels + 1);
    map.SetInputsCount(-2);
    map.SetOutputsCount(-7);
    EXPECT_TRUE(map == before);
    // The reverse lookup takes a host channel straight from the caller, so it must answer -1 past
    // the bound instead of indexing there.
    EXPECT_EQ(map.GetInputReader(CProcessorIOMap::kMaxChannels), -1);
}

// One block ready for Process. The outputs start at -5, so a host output that was never written
// can't pass for silence (0) or for a copied input (1, 2, 3).
struct CRun
{
    CRun(std::int32_t hostChannels, std::int32_t length)
        : in(hostChannels, length)
        , out(hostChannels, length, false, -5.0f)
        , spare(hostChannels, length)
    {
        FillChannels(in, hostChannels, length);
        // These are addresses of this object's own streams, so the run must outlive its use in
        // Process, and a copy's data would still point into the original.
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = length;
    }

    CTestAudioBuffers in;
    CTestAudioBuffers out;
    // Not part of data: a test that wants a spare stream passes it to Process itself.
    CTestAudioBuffers spare;
    CProcessData data;
};

// Without mapping the first channels pass straight; host outputs from the limit on
// carry the host input of the same number, or silence when muted.
TEST(CProcessorIOMap, ADefaultMapPassesTheFirstChannelsAndFillsTheRest)
{
    for (const bool mute : {false, true})
    {
        SCOPED_TRACE(mute);
        CIdentityTestProcessor processor(2, 2);
        CProcessorIOMap map;
        map.SetMuteUnusedChannels(mute);
        CRun run(3, 8);
        // The last two arguments limit the plug-in's inputs and outputs. Here -1 leaves both
        // inputs in use and 1 cuts the outputs to one, so host outputs 1 and 2 are the ones to be
        // filled.
        map.Process(processor, run.data, nullptr, -1, 1);
        EXPECT_EQ(processor.lastInputCount, 2);
        EXPECT_EQ(processor.lastOutputCount, 1);
        EXPECT_EQ(run.out.At(0, 7), 1.0f);
        EXPECT_EQ(run.out.At(1, 7), mute ? 0.0f : 2.0f);
        EXPECT_EQ(run.out.At(2, 7), mute ? 0.0f : 3.0f);
        // The silence flag has to agree with the samples: set on a muted channel, clear on one
        // that carries host input 2.
        EXPECT_EQ(run.out.Streams().GetAt(2).IsSilent(), mute);
    }
}

// outputsMap [-1, 0]: plug-in output 0 is discarded, output 1 writes host output 0, host
// output 1 carries host input 1 unless muted. Plug-in inputs beyond the host read silence.
TEST(CProcessorIOMap, MappedOutputsDiscardOrRouteAndUnmappedHostOutputsFollowTheMuteFlag)
{
    for (const bool mute : {false, true})
    {
        SCOPED_TRACE(mute);
        CIdentityTestProcessor processor(2, 2);
        CProcessorIOMap map;
        map.SetMuteUnusedChannels(mute);
        map.SetInputsCount(2);
        // The inputs become [1, 5]. The setter checks against the map's own bounds, not against
        // the two host channels of the run, so a missing host channel is met only in Process.
        map.SetInputChannel(0, 1);
        map.SetInputChannel(1, 5);
        map.SetOutputsCount(2);
        map.SetOutputChannel(0, -1);
        map.SetOutputChannel(1, 0);
        CRun run(2, 8);
        map.Process(processor, run.data, &run.spare.Streams(), -1, -1);
        // Plug-in input 1 read silence (host input 5 does not exist) and wrote host output 0.
        EXPECT_EQ(run.out.At(0, 3), 0.0f);
        // No plug-in output leads to host output 1, so it takes host input 1, the constant 2, or
        // silence when muted.
        EXPECT_EQ(run.out.At(1, 3), mute ? 0.0f : 2.0f);
        // Plug-in input 0 read host input 1 and went to the discard sink.
        EXPECT_EQ(processor.lastData.inputs->GetAt(0).GetConstData()[0], 2.0f);
        // With a stride of 0 all samples of the block land on one float, so the sink needs no room
        // for a block.
        EXPECT_EQ(processor.lastData.outputs->GetAt(0).GetStride(), 0);
    }
}

// Host buffers in place, inputsMap [1, 0], outputsMap [0, 1]: writing plug-in output 0
// into host channel 0 would destroy what plug-in input 1 still has to read.
TEST(CProcessorIOMap, InPlaceGuardWritesThroughTheSpareStreamAndCopiesBack)
{
    CProcessorIOMap map;
    map.SetInputsCount(2);
    map.SetInputChannel(0, 1);
    map.SetInputChannel(1, 0);
    // Setting the count alone gives the identity [0, 1] for the outputs.
    map.SetOutputsCount(2);

    CIdentityTestProcessor processor(2, 2);
    CTestAudioBuffers io(2, 8);
    FillChannels(io, 2, 8);
    CTestAudioBuffers spare(2, 8);
    CProcessData data;
    data.inputs = &io.Streams();
    data.outputs = &io.Streams();
    data.sampleCount = 8;
    map.Process(processor, data, &spare.Streams(), -1, -1);
    // Compared by address, because the samples alone don't show which stream the plug-in wrote to.
    EXPECT_EQ(&processor.lastData.outputs->GetAt(0), &spare.Streams().GetAt(0));
    // Channel 0 held 1 and channel 1 held 2, so the swap must give 2 and 1. Were channel 0 written
    // directly first, it would hold 2 by the time input 1 read it, and both channels would end as
    // 2.
    EXPECT_EQ(io.At(0, 5), 2.0f);
    EXPECT_EQ(io.At(1, 5), 1.0f);

    // Without a spare stream the plug-in writes the host output directly.
    FillChannels(io, 2, 8);
    // An empty list of streams, as opposed to a null pointer. The samples aren't checked here,
    // since without the guard they depend on the order in which the processor reads and writes.
    CAudioStreams noSpare(0);
    map.Process(processor, data, &noSpare, -1, -1);
    EXPECT_EQ(&processor.lastData.outputs->GetAt(0), &io.Streams().GetAt(0));
}

TEST(CProcessorIOMap, ProcessingAllocatesNothing)
{
    for (const bool active : {false, true})
    {
        SCOPED_TRACE(active);
        CProcessorIOMap map;
        if (active)
        {
            // Crossed inputs on shared buffers need the in-place guard, and the third output needs
            // the discard sink, so the counted blocks take both paths.
            map.SetInputsCount(2);
            map.SetInputChannel(0, 1);
            map.SetInputChannel(1, 0);
            map.SetOutputsCount(3);
            map.SetOutputChannel(2, -1);
        }
        CIdentityTestProcessor processor(2, 3);
        CTestAudioBuffers io(2, 64);
        CTestAudioBuffers spare(2, 64);
        CProcessData data;
        data.inputs = &io.Streams();
        data.outputs = &io.Streams();
        data.sampleCount = 64;
        map.Process(processor, data, &spare.Streams(), -1, -1);
        // Created after the buffers, the map and a first block, so that the count covers repeated
        // processing and not the preparation.
        Corvel::Test::CAllocationCounter counter;
        for (int block = 0; block < 4; ++block)
            map.Process(processor, data, &spare.Streams(), -1, -1);
        EXPECT_EQ(counter.GetCount(), 0u);
    }
}

// Inputs [1, 0], outputs [0, -1, 4], muting on. In reverse, host input 0 is read by plug-in input
// 1, and host output 4 comes from plug-in output 2.
CProcessorIOMap RoutedMap()
{
    CProcessorIOMap map;
    map.SetInputsCount(2);
    map.SetInputChannel(0, 1);
    map.SetInputChannel(1, 0);
    map.SetOutputsCount(3);
    map.SetOutputChannel(1, -1);
    map.SetOutputChannel(2, 4);
    map.SetMuteUnusedChannels(true);
    return map;
}

TEST(CProcessorIOMap, RoundTripsThroughItsStoredForm)
{
    const CProcessorIOMap map = RoutedMap();
    CTestTreeStream stream;
    ASSERT_TRUE(map.Serialize(stream));
    const CTestTreeStream* inputs = stream.GetChild("inputsMap");
    ASSERT_NE(inputs, nullptr);
    std::int32_t value = 0;
    // The stored names are checked directly because a round trip alone would still pass if writer
    // and reader both changed a name, and saved documents would then no longer load.
    EXPECT_TRUE(inputs->ReadInt32("inCount", value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(inputs->ReadInt32("in0", value));
    EXPECT_EQ(value, 1);
    ASSERT_NE(stream.GetChild("outputsMap"), nullptr);
    EXPECT_TRUE(stream.GetChild("outputsMap")->Has("out2"));

    CProcessorIOMap read;
    EXPECT_TRUE(read.DeSerialize(stream));
    EXPECT_TRUE(read == map);
    // Asks the reverse lookups of the loaded map, which must follow the lists just read: outputs
    // [0, -1, 4] lead from host output 4 back to 2.
    EXPECT_EQ(read.GetOutputSource(4), 2);
    EXPECT_EQ(read.GetInputReader(0), 1);

    // An inactive map stores no channel lists.
    CTestTreeStream inactive;
    ASSERT_TRUE(CProcessorIOMap().Serialize(inactive));
    EXPECT_FALSE(inactive.Has("inputsMap"));
    EXPECT_FALSE(inactive.Has("outputsMap"));
}

TEST(CProcessorIOMap, MissingValuesFollowThePartialFlag)
{
    for (const bool partial : {false, true})
    {
        SCOPED_TRACE(partial);
        CTestTreeStream stream;
        ASSERT_TRUE(RoutedMap().Serialize(stream));
        stream.Remove("muteUnusedChannels");
        stream.SetPartial(partial);
        // Starts with muting on, so the result tells two outcomes apart: true means the missing
        // value left the old one alone, false means it was reset.
        CProcessorIOMap read = RoutedMap();
        EXPECT_TRUE(read.DeSerialize(stream));
        EXPECT_EQ(read.GetMuteUnusedChannels(), partial);

        stream.GetChild("inputsMap")->Remove("inCount");
        CProcessorIOMap withoutCount;
        EXPECT_EQ(withoutCount.DeSerialize(stream), partial);
        // Two inputs result in both runs, even where DeSerialize returned false. A missing value
        // doesn't undo the load the way an out-of-bounds value does.
        EXPECT_EQ(withoutCount.GetInputsCount(), 2);
    }
}

// Counts and channel numbers from a document are bounded; a document that breaks a
// bound fails and changes nothing, even on a partial stream.
TEST(CProcessorIOMap, HostileDocumentsFailAndKeepTheMap)
{
    struct Case
    {
        // Null places the value at the top level of the document, otherwise in the named child.
        const char* child;
        const char* name;
        std::int32_t value;
    };
    // Values just past a bound stand beside huge ones, which would ask for enormous lists or
    // overflow in arithmetic if they were used before being checked.
    const Case cases[] = {
        {nullptr, "inputsCount", -2},
        {nullptr, "inputsCount", CProcessorIOMap::kMaxChannels + 1},
        {nullptr, "outputsCount", 1 << 30},
        {"inputsMap", "inCount", -1},
        {"inputsMap", "inCount", CProcessorIOMap::kMaxChannels + 1},
        {"inputsMap", "inCount", 0x7fffffff},
        {"inputsMap", "in1", CProcessorIOMap::kMaxChannels},
        {"inputsMap", "in0", -7},
        {"outputsMap", "outCount", 99999},
        {"outputsMap", "out2", 1 << 28},
    };
    for (const bool partial : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << partial << " " << c.name << " = " << c.value);
            CTestTreeStream stream;
            // The document is valid except for the one value replaced below, so a failure can come
            // only from that value.
            ASSERT_TRUE(RoutedMap().Serialize(stream));
            CTestTreeStream& target = c.child != nullptr ? *stream.GetChild(c.child) : stream;
            ASSERT_TRUE(target.WriteInt32(c.name, c.value));
            stream.SetPartial(partial);

            CProcessorIOMap fresh;
            EXPECT_FALSE(fresh.DeSerialize(stream));
            EXPECT_TRUE(fresh == CProcessorIOMap());
            EXPECT_FALSE(fresh.IsActive());

            // The two maps notice different mistakes. The fresh one would show valid values left
            // behind by a failed load; this one, which already equals the valid part, would show a
            // reset or the bad value taken over.
            CProcessorIOMap routed = RoutedMap();
            EXPECT_FALSE(routed.DeSerialize(stream));
            EXPECT_TRUE(routed == RoutedMap());
            EXPECT_EQ(routed.GetOutputSource(4), 2);
        }
}

} // namespace
} // namespace Corvel::Audio::DSP

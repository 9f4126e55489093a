/*
 * Drives a VST2 audio processor with a probe plug-in and checks both ends: what the plug-in was
 * told or handed, read from its record, and what reached the host's buffers or MIDI target. A
 * typical test makes an adapter, calls Prepare, and only then passes blocks to Process. The probe
 * writes half of its input, so halved samples mean that the plug-in ran and equal samples mean
 * that the input went around it.
 */
#include "Audio/VSTHost/CVSTAudioProcessor.h"

#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/VSTHost/VSTHostTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace Corvel::Audio::VSTHost {
namespace {

namespace VST2 = Platform::VST2;
using DSP::TestSupport::CTestAudioBuffers;
using namespace TestSupport;

// Stereo in and out unless a test asks for other counts. A maxBlockSize of 0 states no maximum.
DSP::CProcessSetup PlayerSetup(std::int32_t maxBlockSize, std::int32_t inputs = 2, std::int32_t outputs = 2)
{
    DSP::CProcessSetup setup;
    setup.maxBlockSize = maxBlockSize;
    setup.inputCount = inputs;
    setup.outputCount = outputs;
    return setup;
}

// The result points into both buffers without owning them, so they must outlive each Process call
// made with it. MIDI and transport keep their defaults; tests that need them set them on the
// result.
DSP::CProcessData Block(CTestAudioBuffers& in, CTestAudioBuffers& out, std::int32_t length)
{
    DSP::CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = length;
    return data;
}

// Gives each sample of a channel its own value, so shifted or swapped samples show up: channel 0
// runs 1, 2, 3 and channel 1 runs 1001, 1002, 1003. At the same index two neighbouring channels
// always differ by 1000, even in blocks long enough for their value ranges to overlap.
void Ramp(CTestAudioBuffers& buffers, std::int32_t channels, std::int32_t length)
{
    for (std::int32_t c = 0; c < channels; ++c)
        for (std::int32_t t = 0; t < length; ++t)
            buffers.At(c, t) = static_cast<float>(t + 1 + 1000 * c);
}

TEST(CVSTAudioProcessor, WithoutMaxBlockSizeTellsThePlugin1024AndSlicesLongBlocks)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetVSTAudioProcessor();
    processor.Prepare(PlayerSetup(0), 48000.0);
    EXPECT_EQ(RecordOf(*adapter).blockSize, 1024);
    EXPECT_FLOAT_EQ(RecordOf(*adapter).sampleRate, 48000.0F);

    CTestAudioBuffers in(2, 3000);
    CTestAudioBuffers out(2, 3000);
    Ramp(in, 2, 3000);
    processor.Process(Block(in, out, 3000));
    const ProbeRecord& record = RecordOf(*adapter);
    // 3000 samples split into 1024 + 1024 + 952, so the last slice is shorter and not padded.
    // ASSERT guards the reads of sliceSizes below.
    ASSERT_EQ(record.processCalls, 3);
    EXPECT_EQ(record.sliceSizes[0], 1024);
    EXPECT_EQ(record.sliceSizes[1], 1024);
    EXPECT_EQ(record.sliceSizes[2], 952);
    // Every slice reads and writes its own part of the streams.
    for (std::int32_t t : {0, 1023, 1024, 2047, 2048, 2999})
    {
        // The indexes are the first and last sample of each slice, where a wrong offset would
        // show: output 1024 must be half of 1025, not half of the 1 that starts the stream.
        EXPECT_FLOAT_EQ(out.At(0, t), 0.5F * in.At(0, t)) << t;
        EXPECT_FLOAT_EQ(out.At(1, t), 0.5F * in.At(1, t)) << t;
    }
}

TEST(CVSTAudioProcessor, AFixedMaxBlockSizeIsToldAndNeverSliced)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    adapter->GetVSTAudioProcessor().Prepare(PlayerSetup(256), 44100.0);
    EXPECT_EQ(RecordOf(*adapter).blockSize, 256);
    EXPECT_EQ(adapter->GetVSTAudioProcessor().GetHostBlockSize(), 256);
    CTestAudioBuffers in(2, 256);
    CTestAudioBuffers out(2, 256);
    // The block is exactly as long as the announced 256, the edge at which a single call must
    // still do.
    adapter->GetVSTAudioProcessor().Process(Block(in, out, 256));
    EXPECT_EQ(RecordOf(*adapter).processCalls, 1);
    EXPECT_EQ(RecordOf(*adapter).sliceSizes[0], 256);
}

TEST(CVSTAudioProcessor, SpeakerArrangementsFollowTheRequestedChannelCounts)
{
    // pluginChannels is used for the probe's inputs and outputs alike, and requested for both
    // counts of the setup. expectedCount is checked twice, in the arrangement sent to the plug-in
    // and in the layout the processor reports afterwards.
    struct Case
    {
        std::int32_t pluginChannels, requested, expectedType, expectedCount;
    };
    // One and two channels have named arrangements, none is the empty one, and 3 and 10 are sent
    // as user defined with their count. In the rows {2, 1} and {2, 0} the request differs from the
    // plug-in's own two channels, and the request wins.
    const Case cases[] = {{2, 2, VST2::kSpeakerArrStereo, 2},
                          {2, 1, VST2::kSpeakerArrMono, 1},
                          {3, 3, VST2::kSpeakerArrUserDefined, 3},
                          {2, 0, VST2::kSpeakerArrEmpty, 0},
                          {10, 10, VST2::kSpeakerArrUserDefined, 10}};
    for (const Case& c : cases)
    {
        ProbeConfig config;
        config.inputs = config.outputs = c.pluginChannels;
        auto adapter = MakeProbe(config);
        ASSERT_NE(adapter, nullptr);
        adapter->GetVSTAudioProcessor().Prepare(PlayerSetup(512, c.requested, c.requested), 44100.0);
        const ProbeRecord& record = RecordOf(*adapter);
        EXPECT_EQ(record.inputArrangementType, c.expectedType) << c.requested;
        EXPECT_EQ(record.inputArrangementChannels, c.expectedCount) << c.requested;
        EXPECT_EQ(record.outputArrangementType, c.expectedType) << c.requested;
        EXPECT_EQ(adapter->GetAudioProcessor().GetCurrentIOConfiguration().GetInputs().GetCount(), c.expectedCount);
    }
}

TEST(CVSTAudioProcessor, ARefusedArrangementKeepsThePluginsOwnChannels)
{
    ProbeConfig config;
    config.acceptArrangement = false;
    auto adapter = MakeProbe(config);
    ASSERT_NE(adapter, nullptr);
    adapter->GetVSTAudioProcessor().Prepare(PlayerSetup(512, 1, 1), 44100.0);
    const auto& current = adapter->GetAudioProcessor().GetCurrentIOConfiguration();
    // The setup asked for one channel each way, so a count of 2 can only come from the plug-in's
    // own layout.
    EXPECT_EQ(current.GetInputs().GetCount(), 2);
    EXPECT_EQ(current.GetOutputs().GetCount(), 2);
    // GetAt counts from 0 and the pin labels from 1, so index 1 is "Probe In 2".
    EXPECT_STREQ(current.GetInputs().GetAt(1).GetName(), "Probe In 2");
}

TEST(CVSTAudioProcessor, PinLabelsNameTheMainLayoutsChannels)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    const auto& layout = adapter->GetAudioProcessor().GetIOConfigurations();
    ASSERT_EQ(layout.GetOutputs().GetCount(), 2);
    EXPECT_STREQ(layout.GetInputs().GetAt(0).GetName(), "Probe In 1");
    EXPECT_STREQ(layout.GetOutputs().GetAt(1).GetName(), "Probe Out 2");
    EXPECT_EQ(layout.GetIOConfigurations().GetCount(), 0);
}

TEST(CVSTAudioProcessor, StartAndStopSwitchMainsOncePerChange)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetVSTAudioProcessor();
    processor.Prepare(PlayerSetup(512), 44100.0);
    processor.Start();
    processor.Prepare(PlayerSetup(512), 44100.0); // stops, then starts again
    processor.Stop();
    processor.Stop();
    // Start and the end of the second Prepare switch on, which makes 2. That same Prepare and the
    // first Stop switch off, which makes 2 as well; the second Stop finds nothing running and adds
    // none.
    EXPECT_EQ(RecordOf(*adapter).mainsOnCount, 2);
    EXPECT_EQ(RecordOf(*adapter).mainsOffCount, 2);
}

TEST(CVSTAudioProcessor, TailAnswersMapToFrameworkTails)
{
    // Pairs of the plug-in's answer and the expected tail. In VST2 an answer of 0 gives no
    // information and 1 means no tail, so they become -1 and 0, while a real length such as 4410
    // passes unchanged.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, -1}, {1, 0}, {4410, 4410}};
    for (const auto& [answer, expected] : cases)
    {
        ProbeConfig config;
        config.tailAnswer = answer;
        auto adapter = MakeProbe(config);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetAudioProcessor().GetTailLength(), expected) << answer;
    }
}

TEST(CVSTAudioProcessor, BypassWithoutSoftBypassDelaysInputByLatencyAndPassesMIDI)
{
    ProbeConfig config;
    config.initialDelay = 5;
    auto adapter = MakeProbe(config);
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetVSTAudioProcessor();
    // The event is expected when the plug-in has no soft bypass; the soft bypass test expects null
    // instead.
    EXPECT_NE(processor.GetBypassChangedEvent(), nullptr);
    processor.Prepare(PlayerSetup(64), 44100.0);
    EXPECT_EQ(processor.GetLatency(), 5);

    CTestAudioBuffers in(2, 64);
    CTestAudioBuffers out(2, 64);
    Ramp(in, 2, 64);
    processor.Process(Block(in, out, 64)); // history for the dry signal
    processor.SetBypass(true);
    EXPECT_TRUE(processor.IsBypassed());
    // Taken after the first block, which did run the plug-in, so that only calls made while
    // bypassed would change it.
    const std::int32_t callsBefore = RecordOf(*adapter).processCalls;

    CMIDIEvents midi;
    midi.AddNoteOn(60, 3.0);
    CCollectingMIDITarget target;
    DSP::CProcessData data = Block(in, out, 64);
    data.midiInput = &midi;
    data.midiOutput = &target;
    processor.Process(data);
    EXPECT_EQ(RecordOf(*adapter).processCalls, callsBefore) << "the plug-in is not called while bypassed";
    for (std::int32_t c = 0; c < 2; ++c)
    {
        // The first 5 outputs come from the end of the previous block: output 0 is input 59 and
        // output 4 is input 63. Both blocks use the same unchanged input buffer, so it can be read
        // here as the earlier block.
        for (std::int32_t t = 0; t < 5; ++t)
            EXPECT_FLOAT_EQ(out.At(c, t), in.At(c, 64 - 5 + t)) << c << "/" << t;
        // From here the delay stays within the current block: output 5 is input 0.
        for (std::int32_t t = 5; t < 64; ++t)
            EXPECT_FLOAT_EQ(out.At(c, t), in.At(c, t - 5)) << c << "/" << t;
    }
    ASSERT_EQ(target.received.size(), 1U);
    EXPECT_EQ(target.received[0].GetData()[1], 60);
    // The note keeps its time of 3.0; the 5 samples of latency delay the audio but not the MIDI.
    EXPECT_DOUBLE_EQ(target.received[0].GetTime(), 3.0);
    EXPECT_EQ(RecordOf(*adapter).eventsDelivered, 0);
}

TEST(CVSTAudioProcessor, BypassWithoutLatencyCopiesTheInput)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetVSTAudioProcessor();
    processor.Prepare(PlayerSetup(64), 44100.0);
    CTestAudioBuffers in(2, 64);
    CTestAudioBuffers out(2, 64);
    Ramp(in, 2, 64);
    // This leaves halved samples in the output, so a bypassed block that wrote nothing would fail
    // the comparison below.
    processor.Process(Block(in, out, 64));
    processor.SetBypass(true);
    processor.Process(Block(in, out, 64));
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t t = 0; t < 64; ++t)
            EXPECT_FLOAT_EQ(out.At(c, t), in.At(c, t)) << c << "/" << t;
    EXPECT_EQ(RecordOf(*adapter).processCalls, 1);
}

TEST(CVSTAudioProcessor, SoftBypassKeepsCallingThePlugin)
{
    ProbeConfig config;
    config.softBypass = true;
    auto adapter = MakeProbe(config);
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetVSTAudioProcessor();
    EXPECT_EQ(processor.GetBypassChangedEvent(), nullptr);
    processor.Prepare(PlayerSetup(32), 44100.0);
    processor.SetBypass(true);
    processor.SetBypass(true); // sent on every call
    CTestAudioBuffers in(2, 32, false, 1.0F);
    CTestAudioBuffers out(2, 32);
    processor.Process(Block(in, out, 32));
    EXPECT_EQ(RecordOf(*adapter).bypassCalls, 2);
    EXPECT_EQ(RecordOf(*adapter).lastBypass, 1);
    EXPECT_EQ(RecordOf(*adapter).processCalls, 1);
    // The probe goes on halving while bypassed, so 0.5 from an input of 1.0 shows that its output
    // is used and not a copy of the input.
    EXPECT_FLOAT_EQ(out.At(0, 0), 0.5F);
}

TEST(CVSTAudioProcessor, AtMost2048MIDIEventsReachThePluginPerBlock)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetVSTAudioProcessor();
    processor.Prepare(PlayerSetup(64), 44100.0);
    CMIDIEvents midi;
    // The modulo keeps notes within MIDI's 0 to 127. The time 12.75 tells truncation from
    // rounding, which would give 13.
    for (std::int32_t k = 0; k < 3000; ++k)
        midi.AddNoteOn(k % 128, 12.75);
    CTestAudioBuffers in(2, 64);
    CTestAudioBuffers out(2, 64);
    DSP::CProcessData data = Block(in, out, 64);
    data.midiInput = &midi;
    processor.Process(data);
    const ProbeRecord& record = RecordOf(*adapter);
    EXPECT_EQ(record.eventsDelivered, 2048);
    EXPECT_EQ(record.lastDeltaFrames, 12); // truncated
    EXPECT_EQ(record.lastMidi[0], 0x90);
    // Event 2047, counted from 0, has note 127. Had the last events been kept instead of the first
    // 2048, the note would be 2999 % 128, which is 55.
    EXPECT_EQ(record.lastMidi[1], 2047 % 128);
}

TEST(CVSTAudioProcessor, PluginMIDIOutsideABlockReachesTheNextBlocksTargetFirst)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetVSTAudioProcessor();
    processor.Prepare(PlayerSetup(64), 44100.0);
    CBundle* bundle = LoadBundle(CORVEL_VST_PROBE);
    auto send = reinterpret_cast<Tests::VSTProbe::SendMidiProc>(GetBundleProc(bundle, "ProbeSendMidi"));
    // The function pointer is used after this release, so it depends on the adapter keeping the
    // module loaded and must not be called once the adapter is gone.
    ReleaseBundle(bundle);
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send(adapter->GetEffect(), 50, 2), 1); // queued

    RecordOf(*adapter).sendMidiInBlock = true;
    CCollectingMIDITarget target;
    CTestAudioBuffers in(2, 64);
    CTestAudioBuffers out(2, 64);
    DSP::CProcessData data = Block(in, out, 64);
    data.midiOutput = &target;
    processor.Process(data);
    ASSERT_EQ(target.received.size(), 2U);
    // Note 50 was sent before the block and note 64 during it, so the queue has to be emptied into
    // the target before the plug-in runs.
    EXPECT_EQ(target.received[0].GetData()[1], 50);
    EXPECT_DOUBLE_EQ(target.received[0].GetTime(), 2.0);
    EXPECT_EQ(target.received[1].GetData()[1], 64);
    EXPECT_EQ(target.received[1].GetSize(), 3);

    // The target is the block's only: the plug-in's later MIDI waits in the queue again.
    RecordOf(*adapter).sendMidiInBlock = false;
    EXPECT_EQ(send(adapter->GetEffect(), 51, 0), 1);
    EXPECT_EQ(target.received.size(), 2U);
}

TEST(CVSTAudioProcessor, PluginMIDIFromAnotherThreadIsNeitherLostNorDoubled)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetVSTAudioProcessor();
    processor.Prepare(PlayerSetup(32), 44100.0);
    CBundle* bundle = LoadBundle(CORVEL_VST_PROBE);
    auto send = reinterpret_cast<Tests::VSTProbe::SendMidiProc>(GetBundleProc(bundle, "ProbeSendMidi"));
    ReleaseBundle(bundle);
    ASSERT_NE(send, nullptr);

    constexpr std::int32_t kSent = 600;
    std::atomic<bool> done{false};
    std::atomic<std::int32_t> accepted{0};
    VST2::AEffect* effect = adapter->GetEffect();
    // No ASSERT may stand between here and the join: it would return while the thread is still
    // joinable, and the destructor of std::thread would then call std::terminate.
    std::thread sender([&] {
        for (std::int32_t k = 0; k < kSent; ++k)
            if (send(effect, k % 128, 0) == 1)
                accepted.fetch_add(1);
        done = true;
    });
    CCollectingMIDITarget target;
    // Room for all the events up front, so the vector need not grow while both threads are
    // running.
    target.received.reserve(kSent);
    CTestAudioBuffers in(2, 32);
    CTestAudioBuffers out(2, 32);
    DSP::CProcessData data = Block(in, out, 32);
    data.midiOutput = &target;
    // The sender sets done after its last send, so the loop can end with events still queued that
    // arrived after the latest block had emptied the queue.
    while (!done.load())
        processor.Process(data);
    sender.join();
    processor.Process(data); // what came after the last block
    EXPECT_EQ(accepted.load(), kSent);
    // With no send refused, a smaller count here would mean lost events and a larger one doubled
    // events.
    EXPECT_EQ(static_cast<std::int32_t>(target.received.size()), accepted.load());
}

TEST(CVSTAudioProcessor, AMonoInputFeedsEveryPluginInputAndStridedStreamsGoThroughScratch)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetVSTAudioProcessor();
    processor.Prepare(PlayerSetup(16), 44100.0);
    CTestAudioBuffers in(1, 16);
    Ramp(in, 1, 16);
    // Interleaved samples of one channel are not adjacent, while a VST2 plug-in takes one
    // contiguous array per channel, so the output has to be copied from scratch memory into the
    // stream.
    CTestAudioBuffers out(2, 16, /*interleaved*/ true);
    processor.Process(Block(in, out, 16));
    for (std::int32_t t = 0; t < 16; ++t)
    {
        EXPECT_FLOAT_EQ(out.At(0, t), 0.5F * in.At(0, t)) << t;
        // Input channel 0 is the right source here too, as the host gave just one input stream for
        // the plug-in's two inputs.
        EXPECT_FLOAT_EQ(out.At(1, t), 0.5F * in.At(0, t)) << t;
    }
}

TEST(CVSTAudioProcessor, TimeInfoFollowsTheTransportWithItsDefaults)
{
    ProbeConfig config;
    config.wantsTimeInfo = true;
    auto adapter = MakeProbe(config);
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetVSTAudioProcessor();
    processor.Prepare(PlayerSetup(32), 48000.0);
    CTestAudioBuffers in(2, 32);
    CTestAudioBuffers out(2, 32);
    CTestTransport transport;
    DSP::CProcessData data = Block(in, out, 32);
    data.transport = &transport;
    // A reference, so the checks after each Process see what the plug-in received in that block.
    const ProbeRecord& record = RecordOf(*adapter);
    // The flags that each exact comparison below includes, whatever the transport does.
    const VST2::VstInt32 always = VST2::kVstNanosValid | VST2::kVstPpqPosValid | VST2::kVstBarsValid;

    // The first ask switches the record on; until then it holds the construction values.
    processor.Process(data);
    ASSERT_TRUE(record.timeValid);
    EXPECT_EQ(record.lastTime.flags, always);
    EXPECT_DOUBLE_EQ(record.lastTime.tempo, 100.0);
    EXPECT_DOUBLE_EQ(record.lastTime.samplePos, 0.0);

    // Tempo 0 and 0/0 fall back to 100 and 4/4, neither valid; the rest stays.
    transport.tempo = 0.0;
    transport.numerator = 0;
    transport.denominator = 0;
    transport.cycling = true;
    transport.frameRate = DSP::kFrameRate2997Drop;
    transport.timeCodeOffset = 1.5;
    processor.Process(data);
    ASSERT_TRUE(record.timeValid);
    EXPECT_DOUBLE_EQ(record.lastTime.tempo, 100.0);
    EXPECT_EQ(record.lastTime.timeSigNumerator, 4);
    EXPECT_EQ(record.lastTime.timeSigDenominator, 4);
    EXPECT_EQ(record.lastTime.flags & (VST2::kVstTempoValid | VST2::kVstTimeSigValid), 0);
    EXPECT_EQ(record.lastTime.flags, always | VST2::kVstTransportCycleActive | VST2::kVstCyclePosValid | VST2::kVstSmpteValid);
    EXPECT_DOUBLE_EQ(record.lastTime.sampleRate, 48000.0);
    // The position, bar and cycle values come from the test transport's defaults, as this test
    // sets none of them.
    EXPECT_DOUBLE_EQ(record.lastTime.samplePos, 4410.0);
    EXPECT_DOUBLE_EQ(record.lastTime.ppqPos, 5.5);
    EXPECT_DOUBLE_EQ(record.lastTime.barStartPos, 3.0);
    EXPECT_DOUBLE_EQ(record.lastTime.cycleStartPos, 2.0);
    EXPECT_DOUBLE_EQ(record.lastTime.cycleEndPos, 6.0);
    EXPECT_EQ(record.lastTime.smpteFrameRate, VST2::kVstSmpte2997dfps);
    // VST2 counts this offset in 1/80 of a frame, so 1.5 arrives as 1.5 * 80 = 120.
    EXPECT_EQ(record.lastTime.smpteOffset, 120);
    // The clock reading differs from run to run, so only its sign can be checked.
    EXPECT_GT(record.lastTime.nanoSeconds, 0.0);

    // Transport-changed marks only the first playing block.
    transport.tempo = 90.0;
    transport.numerator = 3;
    transport.denominator = 8;
    transport.cycling = false;
    transport.frameRate = DSP::kFrameRateNone;
    transport.playing = true;
    processor.Process(data);
    // An exact comparison, so it also shows that the cycle and SMPTE flags of the previous block
    // are gone once cycling is off and no frame rate is set.
    EXPECT_EQ(record.lastTime.flags, always | VST2::kVstTempoValid | VST2::kVstTimeSigValid | VST2::kVstTransportPlaying |
                                         VST2::kVstTransportChanged);
    EXPECT_DOUBLE_EQ(record.lastTime.tempo, 90.0);
    EXPECT_EQ(record.lastTime.timeSigDenominator, 8);
    processor.Process(data);
    EXPECT_EQ(record.lastTime.flags & VST2::kVstTransportChanged, 0);
    EXPECT_NE(record.lastTime.flags & VST2::kVstTransportPlaying, 0);
    transport.playing = false;
    // Stopping changes the transport state as well, so the mark returns for this block.
    processor.Process(data);
    EXPECT_NE(record.lastTime.flags & VST2::kVstTransportChanged, 0);
}

TEST(CVSTAudioProcessor, SetParameterValueIgnoresIndexesOutsideTheParameters)
{
    auto adapter = MakeProbe();
    ASSERT_NE(adapter, nullptr);
    auto& processor = adapter->GetAudioProcessor();
    // Index 3 is the last valid one and index 4 the first beyond the end, so the pair tests the
    // upper limit from both sides.
    processor.SetParameterValue(3, 0.25);
    processor.SetParameterValue(4, 0.75); // the probe has 4 parameters
    processor.SetParameterValue(-1, 0.75);
    EXPECT_FLOAT_EQ(RecordOf(*adapter).params[3], 0.25F);
    EXPECT_FLOAT_EQ(RecordOf(*adapter).params[4], 0.0F);
}

} // namespace
} // namespace Corvel::Audio::VSTHost

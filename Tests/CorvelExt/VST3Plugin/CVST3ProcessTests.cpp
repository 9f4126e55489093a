/*
 * Runs a plug-in component through single host blocks and checks what reaches the filter, the
 * host's buffers and the host itself. A test fills a CHostBlock, passes its data to process, then
 * reads the probe filter's counters and events, or the block's output buffers and output changes.
 * The fixture is started before a TEST_F body runs, and parameter, bypass and filter state carries
 * over between the blocks of one test. The threaded tests process blocks on a second thread and
 * call OnTimer on their own, since calls to the host's component handler are expected only from
 * there.
 */
#include "CorvelExt/VST3Plugin/CVST3Plug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "Audio/DSP/CProcessInfo.h"
#include "Audio/MIDI/IConstMIDIEvent.h"
#include "CorvelExt/VST3Plugin/CVST3Controller.h"
#include "Tests/CorvelExt/VST3Plugin/VST3HostDoubles.h"
#include "Tests/CorvelExt/VST3Plugin/VST3TestDoubles.h"
#include "Tests/Support/CountingAllocator.h"

using namespace CorvelExt::VST3Plugin;
using namespace CorvelExt::VST3Plugin::TestSupport;
using Corvel::Audio::DSP::CProcessInfo;
namespace MIDI = Corvel::Audio::MIDI;

namespace
{

// The longest block the fixture is started with, and the length of the buffers in a CHostBlock
// whatever its sample count says.
constexpr std::int32_t kBlock = 256;
constexpr double kRate = 48000.0;
// 11 filter inputs plus "Bypass", 3 outputs.
constexpr VST3::ParamID kInputParams = 12;
// Inputs take ids 0 to 11, so the three outputs are 12 to 14.
constexpr VST3::ParamID kFirstOutput = 12;
// One id per MIDI channel: 16 stands for channel 1 and 31 for channel 16, directly below the first
// controller id.
constexpr VST3::ParamID kFirstProgramChange = 16;
// 16 channels of 130 ids each make 2080 ids, 32 to 2111.
constexpr VST3::ParamID kFirstController = 32;

// The channel counts from 0 here, while the filter's events count from 1. Of a channel's 130
// numbers, 0 to 127 are MIDI controllers, 128 is channel pressure and 129 is pitch bend.
// Controller 1 on the second channel is 32 + 130 + 1 = 163.
VST3::ParamID ControllerID(std::int32_t channel, std::int32_t controller)
{
    return kFirstController + static_cast<VST3::ParamID>(channel * 130 + controller);
}

// One host block: stereo in and out, parameter changes both ways, events both ways.
class CHostBlock
{
public:
    // The sample count goes only into data; the buffers stay kBlock long. data holds pointers to
    // members of this same object, so the block must outlive the process call, and a copied block
    // would still point into the original.
    explicit CHostBlock(std::int32_t samples = kBlock, std::int32_t inChannels = 2,
                        std::int32_t outChannels = 2)
        : input(inChannels, kBlock), output(outChannels, kBlock)
    {
        data.processMode = VST3::kRealtime;
        data.symbolicSampleSize = VST3::kSample32;
        data.numSamples = samples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &input.buffers;
        data.outputs = &output.buffers;
        data.inputParameterChanges = &inChanges;
        data.outputParameterChanges = &outChanges;
        data.inputEvents = &inEvents;
        data.outputEvents = &outEvents;
        data.processContext = &context;
    }

    // Points with the same id share one queue, in the order they are added. A failed ASSERT leaves
    // only this helper: the failure is recorded, but the calling test runs on.
    void AddPoint(VST3::ParamID id, std::int32_t offset, double value)
    {
        // Takes the queue's index first and the point's index afterwards; neither is used.
        VST3::int32 index = 0;
        VST3::IParamValueQueue* queue = inChanges.addParameterData(id, index);
        ASSERT_NE(queue, nullptr);
        ASSERT_EQ(queue->addPoint(offset, value, index), VST3::kResultOk);
    }

    CHostBus input;
    CHostBus output;
    CFixedParameterChanges inChanges;
    CFixedParameterChanges outChanges;
    CHostEventList inEvents;
    CHostEventList outEvents;
    // Zeroed, so no playing or validity flag is set. The non-null pointer to it is enough for the
    // filter to be given a transport.
    VST3::ProcessContext context{};
    VST3::ProcessData data{};
};

// The filter's events of the last block.
std::vector<MIDI::CMIDIEvent> Events(const CProbeFilter& filter)
{
    // Copied out, because the filter's list describes only its latest block.
    return std::vector<MIDI::CMIDIEvent>(filter.events, filter.events + filter.eventCount);
}

// GoogleTest builds a new fixture object for each test, so the filter's counters start at 0 and no
// parameter or bus change leaks from one test into the next.
class CVST3Process : public ::testing::Test
{
protected:
    void SetUp() override { fixture.Start(kRate, kBlock); }

    CVST3Plug& Plug() { return *fixture.plug; }
    CProbeFilter& Filter() { return *fixture.filter; }

    CComponentFixture fixture;
};

} // namespace

// ---- audio ------------------------------------------------------------------------------

TEST_F(CVST3Process, SignalGoesThroughTheFilterAndSilenceTakesTheSilentPath)
{
    // A gain other than 1 tells filtered output from a plain copy of the input.
    Filter().gain = 0.5f;
    CHostBlock block;
    block.input.Sine(1000.0, kRate, 0.5f);
    ASSERT_EQ(Plug().process(block.data), VST3::kResultOk);
    EXPECT_EQ(Filter().signalBlocks, 1);
    EXPECT_EQ(Filter().silentBlocks, 0);
    EXPECT_EQ(Filter().inputChannels, 2);
    EXPECT_EQ(Filter().outputChannels, 2);
    EXPECT_TRUE(Filter().hadTransport);
    EXPECT_TRUE(Filter().hadMIDIOutput);
    // ASSERT rather than EXPECT, so a wrong block stops at its first bad sample instead of
    // reporting up to 512.
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t k = 0; k < kBlock; ++k)
            ASSERT_FLOAT_EQ(block.output.Channel(c)[static_cast<std::size_t>(k)],
                            0.5f * block.input.Channel(c)[static_cast<std::size_t>(k)])
                << "channel " << c << " sample " << k;

    // Nothing is written to this input, and the block is expected to count as silent without any
    // flag from the host.
    CHostBlock quiet;
    ASSERT_EQ(Plug().process(quiet.data), VST3::kResultOk);
    EXPECT_EQ(Filter().signalBlocks, 1);
    EXPECT_EQ(Filter().silentBlocks, 1);

    // Host-flagged silence counts as silence whatever the buffer holds.
    CHostBlock flagged;
    flagged.input.Fill(0.25f);
    // One bit per channel: 0x3 marks both the left and the right channel.
    flagged.input.buffers.silenceFlags = 0x3;
    ASSERT_EQ(Plug().process(flagged.data), VST3::kResultOk);
    EXPECT_EQ(Filter().silentBlocks, 2);
}

TEST_F(CVST3Process, MissingHostBuffersBecomeSilentInputsAndScratchOutputs)
{
    CHostBlock block;
    // Buses, transport and event output are all absent at once. The filter must still see its full
    // two channels each way, so it never has to cope with a missing buffer itself.
    block.data.numInputs = 0;
    block.data.inputs = nullptr;
    block.data.numOutputs = 0;
    block.data.outputs = nullptr;
    block.data.processContext = nullptr;
    block.data.outputEvents = nullptr;
    ASSERT_EQ(Plug().process(block.data), VST3::kResultOk);
    EXPECT_EQ(Filter().silentBlocks, 1);
    EXPECT_EQ(Filter().inputChannels, 2);
    EXPECT_EQ(Filter().outputChannels, 2);
    EXPECT_FALSE(Filter().hadTransport);
    EXPECT_FALSE(Filter().hadMIDIOutput);
}

TEST_F(CVST3Process, DeactivatedOutputBusIsLeftAlone)
{
    // The last argument is the new state, 0 for off. Only the host's buffer is cut off: the filter
    // still gets two output channels to write to.
    ASSERT_EQ(Plug().activateBus(VST3::kAudio, VST3::kOutput, 0, 0), VST3::kResultOk);
    CHostBlock block;
    block.input.Sine(440.0, kRate, 0.5f);
    // A marker value the filter would not produce from this sine, so any write to the host's
    // buffer shows.
    block.output.Fill(7.0f);
    ASSERT_EQ(Plug().process(block.data), VST3::kResultOk);
    EXPECT_EQ(Filter().outputChannels, 2);
    EXPECT_EQ(block.output.Channel(0)[10], 7.0f);
    EXPECT_EQ(block.output.Channel(1)[200], 7.0f);
}

TEST_F(CVST3Process, ExtraHostOutputChannelsAreZeroedAndFlaggedSilent)
{
    // Four host channels against the filter's two: channels 2 and 3 have no source.
    CHostBlock block(kBlock, 2, 4);
    block.input.Sine(440.0, kRate, 0.5f);
    // Leftovers in the buffer, so that the zeros found later must have been written by process.
    block.output.Fill(3.0f);
    ASSERT_EQ(Plug().process(block.data), VST3::kResultOk);
    for (std::int32_t c = 2; c < 4; ++c)
        for (std::int32_t k = 0; k < kBlock; ++k)
            ASSERT_EQ(block.output.Channel(c)[static_cast<std::size_t>(k)], 0.0f);
    // Bits 2 and 3 belong to the extra channels (0x4 + 0x8 = 0xC). Bits 0 and 1 must stay clear,
    // or a host could skip channels that do carry signal.
    EXPECT_EQ(block.output.buffers.silenceFlags & 0xC, 0xCu);
    EXPECT_EQ(block.output.buffers.silenceFlags & 0x3, 0u);
    EXPECT_FLOAT_EQ(block.output.Channel(0)[17], block.input.Channel(0)[17]);
}

// The channels a block hands the filter, and those it zeroes, follow each layout change.
TEST_F(CVST3Process, ArrangementChangesMoveTheZeroedChannelsWithThem)
{
    const VST3::SpeakerArrangement mono = 0x80000, stereo = 0x3;
    // Going back to mono matters as much as leaving it: a channel list kept from the stereo pass
    // would leave channel 1 filled instead of zeroed.
    for (const VST3::SpeakerArrangement arrangement : {mono, stereo, mono})
    {
        // The call takes pointers to non-const values, so each pass hands over its own copies.
        VST3::SpeakerArrangement in = arrangement, out = arrangement;
        ASSERT_EQ(Plug().setBusArrangements(&in, 1, &out, 1), VST3::kResultOk);
        const std::int32_t channels = arrangement == mono ? 1 : 2;
        // The host block keeps two channels in every pass, which makes channel 1 a surplus channel
        // whenever the layout is mono.
        CHostBlock block;
        block.input.Sine(440.0, kRate, 0.5f);
        block.output.Fill(3.0f);
        ASSERT_EQ(Plug().process(block.data), VST3::kResultOk);
        EXPECT_EQ(Filter().inputChannels, channels);
        EXPECT_EQ(Filter().outputChannels, channels);
        EXPECT_FLOAT_EQ(block.output.Channel(0)[17], block.input.Channel(0)[17]);
        if (channels == 1)
        {
            EXPECT_EQ(block.output.Channel(1)[17], 0.0f);
            EXPECT_EQ(block.output.buffers.silenceFlags & 0x2, 0x2u);
        }
        else
        {
            EXPECT_FLOAT_EQ(block.output.Channel(1)[17], block.input.Channel(1)[17]);
            EXPECT_EQ(block.output.buffers.silenceFlags & 0x2, 0u);
        }
    }
}

TEST(CVST3ProcessLayouts, FilterWithoutOutputsCopiesInputsThrough)
{
    // Built by hand instead of through CVST3Process, because the layout of 2 inputs and 0 outputs
    // has to be given at construction.
    CComponentFixture fixture{CProcessInfo(2, 0)};
    // The output bus follows the input bus when the layout has none.
    VST3::BusInfo info{};
    ASSERT_EQ(fixture.plug->getBusInfo(VST3::kAudio, VST3::kOutput, 0, info), VST3::kResultOk);
    EXPECT_EQ(info.channelCount, 2);
    fixture.Start(kRate, kBlock);

    // A third host channel shows that copying through still zeroes what has no matching input.
    CHostBlock block(kBlock, 2, 3);
    block.input.Sine(220.0, kRate, 0.5f);
    block.output.Fill(5.0f);
    ASSERT_EQ(fixture.plug->process(block.data), VST3::kResultOk);
    // Compared exactly, not within float tolerance, since a copy involves no arithmetic.
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t k = 0; k < kBlock; ++k)
            ASSERT_EQ(block.output.Channel(c)[static_cast<std::size_t>(k)],
                      block.input.Channel(c)[static_cast<std::size_t>(k)]);
    for (std::int32_t k = 0; k < kBlock; ++k)
        ASSERT_EQ(block.output.Channel(2)[static_cast<std::size_t>(k)], 0.0f);
}

TEST_F(CVST3Process, RefusesBlocksLongerThanPreparedOrNegative)
{
    // 257 samples against buffers of 256: the refusal has to come before any sample is touched.
    CHostBlock block(kBlock + 1);
    EXPECT_EQ(Plug().process(block.data), VST3::kInvalidArgument);
    block.data.numSamples = -1;
    EXPECT_EQ(Plug().process(block.data), VST3::kInvalidArgument);
    // A refused block must not reach the filter on either path. A block of 0 samples is different:
    // it is accepted and forces a synchronisation.
    EXPECT_EQ(Filter().signalBlocks + Filter().silentBlocks, 0);
}

// ---- parameters and MIDI ---------------------------------------------------------------

TEST_F(CVST3Process, OnlyTheLastPointOfABlockReachesAnInputParameter)
{
    CHostBlock block;
    // Three points share one queue. 0.7 is neither the first nor the largest, so only taking the
    // last one gives the expected value.
    block.AddPoint(1, 0, 0.2);
    block.AddPoint(1, 100, 0.9);
    block.AddPoint(1, 200, 0.7);
    block.AddPoint(5000, 0, 0.5); // beyond every parameter: ignored
    ASSERT_EQ(Plug().process(block.data), VST3::kResultOk);
    EXPECT_NEAR(Plug().GetController().getParamNormalized(1), 0.7, 1e-12);
    // Filter parameter 0 (plug-in input 1) runs from 0 to 10.
    CHostBlock next;
    next.input.Sine(440.0, kRate, 0.5f);
    ASSERT_EQ(Plug().process(next.data), VST3::kResultOk);
    // Normalised 0.7 on the range 0 to 10 gives 7.0. No event appears, because points on input
    // parameters are not turned into MIDI.
    EXPECT_NEAR(Filter().current[0], 7.0, 1e-9);
    EXPECT_EQ(Filter().eventCount, 0);
}

TEST_F(CVST3Process, ControllerPointsBecomeEventsInTimeOrder)
{
    CHostBlock block;
    // The points are added as 5, 40, 20, 30 and then the note at 10, so simply appending the
    // queues would give the wrong order.
    block.AddPoint(ControllerID(0, 7), 5, 1.0);
    block.AddPoint(ControllerID(0, 7), 40, 0.0);
    block.AddPoint(ControllerID(1, 1), 20, 0.5);
    block.AddPoint(ControllerID(15, 74), 30, 0.25); // channel 16
    // A host event between them keeps its place after sorting.
    VST3::Event note = CHostEventList::NoteOn(10, 60);
    block.inEvents.addEvent(note);
    ASSERT_EQ(Plug().process(block.data), VST3::kResultOk);

    struct Expected
    {
        double time;
        std::int32_t type;
        std::int32_t channel;
        std::int32_t byte1;
        std::int32_t byte2;
    };
    // Values scale to 0 to 127 and round: 0.5 * 127 = 63.5 becomes 64, and 0.25 * 127 = 31.75
    // becomes 32. The note's velocity is left out with -1.
    const Expected expected[] = {
        {5, MIDI::kControlChange, 1, 7, 127}, {10, MIDI::kNoteOn, 1, 60, -1},
        {20, MIDI::kControlChange, 2, 1, 64}, {30, MIDI::kControlChange, 16, 74, 32},
        {40, MIDI::kControlChange, 1, 7, 0},
    };
    const auto events = Events(Filter());
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].GetTime(), expected[i].time) << i;
        EXPECT_EQ(events[i].GetType(), expected[i].type) << i;
        EXPECT_EQ(events[i].GetChannel(), expected[i].channel) << i;
        EXPECT_EQ(events[i].GetDataByte1(), expected[i].byte1) << i;
        if (expected[i].byte2 >= 0)
        {
            EXPECT_EQ(events[i].GetCCValue(), expected[i].byte2) << i;
        }
    }
    // The core heard the last control change of the block.
    const auto& last = fixture.plug->GetCore().GetMIDIController().GetLastMessage();
    // Last means latest in time, not last queued: the point at offset 40 belongs to the first
    // queue, while the last controller queue added holds number 74 at offset 30.
    EXPECT_EQ(last.GetNumber(), 7);
    EXPECT_EQ(last.GetValue(), 0);
}

// Each case sends one point in a block of its own, so exactly one event must come out, at the
// point's offset. Values outside 0 to 1 are limited to the nearest end, and NaN counts as 0.
TEST_F(CVST3Process, PitchBendPressureAndProgramPointsMapAndClamp)
{
    struct Case
    {
        const char* what;
        VST3::ParamID id;
        double value;
        std::int32_t type;
        std::int32_t channel;
        std::int32_t byte1;
        std::int32_t byte2; // -1: not checked
        std::int32_t bend;  // checked for pitch bends
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A bend is a 14-bit number split into two 7-bit bytes, low byte first, with 8192 as its
    // centre. 0.5 gives bytes 0 and 64, so 64 * 128 - 8192 = 0; 1.0 gives 127 and 127, so 16383 -
    // 8192 = 8191.
    const Case cases[] = {
        {"bend 0.0", ControllerID(0, 129), 0.0, MIDI::kPitchBend, 1, 0, 0, -8192},
        {"bend 0.5", ControllerID(0, 129), 0.5, MIDI::kPitchBend, 1, 0, 64, 0},
        {"bend 1.0", ControllerID(0, 129), 1.0, MIDI::kPitchBend, 1, 127, 127, 8191},
        {"bend below range", ControllerID(2, 129), -0.5, MIDI::kPitchBend, 3, 0, 0, -8192},
        {"bend above range", ControllerID(2, 129), 1.5, MIDI::kPitchBend, 3, 127, 127, 8191},
        {"bend NaN", ControllerID(2, 129), nan, MIDI::kPitchBend, 3, 0, 0, -8192},
        {"bend channel 16", ControllerID(15, 129), 1.0, MIDI::kPitchBend, 16, 127, 127, 8191},
        {"pressure 1.0", ControllerID(0, 128), 1.0, MIDI::kChannelPressure, 1, 127, -1, 0},
        {"pressure above range", ControllerID(0, 128), 3.0, MIDI::kChannelPressure, 1, 127, -1, 0},
        {"control below range", ControllerID(4, 11), -2.0, MIDI::kControlChange, 5, 11, 0, 0},
        {"control above range", ControllerID(4, 11), 9.0, MIDI::kControlChange, 5, 11, 127, 0},
        {"program 1.0", kFirstProgramChange, 1.0, MIDI::kProgramChange, 1, 127, -1, 0},
        {"program 0.0", kFirstProgramChange + 3, 0.0, MIDI::kProgramChange, 4, 0, -1, 0},
        {"program above range", kFirstProgramChange + 15, 4.0, MIDI::kProgramChange, 16, 127, -1, 0},
    };
    for (const Case& c : cases)
    {
        CHostBlock block;
        block.AddPoint(c.id, 3, c.value);
        ASSERT_EQ(Plug().process(block.data), VST3::kResultOk) << c.what;
        ASSERT_EQ(Filter().eventCount, 1) << c.what;
        const MIDI::CMIDIEvent& event = Filter().events[0];
        EXPECT_EQ(event.GetTime(), 3.0) << c.what;
        // Program changes and channel pressure also come out with size 3, although such a message
        // has only one data byte.
        EXPECT_EQ(event.GetSize(), 3) << c.what;
        EXPECT_EQ(event.GetType(), c.type) << c.what;
        EXPECT_EQ(event.GetChannel(), c.channel) << c.what;
        EXPECT_EQ(event.GetDataByte1(), c.byte1) << c.what;
        if (c.byte2 >= 0)
        {
            EXPECT_EQ(event.GetData()[2], c.byte2) << c.what;
        }
        if (c.type == MIDI::kPitchBend)
        {
            EXPECT_EQ(event.GetPitchBend(), c.bend) << c.what;
        }
    }

    // Beyond the 2080 controller parameters nothing is made.
    CHostBlock beyond;
    // Id 2112 is what ControllerID(16, 0) would give, the first id past channel 16.
    beyond.AddPoint(kFirstController + 2080, 0, 1.0);
    ASSERT_EQ(Plug().process(beyond.data), VST3::kResultOk);
    EXPECT_EQ(Filter().eventCount, 0);
}

// With a gain of 0.5 on a constant 0.5, the two states are easy to tell apart: 0.5 means the dry
// input, 0.25 the filter.
TEST_F(CVST3Process, BypassParameterSwitchesTheFilterOut)
{
    Filter().gain = 0.5f;
    CHostBlock block;
    block.input.Fill(0.5f);
    // Parameter 0 is the bypass, and 1.0 switches it on. The later blocks carry no point for it,
    // so the state must persist.
    block.AddPoint(0, 0, 1.0);
    ASSERT_EQ(Plug().process(block.data), VST3::kResultOk);
    // Any transition is over after a second's worth of blocks; then the dry input passes.
    for (int n = 0; n < 200; ++n)
    {
        CHostBlock next;
        next.input.Fill(0.5f);
        ASSERT_EQ(Plug().process(next.data), VST3::kResultOk);
        // 200 blocks of 256 samples are 51200, a little over one second at 48 kHz. Earlier blocks
        // may lie inside a transition and are not judged.
        if (n == 199)
        {
            EXPECT_FLOAT_EQ(next.output.Channel(0)[100], 0.5f);
        }
    }
    CHostBlock on;
    on.input.Fill(0.5f);
    on.AddPoint(0, 0, 0.0);
    for (int n = 0; n < 200; ++n)
    {
        ASSERT_EQ(Plug().process(on.data), VST3::kResultOk);
        // The same block is sent again, so its changes are detached after the first pass and the
        // bypass point is delivered once only.
        on.data.inputParameterChanges = nullptr;
    }
    EXPECT_FLOAT_EQ(on.output.Channel(0)[100], 0.25f);
}

// Follows a value all the way round: parameter 1 sets filter input 0, output 0 shows it, and the
// host reads it back as parameter 12, but only in a block that synchronises.
TEST_F(CVST3Process, OutputValuesReachTheBlocksOutputChangesOnForcedSync)
{
    // Output 0 shows filter input 0; telling the host takes automation on.
    Plug().GetCore().GetMIDIController().GetOutputSettings()[0].SetAutomationEnabled(true);
    CHostBlock first;
    first.input.Sine(440.0, kRate, 0.5f);
    ASSERT_EQ(Plug().process(first.data), VST3::kResultOk);
    // The new value reaches the filter, but no synchronisation is due after one more block.
    CHostBlock set;
    set.input.Sine(440.0, kRate, 0.5f);
    // 0.6 on the range 0 to 10 is 6.0 inside the filter, and is normalised back to 0.6 for the
    // host.
    set.AddPoint(1, 0, 0.6);
    ASSERT_EQ(Plug().process(set.data), VST3::kResultOk);
    EXPECT_NEAR(Filter().current[0], 6.0, 1e-9);
    EXPECT_EQ(set.outChanges.Find(kFirstOutput), nullptr) << "no sync is due yet";

    // A block of 0 samples forces the synchronisation.
    CHostBlock empty(0);
    ASSERT_EQ(Plug().process(empty.data), VST3::kResultOk);
    const CFixedParameterChanges::CQueue* queue = empty.outChanges.Find(kFirstOutput);
    ASSERT_NE(queue, nullptr);
    // The queue may hold more than one point, so the check below reads the last one, which is the
    // value that stands at the end of the block.
    ASSERT_GT(queue->count, 0);
    EXPECT_NEAR(queue->values[queue->count - 1], 0.6, 1e-9);
    EXPECT_EQ(CVST3ParamAdapter::GetBlockOutputChanges(), nullptr) << "cleared after the block";
}

TEST_F(CVST3Process, LatencyChangeInABlockReachesTheHostOnlyFromTheTimer)
{
    CRecordingComponentHandler handler;
    Plug().GetController().setComponentHandler(&handler);
    // Drops whatever attaching the handler recorded, so that later records come from the block or
    // the timer.
    handler.Take();
    Filter().latency = 32;

    std::thread audio(
        [this]
        {
            CHostBlock block;
            block.input.Sine(440.0, kRate, 0.5f);
            Plug().process(block.data);
        });
    // Joining first makes the block's effects visible to this thread, so the empty record list
    // below is a real result and not a matter of timing.
    audio.join();
    EXPECT_TRUE(handler.Records().empty());
    // The new latency can be read before the timer has told the host about it.
    EXPECT_EQ(Plug().getLatencySamples(), 32u);

    Plug().OnTimer();
    const auto records = handler.Take();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].call, CRecordingComponentHandler::Call::Restart);
    // The handler keeps its argument as a double, hence the cast of the restart flag.
    EXPECT_EQ(records[0].value, static_cast<double>(VST3::kLatencyChanged));
    EXPECT_EQ(records[0].thread, std::this_thread::get_id());
    // The handler is a local object and the plug-in belongs to the fixture, so it is detached
    // before it goes out of scope.
    Plug().GetController().setComponentHandler(nullptr);
}

TEST_F(CVST3Process, TimerTicksWhileBlocksRunAndOnlyTheTimerThreadCallsTheHost)
{
    CRecordingComponentHandler handler;
    Plug().GetController().setComponentHandler(&handler);
    handler.Take();
    std::atomic<bool> done{false};
    std::thread audio(
        [this, &done]
        {
            CHostBlock block;
            block.input.Sine(440.0, kRate, 0.5f);
            for (int n = 0; n < 400; ++n)
            {
                // Integer division raises the latency in steps: blocks 0 to 99 report 0, 100 to
                // 199 report 1, and the last hundred 3. Only the audio thread writes this field.
                Filter().latency = n / 100;
                Plug().process(block.data);
            }
            done = true;
        });
    // Taken before the join, because a joined std::thread returns an empty id that would match no
    // record.
    const std::thread::id audioThread = audio.get_id();
    VST3::uint32 latency = 0;
    while (!done)
    {
        Plug().OnTimer();
        latency = Plug().getLatencySamples() + Plug().getTailSamples();
    }
    audio.join();
    // A change made after the loop's last tick is still waiting at this point; one more tick
    // passes it on, so the final latency of 3 is settled before the records are read.
    Plug().OnTimer();
    EXPECT_LE(latency, 3u);

    const auto records = handler.Take();
    ASSERT_FALSE(records.empty());
    for (const auto& record : records)
    {
        // Restart requests have to come from the ticking thread even when the change was made
        // while a block was running.
        EXPECT_NE(record.thread, audioThread);
        EXPECT_EQ(record.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(records.back().call, CRecordingComponentHandler::Call::Restart);
    EXPECT_EQ(Plug().getLatencySamples(), 3u);
    Plug().GetController().setComponentHandler(nullptr);
}

// ---- no allocation ----------------------------------------------------------------------

TEST_F(CVST3Process, BlocksWithUpTo2048EventsAllocateNothing)
{
    // Turns on output reporting, so the forced synchronisation below has something to write while
    // allocations are being counted.
    Plug().GetCore().GetMIDIController().GetOutputSettings()[0].SetAutomationEnabled(true);
    CRecordingComponentHandler handler;
    Plug().GetController().setComponentHandler(&handler);

    // 32 queues of 16 points: input parameters and controllers; the rest host notes.
    CHostBlock block;
    block.input.Sine(1000.0, kRate, 0.5f);
    std::int32_t events = 0;
    for (VST3::ParamID q = 0; q < static_cast<VST3::ParamID>(CFixedParameterChanges::kMaxQueues); ++q)
    {
        const VST3::ParamID id =
            q < 4 ? q + 1 : ControllerID(static_cast<std::int32_t>(q % 16), static_cast<std::int32_t>(q));
        for (std::int32_t p = 0; p < CFixedParameterChanges::kMaxPoints; ++p)
            block.AddPoint(id, (p * 37 + static_cast<std::int32_t>(q) * 11) % kBlock, (p % 8) / 8.0);
        if (q >= 4)
            events += CFixedParameterChanges::kMaxPoints;
    }
    // 28 controller queues of 16 points make 448 events, so 1600 notes fill the list to its
    // capacity of 2048.
    for (; events < CVST3Plug::kMIDIEventCapacity; ++events)
    {
        VST3::Event note = CHostEventList::NoteOn(events % kBlock, static_cast<std::int16_t>(events % 128));
        ASSERT_EQ(block.inEvents.addEvent(note), VST3::kResultOk);
    }
    // Warm-up: first-use set-ups of the process's shared services.
    ASSERT_EQ(Plug().process(block.data), VST3::kResultOk);
    ASSERT_EQ(Filter().eventCount, CVST3Plug::kMIDIEventCapacity);

    // Prepared outside the counted scope, so that building the block is not charged to process.
    CHostBlock empty(0);
    empty.AddPoint(1, 0, 0.9);
    std::size_t allocations = 0;
    std::int32_t delivered = 0;
    {
        // Only process calls and plain number copies happen while the counter lives. The
        // assertions wait until after the scope, since the test framework may allocate.
        Corvel::Test::CAllocationCounter counter;
        for (int n = 0; n < 4; ++n)
            Plug().process(block.data);
        // Read before the 0-sample block, so it describes the full block.
        delivered = Filter().eventCount;
        Plug().process(empty.data);
        allocations = counter.GetCount();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(delivered, CVST3Plug::kMIDIEventCapacity);
    // Shows that the forced synchronisation did happen inside the counted scope, and that the zero
    // was not reached by skipping it.
    EXPECT_NE(empty.outChanges.Find(kFirstOutput), nullptr);
    Plug().GetController().setComponentHandler(nullptr);
}

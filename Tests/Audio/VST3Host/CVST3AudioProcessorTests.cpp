/*
 * Checks how CVST3AudioProcessor drives a plug-in by putting a recording fake in the plug-in's
 * place and comparing what it received with values worked out by hand. The usual path is to build
 * a CFakeProcessorPlugin, wrap it with MakeProcessor, call Prepare with a MakeSetup result, pass a
 * Block to Process and then read the fake's recorded calls, points and events. The fake is
 * declared before the processor that uses it, because the processor holds references to it until
 * it is released or destroyed. Later cases add a second thread or wait for a timer; there the
 * number of calls depends on timing, so they mostly check which value arrived last.
 */
#include "Audio/VST3Host/CVST3AudioProcessor.h"

#include "Audio/DSP/ITransportInfo.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Audio/VST3Host/CVST3ComponentHandler.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/VST3Host/CFakeProcessorPlugin.h"
#include "Tests/Audio/VST3Host/FakeParamFlags.h"
#include "Tests/Support/CCollectingMIDITarget.h"
#include "Tests/Support/CLambdaCommand.h"
#include "Tests/Support/CTestTransport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace Corvel::Audio::VST3Host {
namespace {

using DSP::TestSupport::CTestAudioBuffers;
using TestSupport::ActivateBusCall;
using TestSupport::CFakeProcessorPlugin;
using TestSupport::FakeBus;
using TestSupport::kAutomate;
using TestSupport::RecordedCall;
using TestSupport::RecordedPoint;

// The transport case derives its beat and nanosecond steps from this rate. One Prepare case passes
// 44100 instead, to show that a new rate replaces the old one.
constexpr double kRate = 48000.0;

// ---- framework-side helpers ----

class CMIDIList : public Containers::IConstVector<MIDI::IConstMIDIEvent>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(events.size()); }
    // The index is not checked, and the reference points into the vector, so it holds only until
    // the next Add.
    const MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override
    {
        return events[static_cast<std::size_t>(index)];
    }

    void Add(std::initializer_list<int> bytes, double time)
    {
        // Messages stay in the order they were added and are not sorted by time. The first slicing
        // case relies on that: it adds the message for sample 2000 before the one for 1100.
        events.push_back(Message(bytes, time));
    }

    // Static, so the conversion cases can build a single message without a list. The bytes come as
    // int so that status values such as 0x90 can be written as plain literals; each is narrowed to
    // eight bits when stored. The size has to be set before GetData is written to.
    static MIDI::CMIDIEvent Message(std::initializer_list<int> bytes, double time)
    {
        MIDI::CMIDIEvent event;
        event.SetSize(static_cast<std::int32_t>(bytes.size()));
        int k = 0;
        for (int byte : bytes)
            event.GetData()[k++] = static_cast<std::uint8_t>(byte);
        event.SetTime(time);
        return event;
    }

    // Public because some cases resize a stored message in place or compare it with what came out
    // at the other end.
    std::vector<MIDI::CMIDIEvent> events;
};

using Test::CCollectingMIDITarget;

// The transport of a host that is playing.
struct CTransport : Test::CTestTransport
{
    // Position, tempo and time signature stay as the base sets them. The transport case expects
    // sample 4410, tempo 120 and 3/8 from there and overrides the three state flags itself.
    CTransport() { playing = true; }
};

// A default of -1 leaves the matter open: no known maximum block size, no limit on the channels,
// no chosen configuration. The sample rate is not part of the set-up and goes to Prepare
// separately.
DSP::CProcessSetup MakeSetup(std::int32_t maxBlockSize, std::int32_t inputs = -1, std::int32_t outputs = -1,
                         std::int32_t configuration = -1)
{
    DSP::CProcessSetup setup;
    setup.maxBlockSize = maxBlockSize;
    setup.inputCount = inputs;
    setup.outputCount = outputs;
    setup.ioConfigurationIndex = configuration;
    return setup;
}

// A null buffer argument means the host offers no streams on that side. The result only borrows
// the buffers' streams, so the buffers must live until Process has returned. MIDI, transport and
// the offline flag are filled in afterwards by the cases that need them.
DSP::CProcessData Block(CTestAudioBuffers* in, CTestAudioBuffers* out, std::int32_t length)
{
    DSP::CProcessData data;
    data.inputs = in != nullptr ? &in->Streams() : nullptr;
    data.outputs = out != nullptr ? &out->Streams() : nullptr;
    data.sampleCount = length;
    return data;
}

// Channel c holds 1 + t + 10000 c.
void Ramp(CTestAudioBuffers& buffers, std::int32_t channels, std::int32_t length, float start = 1.0f)
{
    // Both channel and time can be read from a sample: with start 1, channel 1 at t = 1024 holds 1
    // + 1024 + 10000 = 11025. Blocks here are at most 3000 long, so the channels' ranges do not
    // overlap, and the whole numbers are small enough for a float to hold exactly. A swapped
    // channel or a wrong slice start therefore shows up as a wrong value.
    for (std::int32_t c = 0; c < channels; ++c)
        for (std::int32_t t = 0; t < length; ++t)
            buffers.At(c, t) = start + static_cast<float>(t + 10000 * c);
}

std::vector<FakeBus> Stereo(const char* name = "Main")
{
    // One bus of two channels that is active by default; the flag decides whether the bus belongs
    // to the plug-in's default layout.
    return {FakeBus{name, 2, true}};
}

std::unique_ptr<CVST3AudioProcessor> MakeProcessor(CFakeProcessorPlugin& plugin, bool withController = true)
{
    // The same fake is passed three times, each time as another of its interfaces, so whatever the
    // processor does through them ends up in one place. The caller owns the processor but the fake
    // stays outside that ownership, and it has to outlive the processor.
    return std::make_unique<CVST3AudioProcessor>(static_cast<VST3::IAudioProcessor*>(&plugin),
                                                 static_cast<VST3::IComponent*>(&plugin),
                                                 withController ? static_cast<VST3::IEditController*>(&plugin)
                                                                : nullptr);
}

std::vector<RecordedPoint> PointsOf(const RecordedCall& call, VST3::ParamID id)
{
    // The points are copied in the order they were sent, and the result is empty if the parameter
    // got none. Being copies, they stay usable after the fake's record has been cleared.
    std::vector<RecordedPoint> points;
    for (const RecordedPoint& point : call.points)
        if (point.id == id)
            points.push_back(point);
    return points;
}

VST3::Event NoteOnEvent(VST3::int16 channel, VST3::int16 pitch, float velocity, VST3::int32 offset)
{
    // Value initialisation zeroes the bus index and the other fields not set here. The channel
    // counts from 0, so channel 2 here is reported as 3 by GetChannel on the converted message.
    VST3::Event event{};
    event.type = VST3::Event::kNoteOnEvent;
    event.sampleOffset = offset;
    event.noteOn.channel = channel;
    event.noteOn.pitch = pitch;
    event.noteOn.velocity = velocity;
    event.noteOn.noteId = -1;
    return event;
}

// ---- slicing, MIDI placement and parameter hand-over ----

TEST(CVST3AudioProcessor, ALongBlockWithUnknownMaximumRunsInSlicesWithEventsAndChangesInTheirSlice)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}, {20, kAutomate}});
    // Controller 7 on channel 0 is mapped to parameter 20. SetParameterValue below takes an index
    // instead of an id, so its 0 means parameter 10.
    plugin.midiMap[{0, 7}] = 20;
    // The first number is the process call, counted from 0, in which the fake emits the event.
    // Here that is the second slice.
    plugin.scheduledOutput.push_back({1, NoteOnEvent(2, 64, 1.0f, 10)});
    auto processor = MakeProcessor(plugin);
    // With no maximum given, the processor settles on 1024 samples. A block of 3000 then splits
    // into 1024, 1024 and 952.
    processor->Prepare(MakeSetup(-1), kRate);
    EXPECT_EQ(plugin.lastSetup.maxSamplesPerBlock, 1024);
    EXPECT_EQ(plugin.lastSetup.symbolicSampleSize, VST3::kSample32);
    EXPECT_DOUBLE_EQ(plugin.lastSetup.sampleRate, kRate);

    processor->SetParameterValue(0, 0.25);
    CTestAudioBuffers in(2, 3000);
    CTestAudioBuffers out(2, 3000);
    Ramp(in, 2, 3000);
    CMIDIList midi;
    // The later message is added first on purpose: placement has to follow each message's time and
    // not its position in the list. Both times lie between 1024 and 2047 and so belong to the
    // second slice.
    midi.Add({0x90, 60, 100}, 2000.0);
    midi.Add({0xB0, 7, 127}, 1100.0);
    CCollectingMIDITarget target;
    DSP::CProcessData data = Block(&in, &out, 3000);
    data.midiInput = &midi;
    data.midiOutput = &target;
    processor->Process(data);

    const std::vector<RecordedCall> calls = plugin.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].numSamples, 1024);
    EXPECT_EQ(calls[1].numSamples, 1024);
    EXPECT_EQ(calls[2].numSamples, 952);

    // The change made through the parameters reaches the first slice only.
    ASSERT_EQ(PointsOf(calls[0], 10).size(), 1u);
    EXPECT_EQ(PointsOf(calls[0], 10)[0].offset, 0);
    EXPECT_DOUBLE_EQ(PointsOf(calls[0], 10)[0].value, 0.25);
    EXPECT_TRUE(PointsOf(calls[1], 10).empty());
    EXPECT_TRUE(PointsOf(calls[2], 10).empty());
    // The mapped controller lands in its own slice, at its offset there, and nowhere else.
    EXPECT_TRUE(PointsOf(calls[0], 20).empty());
    ASSERT_EQ(PointsOf(calls[1], 20).size(), 1u);
    EXPECT_EQ(PointsOf(calls[1], 20)[0].offset, 1100 - 1024);
    // Controller values are scaled by 127, so 127 / 127 gives exactly 1.
    EXPECT_DOUBLE_EQ(PointsOf(calls[1], 20)[0].value, 1.0);
    EXPECT_TRUE(calls[2].points.empty());

    EXPECT_TRUE(calls[0].events.empty());
    ASSERT_EQ(calls[1].events.size(), 1u);
    EXPECT_EQ(calls[1].events[0].type, VST3::Event::kNoteOnEvent);
    // 2000 - 1024 = 976, which is still below the slice length of 1024. The offset must be
    // relative to the slice, as the plug-in knows nothing of the longer block.
    EXPECT_EQ(calls[1].events[0].sampleOffset, 976);
    EXPECT_EQ(calls[1].events[0].noteOn.pitch, 60);
    EXPECT_TRUE(calls[2].events.empty());

    // The plug-in's note at offset 10 of the second slice.
    ASSERT_EQ(target.received.size(), 1u);
    // The way back adds the slice start again: 1024 + 10 = 1034 samples into the host's block.
    // Without that, notes from later slices would all pile up near the start of the block.
    EXPECT_DOUBLE_EQ(target.received[0].GetTime(), 1034.0);
    EXPECT_EQ(target.received[0].GetType(), MIDI::kNoteOn);
    EXPECT_EQ(target.received[0].GetChannel(), 3);
    EXPECT_EQ(target.received[0].GetNoteNumber(), 64);
    EXPECT_EQ(target.received[0].GetVelocity(), 127);

    // Each slice sees the next part of the block, and the output is the whole block.
    for (std::size_t k = 0; k < calls.size(); ++k)
    {
        ASSERT_EQ(calls[k].inputs.size(), 2u);
        // The ramp makes the slice start visible: channel 0 begins with 1, 1025 and 2049 in the
        // three calls, channel 1 with 10001, 11025 and 12049.
        EXPECT_FLOAT_EQ(calls[k].inputs[0][0], 1.0f + 1024.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(calls[k].inputs[1][0], 10001.0f + 1024.0f * static_cast<float>(k));
    }
    for (std::int32_t t = 0; t < 3000; ++t)
    {
        // The fake's output equals its input, so a gap or an overlap between slices would break
        // this comparison at the sample where it occurs.
        ASSERT_FLOAT_EQ(out.At(0, t), in.At(0, t)) << t;
        ASSERT_FLOAT_EQ(out.At(1, t), in.At(1, t)) << t;
    }
}

TEST(CVST3AudioProcessor, SliceLengthFollowsTheMaximumTheHostGave)
{
    struct Case
    {
        std::int32_t maxBlockSize;
        std::int32_t block;
        std::vector<std::int32_t> slices;
    };
    // A maximum of zero or less counts as unknown and gives 1024. The pairs sit at the edges: 1024
    // fits in one call, while 1025 needs a second call of a single sample. A block shorter than
    // the maximum, 3000 against 4096, is not split.
    const Case cases[] = {
        {-1, 1024, {1024}},
        {0, 1025, {1024, 1}},
        {256, 256, {256}},
        {4096, 3000, {3000}},
        // A host that breaks its own promise does not make the plug-in overrun.
        {256, 600, {256, 256, 88}},
    };
    for (const Case& c : cases)
    {
        CFakeProcessorPlugin plugin(Stereo(), Stereo());
        auto processor = MakeProcessor(plugin);
        processor->Prepare(MakeSetup(c.maxBlockSize), kRate);
        EXPECT_EQ(plugin.lastSetup.maxSamplesPerBlock, c.maxBlockSize > 0 ? c.maxBlockSize : 1024);
        CTestAudioBuffers in(2, c.block);
        CTestAudioBuffers out(2, c.block);
        processor->Process(Block(&in, &out, c.block));
        std::vector<std::int32_t> slices;
        for (const RecordedCall& call : plugin.Calls())
            slices.push_back(call.numSamples);
        EXPECT_EQ(slices, c.slices) << "max " << c.maxBlockSize << " block " << c.block;
    }
}

TEST(CVST3AudioProcessor, AnEmptyBlockStillDeliversTheChangedParameters)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}});
    auto processor = MakeProcessor(plugin);
    processor->Prepare(MakeSetup(512), kRate);
    processor->SetParameterValue(0, 0.5);
    CTestAudioBuffers in(2, 0);
    CTestAudioBuffers out(2, 0);
    processor->Process(Block(&in, &out, 0));
    // Starts outside the normalised range of 0 to 1, so it cannot be mistaken for a value that was
    // sent.
    double received = -1.0;
    ASSERT_TRUE(plugin.ReceivedValue(10, received));
    EXPECT_DOUBLE_EQ(received, 0.5);

    // A value is sent once: the next block carries nothing.
    plugin.ClearCalls();
    // New buffers are needed because the first pair was made for zero samples.
    CTestAudioBuffers in2(2, 64);
    CTestAudioBuffers out2(2, 64);
    processor->Process(Block(&in2, &out2, 64));
    ASSERT_EQ(plugin.Calls().size(), 1u);
    EXPECT_TRUE(plugin.Calls()[0].points.empty());
}

TEST(CVST3AudioProcessor, ValuesThePluginReportsChangedAreNotSentBackWhileLaterEditsAre)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(),
                                {{10, kAutomate, 0, VST3::kRootUnitId, 0.5}, {11, kAutomate, 0, VST3::kRootUnitId, 0.5}});
    auto processor = MakeProcessor(plugin);
    // The handler is reference counted and given a pointer to the parameters inside the processor.
    // It is therefore disconnected and released at the end of the case, while the processor still
    // exists.
    CVST3ComponentHandler* handler = new CVST3ComponentHandler(&processor->GetParameters());
    processor->Prepare(MakeSetup(64), kRate);
    CTestAudioBuffers in(2, 64);
    CTestAudioBuffers out(2, 64);
    // This block settles what has already been sent, so the points checked further down can only
    // come from the changes made after it.
    processor->Process(Block(&in, &out, 64));

    // The plug-in loads values on both of its sides itself, then says so.
    plugin.SetValueDirect(0, 0.125);
    plugin.SetValueDirect(1, 0.75);
    EXPECT_EQ(handler->restartComponent(VST3::kParamValuesChanged), VST3::kResultOk);
    // An edit that lands on the value just read back is an edit all the same.
    EXPECT_EQ(handler->performEdit(11, 0.75), VST3::kResultOk);
    plugin.ClearCalls();
    processor->Process(Block(&in, &out, 64));
    ASSERT_EQ(plugin.Calls().size(), 1u);
    EXPECT_TRUE(PointsOf(plugin.Calls()[0], 10).empty()) << "the value from before went back to the plug-in";
    ASSERT_EQ(PointsOf(plugin.Calls()[0], 11).size(), 1u);

    // Back to the value from before the plug-in's change: it must reach the processing.
    processor->GetParameters().GetAdapter(0)->SetValue(0.5);
    plugin.ClearCalls();
    processor->Process(Block(&in, &out, 64));
    ASSERT_EQ(plugin.Calls().size(), 1u);
    const auto points = PointsOf(plugin.Calls()[0], 10);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].value, 0.5);
    handler->Disconnect();
    handler->release();
}

// ---- MIDI to the plug-in ----

TEST(CVST3AudioProcessor, ControllersBendAndPressureBecomeMappedParameterPoints)
{
    struct Case
    {
        const char* name;
        std::vector<int> bytes;
        std::pair<VST3::int16, VST3::int16> mapping; // (event channel, controller)
        bool midiMapping;
        VST3::int32 eventInputs;
        std::optional<double> expected;
        double tolerance;
    };
    // Seven-bit values are divided by 127. A bend joins two data bytes, low seven bits first, and
    // is divided by 16383: 0x00, 0x40 gives 64 * 128 = 8192, and 8192 / 16383 is about 0.5000305,
    // so the centre is not exactly one half. A case without an expected value must produce no
    // point at all.
    const Case cases[] = {
        {"volume 127 on channel 1", {0xB0, 7, 127}, {0, 7}, true, 1, 1.0, 1e-12},
        {"controller on channel 2", {0xB1, 7, 64}, {1, 7}, true, 1, 64.0 / 127.0, 1e-12},
        {"bend at centre", {0xE0, 0x00, 0x40}, {0, VST3::kPitchBend}, true, 1, 0.5000305, 1e-6},
        {"bend at top", {0xE0, 0x7F, 0x7F}, {0, VST3::kPitchBend}, true, 1, 1.0, 1e-12},
        {"bend at bottom", {0xE0, 0x00, 0x00}, {0, VST3::kPitchBend}, true, 1, 0.0, 1e-12},
        {"channel pressure", {0xD0, 64}, {0, VST3::kAfterTouch}, true, 1, 64.0 / 127.0, 1e-12},
        {"unmapped controller", {0xB0, 8, 10}, {0, 7}, true, 1, std::nullopt, 0.0},
        {"mapped on another channel", {0xB0, 7, 10}, {3, 7}, true, 1, std::nullopt, 0.0},
        {"plug-in without mapping", {0xB0, 7, 127}, {0, 7}, false, 1, std::nullopt, 0.0},
        {"plug-in without event input", {0xB0, 7, 127}, {0, 7}, true, 0, std::nullopt, 0.0},
        {"bend of two bytes", {0xE0, 0x00}, {0, VST3::kPitchBend}, true, 1, std::nullopt, 0.0},
    };
    for (const Case& c : cases)
    {
        CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{30, kAutomate}});
        plugin.midiMap[c.mapping] = 30;
        plugin.offersMidiMapping = c.midiMapping;
        plugin.eventInputBuses = c.eventInputs;
        auto processor = MakeProcessor(plugin);
        processor->Prepare(MakeSetup(256), kRate);
        CTestAudioBuffers in(2, 256);
        CTestAudioBuffers out(2, 256);
        CMIDIList midi;
        // The case keeps its bytes in a vector, which Message does not accept, so a one-byte
        // message is made first and then resized and filled. The time 17.9 tests the rounding: the
        // point must sit at offset 17, not 18.
        midi.events.push_back(CMIDIList::Message({0}, 17.9));
        midi.events[0].SetSize(static_cast<std::int32_t>(c.bytes.size()));
        for (std::size_t k = 0; k < c.bytes.size(); ++k)
            midi.events[0].GetData()[k] = static_cast<std::uint8_t>(c.bytes[k]);
        DSP::CProcessData data = Block(&in, &out, 256);
        data.midiInput = &midi;
        processor->Process(data);
        const auto calls = plugin.Calls();
        ASSERT_EQ(calls.size(), 1u) << c.name;
        const auto points = PointsOf(calls[0], 30);
        // These messages must not turn up as note-style events either, including in the cases
        // where no mapping applies and the message is simply dropped.
        EXPECT_TRUE(calls[0].events.empty()) << c.name;
        if (!c.expected)
        {
            EXPECT_TRUE(points.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(points.size(), 1u) << c.name;
        EXPECT_EQ(points[0].offset, 17) << c.name;
        EXPECT_NEAR(points[0].value, *c.expected, c.tolerance) << c.name;
    }
}

TEST(CVST3AudioProcessor, ProgramChangesSetTheProgramParameterOfTheEventBusUnit)
{
    struct Case
    {
        const char* name;
        int program;
        VST3::int32 stepCount;
        VST3::UnitID parameterUnit;
        bool unitInfo;
        std::optional<double> expected;
    };
    // The program number is divided by the step count: 3 of 7 gives 3 / 7, and 7 of 7 gives 1.
    // Program 8 would go beyond 1 and sends nothing, and with a step count of 0 there is nothing
    // to divide by. The parameter also has to belong to the unit of the event bus, so unit 5 is
    // passed over.
    const Case cases[] = {
        {"program 3 of 7 steps", 3, 7, 0, true, 3.0 / 7.0},
        {"last program", 7, 7, 0, true, 1.0},
        {"first program", 0, 7, 0, true, 0.0},
        {"beyond the steps", 8, 7, 0, true, std::nullopt},
        {"continuous parameter", 3, 0, 0, true, std::nullopt},
        {"parameter of another unit", 3, 7, 5, true, std::nullopt},
        {"plug-in without units", 3, 7, 0, false, std::nullopt},
    };
    for (const Case& c : cases)
    {
        CFakeProcessorPlugin plugin(Stereo(), Stereo(),
                                    {{1, kAutomate}, {40, kAutomate | VST3::ParameterInfo::kIsProgramChange, c.stepCount,
                                                      c.parameterUnit}});
        plugin.offersUnitInfo = c.unitInfo;
        auto processor = MakeProcessor(plugin);
        processor->Prepare(MakeSetup(256), kRate);
        // Taken after Prepare, so the references the processor keeps for itself are already
        // counted. A difference after Process can then only come from an interface that was
        // fetched during the block and not released.
        const int references = plugin.RefCount();
        CTestAudioBuffers in(2, 256);
        CTestAudioBuffers out(2, 256);
        CMIDIList midi;
        midi.Add({0xC0, c.program}, 5.0);
        DSP::CProcessData data = Block(&in, &out, 256);
        data.midiInput = &midi;
        processor->Process(data);
        EXPECT_EQ(plugin.RefCount(), references) << c.name << ": the unit interface is given back";
        const auto calls = plugin.Calls();
        ASSERT_EQ(calls.size(), 1u) << c.name;
        const auto points = PointsOf(calls[0], 40);
        if (!c.expected)
        {
            EXPECT_TRUE(points.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(points.size(), 1u) << c.name;
        EXPECT_EQ(points[0].offset, 5) << c.name;
        EXPECT_NEAR(points[0].value, *c.expected, 1e-12) << c.name;
    }
}

TEST(CVST3AudioProcessor, NotesReachThePluginAsNoteEventsAndVelocityZeroIsANoteOff)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo());
    auto processor = MakeProcessor(plugin);
    processor->Prepare(MakeSetup(512), kRate);
    CTestAudioBuffers in(2, 512);
    CTestAudioBuffers out(2, 512);
    CMIDIList midi;
    midi.Add({0x90, 60, 0}, 3.0);
    midi.Add({0x93, 61, 127}, 4.0);
    midi.Add({0xF8}, 5.0);      // clock: no event form
    midi.Add({0x90, 62, 1}, -1.0); // before the block: skipped
    DSP::CProcessData data = Block(&in, &out, 512);
    data.midiInput = &midi;
    processor->Process(data);
    const auto calls = plugin.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // Two of the four messages arrive. The clock byte has no event form, and the note at time -1
    // lies before the block.
    ASSERT_EQ(calls[0].events.size(), 2u);
    EXPECT_EQ(calls[0].events[0].type, VST3::Event::kNoteOffEvent);
    EXPECT_EQ(calls[0].events[0].noteOff.pitch, 60);
    // Zero velocity is compared exactly, while the full velocity below gets a tolerance because
    // scaling 127 back to 1 may round.
    EXPECT_EQ(calls[0].events[0].noteOff.velocity, 0.0f);
    EXPECT_EQ(calls[0].events[0].sampleOffset, 3);
    EXPECT_EQ(calls[0].events[1].type, VST3::Event::kNoteOnEvent);
    // The low four bits of the status byte are the channel: 0x93 gives channel 3, counted from 0.
    EXPECT_EQ(calls[0].events[1].noteOn.channel, 3);
    EXPECT_NEAR(calls[0].events[1].noteOn.velocity, 1.0f, 1e-6);
}

TEST(CVST3AudioProcessor, MessagesConvertToPluginEvents)
{
    struct Case
    {
        const char* name;
        std::vector<int> bytes;
        double time;
        bool converts;
        VST3::uint16 type;
        std::function<void(const VST3::Event&)> check;
    };
    // A message that does not convert has a null check, so the loop must move on before calling
    // it; an empty std::function throws when called. The short messages show that an incomplete
    // one is refused instead of being read past its end.
    const Case cases[] = {
        {"note on", {0x91, 60, 100}, 12.7, true, VST3::Event::kNoteOnEvent,
         [](const VST3::Event& e) {
             EXPECT_EQ(e.noteOn.channel, 1);
             EXPECT_EQ(e.noteOn.pitch, 60);
             // The factor is 1 / 127 as a float, so velocity 100 becomes about 0.7874.
             EXPECT_FLOAT_EQ(e.noteOn.velocity, 100 * 0.0078740157f);
             EXPECT_EQ(e.noteOn.tuning, 0.0f);
             EXPECT_EQ(e.noteOn.length, 0);
             EXPECT_EQ(e.noteOn.noteId, -1);
             // The time 12.7 is cut down to 12 and not rounded to 13. ConvertToEvent knows nothing
             // of slices, so the offset is simply the message's own time.
             EXPECT_EQ(e.sampleOffset, 12);
         }},
        {"note on at velocity 0", {0x90, 61, 0}, 0.0, true, VST3::Event::kNoteOffEvent,
         [](const VST3::Event& e) {
             EXPECT_EQ(e.noteOff.pitch, 61);
             EXPECT_EQ(e.noteOff.velocity, 0.0f);
             EXPECT_EQ(e.noteOff.noteId, -1);
         }},
        {"note off", {0x8F, 62, 127}, 0.0, true, VST3::Event::kNoteOffEvent,
         [](const VST3::Event& e) {
             EXPECT_EQ(e.noteOff.channel, 15);
             EXPECT_NEAR(e.noteOff.velocity, 1.0f, 1e-6);
         }},
        {"poly pressure", {0xA2, 63, 127}, 0.0, true, VST3::Event::kPolyPressureEvent,
         [](const VST3::Event& e) {
             EXPECT_EQ(e.polyPressure.channel, 2);
             EXPECT_EQ(e.polyPressure.pitch, 63);
             EXPECT_NEAR(e.polyPressure.pressure, 1.0f, 1e-6);
         }},
        {"controller", {0xB0, 7, 100}, 0.0, true, VST3::Event::kLegacyMIDICCOutEvent,
         [](const VST3::Event& e) {
             EXPECT_EQ(e.midiCCOut.controlNumber, 7);
             EXPECT_EQ(e.midiCCOut.value, 100);
             // A controller has a single data value, so the second stays 0. Pitch bend further
             // down uses both, the low seven bits first.
             EXPECT_EQ(e.midiCCOut.value2, 0);
         }},
        {"program change", {0xC4, 5}, 0.0, true, VST3::Event::kLegacyMIDICCOutEvent,
         [](const VST3::Event& e) {
             EXPECT_EQ(e.midiCCOut.channel, 4);
             EXPECT_EQ(e.midiCCOut.controlNumber, VST3::kCtrlProgramChange);
             EXPECT_EQ(e.midiCCOut.value, 5);
         }},
        {"pitch bend", {0xE0, 1, 64}, 0.0, true, VST3::Event::kLegacyMIDICCOutEvent,
         [](const VST3::Event& e) {
             EXPECT_EQ(e.midiCCOut.controlNumber, VST3::kPitchBend);
             EXPECT_EQ(e.midiCCOut.value, 1);
             EXPECT_EQ(e.midiCCOut.value2, 64);
         }},
        {"channel pressure", {0xD0, 51}, 0.0, true, VST3::Event::kLegacyMIDICCOutEvent,
         [](const VST3::Event& e) {
             EXPECT_EQ(e.midiCCOut.controlNumber, VST3::kAfterTouch);
             EXPECT_EQ(e.midiCCOut.value, 51);
         }},
        {"short pitch bend", {0xE0, 1}, 0.0, false, 0, nullptr},
        {"short note", {0x90, 60}, 0.0, false, 0, nullptr},
        {"clock", {0xF8}, 0.0, false, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        MIDI::CMIDIEvent message = CMIDIList::Message({0}, c.time);
        message.SetSize(static_cast<std::int32_t>(c.bytes.size()));
        for (std::size_t k = 0; k < c.bytes.size(); ++k)
            message.GetData()[k] = static_cast<std::uint8_t>(c.bytes[k]);
        VST3::Event event{};
        const bool converts = CVST3AudioProcessor::ConvertToEvent(message, event);
        ASSERT_EQ(converts, c.converts) << c.name;
        if (!converts)
            continue;
        EXPECT_EQ(event.type, c.type) << c.name;
        EXPECT_EQ(event.busIndex, 0) << c.name;
        SCOPED_TRACE(c.name);
        c.check(event);
    }
}

TEST(CVST3AudioProcessor, PluginEventsConvertToMessages)
{
    // The offset of 17 is the same for the events that must convert, so the loop can check one
    // time for them. The narrowing casts match the small integer fields of the event.
    auto legacy = [](int number, int channel, int value, int value2) {
        VST3::Event e{};
        e.type = VST3::Event::kLegacyMIDICCOutEvent;
        e.sampleOffset = 17;
        e.midiCCOut.controlNumber = static_cast<VST3::uint8>(number);
        e.midiCCOut.channel = static_cast<VST3::int8>(channel);
        e.midiCCOut.value = static_cast<VST3::int8>(value);
        e.midiCCOut.value2 = static_cast<VST3::int8>(value2);
        return e;
    };
    VST3::Event noteOff{};
    noteOff.type = VST3::Event::kNoteOffEvent;
    noteOff.sampleOffset = 17;
    // Every field of this event is out of range. Channel 16 becomes 0, pitch -3 becomes 0 and
    // velocity 2.0 becomes 127, which gives the bytes 0x80, 0, 127. Without the limits such values
    // would spill into the status byte or set the top bit of a data byte.
    noteOff.noteOff.channel = 16; // not a channel: becomes the first
    noteOff.noteOff.pitch = -3;
    noteOff.noteOff.velocity = 2.0f;
    VST3::Event pressure{};
    pressure.type = VST3::Event::kPolyPressureEvent;
    pressure.sampleOffset = 17;
    pressure.polyPressure.channel = 9;
    pressure.polyPressure.pitch = 70;
    pressure.polyPressure.pressure = 0.5f;
    VST3::Event data{};
    data.type = VST3::Event::kDataEvent;

    struct Case
    {
        const char* name;
        VST3::Event event;
        bool converts;
        std::vector<int> bytes;
    };
    // Pitch 200 is limited to 127, and a velocity of 0.5 scales to 63.5 and is rounded up to 64.
    // Controller number 132 and the data event have no message form here, so ConvertFromEvent must
    // return false for them.
    const Case cases[] = {
        {"note on", NoteOnEvent(3, 200, 0.5f, 17), true, {0x93, 127, 64}},
        {"note off out of range", noteOff, true, {0x80, 0, 127}},
        {"poly pressure", pressure, true, {0xA9, 70, 64}},
        {"controller", legacy(7, 0, 100, 0), true, {0xB0, 7, 100}},
        {"aftertouch", legacy(VST3::kAfterTouch, 1, 33, 0), true, {0xD1, 33, 0}},
        {"pitch bend", legacy(VST3::kPitchBend, 2, 1, 64), true, {0xE2, 1, 64}},
        {"program change", legacy(VST3::kCtrlProgramChange, 15, 9, 0), true, {0xCF, 9, 0}},
        {"poly pressure controller", legacy(VST3::kCtrlPolyPressure, 0, 60, 20), true, {0xA0, 60, 20}},
        {"unknown controller", legacy(132, 0, 1, 1), false, {}},
        {"data", data, false, {}},
    };
    for (const Case& c : cases)
    {
        MIDI::CMIDIEvent message;
        const bool converts = CVST3AudioProcessor::ConvertFromEvent(c.event, message);
        ASSERT_EQ(converts, c.converts) << c.name;
        if (!converts)
            continue;
        // Converted messages come out with three bytes even where MIDI needs two. That is why the
        // aftertouch and program change cases expect a trailing 0.
        EXPECT_EQ(message.GetSize(), 3) << c.name;
        EXPECT_DOUBLE_EQ(message.GetTime(), 17.0) << c.name;
        for (std::size_t k = 0; k < c.bytes.size(); ++k)
            EXPECT_EQ(message.GetData()[k], c.bytes[k]) << c.name << " byte " << k;
    }
}

TEST(CVST3AudioProcessor, AtMost2048MIDIEventsReachThePluginPerBlock)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo());
    auto processor = MakeProcessor(plugin);
    processor->Prepare(MakeSetup(512), kRate);
    CTestAudioBuffers in(2, 512);
    CTestAudioBuffers out(2, 512);
    CMIDIList midi;
    // Time 0 puts all 2100 notes into one slice, so the limit is met within a single call and the
    // last 52 are dropped. The remainder by 128 keeps the pitch within seven bits, and velocity 1
    // keeps each message a note-on.
    for (int k = 0; k < 2100; ++k)
        midi.Add({0x90, k % 128, 1}, 0.0);
    DSP::CProcessData data = Block(&in, &out, 512);
    data.midiInput = &midi;
    processor->Process(data);
    ASSERT_EQ(plugin.Calls().size(), 1u);
    EXPECT_EQ(plugin.Calls()[0].events.size(), static_cast<std::size_t>(CVST3AudioProcessor::kMaxEvents));
}

// ---- channels ----

TEST(CVST3AudioProcessor, AMonoInputFeedsEveryPluginInputAndAMonoOutputEveryStream)
{
    {
        CFakeProcessorPlugin plugin(Stereo(), Stereo());
        auto processor = MakeProcessor(plugin);
        processor->Prepare(MakeSetup(128), kRate);
        // One host stream against two plug-in channels: both channels must receive the same
        // samples, not one signal and one silence.
        CTestAudioBuffers in(1, 128);
        CTestAudioBuffers out(2, 128);
        Ramp(in, 1, 128);
        processor->Process(Block(&in, &out, 128));
        const auto calls = plugin.Calls();
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].inputs.size(), 2u);
        for (std::int32_t t = 0; t < 128; ++t)
        {
            ASSERT_FLOAT_EQ(calls[0].inputs[0][static_cast<std::size_t>(t)], in.At(0, t));
            ASSERT_FLOAT_EQ(calls[0].inputs[1][static_cast<std::size_t>(t)], in.At(0, t));
        }
    }
    {
        CFakeProcessorPlugin plugin({FakeBus{"Mono", 1, true}}, {FakeBus{"Mono", 1, true}});
        auto processor = MakeProcessor(plugin);
        processor->Prepare(MakeSetup(128), kRate);
        EXPECT_EQ(processor->GetTotalOutputChannels(), 1);
        CTestAudioBuffers in(2, 128);
        // The outputs start at 7, so a stream the processor failed to write would be noticed.
        CTestAudioBuffers out(2, 128, false, 7.0f);
        Ramp(in, 2, 128);
        processor->Process(Block(&in, &out, 128));
        for (std::int32_t t = 0; t < 128; ++t)
        {
            ASSERT_FLOAT_EQ(out.At(0, t), in.At(0, t));
            // The second output repeats the plug-in's single channel, which was fed from the first
            // input stream. The ramp in the second input stream holds other values, so this also
            // shows that it is not mixed in.
            ASSERT_FLOAT_EQ(out.At(1, t), in.At(0, t));
        }
    }
}

TEST(CVST3AudioProcessor, MissingAndStridedStreamsGoThroughScratchAndExtraOutputsAreSilent)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo());
    auto processor = MakeProcessor(plugin);
    processor->Prepare(MakeSetup(-1), kRate);
    // Interleaved streams cannot be handed over; a block longer than the set-up grows the
    // scratch streams.
    CTestAudioBuffers in(2, 1500, true);
    // A third output stream has no plug-in channel behind it. It starts at 9 and has to be cleared
    // to 0, as otherwise the host would play whatever was in the buffer.
    CTestAudioBuffers out(3, 1500, true, 9.0f);
    Ramp(in, 2, 1500);
    processor->Process(Block(&in, &out, 1500));
    for (std::int32_t t = 0; t < 1500; ++t)
    {
        ASSERT_FLOAT_EQ(out.At(0, t), in.At(0, t)) << t;
        ASSERT_FLOAT_EQ(out.At(1, t), in.At(1, t)) << t;
        ASSERT_FLOAT_EQ(out.At(2, t), 0.0f) << t;
    }

    // No input streams at all: the plug-in hears silence.
    plugin.ClearCalls();
    CTestAudioBuffers out2(2, 64, false, 9.0f);
    processor->Process(Block(nullptr, &out2, 64));
    const auto calls = plugin.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The plug-in must get real channel pointers even when the host has no input, so the silence
    // is delivered in the processor's own buffers.
    EXPECT_FALSE(calls[0].nullChannelPointers);
    for (const auto& channel : calls[0].inputs)
        for (float sample : channel)
            ASSERT_EQ(sample, 0.0f);
}

// ---- bypass ----

TEST(CVST3AudioProcessor, BypassThroughThePluginsBypassParameter)
{
    // The bypass parameter is the second one: index 1, id 5, with a single step between off and
    // on. ValueOf and SetValueDirect take the index, while points and OnParamValueChanged use the
    // id.
    CFakeProcessorPlugin plugin(Stereo(), Stereo(),
                                {{1, kAutomate}, {5, kAutomate | VST3::ParameterInfo::kIsBypass, 1}});
    auto processor = MakeProcessor(plugin);
    EXPECT_EQ(processor->GetBypassParameterIndex(), 1);
    EXPECT_FALSE(processor->IsBypassed());
    int notified = 0;
    Corvel::Test::CLambdaCommand counter([&] { ++notified; });
    ASSERT_NE(processor->GetBypassChangedEvent(), nullptr);
    processor->GetBypassChangedEvent()->Connect(counter);
    processor->Prepare(MakeSetup(128), kRate);

    processor->SetBypass(true);
    EXPECT_TRUE(processor->IsBypassed());
    EXPECT_EQ(notified, 1);
    // The controller side has the new state at once. The processing side hears of it only with the
    // next block, as a point checked below.
    EXPECT_DOUBLE_EQ(plugin.ValueOf(1), 1.0);

    // The plug-in keeps processing and bypasses itself.
    CTestAudioBuffers in(2, 128);
    CTestAudioBuffers out(2, 128);
    processor->Process(Block(&in, &out, 128));
    ASSERT_EQ(plugin.Calls().size(), 1u);
    ASSERT_EQ(PointsOf(plugin.Calls()[0], 5).size(), 1u);
    EXPECT_DOUBLE_EQ(PointsOf(plugin.Calls()[0], 5)[0].value, 1.0);

    // Repeating the state tells nobody.
    processor->SetBypass(true);
    EXPECT_EQ(notified, 1);

    // The plug-in's editor switches it off.
    plugin.SetValueDirect(1, 0.0);
    processor->GetParameters().OnParamValueChanged(5, 0.0);
    EXPECT_FALSE(processor->IsBypassed());
    EXPECT_EQ(notified, 2);

    // Bypass is already off, so this is no change and the count stays at 2.
    processor->SetBypass(false);
    EXPECT_EQ(notified, 2);
    EXPECT_DOUBLE_EQ(plugin.ValueOf(1), 0.0);
    // The counter is a local object, so it has to be disconnected before it goes out of scope.
    processor->GetBypassChangedEvent()->DisconnectAll(&counter);
}

TEST(CVST3AudioProcessor, ABypassParameterOnAtConstructionMeansBypassed)
{
    // The last field is the parameter's initial value. No Prepare follows, so the constructor
    // itself has to read the state.
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{5, kAutomate | VST3::ParameterInfo::kIsBypass, 1, 0, 1.0}});
    auto processor = MakeProcessor(plugin);
    EXPECT_TRUE(processor->IsBypassed());
}

TEST(CVST3AudioProcessor, BypassWithoutParameterDelaysTheInputByTheLatencyAndPassesMIDI)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}});
    // Set before Prepare, so the delay used during bypass can be sized for 5 samples.
    plugin.latency = 5;
    auto processor = MakeProcessor(plugin);
    EXPECT_EQ(processor->GetBypassParameterIndex(), -1);
    processor->Prepare(MakeSetup(64), kRate);

    // An unbypassed block leaves its input in the delay's history.
    CTestAudioBuffers in1(2, 64);
    CTestAudioBuffers out1(2, 64);
    Ramp(in1, 2, 64, 1.0f);
    processor->Process(Block(&in1, &out1, 64));
    const int processedBefore = plugin.ProcessCount();

    int notified = 0;
    Corvel::Test::CLambdaCommand counter([&] { ++notified; });
    processor->GetBypassChangedEvent()->Connect(counter);
    processor->SetBypass(true);
    EXPECT_EQ(notified, 1);

    CTestAudioBuffers in2(2, 64);
    CTestAudioBuffers out2(2, 64);
    Ramp(in2, 2, 64, 101.0f);
    CMIDIList midi;
    midi.Add({0x90, 60, 100}, 7.0);
    midi.Add({0xB0, 1, 2}, 9.0);
    CCollectingMIDITarget target;
    DSP::CProcessData data = Block(&in2, &out2, 64);
    data.midiInput = &midi;
    data.midiOutput = &target;
    processor->Process(data);

    EXPECT_EQ(plugin.ProcessCount(), processedBefore) << "a bypassed plug-in is not processed";
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t t = 0; t < 64; ++t)
        {
            // The first 5 samples come from the end of the previous block and the rest from this
            // one, shifted by 5. On channel 0 that means 60 to 64, the tail of the first ramp,
            // followed by 101, the start of the second.
            const float expected = t < 5 ? in1.At(c, 64 - 5 + t) : in2.At(c, t - 5);
            ASSERT_FLOAT_EQ(out2.At(c, t), expected) << c << "/" << t;
        }
    ASSERT_EQ(target.received.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k)
    {
        // MIDI keeps its time and bytes and is not shifted by the latency, unlike the audio.
        EXPECT_DOUBLE_EQ(target.received[k].GetTime(), midi.events[k].GetTime());
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(target.received[k].GetData()[b], midi.events[k].GetData()[b]);
    }

    // A parameter changed meanwhile reaches the plug-in by an empty call.
    processor->SetParameterValue(0, 0.625);
    plugin.ClearCalls();
    CTransport transport;
    data.transport = &transport;
    data.midiInput = nullptr;
    processor->Process(data);
    const auto calls = plugin.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].numSamples, 0);
    EXPECT_TRUE(calls[0].nullChannelPointers);
    EXPECT_FALSE(calls[0].hadOutputEvents);
    ASSERT_EQ(PointsOf(calls[0], 10).size(), 1u);
    EXPECT_DOUBLE_EQ(PointsOf(calls[0], 10)[0].value, 0.625);
    ASSERT_TRUE(calls[0].hadContext);
    // The empty call still carries the host's transport, here the position the test transport
    // starts at.
    EXPECT_EQ(calls[0].context.projectTimeSamples, 4410);
    EXPECT_NE(calls[0].context.state & VST3::ProcessContext::kTempoValid, 0u);
    processor->GetBypassChangedEvent()->DisconnectAll(&counter);
}

// ---- transport ----

TEST(CVST3AudioProcessor, TheProcessContextFollowsTheTransportAndAdvancesPerSlice)
{
    struct Case
    {
        const char* name;
        bool playing;
        bool recording;
        bool cycling;
    };
    const Case cases[] = {
        {"playing", true, false, false},
        {"recording in a cycle", false, true, true},
        {"stopped", false, false, false},
    };
    for (const Case& c : cases)
    {
        CFakeProcessorPlugin plugin(Stereo(), Stereo());
        auto processor = MakeProcessor(plugin);
        // No maximum is given, so 3000 samples become three calls and the contexts of the first
        // two can be compared.
        processor->Prepare(MakeSetup(-1), kRate);
        CTransport transport;
        transport.playing = c.playing;
        transport.recording = c.recording;
        transport.cycling = c.cycling;
        CTestAudioBuffers in(2, 3000);
        CTestAudioBuffers out(2, 3000);
        DSP::CProcessData data = Block(&in, &out, 3000);
        data.transport = &transport;
        // Prepare was not told about offline rendering, so the mode in the recorded call follows
        // the flag of the block itself.
        data.offline = true;
        processor->Process(data);
        const auto calls = plugin.Calls();
        ASSERT_EQ(calls.size(), 3u) << c.name;
        const VST3::ProcessContext& first = calls[0].context;
        const VST3::ProcessContext& second = calls[1].context;
        EXPECT_EQ(calls[0].processMode, VST3::kOffline) << c.name;

        // The expected state starts with the bits that must be present in each case, and each
        // transport flag adds its own. The comparison is exact, so a bit too many fails as well.
        VST3::uint32 state = 0x2E00 | VST3::ProcessContext::kSystemTimeValid;
        if (c.playing)
            state |= VST3::ProcessContext::kPlaying;
        if (c.recording)
            state |= VST3::ProcessContext::kRecording;
        if (c.cycling)
            state |= 0x1004;
        EXPECT_EQ(first.state, state) << c.name;
        EXPECT_DOUBLE_EQ(first.sampleRate, kRate);
        EXPECT_EQ(first.projectTimeSamples, 4410);
        EXPECT_DOUBLE_EQ(first.tempo, 120.0);
        EXPECT_EQ(first.timeSigNumerator, 3);
        EXPECT_EQ(first.timeSigDenominator, 8);
        EXPECT_DOUBLE_EQ(first.projectTimeMusic, 5.5);
        EXPECT_DOUBLE_EQ(first.barPositionMusic, 3.0);
        EXPECT_EQ(first.continousTimeSamples, 0);
        // The cycle bounds are passed on only while cycling; otherwise both stay 0.
        EXPECT_DOUBLE_EQ(first.cycleStartMusic, c.cycling ? 2.0 : 0.0);
        EXPECT_DOUBLE_EQ(first.cycleEndMusic, c.cycling ? 6.0 : 0.0);
        EXPECT_GT(first.systemTime, 0);

        // Recording counts as moving even when the playing flag is off. When stopped, the position
        // must stay the same from slice to slice.
        const bool moving = c.playing || c.recording;
        // 1024 samples at 120 beats of an eighth per minute: 1024 / 60 * 120 / 48000 beats,
        // half a quarter note each; a bar of 3/8 is 1.5 quarter notes.
        const double quarters = 1024.0 / 60.0 * 120.0 / kRate * 4.0 / 8.0;
        EXPECT_EQ(second.projectTimeSamples, moving ? 4410 + 1024 : 4410) << c.name;
        EXPECT_NEAR(second.projectTimeMusic, moving ? 5.5 + quarters : 5.5, 1e-12) << c.name;
        EXPECT_DOUBLE_EQ(second.barPositionMusic, moving ? 4.5 : 3.0) << c.name;
        // System time advances with the samples even while the transport is stopped: 1024 * 1e9 /
        // 48000 is 21333333 nanoseconds after the fraction is cut off. The exact match shows that
        // later slices are computed from the first, since reading the clock again would give a
        // varying difference.
        EXPECT_EQ(second.systemTime - first.systemTime, static_cast<VST3::int64>(1024 * 1e9 / kRate)) << c.name;
        EXPECT_EQ(second.state, first.state) << c.name;
    }
}

// ---- buses and configurations ----

TEST(CVST3DefaultSpeakerArrangement, FollowsTheTableAndFillsLowBitsOtherwise)
{
    // Each mask has as many set bits as its channel count, which the second check counts back.
    // Counts without an entry of their own fill the low bits, such as 15 with 0x7FFF. 64 is the
    // edge of that rule: shifting a 64-bit value by 64 is undefined in C++, so a full mask cannot
    // come from a plain shift.
    const std::pair<std::int32_t, VST3::SpeakerArrangement> cases[] = {
        {0, 0},        {1, 0x80000},   {2, 0x3},       {3, 0x7},       {4, 0x107},     {5, 0x37},
        {6, 0x3F},     {7, 0x13F},     {8, 0xFF},      {9, 0x2D037},   {10, 0x2D03F},  {11, 0x2D83F},
        {12, 0x2F83F}, {13, 0x2FE37},  {14, 0x2FE3F},  {24, 0x7307FFFF}, {15, 0x7FFF}, {16, 0xFFFF},
        {64, ~VST3::SpeakerArrangement{0}},
    };
    for (const auto& [channels, arrangement] : cases)
    {
        EXPECT_EQ(CVST3AudioProcessor::GetDefaultSpeakerArrangement(channels), arrangement) << channels;
        EXPECT_EQ(CVST3AudioProcessor::CountSpeakers(arrangement), channels) << channels;
    }
}

TEST(CVST3AudioProcessor, ConfigurationsListTheDefaultFirstThenEveryAcceptedLayoutOnce)
{
    CFakeProcessorPlugin plugin(Stereo("Stereo In"), Stereo("Stereo Out"));
    const std::set<VST3::SpeakerArrangement> monoOrStereo{0x80000, 0x3};
    // Only the first arrangement of each side is looked at, which is enough because this plug-in
    // has one bus per side. The set is captured by reference and stays alive to the end of the
    // case.
    plugin.accept = [&](const auto& ins, const auto& outs) {
        return monoOrStereo.count(ins[0]) != 0 && monoOrStereo.count(outs[0]) != 0;
    };
    auto processor = MakeProcessor(plugin);
    const DSP::CProcessInfo& info = processor->GetIOConfigurations();
    const auto& list = info.configurations.GetVector();
    // Candidate combinations in order: mono/mono, stereo/mono, mono/stereo; stereo/stereo
    // equals the default.
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected{{2, 2}, {1, 1}, {2, 1}, {1, 2}};
    ASSERT_EQ(list.GetCount(), static_cast<std::int32_t>(expected.size()));
    for (std::int32_t k = 0; k < list.GetCount(); ++k)
    {
        EXPECT_EQ(list[k].inputs.GetCount(), expected[static_cast<std::size_t>(k)].first) << k;
        EXPECT_EQ(list[k].outputs.GetCount(), expected[static_cast<std::size_t>(k)].second) << k;
        ASSERT_EQ(list[k].inputBuses.GetCount(), 1) << k;
        ASSERT_EQ(list[k].outputBuses.GetCount(), 1) << k;
        EXPECT_STREQ(list[k].inputBuses.GetVector()[0].GetName(), "Stereo In");
        EXPECT_STREQ(list[k].outputBuses.GetVector()[0].GetName(), "Stereo Out");
        EXPECT_EQ(list[k].inputBuses.GetVector()[0].channelCount, expected[static_cast<std::size_t>(k)].first);
    }
    // The overall layout takes the widest lists.
    EXPECT_EQ(info.inputs.GetCount(), 2);
    EXPECT_EQ(info.outputs.GetCount(), 2);
    // Nothing chosen yet: the overall layout is current.
    EXPECT_EQ(&processor->GetCurrentIOConfiguration(), static_cast<const DSP::CIOConfiguration*>(&info));

    // The states list the input buses first and then the output buses. Index 1 is the mono/mono
    // layout, so both entries hold the mono arrangement. An index past the last configuration
    // gives null.
    const auto* states = processor->GetBusStates(1);
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(states->size(), 2u);
    EXPECT_TRUE((*states)[0].active);
    EXPECT_EQ((*states)[0].arrangement, 0x80000u);
    EXPECT_EQ((*states)[1].arrangement, 0x80000u);
    EXPECT_EQ(processor->GetBusStates(4), nullptr);

    // Choosing the mono layout sets the plug-in up for it.
    processor->Prepare(MakeSetup(64, -1, -1, 1), kRate);
    // Comparing addresses also requires Prepare to leave the list in place. Rebuilding it would
    // leave the references taken above dangling.
    EXPECT_EQ(&processor->GetCurrentIOConfiguration(), &list[1]);
    EXPECT_EQ(plugin.lastInputArrangements, std::vector<VST3::SpeakerArrangement>{0x80000});
    EXPECT_EQ(plugin.lastOutputArrangements, std::vector<VST3::SpeakerArrangement>{0x80000});
    // The host still offers two streams on each side, but the plug-in must see one channel per
    // bus, as the chosen layout says and not as the host's buffers suggest.
    CTestAudioBuffers in(2, 64);
    CTestAudioBuffers out(2, 64);
    processor->Process(Block(&in, &out, 64));
    ASSERT_EQ(plugin.Calls().size(), 1u);
    EXPECT_EQ(plugin.Calls()[0].inputChannels, std::vector<VST3::int32>{1});
    EXPECT_EQ(plugin.Calls()[0].outputChannels, std::vector<VST3::int32>{1});

    // An index out of range falls back to the best match; none is current.
    processor->Prepare(MakeSetup(64, -1, -1, 99), kRate);
    EXPECT_EQ(&processor->GetCurrentIOConfiguration(), static_cast<const DSP::CIOConfiguration*>(&info));
    // The stereo arrangement is back, so the mono choice of the previous Prepare does not linger.
    EXPECT_EQ(plugin.lastInputArrangements, std::vector<VST3::SpeakerArrangement>{0x3});
}

TEST(CVST3AudioProcessor, SideChainBusesGetTheirFirstChannelAndOnlyDefaultActiveBusesMakeTheDefault)
{
    CFakeProcessorPlugin plugin({FakeBus{"Main", 2, true}, FakeBus{"Side", 1, false}}, Stereo());
    auto processor = MakeProcessor(plugin);
    const auto& list = processor->GetIOConfigurations().configurations.GetVector();
    // The first entry is the default layout. It holds only the main bus, since the side chain is
    // not active by default.
    ASSERT_GE(list.GetCount(), 2);
    EXPECT_EQ(list[0].inputs.GetCount(), 2);
    EXPECT_EQ(list[0].inputBuses.GetCount(), 1);
    const auto* states = processor->GetBusStates(0);
    ASSERT_NE(states, nullptr);
    EXPECT_TRUE((*states)[0].active);
    // An inactive bus still has an entry and an arrangement. That keeps the index of a state equal
    // to that of its bus.
    EXPECT_FALSE((*states)[1].active);
    EXPECT_EQ((*states)[1].arrangement, 0x80000u);

    // The position of this layout in the list is not part of the rule, so it is searched for. The
    // channels of the buses lie one after the other: the main bus takes 0 and 1, and the side
    // chain starts at 2, which makes 3 in total.
    bool sideChainLayout = false;
    for (std::int32_t k = 0; k < list.GetCount(); ++k)
        if (list[k].inputBuses.GetCount() == 2)
        {
            sideChainLayout = true;
            EXPECT_EQ(list[k].inputs.GetCount(), 3);
            EXPECT_EQ(list[k].inputBuses.GetVector()[1].firstChannel, 2);
            EXPECT_EQ(list[k].inputBuses.GetVector()[1].channelCount, 1);
        }
    EXPECT_TRUE(sideChainLayout);
}

TEST(CVST3AudioProcessor, AMaximumInputChannelCountLeavesLaterBusesInactive)
{
    struct Case
    {
        std::int32_t maxInputs;
        bool sideChainActive;
    };
    // The main bus uses two channels. A limit of 2 leaves nothing for the side chain and switches
    // it off. A limit of 3 leaves one channel, which is enough to keep the two-channel side chain
    // on, and -1 sets no limit.
    for (const Case& c : {Case{2, false}, Case{-1, true}, Case{3, true}})
    {
        CFakeProcessorPlugin plugin({FakeBus{"Main", 2, true}, FakeBus{"Side", 2, true}}, Stereo());
        auto processor = MakeProcessor(plugin);
        processor->Prepare(MakeSetup(128, c.maxInputs, -1), kRate);
        // An empty optional tells a bus that was never addressed from one that was switched off. A
        // later call overwrites an earlier one, so the last state is the one checked.
        std::optional<bool> main;
        std::optional<bool> side;
        for (const ActivateBusCall& call : plugin.activateBusCalls)
            if (call.type == VST3::kAudio && call.direction == VST3::kInput)
                (call.index == 0 ? main : side) = call.state;
        ASSERT_TRUE(main && side) << c.maxInputs;
        EXPECT_TRUE(*main) << c.maxInputs;
        EXPECT_EQ(*side, c.sideChainActive) << c.maxInputs;
        // Inactive buses still count their channels.
        EXPECT_EQ(processor->GetTotalInputChannels(), 4) << c.maxInputs;
    }
}

TEST(CVST3AudioProcessor, PrepareDeactivatesSetsUpAndActivatesAgain)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo());
    plugin.latency = 32;
    auto processor = MakeProcessor(plugin);
    processor->Prepare(MakeSetup(256), kRate);
    processor->Prepare(MakeSetup(512, -1, -1), 44100.0);
    // Each Prepare deactivates first, even the very first one, because VST3 takes a new processing
    // set-up only while the component is inactive. Processing is switched off only where it was
    // on, which is why the first Prepare adds a single true to the second list.
    EXPECT_EQ(plugin.activeCalls, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(plugin.processingCalls, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(plugin.lastSetup.maxSamplesPerBlock, 512);
    EXPECT_EQ(plugin.lastSetup.processMode, VST3::kRealtime);
    EXPECT_DOUBLE_EQ(plugin.lastSetup.sampleRate, 44100.0);
    // Stop and Start are each called twice but reach the plug-in once, adding one false and one
    // true. A repeated call from the host must not be passed on.
    processor->Stop();
    processor->Stop();
    processor->Start();
    processor->Start();
    EXPECT_EQ(plugin.processingCalls, (std::vector<bool>{true, false, true, false, true}));

    DSP::CProcessSetup offline = MakeSetup(256);
    offline.offline = true;
    processor->Prepare(offline, kRate);
    EXPECT_EQ(plugin.lastSetup.processMode, VST3::kOffline);
    EXPECT_EQ(processor->GetLatency(), 32);
}

TEST(CVST3AudioProcessor, TailAndLatencyAreThePluginsAnswers)
{
    // An endless tail is reported as -1. The last value does not fit into a signed 32-bit number
    // and is limited to its maximum; converted as it is, it would turn negative and look like a
    // special value.
    const std::tuple<VST3::uint32, std::int32_t> tails[] = {
        {0, 0}, {100, 100}, {VST3::kInfiniteTail, -1}, {0x80000000u, 0x7FFFFFFF}};
    for (const auto& [tail, expected] : tails)
    {
        CFakeProcessorPlugin plugin(Stereo(), Stereo());
        plugin.tail = tail;
        plugin.latency = 17;
        auto processor = MakeProcessor(plugin);
        EXPECT_EQ(processor->GetTailLength(), expected) << tail;
        EXPECT_EQ(processor->GetLatency(), 17);
        plugin.latency = 18; // asked again every time
        EXPECT_EQ(processor->GetLatency(), 18);
    }
}

// ---- life cycle and failures ----

TEST(CVST3AudioProcessor, WithoutProcessorNothingReachesThePlugin)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}});
    // The component and the controller are there and only the processor interface is null. The
    // component must still not be activated, as there is nothing to process with.
    CVST3AudioProcessor processor(nullptr, static_cast<VST3::IComponent*>(&plugin),
                                  static_cast<VST3::IEditController*>(&plugin));
    EXPECT_EQ(processor.GetTailLength(), 0);
    EXPECT_EQ(processor.GetLatency(), 0);
    EXPECT_EQ(processor.GetIOConfigurations().configurations.GetCount(), 0);
    processor.Prepare(MakeSetup(128), kRate);
    EXPECT_TRUE(plugin.activeCalls.empty());
    CTestAudioBuffers in(2, 128);
    CTestAudioBuffers out(2, 128, false, 3.0f);
    processor.Process(Block(&in, &out, 128));
    EXPECT_EQ(plugin.ProcessCount(), 0);
    // This differs from a block before Prepare, which writes silence: with no processor at all,
    // the host's buffers are not touched.
    EXPECT_EQ(out.At(1, 127), 3.0f) << "outputs are left as they are";
    // The parameters still work on the controller.
    EXPECT_EQ(processor.GetParameters().GetCount(), 1);
}

TEST(CVST3AudioProcessor, ABlockBeforePrepareIsSilentAndNeverCallsThePlugin)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo());
    auto processor = MakeProcessor(plugin);
    CTestAudioBuffers in(2, 64);
    // The outputs start at 5, so the zeros checked below must have been written by Process.
    CTestAudioBuffers out(2, 64, false, 5.0f);
    Ramp(in, 2, 64);
    processor->Process(Block(&in, &out, 64));
    EXPECT_EQ(plugin.ProcessCount(), 0);
    for (std::int32_t t = 0; t < 64; ++t)
        ASSERT_EQ(out.At(0, t), 0.0f);
}

TEST(CVST3AudioProcessor, ReleaseInterfacesGivesEveryReferenceBackAndDeactivatesFirst)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}, {5, kAutomate | VST3::ParameterInfo::kIsBypass, 1}});
    // The count before the processor exists is the one that must be reached again, both after
    // ReleaseInterfaces and after the destructor.
    const int before = plugin.RefCount();
    auto processor = MakeProcessor(plugin);
    EXPECT_GT(plugin.RefCount(), before);
    processor->Prepare(MakeSetup(64), kRate);
    processor->ReleaseInterfaces();
    EXPECT_EQ(plugin.RefCount(), before);
    // The last calls are what matters: the plug-in must have been stopped and deactivated while
    // the references were still held, since nothing can be called once they are gone.
    EXPECT_FALSE(plugin.activeCalls.back());
    EXPECT_FALSE(plugin.processingCalls.back());

    // A second release must change nothing. After it the object stays usable: latency is 0, and
    // Process, SetBypass and SetParameterValue return without reaching the plug-in.
    processor->ReleaseInterfaces();
    EXPECT_EQ(plugin.RefCount(), before);
    EXPECT_EQ(processor->GetLatency(), 0);
    CTestAudioBuffers in(2, 64);
    CTestAudioBuffers out(2, 64);
    processor->Process(Block(&in, &out, 64));
    processor->SetBypass(true);
    processor->SetParameterValue(0, 1.0);
    EXPECT_EQ(plugin.ProcessCount(), 0);
    EXPECT_DOUBLE_EQ(plugin.ValueOf(0), 0.0);
    // The destructor must not give back references that are already released, or the count would
    // fall below where it began.
    processor.reset();
    EXPECT_EQ(plugin.RefCount(), before);
}

TEST(CVST3AudioProcessor, SetParameterValueIgnoresIndexesOutsideTheParameters)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}, {11, 0}});
    auto processor = MakeProcessor(plugin);
    // The parameter with no flags is left out of the list, so one of the two remains. Index 1 is
    // therefore out of range, although the plug-in has a second parameter, and must not reach it.
    ASSERT_EQ(processor->GetParameters().GetCount(), 1);
    for (std::int32_t index : {-1, 1, 2})
        processor->SetParameterValue(index, 0.9);
    EXPECT_DOUBLE_EQ(plugin.ValueOf(0), 0.0);
    EXPECT_DOUBLE_EQ(plugin.ValueOf(1), 0.0);
    processor->SetParameterValue(0, 0.9);
    EXPECT_DOUBLE_EQ(plugin.ValueOf(0), 0.9);
}

// ---- idle timer, threads and allocation ----

// Blocks of 64 frames from a thread of its own, as a host's audio thread calls them, until
// the object goes.
class CBlocksOnAThread
{
public:
    // The thread starts inside the initialiser and calls Process straight away, so the processor
    // must be prepared before and outlive this object. The buffers belong to the thread and are
    // not shared with the test.
    CBlocksOnAThread(CVST3AudioProcessor& processor, std::chrono::milliseconds pause)
        : m_Thread([this, &processor, pause] {
              CTestAudioBuffers in(2, 64);
              CTestAudioBuffers out(2, 64);
              while (!m_Stop.load())
              {
                  processor.Process(Block(&in, &out, 64));
                  std::this_thread::sleep_for(pause);
              }
          })
    {
    }
    // The join guarantees that no Process call is still running after the scope ends. The cases
    // depend on that when they call Process themselves afterwards.
    ~CBlocksOnAThread()
    {
        m_Stop = true;
        m_Thread.join();
    }

private:
    // Declared before the thread on purpose: members are initialised in this order, and the thread
    // reads the flag as soon as it starts.
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts. A limit of zero tests the condition once.
    return condition();
}

// Set up, one block from the host, and then no more calls: after its idle timeout the timer
// brings the edits.
void PrepareAndProcessOneBlock(CVST3AudioProcessor& processor)
{
    processor.Prepare(MakeSetup(64), kRate);
    // The buffers are gone when this function returns, so the timer's later calls cannot use them.
    // They have to manage without samples.
    CTestAudioBuffers in(2, 64);
    CTestAudioBuffers out(2, 64);
    processor.Process(Block(&in, &out, 64));
}

TEST(CVST3AudioProcessor, WhileTheHostIsAwayParameterChangesArriveByEmptyCallsAlongsideProcess)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}});
    auto processor = MakeProcessor(plugin);
    processor->Prepare(MakeSetup(64), kRate);
    CTestAudioBuffers in(2, 64);
    CTestAudioBuffers out(2, 64);
    processor->Process(Block(&in, &out, 64));
    // Drops the host's own block, so whatever is recorded from here on was sent by the timer.
    plugin.ClearCalls();

    // The host stops calling; a change through the parameters still arrives.
    processor->GetParameters().GetAdapter(0)->SetValue(0.75);
    double received = 0.0;
    // The fake records the value before the call itself: wait for both.
    ASSERT_TRUE(WaitFor([&] { return plugin.ReceivedValue(10, received) && received == 0.75 && !plugin.Calls().empty(); },
                        std::chrono::seconds(10)));
    const auto calls = plugin.Calls();
    ASSERT_FALSE(calls.empty());
    const RecordedCall& call = calls.back();
    EXPECT_EQ(call.numSamples, 0);
    // The buses are described as usual, with two channels, but without sample pointers. There is
    // no transport to ask either, so system time is the only thing marked valid in the context.
    EXPECT_EQ(call.inputChannels, std::vector<VST3::int32>{2});
    EXPECT_TRUE(call.nullChannelPointers);
    EXPECT_FALSE(call.hadOutputEvents);
    ASSERT_TRUE(call.hadContext);
    EXPECT_EQ(call.context.state, static_cast<VST3::uint32>(VST3::ProcessContext::kSystemTimeValid));
    EXPECT_DOUBLE_EQ(call.context.sampleRate, kRate);

    // The host comes back on its own thread while the model keeps editing and the timer
    // keeps ticking; every value ends up at the plug-in.
    {
        // The inner scope ends the audio thread before the final check. Edits, host blocks and
        // timer calls overlap here, so the number of calls is not predictable and only the last
        // value is compared.
        CBlocksOnAThread audio(*processor, std::chrono::milliseconds(2));
        for (int k = 1; k <= 100; ++k)
        {
            processor->GetParameters().GetAdapter(0)->SetValue(k / 100.0 - 0.005);
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
    // The thread may have stopped before it picked up the last edit. This block delivers what is
    // left, and the last edit is 100 / 100 - 0.005 = 0.995.
    processor->Process(Block(&in, &out, 64));
    ASSERT_TRUE(plugin.ReceivedValue(10, received));
    EXPECT_DOUBLE_EQ(received, 0.995);
}

TEST(CVST3AudioProcessor, ValuesReadBackWhileTheAudioThreadRunsLoseNoLaterEdit)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate, 0, VST3::kRootUnitId, 0.5}});
    // Two threads produce many calls, so the full record is switched off. ReceivedValue does not
    // need it.
    plugin.record = false;
    auto processor = MakeProcessor(plugin);
    CVST3ComponentHandler* handler = new CVST3ComponentHandler(&processor->GetParameters());
    processor->Prepare(MakeSetup(64), kRate);
    // The plug-in keeps changing its values itself while the model keeps editing.
    {
        CBlocksOnAThread audio(*processor, std::chrono::milliseconds(1));
        for (int k = 1; k <= 100; ++k)
        {
            // The plug-in's own values end at 0.5 and the model's edits at 0.995, so the final
            // value shows which side won. In each round the read-back comes before the edit, so
            // the edit is the later one and must not be overwritten by it.
            plugin.SetValueDirect(0, k / 200.0);
            handler->restartComponent(VST3::kParamValuesChanged);
            processor->GetParameters().GetAdapter(0)->SetValue(k / 100.0 - 0.005);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    CTestAudioBuffers in(2, 64);
    CTestAudioBuffers out(2, 64);
    processor->Process(Block(&in, &out, 64));
    double received = -1.0;
    ASSERT_TRUE(plugin.ReceivedValue(10, received));
    EXPECT_DOUBLE_EQ(received, 0.995);
    handler->Disconnect();
    handler->release();
}

// ---- flushing before the state is read ----

TEST(CVST3AudioProcessor, AFlushBringsEditsToAPluginTheHostIsNotCallingAsTheModuleTakesThem)
{
    struct Case
    {
        const char* name;
        bool takesChangesWithoutSamples;
        // Sample counts of the calls each flush makes.
        std::vector<VST3::int32> firstFlush;
        std::vector<VST3::int32> secondFlush;
    };
    // The module that drops changes is first tried with no samples and then with one, hence two
    // calls. The second flush remembers the outcome and makes only the call with one sample.
    const Case cases[] = {
        {"takes changes without samples", true, {0}, {0}},
        // Found out once by its state; later flushes go straight to one sample of silence.
        {"drops changes without samples", false, {0, 1}, {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}, {20, kAutomate}});
        plugin.takesChangesWithoutSamples = c.takesChangesWithoutSamples;
        auto processor = MakeProcessor(plugin);
        processor->Prepare(MakeSetup(64), kRate);
        double received = 0.0;
        for (const auto& [value, expected] : {std::pair{0.25, &c.firstFlush}, std::pair{0.75, &c.secondFlush}})
        {
            plugin.ClearCalls();
            processor->GetParameters().GetAdapter(1)->SetValue(value);
            processor->FlushParameterChanges();
            // There is no waiting here: the value has to be at the plug-in by the time the flush
            // returns.
            ASSERT_TRUE(plugin.ReceivedValue(20, received));
            EXPECT_DOUBLE_EQ(received, value);
            const auto calls = plugin.Calls();
            std::vector<VST3::int32> samples;
            for (const RecordedCall& call : calls)
                samples.push_back(call.numSamples);
            EXPECT_EQ(samples, *expected);
            for (const RecordedCall& call : calls)
            {
                // When the first attempt is dropped, the second call must carry the point again,
                // so both recorded calls are expected to have it.
                EXPECT_EQ(PointsOf(call, 20).size(), 1u);
                EXPECT_TRUE(PointsOf(call, 10).empty()) << "an unchanged parameter is not sent";
                for (const auto& input : call.inputs)
                    for (float sample : input)
                        EXPECT_EQ(sample, 0.0f) << "the sample a flush needs is silence";
            }
        }
        // Nothing left to bring: no call.
        plugin.ClearCalls();
        processor->FlushParameterChanges();
        EXPECT_TRUE(plugin.Calls().empty());
    }
}

TEST(CVST3AudioProcessor, AFlushCallsNoPluginThatIsNotSetUpOrIsStopped)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}});
    auto processor = MakeProcessor(plugin);
    // The edit is made once and never repeated. It has to survive a flush before Prepare and
    // another while stopped, and arrive with the one after Start.
    processor->GetParameters().GetAdapter(0)->SetValue(0.5);
    processor->FlushParameterChanges();
    EXPECT_EQ(plugin.ProcessCount(), 0) << "before Prepare";
    processor->Prepare(MakeSetup(64), kRate);
    processor->Stop();
    processor->FlushParameterChanges();
    EXPECT_EQ(plugin.ProcessCount(), 0) << "stopped";
    // Started again, the edit waits for it.
    processor->Start();
    processor->FlushParameterChanges();
    double received = 0.0;
    ASSERT_TRUE(plugin.ReceivedValue(10, received));
    EXPECT_DOUBLE_EQ(received, 0.5);
}

TEST(CVST3AudioProcessor, EditsFlushedWhileTheAudioThreadRunsHaveReachedThePluginWhenTheFlushReturns)
{
    for (const bool takesChangesWithoutSamples : {true, false})
    {
        SCOPED_TRACE(takesChangesWithoutSamples ? "takes changes without samples" : "drops them");
        CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}});
        plugin.takesChangesWithoutSamples = takesChangesWithoutSamples;
        plugin.record = false;
        auto processor = MakeProcessor(plugin);
        processor->Prepare(MakeSetup(64), kRate);
        // Declared after the processor, so it is destroyed first. The thread is joined before the
        // processor goes, even when a failed assertion leaves the scope early.
        CBlocksOnAThread audio(*processor, std::chrono::milliseconds(1));
        for (int k = 1; k <= 40; ++k)
        {
            // The values run from 0.02 to 0.8 and do not repeat, so an earlier edit cannot pass
            // for the current one. It does not matter whether the audio thread or the flush
            // carried the value, as long as it has arrived on return.
            const double value = k / 50.0;
            processor->GetParameters().GetAdapter(0)->SetValue(value);
            processor->FlushParameterChanges();
            double received = -1.0;
            ASSERT_TRUE(plugin.ReceivedValue(10, received));
            ASSERT_DOUBLE_EQ(received, value) << "edit " << k;
        }
    }
}

TEST(CVST3AudioProcessor, WhatTheTimerSentToAModuleThatDropsItIsSentAgainByTheNextFlush)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}});
    plugin.takesChangesWithoutSamples = false;
    auto processor = MakeProcessor(plugin);
    PrepareAndProcessOneBlock(*processor);
    plugin.ClearCalls();
    // The host goes away; the timer sends the edit without samples, which the module drops.
    processor->GetParameters().GetAdapter(0)->SetValue(0.625);
    // Waits for a call and not for a value, because this module never takes one from a call
    // without samples. The flush that follows must not treat the timer's attempt as delivered.
    ASSERT_TRUE(WaitFor([&] { return !plugin.Calls().empty(); }, std::chrono::seconds(10)));
    double received = 0.0;
    EXPECT_FALSE(plugin.ReceivedValue(10, received));
    processor->FlushParameterChanges();
    ASSERT_TRUE(plugin.ReceivedValue(10, received));
    EXPECT_DOUBLE_EQ(received, 0.625);
}

TEST(CVST3AudioProcessor, AnEditTheTimerSentAndThatIsTakenBackStillReachesThePlugin)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(), {{10, kAutomate}});
    auto processor = MakeProcessor(plugin);
    PrepareAndProcessOneBlock(*processor);
    // The host goes away; the timer brings the edit.
    processor->GetParameters().GetAdapter(0)->SetValue(0.5);
    double received = 0.0;
    ASSERT_TRUE(WaitFor([&] { return plugin.ReceivedValue(10, received) && received == 0.5; }, std::chrono::seconds(10)));
    // Back to the value the last block sent: the plug-in must hear it too.
    processor->GetParameters().GetAdapter(0)->SetValue(0.0);
    processor->FlushParameterChanges();
    ASSERT_TRUE(plugin.ReceivedValue(10, received));
    EXPECT_DOUBLE_EQ(received, 0.0);
}

TEST(CVST3AudioProcessor, ProcessAllocatesNothing)
{
    CFakeProcessorPlugin plugin(Stereo(), Stereo(),
                                {{10, kAutomate}, {20, kAutomate},
                                 {40, kAutomate | VST3::ParameterInfo::kIsProgramChange, 7}});
    plugin.midiMap[{0, 7}] = 20;
    // Calls 0 to 2 are the first block's slices, 3 to 5 the measured one's.
    plugin.scheduledOutput.push_back({1, NoteOnEvent(0, 64, 1.0f, 10)});
    plugin.scheduledOutput.push_back({4, NoteOnEvent(0, 65, 1.0f, 10)});
    // Recording would allocate inside the measured call and spoil the count.
    plugin.record = false;
    // Gives the bypassed run a delay to work with, so that path is measured too.
    plugin.latency = 16;
    auto processor = MakeProcessor(plugin);
    processor->Prepare(MakeSetup(-1), kRate);

    CTestAudioBuffers in(2, 3000);
    CTestAudioBuffers out(2, 3000, true); // strided: through the scratch streams
    Ramp(in, 2, 3000);
    // The messages take different ways through the processor: a note event, a mapped controller, a
    // program change and a bend with no mapping. They are spread over the three slices at 10, 1500
    // and from 2500 on.
    CMIDIList midi;
    midi.Add({0x90, 60, 100}, 10.0);
    midi.Add({0xB0, 7, 64}, 1500.0);
    midi.Add({0xC0, 3}, 2500.0);
    midi.Add({0xE0, 0, 64}, 2600.0);
    CCollectingMIDITarget target;
    CTransport transport;
    DSP::CProcessData data = Block(&in, &out, 3000);
    data.midiInput = &midi;
    data.midiOutput = &target;
    data.transport = &transport;
    processor->SetParameterValue(0, 0.1);
    processor->Process(data); // grows the scratch streams to the block once

    for (bool bypassed : {false, true})
    {
        // The state and the value are set outside the counted scope, as only Process has to do
        // without allocation.
        processor->SetBypass(bypassed);
        processor->SetParameterValue(0, bypassed ? 0.3 : 0.2);
        // Cleared so that the check after the measurement proves this very block passed MIDI on:
        // the plug-in's scheduled note while processing, the host's messages while bypassed.
        target.received.clear();
        std::size_t count = 0;
        {
            Corvel::Test::CAllocationCounter counter;
            processor->Process(data);
            // Read while the counter is still alive and before the expectations run, since those
            // may allocate themselves.
            count = counter.GetCount();
        }
        EXPECT_EQ(count, 0u) << (bypassed ? "bypassed" : "processing");
        EXPECT_FALSE(target.received.empty());
    }
    double received = 0.0;
    ASSERT_TRUE(plugin.ReceivedValue(10, received));
    // 0.3 was set during the bypassed run, so changes reach the plug-in there too, and without an
    // allocation.
    EXPECT_DOUBLE_EQ(received, 0.3);
}

} // namespace
} // namespace Corvel::Audio::VST3Host

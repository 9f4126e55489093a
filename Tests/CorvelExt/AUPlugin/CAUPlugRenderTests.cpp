/*
 * Renders blocks through the wrapper and compares what the filter was given and what the host got
 * back. CAUPlugFixture plays the host: Render asks the unit for a block in CHostBuffers, and the
 * unit pulls its input from the fixture. The probe filter behind fixture.filter records the
 * channel views, events and tempo it receives and counts signal and silent blocks. A test sets
 * gains, latency, tail or outgoing events on the filter, renders, and then reads these records.
 * The bit-exact test takes its expected samples from ReferenceBlock, which drives a second core by
 * hand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "Audio/MIDI/CMIDICCMessage.h"
#include "Audio/Plugin/CMIDIController.h"
#include "Tests/CorvelExt/AUPlugin/AUPlugLayouts.h"
#include "Tests/CorvelExt/AUPlugin/AUPlugTestFixture.h"
#include "Tests/Support/CountingAllocator.h"

namespace CorvelExt::AUPlugin
{
namespace
{

using namespace TestSupport;
using Corvel::Audio::DSP::CProcessInfo;
namespace DSP = Corvel::Audio::DSP;
namespace Plugin = Corvel::Audio::Plugin;

// Has to stay within CAUPlugFixture::kMaxFrames, since longer blocks are refused. The MIDI tests
// also use it to keep event offsets inside the block.
constexpr UInt32 kFrames = 256;

// The same block run through a core of its own, straight through its bypass manager, as
// the wrapper's core would run it without any host in between.
std::vector<std::vector<float>> ReferenceBlock(const float (&gains)[2], double firstFrame)
{
    // Settings and loop are declared ahead of the core that is given them, so they are destroyed
    // after it.
    Plugin::TestSupport::CTestStaticSettings settings;
    Corvel::System::CMessageLoop loop;
    auto* filter = new CAUProbeFilter(CFixtureConfig::DefaultFilter(), CProcessInfo(2));
    filter->gains[0] = gains[0];
    filter->gains[1] = gains[1];
    Plugin::CAudioPluginSetup setup;
    setup.mainFilter = filter;
    Plugin::CAudioPluginInternalsServices services;
    services.loop = &loop;
    Plugin::TestSupport::CRecordingInternals core(setup, "AU", settings, services);
    // The core needs the same limits, channel counts and rate as the fixture's, or a comparison of
    // bits would mean nothing.
    DSP::CProcessSetup processSetup;
    processSetup.maxBlockSize = static_cast<std::int32_t>(CAUPlugFixture::kMaxFrames);
    processSetup.ioConfigurationIndex = -1;
    processSetup.inputCount = 2;
    processSetup.outputCount = 2;
    core.PrepareProcessing(processSetup, CAUPlugFixture::kRate);

    DSP::TestSupport::CTestAudioBuffers inputs(2, kFrames);
    DSP::TestSupport::CTestAudioBuffers outputs(2, kFrames);
    // The sine is computed from the absolute frame, so firstFrame selects which block of the
    // host's stream is reproduced: 256 gives the second block of 256 frames.
    for (UInt32 c = 0; c < 2; ++c)
        for (UInt32 f = 0; f < kFrames; ++f)
            inputs.At(static_cast<std::int32_t>(c), static_cast<std::int32_t>(f)) =
                SineSample(c, firstFrame + f, CAUPlugFixture::kRate);
    const auto n = static_cast<std::int32_t>(kFrames);
    // Begin and end enclose the block. Pending changes are applied before processing because their
    // result, the variations, is part of the data handed to the filter.
    core.BeginAudioBlock();
    core.AdvanceTimers(n);
    core.GetBypassManager().SetBypass(false);
    DSP::CProcessData data;
    data.inputs = &inputs.Streams();
    data.outputs = &outputs.Streams();
    data.sampleCount = n;
    data.variations = core.ApplyPendingChanges(n);
    core.GetBypassManager().ProcessBlockNoSilenceCheck(data);
    core.AdvanceOutputTimers(n);
    core.PostProcessBlock();
    core.EndAudioBlock(n);

    // Copied out, as the buffers end with this function.
    std::vector<std::vector<float>> result(2, std::vector<float>(kFrames));
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t f = 0; f < n; ++f)
            result[static_cast<std::size_t>(c)][static_cast<std::size_t>(f)] = outputs.At(c, f);
    return result;
}

TEST(CAUPlugRender, InterleavedStereoIsViewedInPlaceAndMatchesTheCoreBitForBit)
{
    // Both buffer layouts have to give the same samples; what differs is how the filter sees the
    // input.
    for (bool interleaved : {true, false})
    {
        SCOPED_TRACE(interleaved ? "interleaved" : "one buffer per channel");
        CAUPlugFixture fixture;
        ASSERT_EQ(fixture.openStatus, noErr);
        // The gains differ in size and sign, so swapped or doubled channels cannot match the
        // reference.
        fixture.filter->gains[0] = 0.5f;
        fixture.filter->gains[1] = -0.25f;
        ASSERT_EQ(fixture.Start(2, 2, interleaved), noErr);

        CHostBuffers out(2, kFrames, interleaved);
        // A block in, so that the sine does not start at its zero crossing.
        ASSERT_EQ(fixture.Render(out), noErr);
        // The second block overwrites the first in the buffers, so the comparison below covers
        // frames 256 to 511.
        ASSERT_EQ(fixture.Render(out), noErr);
        EXPECT_EQ(fixture.filter->signalBlocks, 2);
        EXPECT_EQ(fixture.filter->silentBlocks, 0);
        ASSERT_EQ(fixture.filter->inputChannels, 2);
        ASSERT_EQ(fixture.filter->outputChannels, 2);
        for (std::int32_t c = 0; c < 2; ++c)
        {
            // Interleaved, channel 1 starts one sample in and moves two samples per frame; with
            // separate buffers each channel starts at 0 and moves by one.
            EXPECT_EQ(fixture.filter->inputOffsets[c], interleaved ? c : 0) << "channel " << c;
            EXPECT_EQ(fixture.filter->inputStrides[c], interleaved ? 2 : 1) << "channel " << c;
            EXPECT_FALSE(fixture.filter->inputSilent[c]);
        }
        if (interleaved)
        {
            // The second channel starts one float after the first, which holds when both point
            // into the same interleaved buffer and nothing was copied apart.
            EXPECT_EQ(fixture.filter->inputData[0] + 1, fixture.filter->inputData[1])
                << "one host buffer, two views";
        }

        const float gains[2] = {0.5f, -0.25f};
        // The reference runs this one block without the earlier one, so the match relies on a
        // filter whose output does not depend on previous blocks.
        const std::vector<std::vector<float>> expected = ReferenceBlock(gains, kFrames);
        for (UInt32 c = 0; c < 2; ++c)
            for (UInt32 f = 0; f < kFrames; ++f)
            {
                const float got = out.At(c, f);
                const float want = expected[c][f];
                // Compares bits, since == would accept -0.0 for 0.0, which a negative gain can
                // produce.
                ASSERT_EQ(std::memcmp(&got, &want, sizeof(float)), 0)
                    << "channel " << c << " frame " << f << ": " << got << " vs " << want;
            }
        EXPECT_EQ(fixture.lastFlags & kAudioUnitRenderAction_OutputIsSilence, 0u);
    }
}

TEST(CAUPlugRender, SameTimeStampIsProcessedOnce)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    CHostBuffers out(2, kFrames, true);
    ASSERT_EQ(fixture.Render(out, 0, 1000.0), noErr);
    // A host may ask for the same moment again, for instance once per output bus, so the repeat
    // must neither run the filter nor pull the input a second time.
    ASSERT_EQ(fixture.Render(out, 0, 1000.0), noErr);
    EXPECT_EQ(fixture.filter->signalBlocks + fixture.filter->silentBlocks, 1);
    EXPECT_EQ(fixture.inputPulls.load(), 1);
    // 1000 + 256 frames is where the next block starts.
    ASSERT_EQ(fixture.Render(out, 0, 1256.0), noErr);
    EXPECT_EQ(fixture.filter->signalBlocks + fixture.filter->silentBlocks, 2);
}

TEST(CAUPlugRender, UnfedOrSilentInputTakesTheSilentPath)
{
    struct CCase
    {
        const char* name;
        bool feed;
        bool silentInput;
        bool failInput;
        std::int32_t stride;
    };
    // A stride of 0 makes every frame read the same sample, which is how an input without data is
    // presented. An input that reports silence did deliver a buffer, so its interleaved stride of
    // 2 remains.
    const CCase cases[] = {
        {"no input connected", false, false, false, 0},
        {"input reports silence", true, true, false, 2},
        {"input pull fails", true, false, true, 0},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAUPlugFixture fixture;
        fixture.silentInput = c.silentInput;
        fixture.failInput = c.failInput;
        ASSERT_EQ(fixture.Start(2, 2, true, c.feed), noErr);
        CHostBuffers out(2, kFrames, true);
        // The failed pull is not passed on to the host: the render succeeds and the filter runs on
        // silence.
        ASSERT_EQ(fixture.Render(out), noErr);
        EXPECT_EQ(fixture.filter->silentBlocks, 1);
        EXPECT_EQ(fixture.filter->signalBlocks, 0);
        for (std::int32_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_TRUE(fixture.filter->inputSilent[ch]);
            EXPECT_EQ(fixture.filter->inputStrides[ch], c.stride);
        }
    }
}

// A configuration of one output bus and a second output element (another configuration
// has two buses): the second bus is not the configuration's.
CFixtureConfig TwoOutputElements()
{
    CFixtureConfig config;
    // The second layout brings in output element 1, "Aux", while the unit runs with two channels
    // in and two out.
    config.layouts =
        MakeSet(MakeCounts(2, 2), {MakeCounts(2, 2), MakeLayout({{2, "In"}}, {{1, "Main"}, {2, "Aux"}})});
    return config;
}

TEST(CAUPlugRender, BusBeyondTheConfigurationComesBackSilent)
{
    // The host may ask for its buses in either order, and both orders have to give the same
    // result.
    for (bool firstBusZero : {true, false})
    {
        SCOPED_TRACE(firstBusZero ? "after bus 0" : "as the first bus of its time stamp");
        CAUPlugFixture fixture(TwoOutputElements());
        ASSERT_EQ(fixture.openStatus, noErr);
        // Output element 1 gets its format before Start, in the same way as in the small-buffer
        // test below.
        ASSERT_EQ(fixture.SetFormat(kAudioUnitScope_Output, 1, 2, true), noErr);
        ASSERT_EQ(fixture.Start(), noErr);

        CHostBuffers main(2, kFrames, true);
        CHostBuffers aux(2, kFrames, true);
        // Filled with a nonzero value, so that silence has to be written and cannot be what the
        // buffer held before.
        aux.Fill(0.75f);
        if (firstBusZero)
        {
            ASSERT_EQ(fixture.Render(main, 0, 0.0), noErr);
        }
        ASSERT_EQ(fixture.Render(aux, 1, 0.0), noErr);
        // 0x10 is the bit of the silence flag itself, so the masked value is compared with the
        // flag being set.
        EXPECT_EQ(fixture.lastFlags & kAudioUnitRenderAction_OutputIsSilence, 0x10u);
        for (UInt32 c = 0; c < 2; ++c)
            for (UInt32 f = 0; f < kFrames; ++f)
                ASSERT_EQ(aux.At(c, f), 0.0f) << "channel " << c << " frame " << f;
        // Asked first, bus 1 still gets the block processed; asked after bus 0, it does not run it
        // again.
        EXPECT_EQ(fixture.filter->signalBlocks, 1) << "one block per time stamp";
    }
}

TEST(CAUPlugRender, MIDIProcessorRendersOnSilentInputsAndScratchOutputs)
{
    CFixtureConfig config;
    config.type = kAudioUnitType_MIDIProcessor;
    CAUPlugFixture fixture(config);
    ASSERT_EQ(fixture.openStatus, noErr);
    fixture.filter->gains[0] = 3.0f;
    ASSERT_EQ(fixture.Start(), noErr);
    CHostBuffers out(2, kFrames, true);
    ASSERT_EQ(fixture.Render(out), noErr);
    EXPECT_EQ(fixture.inputPulls.load(), 0) << "a MIDI processor pulls no audio";
    // The sum is checked because either path would do; what matters is that the filter runs once
    // even without audio input.
    EXPECT_EQ(fixture.filter->silentBlocks + fixture.filter->signalBlocks, 1);
    // Stride 0 again marks inputs that have no host data behind them.
    for (std::int32_t c = 0; c < 2; ++c)
        EXPECT_EQ(fixture.filter->inputStrides[c], 0);
}

TEST(CAUPlugRender, BlockLongerThanTheMaximumIsRefused)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    // One frame over the limit, the shortest block that has to be refused.
    CHostBuffers out(2, CAUPlugFixture::kMaxFrames + 1, true);
    EXPECT_EQ(fixture.Render(out), kAudioUnitErr_TooManyFramesToProcess);
    // The refusal comes before the filter sees anything.
    EXPECT_EQ(fixture.filter->signalBlocks + fixture.filter->silentBlocks, 0);
    // The block that failed left the processing lock free: the next one runs.
    CHostBuffers fits(2, kFrames, true);
    EXPECT_EQ(fixture.Render(fits), noErr);
    EXPECT_EQ(fixture.filter->signalBlocks, 1);
}

TEST(CAUPlugRender, TooSmallHostBufferIsNotWrittenPastItsEnd)
{
    // In place (one output element) and over the host's own buffers (two elements).
    for (bool inPlace : {true, false})
    {
        SCOPED_TRACE(inPlace ? "in place" : "host buffers");
        // The number of output elements selects the path: the default configuration has one,
        // TwoOutputElements has two.
        CAUPlugFixture fixture(inPlace ? CFixtureConfig() : TwoOutputElements());
        if (!inPlace)
        {
            ASSERT_EQ(fixture.SetFormat(kAudioUnitScope_Output, 1, 2, true), noErr);
        }
        ASSERT_EQ(fixture.Start(2, 2, true), noErr);
        // The host claims a stereo block but its buffer holds half of it, and not a
        // sample more: a write past it is a heap overflow the sanitizer reports.
        std::vector<float> memory(kFrames, 9.0f);
        // Built from 64-bit words for the alignment that the pointer in the list needs; dividing
        // by 8 and adding 1 rounds up to enough words.
        std::vector<std::uint64_t> storage(AudioBufferListSize(1) / 8 + 1);
        auto& list = *reinterpret_cast<AudioBufferList*>(storage.data());
        list.mNumberBuffers = 1;
        // The byte size is honest: 256 floats are 1024 bytes, while 256 stereo frames would need
        // 2048. The wrapper has to go by this size and not by the frame count.
        list.mBuffers[0] = AudioBuffer{2, static_cast<UInt32>(memory.size() * sizeof(float)), memory.data()};
        AudioTimeStamp stamp{};
        // Marks the sample time of 0 as valid; the fixture's Render is not used here, so the stamp
        // is filled in by hand.
        stamp.mFlags = kAudioTimeStampSampleTimeValid;
        AudioUnitRenderActionFlags flags = 0;
        // The short buffer is no error: the filter still processes the whole block and the host
        // gets what fits.
        EXPECT_EQ(AudioUnitRender(fixture.unit, &flags, &stamp, 0, kFrames, &list), noErr);
        EXPECT_EQ(fixture.filter->signalBlocks, 1);
    }
}

TEST(CAUPlugRender, LatencyChangeIsReportedOnceAndTailFollowsTheFilter)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    static std::atomic<int> latencyNotes{0};
    latencyNotes = 0;
    auto listener = [](void*, AudioUnit, AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement)
    {
        // Counts the global scope alone, where the wrapper's latency is read further down.
        if (id == kAudioUnitProperty_Latency && scope == kAudioUnitScope_Global)
            ++latencyNotes;
    };
    ASSERT_EQ(AudioUnitAddPropertyListener(fixture.unit, kAudioUnitProperty_Latency, listener, nullptr),
              noErr);
    CHostBuffers out(2, kFrames, true);
    ASSERT_EQ(fixture.Render(out), noErr);
    // Rendering with an unchanged latency sends no notice.
    EXPECT_EQ(latencyNotes.load(), 0);

    fixture.filter->latency = 480;
    fixture.filter->tail = 4800;
    // Four blocks with the same new latency, so a notice per block would count 4 and not 1.
    for (int k = 0; k < 4; ++k)
        ASSERT_EQ(fixture.Render(out), noErr);
    EXPECT_EQ(latencyNotes.load(), 1);

    struct CCase
    {
        AudioUnitPropertyID id;
        Float64 seconds;
    };
    // The filter counts samples and the host reads seconds: at 48000 per second, 480 samples are
    // 0.01 s and 4800 are 0.1 s.
    for (const CCase& c : {CCase{kAudioUnitProperty_Latency, 0.01}, CCase{kAudioUnitProperty_TailTime, 0.1}})
    {
        Float64 value = -1.0;
        UInt32 size = sizeof(value);
        ASSERT_EQ(AudioUnitGetProperty(fixture.unit, c.id, kAudioUnitScope_Global, 0, &value, &size), noErr);
        EXPECT_DOUBLE_EQ(value, c.seconds) << "property " << c.id;
    }

    // A negative tail stands for one that never ends. The wrapper takes it over with the next
    // block and gives the host a large finite time for it.
    fixture.filter->tail = -1;
    ASSERT_EQ(fixture.Render(out), noErr);
    EXPECT_DOUBLE_EQ(fixture.plug->GetTailTime(), 86401.0) << "an endless tail";
    EXPECT_TRUE(fixture.plug->SupportsTail());
    AudioUnitRemovePropertyListenerWithUserData(fixture.unit, kAudioUnitProperty_Latency, listener, nullptr);
}

TEST(CAUPlugRender, TransportComesFromTheHostsCallbacks)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    struct CHost
    {
        static OSStatus BeatAndTempo(void*, Float64* beat, Float64* tempo)
        {
            *beat = 8.0;
            *tempo = 123.0;
            return noErr;
        }
    };
    // The other callbacks stay null, so the wrapper has to manage with a host that offers beat and
    // tempo alone.
    HostCallbackInfo callbacks{};
    callbacks.beatAndTempoProc = &CHost::BeatAndTempo;
    ASSERT_EQ(AudioUnitSetProperty(fixture.unit, kAudioUnitProperty_HostCallbacks, kAudioUnitScope_Global, 0,
                                   &callbacks, sizeof(callbacks)),
              noErr);
    CHostBuffers out(2, kFrames, true);
    ASSERT_EQ(fixture.Render(out), noErr);
    // Compared exactly, since 123.0 is representable and nothing should be computed from it on the
    // way.
    EXPECT_EQ(fixture.filter->tempo, 123.0);
}

// ---- MIDI ------------------------------------------------------------------------------

TEST(CAUPlugRender, MIDIBeyondTheBufferReachesTheCoreButNotTheBlock)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    // Fills the buffer to its last place. Note and offset follow from k, so order and timing can
    // be checked: event 300 has note 44 and offset 44. The velocity starts at 1, as a note-on with
    // velocity 0 would count as a note-off.
    for (UInt32 k = 0; k < 2048; ++k)
        ASSERT_EQ(MusicDeviceMIDIEvent(fixture.unit, 0x90, k % 128, 1 + k % 127, k % kFrames), noErr);
    // The 2049th, a controller change: the core's last received message shows it.
    ASSERT_EQ(MusicDeviceMIDIEvent(fixture.unit, 0xB2, 7, 99, 3), noErr);
    CHostBuffers out(2, kFrames, true);
    ASSERT_EQ(fixture.Render(out), noErr);
    // The overflowing event is left out of the block, and it displaces none of the 2048 before it.
    ASSERT_EQ(fixture.filter->eventCount, 2048);
    for (std::int32_t k = 0; k < 2048; ++k)
    {
        const std::uint8_t* data = fixture.filter->events[k].GetData();
        ASSERT_EQ(data[0], 0x90);
        ASSERT_EQ(data[1], k % 128);
        ASSERT_EQ(fixture.filter->events[k].GetTime(),
                  static_cast<double>(k % static_cast<std::int32_t>(kFrames)));
    }
    const auto& last = fixture.plug->GetInternals().GetMIDIController().GetLastMessage();
    EXPECT_EQ(last.GetNumber(), 7);
    EXPECT_EQ(last.GetValue(), 99);

    // The buffer was emptied with the block.
    ASSERT_EQ(fixture.Render(out), noErr);
    EXPECT_EQ(fixture.filter->eventCount, 0);
}

TEST(CAUPlugRender, MIDIEventBytesCarryStatusAndChannel)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    // 0xE5 is pitch bend on channel index 5. A wrapper that handed on the status without its
    // channel would show 0xE0 below.
    ASSERT_EQ(MusicDeviceMIDIEvent(fixture.unit, 0xE5, 0x12, 0x40, 17), noErr);
    CHostBuffers out(2, kFrames, true);
    ASSERT_EQ(fixture.Render(out), noErr);
    ASSERT_EQ(fixture.filter->eventCount, 1);
    const auto& event = fixture.filter->events[0];
    EXPECT_EQ(event.GetData()[0], 0xE5);
    EXPECT_EQ(event.GetData()[1], 0x12);
    EXPECT_EQ(event.GetData()[2], 0x40);
    EXPECT_EQ(event.GetSize(), 3);
    // The offset within the block becomes the event's time, in samples.
    EXPECT_EQ(event.GetTime(), 17.0);
}

TEST(CAUPlugRender, MIDIOutputGoesToTheHostsCallbackAtTheBlocksTime)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    // Copies the time and the first byte of the first packet and keeps no pointers, as stamp and
    // list belong to the caller.
    struct CSent
    {
        std::vector<Float64> times;
        std::vector<Byte> firstBytes;
        static OSStatus Callback(void* user, const AudioTimeStamp* stamp, UInt32, const MIDIPacketList* list)
        {
            auto& self = *static_cast<CSent*>(user);
            self.times.push_back(stamp->mSampleTime);
            self.firstBytes.push_back(list->packet[0].data[0]);
            return noErr;
        }
    } sent;
    const AUMIDIOutputCallbackStruct callback{&CSent::Callback, &sent};
    ASSERT_EQ(AudioUnitSetProperty(fixture.unit, kAudioUnitProperty_MIDIOutputCallback,
                                   kAudioUnitScope_Global, 0, &callback, sizeof(callback)),
              noErr);
    Corvel::Audio::MIDI::CMIDIEvent event;
    event.GetData()[0] = 0x91;
    event.GetData()[1] = 60;
    event.GetData()[2] = 100;
    // The time counts from the start of the block; with the block at 4096 the host has to be told
    // 4096 + 5 = 4101.
    event.SetTime(5.0);
    fixture.filter->toSend.push_back(event);
    CHostBuffers out(2, kFrames, true);
    ASSERT_EQ(fixture.Render(out, 0, 4096.0), noErr);
    ASSERT_EQ(sent.times.size(), 1u);
    EXPECT_EQ(sent.times[0], 4101.0);
    EXPECT_EQ(sent.firstBytes[0], 0x91);
}

// MIDI delivered on another thread while blocks render: every event reaches a block,
// once and in order. The sender waits for a block after each burst, so that no more than
// two bursts ever wait for one (far below the queue's capacity). Runs under
// ThreadSanitizer.
TEST(CAUPlugRender, MIDIFromAnotherThreadReachesTheBlocksInOrder)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(), noErr);
    // More events than the buffer's 2048 places, so they cannot all wait for a single block. 3000
    // is a multiple of the burst, so the sender waits after its last event too.
    constexpr UInt32 kEvents = 3000;
    constexpr UInt32 kBurst = 200;
    std::atomic<bool> sending{true};
    std::atomic<int> blocks{0};
    std::thread sender(
        [&]
        {
            for (UInt32 k = 0; k < kEvents; ++k)
            {
                // Both data bytes together number the event: 1000 is sent as 104 and 8, and 104 +
                // 7 * 128 = 1000. A lost, doubled or swapped event therefore shows up as a
                // mismatch.
                MusicDeviceMIDIEvent(fixture.unit, 0x90, k % 128, 1 + (k / 128) % 127, 0);
                if (k % kBurst == kBurst - 1)
                {
                    // Read after the burst has been sent. A block already under way may end the
                    // wait having taken just part of it; the rest then joins the next burst, which
                    // makes two at most.
                    const int seen = blocks.load();
                    while (blocks.load() == seen)
                        std::this_thread::yield();
                }
            }
            sending = false;
        });
    std::vector<std::pair<int, int>> received;
    CHostBuffers out(2, 64, true);
    auto collect = [&]
    {
        ASSERT_EQ(fixture.Render(out), noErr);
        for (std::int32_t i = 0; i < fixture.filter->eventCount; ++i)
            received.emplace_back(fixture.filter->events[i].GetData()[1],
                                  fixture.filter->events[i].GetData()[2]);
        // Counted after the events have been copied; this is what lets the sender go on.
        ++blocks;
    };
    while (sending.load())
        collect();
    sender.join();
    // One more block after the sender has ended, for events that arrived once the last block had
    // taken its own.
    collect();
    ASSERT_EQ(received.size(), kEvents);
    for (UInt32 k = 0; k < kEvents; ++k)
    {
        // Relies on the sizes matching, which the assertion above makes sure of before received is
        // indexed.
        ASSERT_EQ(received[k].first, static_cast<int>(k % 128)) << k;
        ASSERT_EQ(received[k].second, static_cast<int>(1 + (k / 128) % 127)) << k;
    }
}

TEST(CAUPlugRender, TenThousandRendersAfterInitializeAllocateNothing)
{
    CAUPlugFixture fixture;
    ASSERT_EQ(fixture.Start(2, 2, true), noErr);
    CHostBuffers out(2, kFrames, true);
    // The first block lets one-time work (worker threads, timers) happen outside the count.
    ASSERT_EQ(fixture.Render(out), noErr);
    std::size_t allocations = 0;
    {
        // Lives in a block of its own, and the count is read before it ends. The checks stand
        // outside, so that nothing the test framework allocates is counted.
        Corvel::Test::CAllocationCounter counter;
        for (int k = 0; k < 10000; ++k)
        {
            // A note in every hundredth block puts the MIDI path under the count as well.
            if (k % 100 == 0)
                MusicDeviceMIDIEvent(fixture.unit, 0x90, 60, 100, 0);
            fixture.Render(out);
        }
        allocations = counter.GetCount();
    }
    EXPECT_EQ(allocations, 0u);
    // The status of each render is not checked in the loop; this total shows that all 10000
    // reached the filter, plus the first one.
    EXPECT_EQ(fixture.filter->signalBlocks, 10001);
}

} // namespace
} // namespace CorvelExt::AUPlugin

/*
 * Drives CAUAudioProcessor against fake Audio Units and checks both what reaches the unit and what
 * comes back. CHostedUnit registers a configuration, creates the instance, gives it to a processor
 * and keeps a pointer to the fake, whose records the tests read. Rendering tests prepare, run
 * Process on a Block made of CTestStreams and compare the outputs with the Ramp signal of the
 * inputs. The static call-backs are also called directly, as a unit would call them. The last two
 * tests run Process while another thread sends MIDI or while Prepare is called, so their order of
 * start, stop and join matters.
 */
#include "Audio/AUHost/CAUAudioProcessor.h"

#include "Audio/AUHost/CAUComponentID.h"
#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/MIDI/CMIDIEvent.h"
#include "Tests/Audio/AUHost/Fakes/CFakeAudioUnit.h"
#include "Tests/Support/CCollectingMIDITarget.h"
#include "Tests/Support/CEventCounter.h"
#include "Tests/Support/CTestTransport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Corvel::Audio::AUHost {
namespace {

using FakeAU::CFakeAudioUnit;
using FakeAU::CFakeAudioUnitConfig;
using FakeAU::FakeMIDIPacket;
using Corvel::Test::CCollectingMIDITarget;

// Every unit gets a subtype of its own, so no test sees another's registration.
OSType NextSubtype()
{
    // Atomic, so two threads that ask at once still get different numbers.
    static std::atomic<UInt32> counter{0};
    // The counter fills the low 16 bits that the two zero characters leave free, so subtypes start
    // to repeat after 65,536 units.
    return CAUComponentID::Code("Pr\0\0") | (counter.fetch_add(1) & 0xFFFFu);
}

struct CHostedUnit
{
    explicit CHostedUnit(CFakeAudioUnitConfig config)
    {
        // The subtype is set before the registration, and the same configuration is used to create
        // the instance, so both name the same component. The parameter is taken by value because
        // it is changed here.
        config.description.componentSubType = NextSubtype();
        FakeAU::RegisterFakeAudioUnit(config);
        AudioUnit unit = FakeAU::NewFakeAudioUnitInstance(config);
        // A plain pointer for looking into the unit. Nothing in this struct deletes the fake
        // through it.
        fake = CFakeAudioUnit::Find(unit);
        processor = std::make_unique<CAUAudioProcessor>(unit);
    }

    // The configuration is an index into the layouts the processor offers, and 0 is the first. A
    // maxBlockSize of 0 or below stands for an unknown maximum.
    void Prepare(double sampleRate, std::int32_t maxBlockSize, std::int32_t configuration = 0)
    {
        DSP::CProcessSetup setup;
        setup.maxBlockSize = maxBlockSize;
        setup.ioConfigurationIndex = configuration;
        processor->Prepare(setup, sampleRate);
    }

    CFakeAudioUnit* fake = nullptr;
    std::unique_ptr<CAUAudioProcessor> processor;
};

// Channels over one block of memory: contiguous, or interleaved with a stride.
class CTestStreams
{
public:
    // Contiguous channels lie one after another, and channel c starts at c * frames. With a
    // stride, channel c starts at sample c and steps by the stride: with a stride of 4, frame 5 of
    // channel 2 is sample 2 + 5 * 4 = 22. A stride above 1 must be at least the channel count, or
    // channels would overlap. The views point into m_Samples, which therefore may not be resized
    // later.
    CTestStreams(std::int32_t channels, std::int32_t frames, std::int32_t stride = 1)
        : m_Samples(static_cast<std::size_t>(std::max(channels * frames * stride, 1)), 0.0f)
    {
        for (std::int32_t c = 0; c < channels; ++c)
        {
            float* start = stride == 1 ? m_Samples.data() + static_cast<std::ptrdiff_t>(c) * frames
                                       : m_Samples.data() + c;
            m_Views.emplace_back(start, frames, 0, stride);
        }
        m_Streams = std::make_unique<DSP::CAudioStreams>(channels, m_Views.data(), false);
    }

    float& At(std::int32_t channel, std::int32_t frame)
    {
        return m_Views[static_cast<std::size_t>(channel)].GetData()[static_cast<std::ptrdiff_t>(frame) *
                                                                    m_Views[static_cast<std::size_t>(channel)].GetStride()];
    }
    // firstFrame shifts the signal, so several blocks can carry one continuous ramp.
    void Fill(float (*signal)(std::int32_t channel, std::int32_t frame), std::int32_t firstFrame = 0)
    {
        for (std::int32_t c = 0; c < static_cast<std::int32_t>(m_Views.size()); ++c)
            for (std::int32_t n = 0; n < m_Views[static_cast<std::size_t>(c)].GetLength(); ++n)
                At(c, n) = signal(c, firstFrame + n);
    }
    // Also writes the gaps between strided samples, which At cannot reach for channels that do not
    // exist.
    void FillAll(float value) { std::fill(m_Samples.begin(), m_Samples.end(), value); }
    DSP::CAudioStreams& Get() { return *m_Streams; }

private:
    std::vector<float> m_Samples;
    std::vector<DSP::CAudioStream> m_Views;
    std::unique_ptr<DSP::CAudioStreams> m_Streams;
};

// No value is zero, so silence stands out, and channel 1 is twice channel 0, so swapped channels
// do too. The period of 500 is no divisor of 1024: a second slice that wrongly started at frame 0
// would begin with 0.001 instead of 0.025.
float Ramp(std::int32_t channel, std::int32_t frame)
{
    return static_cast<float>(channel + 1) * 0.001f * static_cast<float>(frame % 500 + 1);
}

class CMIDIEvents : public Containers::IConstVector<MIDI::IConstMIDIEvent>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(events.size()); }
    const MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override
    {
        return events[static_cast<std::size_t>(index)];
    }
    void Add(std::vector<std::uint8_t> bytes, double time)
    {
        MIDI::CMIDIEvent event;
        // The size is set before the bytes are copied. The copy stops at four bytes, and the
        // messages used in these tests are no longer than that.
        event.SetSize(static_cast<std::int32_t>(bytes.size()));
        // An empty vector may answer a null data pointer, which memcpy does not accept even for
        // zero bytes.
        if (!bytes.empty())
            std::memcpy(event.GetData(), bytes.data(), std::min<std::size_t>(bytes.size(), 4));
        event.SetTime(time);
        events.push_back(event);
    }

    std::vector<MIDI::CMIDIEvent> events;
};

// The result points into the streams, so they have to outlive it. A null argument leaves that side
// of the block empty.
DSP::CProcessData Block(CTestStreams* inputs, CTestStreams* outputs, std::int32_t frames)
{
    DSP::CProcessData data;
    data.inputs = inputs != nullptr ? &inputs->Get() : nullptr;
    data.outputs = outputs != nullptr ? &outputs->Get() : nullptr;
    data.sampleCount = frames;
    return data;
}

// One number per bus, so {2, 2} is two stereo buses and not four single channels. No bus gives an
// empty list.
std::vector<std::int32_t> BusChannels(const Containers::IConstVector<DSP::IBusInfo>& buses)
{
    std::vector<std::int32_t> channels;
    for (std::int32_t b = 0; b < buses.GetCount(); ++b)
        channels.push_back(buses.GetAt(b).GetChannelCount());
    return channels;
}

// ---- Configurations ----------------------------------------------------------------------

struct CLayout
{
    std::vector<std::int32_t> inputs;
    std::vector<std::int32_t> outputs;
};

// An empty optional leaves the fake's list of channel pairs unset, which is not the same as a list
// without entries.
struct CConfigurationCase
{
    const char* name;
    UInt32 inputElements;
    UInt32 outputElements;
    std::optional<std::vector<AUChannelInfo>> supported;
    std::vector<CLayout> expected;
};

TEST(CAUAudioProcessorTest, OffersTheLayoutsTheUnitSupportsInOrder)
{
    // The layouts for "any count, the same on both sides": 1 in and 1 out up to 8 in and 8 out,
    // followed by the extra ones.
    auto matching = [](std::vector<CLayout> extra) {
        std::vector<CLayout> layouts;
        for (std::int32_t n = 1; n <= 8; ++n)
            layouts.push_back({{n}, {n}});
        layouts.insert(layouts.end(), extra.begin(), extra.end());
        return layouts;
    };
    // The pair {2, 6} adds a ninth layout behind the eight matching ones, while {2, 2} adds
    // nothing because it is already listed. {-2, -2} gives all nine combinations of 0 to 2
    // channels, with the input count changing slowest, and a count of 0 means no bus. {1, -1}
    // gives no layout.
    const CConfigurationCase cases[] = {
        {"any matching count", 1, 1, std::vector<AUChannelInfo>{{-1, -1}}, matching({})},
        {"matching plus 2 in 6 out", 1, 1, std::vector<AUChannelInfo>{{-1, -1}, {2, 6}}, matching({{{2}, {6}}})},
        {"matching plus a matching pair", 1, 1, std::vector<AUChannelInfo>{{-1, -1}, {2, 2}}, matching({})},
        {"up to two each",
         1,
         1,
         std::vector<AUChannelInfo>{{-2, -2}},
         {{{}, {}}, {{}, {1}}, {{}, {2}}, {{1}, {}}, {{1}, {1}}, {{1}, {2}}, {{2}, {}}, {{2}, {1}}, {{2}, {2}}}},
        {"fixed input, any output", 1, 1, std::vector<AUChannelInfo>{{1, -1}}, {}},
        {"instrument", 0, 1, std::vector<AUChannelInfo>{{0, 2}}, {{{}, {2}}}},
        {"two input elements from their formats", 2, 1, std::nullopt, {{{2}, {2}}, {{2, 2}, {2}}}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        CFakeAudioUnitConfig config;
        config.inputElements = testCase.inputElements;
        config.outputElements = testCase.outputElements;
        config.supportedChannels = testCase.supported;
        CHostedUnit hosted(config);

        const auto& list = hosted.processor->GetIOConfigurations().GetIOConfigurations();
        // Has to stop on a mismatch, because the loop uses k to index the expected list.
        ASSERT_EQ(list.GetCount(), static_cast<std::int32_t>(testCase.expected.size()));
        for (std::int32_t k = 0; k < list.GetCount(); ++k)
        {
            SCOPED_TRACE(k);
            const DSP::IIOConfiguration& layout = list.GetAt(k);
            const CLayout& expected = testCase.expected[static_cast<std::size_t>(k)];
            EXPECT_EQ(BusChannels(layout.GetInputBuses()), expected.inputs);
            EXPECT_EQ(BusChannels(layout.GetOutputBuses()), expected.outputs);
            // Channels are numbered through across the buses: with inputs {2, 2} the second bus
            // starts at channel 2, and the layout has 4 inputs in total.
            std::int32_t first = 0;
            for (std::int32_t b = 0; b < layout.GetInputBuses().GetCount(); ++b)
            {
                EXPECT_EQ(layout.GetInputBuses().GetAt(b).GetFirstChannel(), first);
                first += layout.GetInputBuses().GetAt(b).GetChannelCount();
            }
            EXPECT_EQ(layout.GetInputs().GetCount(), first);
            std::int32_t outputs = 0;
            for (std::int32_t channels : expected.outputs)
                outputs += channels;
            EXPECT_EQ(layout.GetOutputs().GetCount(), outputs);
        }
    }
}

TEST(CAUAudioProcessorTest, WithoutAnInstanceOffersAndRendersNothing)
{
    // A null unit is accepted, and every query then answers zero, false or an empty list.
    CAUAudioProcessor processor(nullptr);
    EXPECT_EQ(processor.GetIOConfigurations().GetIOConfigurations().GetCount(), 0);
    EXPECT_EQ(processor.GetParameters().GetCount(), 0);
    EXPECT_FALSE(processor.HasBypassSupport());
    EXPECT_EQ(processor.GetTailLength(), 0);
    EXPECT_EQ(processor.GetLatency(), 0);

    DSP::CProcessSetup setup;
    processor.Prepare(setup, 48000.0);
    EXPECT_FALSE(processor.IsPrepared());
    CTestStreams inputs(2, 16);
    CTestStreams outputs(2, 16);
    // 9 does not occur in the inputs or in silence, so finding it afterwards shows that Process
    // did not write that sample.
    outputs.FillAll(9.0f);
    processor.Process(Block(&inputs, &outputs, 16));
    EXPECT_EQ(outputs.At(0, 0), 9.0f);
    // Nothing is compared after this call; it just has to return without a unit and without
    // parameters.
    processor.SetParameterValue(0, 1.0);
}

// ---- Tail and latency -----------------------------------------------------------------------

TEST(CAUAudioProcessorTest, ReportsTailAndLatencyInSamples)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // At 48 kHz, 0.01 s is 480 samples and 0.25 s is 12000. A tail of -1 stands for endless and is
    // also the answer for a negative time, while an endless latency becomes 0.
    struct
    {
        const char* name;
        double tailSeconds;
        double latencySeconds;
        std::int32_t tail;
        std::int32_t latency;
    } const cases[] = {
        {"endless tail", kInfinity, 0.0, -1, 0},
        {"negative tail", -0.5, 0.0, -1, 0},
        {"latency of 10 ms", 0.0, 0.01, 0, 480},
        {"endless latency counts as none", 0.25, kInfinity, 12000, 0},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        CFakeAudioUnitConfig config;
        config.tailSeconds = testCase.tailSeconds;
        config.latencySeconds = testCase.latencySeconds;
        CHostedUnit hosted(config);
        // Seconds turn into samples through the prepared rate, so Prepare comes before the two
        // queries.
        hosted.Prepare(48000.0, 256);
        EXPECT_EQ(hosted.processor->GetTailLength(), testCase.tail);
        EXPECT_EQ(hosted.processor->GetLatency(), testCase.latency);
    }
}

// ---- Preparing and rendering ----------------------------------------------------------------

TEST(CAUAudioProcessorTest, PrepareAnnouncesRateFormatAndSliceSize)
{
    CHostedUnit hosted(CFakeAudioUnitConfig{});
    // -1 is an unknown maximum, for which the slice size checked below falls back to 1024 frames.
    hosted.Prepare(48000.0, -1);
    ASSERT_TRUE(hosted.processor->IsPrepared());
    ASSERT_TRUE(hosted.processor->IsStarted());

    // The property may be written more than once, and the last write is the one that counts.
    const auto slices = hosted.fake->WritesOf(kAudioUnitProperty_MaximumFramesPerSlice);
    ASSERT_FALSE(slices.empty());
    EXPECT_EQ(slices.back().u32, 1024u);

    const auto formats = hosted.fake->WritesOf(kAudioUnitProperty_StreamFormat);
    ASSERT_EQ(formats.size(), 2u);
    for (const auto& write : formats)
    {
        EXPECT_EQ(write.format.mSampleRate, 48000.0);
        EXPECT_EQ(write.format.mFormatID, kAudioFormatLinearPCM);
        EXPECT_EQ(write.format.mFormatFlags, 0x29u);
        // Four bytes per frame beside two channels per frame means that each buffer carries a
        // single channel, as non-interleaved formats count it.
        EXPECT_EQ(write.format.mBytesPerFrame, 4u);
        EXPECT_EQ(write.format.mChannelsPerFrame, 2u);
    }
    // The order is part of the check: the input format is written first, then the output format.
    EXPECT_EQ(formats[0].scope, kAudioUnitScope_Input);
    EXPECT_EQ(formats[1].scope, kAudioUnitScope_Output);
    EXPECT_EQ(hosted.fake->initializeCount.load(), 1);
}

TEST(CAUAudioProcessorTest, RendersLongBlocksInSlicesWhenTheMaximumIsUnknown)
{
    CHostedUnit hosted(CFakeAudioUnitConfig{});
    hosted.Prepare(48000.0, 0);
    CTestStreams inputs(2, 3000);
    inputs.Fill(Ramp);
    CTestStreams outputs(2, 3000);
    // Prepare leaves records too. Clearing them here makes the list below hold the calls of this
    // block alone.
    hosted.fake->ClearRecords();

    hosted.processor->Process(Block(&inputs, &outputs, 3000));

    const auto& calls = hosted.fake->renderCalls;
    ASSERT_EQ(calls.size(), 3u);
    // 3000 frames split into 1024 + 1024 + 952. The sample time grows by the frames already
    // rendered, so the unit sees one continuous timeline.
    const UInt32 frames[] = {1024, 1024, 952};
    const double times[] = {0.0, 1024.0, 2048.0};
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(calls[k].frames, frames[k]);
        EXPECT_EQ(calls[k].sampleTime, times[k]);
    }
    EXPECT_EQ(hosted.processor->GetSampleTime(), 3000.0);
    // The unit copies its input: every slice must have seen its own part of the block.
    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t n = 0; n < 3000; ++n)
            ASSERT_EQ(outputs.At(c, n), Ramp(c, n)) << "channel " << c << " frame " << n;
}

TEST(CAUAudioProcessorTest, MonoInputFeedsEveryInputOfTheUnit)
{
    CHostedUnit hosted(CFakeAudioUnitConfig{});
    hosted.Prepare(44100.0, 64);
    // One channel for a unit that takes two. Both outputs must equal Ramp(0, n), and a second
    // channel of its own would show values twice as large.
    CTestStreams input(1, 64);
    input.Fill(Ramp);
    CTestStreams outputs(2, 64);

    hosted.processor->Process(Block(&input, &outputs, 64));

    for (std::int32_t c = 0; c < 2; ++c)
        for (std::int32_t n = 0; n < 64; ++n)
            ASSERT_EQ(outputs.At(c, n), Ramp(0, n)) << "channel " << c << " frame " << n;
}

TEST(CAUAudioProcessorTest, StridedOutputsGetCopiesUpToTheLayoutsChannels)
{
    CHostedUnit hosted(CFakeAudioUnitConfig{});
    hosted.Prepare(44100.0, 32);
    // Two channels with a stride of 3 leave an unused sample in every frame, so code that took the
    // stride for the channel count would read wrong values.
    CTestStreams inputs(2, 32, 3);
    inputs.Fill(Ramp);
    // Four interleaved outputs for a unit with two: the other two stay as they were.
    CTestStreams outputs(4, 32, 4);
    outputs.FillAll(9.0f);

    hosted.processor->Process(Block(&inputs, &outputs, 32));

    // Channels 0 and 1 are the layout's own. 2 and 3 share the interleaved memory with them, so
    // writing in steps of anything but 4 would overwrite their 9s.
    for (std::int32_t n = 0; n < 32; ++n)
    {
        EXPECT_EQ(outputs.At(0, n), Ramp(0, n));
        EXPECT_EQ(outputs.At(1, n), Ramp(1, n));
        EXPECT_EQ(outputs.At(2, n), 9.0f);
        EXPECT_EQ(outputs.At(3, n), 9.0f);
    }
}

TEST(CAUAudioProcessorTest, UnpreparedUnitLeavesTheOutputsAlone)
{
    // Two different steps of Prepare fail here, and both must leave the processor unprepared.
    struct
    {
        const char* name;
        bool refuseFormats;
        bool failInitialize;
    } const cases[] = {{"format refused", true, false}, {"initialisation failed", false, true}};
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        CFakeAudioUnitConfig config;
        config.refuseStreamFormats = testCase.refuseFormats;
        config.failInitialize = testCase.failInitialize;
        CHostedUnit hosted(config);
        hosted.Prepare(44100.0, 64);
        EXPECT_FALSE(hosted.processor->IsPrepared());

        CTestStreams inputs(2, 64);
        inputs.Fill(Ramp);
        CTestStreams outputs(2, 64);
        outputs.FillAll(9.0f);
        hosted.fake->ClearRecords();
        hosted.processor->Process(Block(&inputs, &outputs, 64));
        // Process has to return before the unit is asked to render, since it was not initialised
        // for this setup.
        EXPECT_TRUE(hosted.fake->renderCalls.empty());
        EXPECT_EQ(outputs.At(1, 63), 9.0f);
    }
}

// ---- Input call-back ------------------------------------------------------------------------

TEST(CAUAudioProcessorTest, InputCallbackCopiesNoMoreThanItHolds)
{
    CHostedUnit hosted(CFakeAudioUnitConfig{});
    hosted.Prepare(44100.0, 1024);
    // Inputs of exactly 16 frames are handed over in place: reading past them is a fault.
    CTestStreams inputs(2, 16);
    inputs.Fill(Ramp);
    CTestStreams outputs(2, 16);
    // The call-back is called below after Process has returned and still reads the inputs of this
    // block, so the streams must stay alive until the end of the test.
    hosted.processor->Process(Block(&inputs, &outputs, 16));

    // In the first row 16 frames are copied and frames 16 to 1023 are cleared. In the second the
    // buffer holds 8 frames, so 8 are copied and nothing behind them is touched. In the third the
    // bus does not exist, so 16 frames are cleared and the silence flag is set.
    struct
    {
        const char* name;
        UInt32 bus;
        UInt32 frames;
        UInt32 bufferFrames;
        std::int32_t copied;
        bool silent;
    } const cases[] = {
        {"more frames than the block", 0, 1024, 1024, 16, false},
        {"more frames than the unit's buffer", 0, 1024, 8, 8, false},
        {"a bus the layout lacks", 3, 16, 16, 0, true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // 7 marks memory that nobody may write. The two channels lie 1024 samples apart, with one
        // more sample behind the last.
        std::vector<float> memory(2 * 1024 + 1, 7.0f);
        // AudioBufferList is declared with a single buffer and continues past its end, so room for
        // two is taken as raw bytes.
        std::vector<unsigned char> block(AudioBufferListSize(2));
        auto* list = reinterpret_cast<AudioBufferList*>(block.data());
        list->mNumberBuffers = 2;
        for (UInt32 c = 0; c < 2; ++c)
            list->mBuffers[c] = AudioBuffer{1, testCase.bufferFrames * 4, memory.data() + c * 1024};
        AudioUnitRenderActionFlags flags = 0;
        AudioTimeStamp stamp{};

        EXPECT_EQ(CAUAudioProcessor::AUInputRenderCallback(hosted.processor.get(), &flags, &stamp, testCase.bus,
                                                           testCase.frames, list),
                  noErr);

        for (std::int32_t c = 0; c < 2; ++c)
        {
            const float* samples = memory.data() + c * 1024;
            for (std::int32_t n = 0; n < testCase.copied; ++n)
                ASSERT_EQ(samples[n], Ramp(c, n));
            // The call-back may write the smaller of the request and the buffer: 1024, 8 and 16
            // frames in the three rows. Between the copied part and this limit it must write
            // zeros, and behind it nothing.
            const auto written = static_cast<std::int32_t>(std::min(testCase.frames, testCase.bufferFrames));
            for (std::int32_t n = testCase.copied; n < written; ++n)
                ASSERT_EQ(samples[n], 0.0f) << n;
            for (std::int32_t n = written; n < 1024; ++n)
                ASSERT_EQ(samples[n], 7.0f) << n;
        }
        EXPECT_EQ((flags & kAudioUnitRenderAction_OutputIsSilence) != 0, testCase.silent);
    }
}

// ---- Bypass ---------------------------------------------------------------------------------

TEST(CAUAudioProcessorTest, BypassWithoutSupportDelaysByTheLatencyAndPassesMIDI)
{
    CFakeAudioUnitConfig config;
    config.bypassSupported = false;
    // Chosen to give exactly 64 samples at 48 kHz, half a block, so that the delay has to carry
    // samples from one block into the next.
    config.latencySeconds = 64.0 / 48000.0;
    CHostedUnit hosted(config);
    hosted.Prepare(48000.0, 128);
    ASSERT_FALSE(hosted.processor->HasBypassSupport());
    Corvel::Test::CEventCounter changes(*hosted.processor->GetBypassChangedEvent());

    hosted.processor->SetBypass(true);
    // Setting the same state again must not raise the event, hence a count of 1.
    hosted.processor->SetBypass(true);
    EXPECT_TRUE(hosted.processor->IsBypassed());
    EXPECT_EQ(changes.Count(), 1);

    hosted.fake->ClearRecords();
    CMIDIEvents midi;
    midi.Add({0x90, 60, 100}, 5.0);
    CCollectingMIDITarget target;
    std::vector<float> result;
    for (std::int32_t block = 0; block < 2; ++block)
    {
        // The streams are new for every block. The delayed samples must come from the processor's
        // own memory and not from the previous inputs.
        CTestStreams inputs(2, 128);
        inputs.Fill(Ramp, block * 128);
        CTestStreams outputs(2, 128);
        DSP::CProcessData data = Block(&inputs, &outputs, 128);
        data.midiInput = &midi;
        data.midiOutput = &target;
        hosted.processor->Process(data);
        for (std::int32_t n = 0; n < 128; ++n)
            result.push_back(outputs.At(1, n));
    }

    // The unit is not rendered at all while the processor does the bypass itself.
    EXPECT_TRUE(hosted.fake->renderCalls.empty());
    // The first 64 frames are silent, and then the input follows: frame 64 is Ramp(1, 0) and frame
    // 130, in the second block, is Ramp(1, 66) from the first.
    for (std::int32_t n = 0; n < 256; ++n)
        ASSERT_EQ(result[static_cast<std::size_t>(n)], n < 64 ? 0.0f : Ramp(1, n - 64)) << n;
    // The same event list goes into both blocks, so the one note arrives twice, with its time
    // unchanged.
    ASSERT_EQ(target.received.size(), 2u);
    EXPECT_EQ(target.received[0].GetData()[1], 60);
    EXPECT_EQ(target.received[0].GetTime(), 5.0);
}

TEST(CAUAudioProcessorTest, BypassWithSupportIsLeftToTheUnit)
{
    CHostedUnit hosted(CFakeAudioUnitConfig{});
    hosted.Prepare(48000.0, 64);
    ASSERT_TRUE(hosted.processor->HasBypassSupport());
    Corvel::Test::CEventCounter changes(*hosted.processor->GetBypassChangedEvent());

    hosted.processor->SetBypass(true);
    EXPECT_TRUE(hosted.fake->IsBypassed());
    EXPECT_TRUE(hosted.processor->IsBypassed());
    EXPECT_EQ(changes.Count(), 1);

    hosted.fake->ClearRecords();
    CTestStreams inputs(2, 64);
    inputs.Fill(Ramp);
    CTestStreams outputs(2, 64);
    hosted.processor->Process(Block(&inputs, &outputs, 64));
    // Unlike the bypass by delay, the unit is still rendered and passes the signal on by itself.
    EXPECT_EQ(hosted.fake->renderCalls.size(), 1u);
    EXPECT_EQ(outputs.At(1, 10), Ramp(1, 10));

    hosted.processor->SetBypass(false);
    EXPECT_FALSE(hosted.fake->IsBypassed());
    // Switching off is a change as well, so the count goes from 1 to 2.
    EXPECT_EQ(changes.Count(), 2);
}

// ---- MIDI -----------------------------------------------------------------------------------

TEST(CAUAudioProcessorTest, MIDIInputReachesTheUnit)
{
    CHostedUnit hosted(CFakeAudioUnitConfig{});
    hosted.Prepare(48000.0, 64);
    hosted.fake->ClearRecords();
    CMIDIEvents midi;
    // Times are in frames and the fraction is cut off: 12.7 becomes offset 12. The empty event
    // that follows has to be dropped without holding up those behind it.
    midi.Add({0x90, 60, 100}, 12.7);
    midi.Add({}, 0.0);
    midi.Add({0xC0, 5}, 3.0);
    midi.Add({0xF0, 0x7E, 0x01, 0xF7}, 0.0);
    CTestStreams inputs(2, 64);
    CTestStreams outputs(2, 64);
    DSP::CProcessData data = Block(&inputs, &outputs, 64);
    data.midiInput = &midi;
    hosted.processor->Process(data);

    const auto& events = hosted.fake->midiEvents;
    // Two of the four events are short messages. They keep the order in which they were added, 12
    // before 3, and are not sorted by time. The system exclusive message takes its own path and is
    // checked separately.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].status, 0x90);
    EXPECT_EQ(events[0].data1, 60);
    EXPECT_EQ(events[0].offsetSampleFrame, 12u);
    EXPECT_EQ(events[1].status, 0xC0);
    EXPECT_EQ(events[1].data1, 5);
    const auto sysEx = hosted.fake->SysExMessages();
    ASSERT_EQ(sysEx.size(), 1u);
    EXPECT_EQ(sysEx[0], (std::vector<UInt8>{0xF0, 0x7E, 0x01, 0xF7}));
}

TEST(CAUAudioProcessorTest, MIDIOutputBetweenBlocksReachesTheNextBlockFirst)
{
    CHostedUnit hosted(CFakeAudioUnitConfig{});
    hosted.Prepare(48000.0, 64);
    CTestStreams inputs(2, 64);
    CTestStreams outputs(2, 64);

    // Sent while no block is running, so it has to be kept until the next Process, where it comes
    // before anything the unit sends during that render.
    EXPECT_EQ(hosted.fake->SendMIDINow({{0, {0x90, 60, 100}}}), noErr);
    hosted.fake->SendMIDIFromNextRender({{0, {0x80, 61, 0}}});
    CCollectingMIDITarget target;
    DSP::CProcessData data = Block(&inputs, &outputs, 64);
    data.midiOutput = &target;
    hosted.processor->Process(data);

    ASSERT_EQ(target.received.size(), 2u);
    EXPECT_EQ(target.received[0].GetData()[1], 60);
    EXPECT_EQ(target.received[1].GetData()[1], 61);

    // Nothing is handed over twice.
    CCollectingMIDITarget next;
    data.midiOutput = &next;
    hosted.processor->Process(data);
    EXPECT_TRUE(next.received.empty());
}

// Packet lists as a unit might hand them over, built by hand.
class CPacketList
{
public:
    // Each packet: its declared length and the bytes actually stored.
    void Add(UInt16 length, std::vector<Byte> bytes)
    {
        // Each packet starts where the previous one ended, beginning right behind the packet
        // count.
        const std::size_t start = m_Used;
        // Rounds the end up to a multiple of four, where the walk expects the next packet. Data
        // starts at byte 10 of a packet, so three bytes end at 13 and the next packet starts at
        // 16.
        m_Used += (offsetof(MIDIPacket, data) + bytes.size() + 3) & ~std::size_t{3};
        auto* packet = reinterpret_cast<MIDIPacket*>(m_Memory.data() + start);
        packet->timeStamp = 0;
        // The declared length may differ from the bytes stored, which is how a case makes a list
        // that claims more than it holds.
        packet->length = length;
        if (!bytes.empty())
            std::memcpy(packet->data, bytes.data(), bytes.size());
        ++Get()->numPackets;
    }
    MIDIPacketList* Get() { return reinterpret_cast<MIDIPacketList*>(m_Memory.data()); }

private:
    // Zeroed, so the packet count starts at 0, and aligned for the 64-bit time stamps.
    alignas(8) std::array<unsigned char, 4096> m_Memory{};
    std::size_t m_Used = offsetof(MIDIPacketList, packet);
};

TEST(CAUAudioProcessorTest, MIDIOutputPacketListsAreWalkedWithinTheirPackets)
{
    // A null list and a list without packets both answer -1. A packet of length 0 is skipped and
    // the walk goes on, while a message of six bytes arrives as its first four. A length of 300
    // exceeds the 256 data bytes of a packet: the walk stops there with -1, the message before it
    // is still delivered and the one behind it is not.
    struct
    {
        const char* name;
        std::function<void(CPacketList&)> build;
        bool null;
        OSStatus status;
        std::vector<std::vector<Byte>> delivered;
    } const cases[] = {
        {"no list", [](CPacketList&) {}, true, -1, {}},
        {"no packets", [](CPacketList&) {}, false, -1, {}},
        {"empty packet skipped",
         [](CPacketList& list) {
             list.Add(0, {});
             list.Add(3, {0x90, 1, 2});
         },
         false,
         noErr,
         {{0x90, 1, 2}}},
        {"long message keeps four bytes", [](CPacketList& list) { list.Add(6, {0xF0, 1, 2, 3, 4, 0xF7}); }, false,
         noErr, {{0xF0, 1, 2, 3}}},
        {"length beyond a packet stops the walk",
         [](CPacketList& list) {
             list.Add(3, {0xB0, 7, 100});
             list.Add(300, {0x90, 1, 2});
             list.Add(3, {0x80, 1, 0});
         },
         false,
         -1,
         {{0xB0, 7, 100}}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        CHostedUnit hosted(CFakeAudioUnitConfig{});
        hosted.Prepare(48000.0, 64);
        CPacketList list;
        testCase.build(list);
        // Called outside a block, so accepted messages wait in the processor until the Process
        // call below hands them to the target.
        EXPECT_EQ(CAUAudioProcessor::AUMIDIOutputCallback(hosted.processor.get(), nullptr, 0,
                                                          testCase.null ? nullptr : list.Get()),
                  testCase.status);

        CTestStreams inputs(2, 64);
        CTestStreams outputs(2, 64);
        CCollectingMIDITarget target;
        DSP::CProcessData data = Block(&inputs, &outputs, 64);
        data.midiOutput = &target;
        hosted.processor->Process(data);
        // Has to hold before the loop indexes both lists with k.
        ASSERT_EQ(target.received.size(), testCase.delivered.size());
        for (std::size_t k = 0; k < testCase.delivered.size(); ++k)
        {
            const auto& event = target.received[k];
            ASSERT_EQ(event.GetSize(), static_cast<std::int32_t>(testCase.delivered[k].size()));
            EXPECT_EQ(std::vector<Byte>(event.GetData(), event.GetData() + event.GetSize()), testCase.delivered[k]);
        }
    }
}

// ---- Host call-backs ------------------------------------------------------------------------

TEST(CAUAudioProcessorTest, HostCallbacksAnswerFromTheBlocksTransport)
{
    CHostedUnit hosted(CFakeAudioUnitConfig{});
    hosted.Prepare(48000.0, 64);
    // One beat lasts 0.5 s at this tempo, and the next whole beat after 3.25 is 4. That leaves
    // 0.75 * 0.5 * 48000 = 18000 samples.
    Corvel::Test::CTestTransport transport;
    transport.tempo = 120.0;
    transport.quarters = 3.25;
    transport.numerator = 3;
    transport.denominator = 8;
    transport.barStart = 3.0;
    transport.playing = true;
    transport.cycling = true;
    transport.position = 4410;
    CTestStreams inputs(2, 64);
    CTestStreams outputs(2, 64);
    DSP::CProcessData data = Block(&inputs, &outputs, 64);
    data.transport = &transport;

    hosted.fake->ClearRecords();
    // Three blocks give three states of the change flag: the first starts playing, the second
    // plays on, and the third has stopped.
    hosted.processor->Process(data);
    hosted.processor->Process(data);
    transport.playing = false;
    hosted.processor->Process(data);

    const auto& calls = hosted.fake->renderCalls;
    ASSERT_EQ(calls.size(), 3u);
    // The fake asks the host during its render and keeps the answers, so each call shows what was
    // true in its own block.
    const FakeAU::FakeHostAnswers& host = calls[0].host;
    // Without this check, values that were never asked for would be compared below.
    ASSERT_TRUE(host.beatAndTempoAsked && host.musicalTimeAsked && host.transportAsked);
    EXPECT_EQ(host.currentBeat, 3.25);
    EXPECT_EQ(host.currentTempo, 120.0);
    // 0.75 beats at 120 beats per minute and 48 kHz.
    EXPECT_EQ(host.deltaSampleOffsetToNextBeat, 18000u);
    EXPECT_EQ(host.timeSigNumerator, 3.0f);
    EXPECT_EQ(host.timeSigDenominator, 8u);
    EXPECT_EQ(host.currentMeasureDownBeat, 3.0);
    EXPECT_TRUE(host.isPlaying);
    EXPECT_TRUE(host.transportStateChanged);
    EXPECT_EQ(host.currentSampleInTimeLine, 4410.0);
    EXPECT_TRUE(host.isCycling);
    EXPECT_EQ(host.cycleStartBeat, transport.GetCycleStart());
    EXPECT_EQ(host.cycleEndBeat, transport.GetCycleEnd());

    EXPECT_TRUE(calls[1].host.isPlaying);
    // The flag compares a block with the one before it, so it must fall back to false although the
    // transport is still playing.
    EXPECT_FALSE(calls[1].host.transportStateChanged);
    EXPECT_FALSE(calls[2].host.isPlaying);
    EXPECT_TRUE(calls[2].host.transportStateChanged);
}

// ---- Real-time behaviour --------------------------------------------------------------------

TEST(CAUAudioProcessorTest, ProcessAllocatesNothing)
{
    // Covers both ways to bypass: true leaves it to the unit, false uses the processor's delay.
    for (const bool bypassSupported : {true, false})
    {
        SCOPED_TRACE(bypassSupported ? "unit bypasses" : "delay bypasses");
        CFakeAudioUnitConfig config;
        config.bypassSupported = bypassSupported;
        config.latencySeconds = 0.001;
        CHostedUnit hosted(config);
        // With the maximum unknown, a block of 2500 frames is rendered as 1024 + 1024 + 452, so
        // the slicing is counted too.
        hosted.Prepare(48000.0, 0);
        // One input channel for two, and interleaved outputs, so that samples have to be copied on
        // both sides.
        CTestStreams inputs(1, 2500);
        inputs.Fill(Ramp);
        CTestStreams outputs(2, 2500, 2);
        CMIDIEvents midi;
        midi.Add({0x90, 60, 100}, 1.0);
        midi.Add({0xF0, 1, 2, 0xF7}, 0.0);
        CCollectingMIDITarget target;
        Corvel::Test::CTestTransport transport;
        DSP::CProcessData data = Block(&inputs, &outputs, 2500);
        data.midiInput = &midi;
        data.midiOutput = &target;
        data.transport = &transport;
        // A first block runs uncounted, so that growth which happens once is not held against the
        // later ones.
        hosted.processor->Process(data);

        // Gives the next render something to send, so the way from the unit to the MIDI target is
        // used while allocations are counted.
        hosted.fake->SendMIDIFromNextRender({{0, {0x90, 62, 1}}});
        // Off, on and off again passes through both changes, into the bypass and out of it.
        for (const bool bypassed : {false, true, false})
        {
            // Before the counter exists, so what SetBypass itself allocates is not counted.
            hosted.processor->SetBypass(bypassed);
            Corvel::Test::CAllocationCounter counter;
            hosted.processor->Process(data);
            EXPECT_EQ(counter.GetCount(), 0u) << (bypassed ? "bypassed" : "rendering");
        }
    }
}

TEST(CAUAudioProcessorTest, MIDIOutputFromAnotherThreadDuringBlocksIsNeitherLostNorRaced)
{
    CHostedUnit hosted(CFakeAudioUnitConfig{});
    hosted.Prepare(48000.0, 64);
    constexpr int kMessages = 400;
    std::atomic<int> accepted{0};
    // The sender waits for this to leave 0, so the messages meet a processor that is already
    // running blocks.
    std::atomic<int> blocks{0};
    std::atomic<bool> done{false};
    std::thread sender([&] {
        // Start once blocks are running, and leave them room between messages.
        while (blocks.load() == 0)
            std::this_thread::yield();
        AudioTimeStamp stamp{};
        stamp.mFlags = kAudioTimeStampSampleTimeValid;
        for (int k = 0; k < kMessages; ++k)
        {
            // As a unit's own thread would send it.
            CPacketList list;
            // k % 128 keeps the note within the seven bits of a MIDI data byte.
            list.Add(3, {0x90, static_cast<Byte>(k % 128), 1});
            if (CAUAudioProcessor::AUMIDIOutputCallback(hosted.processor.get(), &stamp, 0, list.Get()) == noErr)
                ++accepted;
            std::this_thread::yield();
        }
        // Set after the last message has been handed over, so once the main loop sees it, nothing
        // more will come.
        done = true;
    });

    CTestStreams inputs(2, 64);
    CTestStreams outputs(2, 64);
    std::size_t received = 0;
    auto runBlock = [&] {
        CCollectingMIDITarget target;
        // Reserved up front, so that the target does not have to grow while a block runs.
        target.received.reserve(kMessages);
        DSP::CProcessData data = Block(&inputs, &outputs, 64);
        data.midiOutput = &target;
        hosted.processor->Process(data);
        received += target.received.size();
        ++blocks;
    };
    while (!done)
        runBlock();
    sender.join();
    // The loop may end with messages that arrived after its last block had collected. This extra
    // block, run after the join, picks them up; without it the count could fall short.
    runBlock();

    // Accepted and received are checked separately: the first shows that no message was refused,
    // the second that none was lost or delivered twice overall.
    EXPECT_EQ(accepted.load(), kMessages);
    EXPECT_EQ(received, static_cast<std::size_t>(kMessages));
}

TEST(CAUAudioProcessorTest, PrepareBesideRunningBlocksNeverPullsFromFreedBuffers)
{
    CFakeAudioUnitConfig config;
    config.supportedChannels = std::vector<AUChannelInfo>{{-1, -1}};
    CHostedUnit hosted(config);
    // With any matching count allowed, index 0 is one channel in and out and index 1 is two, so
    // this starts with the stereo layout the audio thread feeds.
    hosted.Prepare(48000.0, 64, 1);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        // Interleaved samples cannot be handed over in place to a unit that takes one channel per
        // buffer, so every block has to go through copies while Prepare may be replacing the
        // buffers.
        CTestStreams inputs(2, 64, 2);
        inputs.Fill(Ramp);
        CTestStreams outputs(2, 64, 2);
        while (!stop)
            hosted.processor->Process(Block(&inputs, &outputs, 64));
    });
    // Rate and layout change every round and the block size every third, a pattern that repeats
    // after six rounds. Each change can alter the size of the buffers under the running blocks.
    for (int k = 0; k < 40; ++k)
        hosted.Prepare(k % 2 == 0 ? 44100.0 : 48000.0, k % 3 == 0 ? 0 : 64, k % 2);
    stop = true;
    // The thread has to end before the checks, and before hosted, which it uses by reference, is
    // destroyed.
    audio.join();
    // A last Prepare without a second thread brings a known state: layout 0, which has a single
    // input.
    hosted.Prepare(48000.0, 64, 0);
    EXPECT_TRUE(hosted.processor->IsPrepared());
    EXPECT_EQ(hosted.processor->GetCurrentIOConfiguration().GetInputs().GetCount(), 1);
}

} // namespace
} // namespace Corvel::Audio::AUHost

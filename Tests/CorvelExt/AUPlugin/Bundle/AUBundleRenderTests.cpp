// Rendering through the bundles: host buffers of either layout, parameters reaching the
// filter, buses beyond the configuration, MIDI in and out, and blocks that allocate nothing.

#include "Tests/CorvelExt/AUPlugin/Bundle/AUBundleTestSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

namespace Corvel::Test::AUHost
{
namespace
{

// A different signal per channel, so that swapped or misplaced channels show.
float Signal(UInt32 channel, Float64 frame)
{
    const double phase = 2.0 * 3.14159265358979 * (220.0 * (channel + 1)) * frame / kRate;
    return static_cast<float>((channel == 0 ? 0.5 : 0.25) * std::sin(phase) + 0.01 * channel);
}

void FeedSignal(CMiniAUHost& host, UInt32 channels, UInt32 frames)
{
    for (UInt32 c = 0; c < channels; ++c)
        for (UInt32 t = 0; t < frames; ++t)
            host.InputSample(0, c, t) = Signal(c, host.SampleTime() + t);
}

class ProductRenderTest : public CAUBundleTest
{
};

class ProbeRenderTest : public CAUBundleTest
{
};

// The same sine through two instances, one with interleaved host buffers (views at offsets
// 0 and 1, stride 2), one with a buffer per channel: the outputs agree bit for bit.
TEST_F(ProductRenderTest, InterleavedAndSeparateBuffersRenderTheSame)
{
    CMiniAUHost& interleaved = Ready(ProductBundle(), 2, 2, true);
    CMiniAUHost& separate = Ready(ProductBundle(), 2, 2, false);
    ASSERT_EQ(interleaved.OutputList(0)->mNumberBuffers, 1u);
    ASSERT_EQ(interleaved.OutputList(0)->mBuffers[0].mNumberChannels, 2u);
    ASSERT_EQ(separate.OutputList(0)->mNumberBuffers, 2u);
    bool anySound = false;
    bool differsFromInput = false;
    for (int block = 0; block < 40; ++block)
    {
        FeedSignal(interleaved, 2, kBlock);
        FeedSignal(separate, 2, kBlock);
        ASSERT_EQ(interleaved.RenderBlock(kBlock), noErr);
        ASSERT_EQ(separate.RenderBlock(kBlock), noErr);
        for (UInt32 c = 0; c < 2; ++c)
            for (UInt32 t = 0; t < kBlock; ++t)
            {
                const float a = interleaved.OutputSample(0, c, t);
                const float b = separate.OutputSample(0, c, t);
                ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "block " << block << " channel " << c << " frame " << t;
                anySound = anySound || a != 0.0f;
                differsFromInput = differsFromInput || a != interleaved.InputSample(0, c, t);
            }
    }
    EXPECT_TRUE(anySound);
    EXPECT_TRUE(differsFromInput) << "the product shapes the sound";
}

// The probe's filter copies its input and scales it by "Gain": the host's parameter values
// reach it, the bypass parameter passes the input on, and both buffer layouts map every
// channel to its own stream.
TEST_F(ProbeRenderTest, OutputIsTheInputShapedByTheHostsParameters)
{
    struct SCase
    {
        const char* what;
        bool interleaved;
        AudioUnitParameterValue gain; // host value: 0 the minimum 0, 1 the maximum 4
        AudioUnitParameterValue bypass;
        float factor;
    } cases[] = {
        {"interleaved, gain at its maximum", true, 1.0f, 0.0f, 4.0f},
        {"separate, gain at its maximum", false, 1.0f, 0.0f, 4.0f},
        {"gain at its minimum", true, 0.0f, 0.0f, 0.0f},
        {"bypassed", false, 1.0f, 1.0f, 1.0f},
    };
    for (const SCase& c : cases)
    {
        CMiniAUHost& host = Ready(ProbeBundle(), 2, 2, c.interleaved);
        ASSERT_EQ(host.SetParameter(Probe::kGain, c.gain), noErr);
        ASSERT_EQ(host.SetParameter(Probe::kBypass, c.bypass), noErr);
        // The first block takes the changes; the second shows them for its whole length.
        for (int block = 0; block < 2; ++block)
        {
            FeedSignal(host, 2, kBlock);
            ASSERT_EQ(host.RenderBlock(kBlock), noErr) << c.what;
        }
        for (UInt32 ch = 0; ch < 2; ++ch)
            for (UInt32 t = 0; t < kBlock; ++t)
                ASSERT_EQ(host.OutputSample(0, ch, t), host.InputSample(0, ch, t) * c.factor)
                    << c.what << ": channel " << ch << " frame " << t;
    }
}

// Without a connection or callback the input is silence, and the filter gets silence.
TEST_F(ProbeRenderTest, AnUnfedInputIsSilent)
{
    CMiniAUHost& host = Open(ProbeBundle());
    ASSERT_EQ(host.SetFormat(kAudioUnitScope_Input, 0, 2, false, kRate), noErr);
    ASSERT_EQ(host.SetFormat(kAudioUnitScope_Output, 0, 2, false, kRate), noErr);
    ASSERT_EQ(host.SetMaxFrames(kBlock), noErr);
    ASSERT_EQ(host.Initialize(), noErr);
    ASSERT_TRUE(host.PrepareBuffers(kBlock));
    FeedSignal(host, 2, kBlock);
    host.FillOutput(0, 0.5f);
    ASSERT_EQ(host.RenderBlock(kBlock), noErr);
    EXPECT_EQ(host.InputPulls(), 0u);
    for (UInt32 c = 0; c < 2; ++c)
        for (UInt32 t = 0; t < kBlock; ++t)
            ASSERT_EQ(host.OutputSample(0, c, t), 0.0f) << "channel " << c << " frame " << t;
}

// The probe's factory registered as a MIDI processor ('aumi'): the filter runs on silent
// inputs and scratch outputs, so the host's input is not pulled and its output buffers
// are left alone, while MIDI still goes through.
TEST_F(ProbeRenderTest, AMIDIProcessorRunsWithoutTheHostsAudio)
{
    void* library = dlopen(BundleLibrary(ProbeBundle()).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto factory = reinterpret_cast<AudioComponentFactoryFunction>(dlsym(library, "AudioUnitPlugFactoryEntry"));
    ASSERT_NE(factory, nullptr);
    AudioComponentDescription description{kAudioUnitType_MIDIProcessor, MakeFourCharCode("Tpmi"), kFerrand, 0, 0};
    AudioComponent component = AudioComponentFindNext(nullptr, &description);
    if (component == nullptr)
        component = AudioComponentRegister(&description, CFSTR("Probe as MIDI processor"), 1, factory);
    ASSERT_NE(component, nullptr);

    CMiniAUHost host;
    ASSERT_EQ(host.Open(component), noErr);
    ASSERT_EQ(host.SetFormat(kAudioUnitScope_Input, 0, 2, false, kRate), noErr);
    ASSERT_EQ(host.SetFormat(kAudioUnitScope_Output, 0, 2, false, kRate), noErr);
    ASSERT_EQ(host.SetMaxFrames(kBlock), noErr);
    ASSERT_EQ(host.ConnectInput(0), noErr);
    ASSERT_EQ(host.Initialize(), noErr);
    ASSERT_TRUE(host.PrepareBuffers(kBlock));
    ASSERT_EQ(host.CaptureMIDIOutput(16), noErr);
    FeedSignal(host, 2, kBlock);
    host.FillOutput(0, 0.5f);
    ASSERT_EQ(host.SendMIDI(0xB0, 7, 99, 5), noErr);
    ASSERT_EQ(host.RenderBlock(kBlock), noErr);
    EXPECT_EQ(host.InputPulls(), 0u);
    for (UInt32 c = 0; c < 2; ++c)
        for (UInt32 t = 0; t < kBlock; ++t)
            ASSERT_EQ(host.OutputSample(0, c, t), 0.5f) << "channel " << c << " frame " << t;
    const std::vector<SMIDIOutPacket> sent = host.MIDIOutput();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Bytes(), (std::vector<std::uint8_t>{0xB0, 7, 99}));
    EXPECT_EQ(sent[0].sampleTime, 5.0);
}

TEST_F(ProbeRenderTest, ABusBeyondTheConfigurationComesBackSilent)
{
    CMiniAUHost& host = Open(ProbeBundle());
    ASSERT_EQ(host.ElementCount(kAudioUnitScope_Output), 2u) << "the probe has a layout with two output buses";
    // Mono in and out: the mono layout (one output bus) is chosen.
    ASSERT_EQ(host.SetFormat(kAudioUnitScope_Input, 0, 1, false, kRate), noErr);
    ASSERT_EQ(host.SetFormat(kAudioUnitScope_Output, 0, 1, false, kRate), noErr);
    ASSERT_EQ(host.SetMaxFrames(kBlock), noErr);
    ASSERT_EQ(host.ConnectInput(0), noErr);
    ASSERT_EQ(host.Initialize(), noErr);
    ASSERT_TRUE(host.PrepareBuffers(kBlock));
    FeedSignal(host, 1, kBlock);
    host.FillOutput(1, 0.75f);
    // A silence flag left over from the host's previous use is cleared for a bus the
    // configuration has.
    AudioUnitRenderActionFlags mainFlags = kAudioUnitRenderAction_OutputIsSilence;
    ASSERT_EQ(host.Render(0, kBlock, &mainFlags), noErr);
    EXPECT_EQ(mainFlags & kAudioUnitRenderAction_OutputIsSilence, 0u);
    EXPECT_EQ(host.OutputSample(0, 0, 10), host.InputSample(0, 0, 10));
    AudioUnitRenderActionFlags auxFlags = 0;
    ASSERT_EQ(host.Render(1, kBlock, &auxFlags), noErr);
    EXPECT_NE(auxFlags & kAudioUnitRenderAction_OutputIsSilence, 0u);
    const AudioBufferList* aux = host.OutputList(1);
    ASSERT_NE(aux, nullptr);
    for (UInt32 b = 0; b < aux->mNumberBuffers; ++b)
    {
        const auto* samples = static_cast<const float*>(aux->mBuffers[b].mData);
        ASSERT_NE(samples, nullptr);
        for (UInt32 i = 0; i < aux->mBuffers[b].mDataByteSize / 4; ++i)
            ASSERT_EQ(samples[i], 0.0f) << "buffer " << b << " sample " << i;
    }
}

// The probe sends every event it receives back out: of 2049 events before one block,
// 2048 reach the filter, in order, stamped with the block's sample time plus their offset.
TEST_F(ProbeRenderTest, AtMost2048MIDIEventsReachTheFilterPerBlock)
{
    CMiniAUHost& host = Ready(ProbeBundle(), 2, 2, false);
    ASSERT_EQ(host.CaptureMIDIOutput(4096), noErr);
    ASSERT_EQ(host.RenderBlock(kBlock), noErr);
    host.ClearMIDIOutput();
    const Float64 blockStart = host.SampleTime();
    for (UInt32 i = 0; i < 2049; ++i)
        ASSERT_EQ(host.SendMIDI(0x90 | (i % 16), i % 128, 1 + i % 127, i % kBlock), noErr);
    ASSERT_EQ(host.RenderBlock(kBlock), noErr);
    const std::vector<SMIDIOutPacket> sent = host.MIDIOutput();
    ASSERT_EQ(sent.size(), 2048u);
    for (UInt32 i = 0; i < sent.size(); ++i)
    {
        ASSERT_EQ(sent[i].Bytes(), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(0x90 | (i % 16)),
                                                             static_cast<std::uint8_t>(i % 128),
                                                             static_cast<std::uint8_t>(1 + i % 127)}))
            << "event " << i;
        EXPECT_EQ(sent[i].sampleTime, blockStart + i % kBlock) << "event " << i;
        EXPECT_EQ(sent[i].timeStampFlags, kAudioTimeStampSampleTimeValid);
        EXPECT_EQ(sent[i].outputNumber, 0u);
    }
    // The next block starts empty.
    host.ClearMIDIOutput();
    ASSERT_EQ(host.RenderBlock(kBlock), noErr);
    EXPECT_TRUE(host.MIDIOutput().empty());
}

TEST_F(ProductRenderTest, AllocationCounterSeesTheBundlesAllocations)
{
    // Without this the zero count below could come from a counter blind to the bundle's heap.
    CAllocationCounter counter;
    CMiniAUHost& host = Open(ProductBundle());
    ASSERT_NE(host.Unit(), nullptr);
    EXPECT_GT(counter.GetCount(), 0u);
}

TEST_F(ProductRenderTest, TenThousandBlocksAfterInitializeAllocateNothing)
{
    CMiniAUHost& host = Ready(ProductBundle(), 2, 2, true);
    FeedSignal(host, 2, kBlock);
    CAudioThread audio;
    std::size_t allocations = 0;
    std::size_t peakBytes = 0;
    OSStatus status = noErr;
    audio.Run([&] {
        // The first block is the host's warm-up; from then on nothing may allocate.
        status = host.RenderBlock(kBlock);
        CAllocationCounter counter;
        for (int block = 0; block < 10000 && status == noErr; ++block)
        {
            status = host.RenderBlock(kBlock);
            if (block % 100 == 0)
                host.SendMIDI(0x90, 60, 100, 3); // notes on the render thread, as hosts send them
        }
        allocations = counter.GetCount();
        peakBytes = counter.GetPeakBytes();
    });
    EXPECT_EQ(status, noErr);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(peakBytes, 0u);
}

} // namespace
} // namespace Corvel::Test::AUHost

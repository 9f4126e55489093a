/*
 * Checks a wrapper that runs a plug-in at a multiple of the host's sample rate. Host audio is
 * converted up, processed by the plug-in and converted down again, while MIDI times, transport,
 * tail and latency are moved between the two time bases. An identity plug-in records what reaches
 * it, so both sides can be compared. The wrapper converts only after Prepare, and only at ratios
 * the converter accepts; otherwise blocks pass through as they are. Delays of the two conversions
 * are read from the wrapper and are given in host samples.
 */
#include "Audio/PluginHost/CAudioPluginWrapper.h"

#include "Audio/MIDI/CMIDIEvent.h"
#include "Audio/MIDI/IMIDITarget.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/PluginHost/TestAudioPlugin.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace Corvel::Audio::PluginHost {
namespace {

using DSP::TestSupport::CTestAudioBuffers;
using TestSupport::CIdentityTestProcessor;
using TestSupport::CTestAudioPlugin;

constexpr double kRate = 48000.0;

// Holds a wrapper together with a plain pointer to the plug-in it owns. Member order matters:
// "deleted" is initialised before the plug-in gets its address, and is destroyed after the
// wrapper, so the plug-in can still set it while being destroyed. Inner() must not be used once
// the wrapper is gone.
struct CWrapped
{
    CWrapped(std::int32_t quality, double ratio, std::int32_t channels = 2)
        : plugin(new CTestAudioPlugin(&deleted, channels, channels))
        , wrapper(std::make_unique<CAudioPluginWrapper>(plugin, quality, ratio))
    {
    }

    Plugin::IAudioProcessor& Processor() { return wrapper->GetAudioProcessor(); }
    CAudioPluginWrapper::CAudioProcessorWrapper& Wrapper() { return wrapper->GetProcessorWrapper(); }
    CIdentityTestProcessor& Inner() { return plugin->processor; }
    void Prepare(std::int32_t maxBlockSize)
    {
        DSP::CProcessSetup setup;
        setup.maxBlockSize = maxBlockSize;
        Processor().Prepare(setup, kRate);
    }

    bool deleted = false;
    CTestAudioPlugin* plugin;
    std::unique_ptr<CAudioPluginWrapper> wrapper;
};

// Refers to its own events by reference, so the object must stay alive while a block that points
// to it is processed.
class CMIDIEvents : public Containers::IConstVector<MIDI::IConstMIDIEvent>
{
public:
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(events.size()); }
    const MIDI::IConstMIDIEvent& GetAt(std::int32_t index) const override { return events[static_cast<std::size_t>(index)]; }

    std::vector<MIDI::CMIDIEvent> events;
};

class CCollectingMIDITarget : public MIDI::IMIDITarget
{
public:
    // Room is reserved up front so that collecting events does not allocate, which would spoil the
    // allocation test; ReceiveEvent refuses an event rather than grow the vector.
    CCollectingMIDITarget() { times.reserve(256); }
    bool ReceiveEvent(const MIDI::IConstMIDIEvent& event) override
    {
        if (times.size() == times.capacity())
            return false;
        times.push_back(event.GetTime());
        return true;
    }
    bool ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events) override
    {
        // ReceiveEvent stands before "&& all" so that later events are still delivered after one
        // has been refused.
        bool all = true;
        for (std::int32_t i = 0; i < events.GetCount(); ++i)
            all = ReceiveEvent(events.GetAt(i)) && all;
        return all;
    }

    std::vector<double> times;
};

// A host transport with fixed answers. The positions in samples, seconds and quarter notes are not
// derived from one another, since each conversion is checked by itself.
class CTestTransport : public DSP::ITransportInfo
{
public:
    double GetTempo() const override { return tempo; }
    std::int32_t GetTimeSigNumerator() const override { return 4; }
    std::int32_t GetTimeSigDenominator() const override { return denominator; }
    bool IsPlaying() const override { return true; }
    bool IsCycling() const override { return false; }
    bool IsRecording() const override { return false; }
    std::int64_t GetSamplePosition() const override { return position; }
    double GetTimePosition() const override { return seconds; }
    double GetMusicalPosition() const override { return quarters; }
    double GetBarStartPosition() const override { return 4.0; }
    double GetCycleStart() const override { return 0.0; }
    double GetCycleEnd() const override { return 0.0; }
    std::int32_t GetFrameRateType() const override { return DSP::kFrameRate25; }
    double GetTimeCodeOffset() const override { return 0.0; }

    double tempo = 120.0;
    std::int32_t denominator = 4;
    std::int64_t position = 1000;
    double seconds = 2.0;
    double quarters = 8.0;
};

// The result only points to the streams of both buffers, which must therefore outlive it.
DSP::CProcessData Block(CTestAudioBuffers& in, CTestAudioBuffers& out, std::int32_t length)
{
    DSP::CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = length;
    return data;
}

TEST(CAudioPluginWrapper, PreparesTheWrappedProcessorAtTheRaisedRateAndBlockSize)
{
    CWrapped wrapped(1, 2.0);
    DSP::CProcessSetup setup;
    setup.applyDefaults = true;
    setup.maxBlockSize = 256;
    setup.maxVariationCount = 2;
    setup.ioConfigurationIndex = 1;
    setup.inputCount = 2;
    setup.outputCount = 2;
    setup.offline = true;
    wrapped.Processor().Prepare(setup, kRate);
    const DSP::CProcessSetup& prepared = wrapped.Inner().preparedSetup;
    // 256 host samples at ratio 2 are 512 for the plug-in; the rate doubles too, while the other
    // fields arrive unchanged.
    EXPECT_EQ(prepared.maxBlockSize, 512);
    EXPECT_EQ(wrapped.Inner().preparedRate, 2.0 * kRate);
    EXPECT_TRUE(prepared.applyDefaults);
    EXPECT_EQ(prepared.maxVariationCount, 2);
    EXPECT_EQ(prepared.ioConfigurationIndex, 1);
    EXPECT_EQ(prepared.inputCount, 2);
    EXPECT_EQ(prepared.outputCount, 2);
    EXPECT_TRUE(prepared.offline);

    // Blocks of the prepared size reach the plug-in at the raised size.
    CTestAudioBuffers in(2, 256, false, 0.25f), out(2, 256);
    for (int block = 0; block < 3; ++block)
        wrapped.Processor().Process(Block(in, out, 256));
    // The conversion delay must not show as a short first block: all three have the full raised
    // length.
    EXPECT_EQ(wrapped.Inner().blockLengths, (std::vector<std::int32_t>{512, 512, 512}));
    EXPECT_GE(wrapped.Inner().lastData.inputs->GetAt(0).GetLength(), 512);

    // An unknown block size stays unknown.
    CWrapped unknown(1, 4.0);
    unknown.Prepare(-1);
    // -1 is a marker, not a size, so it must not be multiplied to -4.
    EXPECT_EQ(unknown.Inner().preparedSetup.maxBlockSize, -1);
}

TEST(CAudioPluginWrapper, RatiosTheConverterRefusesRunUnconverted)
{
    // Too large, too small, negative, zero and not a number: all of them are to be treated like a
    // ratio of 1.
    for (const double ratio : {1e9, 512.0, 1.0 / 512.0, -2.0, 0.0, std::nan("")})
    {
        CWrapped wrapped(1, ratio);
        wrapped.Inner().latency = 10;
        wrapped.Prepare(256);
        EXPECT_EQ(wrapped.Inner().preparedSetup.maxBlockSize, 256) << ratio;
        EXPECT_EQ(wrapped.Inner().preparedRate, kRate) << ratio;
        // No converter runs, so none adds its delay.
        EXPECT_EQ(wrapped.Wrapper().GetUpLatency(), 0.0) << ratio;
        EXPECT_EQ(wrapped.Wrapper().GetDownLatency(), 0.0) << ratio;
        EXPECT_EQ(wrapped.Processor().GetLatency(), 10) << ratio;
        CTestAudioBuffers in(2, 256, false, 0.5f), out(2, 256);
        const DSP::CProcessData data = Block(in, out, 256);
        wrapped.Processor().Process(data);
        // The plug-in gets the host's own buffers, not scratch copies, as the equal addresses
        // show.
        EXPECT_EQ(wrapped.Inner().lastData.inputs, data.inputs) << ratio;
        EXPECT_EQ(wrapped.Inner().lastData.outputs, data.outputs) << ratio;
        EXPECT_EQ(out.At(1, 0), 0.5f) << ratio;
    }
    // 256 is still converted: 4 x 256 = 1024. Together with the refused 512 above, this pins the
    // upper range of ratios.
    CWrapped largest(1, 256.0);
    largest.Prepare(4);
    EXPECT_EQ(largest.Inner().preparedSetup.maxBlockSize, 1024);
}

TEST(CAudioPluginWrapper, ReportsTailAndLatencyOnTheHostTimeBase)
{
    struct Case
    {
        double ratio;
        std::int32_t tail;
        std::int32_t expected;
    };
    // Tails are divided by the ratio and rounded to the nearest sample, halves upwards: 1001 / 4 =
    // 250.25 gives 250, 6 / 4 = 1.5 gives 2 and 513 / 2 = 256.5 gives 257. The marker -1 is passed
    // on undivided.
    const Case tails[] = {{4.0, 1001, 250}, {4.0, -1, -1}, {4.0, 6, 2}, {2.0, 0, 0}, {2.0, 513, 257}};
    for (const Case& c : tails)
    {
        CWrapped wrapped(1, c.ratio);
        wrapped.Inner().tail = c.tail;
        EXPECT_EQ(wrapped.Processor().GetTailLength(), c.expected) << c.tail << " at " << c.ratio;
    }

    CWrapped wrapped(1, 2.0);
    wrapped.Inner().latency = 64;
    // Before Prepare no conversion delay is counted, so 64 raised samples are just 64 / 2 = 32
    // host samples.
    EXPECT_EQ(wrapped.Processor().GetLatency(), 32);
    wrapped.Prepare(256);
    const double up = wrapped.Wrapper().GetUpLatency();
    const double down = wrapped.Wrapper().GetDownLatency();
    EXPECT_GT(up, 0.0);
    EXPECT_GT(down, 0.0);
    // After Prepare both conversion delays are added. The sum is rounded once at the end; rounding
    // the parts first could be off by a sample.
    EXPECT_EQ(wrapped.Processor().GetLatency(), static_cast<std::int32_t>(std::trunc(32.0 + up + down + 0.5)));
}

TEST(CAudioPluginWrapper, ProcessBeforePrepareHandsTheBlockOverUnchanged)
{
    CWrapped wrapped(1, 4.0);
    CTestAudioBuffers in(2, 64, false, 0.5f), out(2, 64);
    CTestTransport transport;
    DSP::CProcessData data = Block(in, out, 64);
    data.transport = &transport;
    // Although the ratio is 4, an unprepared wrapper passes on buffers, length and transport
    // untouched, and the audio comes out at once.
    wrapped.Processor().Process(data);
    const DSP::CProcessData& seen = wrapped.Inner().lastData;
    EXPECT_EQ(seen.inputs, data.inputs);
    EXPECT_EQ(seen.outputs, data.outputs);
    EXPECT_EQ(seen.sampleCount, 64);
    EXPECT_EQ(seen.transport, &transport);
    EXPECT_EQ(out.At(1, 63), 0.5f);
}

// A 1 kHz sine burst through an identity plug-in comes back with its lag, found as the
// peak of the cross-correlation, within one sample of the reported latency; interleaved
// host buffers go through scratch streams and must give the same.
TEST(CAudioPluginWrapper, ASineComesBackWithTheReportedLatency)
{
    struct Case
    {
        double ratio;
        std::int32_t quality;
    };
    const Case cases[] = {{4.0, 1}, {2.0, 0}, {2.0, 2}, {8.0, 1}};
    // 24 blocks of 256 are 6144 samples. The burst of 2048 delayed by up to 700 ends by 2748, so
    // all of it lies within the recorded output.
    constexpr std::int32_t kBlock = 256;
    constexpr std::int32_t kBlocks = 24;
    constexpr std::int32_t kBurst = 2048;
    constexpr std::int32_t kMaxLag = 700;
    for (const bool interleaved : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " quality " << c.quality << " interleaved "
                                            << interleaved);
            CWrapped wrapped(c.quality, c.ratio);
            wrapped.Prepare(kBlock);
            const std::int32_t latency = wrapped.Processor().GetLatency();
            // A latency beyond the searched lags could not be found, and the comparison below
            // would mislead.
            ASSERT_LT(latency, kMaxLag);
            std::vector<float> input(kBlock * kBlocks, 0.0f);
            for (std::int32_t n = 0; n < kBurst; ++n)
                input[static_cast<std::size_t>(n)] =
                    0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * n / kRate));
            std::vector<float> output[2];
            for (std::int32_t b = 0; b < kBlocks; ++b)
            {
                CTestAudioBuffers in(2, kBlock, interleaved), out(2, kBlock, interleaved);
                for (std::int32_t t = 0; t < kBlock; ++t)
                    in.At(0, t) = in.At(1, t) = input[static_cast<std::size_t>(b * kBlock + t)];
                wrapped.Processor().Process(Block(in, out, kBlock));
                for (std::int32_t c2 = 0; c2 < 2; ++c2)
                    for (std::int32_t t = 0; t < kBlock; ++t)
                        output[c2].push_back(out.At(c2, t));
            }
            for (const std::vector<float>& channel : output)
            {
                std::int32_t bestLag = 0;
                double best = -1.0;
                // The sum is largest where the shifted input lies on the output. A 1 kHz sine
                // repeats every 48 samples at 48000 Hz, so an endless one would match at many
                // lags; the burst's ends make the true lag stand out, because a shift by a whole
                // period loses overlap.
                for (std::int32_t lag = 0; lag < kMaxLag; ++lag)
                {
                    double sum = 0.0;
                    // Starting at the lag keeps the unsigned index n - lag from wrapping below
                    // zero.
                    for (std::size_t n = static_cast<std::size_t>(lag); n < channel.size(); ++n)
                        sum += static_cast<double>(channel[n]) * input[n - static_cast<std::size_t>(lag)];
                    if (sum > best)
                    {
                        best = sum;
                        bestLag = lag;
                    }
                }
                // The found lag is a whole number and the reported latency is rounded, so they may
                // differ by one.
                EXPECT_NEAR(bestLag, latency, 1);
            }
        }
}

// At ratios that do not divide a block evenly the down conversion now and then brings
// one frame fewer than the block holds; the rest of the block must still be written.
TEST(CAudioPluginWrapper, EveryOutputSampleIsWrittenAtUnevenRatios)
{
    struct Case
    {
        std::int32_t quality;
        double ratio;
    };
    const Case cases[] = {{1, 1.25}, {1, 1.55}, {0, 2.25}, {2, 3.25}};
    // A value that an input of 0.25 would not produce, so a sample still holding it has not been
    // written.
    constexpr float kUnwritten = 1234.5f;
    constexpr std::int32_t kMaxBlock = 64;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " quality " << c.quality);
        CWrapped wrapped(c.quality, c.ratio);
        wrapped.Prepare(kMaxBlock);
        CTestAudioBuffers in(2, kMaxBlock, false, 0.25f);
        std::int32_t unwritten = 0;
        // Full blocks between blocks sliced at events, as hosts give them.
        std::uint32_t seed = 7;
        for (int block = 0; block < 100; ++block)
        {
            // A fixed seed gives the same lengths on every run, and unsigned overflow wraps by
            // definition. Odd blocks are full; even ones use the upper bits modulo 64, plus 1,
            // which gives 1 to 64 and never an empty block.
            seed = seed * 1103515245u + 12345u;
            const std::int32_t length =
                block % 2 != 0 ? kMaxBlock : 1 + static_cast<std::int32_t>((seed >> 16) % kMaxBlock);
            // New buffers of exactly this length for each block, so samples written earlier cannot
            // hide a gap.
            CTestAudioBuffers out(2, length, false, kUnwritten);
            wrapped.Processor().Process(Block(in, out, length));
            for (std::int32_t channel = 0; channel < 2; ++channel)
                for (std::int32_t t = 0; t < length; ++t)
                    unwritten += out.At(channel, t) == kUnwritten ? 1 : 0;
        }
        EXPECT_EQ(unwritten, 0);
    }

    // Host outputs beyond the plug-in's two are silent too, planar or interleaved.
    for (const bool interleaved : {false, true})
    {
        CWrapped wrapped(1, 2.0);
        wrapped.Prepare(kMaxBlock);
        // Three host outputs meet a plug-in with two. The third starts out filled, so zeros in it
        // show that it was cleared.
        CTestAudioBuffers in(2, kMaxBlock, false, 0.25f), out(3, kMaxBlock, interleaved, kUnwritten);
        wrapped.Processor().Process(Block(in, out, kMaxBlock));
        for (std::int32_t t = 0; t < kMaxBlock; ++t)
            ASSERT_EQ(out.At(2, t), 0.0f) << interleaved << " " << t;
    }
}

TEST(CAudioPluginWrapper, BlocksWithoutInputsRunThePluginOnRaisedSilence)
{
    CWrapped wrapped(1, 4.0);
    wrapped.Prepare(128);
    CTestAudioBuffers out(2, 100, false, 3.0f);
    // The inputs stay unset. The plug-in still runs, on 100 x 4 = 400 frames marked as silent, and
    // the 3.0 in the output must be overwritten with zeros.
    DSP::CProcessData data;
    data.outputs = &out.Streams();
    data.sampleCount = 100;
    wrapped.Processor().Process(data);
    EXPECT_EQ(wrapped.Inner().lastData.sampleCount, 400);
    EXPECT_TRUE(wrapped.Inner().lastData.inputs->GetAt(1).IsSilent());
    for (std::int32_t t = 0; t < 100; ++t)
        ASSERT_EQ(out.At(0, t), 0.0f) << t;
}

TEST(CAudioPluginWrapper, MIDIInputMovesToTheRaisedTimeBase)
{
    CWrapped wrapped(1, 4.0);
    wrapped.Prepare(256);
    const double up = wrapped.Wrapper().GetUpLatency();
    // An event near the end of a block falls beyond the raised block and waits for the next.
    ASSERT_GT(up, 1.0);
    CMIDIEvents events;
    events.events.resize(2);
    events.events[0].SetTime(10.0);
    events.events[1].SetTime(255.0);
    CTestAudioBuffers in(2, 256), out(2, 256);
    DSP::CProcessData data = Block(in, out, 256);
    data.midiInput = &events;
    wrapped.Processor().Process(data);
    // The raised block ends at 256 x 4 = 1024. With a delay above 1 the event at 255 falls past
    // that, for instance at (255 + 3) x 4 = 1032 for a delay of 3, so only the first one arrives.
    ASSERT_EQ(wrapped.Inner().midiInputTimes.size(), 1u);
    EXPECT_DOUBLE_EQ(wrapped.Inner().midiInputTimes[0], (10.0 + up) * 4.0);

    // The next block brings no events of its own; the waiting one still arrives, once.
    data.midiInput = nullptr;
    // Two more blocks: the first delivers the waiting event, the second shows that it is not
    // delivered again.
    wrapped.Processor().Process(data);
    wrapped.Processor().Process(data);
    ASSERT_EQ(wrapped.Inner().midiInputTimes.size(), 2u);
    const double firstBlock = wrapped.Inner().blockLengths[0];
    // Event times count from the start of their block, so the length of the raised block already
    // processed is taken off: 1032 - 1024 = 8 in the example above.
    EXPECT_NEAR(wrapped.Inner().midiInputTimes[1], (255.0 + up) * 4.0 - firstBlock, 1e-9);
}

TEST(CAudioPluginWrapper, MIDIOutputMovesBackToTheHostTimeBase)
{
    CWrapped wrapped(1, 4.0);
    wrapped.Prepare(256);
    const double down = wrapped.Wrapper().GetDownLatency();
    CCollectingMIDITarget host;
    CTestAudioBuffers in(2, 256), out(2, 256);
    DSP::CProcessData data = Block(in, out, 256);
    data.midiOutput = &host;
    wrapped.Inner().midiOutputTimes = {40.0};
    wrapped.Processor().Process(data);
    ASSERT_EQ(host.times.size(), 1u);
    // Raised time 40 is host time 40 / 4 = 10, moved later by the down conversion's delay so that
    // the event stays in step with the audio. The second block must not bring it again.
    EXPECT_NEAR(host.times[0], 40.0 / 4.0 + down, 1e-9);
    wrapped.Processor().Process(data);
    EXPECT_EQ(host.times.size(), 1u);
}

// Host blocks shorter than the down conversion's delay: every event still comes out
// exactly once, at its own time. A cut taken below 0 would send every waiting event again
// on each block; a cut held at 0 without moving the queue would keep them forever.
TEST(CAudioPluginWrapper, MIDIOutputOfShortBlocksComesOutOnceOnTime)
{
    constexpr std::int32_t kBlock = 8;
    CWrapped wrapped(2, 4.0);
    wrapped.Prepare(kBlock);
    const double down = wrapped.Wrapper().GetDownLatency();
    // Makes sure that the delay is longer than one block, 8 host or 32 raised samples; without
    // this the events would not have to wait over several blocks.
    ASSERT_GT(4.0 * down, 4.0 * kBlock);
    CCollectingMIDITarget host;
    std::vector<double> absolute;
    CTestAudioBuffers in(2, kBlock), out(2, kBlock);
    DSP::CProcessData data = Block(in, out, kBlock);
    data.midiOutput = &host;
    wrapped.Inner().midiOutputTimes = {0.0, 20.0};
    // Enough blocks for the delay to pass, and some to spare in which a repeated event would show
    // up.
    const std::int32_t blocks = static_cast<std::int32_t>(down / kBlock) + 8;
    for (std::int32_t b = 0; b < blocks; ++b)
    {
        host.times.clear();
        wrapped.Processor().Process(data);
        for (const double time : host.times)
        {
            // An event handed to the host must lie inside the current block of 8 samples.
            EXPECT_GE(time, 0.0);
            EXPECT_LT(time, kBlock);
            // Adding the start of the block makes times from different blocks comparable.
            absolute.push_back(b * kBlock + time);
        }
    }
    ASSERT_EQ(absolute.size(), 2u);
    // Raised times 0 and 20 are host times 0 and 20 / 4 = 5, both later by the delay.
    EXPECT_NEAR(absolute[0], down, 1e-9);
    EXPECT_NEAR(absolute[1], 5.0 + down, 1e-9);
}

TEST(CAudioPluginWrapper, TheTransportMovesBackByTheUpConversionDelay)
{
    CTestTransport host;
    // Built with the ratio, the up conversion's delay in host samples and the host rate. It reads
    // the host transport on every call, which is why changes to "host" below show through the same
    // object.
    const CLocalTransportInfoWrapper local(host, 4.0, 3.2, kRate);
    EXPECT_EQ(local.GetSamplePosition(), 3987); // (1000 - 3.2) x 4 = 3987.2
    EXPECT_DOUBLE_EQ(local.GetTimePosition(), 2.0 - 3.2 / kRate);
    // 120 beats per minute in 4/4: 2 quarter notes per second.
    EXPECT_DOUBLE_EQ(local.GetMusicalPosition(), 8.0 - 2.0 * 3.2 / kRate);
    // With eighths as beats, 120 beats per minute are only 1 quarter note per second, so the same
    // delay moves the musical position half as far.
    host.denominator = 8;
    EXPECT_DOUBLE_EQ(local.GetMusicalPosition(), 8.0 - 1.0 * 3.2 / kRate);
    // A denominator of 0 is taken as 4, which avoids a division by zero.
    host.denominator = 0;
    EXPECT_DOUBLE_EQ(local.GetMusicalPosition(), 8.0 - 2.0 * 3.2 / kRate);
    // Without a tempo the musical position does not move at all.
    host.tempo = 0.0;
    EXPECT_DOUBLE_EQ(local.GetMusicalPosition(), 8.0);
    host.position = 0;
    // (0 - 3.125) x 4 = -12.5: positions before the start are allowed and stay negative.
    const CLocalTransportInfoWrapper early(host, 4.0, 3.125, kRate);
    EXPECT_EQ(early.GetSamplePosition(), -13); // -12.5 rounds away from zero
    EXPECT_EQ(local.GetFrameRateType(), DSP::kFrameRate25);
    EXPECT_EQ(local.GetBarStartPosition(), 4.0);

    // The wrapped processor sees it in place of the host's.
    CWrapped wrapped(1, 4.0);
    wrapped.Prepare(64);
    CTestAudioBuffers in(2, 64), out(2, 64);
    DSP::CProcessData data = Block(in, out, 64);
    CTestTransport playing;
    data.transport = &playing;
    wrapped.Processor().Process(data);
    ASSERT_NE(wrapped.Inner().lastData.transport, nullptr);
    EXPECT_NE(wrapped.Inner().lastData.transport, &playing);
}

TEST(CAudioPluginWrapper, SteadyProcessingAllocatesNothing)
{
    // Both layouts are run because interleaved host buffers take a different path, through scratch
    // streams.
    for (const bool interleaved : {false, true})
    {
        SCOPED_TRACE(interleaved);
        CWrapped wrapped(1, 4.0);
        wrapped.Prepare(256);
        CTestAudioBuffers in(2, 256, interleaved, 0.25f), out(2, 256, interleaved);
        CMIDIEvents events;
        events.events.resize(2);
        events.events[0].SetTime(3.0);
        events.events[1].SetTime(250.0);
        CCollectingMIDITarget host;
        CTestTransport transport;
        DSP::CProcessData data = Block(in, out, 256);
        data.midiInput = &events;
        data.midiOutput = &host;
        data.transport = &transport;
        // Reserved outside the counted part, so that adding one event per block below does not
        // allocate on the test's own side.
        wrapped.Inner().midiOutputTimes.reserve(4);
        // A few blocks go first, so that anything set up on first use is not counted.
        for (int block = 0; block < 4; ++block)
            wrapped.Processor().Process(data);
        Corvel::Test::CAllocationCounter counter;
        for (int block = 0; block < 8; ++block)
        {
            wrapped.Inner().midiOutputTimes.push_back(100.0);
            // Clearing keeps the capacity, so the host target does not allocate either.
            host.times.clear();
            wrapped.Processor().Process(data);
        }
        EXPECT_EQ(counter.GetCount(), 0u);
    }
}

TEST(CAudioPluginWrapper, PassesEverythingElseToTheWrappedPluginAndOwnsIt)
{
    auto wrapped = std::make_unique<CWrapped>(1, 2.0);
    CAudioPluginWrapper& wrapper = *wrapped->wrapper;
    EXPECT_STREQ(wrapper.GetProductInfo().GetName(), "Identity");
    // The processor handed out is the converting one, not the plug-in's own.
    EXPECT_EQ(&wrapper.GetAudioProcessor(), &wrapped->Wrapper());
    EXPECT_EQ(&wrapper.GetWrappedPlugin(), wrapped->plugin);
    Plugin::IAudioProcessor& processor = wrapper.GetAudioProcessor();
    // These calls need no Prepare; each must reach the plug-in's processor once and with its
    // arguments unchanged.
    processor.Start();
    processor.Reset();
    processor.Stop();
    processor.SetBypass(true);
    processor.SetParameterValue(3, 0.75);
    EXPECT_EQ(wrapped->Inner().startCount, 1);
    EXPECT_EQ(wrapped->Inner().resetCount, 1);
    EXPECT_EQ(wrapped->Inner().stopCount, 1);
    EXPECT_TRUE(processor.IsBypassed());
    EXPECT_EQ(wrapped->Inner().lastParameterIndex, 3);
    EXPECT_EQ(wrapped->Inner().lastParameterValue, 0.75);
    // Equal addresses show that the plug-in's own configurations are returned, not a copy.
    EXPECT_EQ(&processor.GetIOConfigurations(), &wrapped->Inner().GetIOConfigurations());
    EXPECT_EQ(wrapper.GetPresetsManager(), nullptr);

    // The flag lives in the surrounding struct, not in the wrapper, so it can still be read after
    // the wrapper has deleted the plug-in.
    bool& deleted = wrapped->deleted;
    wrapped->wrapper.reset();
    EXPECT_TRUE(deleted);
}

} // namespace
} // namespace Corvel::Audio::PluginHost

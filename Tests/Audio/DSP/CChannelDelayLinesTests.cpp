/*
 * Drives the channel delay lines with ramps in which channel and frame determine each value, so a
 * wrong sample shows how far a delay is off. RunRamps cuts a ramp into blocks, processes them and
 * joins the output, and ExpectDelayed compares that output with the same ramp moved back by the
 * delay, zeros first. Where silence flags, flushing or Feed matter, the tests build single blocks
 * by hand instead. Each test calls Setup before it sets delays, as the buffer size decides whether
 * a delay fits, grows the buffer or is clamped.
 */
#include "Audio/DSP/CChannelDelayLines.h"

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace Corvel::Audio::DSP {
namespace {

using TestSupport::CTestAudioBuffers;

// Input sample n of channel c: a ramp that never repeats within a test.
float RampSample(std::int32_t c, std::int64_t n) { return static_cast<float>(1 + n + 10000 * c); }

// Runs `total` frames of ramps through the lines in blocks of the given sizes (cycled)
// and returns each channel's output.
std::vector<std::vector<float>> RunRamps(CChannelDelayLines& lines, std::int32_t channels, std::int32_t total,
                                         const std::vector<std::int32_t>& blockSizes, bool inPlace = false,
                                         bool interleaved = false)
{
    std::vector<std::vector<float>> out(static_cast<std::size_t>(channels));
    std::int64_t done = 0;
    for (std::size_t b = 0; done < total; ++b)
    {
        // The last block is cut to what is left, so the sizes need not add up to the total. With
        // 300 frames and sizes 7, 1, 64, 13, three rounds make 255, then 7 and 1 make 263, and the
        // next block has 37 frames instead of 64.
        const std::int32_t length =
            std::min<std::int32_t>(blockSizes[b % blockSizes.size()], static_cast<std::int32_t>(total - done));
        CTestAudioBuffers in(channels, length, interleaved);
        // The fill of -99 is neither zero nor a ramp value, so a frame that Process leaves
        // unwritten fails the later comparison.
        CTestAudioBuffers separate(channels, length, interleaved, -99.0f);
        CTestAudioBuffers& target = inPlace ? in : separate;
        for (std::int32_t c = 0; c < channels; ++c)
            for (std::int32_t t = 0; t < length; ++t)
                in.At(c, t) = RampSample(c, done + t);
        CProcessData block;
        block.inputs = &in.Streams();
        block.outputs = &target.Streams();
        block.sampleCount = length;
        EXPECT_TRUE(lines.Process(block));
        for (std::int32_t c = 0; c < channels; ++c)
            for (std::int32_t t = 0; t < length; ++t)
                out[static_cast<std::size_t>(c)].push_back(target.At(c, t));
        done += length;
    }
    return out;
}

void ExpectDelayed(const std::vector<float>& out, std::int32_t channel, std::int32_t delay)
{
    for (std::int64_t n = 0; n < static_cast<std::int64_t>(out.size()); ++n)
    {
        // The ramp starts at 1, which sets the first real sample apart from the zeros before it.
        // For channel 1 with a delay of 3, frames 0 to 2 must be 0 and frame 3 must be 10001.
        const float expected = n < delay ? 0.0f : RampSample(channel, n - delay);
        // Exact comparison works because the ramp values are whole numbers small enough for a
        // float to hold exactly. A mismatch leaves this helper only; the calling test goes on.
        ASSERT_EQ(out[static_cast<std::size_t>(n)], expected) << "channel " << channel << " frame " << n;
    }
}

TEST(CChannelDelayLines, DelaysBySampleExactAmountsUpToTheBufferSize)
{
    struct Case
    {
        std::int32_t maxDelay;
        std::int32_t delay;
        std::int32_t capacity;
    };
    // Delay 1 gives the previous sample (0 first); a delay equal to the buffer size
    // still delays by exactly that much; 3 rounds the buffer to 4, 1 to 2, 0 to 1.
    const Case cases[] = {{1, 1, 2}, {3, 3, 4}, {4, 4, 4}, {5, 5, 8}, {64, 64, 64}, {100, 37, 128}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        CChannelDelayLines lines(2);
        lines.Setup(c.maxDelay);
        EXPECT_EQ(lines.GetCapacity(0), c.capacity);
        EXPECT_TRUE(lines.SetAllDelays(c.delay));
        // The sizes mix blocks shorter and longer than the ring. With a capacity of 2, the block
        // of 64 wraps round it many times, while a block of 1 moves it by a single step.
        const auto out = RunRamps(lines, 2, 300, {7, 1, 64, 13});
        ExpectDelayed(out[0], 0, c.delay);
        ExpectDelayed(out[1], 1, c.delay);
    }
}

TEST(CChannelDelayLines, EachChannelKeepsItsOwnDelayInPlaceAndInterleaved)
{
    for (const bool interleaved : {false, true})
    {
        SCOPED_TRACE(interleaved);
        CLatencyDelayLines lines(3);
        lines.Setup(16);
        // Channel 0 keeps this delay; the two calls that follow replace it for channels 1 and 2.
        EXPECT_TRUE(lines.SetDelay(16));
        EXPECT_TRUE(lines.SetChannelDelay(1, 3));
        EXPECT_TRUE(lines.SetChannelDelay(2, 0));
        // In place, input and output share memory, so each input sample must be stored before its
        // frame is overwritten. Blocks of 32 exceed the delay of 16, so samples also come out in
        // the block that brought them in.
        const auto out = RunRamps(lines, 3, 200, {32, 5}, true, interleaved);
        ExpectDelayed(out[0], 0, 16);
        ExpectDelayed(out[1], 1, 3);
        ExpectDelayed(out[2], 2, 0);
    }
}

TEST(CChannelDelayLines, DelayZeroPassesTheSilenceFlag)
{
    CChannelDelayLines lines(1);
    lines.Setup(8);
    CTestAudioBuffers in(1, 16);
    CTestAudioBuffers out(1, 16, false, 0.5f);
    in.Streams().GetAt(0).SetSilent(true);
    CProcessData block;
    block.inputs = &in.Streams();
    block.outputs = &out.Streams();
    block.sampleCount = 16;
    lines.Process(block);
    EXPECT_TRUE(out.Streams().GetAt(0).IsSilent());
    // The output started at 0.5, so a zero in its last frame shows that the samples were cleared
    // along with the flag.
    EXPECT_EQ(out.At(0, 15), 0.0f);
}

TEST(CChannelDelayLines, OutputsBeyondTheInputsAreMarkedSilent)
{
    CChannelDelayLines lines(2);
    lines.Setup(4);
    lines.SetAllDelays(2);
    CTestAudioBuffers in(1, 8, false, 1.0f);
    CTestAudioBuffers out(2, 8, false, 0.5f);
    CProcessData block;
    block.inputs = &in.Streams();
    block.outputs = &out.Streams();
    block.sampleCount = 8;
    EXPECT_TRUE(lines.Process(block));
    // With a delay of 2, frames 0 and 1 are zero and frame 2 carries the first input sample.
    EXPECT_EQ(out.At(0, 1), 0.0f);
    EXPECT_EQ(out.At(0, 2), 1.0f);
    EXPECT_TRUE(out.Streams().GetAt(1).IsSilent());
    EXPECT_EQ(out.At(1, 7), 0.0f);
}

TEST(CChannelDelayLines, FlushingAnswersTrueUntilTheLargestDelayHasComeOut)
{
    CChannelDelayLines lines(2);
    lines.Setup(128);
    lines.SetAllDelays(100);
    // The shorter delay must not end the count early: 30 samples would be covered by the first
    // flushing block alone.
    lines.SetDelay(1, 30);
    CTestAudioBuffers in(2, 64, false, 1.0f);
    CTestAudioBuffers out(2, 64);
    CProcessData block;
    block.inputs = &in.Streams();
    block.outputs = &out.Streams();
    block.sampleCount = 64;
    EXPECT_TRUE(lines.Process(block));

    // Without inputs, Process plays out what the lines still hold, and its answer tells whether
    // this block still had something to bring out.
    block.inputs = nullptr;
    std::vector<float> tail;
    std::vector<bool> answers;
    for (int b = 0; b < 4; ++b)
    {
        answers.push_back(lines.Process(block));
        for (std::int32_t t = 0; t < 64; ++t)
            tail.push_back(out.At(0, t));
    }
    // 128 silent samples cover the delay of 100; the third block has nothing left.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false, false}));
    // Channel 0 brings its 64 ones out at frames 100..163, that is 36..99 of the tail.
    for (std::int32_t n = 0; n < 192; ++n)
        ASSERT_EQ(tail[static_cast<std::size_t>(n)], (n >= 36 && n < 100) ? 1.0f : 0.0f) << n;

    // New input starts the count again.
    block.inputs = &in.Streams();
    lines.Process(block);
    block.inputs = nullptr;
    EXPECT_TRUE(lines.Process(block));
}

TEST(CChannelDelayLines, FeedFillsTheLinesWithoutOutputThenPlaysThemOut)
{
    CChannelDelayLines lines(1);
    lines.Setup(4);
    lines.SetAllDelays(4);
    CTestAudioBuffers in(1, 8);
    for (std::int32_t t = 0; t < 8; ++t)
        in.At(0, t) = static_cast<float>(t + 1);
    CTestAudioBuffers out(1, 8, false, -1.0f);
    CProcessData block;
    block.inputs = &in.Streams();
    block.outputs = &out.Streams();
    block.sampleCount = 8;
    lines.Feed(block);
    // The outputs are attached to the block, yet the fill of -1 must survive: Feed only stores.
    EXPECT_EQ(out.At(0, 0), -1.0f);

    block.inputs = nullptr;
    EXPECT_TRUE(lines.Process(block));
    // Eight samples went into a ring of 4, so only the last four remain. They come out first,
    // followed by the silence that flushing puts in.
    const float expected[8] = {5, 6, 7, 8, 0, 0, 0, 0};
    for (std::int32_t t = 0; t < 8; ++t)
        EXPECT_EQ(out.At(0, t), expected[t]) << t;
}

TEST(CChannelDelayLines, SetupWithANegativeCountKeepsTheChannelsAndClearsThem)
{
    CChannelDelayLines lines(2);
    lines.Setup(8);
    lines.SetAllDelays(8);
    RunRamps(lines, 2, 16, {16});
    // A count of -1 keeps the channels and their delays. The run above left ramp samples 8 to 15
    // in the lines, and the zeros expected at the start of the next run show that they are gone.
    lines.Setup(8, -1);
    EXPECT_EQ(lines.GetChannelCount(), 2);
    EXPECT_EQ(lines.GetDelay(1), 8);
    const auto out = RunRamps(lines, 2, 16, {16});
    ExpectDelayed(out[1], 1, 8);

    lines.Setup(8, 3);
    EXPECT_EQ(lines.GetChannelCount(), 3);
    // A channel added by Setup starts without delay.
    EXPECT_EQ(lines.GetDelay(2), 0);
}

// A later, smaller Reserve (or Setup) keeps the buffer that a delay in use needs;
// shrinking it would wrap the delay round a short ring.
TEST(CChannelDelayLines, ReserveNeverShrinksBelowADelayInUse)
{
    CChannelDelayLines lines(1);
    lines.Setup(100);
    EXPECT_EQ(lines.GetCapacity(0), 128);
    // Growing is allowed unless the caller forbids it, so 1000 samples take the ring from 128 to
    // 1024, and the answer stays true.
    EXPECT_TRUE(lines.SetAllDelays(1000));
    EXPECT_EQ(lines.GetCapacity(0), 1024);
    lines.Reserve(200);
    lines.Setup(64, -1);
    EXPECT_GE(lines.GetCapacity(0), 1000);
    EXPECT_EQ(lines.GetDelay(0), 1000);
    const auto out = RunRamps(lines, 1, 2500, {256});
    ExpectDelayed(out[0], 0, 1000);
}

// The chain's total latency may exceed the 512 samples its lines start with: growing
// takes it exactly; where growing is not allowed the delay is clamped to the buffer and
// the call says so.
TEST(CChannelDelayLines, ADelayBeyondTheBufferGrowsItOrIsClampedAndReported)
{
    CLatencyDelayLines lines(2);
    lines.Setup(512);
    // With false as the second argument the buffer may not grow: 700 is cut to 512.
    // SetChannelDelay below treats 600 in the same way without being told.
    EXPECT_FALSE(lines.SetAllDelays(700, false));
    EXPECT_EQ(lines.GetDelay(0), 512);
    EXPECT_FALSE(lines.SetChannelDelay(1, 600));
    EXPECT_EQ(lines.GetDelay(1), 512);
    auto out = RunRamps(lines, 2, 1500, {256});
    ExpectDelayed(out[0], 0, 512);

    EXPECT_TRUE(lines.SetDelay(700));
    EXPECT_GE(lines.GetCapacity(1), 700);
    // This fits only because the call for 700 has enlarged the buffers; against the first 512
    // samples it would be clamped like the 600 above.
    EXPECT_TRUE(lines.SetChannelDelay(1, 650));
    lines.Setup(512, -1);
    out = RunRamps(lines, 2, 2000, {256, 100});
    ExpectDelayed(out[0], 0, 700);
    ExpectDelayed(out[1], 1, 650);

    // A hostile latency cannot size the buffers: growth stops at the cap.
    EXPECT_FALSE(lines.SetDelay(std::numeric_limits<std::int32_t>::max()));
    // The clamped delay equals the capacity. Capacities are rounded up to a power of two, so it
    // may lie above the cap, but not above twice the cap.
    EXPECT_GE(lines.GetDelay(0), CLatencyDelayLines::kMaxDelay);
    EXPECT_EQ(lines.GetDelay(0), lines.GetCapacity(0));
    EXPECT_LE(lines.GetCapacity(0), 2 * CLatencyDelayLines::kMaxDelay);
    // Setup has to respect the same limit, as it sizes the buffers too.
    lines.Setup(std::numeric_limits<std::int32_t>::max(), -1);
    EXPECT_LE(lines.GetCapacity(1), 2 * CLatencyDelayLines::kMaxDelay);

    // With two channels, indexes 2 and -1 are refused. A negative delay on a valid channel counts
    // as zero and succeeds.
    EXPECT_FALSE(lines.SetChannelDelay(2, 3));
    EXPECT_FALSE(lines.SetChannelDelay(-1, 3));
    EXPECT_TRUE(lines.SetChannelDelay(0, -5));
    EXPECT_EQ(lines.GetDelay(0), 0);
}

} // namespace
} // namespace Corvel::Audio::DSP

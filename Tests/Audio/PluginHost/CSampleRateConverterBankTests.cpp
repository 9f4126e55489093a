/*
 * Checks a bank of libsamplerate converters, one for each channel, for what a caller relies on:
 * how much a call may write, which channels it converts, what count it returns and how late the
 * sound comes out. A ratio is output samples per input sample, so 256 frames at 2.0 make at most
 * 512. The converters keep filter history between calls, so tests that need settled output run the
 * same bank several times.
 */
#include "Audio/PluginHost/CSampleRateConverterBank.h"

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/CAudioStreams.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>
#include <samplerate.h>

#include <cmath>
#include <cstdint>

namespace Corvel::Audio::PluginHost {
namespace {

using DSP::TestSupport::CTestAudioBuffers;

// Far from the constant inputs used here (0.25 and 0.5), so a sample that still equals it was not
// written.
constexpr float kUntouched = -99.0f;

// Compares magnitudes, so a negative peak counts too. The first of equal peaks wins, and a length
// of 0 gives 0.
std::int32_t PeakIndex(CTestAudioBuffers& buffers, std::int32_t channel, std::int32_t length)
{
    std::int32_t peak = 0;
    for (std::int32_t t = 1; t < length; ++t)
        if (std::fabs(buffers.At(channel, t)) > std::fabs(buffers.At(channel, peak)))
            peak = t;
    return peak;
}

TEST(CSampleRateConverterBank, QualityChoosesTheSincConverter)
{
    // Qualities outside 0 to 2, here 7 and -1, fall back to the medium converter.
    const std::pair<std::int32_t, int> cases[] = {
        {0, SRC_SINC_FASTEST}, {1, SRC_SINC_MEDIUM_QUALITY}, {2, SRC_SINC_BEST_QUALITY},
        {7, SRC_SINC_MEDIUM_QUALITY}, {-1, SRC_SINC_MEDIUM_QUALITY}};
    for (const auto& [quality, type] : cases)
        EXPECT_EQ(CSampleRateConverterBank::GetConverterType(quality), type) << quality;
    EXPECT_EQ(CSampleRateConverterBank(3, 2).GetChannelCount(), 3);
    // A negative channel count makes an empty bank.
    EXPECT_EQ(CSampleRateConverterBank(-2, 1).GetChannelCount(), 0);
}

// Output beyond ceil(frames x ratio) stays untouched, however the calls fall.
TEST(CSampleRateConverterBank, WritesAtMostCeilOfFramesTimesRatio)
{
    const std::pair<std::int32_t, double> cases[] = {{100, 2.5}, {100, 1.0 / 3.0}, {64, 4.0}, {7, 0.25}, {256, 2.0}};
    for (const auto& [frames, ratio] : cases)
    {
        SCOPED_TRACE(testing::Message() << frames << " at " << ratio);
        CSampleRateConverterBank bank(2, 1);
        // Rounded up: 7 frames at 0.25 are 1.75 samples, so room is 2.
        const std::int32_t room = static_cast<std::int32_t>(std::ceil(frames * ratio));
        CTestAudioBuffers in(2, frames, false, 0.25f);
        // Fractions of a sample carry over between calls, so a later call can produce more than
        // the first; one call would not show whether the limit holds.
        for (int call = 0; call < 20; ++call)
        {
            // The buffer is 8 frames longer than allowed, so the bank can't rely on its length to
            // stop. It is made anew for each call, so a stray write is found in the call that made
            // it.
            CTestAudioBuffers out(2, room + 8, false, kUntouched);
            const std::int32_t produced = bank.Process(in.Streams(), out.Streams(), frames, ratio);
            ASSERT_GE(produced, 0);
            ASSERT_LE(produced, room);
            for (std::int32_t c = 0; c < 2; ++c)
                for (std::int32_t t = room; t < room + 8; ++t)
                    ASSERT_EQ(out.At(c, t), kUntouched) << "call " << call << " channel " << c << " frame " << t;
        }
    }
}

// Three inputs, two outputs, four converters: two channels are converted.
TEST(CSampleRateConverterBank, ConvertsTheChannelsThatEverySideHas)
{
    CSampleRateConverterBank bank(4, 0);
    CTestAudioBuffers in(3, 256, false, 0.5f);
    CTestAudioBuffers out(2, 512, false, kUntouched);
    std::int32_t produced = 0;
    // The sinc filter needs input ahead of its output, so early calls may fall short. By the
    // fourth, the block is full and its end has settled at the input's 0.5.
    for (int call = 0; call < 4; ++call)
        produced = bank.Process(in.Streams(), out.Streams(), 256, 2.0);
    EXPECT_EQ(produced, 512);
    for (std::int32_t c = 0; c < 2; ++c)
        EXPECT_NEAR(out.At(c, 511), 0.5f, 1e-3f) << c;
}

// The answer is the last converted channel's: here the last channel is given fewer
// samples than the first, and a strided stream after it is skipped.
TEST(CSampleRateConverterBank, AnswersWhatTheLastConvertedChannelProduced)
{
    std::vector<float> samples(3 * 256, 0.5f);
    DSP::CAudioStream streams[3] = {DSP::CAudioStream(samples.data(), 256), DSP::CAudioStream(samples.data() + 256, 128),
                                    DSP::CAudioStream(samples.data() + 512, 128, 0, 2)};
    DSP::CAudioStreams inputs(3, streams);
    CTestAudioBuffers out(3, 1024);

    // With one converter it handles stream 0 alone and answers for 256 samples. The bank of three
    // ends with stream 1, which has 128, so a smaller answer shows that the first channel's count
    // was not returned.
    CSampleRateConverterBank reference(1, 1);
    CSampleRateConverterBank bank(3, 1);
    const std::int32_t first = reference.Process(inputs, out.Streams(), 256, 2.0);
    const std::int32_t last = bank.Process(inputs, out.Streams(), 256, 2.0);
    EXPECT_GT(first, 0);
    EXPECT_GT(last, 0);
    EXPECT_LT(last, first);

    CSampleRateConverterBank empty(0, 1);
    EXPECT_EQ(empty.Process(inputs, out.Streams(), 256, 2.0), 0);
}

// The measured delay is where an impulse fed right after the measurement comes out
// (in output samples), up and down.
TEST(CSampleRateConverterBank, MeasuredLatencyIsWhereAnImpulseComesOut)
{
    const double ratios[] = {4.0, 2.0, 0.25, 0.5, 1.0};
    for (std::int32_t quality = 0; quality < 3; ++quality)
        for (const double ratio : ratios)
        {
            SCOPED_TRACE(testing::Message() << "quality " << quality << " ratio " << ratio);
            CSampleRateConverterBank bank(2, quality);
            const double latency = bank.MeasureLatency(ratio);
            ASSERT_GE(latency, 0.0);
            const std::int32_t frames = 2048;
            // Away from both ends of the block, so that the filter's response around the peak
            // fits. At ratio 2.0 the peak is expected at 800 plus the latency.
            const std::int32_t impulse = 400;
            const std::int32_t room = static_cast<std::int32_t>(std::ceil(frames * ratio));
            CTestAudioBuffers in(2, frames);
            in.At(0, impulse) = 1.0f;
            in.At(1, impulse) = 1.0f;
            CTestAudioBuffers out(2, room);
            const std::int32_t produced = bank.Process(in.Streams(), out.Streams(), frames, ratio);
            // The peak is searched only among produced samples. If they ended before the expected
            // place, the search would report some other sample as the peak.
            ASSERT_GT(produced, static_cast<std::int32_t>(impulse * ratio + latency) + 2);
            const double expected = impulse * ratio + latency;
            // A peak index is a whole number while the expected place may be fractional, hence the
            // tolerance of one sample.
            EXPECT_NEAR(PeakIndex(out, 0, produced), expected, 1.0);
            EXPECT_NEAR(PeakIndex(out, 1, produced), expected, 1.0);
        }
    EXPECT_EQ(CSampleRateConverterBank(0, 1).MeasureLatency(2.0), 0.0);
}

TEST(CSampleRateConverterBank, ProcessingAndMeasuringAllocateNothing)
{
    CSampleRateConverterBank bank(2, 1);
    CTestAudioBuffers in(2, 256, false, 0.5f);
    CTestAudioBuffers out(2, 1024);
    // The measurement is the bank's first use, so anything it allocated lazily would be counted as
    // well.
    Corvel::Test::CAllocationCounter counter;
    bank.MeasureLatency(4.0);
    for (int call = 0; call < 8; ++call)
        bank.Process(in.Streams(), out.Streams(), 256, 4.0);
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::Audio::PluginHost

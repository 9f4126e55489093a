/*
 * Exercises the Butterworth low-pass and high-pass filters against independent references: a
 * closed-form magnitude formula, a double-precision cascade stepped sample by sample, and second
 * filter instances given the same values. The usual path is to build a filter, set it up with a
 * sample rate, post a cutoff and a slope index, then process a block or take an impulse response.
 * Set-up has to come before the values, because values that arrive without a sample rate are
 * ignored. The response curves follow a new design only after RefreshOutputObjects, so tests call
 * it before they read a curve or its change flag.
 */
#include "Audio/DSP/Filters/CButterworthHighPassFilter.h"
#include "Audio/DSP/Filters/CButterworthLowPassFilter.h"

#include "Tests/Audio/DSP/Filters/FilterRunSupport.h"
#include "Tests/Audio/DSP/Filters/ParamsRamp.h"
#include "Tests/Audio/DSP/Filters/SingleParamRamp.h"
#include "Tests/Audio/DSP/Filters/WorkRecordTestSupport.h"
#include "Tests/Audio/DSP/TestSignals.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/DataModel/MetadataTestSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Corvel::Audio::DSP::Filters {
namespace {

using TestSupport::Block;
using TestSupport::ClearCurveFlags;
using TestSupport::CParamsRamp;
using TestSupport::CTestAudioBuffers;
using TestSupport::ImpulseResponse;
using TestSupport::kFs;
using TestSupport::MagnitudedB;
using TestSupport::ResponseAt;
using TestSupport::SetParams;
using TestSupport::SetUpWithDefaults;

constexpr double kPi = 3.141592653589793;

// The default maximum order of 20 is what the expected slope range 0 to 20 and the section counts
// in the tests below rest on; a test that wants a shorter or longer slope list passes its own.
CButterworthFilter::CSettings Settings(std::int32_t channels, std::int32_t maxOrder = 20)
{
    CButterworthFilter::CSettings settings;
    settings.channels = channels;
    settings.maxOrder = maxOrder;
    return settings;
}

// The magnitude of the bilinear-transform Butterworth filter of the given order.
double ExpecteddB(bool highPass, std::int32_t order, double frequency, double cutoff, double sampleRate)
{
    // The bilinear transform bends the frequency axis, so both frequencies go through the tangent
    // before they are divided. At the cutoff the ratio is 1 whatever the order, which gives -10 *
    // log10(2) = -3.0103 dB. One octave above a 1000 Hz cutoff at order 3, a plain ratio of 2
    // would give -18.13 dB; the tangents push it slightly above 2, hence the -18.24 dB expected
    // elsewhere.
    double ratio = std::tan(kPi * frequency / sampleRate) / std::tan(kPi * cutoff / sampleRate);
    if (highPass)
        ratio = 1.0 / ratio;
    return -10.0 * std::log10(1.0 + std::pow(ratio, 2.0 * order));
}

// Returns the base type so that one loop over highPass can run the same checks on both designs;
// the caller owns the filter.
std::unique_ptr<CButterworthFilter> MakeFilter(bool highPass, std::int32_t channels, std::int32_t maxOrder = 20)
{
    if (highPass)
        return std::make_unique<CButterworthHighPassFilter>(Settings(channels, maxOrder));
    return std::make_unique<CButterworthLowPassFilter>(Settings(channels, maxOrder));
}

// Turns a slope index into its display text through the parameter's own converter. The converter
// hands back an array that the caller must release with delete[], so the text is copied into a
// string first; a pointer left null reads as an empty string.
std::string SlopeText(const CButterworthFilter& filter, double value)
{
    char* text = nullptr;
    filter.GetInputParamsInfo().GetAt(CButterworthFilter::kSlopeParam).GetValueToText()->ValueToText(text, value);
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

// The count is tested first, so the two indexed reads happen only when there are exactly two
// flags.
bool BothCurvesDirty(CButterworthFilter& filter)
{
    auto& flags = filter.GetOutputCurvesChanges();
    return flags.GetCount() == 2 && flags.GetAt(0).IsDirty() && flags.GetAt(1).IsDirty();
}

TEST(CButterworthFilter, DescribesItsParametersCurvesAndProducts)
{
    CButterworthLowPassFilter lowPass(Settings(2));
    CButterworthHighPassFilter highPass(Settings(2));
    // The casts give both pointers one common type, which the braced list needs before the loop
    // can deduce it.
    for (CButterworthFilter* filter : {static_cast<CButterworthFilter*>(&lowPass), static_cast<CButterworthFilter*>(&highPass)})
    {
        const auto& params = filter->GetInputParamsInfo();
        // Fatal on purpose: the indexed reads that follow make sense only with two parameters.
        ASSERT_EQ(params.GetCount(), 2);
        EXPECT_STREQ(params.GetAt(0).GetName(), "Frequency");
        EXPECT_STREQ(params.GetAt(0).GetUnit(), "Hz");
        EXPECT_EQ(params.GetAt(0).GetMinValue(), 20.0);
        EXPECT_EQ(params.GetAt(0).GetMaxValue(), 22000.0);
        EXPECT_STREQ(params.GetAt(1).GetName(), "Slope");
        EXPECT_STREQ(params.GetAt(1).GetUnit(), "dB/oct");
        EXPECT_EQ(params.GetAt(1).GetValueType(), DataModel::Objects::kParamInteger);
        EXPECT_EQ(params.GetAt(1).GetMinValue(), 0.0);
        EXPECT_EQ(params.GetAt(1).GetMaxValue(), 20.0);
        EXPECT_EQ(params.GetAt(1).GetDefaultValue(), 0.0);
        // The slope list has 21 entries, 0 to 20, and 21 * 3.3333 steps per second gives 70.
        EXPECT_EQ(Corvel::Test::ReadMetadataParam(params.GetAt(1), "max_slope"), 70.0);
        EXPECT_EQ(SlopeText(*filter, 0.0), "0");
        // Each order adds 6 dB per octave, so index 3 reads 18 and index 20 reads 120. Index 21 is
        // the first one past the list and must give the fallback text, not a number.
        EXPECT_EQ(SlopeText(*filter, 3.0), "18");
        EXPECT_EQ(SlopeText(*filter, 20.0), "120");
        EXPECT_EQ(SlopeText(*filter, 21.0), "Out Of Bounds");

        const auto& curves = filter->GetOutputCurvesInfo();
        ASSERT_EQ(curves.GetCount(), 2);
        EXPECT_STREQ(curves.GetAt(0).GetName(), "Frequency Response (Gain)");
        EXPECT_STREQ(curves.GetAt(1).GetName(), "Frequency Response (Gain dB)");
        EXPECT_EQ(filter->GetOutputCurvesValues().GetCount(), 2);
        EXPECT_STREQ(filter->GetProductInfo().GetVersion(), "1.1");
        EXPECT_STREQ(filter->GetProductInfo().GetVendor(), "Ferrand Audio");
        EXPECT_EQ(filter->GetProductInfo().GetCategory(), 13);
        EXPECT_EQ(filter->GetIOConfigurations().GetInputs().GetCount(), 2);
    }
    // The defaults sit at opposite ends of the same range, each where its filter lets the most
    // through: the low-pass at the top, the high-pass at the bottom.
    EXPECT_EQ(lowPass.GetInputParamsInfo().GetAt(0).GetDefaultValue(), 22000.0);
    EXPECT_EQ(highPass.GetInputParamsInfo().GetAt(0).GetDefaultValue(), 20.0);
    EXPECT_STREQ(lowPass.GetProductInfo().GetName(), "Butterworth LP Filter");
    EXPECT_STREQ(highPass.GetProductInfo().GetName(), "Butterworth HP Filter");

    // A small maximum order gives a short slope list.
    CButterworthHighPassFilter small(Settings(1, 2));
    EXPECT_EQ(small.GetInputParamsInfo().GetAt(1).GetMaxValue(), 2.0);
    EXPECT_EQ(SlopeText(small, 2.0), "12");
    EXPECT_EQ(SlopeText(small, 3.0), "Out Of Bounds");
    // Short slope lists still move at no more than 66.7 steps per second.
    EXPECT_DOUBLE_EQ(Corvel::Test::ReadMetadataParam(small.GetInputParamsInfo().GetAt(1), "max_slope"), 66.66666666666667);
    CButterworthHighPassFilter large(Settings(1, 30));
    // Thirty-one entries, 0 to 30, give 31 * 3.3333 = 103.3 steps per second, above the 66.67
    // reported for short lists. The three-entry filter would reach only 10 by this product, so the
    // two filters cover both sides of the limit.
    EXPECT_DOUBLE_EQ(Corvel::Test::ReadMetadataParam(large.GetInputParamsInfo().GetAt(1), "max_slope"), 31 * 3.3333333333333335);
}

TEST(CButterworthFilter, NewAndClonedFiltersReportBothCurvesChanged)
{
    CButterworthLowPassFilter filter(Settings(1));
    EXPECT_TRUE(BothCurvesDirty(filter));
    // Clearing the source's flags first makes the next check meaningful: a clone that merely
    // copied them would report nothing changed.
    ClearCurveFlags(filter);
    std::unique_ptr<IFilter> clone(filter.Clone());
    ASSERT_NE(clone, nullptr);
    // The cast to a reference throws if the clone is of another type, so a wrong type fails the
    // test here.
    EXPECT_TRUE(BothCurvesDirty(dynamic_cast<CButterworthFilter&>(*clone)));
    EXPECT_STREQ(clone->GetProductInfo().GetName(), "Butterworth LP Filter");
}

// Slope index 3 is a third-order design, 18 dB per octave. The numbers are written out as
// constants here, so the test does not depend on the formula in ExpecteddB.
TEST(CButterworthFilter, SlopeIndexThreeLowPassWorkedExample)
{
    CButterworthLowPassFilter filter(Settings(1));
    SetUpWithDefaults(filter, 8192);
    SetParams(filter, {1000.0, 3.0});
    const std::vector<float> impulse = ImpulseResponse(filter, 8192);
    EXPECT_NEAR(MagnitudedB(ResponseAt(impulse, 1000.0, kFs)), -3.0103, 0.005);
    EXPECT_NEAR(MagnitudedB(ResponseAt(impulse, 2000.0, kFs)), -18.24, 0.005);

    // The published curves show the same design.
    filter.RefreshOutputObjects();
    const auto& curves = filter.GetOutputCurvesValues();
    EXPECT_NEAR(curves.GetValue(CButterworthFilter::kGaindBCurve).Evaluate(1000.0), -3.0103, 1e-3);
    EXPECT_NEAR(curves.GetValue(CButterworthFilter::kGaindBCurve).Evaluate(2000.0), -18.24, 5e-3);
    // The same point as -3.0103 dB on the linear curve: half the power is a gain of sqrt(0.5),
    // about 0.7071.
    EXPECT_NEAR(curves.GetValue(CButterworthFilter::kGainCurve).Evaluate(1000.0), std::sqrt(0.5), 1e-6);
}

TEST(CButterworthFilter, EveryOrderIsAButterworthResponse)
{
    for (bool highPass : {false, true})
    {
        for (std::int32_t order = 1; order <= 20; ++order)
        {
            SCOPED_TRACE(std::string(highPass ? "high-pass " : "low-pass ") + std::to_string(order));
            // A new filter for each order, so no state or design from the previous one can leak
            // into the measurement.
            std::unique_ptr<CButterworthFilter> filter = MakeFilter(highPass, 1);
            SetUpWithDefaults(*filter, 8192);
            SetParams(*filter, {1000.0, static_cast<double>(order)});
            const std::vector<float> impulse = ImpulseResponse(*filter, 8192);
            EXPECT_NEAR(MagnitudedB(ResponseAt(impulse, 1000.0, kFs)), -3.0103, 0.005);
            for (double frequency : {250.0, 700.0, 1400.0, 4000.0})
            {
                const double expected = ExpecteddB(highPass, order, frequency, 1000.0, kFs);
                // Deep attenuation is left out because the impulse response is stored as floats,
                // and rounding would swamp a 0.01 dB tolerance. At order 20 the low-pass is some
                // 240 dB down at 4000 Hz and is skipped there, while at order 1 it is about 12 dB
                // down and is checked.
                if (expected > -60.0)
                {
                    EXPECT_NEAR(MagnitudedB(ResponseAt(impulse, frequency, kFs)), expected, 0.01) << frequency;
                }
            }
            filter->RefreshOutputObjects();
            EXPECT_NEAR(filter->GetOutputCurvesValues().GetValue(CButterworthFilter::kGaindBCurve).Evaluate(1000.0),
                        -3.0103, 1e-3);
        }
    }
}

// Index 0 means order zero, so the cutoff of 1000 Hz must have no effect. Output and input are
// compared for exact equality, which even a single rounding step in the signal path would break.
TEST(CButterworthFilter, SlopeZeroPassesTheSignal)
{
    for (bool highPass : {false, true})
    {
        std::unique_ptr<CButterworthFilter> filter = MakeFilter(highPass, 2);
        SetUpWithDefaults(*filter, 512);
        SetParams(*filter, {1000.0, 0.0});
        // Both buffers use the interleaved layout, so their raw storage can be compared directly.
        CTestAudioBuffers in(2, 512, true);
        CTestAudioBuffers out(2, 512, true);
        // A fixed seed keeps the noise the same on every run, so a failure can be repeated.
        std::mt19937 random(11);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        for (float& sample : in.Raw())
            sample = noise(random);
        filter->ProcessNoSilenceCheck(Block(in, out, 512));
        EXPECT_EQ(out.Raw(), in.Raw());
        filter->RefreshOutputObjects();
        for (double frequency : {20.0, 1000.0, 22000.0})
        {
            EXPECT_EQ(filter->GetOutputCurvesValues().GetValue(CButterworthFilter::kGainCurve).Evaluate(frequency), 1.0);
            EXPECT_EQ(filter->GetOutputCurvesValues().GetValue(CButterworthFilter::kGaindBCurve).Evaluate(frequency),
                      0.0);
        }
    }
}

// Ramps the slope up, down, and across the whole range together with the cutoff, and compares each
// output sample with a cascade redesigned for that sample. Afterwards the filter must hold exactly
// the design of the end values, as the next steady block would start from it.
TEST(CButterworthFilter, SlopeRampRunsEverySampleAtItsFractionalOrder)
{
    struct Case
    {
        double fromSlope, toSlope, fromCutoff, toCutoff;
    };
    const Case cases[] = {{2.0, 3.0, 1000.0, 1000.0}, {4.0, 3.0, 1000.0, 1000.0}, {0.0, 20.0, 200.0, 5000.0}};
    constexpr std::int32_t kLength = 64;
    for (bool highPass : {false, true})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.toSlope);
            std::unique_ptr<CButterworthFilter> filter = MakeFilter(highPass, 1);
            SetUpWithDefaults(*filter, kLength);
            CParamsRamp ramp(*filter);
            // Values are listed in parameter order, cutoff first and slope second, for the start
            // of the block and then for its end.
            const auto& variations = ramp.Prepare({c.fromCutoff, c.fromSlope}, {c.toCutoff, c.toSlope}, kLength);
            CTestAudioBuffers in(1, kLength);
            CTestAudioBuffers out(1, kLength);
            for (std::int32_t t = 0; t < kLength; ++t)
                in.At(0, t) = static_cast<float>(std::sin(0.2 * t) + 0.3 * std::sin(2.1 * t));
            filter->ProcessNoSilenceCheck(Block(in, out, kLength, &variations));

            // Reference: the cascade redesigned before every sample at the values t steps along.
            Algorithm::ButterworthFilterProc<double> reference(1, 20);
            for (std::int32_t t = 0; t < kLength; ++t)
            {
                // The ramp starts exactly on the old values and stops one step short of the new
                // ones: the last sample lies at 63/64. In the third case, sample 32 runs at order
                // 10 with a cutoff of 2600 Hz.
                const double along = static_cast<double>(t) / kLength;
                // The design functions take the cutoff in radians per sample, hence the factor 2 *
                // pi / kFs.
                const double cutoff = (c.fromCutoff + (c.toCutoff - c.fromCutoff) * along) * 2.0 * kPi / kFs;
                // Orders between whole numbers are intended: going from 2 to 3, sample 16 runs at
                // order 2.25.
                const double order = c.fromSlope + (c.toSlope - c.fromSlope) * along;
                if (highPass)
                    reference.DesignHighPass(cutoff, order);
                else
                    reference.DesignLowPass(cutoff, order);
                double sample = in.At(0, t);
                // Works in place on sample and advances the channel state. The state lives on
                // through the redesigns, since only the coefficients change between samples.
                reference.ProcessSample(reference.channelStates[0], sample);
                ASSERT_NEAR(out.At(0, t), sample, 1e-5) << t;
            }

            // The block ends on the exact design of the end values.
            std::unique_ptr<CButterworthFilter> exact = MakeFilter(highPass, 1);
            // This filter receives the end values in one step. Comparing with exact equality shows
            // that the ramp leaves no accumulated rounding in the coefficients.
            SetUpWithDefaults(*exact, kLength);
            SetParams(*exact, {c.toCutoff, c.toSlope});
            const auto& ended = filter->GetCascade();
            const auto& expected = exact->GetCascade();
            ASSERT_EQ(ended.sections.size(), expected.sections.size());
            EXPECT_EQ(ended.odd, expected.odd);
            EXPECT_EQ(ended.lastSectionWeight, expected.lastSectionWeight);
            EXPECT_EQ(ended.firstOrderWeight, expected.firstOrderWeight);
            for (std::size_t j = 0; j < ended.sections.size(); ++j)
                EXPECT_EQ(ended.sections[j].outputCoeff2, expected.sections[j].outputCoeff2);
        }
    }
}

// A block without ramps gives, bit for bit, what the cascade gives sample by sample:
// every order with its own loop and one beyond, fractional orders (both weights
// between 0 and 1), infinite, NaN and tiny inputs, planar, interleaved, in-place and
// channel-swapped streams, and states carried from one block into the next.
TEST(CButterworthFilter, SteadyBlocksMatchTheCascadeBitForBit)
{
    // The four ways in which inputs and outputs can share memory: apart and planar, apart and
    // interleaved, each channel written over itself, and each channel written over the other one.
    enum EStreams
    {
        kSeparate,
        kInterleaved,
        kInPlace,
        kSwapped
    };
    constexpr std::int32_t kLength = 48;
    const double slopes[] = {0.0, 1.0, 2.0, 3.0, 5.5, 8.0, 9.0, 10.0, 2.25, 3.5};
    for (bool highPass : {false, true})
        for (std::int32_t channels : {1, 2, 3})
            for (EStreams streams : {kSeparate, kInterleaved, kInPlace, kSwapped})
                for (double slope : slopes)
                {
                    // Swapping needs a pair. With one channel it would be the same as the in-place
                    // case.
                    if (streams == kSwapped && channels != 2)
                        continue;
                    SCOPED_TRACE(::testing::Message() << "highPass " << highPass << " channels " << channels
                                                      << " streams " << streams << " slope " << slope);
                    std::unique_ptr<CButterworthFilter> filter = MakeFilter(highPass, channels, 20);
                    SetUpWithDefaults(*filter, kLength);
                    SetParams(*filter, {700.0 + 900.0 * channels, slope});
                    // Copied after the values are posted and before the first block, so it has the
                    // very coefficients of the filter and has not yet run a sample.
                    Algorithm::ButterworthFilterProc<double> reference(filter->GetCascade());

                    CTestAudioBuffers in(channels, kLength, streams == kInterleaved);
                    CTestAudioBuffers separate(channels, kLength, streams == kInterleaved);
                    std::vector<CAudioStream> swappedViews;
                    // Walks the channels backwards, so output 0 points at the last channel's
                    // samples. The offset k * kLength relies on planar storage, which holds in the
                    // swapped case, the only one that uses these views.
                    for (std::int32_t k = channels - 1; k >= 0; --k)
                        swappedViews.emplace_back(in.Raw().data() + k * kLength, kLength, 0, 1);
                    // The pointer is taken once the vector is complete; an earlier one would
                    // dangle when the vector grows.
                    CAudioStreams swapped(static_cast<std::int32_t>(swappedViews.size()), swappedViews.data(), false);
                    // The second block starts from whatever states the first one left behind.
                    // Infinity and NaN appear only in the second, so the first block's carried
                    // state is still tested with finite numbers.
                    for (std::int32_t block = 0; block < 2; ++block)
                    {
                        // Keeps the input apart, because the in-place and swapped cases overwrite
                        // the buffer before the reference gets to read it.
                        std::vector<std::vector<float>> source(channels, std::vector<float>(kLength));
                        for (std::int32_t k = 0; k < channels; ++k)
                            for (std::int32_t t = 0; t < kLength; ++t)
                            {
                                float x = static_cast<float>(std::sin(0.37 * (t + kLength * block) + k) * 0.8);
                                if (block == 1 && k == 0 && t == 20)
                                    x = std::numeric_limits<float>::infinity();
                                if (block == 1 && k == channels - 1 && t == 30)
                                    x = std::numeric_limits<float>::quiet_NaN();
                                // The smallest subnormal times 41 to 47 is still subnormal, so the
                                // end of each block feeds values far below the normal float range.
                                if (t > 40)
                                    x = std::numeric_limits<float>::denorm_min() * static_cast<float>(t);
                                source[k][t] = x;
                                in.At(k, t) = x;
                            }
                        CProcessData data = Block(in, streams == kInPlace || streams == kSwapped ? in : separate, kLength);
                        // Inputs still point at the same buffer; only the output views are
                        // exchanged for the reversed ones.
                        if (streams == kSwapped)
                            data.outputs = &swapped;
                        filter->ProcessNoSilenceCheck(data);

                        for (std::int32_t k = 0; k < channels; ++k)
                            for (std::int32_t t = 0; t < kLength; ++t)
                            {
                                double sample = source[k][t];
                                reference.ProcessSample(reference.channelStates[k], sample);
                                // The reference gets the same last step as the filter's output:
                                // narrowing to float, then turning subnormals into zero. Comparing
                                // bit patterns below also tells +0 from -0, which ordinary float
                                // equality would let pass.
                                const float expected = FlushSubnormalToZero(static_cast<float>(sample));
                                // In the swapped case the result for channel 0 lands in the
                                // storage of channel 1, and the other way round.
                                const std::int32_t written = streams == kSwapped ? channels - 1 - k : k;
                                const float actual = streams == kInPlace || streams == kSwapped
                                                         ? in.At(written, t)
                                                         : separate.At(k, t);
                                // Which NaN a sum of two NaNs keeps is the compiler's choice of operand order.
                                if (std::isnan(expected))
                                    ASSERT_TRUE(std::isnan(actual)) << "block " << block << " channel " << k << " sample " << t;
                                else
                                    ASSERT_EQ(std::bit_cast<std::uint32_t>(actual), std::bit_cast<std::uint32_t>(expected))
                                        << "block " << block << " channel " << k << " sample " << t;
                            }
                    }
                }
}

TEST(CButterworthFilter, CutoffAboveHalfTheSampleRateStaysStable)
{
    // 22 kHz at 32 kHz lies beyond half the sample rate; taken unchanged it would put
    // the poles outside the unit circle.
    constexpr std::int32_t kLength = 32000;
    for (bool highPass : {false, true})
    {
        std::unique_ptr<CButterworthFilter> filter = MakeFilter(highPass, 1);
        SetUpWithDefaults(*filter, kLength, 32000.0);
        SetParams(*filter, {22000.0, 20.0});
        CTestAudioBuffers in(1, kLength);
        CTestAudioBuffers out(1, kLength);
        for (std::int32_t t = 0; t < kLength; ++t)
            in.At(0, t) = static_cast<float>(std::sin(2.0 * kPi * 1000.0 * t / 32000.0));
        filter->ProcessNoSilenceCheck(Block(in, out, kLength));
        float peak = 0.0f;
        // Only the second half is measured, which leaves the start-up transient out of the peak.
        for (std::int32_t t = kLength / 2; t < kLength; ++t)
        {
            ASSERT_TRUE(std::isfinite(out.At(0, t)));
            peak = std::max(peak, std::abs(out.At(0, t)));
        }
        // The low-pass keeps 1 kHz, the high-pass removes it.
        if (highPass)
            EXPECT_LT(peak, 1e-3f);
        else
            EXPECT_NEAR(peak, 1.0f, 1e-3f);
    }
}

// A sample rate of zero gives nothing to design with, so values posted after such a set-up must
// leave the earlier design standing.
TEST(CButterworthFilter, IgnoresParametersWithoutASampleRate)
{
    CButterworthHighPassFilter filter(Settings(1));
    SetUpWithDefaults(filter, 256);
    SetParams(filter, {1000.0, 5.0});
    CProcessSetup setup;
    setup.maxBlockSize = 256;
    filter.Setup(setup, 0.0);
    SetParams(filter, {300.0, 2.0});
    const auto& cascade = filter.GetCascade();
    // Ten sections hold the maximum order of 20 at two orders each. The other three values belong
    // to the first design: order 5 is odd, its first-order part counts fully, and the angle step
    // is pi / 5. Had the slope of 2 been taken up, the order would be even.
    EXPECT_EQ(cascade.sections.size(), 10u);
    EXPECT_TRUE(cascade.odd);
    EXPECT_EQ(cascade.firstOrderWeight, 1.0);
    EXPECT_EQ(cascade.angleStep, kPi / 5.0);
}

// A silent block that Process skips must also drop the filter's memory. Otherwise the ringing of
// the block before it would reappear in front of the next sound.
TEST(CButterworthFilter, SkippedSilentBlockRestartsFromRest)
{
    CButterworthLowPassFilter filter(Settings(1));
    SetUpWithDefaults(filter, 256);
    SetParams(filter, {500.0, 7.0});
    CTestAudioBuffers in(1, 256, false, 0.5f);
    CTestAudioBuffers out(1, 256);
    // A steady level of 0.5 fills the states, so there is something to forget.
    filter.ProcessNoSilenceCheck(Block(in, out, 256));
    CTestAudioBuffers silent(1, 256);
    EXPECT_FALSE(filter.Process(Block(silent, out, 256)));

    CButterworthLowPassFilter fresh(Settings(1));
    SetUpWithDefaults(fresh, 256);
    SetParams(fresh, {500.0, 7.0});
    // Exact equality with a filter that never played anything shows that no trace of the first
    // block is left.
    EXPECT_EQ(ImpulseResponse(filter, 256), ImpulseResponse(fresh, 256));
}

TEST(CButterworthFilter, RefreshFlagsCurvesOnlyWhenTheDesignChanged)
{
    CButterworthHighPassFilter filter(Settings(1));
    SetUpWithDefaults(filter, 256);
    // Publishes the design made by the set-up and clears its flags, so that a flag seen later can
    // come only from the values posted after this point.
    filter.RefreshOutputObjects();
    ClearCurveFlags(filter);

    SetParams(filter, {2000.0, 4.0});
    filter.RefreshOutputObjects();
    EXPECT_TRUE(BothCurvesDirty(filter));
    const auto& gain = filter.GetOutputCurvesValues().GetValue(CButterworthFilter::kGainCurve);
    // A frequency past half the sample rate is expected to show the value found just below it. The
    // 1e-9 keeps the formula off the tangent's pole at exactly half the rate.
    for (double frequency : {500.0, 2000.0, 6000.0, 30000.0})
        EXPECT_NEAR(20.0 * std::log10(gain.Evaluate(frequency)),
                    ExpecteddB(true, 4, std::min(frequency, kFs / 2.0 - 1e-9), 2000.0, kFs), 1e-6)
            << frequency;

    ClearCurveFlags(filter);
    filter.RefreshOutputObjects();
    EXPECT_FALSE(filter.GetOutputCurvesChanges().GetAt(0).IsDirty());
    // The same values again design the same cascade: nothing to report.
    SetParams(filter, {2000.0, 4.0});
    filter.RefreshOutputObjects();
    EXPECT_FALSE(filter.GetOutputCurvesChanges().GetAt(0).IsDirty());
    // Changing the slope alone, with the cutoff kept, is enough to flag both curves.
    SetParams(filter, {2000.0, 5.0});
    filter.RefreshOutputObjects();
    EXPECT_TRUE(BothCurvesDirty(filter));
}

// Feeds slopes outside 0 to 6: NaN, negative, huge, infinite, and 7, just one past the end. Each
// must lead to a usable design within the sections already there, and without allocating.
TEST(CButterworthFilter, HostileSlopeValuesStayWithinTheCascade)
{
    CButterworthLowPassFilter filter(Settings(2, 6));
    SetUpWithDefaults(filter, 128);
    CTestAudioBuffers in(2, 128, false, 0.5f);
    CTestAudioBuffers out(2, 128);
    const double slopes[] = {std::numeric_limits<double>::quiet_NaN(), -5.0, 1e9, 7.0,
                             std::numeric_limits<double>::infinity()};
    CFilterProperties values;
    // Sizing the values may allocate, so it comes before the counter starts.
    values.SetSizeFromFilter(filter);
    Corvel::Test::CAllocationCounter counter;
    for (double slope : slopes)
    {
        values.GetParamsValues().SetValue(0, 1000.0);
        values.GetParamsValues().SetValue(1, slope);
        values.GetDirtyFlags(kParamsKind).GetAt(1).SetDirty();
        filter.SetInputParams(values);
        filter.ProcessNoSilenceCheck(Block(in, out, 128));
        for (float sample : out.Raw())
            ASSERT_TRUE(std::isfinite(sample)) << slope;
        // With a maximum order of 6 and two orders per section there is room for three sections,
        // whatever slope was posted.
        EXPECT_LE(filter.GetCascade().sections.size(), 3u);
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

TEST(CButterworthFilter, ProcessingRampsAndRefreshAllocateNothing)
{
    for (bool highPass : {false, true})
    {
        std::unique_ptr<CButterworthFilter> filter = MakeFilter(highPass, 2);
        SetUpWithDefaults(*filter, 256);
        // A clone made at a low order still reaches the largest one without allocating.
        SetParams(*filter, {1000.0, 1.0});
        std::unique_ptr<IFilter> clone(filter->Clone());
        ASSERT_NE(clone, nullptr);
        CParamsRamp ramp(*filter);
        CTestAudioBuffers in(2, 256, false, 0.25f);
        CTestAudioBuffers out(2, 256);
        // One block sweeps from index 0 to 20, so it passes through all orders while the counter
        // runs. The ramp and the values below are made ready beforehand, to keep their own
        // allocations out of the count.
        const auto& up = ramp.Prepare({20.0, 0.0}, {22000.0, 20.0}, 256);
        CFilterProperties values;
        values.SetSizeFromFilter(*filter);
        values.GetParamsValues().SetValue(0, 300.0);
        values.GetParamsValues().SetValue(1, 11.0);
        values.GetDirtyFlags(kParamsKind).GetAt(1).SetDirty();

        Corvel::Test::CAllocationCounter counter;
        // The clone runs the same steps without a Setup call of its own, so it must have taken
        // over the room for the largest order from its source.
        for (IFilter* target : {static_cast<IFilter*>(filter.get()), clone.get()})
        {
            target->ProcessNoSilenceCheck(Block(in, out, 256, &up));
            target->RefreshOutputObjects();
            target->SetInputParams(values);
            target->ProcessNoSilenceCheck(Block(in, out, 256));
            target->RefreshOutputObjects();
            target->Process(Block(in, out, 256));
        }
        EXPECT_EQ(counter.GetCount(), 0u);
    }
}

TEST(CButterworthFilter, HoldsTheWorkRecordOfItsSetUp)
{
    for (bool highPass : {false, true})
    {
        SCOPED_TRACE(highPass);
        std::unique_ptr<CButterworthFilter> filter = MakeFilter(highPass, 2);
        TestSupport::ExpectWorkRecordFollowsSetUp<CButterworthFilter>(*filter);
    }
}

TEST(CButterworthFilter, RefreshOnAnotherThreadSeesWholeDesigns)
{
    CButterworthLowPassFilter filter(Settings(1));
    SetUpWithDefaults(filter, 64);
    CParamsRamp ramp(filter);
    CTestAudioBuffers in(1, 64, false, 0.25f);
    CTestAudioBuffers out(1, 64);
    // Ends the refreshing thread. The release store and the acquire load pair up, so the thread
    // sees the stop only after everything written before it.
    std::atomic<bool> done{false};
    std::thread refresher([&] {
        while (!done.load(std::memory_order_acquire))
        {
            filter.RefreshOutputObjects();
            // Races with the audio thread's publications; ThreadSanitizer reports any
            // unsynchronised access, and a torn design could show as a broken curve.
            const double value = filter.GetOutputCurvesValues().GetValue(CButterworthFilter::kGainCurve).Evaluate(100.0);
            // Records the failure and keeps looping, so the thread still ends through the flag and
            // can be joined.
            if (!std::isfinite(value))
                ADD_FAILURE() << value;
        }
    });
    for (std::int32_t block = 0; block < 200; ++block)
    {
        // The slope climbs one step per block, 0 to 1, 1 to 2, up to 19 to 20, then drops back to
        // 0 at block 20. This keeps new designs coming while the other thread reads them.
        const double from = block % 20;
        const auto& variations = ramp.Prepare({1000.0, from}, {1000.0, from + 1.0}, 64);
        filter.ProcessNoSilenceCheck(Block(in, out, 64, &variations));
    }
    SetParams(filter, {1000.0, 3.0});
    done.store(true, std::memory_order_release);
    // Joined before the last refresh, so that RefreshOutputObjects is never run by two threads at
    // once.
    refresher.join();
    filter.RefreshOutputObjects();
    // The design posted last must win: order 3 at 1000 Hz, one octave above the cutoff.
    EXPECT_NEAR(filter.GetOutputCurvesValues().GetValue(CButterworthFilter::kGaindBCurve).Evaluate(2000.0), -18.24,
                5e-3);
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters

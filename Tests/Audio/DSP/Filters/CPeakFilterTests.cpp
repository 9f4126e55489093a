/*
 * Checks the peak filter against an independently written biquad on three levels: its
 * coefficients, its output curves and the audio it produces. The usual path is to construct the
 * filter with a channel count, set it up with a sample rate, apply frequency, bandwidth and gain
 * in that order, and then read the coefficients through the gain curve or push samples through.
 * Set-up has to come before the parameters, because values given without a sample rate are
 * ignored. The ramp test recomputes the expected output sample by sample, and the last test counts
 * heap allocations while blocks run.
 */
#include "Audio/DSP/Filters/CPeakFilter.h"

#include "Audio/DSP/Filters/CBiquadGain.h"
#include "Tests/Audio/DSP/Filters/FilterRunSupport.h"
#include "Tests/Audio/DSP/Filters/ParamsRamp.h"
#include "Tests/Audio/DSP/Filters/SingleParamRamp.h"
#include "Tests/Audio/DSP/TestSignals.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace Corvel::Audio::DSP::Filters {
namespace {

using TestSupport::Block;
using TestSupport::CParamsRamp;
using TestSupport::CTestAudioBuffers;
using TestSupport::ImpulseResponse;
using TestSupport::kFs;
using TestSupport::kTwoPi;
using TestSupport::MagnitudedB;
using TestSupport::ResponseAt;
using TestSupport::SetParams;
using TestSupport::SetUpWithDefaults;

// The cookbook peaking equaliser with Q = 1 / bandwidth, written from its analogue
// prototype: b0 = 1 + alpha A, b1 = -2 cos w, b2 = 1 - alpha A over a0 = 1 + alpha / A.
struct CReference
{
    // b0 to b2 weigh the current and the two previous inputs. f1 and f2 weigh the two previous
    // outputs with the minus sign already folded in, so the difference equation adds every term.
    // CBiquadGain uses the same signs, which lets the tests compare field by field.
    double b0, b1, b2, f1, f2;

    CReference(double frequency, double bandwidth, double gain, double sampleRate)
    {
        const double w = kTwoPi * frequency / sampleRate;
        // Dividing by 40 instead of 20 gives the square root of the linear gain, because at the
        // centre the numerator contributes one factor A and the denominator another. For 12 dB, A
        // is 1.995 and the centre gain A * A is 3.981.
        const double A = std::pow(10.0, gain / 40.0);
        const double alpha = std::sin(w) * bandwidth / 2.0;
        const double a0 = 1.0 + alpha / A;
        b0 = (1.0 + alpha * A) / a0;
        b1 = -2.0 * std::cos(w) / a0;
        b2 = (1.0 - alpha * A) / a0;
        f1 = 2.0 * std::cos(w) / a0;
        f2 = -(1.0 - alpha / A) / a0;
    }
};

// Refreshes before reading, so the curve reflects the parameters applied last. The cast is to a
// reference, so a curve of another type throws std::bad_cast and fails the test rather than
// returning something unusable.
const Functions::CBiquadGain& GainResponse(CPeakFilter& filter)
{
    filter.RefreshOutputObjects();
    return dynamic_cast<const Functions::CBiquadGain&>(
        filter.GetOutputCurvesValues().GetValue(CBiquadFilter::kGainCurve));
}

TEST(CPeakFilter, DescribesItsParametersAndProduct)
{
    CPeakFilter filter(CBiquadFilter::CSettings{2});
    const auto& params = filter.GetInputParamsInfo();
    // Fatal on purpose: the loop below indexes entries 0 to 2.
    ASSERT_EQ(params.GetCount(), 3);
    struct Expected
    {
        const char* name;
        const char* unit;
        double minimum, maximum, defaultValue;
    };
    const Expected expected[] = {
        {"Frequency", "Hz", 20.0, 22000.0, 650.0},
        {"Bandwidth", "Oct", 0.01, 5.0, 1.0},
        {"Gain", "dB", -40.0, 40.0, 0.0},
    };
    for (std::int32_t i = 0; i < 3; ++i)
    {
        const auto& param = params.GetAt(i);
        EXPECT_STREQ(param.GetName(), expected[i].name);
        EXPECT_STREQ(param.GetUnit(), expected[i].unit);
        EXPECT_EQ(param.GetValueType(), DataModel::Objects::kParamReal);
        EXPECT_EQ(param.GetMinValue(), expected[i].minimum);
        EXPECT_EQ(param.GetMaxValue(), expected[i].maximum);
        EXPECT_EQ(param.GetDefaultValue(), expected[i].defaultValue);
    }
    // ValueToText stores a new array in the pointer and the caller frees it with delete[]. The
    // null check is fatal, while the text comparison is not, so a wrong text still reaches the
    // delete[].
    char* text = nullptr;
    params.GetAt(2).GetValueToText()->ValueToText(text, 6.0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "+6.0");
    delete[] text;
    // The frequency reads in SI prefixes: text and value round-trip.
    double value = 0.0;
    ASSERT_TRUE(params.GetAt(0).GetValueToText()->TextToValue("2.5 k", value));
    EXPECT_DOUBLE_EQ(value, 2500.0);

    const auto& info = filter.GetProductInfo();
    EXPECT_STREQ(info.GetName(), "Peak Filter");
    EXPECT_STREQ(info.GetVendor(), "Ferrand Audio");
    EXPECT_STREQ(info.GetVersion(), "1.0");
    EXPECT_EQ(info.GetCategory(), 13);
    EXPECT_EQ(filter.GetOutputCurvesInfo().GetCount(), 3);
    EXPECT_EQ(filter.GetIOConfigurations().GetOutputs().GetCount(), 2);
}

TEST(CPeakFilter, WorkedExampleBoostsTwelveDecibelsAtTheCentre)
{
    CPeakFilter filter(CBiquadFilter::CSettings{1});
    SetUpWithDefaults(filter, 4096);
    SetParams(filter, {1000.0, 1.0, 12.0});

    const CReference reference(1000.0, 1.0, 12.0, kFs);
    // The coefficients are computed in double precision on both sides, which is why a tolerance of
    // 1e-12 is workable here while the audio checks need wider ones.
    const Functions::CBiquadGain& gain = GainResponse(filter);
    EXPECT_NEAR(gain.inputCoeff0, reference.b0, 1e-12);
    EXPECT_NEAR(gain.inputCoeff1, reference.b1, 1e-12);
    EXPECT_NEAR(gain.inputCoeff2, reference.b2, 1e-12);
    EXPECT_NEAR(gain.outputCoeff1, reference.f1, 1e-12);
    EXPECT_NEAR(gain.outputCoeff2, reference.f2, 1e-12);

    const auto& curves = filter.GetOutputCurvesValues();
    EXPECT_NEAR(curves.GetValue(CBiquadFilter::kGainCurve).Evaluate(1000.0), 3.981071705534972, 1e-6);
    EXPECT_NEAR(curves.GetValue(CBiquadFilter::kGaindBCurve).Evaluate(1000.0), 12.0, 1e-6);
    EXPECT_NEAR(curves.GetValue(CBiquadFilter::kPhaseCurve).Evaluate(1000.0), 0.0, 1e-9);
    // The expected phase is a fraction of a turn. One octave off the centre this biquad shifts by
    // about 0.60 radians, and 0.60 / (2 pi) is 0.096; the two sides of the centre carry opposite
    // signs.
    EXPECT_NEAR(curves.GetValue(CBiquadFilter::kPhaseCurve).Evaluate(500.0), -0.096, 1e-3);
    EXPECT_NEAR(curves.GetValue(CBiquadFilter::kPhaseCurve).Evaluate(2000.0), 0.096, 1e-3);
    EXPECT_NEAR(curves.GetValue(CBiquadFilter::kGainCurve).Evaluate(20.0), 1.0, 1e-3);

    // What the filter does to audio, from its impulse response.
    const std::vector<float> impulse = ImpulseResponse(filter, 8192);
    EXPECT_NEAR(MagnitudedB(ResponseAt(impulse, 1000.0, kFs)), 12.0, 1e-3);
    EXPECT_NEAR(MagnitudedB(ResponseAt(impulse, 10.0, kFs)), 0.0, 1e-2);
}

TEST(CPeakFilter, ZeroDecibelsPassesTheSignal)
{
    struct Case
    {
        double frequency, bandwidth;
    };
    // At 0 dB A is 1, so b0 = 1, b1 = -f1 and b2 = -f2: the feedback cancels the feed-forward
    // terms for any frequency and bandwidth. The cases therefore go to the ends of the range, and
    // 23990 Hz even lies above the parameter's maximum of 22000.
    const Case cases[] = {{20.0, 0.01}, {650.0, 1.0}, {1000.0, 5.0}, {22000.0, 2.0}, {23990.0, 0.5}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        // A new filter per case starts with empty history; leftovers from an earlier case would
        // break the cancellation.
        CPeakFilter filter(CBiquadFilter::CSettings{2});
        SetUpWithDefaults(filter, 2048);
        SetParams(filter, {c.frequency, c.bandwidth, 0.0});
        CTestAudioBuffers in(2, 2048, true);
        CTestAudioBuffers out(2, 2048, true);
        for (float& sample : in.Raw())
            sample = noise(random);
        filter.ProcessNoSilenceCheck(Block(in, out, 2048));
        // Neighbouring floats just below 1 lie about 6e-8 apart, so 1e-7 leaves room for rounding
        // of the output and little else.
        for (std::size_t i = 0; i < in.Raw().size(); ++i)
            ASSERT_NEAR(out.Raw()[i], in.Raw()[i], 1e-7) << i;
    }
}

TEST(CPeakFilter, RampsFrequencyAndBandwidthLinearlyAndGainInDecibels)
{
    struct Case
    {
        // Both arrays hold frequency, bandwidth and gain, the parameter order of the filter.
        double from[3];
        double to[3];
    };
    // The first case is the gain ramp 0 to +12 dB: sample 32 of 64 runs at +6 dB.
    const Case cases[] = {
        {{1000.0, 1.0, 0.0}, {1000.0, 1.0, 12.0}},
        {{500.0, 0.5, -6.0}, {2000.0, 2.0, 6.0}},
        {{8000.0, 3.0, 20.0}, {300.0, 0.1, -30.0}},
    };
    constexpr std::int32_t kLength = 64;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to[0]);
        CPeakFilter filter(CBiquadFilter::CSettings{1});
        SetUpWithDefaults(filter, kLength);
        CParamsRamp ramp(filter);
        const auto& variations =
            ramp.Prepare({c.from[0], c.from[1], c.from[2]}, {c.to[0], c.to[1], c.to[2]}, kLength);
        CTestAudioBuffers in(1, kLength);
        CTestAudioBuffers out(1, kLength);
        std::vector<double> input(kLength);
        for (std::int32_t t = 0; t < kLength; ++t)
        {
            // The second line reads the sample back from the float buffer, so the reference works
            // on the same rounded input as the filter and not on the double it came from.
            in.At(0, t) = static_cast<float>(std::sin(0.3 * t) + 0.5 * std::cos(1.7 * t));
            input[static_cast<std::size_t>(t)] = in.At(0, t);
        }
        filter.ProcessNoSilenceCheck(Block(in, out, kLength, &variations));

        // Sample t is filtered with the values t steps along the ramp.
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (std::int32_t t = 0; t < kLength; ++t)
        {
            // Runs from 0 to 63/64 and does not reach 1 inside the block. In the second case
            // sample 16 is a quarter along: 875 Hz, bandwidth 0.875, -3 dB. The target itself is
            // checked after the loop.
            const double along = static_cast<double>(t) / kLength;
            const CReference r(c.from[0] + (c.to[0] - c.from[0]) * along, c.from[1] + (c.to[1] - c.from[1]) * along,
                               c.from[2] + (c.to[2] - c.from[2]) * along, kFs);
            const double x = input[static_cast<std::size_t>(t)];
            // Direct form with real past inputs and outputs as its state. While coefficients move,
            // other biquad structures with the same transfer function give different samples, so
            // this also fixes how the filter carries its history through a ramp.
            const double y = r.b0 * x + r.b1 * x1 + r.b2 * x2 + r.f1 * y1 + r.f2 * y2;
            // The older value moves first; swapping the lines would overwrite x1 before it is
            // saved. The same holds for y.
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            ASSERT_NEAR(out.At(0, t), y, 1e-5 * (1.0 + std::abs(y))) << t;
        }

        // The block ends exactly on the target values.
        const CReference end(c.to[0], c.to[1], c.to[2], kFs);
        const Functions::CBiquadGain& gain = GainResponse(filter);
        EXPECT_NEAR(gain.inputCoeff0, end.b0, 1e-12);
        EXPECT_NEAR(gain.inputCoeff1, end.b1, 1e-12);
        EXPECT_NEAR(gain.inputCoeff2, end.b2, 1e-12);
        EXPECT_NEAR(gain.outputCoeff1, end.f1, 1e-12);
        EXPECT_NEAR(gain.outputCoeff2, end.f2, 1e-12);
    }
}

TEST(CPeakFilter, IgnoresParametersWithoutASampleRate)
{
    // Before any set-up: the coefficients stay zero, so the filter outputs silence.
    {
        CPeakFilter filter(CBiquadFilter::CSettings{1});
        SetParams(filter, {1000.0, 1.0, 12.0});
        CProcessSetup setup;
        setup.maxBlockSize = 256;
        // A valid rate arriving now does not revive the values set earlier: set-up alone computes
        // no coefficients, and parameters have to be applied again after it.
        filter.Setup(setup, kFs);
        for (float sample : ImpulseResponse(filter, 256))
            ASSERT_EQ(sample, 0.0f);
    }
    // A set-up at 0 Hz keeps the coefficients of the last application.
    {
        CPeakFilter filter(CBiquadFilter::CSettings{1});
        SetUpWithDefaults(filter, 8192);
        SetParams(filter, {1000.0, 1.0, 12.0});
        CProcessSetup setup;
        setup.maxBlockSize = 8192;
        filter.Setup(setup, 0.0);
        SetParams(filter, {3000.0, 2.0, -12.0});
        const std::vector<float> impulse = ImpulseResponse(filter, 8192);
        // Had the second set been taken, 1000 Hz would lie on the flank of a 12 dB cut at 3000 Hz
        // instead of showing the old 12 dB boost.
        EXPECT_NEAR(MagnitudedB(ResponseAt(impulse, 1000.0, kFs)), 12.0, 1e-3);
    }
}

TEST(CPeakFilter, CentreAboveHalfTheSampleRateStaysStable)
{
    // 22 kHz at 32 kHz lies beyond half the sample rate; taken unchanged it would put
    // the poles outside the unit circle.
    CPeakFilter filter(CBiquadFilter::CSettings{1});
    SetUpWithDefaults(filter, 32000, 32000.0);
    // Taken unchanged, w is 1.375 pi and its sine -0.924, so alpha is -0.462, a0 is 0.768 and f2
    // is -1.60. The pole radius would be the root of 1.60, about 1.27, and the output would
    // overflow a float within a few hundred of the 32000 samples.
    SetParams(filter, {22000.0, 1.0, 12.0});
    CTestAudioBuffers in(1, 32000);
    CTestAudioBuffers out(1, 32000);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (float& sample : in.Raw())
        sample = noise(random);
    filter.ProcessNoSilenceCheck(Block(in, out, 32000));
    float peak = 0.0f;
    for (float sample : out.Raw())
    {
        ASSERT_TRUE(std::isfinite(sample));
        peak = std::max(peak, std::abs(sample));
    }
    // The input stays within 1 and the boost is about fourfold, so 100 is a loose bound that still
    // catches a slowly growing output.
    EXPECT_LT(peak, 100.0f);

    // Below that limit the centre is used as given: 22 kHz at 44.1 kHz.
    CPeakFilter exact(CBiquadFilter::CSettings{1});
    SetUpWithDefaults(exact, 256, 44100.0);
    SetParams(exact, {22000.0, 1.0, 12.0});
    const CReference reference(22000.0, 1.0, 12.0, 44100.0);
    const Functions::CBiquadGain& gain = GainResponse(exact);
    // b0 and f2 both depend on the sine of the centre frequency, so pulling 22000 Hz down would
    // show in them. Half the rate is 22050 Hz here.
    EXPECT_NEAR(gain.inputCoeff0, reference.b0, 1e-12);
    EXPECT_NEAR(gain.outputCoeff2, reference.f2, 1e-12);
}

TEST(CPeakFilter, CloneSoundsLikeItsSource)
{
    CPeakFilter source(CBiquadFilter::CSettings{1});
    SetUpWithDefaults(source, 256);
    SetParams(source, {800.0, 0.7, -9.0});
    // Plays some audio through the source first, so the clone is taken from a filter already in
    // use.
    ImpulseResponse(source, 100);
    // The clone gets no set-up or parameters of its own, so everything that shapes its sound must
    // come from the source. Clone hands over ownership, hence the unique_ptr.
    std::unique_ptr<IFilter> clone(source.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetProductInfo().GetName(), "Peak Filter");
    const std::vector<float> fromSource = ImpulseResponse(source, 256);
    const std::vector<float> fromClone = ImpulseResponse(*clone, 256);
    EXPECT_EQ(fromSource, fromClone);
}

TEST(CPeakFilter, ProcessingAndRampsAllocateNothing)
{
    CPeakFilter filter(CBiquadFilter::CSettings{2});
    SetUpWithDefaults(filter, 256);
    CParamsRamp ramp(filter);
    CTestAudioBuffers in(2, 256, false, 0.25f);
    CTestAudioBuffers out(2, 256);
    CFilterProperties values;
    values.SetSizeFromFilter(filter);
    values.GetParamsValues().SetValue(0, 2000.0);
    values.GetParamsValues().SetValue(1, 2.0);
    values.GetParamsValues().SetValue(2, 6.0);
    // Three values are written but just the gain is flagged as changed.
    values.GetDirtyFlags(kParamsKind).GetAt(2).SetDirty();
    const IConstFilterPropertiesVariations& variations = ramp.Prepare({100.0, 0.1, -20.0}, {9000.0, 4.0, 20.0}, 256);

    // Counting starts after the buffers, values and ramp exist, so their own allocations stay out.
    // The calls cover a direct parameter change, a steady block, a ramped block and the entry
    // point that checks for silence.
    Corvel::Test::CAllocationCounter counter;
    filter.SetInputParams(values);
    filter.ProcessNoSilenceCheck(Block(in, out, 256));
    filter.ProcessNoSilenceCheck(Block(in, out, 256, &variations));
    filter.Process(Block(in, out, 256));
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters

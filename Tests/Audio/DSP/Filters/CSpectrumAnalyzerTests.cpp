/*
 * Tests the spectrum analyser at three levels: the settings arithmetic in DeriveSettings, the
 * descriptions of parameters and curves, and the path from an audio block through the worker to
 * the published curves. For that path CHarness feeds sines into the filter and polls
 * RefreshOutputObjects until a dirty flag shows that curves have arrived. The worker runs on its
 * own time, so the tests that read levels keep one order: set up, change parameters, wait for the
 * tail length those parameters give, play a block, wait for curves, then read. Without the wait
 * for the tail, a block could be analysed under the earlier settings. Levels are in dB, and -200
 * is the floor that stands for no signal.
 */
#include "Audio/DSP/Filters/CSpectrumAnalyzer.h"

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "DataModel/CParamsValues.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/DSP/TestSignals.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Corvel::Audio::DSP::Filters {
namespace {

using Corvel::Audio::DSP::CFilterProperties;
using Corvel::Audio::DSP::CParamsValues;
using Corvel::Audio::DSP::CProcessData;
using Corvel::Audio::DSP::CProcessSetup;
using Corvel::Audio::DSP::IFilter;
using Corvel::Audio::DSP::Filters::CSpectrumAnalyzer;
using Corvel::Audio::DSP::TestSupport::CTestAudioBuffers;
using Corvel::Audio::DSP::TestSupport::kTwoPi;

constexpr double kSineLevel = -6.0206;
// Block also counts its bins in units of this size: one bin is 44100 / 2048 = 21.53 Hz, so bin 100
// is about 2153 Hz.
constexpr std::int32_t kN = 2048; // FFT size of the default precision at 44.1 kHz
constexpr double kRate = 44100.0;

// Generous: the worker pool may be slow on a loaded machine; nothing asserts durations.
constexpr auto kPatience = std::chrono::seconds(30);

CSpectrumAnalyzer::CSettings MakeSettings(std::int32_t channels, bool merge)
{
    CSpectrumAnalyzer::CSettings settings;
    settings.channels = channels;
    settings.mergeChannels = merge;
    settings.phase = 0.0;
    return settings;
}

// Plays the plug-in core around one analyser: set-up, parameter changes, blocks of kN
// samples, and the output refresh that takes the published curves.
class CHarness
{
public:
    // blockSize is both the maximum announced in Setup and the length of every block played. At
    // its default, one block fills one frame of the default precision at 44.1 kHz, so a single
    // Block call is enough to make curves appear.
    explicit CHarness(const CSpectrumAnalyzer::CSettings& settings, std::int32_t blockSize = kN)
        : filter(settings), m_Channels(settings.channels), m_BlockSize(blockSize),
          m_In(settings.channels, blockSize), m_Out(settings.channels, blockSize)
    {
    }

    // With inputs left at -1 a two-channel harness has both channels analysed; with 1 only the
    // first is, and the curves of the second are dropped.
    void Setup(double rate, std::int32_t inputs = -1)
    {
        CProcessSetup setup;
        // Makes the set-up bring parameter values with it, so the analysers are configured without
        // a SetParams call. The tests that build their own CProcessSetup leave this unset to see
        // what happens when no values arrive.
        setup.applyDefaults = true;
        setup.maxBlockSize = m_BlockSize;
        setup.inputCount = inputs;
        setup.outputCount = inputs;
        filter.Setup(setup, rate);
    }

    void SetParams(std::initializer_list<std::pair<std::int32_t, double>> values)
    {
        // The full set of values is taken from the filter first, so the parameters a test does not
        // list still hold valid values when the whole set is handed over.
        CFilterProperties properties;
        properties.InitFromFilter(filter);
        for (const auto& [index, value] : values)
            properties.GetParamsValues().SetValue(index, value);
        filter.SetInputParams(properties);
    }

    // Channel c carries a unit sine centred on bins[c] (0: silence), continuing across blocks.
    // Lists, not vectors, so that a block allocates nothing.
    void Block(std::initializer_list<double> bins, std::int32_t connected = 1,
               std::initializer_list<double> gains = {})
    {
        for (std::int32_t c = 0; c < m_Channels; ++c)
        {
            // A channel beyond the end of the list gets bin 0, and sin(0) makes it silent; a
            // missing gain counts as 1.
            const double bin = c < static_cast<std::int32_t>(bins.size()) ? bins.begin()[c] : 0.0;
            const double gain = c < static_cast<std::int32_t>(gains.size()) ? gains.begin()[c] : 1.0;
            // The period is tied to kN, not to the block size: bin 100 makes exactly 100 cycles in
            // 2048 samples, so the sine sits on a bin centre and every kN-sample stretch holds the
            // same waveform.
            for (std::int32_t t = 0; t < m_BlockSize; ++t)
                m_In.At(c, t) = static_cast<float>(gain * std::sin(kTwoPi * bin * double(m_Time + t) / kN));
        }
        m_Time += m_BlockSize;
        // Skips the silence check on purpose: blocks of bin 0 must still reach the analyser, or
        // the tests could not watch a curve fall.
        filter.ProcessNoSilenceCheck(Data(connected));
    }

    CProcessData Data(std::int32_t connected = 1)
    {
        CProcessData data;
        // Only pointers to the harness's own buffers are stored, so the result must not outlive
        // the harness, and a later Block call changes the samples it refers to.
        data.inputs = &m_In.Streams();
        data.outputs = &m_Out.Streams();
        data.sampleCount = m_BlockSize;
        data.connected = connected;
        return data;
    }

    // Refreshes until the worker's curves for `entry` arrive; clears every flag after.
    bool WaitForCurves(std::int32_t entry = 0)
    {
        // Curves come from another thread, so the test thread has to keep refreshing until they
        // show up. The deadline turns a worker that never publishes into a failed assertion
        // instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline)
        {
            filter.RefreshOutputObjects();
            if (filter.GetOutputCurvesChanges().GetAt(entry).IsDirty())
            {
                // Clearing all entries means the next wait can only succeed on newer curves. It
                // also means that waiting for two entries in turn after one block can time out: if
                // both came in the same refresh, the first wait has already cleared the second
                // flag.
                ClearFlags();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Serves as the sign that the worker has taken over new settings. That works only if the
    // expected length differs from the present one, since an equal length returns true at once and
    // proves nothing; the tests therefore pick parameters that change the tail.
    bool WaitForTail(std::int32_t expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (filter.GetTailLength() != expected)
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::int32_t CountDirty()
    {
        std::int32_t dirty = 0;
        auto& flags = filter.GetOutputCurvesChanges();
        for (std::int32_t e = 0; e < flags.GetCount(); ++e)
            dirty += flags.GetAt(e).IsDirty() ? 1 : 0;
        return dirty;
    }

    void ClearFlags()
    {
        auto& flags = filter.GetOutputCurvesChanges();
        for (std::int32_t e = 0; e < flags.GetCount(); ++e)
            flags.GetAt(e).ClearDirty();
    }

    // The curve's value at point k of an analyser with FFT size n: the table places it
    // at k * B * fs / ((B - 1) * (n - 1)) Hz.
    double CurveAtPoint(std::int32_t entry, std::int32_t k, double rate = kRate, std::int32_t n = kN)
    {
        // Number of table points up to 22 kHz. For n = 2048 at 44.1 kHz: 2048 * 22000 / 44100 =
        // 1021.68, rounded to 1022, plus one gives 1023.
        const double points = std::trunc(n * 22000.0 / rate + 0.5) + 1.0;
        // Point 100 then lies at 100 * 1023 * 44100 / (1022 * 2047) = 2156.5 Hz, about 3 Hz above
        // the true bin centre. Evaluating at the nominal bin frequency would read between two
        // points and miss the peak value.
        const double x = k * points * rate / ((points - 1.0) * (n - 1));
        return filter.GetOutputCurvesValues().GetValue(entry).Evaluate(x);
    }

    CSpectrumAnalyzer filter;

private:
    std::int32_t m_Channels;
    std::int32_t m_BlockSize;
    // Samples played so far; it carries the phase of the sines from one block to the next, so
    // block borders add no jumps to the signal.
    std::int64_t m_Time = 0;
    CTestAudioBuffers m_In;
    CTestAudioBuffers m_Out;
};

// The frame sizes fit c = 2^(precision + 4) * rate / 44100, rounded to a whole number and then
// taken to a power of two. Precision 7 at 48 kHz gives c = 2229, which is below three quarters of
// 4096 and so becomes 2048; at 88.2 kHz c is 4096 itself.
TEST(CSpectrumAnalyzer, DerivesFrameSizeAndCountFromPrecisionSpeedAndRate)
{
    struct CCase
    {
        double precision;
        double speed;
        double rate;
        std::int32_t frameSize;
        std::int32_t frameCount;
    };
    const CCase cases[] = {
        {7, 100, 44100, 2048, 1},   {7, 100, 48000, 2048, 1},   {7, 100, 88200, 4096, 1},
        {7, 100, 96000, 4096, 1},   {10, 100, 48000, 16384, 4}, {10, 100, 44100, 16384, 4},
        {10, 200, 44100, 16384, 7}, {1, 100, 44100, 32, 1}, // c = 32
        {7, 100, 33075, 1024, 1}, // c = 1536: exactly three quarters of 2048 goes down
        {7, 100, 33100, 2048, 1}, // c = 1537
        {1, 100, 1000, 2, 1},     // c = 1: clamped to the smallest transform
        {1, 100, 100, 2, 1},      // c = 0
    };
    for (const CCase& c : cases)
    {
        // Values go by position: precision, speed, attack, release, peak reset, absolute
        // threshold, relative threshold.
        const double values[] = {c.precision, c.speed, 0, 300, 0, -120, 0};
        const CParamsValues params(7, values);
        CSpectrumAnalyzer::AnalysisSettings settings;
        ASSERT_TRUE(CSpectrumAnalyzer::DeriveSettings(params, c.rate, settings));
        EXPECT_EQ(settings.frameSize, c.frameSize) << c.precision << " " << c.rate;
        EXPECT_EQ(settings.frameCount, c.frameCount) << c.precision << " " << c.speed << " " << c.rate;
    }
}

// Times turn from milliseconds into samples (10 ms * 44.1 = 441, 300 ms * 44.1 = 13230), the
// percentage into a fraction, and the decay from dB per second into dB per sample. The absolute
// threshold stays in dB.
TEST(CSpectrumAnalyzer, DerivesTimesThresholdsAndDecayInSamples)
{
    const double values[] = {7, 100, 10, 300, 60, -90, 25};
    const CParamsValues params(7, values);
    CSpectrumAnalyzer::AnalysisSettings settings;
    ASSERT_TRUE(CSpectrumAnalyzer::DeriveSettings(params, kRate, settings));
    EXPECT_EQ(settings.attack, 441);
    EXPECT_EQ(settings.release, 13230);
    EXPECT_EQ(settings.absoluteThreshold, -90.0);
    EXPECT_DOUBLE_EQ(settings.relativeThreshold, 0.25);
    EXPECT_DOUBLE_EQ(settings.peakDecay, 60.0 / kRate);
}

// NaN is replaced by the parameter's default, while values out of range, infinities included, are
// clamped to the nearest limit. The release limit of 5000 ms gives 220500 samples at 44.1 kHz, and
// the lowest speed still leaves one frame.
TEST(CSpectrumAnalyzer, HostileParameterValuesAndRatesStayInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct CCase
    {
        double precision;
        double speed;
        double release;
        std::int32_t frameSize;
        std::int32_t frameCount;
        std::int32_t releaseSamples;
    };
    const CCase cases[] = {
        {nan, nan, nan, 2048, 1, 13230},    // defaults
        {1e12, 100, 300, 16384, 4, 13230},  // precision 10 at most
        {-1e12, 100, 300, 32, 1, 13230},    // precision 1 at least
        {7, 1e300, 1e300, 2048, 1, 220500}, // speed 200, release 5000 ms at most
        {7, -inf, -inf, 2048, 1, 0},
    };
    for (const CCase& c : cases)
    {
        const double values[] = {c.precision, c.speed, 0, c.release, 0, -120, 0};
        const CParamsValues params(7, values);
        CSpectrumAnalyzer::AnalysisSettings settings;
        ASSERT_TRUE(CSpectrumAnalyzer::DeriveSettings(params, kRate, settings));
        EXPECT_EQ(settings.frameSize, c.frameSize) << c.precision;
        EXPECT_EQ(settings.frameCount, c.frameCount) << c.speed;
        EXPECT_EQ(settings.release, c.releaseSamples) << c.release;
    }
    // Too few values: the missing ones read as their defaults.
    CSpectrumAnalyzer::AnalysisSettings settings;
    ASSERT_TRUE(CSpectrumAnalyzer::DeriveSettings(CParamsValues(0), kRate, settings));
    EXPECT_EQ(settings.frameSize, 2048);
    EXPECT_EQ(settings.release, 13230);

    // No frame size or sample count can be derived from a zero, negative, NaN or infinite rate, so
    // the call must report failure instead of clamping as it does for parameters.
    for (const double rate : {0.0, -44100.0, nan, inf})
        EXPECT_FALSE(CSpectrumAnalyzer::DeriveSettings(CParamsValues(0), rate, settings)) << rate;
}

TEST(CSpectrumAnalyzer, DescribesItsParametersAndProduct)
{
    const CSpectrumAnalyzer filter(MakeSettings(1, true));
    struct CExpected
    {
        const char* name;
        const char* unit;
        double minimum;
        double maximum;
        double defaultValue;
        const char* text; // of the default value
    };
    const CExpected expected[] = {
        {"Precision", "", 1, 10, 7, "7"},          {"Speed", "%", 0, 200, 100, "100.00"},
        {"Attack", "ms", 0, 5000, 0, "0.00"},      {"Release", "ms", 0, 5000, 300, "300.00"},
        {"Peak Reset", "dB/s", 0, 60, 0, "0.00"},  {"Abs Threshold", "dB", -120, 0, -120, "-120.00"},
        {"Rel Threshold", "%", 0, 100, 0, "0.00"},
    };
    const auto& params = filter.GetInputParamsInfo();
    // Must be an ASSERT: the loop below indexes both the filter's list and the expected table up
    // to 7.
    ASSERT_EQ(params.GetCount(), 7);
    for (std::int32_t i = 0; i < 7; ++i)
    {
        const auto& info = params.GetAt(i);
        EXPECT_STREQ(info.GetName(), expected[i].name);
        EXPECT_STREQ(info.GetUnit(), expected[i].unit);
        EXPECT_EQ(info.GetMinValue(), expected[i].minimum);
        EXPECT_EQ(info.GetMaxValue(), expected[i].maximum);
        EXPECT_EQ(info.GetDefaultValue(), expected[i].defaultValue);
        // ValueToText hands back a new array through the pointer and the caller owns it, hence the
        // delete[] after the comparison. Precision prints as a whole number, the other parameters
        // with two decimals.
        char* text = nullptr;
        info.GetValueToText()->ValueToText(text, expected[i].defaultValue);
        EXPECT_STREQ(text, expected[i].text) << expected[i].name;
        delete[] text;
    }
    EXPECT_STREQ(params.GetAt(0).GetComment(), "Precision of the audio to frequencies transform.");
    EXPECT_STREQ(params.GetAt(1).GetComment(), "");

    const auto& product = filter.GetProductInfo();
    EXPECT_STREQ(product.GetVendor(), "Ferrand Audio");
    EXPECT_STREQ(product.GetName(), "Spectrum Analyzer");
    EXPECT_STREQ(product.GetVersion(), "1.0");
    EXPECT_STREQ(product.GetComment(), "Spectrum Analyzer");
    EXPECT_EQ(product.GetCategory(), 13);
}

// Curves come in pairs, the instant one at even entries and the maximum at odd ones. The frequency
// limits from the settings show up on the X axis of the instant curve, while the maximum curve
// spans 10 to 22000 Hz; the gain limit applies to both.
TEST(CSpectrumAnalyzer, NamesOneCurvePairPerAnalysedChannel)
{
    struct CCase
    {
        std::int32_t channels;
        bool merge;
        std::vector<std::string> names;
    };
    const CCase cases[] = {
        {1, false, {"Instant Spectrum", "Max Spectrum"}},
        {2, true, {"Instant Spectrum", "Max Spectrum"}},
        {2, false, {"Instant Spectrum(1)", "Max Spectrum(1)", "Instant Spectrum(2)", "Max Spectrum(2)"}},
    };
    for (const CCase& c : cases)
    {
        CSpectrumAnalyzer::CSettings settings = MakeSettings(c.channels, c.merge);
        settings.minFrequency = 30.0;
        settings.maxFrequency = 18000.0;
        settings.minGain = -90.0;
        CSpectrumAnalyzer filter(settings);
        const auto& curves = filter.GetOutputCurvesInfo();
        ASSERT_EQ(curves.GetCount(), static_cast<std::int32_t>(c.names.size()));
        for (std::int32_t e = 0; e < curves.GetCount(); ++e)
        {
            const auto& curve = curves.GetAt(e);
            EXPECT_EQ(curve.GetName(), c.names[e]);
            const bool instant = e % 2 == 0;
            EXPECT_STREQ(curve.GetXAxisInfo().GetName(), "Frequency");
            EXPECT_STREQ(curve.GetXAxisInfo().GetUnit(), "Hz");
            EXPECT_EQ(curve.GetXAxisInfo().GetMinValue(), instant ? 30.0 : 10.0);
            EXPECT_EQ(curve.GetXAxisInfo().GetMaxValue(), instant ? 18000.0 : 22000.0);
            EXPECT_EQ(curve.GetXAxisInfo().GetDefaultValue(), instant ? 30.0 : 10.0);
            EXPECT_STREQ(curve.GetYAxisInfo().GetName(), "Gain");
            EXPECT_STREQ(curve.GetYAxisInfo().GetUnit(), "dB");
            EXPECT_EQ(curve.GetYAxisInfo().GetMinValue(), -90.0);
            EXPECT_EQ(curve.GetYAxisInfo().GetMaxValue(), 0.0);
            EXPECT_EQ(curve.GetYAxisInfo().GetDefaultValue(), -90.0);
        }
        // Merged or not, every channel has its pair of output values.
        EXPECT_EQ(filter.GetOutputCurvesValues().GetCount(), 2 * c.channels);
        EXPECT_EQ(filter.GetOutputCurvesChanges().GetCount(), 2 * c.channels);
    }
}

// The floor must already be there after construction, and a set-up without audio must neither
// change it nor raise a flag. The comparison is exact because -200 is an assigned value, not a
// computed level.
TEST(CSpectrumAnalyzer, CurvesAreMinusTwoHundredBeforeAnyAnalysis)
{
    CHarness harness(MakeSettings(2, false));
    auto check = [&](const char* when)
    {
        const auto& curves = harness.filter.GetOutputCurvesValues();
        for (std::int32_t e = 0; e < curves.GetCount(); ++e)
            for (const double x : {10.0, 1000.0, 22000.0})
                EXPECT_EQ(curves.GetValue(e).Evaluate(x), -200.0) << when << " " << e;
        EXPECT_EQ(harness.CountDirty(), 0) << when;
    };
    check("constructed");
    EXPECT_EQ(harness.filter.GetTailLength(), 0);
    harness.Setup(kRate);
    harness.filter.RefreshOutputObjects();
    check("set up");
}

// The tail is two frames plus the longer of two fall times, not their sum. By default that is the
// release, 132300 samples; with a 60 dB/s peak reset the held peak takes 147000 samples and wins.
TEST(CSpectrumAnalyzer, TailCoversReleaseAndHeldPeaks)
{
    {
        CHarness harness(MakeSettings(1, true));
        harness.Setup(kRate);
        // 0.05 * 200 * 13230 + 2 * 2048
        EXPECT_TRUE(harness.WaitForTail(136396));
        // 60 dB/s: a held peak needs 200 / (60 / 44100) samples to reach the floor.
        harness.SetParams({{CSpectrumAnalyzer::kPeakResetParam, 60.0}});
        EXPECT_TRUE(harness.WaitForTail(147000 + 4096));
    }
    // Without release and decay the tail is two frames, which shows the FFT size.
    const std::pair<double, std::int32_t> rates[] = {
        {44100, 2048}, {48000, 2048}, {88200, 4096}, {96000, 4096}};
    for (const auto& [rate, frameSize] : rates)
    {
        CHarness harness(MakeSettings(1, true));
        harness.Setup(rate);
        harness.SetParams({{CSpectrumAnalyzer::kReleaseParam, 0.0}});
        EXPECT_TRUE(harness.WaitForTail(2 * frameSize)) << rate << " " << harness.filter.GetTailLength();
    }
}

TEST(CSpectrumAnalyzer, SineAtABinCentreShowsAtMinusSixDecibels)
{
    CHarness harness(MakeSettings(1, true));
    harness.Setup(kRate);
    // Without release the tail shrinks from 136396 to 4096 samples, so the wait on the next line
    // cannot succeed before the new settings are in use.
    harness.SetParams({{CSpectrumAnalyzer::kReleaseParam, 0.0}});
    ASSERT_TRUE(harness.WaitForTail(2 * kN));
    harness.Block({100});
    ASSERT_TRUE(harness.WaitForCurves());
    EXPECT_NEAR(harness.CurveAtPoint(0, 100), kSineLevel, 0.05);
    EXPECT_NEAR(harness.CurveAtPoint(1, 100), kSineLevel, 0.05);
    // Point 200 is 100 bins from the sine, where hardly any of the window's leakage is left.
    EXPECT_LT(harness.CurveAtPoint(0, 200), -100.0);
}

// A peak reset of 0 holds the maximum for good. At 60 dB/s the 22 silent blocks last 22 * 2048 /
// 44100 = 1.0217 s, so the peak has to drop by 61.3 dB, to about -67 dB, still far above the floor
// that would otherwise cut the fall short.
TEST(CSpectrumAnalyzer, PeakResetSetsHowFastHeldMaximaFall)
{
    for (const double peakReset : {0.0, 60.0})
    {
        CHarness harness(MakeSettings(1, true));
        harness.Setup(kRate);
        harness.SetParams(
            {{CSpectrumAnalyzer::kReleaseParam, 0.0}, {CSpectrumAnalyzer::kPeakResetParam, peakReset}});
        ASSERT_TRUE(harness.WaitForTail(peakReset > 0.0 ? 147000 + 2 * kN : 2 * kN));
        harness.Block({100});
        ASSERT_TRUE(harness.WaitForCurves(1));
        const double peak = harness.CurveAtPoint(1, 100);
        constexpr std::int32_t kSilentBlocks = 22; // about a second
        for (std::int32_t b = 0; b < kSilentBlocks; ++b)
        {
            harness.Block({0});
            // Waiting after each block keeps the test in step with the worker, so every silent
            // block is analysed before the next is played. The flag is raised even when the peak
            // reset is 0 and the maximum has not moved: it marks a published curve, not a changed
            // value.
            ASSERT_TRUE(harness.WaitForCurves(1)) << b;
        }
        EXPECT_EQ(harness.CurveAtPoint(0, 100), -200.0);
        const double seconds = kSilentBlocks * kN / kRate;
        EXPECT_NEAR(harness.CurveAtPoint(1, 100), peak - peakReset * seconds, 0.01) << peakReset;
    }
}

TEST(CSpectrumAnalyzer, MergingAnalysesTheMeanOfTheChannels)
{
    CHarness harness(MakeSettings(2, true));
    harness.Setup(kRate);
    harness.SetParams({{CSpectrumAnalyzer::kReleaseParam, 0.0}});
    ASSERT_TRUE(harness.WaitForTail(2 * kN));
    // (sine + 0) / 2: half the amplitude, a quarter of the power.
    harness.Block({100, 0});
    ASSERT_TRUE(harness.WaitForCurves());
    EXPECT_NEAR(harness.CurveAtPoint(0, 100), kSineLevel - 6.0206, 0.05);
    // Opposite channels cancel.
    harness.Block({100, 100}, 1, {1.0, -1.0});
    ASSERT_TRUE(harness.WaitForCurves());
    // The two float sines are exact negatives, so their mean is exactly zero and the level is the
    // floor itself. With release at 0 nothing of the previous block lingers in the instant curve.
    EXPECT_EQ(harness.CurveAtPoint(0, 100), -200.0);
    const auto& curves = harness.filter.GetOutputCurvesValues();
    // Merged channels are analysed as one signal, which fills entries 0 and 1; the second
    // channel's pair exists but stays at the floor.
    EXPECT_EQ(curves.GetValue(2).Evaluate(2000.0), -200.0);
    EXPECT_EQ(curves.GetValue(3).Evaluate(2000.0), -200.0);
}

TEST(CSpectrumAnalyzer, SeparateChannelsGetTheirOwnCurvesUntilASetupDropsThem)
{
    CHarness harness(MakeSettings(2, false));
    harness.Setup(kRate);
    harness.SetParams({{CSpectrumAnalyzer::kReleaseParam, 0.0}});
    ASSERT_TRUE(harness.WaitForTail(2 * kN));
    harness.Block({100, 300});
    // Waits on the second channel and then reads the first as well, which relies on the first
    // channel's curves having arrived no later than the second's.
    ASSERT_TRUE(harness.WaitForCurves(2));
    EXPECT_NEAR(harness.CurveAtPoint(0, 100), kSineLevel, 0.05);
    EXPECT_LT(harness.CurveAtPoint(0, 300), -100.0);
    EXPECT_NEAR(harness.CurveAtPoint(2, 300), kSineLevel, 0.05);
    EXPECT_LT(harness.CurveAtPoint(2, 100), -100.0);

    // Going down to one input removes the second analyser. Its two curves must return to the floor
    // and be flagged so that a display redraws them, while the first channel keeps its curve and
    // gets no flag.
    harness.Setup(kRate, 1);
    harness.filter.RefreshOutputObjects();
    auto& flags = harness.filter.GetOutputCurvesChanges();
    EXPECT_FALSE(flags.GetAt(0).IsDirty());
    EXPECT_TRUE(flags.GetAt(2).IsDirty());
    EXPECT_TRUE(flags.GetAt(3).IsDirty());
    const auto& curves = harness.filter.GetOutputCurvesValues();
    EXPECT_EQ(curves.GetValue(2).Evaluate(2000.0), -200.0);
    EXPECT_EQ(curves.GetValue(3).Evaluate(2000.0), -200.0);
    EXPECT_NEAR(harness.CurveAtPoint(0, 100), kSineLevel, 0.05);
}

// The parameters are sent while only the first analyser exists, and the second is added
// afterwards. It must stay quiet even though its channel carries a sine, because it has no frame
// size to work with yet.
TEST(CSpectrumAnalyzer, AnalyserAddedBySetupPublishesNothingBeforeItsFirstSettings)
{
    CHarness harness(MakeSettings(2, false));
    harness.Setup(kRate, 1);
    harness.SetParams({{CSpectrumAnalyzer::kReleaseParam, 0.0}});
    ASSERT_TRUE(harness.WaitForTail(2 * kN));
    // No new values come with this set-up, so the second analyser stays unconfigured.
    CProcessSetup setup;
    setup.maxBlockSize = kN;
    harness.filter.Setup(setup, kRate);
    harness.Block({100, 300});
    ASSERT_TRUE(harness.WaitForCurves(0));
    EXPECT_NEAR(harness.CurveAtPoint(0, 100), kSineLevel, 0.05);
    // The wait has cleared the flags, so one more refresh would reveal curves from the second
    // analyser that came later than the first's.
    harness.filter.RefreshOutputObjects();
    EXPECT_EQ(harness.CountDirty(), 0);
    for (const std::int32_t entry : {2, 3})
        for (const double x : {10.0, 6459.0, 22000.0})
            EXPECT_EQ(harness.filter.GetOutputCurvesValues().GetValue(entry).Evaluate(x), -200.0) << entry;
}

TEST(CSpectrumAnalyzer, RatesTooLowForTheSmallestFrameStillAnalyse)
{
    // Precision 1 at 1 kHz asks for a 1-point transform; the analysis uses 2 points.
    constexpr double rate = 1000.0;
    CHarness harness(MakeSettings(1, true));
    harness.Setup(rate);
    harness.SetParams({{CSpectrumAnalyzer::kPrecisionParam, 1.0}, {CSpectrumAnalyzer::kReleaseParam, 0.0}});
    // Two frames of 2 points each. At 1 kHz precision 1 gives 32 * 1000 / 44100 = 0.73, rounded to
    // 1 and raised to the minimum of 2.
    ASSERT_TRUE(harness.WaitForTail(4));
    harness.Block({0});
    ASSERT_TRUE(harness.WaitForCurves(0));
    for (const double x : {0.0, 250.0, 22000.0})
        EXPECT_TRUE(std::isfinite(harness.filter.GetOutputCurvesValues().GetValue(0).Evaluate(x))) << x;
}

TEST(CSpectrumAnalyzer, NothingIsAnalysedWhileDisconnected)
{
    CHarness harness(MakeSettings(1, true));
    harness.Setup(kRate);
    harness.SetParams({{CSpectrumAnalyzer::kReleaseParam, 0.0}});
    ASSERT_TRUE(harness.WaitForTail(2 * kN));
    for (int b = 0; b < 3; ++b)
        harness.Block({100}, 0);
    // A settings change makes the task run; the tail shows that it has.
    harness.SetParams({{CSpectrumAnalyzer::kReleaseParam, 1.0}});
    // 1 ms is 44 samples at 44.1 kHz, and 0.05 * 200 * 44 = 440 joins the two frames. Once this
    // tail shows, the worker has run after the disconnected blocks, so the missing flags below
    // mean they were ignored and are not merely late.
    ASSERT_TRUE(harness.WaitForTail(440 + 2 * kN));
    harness.filter.RefreshOutputObjects();
    EXPECT_EQ(harness.CountDirty(), 0);
    EXPECT_EQ(harness.CurveAtPoint(0, 100), -200.0);

    harness.Block({100}, 1);
    ASSERT_TRUE(harness.WaitForCurves());
    EXPECT_NEAR(harness.CurveAtPoint(0, 100), kSineLevel, 0.1);
}

TEST(CSpectrumAnalyzer, SilentBlocksAfterTheTailLeaveTheCurves)
{
    CHarness harness(MakeSettings(1, true));
    harness.Setup(kRate);
    // Precision 1: 32-point frames and a tail of 64 samples.
    harness.SetParams({{CSpectrumAnalyzer::kPrecisionParam, 1.0}, {CSpectrumAnalyzer::kReleaseParam, 0.0}});
    ASSERT_TRUE(harness.WaitForTail(64));
    // Bin 4 of a 32-point frame, given in Block's unit of kN: 4 * 2048 / 32 = 256, a period of 8
    // samples.
    harness.Block({4 * kN / 32.0});
    ASSERT_TRUE(harness.WaitForCurves(1));
    const double peak = harness.CurveAtPoint(1, 4, kRate, 32);
    // The symmetric window of 32 points sums to 31 / 2.
    EXPECT_NEAR(peak, kSineLevel + 20.0 * std::log10(31.0 / 32.0), 0.01);

    CProcessData data = harness.Data();
    // Within the tail the silent block still runs and clears the instant curve.
    EXPECT_TRUE(harness.filter.Process(data));
    ASSERT_TRUE(harness.WaitForCurves(0));
    // Process returns false when it skips a block. The one block above is 2048 samples long and
    // uses up the 64-sample tail, so the next one is already skipped.
    for (int b = 0; b < 3; ++b)
        EXPECT_FALSE(harness.filter.Process(data));
    // Precision is given again next to the release, which keeps the frames at 32 points. The
    // changed tail proves that the task ran, and with the skipped blocks leaving nothing to
    // analyse, the held peak has to stay identical to the last bit.
    harness.SetParams({{CSpectrumAnalyzer::kPrecisionParam, 1.0}, {CSpectrumAnalyzer::kReleaseParam, 1.0}});
    ASSERT_TRUE(harness.WaitForTail(440 + 64));
    harness.filter.RefreshOutputObjects();
    EXPECT_EQ(harness.CountDirty(), 0);
    EXPECT_EQ(harness.CurveAtPoint(1, 4, kRate, 32), peak);
}

// Opposite ramps make swapped channels, shifted samples or a changed gain visible. The block has
// 64 samples, fewer than the announced maximum of 2048, so partial blocks must be copied correctly
// too.
TEST(CSpectrumAnalyzer, PassesTheAudioThrough)
{
    CHarness harness(MakeSettings(2, false));
    harness.Setup(kRate);
    CTestAudioBuffers in(2, 64, true);
    CTestAudioBuffers out(2, 64);
    for (std::int32_t t = 0; t < 64; ++t)
    {
        in.At(0, t) = static_cast<float>(t);
        in.At(1, t) = static_cast<float>(-t);
    }
    CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = 64;
    harness.filter.ProcessNoSilenceCheck(data);
    for (std::int32_t t = 0; t < 64; ++t)
    {
        ASSERT_EQ(out.At(0, t), static_cast<float>(t));
        ASSERT_EQ(out.At(1, t), static_cast<float>(-t));
    }
}

TEST(CSpectrumAnalyzer, CloneCopiesAnalysersWhileTheTaskRuns)
{
    CHarness harness(MakeSettings(1, true));
    harness.Setup(kRate);
    harness.SetParams({{CSpectrumAnalyzer::kReleaseParam, 0.0}});
    ASSERT_TRUE(harness.WaitForTail(2 * kN));
    // Each clone copies the analysers while the worker may be analysing the last block.
    for (int i = 0; i < 20; ++i)
    {
        harness.Block({100});
        std::unique_ptr<IFilter> clone(harness.filter.Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetTailLength(), 2 * kN);
        // A clone takes over the settings, as its tail shows, but not the curves: they start at
        // the floor whatever the source has published.
        EXPECT_EQ(clone->GetOutputCurvesValues().GetValue(0).Evaluate(2000.0), -200.0);
    }
    ASSERT_TRUE(harness.WaitForCurves());

    // A clone set up on its own analyses on its own.
    std::unique_ptr<CSpectrumAnalyzer> clone(dynamic_cast<CSpectrumAnalyzer*>(harness.filter.Clone()));
    ASSERT_NE(clone, nullptr);
    CProcessSetup setup;
    setup.maxBlockSize = kN;
    // This set-up brings no parameter values, so the clone can only analyse with the settings it
    // copied from the source.
    clone->Setup(setup, kRate);
    CTestAudioBuffers in(1, kN);
    for (std::int32_t t = 0; t < kN; ++t)
        in.At(0, t) = static_cast<float>(0.5 * std::sin(kTwoPi * 100.0 * t / kN));
    CProcessData data;
    data.inputs = &in.Streams();
    data.sampleCount = kN;
    clone->ProcessNoSilenceCheck(data);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Same polling as WaitForCurves, which works only on the harness's own filter. The flag is
    // left set here so that the assertion after the loop can tell arrival from a timeout.
    while (!clone->GetOutputCurvesChanges().GetAt(0).IsDirty() && std::chrono::steady_clock::now() < deadline)
    {
        clone->RefreshOutputObjects();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(clone->GetOutputCurvesChanges().GetAt(0).IsDirty());
    // The clone's copied analyser keeps its settings: half amplitude reads 6 dB lower.
    const double points = std::trunc(kN * 22000.0 / kRate + 0.5) + 1.0;
    const double x = 100 * points * kRate / ((points - 1.0) * (kN - 1));
    EXPECT_NEAR(clone->GetOutputCurvesValues().GetValue(0).Evaluate(x), kSineLevel - 6.0206, 0.05);
}

// Everything that allocates on the test's side is done before the counter exists: the first
// analysis and refresh as a warm-up, the CFilterProperties object and the process data. For the
// same reason the filter's SetInputParams is called directly, as the harness's SetParams would
// build a new properties object inside the counted part.
TEST(CSpectrumAnalyzer, AudioPathsAllocateNothing)
{
    CHarness harness(MakeSettings(2, false));
    harness.Setup(kRate);
    harness.SetParams({{CSpectrumAnalyzer::kReleaseParam, 0.0}});
    ASSERT_TRUE(harness.WaitForTail(2 * kN));
    harness.Block({100, 200});
    ASSERT_TRUE(harness.WaitForCurves(2));

    CFilterProperties changes;
    changes.InitFromFilter(harness.filter);
    changes.GetParamsValues().SetValue(CSpectrumAnalyzer::kAttackParam, 5.0);
    CProcessData silent = harness.Data();

    Corvel::Test::CAllocationCounter counter;
    for (int b = 0; b < 4; ++b)
    {
        harness.Block({100, 200});
        // The refresh swaps in new curves and queues the old ones for release.
        ASSERT_TRUE(harness.WaitForCurves(2));
    }
    harness.filter.SetInputParams(changes);
    harness.filter.Process(silent);
    harness.filter.Reset();
    (void)harness.filter.GetTailLength();
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::Audio::DSP::Filters

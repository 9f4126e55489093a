/*
 * Drives the complete equaliser, a chain of cuts, shelves, bells, output gain, convolver and
 * analyser, mostly through a harness that feeds values in the way a host does. A value set on the
 * harness waits in the variations until the next block; the block applies it, and a later
 * RefreshOutputObjects brings the response curves up to date. Parameter, curve and item indices
 * shift with the number of bells, so the tests derive them from the band count or name them in
 * comments. The convolver prepares its curves and responses on a worker, so two tests keep polling
 * until the result arrives, with a deadline against hanging. The last test replaces the audio-data
 * layer to recognise which impulse response is in use.
 */
#include "Audio/DSP/Filters/CSimpleEQ.h"

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "Audio/DSP/Filters/IConvolverAudioDataServices.h"
#include "Math/CConstantFunction.h"
#include "Tests/Audio/DSP/Filters/ConvolverTestSupport.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/DataModel/MetadataTestSupport.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Corvel::Audio::DSP::CFilterProperties;
using Corvel::Audio::DSP::CFilterPropertiesVariations;
using Corvel::Audio::DSP::CProcessData;
using Corvel::Audio::DSP::CProcessSetup;
using Corvel::Audio::DSP::IFilter;
using Corvel::Audio::DSP::kCustomPropertiesKind;
using Corvel::Audio::DSP::kParamsKind;
using Corvel::Audio::DSP::Filters::CConvolver;
using Corvel::Audio::DSP::Filters::CConvolverAudioDataView;
using Corvel::Audio::DSP::Filters::CSimpleEQ;
using Corvel::Audio::DSP::Filters::IConvolverAudioDataServices;
using Corvel::Audio::DSP::TestSupport::CIRValue;
using Corvel::Audio::DSP::TestSupport::CTestAudioBuffers;
using Corvel::Audio::DSP::TestSupport::MakeIR;
using Corvel::Audio::DSP::TestSupport::Noise;
using Corvel::DataModel::Objects::IDynamicPropertyValue;
using Corvel::DataModel::Objects::kParamBoolean;
using Corvel::DataModel::Objects::kParamInteger;
using Corvel::DataModel::Objects::kParamReal;

constexpr double kEQRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// Lets tests see which chain items sit bypassed. Items in chain order: low cut, low shelf,
// the bells, high shelf, high cut, output gain, convolver, analyser.
class CInspectableEQ : public CSimpleEQ
{
public:
    using CSimpleEQ::CSimpleEQ;
    // With n bells, items 0 and 1 are low cut and low shelf, 2 to n + 1 the bells, and n + 2 to n
    // + 6 the high shelf, high cut, gain, convolver and analyser.
    bool IsItemBypassed(std::int32_t item) const { return GetItem(item).bypassed; }
    IFilter& GetItemFilter(std::int32_t item) { return *GetItem(item).GetFilter(); }
};

// Plays the plug-in core around one EQ: values go through the block's variations.
class CEQHarness
{
public:
    // The EQ is set up before the variations, which take their layout from it. The buffers are as
    // long as the maximum block size announced to the EQ, so Block always runs a full block.
    CEQHarness(std::int32_t channels, std::int32_t bands, std::int32_t blockSize = 64)
        : eq(CSimpleEQ::CSettings{channels, bands})
        , m_Channels(channels)
        , m_BlockSize(blockSize)
        , m_In(channels, blockSize)
        , m_Out(channels, blockSize)
    {
        CProcessSetup setup;
        setup.maxBlockSize = blockSize;
        eq.Setup(setup, kEQRate);
        m_Variations.Setup(eq, 1);
        EXPECT_TRUE(m_Variations.Init(eq, 1));
    }

    // Has no effect until the next Block(). Both steps are needed: the value is the target for the
    // block's end, and the flag marks it as changed.
    void Set(std::int32_t param, double value)
    {
        auto& end = m_Variations.GetEndValues();
        end.GetParamsValues().SetValue(param, value);
        end.GetDirtyFlags(kParamsKind).GetAt(param).SetDirty();
    }

    void SetCustomProperty(IDynamicPropertyValue* value)
    {
        auto& end = m_Variations.GetEndValues();
        auto* item = CFilterProperties::CreateCustomPropertyItem(value);
        end.GetCustomProperties().SetItem(0, item);
        // The local reference is given up after SetItem has received the item, which leaves the
        // end values as its holder. Releasing earlier could destroy it before it is stored.
        item->Release();
        end.GetDirtyFlags(kCustomPropertiesKind).GetAt(0).SetDirty();
    }

    // One block of the input as it stands.
    void Block() // audio thread
    {
        // Prepares the ramps from the pending values, processes, and then copies the changed
        // values, so that the next block starts from where this one ended.
        m_Variations.PrepareVariations(m_BlockSize, nullptr, nullptr);
        CProcessData data;
        data.inputs = &m_In.Streams();
        data.outputs = &m_Out.Streams();
        data.sampleCount = m_BlockSize;
        data.variations = &m_Variations;
        eq.ProcessNoSilenceCheck(data);
        m_Variations.CopyDirtyValues(true);
    }

    // Runs a sine of the given frequency through every channel; the output, channel by channel.
    std::vector<std::vector<float>> RunSine(double frequency, std::int32_t blocks)
    {
        // The time counter is a member and runs on across blocks and calls, so the sine has no
        // jump at a boundary that could excite the filters. The result holds blocks * m_BlockSize
        // samples per channel, for example 50 * 64 = 3200.
        std::vector<std::vector<float>> output(static_cast<std::size_t>(m_Channels));
        for (std::int32_t b = 0; b < blocks; ++b)
        {
            for (std::int32_t t = 0; t < m_BlockSize; ++t, ++m_Time)
                for (std::int32_t c = 0; c < m_Channels; ++c)
                    m_In.At(c, t) =
                        static_cast<float>(0.5 * std::sin(2.0 * kPi * frequency * double(m_Time) / kEQRate));
            Block();
            for (std::int32_t c = 0; c < m_Channels; ++c)
                for (std::int32_t t = 0; t < m_BlockSize; ++t)
                    output[c].push_back(m_Out.At(c, t));
        }
        return output;
    }

    // Fills the input once from a fixed seed. Later calls of Block() replay this same noise until
    // the input is written again.
    void FillNoise(unsigned seed)
    {
        std::mt19937 generator(seed);
        std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
        for (std::int32_t c = 0; c < m_Channels; ++c)
            for (std::int32_t t = 0; t < m_BlockSize; ++t)
                m_In.At(c, t) = distribution(generator);
    }

    double TotalResponse(double frequency)
    {
        // Curve 0 is the response of the whole EQ in dB. It is as recent as the last
        // RefreshOutputObjects, which the caller has to run first.
        return eq.GetOutputCurvesValues().GetValue(0).Evaluate(frequency);
    }

    CInspectableEQ eq;

private:
    std::int32_t m_Channels;
    std::int32_t m_BlockSize;
    std::int64_t m_Time = 0;
    CTestAudioBuffers m_In;
    CTestAudioBuffers m_Out;
    CFilterPropertiesVariations m_Variations;
};

// Amplitude of the given frequency over the last `length` samples (whole cycles).
double Amplitude(const std::vector<float>& signal, double frequency, std::size_t length)
{
    // Correlates with a sine and a cosine, so the phase of the signal drops out. Over whole cycles
    // a sine of amplitude 0.5 sums to 0.5 * length / 2, which the factor 2 / length turns back
    // into 0.5. The length must not exceed the signal's size, or the unsigned subtraction wraps
    // around.
    double s = 0.0, c = 0.0;
    const std::size_t start = signal.size() - length;
    for (std::size_t i = start; i < signal.size(); ++i)
    {
        const double phase = 2.0 * kPi * frequency * double(i) / kEQRate;
        s += signal[i] * std::sin(phase);
        c += signal[i] * std::cos(phase);
    }
    return 2.0 * std::sqrt(s * s + c * c) / double(length);
}

std::vector<std::string> ParamNames(const IFilter& filter)
{
    std::vector<std::string> names;
    const auto& params = filter.GetInputParamsInfo();
    // Copies the names into strings, so lists taken from two filters can be compared independently
    // of either filter's storage.
    for (std::int32_t i = 0; i < params.GetCount(); ++i)
        names.emplace_back(params.GetAt(i).GetName());
    return names;
}

std::vector<std::string> CurveNames(const IFilter& filter)
{
    std::vector<std::string> names;
    const auto& curves = filter.GetOutputCurvesInfo();
    for (std::int32_t i = 0; i < curves.GetCount(); ++i)
        names.emplace_back(curves.GetAt(i).GetName());
    return names;
}

std::string ValueText(const IFilter& filter, std::int32_t param, double value)
{
    char* text = nullptr;
    filter.GetInputParamsInfo().GetAt(param).GetValueToText()->ValueToText(text, value);
    // The text is copied before the array is freed; a null result becomes an empty string instead
    // of undefined behaviour in std::string.
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

constexpr const char* kResponse = "Frequency Response (Gain dB)";

TEST(CSimpleEQ, ThreeBellsExposeTwentyOneParametersInTheirFixedOrder)
{
    const CSimpleEQ eq(CSimpleEQ::CSettings{2, 3});
    struct CRow
    {
        const char* name;
        const char* unit;
        std::int32_t type;
        double min, max, def;
    };
    const CRow rows[] = {
        {"LC Frequency", "Hz", kParamReal, 20, 22000, 20},    {"LC Slope", "dB/oct", kParamInteger, 0, 20, 0},
        {"LS Frequency", "Hz", kParamReal, 20, 22000, 100},   {"LS Gain", "dB", kParamReal, -40, 40, 0},
        {"P1 Frequency", "Hz", kParamReal, 20, 22000, 210},   {"P1 Bandwidth", "Oct", kParamReal, 0.01, 10, 1},
        {"P1 Gain", "dB", kParamReal, -40, 40, 0},            {"P2 Frequency", "Hz", kParamReal, 20, 22000, 450},
        {"P2 Bandwidth", "Oct", kParamReal, 0.01, 10, 1},     {"P2 Gain", "dB", kParamReal, -40, 40, 0},
        {"P3 Frequency", "Hz", kParamReal, 20, 22000, 950},   {"P3 Bandwidth", "Oct", kParamReal, 0.01, 10, 1},
        {"P3 Gain", "dB", kParamReal, -40, 40, 0},            {"HS Frequency", "Hz", kParamReal, 20, 22000, 2000},
        {"HS Gain", "dB", kParamReal, -40, 40, 0},            {"HC Frequency", "Hz", kParamReal, 20, 22000, 22000},
        {"HC Slope", "dB/oct", kParamInteger, 0, 20, 0},      {"Gain", "dB", kParamReal, -40, 40, 0},
        {"Analysis", "", kParamBoolean, 0, 1, 0},             {"IR Mix", "%", kParamReal, 0, 100, 100},
        {"IR Shift", "Oct", kParamReal, -2, 2, 0},
    };
    const auto& params = eq.GetInputParamsInfo();
    // Twelve fixed parameters plus three for each of the three bells. The check is fatal because
    // the loop indexes the rows.
    ASSERT_EQ(params.GetCount(), 21);
    for (std::int32_t i = 0; i < 21; ++i)
    {
        const auto& param = params.GetAt(i);
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(param.GetName(), rows[i].name);
        // A unit may be a null pointer; it counts as empty here, as std::string or strcmp
        // comparisons with the table need a text.
        EXPECT_STREQ(param.GetUnit() != nullptr ? param.GetUnit() : "", rows[i].unit);
        EXPECT_EQ(param.GetValueType(), rows[i].type);
        EXPECT_DOUBLE_EQ(param.GetMinValue(), rows[i].min);
        EXPECT_DOUBLE_EQ(param.GetMaxValue(), rows[i].max);
        EXPECT_DOUBLE_EQ(param.GetDefaultValue(), rows[i].def);
    }
    // The cut slopes carry the Butterworth filters' slope limit with them.
    EXPECT_EQ(Corvel::Test::ReadMetadataParam(params.GetAt(1), "max_slope"), 70.0);
    EXPECT_EQ(Corvel::Test::ReadMetadataParam(params.GetAt(16), "max_slope"), 70.0);
    // The slope parameter counts steps of 6 dB per octave: 20 reads as 120 and 3 as 18.
    EXPECT_EQ(ValueText(eq, 1, 20.0), "120");
    EXPECT_EQ(ValueText(eq, 16, 3.0), "18");
    EXPECT_EQ(ValueText(eq, 18, 1.0), "On");
    EXPECT_EQ(ValueText(eq, 6, -3.0), "-3.0");
    EXPECT_EQ(ValueText(eq, 17, 6.0), "+6.0");

    // One curve for the total, seven band responses (two cuts, two shelves, three bells) and the
    // spectrum make nine. The band curves share one name, so they can be told apart by position
    // alone.
    EXPECT_EQ(CurveNames(eq), (std::vector<std::string>{"Input SimpleEQ", kResponse, kResponse, kResponse, kResponse,
                                                        kResponse, kResponse, kResponse, "Instant Spectrum"}));
    const auto& total = eq.GetOutputCurvesInfo().GetAt(0);
    EXPECT_STREQ(total.GetXAxisInfo().GetName(), "Freq");
    EXPECT_DOUBLE_EQ(total.GetXAxisInfo().GetMaxValue(), 22000.0);
    EXPECT_STREQ(total.GetYAxisInfo().GetUnit(), "dB");
    EXPECT_DOUBLE_EQ(total.GetYAxisInfo().GetMinValue(), -40.0);
    EXPECT_EQ(eq.GetInputCustomPropertiesInfo().GetCount(), 1);
    EXPECT_EQ(eq.GetOutputParamsInfo().GetCount(), 0);
    EXPECT_EQ(eq.GetIOConfigurations().GetInputs().GetCount(), 2);
    EXPECT_STREQ(eq.GetProductInfo().GetName(), "EQ");
    EXPECT_STREQ(eq.GetProductInfo().GetVendor(), "Ferrand Audio");
    EXPECT_STREQ(eq.GetProductInfo().GetComment(), "Parametric Equalizer");
    EXPECT_EQ(eq.GetProductInfo().GetCategory(), 13);
}

TEST(CSimpleEQ, BandCountSetsTheLayoutAndSpreadsTheBellDefaults)
{
    const CSimpleEQ none(CSimpleEQ::CSettings{1, 0});
    EXPECT_EQ(ParamNames(none),
              (std::vector<std::string>{"LC Frequency", "LC Slope", "LS Frequency", "LS Gain", "HS Frequency", "HS Gain",
                                        "HC Frequency", "HC Slope", "Gain", "Analysis", "IR Mix", "IR Shift"}));
    EXPECT_EQ(none.GetOutputCurvesInfo().GetCount(), 6);
    EXPECT_STREQ(none.GetOutputCurvesInfo().GetAt(5).GetName(), "Instant Spectrum");

    // The defaults divide the span between the shelves' defaults, 100 and 2000 Hz, into equal
    // ratios, to two significant digits. With two bells the ratio is the cube root of 20, about
    // 2.71, giving 271 and 737 Hz, so 270 and 740.
    const struct
    {
        std::int32_t bands;
        std::vector<double> defaults;
    } cases[] = {{1, {450}}, {2, {270, 740}}, {3, {210, 450, 950}}};
    for (const auto& c : cases)
    {
        const CSimpleEQ eq(CSimpleEQ::CSettings{1, c.bands});
        ASSERT_EQ(eq.GetInputParamsInfo().GetCount(), 12 + 3 * c.bands);
        EXPECT_EQ(eq.GetOutputCurvesInfo().GetCount(), 6 + c.bands);
        for (std::int32_t i = 0; i < c.bands; ++i)
        {
            // Bells start at parameter 4, after low cut and low shelf, and take three slots each:
            // frequency, bandwidth, gain.
            const auto& frequency = eq.GetInputParamsInfo().GetAt(4 + 3 * i);
            EXPECT_EQ(std::string(frequency.GetName()), "P" + std::to_string(i + 1) + " Frequency");
            EXPECT_DOUBLE_EQ(frequency.GetDefaultValue(), c.defaults[i]) << c.bands << " bands, bell " << i + 1;
        }
        EXPECT_STREQ(eq.GetInputParamsInfo().GetAt(4 + 3 * c.bands).GetName(), "HS Frequency");
    }
}

TEST(CSimpleEQ, AtDefaultsEveryBandIsBypassedAndTheResponseIsFlat)
{
    CEQHarness h(2, 3);
    const auto out = h.RunSine(1000.0, 50);
    const std::int32_t bands = 3;
    for (std::int32_t item = 0; item < 4 + bands; ++item)
        EXPECT_TRUE(h.eq.IsItemBypassed(item)) << item;
    EXPECT_FALSE(h.eq.IsItemBypassed(4 + bands)); // output gain: always active
    EXPECT_FALSE(h.eq.IsItemBypassed(5 + bands)); // convolver: always active
    EXPECT_TRUE(h.eq.IsItemBypassed(6 + bands));  // analyser until "Analysis" is on

    // The last 480 samples hold ten cycles of 1000 Hz. Gain and convolver do run here, so this
    // also shows that the convolver without a response passes the signal at full level, although
    // "IR Mix" defaults to 100.
    for (std::int32_t c = 0; c < 2; ++c)
        EXPECT_NEAR(Amplitude(out[c], 1000.0, 480), 0.5, 1e-5);

    // The curves follow on this call and not during processing, so the flag and the values are
    // read after it.
    h.eq.RefreshOutputObjects();
    EXPECT_TRUE(h.eq.GetOutputCurvesChanges().GetAt(0).IsDirty());
    for (const double f : {20.0, 100.0, 210.0, 1000.0, 2000.0, 10000.0, 22000.0})
        EXPECT_NEAR(h.TotalResponse(f), 0.0, 1e-9) << f;
}

TEST(CSimpleEQ, BellGainDipsTheResponseAtItsFrequencyAndActivatesOnlyThatBell)
{
    CEQHarness h(2, 3);
    h.Set(6, -3.0); // "P1 Gain"
    const auto out = h.RunSine(210.0, 200);
    EXPECT_FALSE(h.eq.IsItemBypassed(2));
    // With three bells these are the cuts, the shelves and the other two bells; gain, convolver
    // and analyser are left out.
    for (const std::int32_t other : {0, 1, 3, 4, 5, 6})
        EXPECT_TRUE(h.eq.IsItemBypassed(other)) << other;

    h.eq.RefreshOutputObjects();
    EXPECT_NEAR(h.TotalResponse(210.0), -3.0, 1e-6);
    // Steps by a constant ratio, which spaces the test points evenly in octaves. A bell of -3 dB
    // must have its lowest point at the centre and dip no deeper anywhere.
    for (double f = 20.0; f <= 22000.0; f *= 1.1)
        EXPECT_GE(h.TotalResponse(f), -3.0 - 1e-9) << f;
    EXPECT_NEAR(h.TotalResponse(20000.0), 0.0, 0.05);

    // 1600 samples hold exactly 7 cycles of 210 Hz.
    const double expected = 0.5 * std::pow(10.0, -3.0 / 20.0);
    // Measures the last 3200 of 12800 samples, 14 full cycles, when the filter has long settled.
    // The expected amplitude is 0.5 * 0.708 = 0.354.
    for (std::int32_t c = 0; c < 2; ++c)
        EXPECT_NEAR(Amplitude(out[c], 210.0, 3200), expected, expected * 1e-3);
}

TEST(CSimpleEQ, BandsActivateWhileTheirValueIsNonZeroAndNotANumber)
{
    CEQHarness h(1, 1);
    // NaN compares unequal to zero, so a plain test for non-zero would switch the band on. The NaN
    // row follows one that activates the shelf, so it has to turn it off again.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        std::int32_t param;
        std::int32_t item;
        double value;
        bool bypassed;
    } cases[] = {
        {1, 0, 4.0, false},  {1, 0, 0.0, true},   // "LC Slope"
        {3, 1, 0.5, false},  {3, 1, nan, true},   // "LS Gain"
        {6, 2, -3.0, false}, {6, 2, 0.0, true},   // "P1 Gain"
        {8, 3, 6.0, false},  {10, 4, 2.0, false}, // "HS Gain", "HC Slope"
        {11, 5, 12.0, false},                     // "Gain" has no activation
        {12, 7, 1.0, false}, {12, 7, 0.0, true},  // "Analysis"
    };
    // The rows build on one another in a single harness: a band switched on stays on until a later
    // row resets it. With one bell, parameter 8 is "HS Gain" and item 3 the high shelf.
    for (const auto& c : cases)
    {
        h.Set(c.param, c.value);
        h.RunSine(440.0, 2);
        EXPECT_EQ(h.eq.IsItemBypassed(c.item), c.bypassed) << "param " << c.param << " = " << c.value;
    }
}

TEST(CSimpleEQ, TotalResponseIsFlaggedOnlyWhenABandResponseChanged)
{
    CEQHarness h(1, 2);
    // The first block has the convolver publish its (flat) curves from a worker.
    const std::int32_t convolver = 5 + 2;
    // The address is kept for comparison and never read through. A different address at index 1
    // means that the convolver's published curves have replaced the initial ones.
    const auto* initialSpectrum = &h.eq.GetItemFilter(convolver).GetOutputCurvesValues().GetValue(1);
    h.RunSine(440.0, 2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;)
    {
        // The refresh belongs inside the loop, since it is the step that picks up what the worker
        // has finished.
        h.eq.RefreshOutputObjects();
        if (&h.eq.GetItemFilter(convolver).GetOutputCurvesValues().GetValue(1) != initialSpectrum)
            break;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto& flags = h.eq.GetOutputCurvesChanges();
    // Publishing the curves may have flagged the total, so the flag is cleared once that has
    // settled. Without the wait above, a late publication could disturb the checks that follow.
    flags.GetAt(0).ClearDirty();

    // Blocks without a parameter change: audio alone must not mark the response as changed.
    h.RunSine(440.0, 2);
    h.eq.RefreshOutputObjects();
    EXPECT_FALSE(flags.GetAt(0).IsDirty());

    h.Set(11, 6.0); // "HS Gain"
    h.RunSine(440.0, 2);
    h.eq.RefreshOutputObjects();
    EXPECT_TRUE(flags.GetAt(0).IsDirty());
    // The high shelf's own curve follows as well.
    EXPECT_TRUE(flags.GetAt(5).IsDirty());
    // 20 kHz lies far above the shelf's default of 2000 Hz, so the full 6 dB shows there, in the
    // total and in curve 5, which follows total, low cut, low shelf and two bells.
    EXPECT_NEAR(h.TotalResponse(20000.0), 6.0, 0.1);
    EXPECT_NEAR(h.eq.GetOutputCurvesValues().GetValue(5).Evaluate(20000.0), 6.0, 0.1);
    // Clearing is the reader's task; a further refresh without a change must leave the flag clear.
    flags.GetAt(0).ClearDirty();
    h.eq.RefreshOutputObjects();
    EXPECT_FALSE(flags.GetAt(0).IsDirty());
}

TEST(CSimpleEQ, CloneHasTheSameLayoutAndItsOwnTotalResponse)
{
    auto source = std::make_unique<CSimpleEQ>(CSimpleEQ::CSettings{2, 2});
    std::unique_ptr<IFilter> clone(source->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(ParamNames(*clone), ParamNames(*source));
    EXPECT_EQ(CurveNames(*clone), CurveNames(*source));
    for (std::int32_t i = 0; i < source->GetInputParamsInfo().GetCount(); ++i)
    {
        EXPECT_EQ(clone->GetInputParamsInfo().GetAt(i).GetDefaultValue(),
                  source->GetInputParamsInfo().GetAt(i).GetDefaultValue());
        EXPECT_EQ(clone->GetInputParamsInfo().GetAt(i).GetMaxValue(),
                  source->GetInputParamsInfo().GetAt(i).GetMaxValue());
    }
    EXPECT_EQ(clone->GetInputCustomPropertiesInfo().GetCount(), 1);
    EXPECT_EQ(clone->GetIOConfigurations().GetInputs().GetCount(), 2);
    // Destroys the source before the clone is used, so a clone that still referred to the source's
    // bands or curves would not get through the rest of the test.
    source.reset();

    // Driven on its own, the clone's curve follows its own bands.
    CProcessSetup setup;
    setup.maxBlockSize = 64;
    clone->Setup(setup, kEQRate);
    CFilterPropertiesVariations variations;
    variations.Setup(*clone, 1);
    ASSERT_TRUE(variations.Init(*clone, 1));
    variations.GetEndValues().GetParamsValues().SetValue(9, -6.0); // "P2 Gain"
    variations.GetEndValues().GetDirtyFlags(kParamsKind).GetAt(9).SetDirty();
    CTestAudioBuffers in(2, 64), out(2, 64);
    // The harness is bound to its own EQ, so its block sequence is repeated here by hand. What
    // counts is the parameter change and not the audio, and the variant without a silence check
    // makes sure the bands are processed.
    for (std::int32_t b = 0; b < 2; ++b)
    {
        variations.PrepareVariations(64, nullptr, nullptr);
        CProcessData data;
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = 64;
        data.variations = &variations;
        clone->ProcessNoSilenceCheck(data);
        variations.CopyDirtyValues(true);
    }
    clone->RefreshOutputObjects();
    // 740 Hz is the default centre of the second of two bells, where the total must show its full
    // gain.
    EXPECT_NEAR(clone->GetOutputCurvesValues().GetValue(0).Evaluate(740.0), -6.0, 1e-6);
}

TEST(CSimpleEQ, CreateBuildsFromTheSettingsRecord)
{
    std::unique_ptr<IFilter> eq(CSimpleEQ::Create(CSimpleEQ::CSettings{2, 3}));
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->GetInputParamsInfo().GetCount(), 21);
    // Four parameters before the bells and nine for the three bells put the high shelf at 13 and
    // 14.
    EXPECT_STREQ(eq->GetInputParamsInfo().GetAt(13).GetName(), "HS Frequency");
    EXPECT_STREQ(eq->GetInputParamsInfo().GetAt(14).GetName(), "HS Gain");
}

// ---- impulse responses for the convolver ----

// Stands in for the audio-data layer; the waveform it makes evaluates to the length, so a
// test can see which response the convolver installed.
class CEQTestServices : public IConvolverAudioDataServices
{
public:
    bool GetAudioData(const IDynamicPropertyValue& value, CConvolverAudioDataView& view) const override
    {
        const auto* ir = dynamic_cast<const CIRValue*>(&value);
        if (ir == nullptr)
            return false;
        // Lends a pointer into the impulse response's data without passing ownership, so the
        // response must outlive the view.
        view.channels = ir->GetData()->collection.get();
        view.sampleRate = kEQRate;
        // The length of channel 0 stands for the whole response and is the number that identifies
        // it later.
        view.length = static_cast<std::int64_t>(ir->GetData()->channels[0].size());
        return true;
    }
    bool Resample(const IDynamicPropertyValue& value, std::int32_t, double, std::vector<std::vector<float>>& out)
        const override
    {
        const auto* ir = dynamic_cast<const CIRValue*>(&value);
        if (ir == nullptr)
            return false;
        // Ignores the requested rate and channel and hands over channel 0 as it is. That suffices
        // because the view reports the same rate at which the harness runs the EQ.
        out.assign(1, ir->GetData()->channels[0]);
        return true;
    }
    Corvel::Math::IFunction* CreateWaveform(const IDynamicPropertyValue*, const CConvolverAudioDataView&,
                                            std::int64_t length) const override
    {
        // A constant function gives the length at whatever point it is evaluated. The caller
        // receives a new object.
        return new Corvel::Math::CConstantFunction(static_cast<double>(length));
    }
};

TEST(CSimpleEQ, AudioPathAllocatesNothingWhileResponsesChange)
{
    CEQTestServices services;
    // Unregistered however the test ends, before the services go.
    struct CRegistration
    {
        explicit CRegistration(const IConvolverAudioDataServices* s) { CConvolver::SetAudioDataServices(s); }
        ~CRegistration() { CConvolver::SetAudioDataServices(nullptr); }
    } registration(&services);

    // Declared after the registration, so the EQ is destroyed first, while the services are still
    // registered and alive.
    CEQHarness h(2, 3);
    // Bands on, the analyser running, the output gain moving.
    h.Set(1, 4.0);  // "LC Slope"
    h.Set(3, 2.0);  // "LS Gain"
    h.Set(6, -3.0); // "P1 Gain"
    h.Set(14, 3.0); // "HS Gain"
    h.Set(16, 2.0); // "HC Slope"
    h.Set(18, 1.0); // "Analysis"
    h.FillNoise(7);
    // Lets the bands and the analyser switch on before counting begins; the test is about the
    // changes after that.
    h.Block();

    const std::int32_t convolver = 5 + 3;
    // Returns the length of the installed response as CreateWaveform encoded it. The value is as
    // recent as the last refresh, which the loop runs before asking.
    const auto installed = [&h, convolver] {
        return h.eq.GetItemFilter(convolver).GetOutputCurvesValues().GetValue(0).Evaluate(0.0);
    };
    // The lengths differ and the rounds alternate between them, so each round sees a number that
    // the previous one could not have left behind.
    const auto shortIR = MakeIR({Noise(3000, 1, 0.1f)});
    const auto longIR = MakeIR({Noise(60000, 2, 0.01f)});

    std::size_t allocations = 0;
    // Set once, so the 120 seconds cover all four rounds together.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (std::int32_t round = 0; round < 4; ++round)
    {
        const auto& ir = round % 2 == 0 ? shortIR : longIR;
        // Creating the value allocates, which is why it happens outside the counted scope.
        h.SetCustomProperty(new CIRValue(ir));
        // The audio keeps running through the preparation, the install and the 40 ms crossfade.
        std::int32_t afterInstall = -1;
        // -1 means the response is not installed yet; from then on the variable counts blocks.
        // Sixty blocks of 64 samples are 80 ms at 48 kHz, twice the length of the crossfade.
        for (std::int32_t block = 0; afterInstall < 60; ++block)
        {
            // Flips between 1.5 and -1.5 dB, so the output gain ramps in every block while the
            // response is exchanged.
            h.Set(17, (block % 2 == 0) ? 1.5 : -1.5); // "Gain"
            {
                // The narrow scope limits counting to the three calls; the polling, the sleep and
                // the assertion below it are left out. The count is added up before the counter
                // goes out of scope.
                Corvel::Test::CAllocationCounter counter;
                h.Block();
                h.eq.RefreshOutputObjects();
                h.eq.UpdateOutputs();
                allocations += counter.GetCount();
            }
            if (afterInstall >= 0)
                ++afterInstall;
            else if (installed() == static_cast<double>(ir->channels[0].size()))
                afterInstall = 0;
            else
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            // Inside the loop and fatal, so a response that never arrives ends the test instead of
            // hanging it.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "round " << round;
        }
    }
    EXPECT_EQ(allocations, 0u);
}

} // namespace

/*
 * Tests a complete guitar chain through its public calls: fourteen host parameters, the items they
 * switch, the resulting levels and cloning. Prepared sets a chain up and then applies parameters;
 * RunSine feeds it a sine block by block, and SineAmplitude fits the settled half of the result.
 * Level tests build separate chains and compare them in decibels, so gain common to both cancels.
 * Two tests compare samples exactly instead: one runs the items by hand without the tone stage,
 * the other sets a clone beside a newly built chain.
 */
#include "PluginsFilters/CStrumfold.h"

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/CProcessSetup.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/ParamValueText.h"
#include "Tests/PluginsFilters/StrumfoldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PluginsFilters
{
namespace
{

using namespace Corvel::Audio::DSP;
using Corvel::DataModel::Objects::IConstParamInfo;
using Corvel::DataModel::Objects::kParamBoolean;
using Corvel::DataModel::Objects::kParamInteger;
using Corvel::DataModel::Objects::kParamReal;
using TestSupport::CTestAudioBuffers;
using TestHelpers::kBlock;
using TestHelpers::kRate;
using TestHelpers::kTwoPi;

void Prepare(IFilter& filter, std::int32_t channels = 1)
{
    CProcessSetup setup;
    // Lets a filter run on its defaults without a later SetParams, which the clone test relies on.
    setup.applyDefaults = true;
    // Each block run in these tests has exactly kBlock samples, the largest size announced here.
    setup.maxBlockSize = kBlock;
    setup.inputCount = channels;
    setup.outputCount = channels;
    filter.Setup(setup, kRate);
}

// Hands the filter every parameter: defaults with the given changes, all marked changed.
void SetParams(IFilter& filter, const std::vector<std::pair<std::int32_t, double>>& changes)
{
    // Not incremental: each call writes the whole set, so a parameter missing from the changes
    // goes back to its default.
    CFilterProperties properties;
    properties.SetSizeFromFilter(filter);
    const ParamsInfo& infos = filter.GetInputParamsInfo();
    for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        properties.GetParamsValues().SetValue(i, infos.GetAt(i).GetDefaultValue());
    // Applied after the defaults so that the changes win; if an index is listed twice, the last
    // entry counts.
    for (const auto& change : changes)
        properties.GetParamsValues().SetValue(change.first, change.second);
    for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        properties.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
    filter.SetInputParams(properties);
}

// A chain at 48 kHz, one channel, with these values in force.
std::unique_ptr<CStrumfold> Prepared(const std::vector<std::pair<std::int32_t, double>>& changes)
{
    auto chain = std::make_unique<CStrumfold>();
    // Setup comes before the parameters, because it is told to apply defaults and could otherwise
    // replace the values just set.
    Prepare(*chain);
    SetParams(*chain, changes);
    return chain;
}

// Runs `blocks` blocks of a unit sine through the filter and keeps the output.
std::vector<float> RunSine(IFilter& filter, double frequency, std::int32_t blocks)
{
    std::vector<float> output;
    CTestAudioBuffers in(1, kBlock);
    CTestAudioBuffers out(1, kBlock);
    // Angular step per sample at the fixed test rate. SineAmplitude repeats this formula, and the
    // two must stay equal for the fit to hit the tone that was played.
    const double w = kTwoPi * frequency / kRate;
    for (std::int32_t b = 0; b < blocks; ++b)
    {
        // The phase counts from the start of the run, so the sine passes block borders without a
        // jump. Restarting at 0 in each block would add clicks that upset the fit.
        for (std::int32_t t = 0; t < kBlock; ++t)
            in.At(0, t) = static_cast<float>(std::sin(w * (b * kBlock + t)));
        CProcessData data;
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = kBlock;
        filter.ProcessNoSilenceCheck(data);
        // Copied out at once, since the next block reuses the same output buffer.
        for (std::int32_t t = 0; t < kBlock; ++t)
            output.push_back(out.At(0, t));
    }
    return output;
}

// Steady-state amplitude of the chain's output for a unit sine, fitted over the second half.
double SineAmplitude(IFilter& filter, double frequency)
{
    constexpr std::int32_t kBlocks = 32;
    const std::vector<float> y = RunSine(filter, frequency, kBlocks);
    const double w = kTwoPi * frequency / kRate;
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    // Starts after 16 of the 32 blocks, when the start-up transient should have faded. The index
    // still counts from the first sample, which keeps it in step with the generated sine.
    for (std::size_t t = y.size() / 2; t < y.size(); ++t)
    {
        const double s = std::sin(w * t), c = std::cos(w * t);
        ss += s * s, cc += c * c, sc += s * c, ys += y[t] * s, yc += y[t] * c;
    }
    const double det = ss * cc - sc * sc;
    // The input has amplitude 1, so the fitted amplitude is itself the gain and needs no division.
    return std::hypot((ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det);
}

double LevelChangeDB(const std::vector<std::pair<std::int32_t, double>>& changes, double frequency)
{
    // Two new chains are used because a filter keeps its memory between runs. Both carry the
    // default pickup settings, so only the listed changes show: an amplitude ratio of 0.5 would
    // read -6.02 dB.
    auto reference = Prepared({});
    auto changed = Prepared(changes);
    return 20.0 * std::log10(SineAmplitude(*changed, frequency) / SineAmplitude(*reference, frequency));
}

TEST(CStrumfold, ReportsTheFourteenHostParameters)
{
    struct Row
    {
        const char* name;
        std::int32_t type;
        const char* unit;
        double minimum, maximum, defaultValue;
        double sample;     // a value to show
        const char* shown; // its text
    };
    const Row rows[] = {
        {"Pickup Enabled", kParamBoolean, "", 0, 1, 1, 0, "Off"},
        {"Pickup From", kParamInteger, "", 0, 3, 1, 2, "Single Coil (Bright)"},
        {"Pickup To", kParamInteger, "", 0, 28, 0, 27, "E-Custom"},
        {"Amount", kParamReal, "%", 0, 100, 100, 37.4, "37"},
        {"Custom X", kParamReal, "%", 0, 100, 50, 37.4, "37.40"},
        {"Custom Y", kParamReal, "%", 0, 100, 50, 37.4, "37.40"},
        {"Body Enabled", kParamBoolean, "", 0, 1, 1, 1, "On"},
        {"Body Thickness", kParamReal, "mm", 10, 100, 10, 37.4, "37"},
        {"Body Amount", kParamReal, "%", 0, 100, 0, 37.4, "37"},
        {"Brightness", kParamReal, "%", -100, 100, 0, 37.4, "+37"},
        {"Gain", kParamReal, "dB", -20, 20, 0, 3.5, "+3.50"},
        {"Volume", kParamReal, "", 0, 10, 10, 3.74, "3.7"},
        {"Tone", kParamReal, "", 0, 10, 10, 3.74, "3.7"},
        {"Body Phase", kParamBoolean, "", 0, 1, 0, 1, "On"},
    };
    CStrumfold chain;
    const ParamsInfo& infos = chain.GetInputParamsInfo();
    ASSERT_EQ(infos.GetCount(), 14);
    for (std::int32_t i = 0; i < 14; ++i)
    {
        const Row& row = rows[i];
        const IConstParamInfo& info = infos.GetAt(i);
        // Adds the parameter's name to each failure inside this pass of the loop.
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(info.GetName(), row.name);
        EXPECT_EQ(info.GetValueType(), row.type);
        EXPECT_STREQ(info.GetUnit(), row.unit);
        EXPECT_EQ(info.GetMinValue(), row.minimum);
        EXPECT_EQ(info.GetMaxValue(), row.maximum);
        EXPECT_EQ(info.GetDefaultValue(), row.defaultValue);
        // The samples are picked to reveal the format: 37.4 shows as 37, +37 or 37.40, and 3.74 as
        // 3.7, depending on the parameter's decimals and sign.
        EXPECT_EQ(Corvel::Test::ParamValueText(info, row.sample), row.shown);

        auto* locked = Corvel::DataModel::GetLockedMetadataParam(info.GetMetadata());
        ASSERT_NE(locked, nullptr) << "every host parameter can be locked";
        EXPECT_EQ(locked->GetValue(), 0.0);
        EXPECT_STREQ(locked->GetInfo().GetName(), "Locked");
        EXPECT_EQ(locked->GetInfo().GetValueType(), kParamBoolean);
        EXPECT_STREQ(locked->GetInfo().GetComment(), "If true, item is Locked when loading presets");
        EXPECT_EQ(Corvel::Test::ParamValueText(locked->GetInfo(), 1.0), "On");
        // Hands the lock parameter back to the metadata it came from. It must stay the last use,
        // since the pointer is dead afterwards.
        EXPECT_TRUE(info.GetMetadata()->DestroyObject(locked, Corvel::DataModel::ModelInterfaceIDs::kParam));
    }
    // The enumerations' full item lists.
    const char* const from[] = {"Humbucker", "Single Coil", "Single Coil (Bright)", "Piezo"};
    for (std::int32_t v = 0; v < 4; ++v)
        EXPECT_EQ(Corvel::Test::ParamValueText(infos.GetAt(CStrumfold::kPickupFrom), v), from[v]);
    EXPECT_EQ(Corvel::Test::ParamValueText(infos.GetAt(CStrumfold::kPickupTo), 0), "Single Hot");
    EXPECT_EQ(Corvel::Test::ParamValueText(infos.GetAt(CStrumfold::kPickupTo), 26), "AC Small");
    EXPECT_EQ(Corvel::Test::ParamValueText(infos.GetAt(CStrumfold::kPickupTo), 28), "AC-Custom");
}

TEST(CStrumfold, DescribesItselfAndOffersMonoAndStereo)
{
    CStrumfold chain;
    const auto& product = chain.GetProductInfo();
    EXPECT_STREQ(product.GetName(), "Strumfold");
    EXPECT_STREQ(product.GetVendor(), "Ferrand Audio");
    EXPECT_STREQ(product.GetVersion(), "1.3");
    EXPECT_EQ(product.GetCategory(), 13);

    const IProcessInfo& configurations = chain.GetIOConfigurations();
    ASSERT_EQ(configurations.GetIOConfigurations().GetCount(), 2);
    for (std::int32_t k = 1; k <= 2; ++k)
    {
        // Mono comes first and stereo second, so configuration k sits at index k - 1 with k inputs
        // and k outputs.
        const IIOConfiguration& configuration = configurations.GetIOConfigurations().GetAt(k - 1);
        EXPECT_EQ(configuration.GetInputs().GetCount(), k);
        EXPECT_EQ(configuration.GetOutputs().GetCount(), k);
    }
}

TEST(CStrumfold, SwitchesItemsByTheirParameters)
{
    struct
    {
        std::vector<std::pair<std::int32_t, double>> changes;
        // Stages work in pairs chosen by Pickup From: 0 runs 1 and 2, 2 runs 3 and 4, 3 runs 5 and
        // 6. The default, 1, needs no pair, so all six are bypassed.
        std::vector<bool> pickupStagesBypassed; // stages 1 to 6
        bool pickupBypassed, bodyBypassed, toneBypassed;
    } const cases[] = {
        {{}, {true, true, true, true, true, true}, false, false, true},
        {{{CStrumfold::kPickupFrom, 0}}, {false, false, true, true, true, true}, false, false, true},
        {{{CStrumfold::kPickupFrom, 2}}, {true, true, false, false, true, true}, false, false, true},
        {{{CStrumfold::kPickupFrom, 3}}, {true, true, true, true, false, false}, false, false, true},
        {{{CStrumfold::kTone, 9.99}}, {true, true, true, true, true, true}, false, false, false},
        {{{CStrumfold::kPickupEnabled, 0}, {CStrumfold::kBodyEnabled, 0}},
         {true, true, true, true, true, true},
         true,
         true,
         true},
    };
    for (const auto& c : cases)
    {
        auto chain = Prepared(c.changes);
        for (std::int32_t stage = 1; stage <= 6; ++stage)
            EXPECT_EQ(chain->IsPickupStageBypassed(stage), c.pickupStagesBypassed[stage - 1]) << stage;
        // The stages at either end stay on in each case, even with the pickup section disabled;
        // that switch bypasses the section item as a whole, not its stages.
        EXPECT_FALSE(chain->IsPickupStageBypassed(0));
        EXPECT_FALSE(chain->IsPickupStageBypassed(7));
        EXPECT_EQ(chain->IsItemBypassed(CStrumfold::kPickupSectionItem), c.pickupBypassed);
        EXPECT_EQ(chain->IsItemBypassed(CStrumfold::kBodyItem), c.bodyBypassed);
        // The tone item drops out only when fully open: the default 10 bypasses it, while 9.99
        // already brings it in.
        EXPECT_EQ(chain->IsItemBypassed(CStrumfold::kToneItem), c.toneBypassed);
    }
}

TEST(CStrumfold, VolumeAndBrightnessShapeTheLevel)
{
    struct
    {
        std::int32_t param;
        // Volume 5 is not half the amplitude, which would be -6.02 dB; -12.46 dB is a factor of
        // about 0.238. Brightness acts on the treble, 11.89 dB at 16 kHz against 0.03 dB at 100
        // Hz, and mirrors its sign.
        double value, frequency, expectedDB;
    } const cases[] = {
        {CStrumfold::kVolume, 5.0, 1000.0, -12.46},         {CStrumfold::kBrightness, 100.0, 16000.0, 11.89},
        {CStrumfold::kBrightness, -100.0, 16000.0, -11.89}, {CStrumfold::kBrightness, 100.0, 100.0, 0.03},
        {CStrumfold::kBrightness, -100.0, 100.0, -0.03},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LevelChangeDB({{c.param, c.value}}, c.frequency), c.expectedDB, 0.01)
            << c.param << " = " << c.value << " at " << c.frequency << " Hz";
}

TEST(CStrumfold, PickupSectionActsThroughTheAmount)
{
    // At "Amount" 0 every correction is 0 dB and the simulated model is flat.
    for (const double frequency : {100.0, 1000.0, 5000.0})
    {
        auto off = Prepared({{CStrumfold::kPickupEnabled, 0.0}});
        // Pickup From is moved off its default so that a correction pair really runs; with the
        // default those stages are bypassed and their 0 dB would go unchecked.
        auto flat = Prepared({{CStrumfold::kAmount, 0.0}, {CStrumfold::kPickupFrom, 0.0}});
        EXPECT_NEAR(20.0 * std::log10(SineAmplitude(*flat, frequency) / SineAmplitude(*off, frequency)), 0.0,
                    0.01)
            << frequency;
    }
    // At full amount the hosted equaliser plays "Single Hot", whose second bell lifts
    // 4379.7 Hz by 10 dB: against 1 kHz, which the bell hardly reaches, the change is
    // far larger there (a flat +7 dB correction alone would change both alike).
    double changeDB[2];
    const double frequencies[2] = {1000.0, 4379.7};
    for (std::int32_t i = 0; i < 2; ++i)
    {
        // Measured against a chain with the section off at the same frequency, so whatever the
        // other items do there drops out.
        auto off = Prepared({{CStrumfold::kPickupEnabled, 0.0}});
        auto full = Prepared({});
        changeDB[i] =
            20.0 * std::log10(SineAmplitude(*full, frequencies[i]) / SineAmplitude(*off, frequencies[i]));
    }
    // Subtracting the two changes cancels a gain that is equal at both frequencies. What remains
    // comes from the bell, and 5 dB leaves room below its 10 dB peak.
    EXPECT_GT(changeDB[1] - changeDB[0], 5.0);
}

TEST(CStrumfold, ToneFullyOpenSoundsAsWithoutTheToneItem)
{
    // The same chain run twice: whole, and item by item with the tone item left out.
    auto whole = Prepared({{CStrumfold::kBodyAmount, 60.0}});
    // A second instance is needed because the items hold state; running both ways through one
    // chain would advance its filters twice per block.
    auto parts = Prepared({{CStrumfold::kBodyAmount, 60.0}});
    CTestAudioBuffers in(1, kBlock);
    CTestAudioBuffers out(1, kBlock);
    CTestAudioBuffers work(1, kBlock);
    CTestAudioBuffers next(1, kBlock);
    for (std::int32_t b = 0; b < 8; ++b)
    {
        // The second sine restarts with each block and so jumps at the borders. That does no harm,
        // as both paths read the same input.
        for (std::int32_t t = 0; t < kBlock; ++t)
            in.At(0, t) =
                static_cast<float>(0.5 * std::sin(0.37 * (b * kBlock + t)) + 0.25 * std::sin(2.9 * t));
        CProcessData data;
        data.inputs = &in.Streams();
        data.outputs = &out.Streams();
        data.sampleCount = kBlock;
        whole->ProcessNoSilenceCheck(data);

        work.Raw() = in.Raw();
        // Each item's output becomes the next one's input. Stopping before kToneItem means the
        // match also requires that nothing after it alters the signal.
        for (std::int32_t item = 0; item < CStrumfold::kToneItem; ++item)
        {
            // GetItemFilter returns a const pointer, but processing changes filter state; the cast
            // is valid because the chain itself is not const.
            auto* filter = const_cast<IFilter*>(parts->GetItemFilter(item));
            CProcessData step;
            step.inputs = &work.Streams();
            step.outputs = &next.Streams();
            step.sampleCount = kBlock;
            filter->ProcessNoSilenceCheck(step);
            work.Raw() = next.Raw();
        }
        // Compared without a tolerance: the tone item must be left out entirely, since even a
        // nearly flat filter would alter the last bits.
        for (std::int32_t t = 0; t < kBlock; ++t)
            ASSERT_EQ(out.At(0, t), work.At(0, t)) << "block " << b << " sample " << t;
    }
}

TEST(CStrumfold, CloneStartsFromTheDefaults)
{
    auto modified =
        Prepared({{CStrumfold::kVolume, 2.0}, {CStrumfold::kTone, 3.0}, {CStrumfold::kPickupTo, 20.0}});
    std::unique_ptr<IFilter> clone(modified->Clone());
    ASSERT_NE(dynamic_cast<CStrumfold*>(clone.get()), nullptr);
    ASSERT_EQ(clone->GetInputParamsInfo().GetCount(), 14);
    // Neither gets values of its own: what sounds is what each was built with.
    Prepare(*clone);
    CStrumfold fresh;
    Prepare(fresh);
    const std::vector<float> a = RunSine(*clone, 440.0, 4);
    const std::vector<float> b = RunSine(fresh, 440.0, 4);
    const std::vector<float> c = RunSine(*modified, 440.0, 4);
    EXPECT_EQ(a, b);
    // Shows that the source's settings are audible; without this, the equality above could hold
    // for a clone that had kept them.
    EXPECT_NE(a, c);
}

} // namespace
} // namespace PluginsFilters

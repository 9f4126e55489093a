/*
 * Exercises a pickup simulator that turns four inputs (model, mix and the X and Y of a custom
 * plane) into values for a hosted equaliser plug-in with 22 parameters. Two routes observe this:
 * Apply drives the whole filter and Hosted reads back what the plug-in holds, while Record calls
 * SendModel with a CRecorder that keeps the raw values and which indices were sent. Models 0 to 26
 * are stock tables; 27 and 28 are computed from the plane and leave the hosted bypass out. Other
 * tests cover descriptors, clamping, resending, allocation and cloning.
 */
#include "PluginsFilters/CPickupSimFilter.h"

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/Plugin/CAudioPluginFromCore.h"
#include "Audio/Plugin/CSharedAudioPluginInternals.h"
#include "Audio/Plugin/Interfaces/IAudioPlugin.h"
#include "Audio/Plugin/Interfaces/IAudioProcessor.h"
#include "DataModel/CLinearPositionMapper.h"
#include "DataModel/CParamInfo.h"
#include "PluginsFilters/StockPickupModels.h"
#include "Tests/Support/CountingAllocator.h"
#include "Tests/Support/ParamValueText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace PluginsFilters
{
namespace
{

using namespace Corvel::Audio::DSP;
using Corvel::Audio::Plugin::IAudioProcessor;
using Corvel::DataModel::Objects::CLinearPositionMapper;
using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::IConstParamInfo;
using Corvel::DataModel::Objects::kParamBoolean;
using Corvel::DataModel::Objects::kParamInteger;
using Corvel::DataModel::Objects::kParamReal;

// Sizes the recorder's arrays and bounds its Send. It must equal the plug-in's real parameter
// count, which HostsTheRegisteredPickupEqualiser asserts.
constexpr std::int32_t kHostedCount = 22;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Dereferences the plug-in without a check, so the filter must have one by the time a helper gets
// here.
IAudioProcessor& Processor(CPickupSimFilter& filter)
{
    return filter.GetPlugin()->GetAudioProcessor();
}

double Hosted(CPickupSimFilter& filter, std::int32_t index)
{
    // The cast to const makes the call use the read-only parameter list; changes go through
    // SetParameterValue on the non-const processor instead.
    return static_cast<const IAudioProcessor&>(Processor(filter)).GetParameters().GetAt(index).GetValue();
}

// Marks the four inputs changed and hands them to the filter.
void Apply(CPickupSimFilter& filter, double pickupTo, double mix, double x = 50.0, double y = 50.0,
           bool dirty = true)
{
    // A new property set is made on each call, so with dirty false no change is reported even
    // though the values are written. The array order must match the filter's inputs: Pickup To,
    // Pickup Mix, Custom X, Custom Y.
    CFilterProperties properties;
    properties.SetSizeFromFilter(filter);
    const double values[] = {pickupTo, mix, x, y};
    for (std::int32_t i = 0; i < 4; ++i)
    {
        properties.GetParamsValues().SetValue(i, values[i]);
        if (dirty)
            properties.GetDirtyFlags(kParamsKind).GetAt(i).SetDirty();
    }
    filter.SetInputParams(properties);
}

// Records what the filter sends, with the hosted plug-in's own descriptors.
class CRecorder final : public CPickupSimFilter::IHostedParams
{
public:
    // Keeps a reference into the filter's plug-in, so the filter must outlive the recorder and its
    // copies.
    explicit CRecorder(CPickupSimFilter& filter)
        : m_Params(static_cast<const IAudioProcessor&>(Processor(filter)).GetParameters())
    {
        // The arrays have no initialiser and would hold indeterminate values without these fills.
        // The separate flags tell a parameter sent as 0.0 from one that was not sent.
        m_Sent.fill(false);
        m_Values.fill(0.0);
    }
    // Count and descriptors come from the live plug-in, so SendModel converts with the real ranges
    // and types; only Send is diverted, and the plug-in's own values stay as they were.
    std::int32_t GetCount() const override { return m_Params.GetCount(); }
    const IConstParamInfo& GetInfo(std::int32_t index) const override
    {
        return m_Params.GetAt(index).GetInfo();
    }
    void Send(std::int32_t index, double value) override
    {
        // A failed ASSERT returns from this void function, so a bad index is reported without
        // touching the arrays.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, kHostedCount);
        m_Sent[static_cast<std::size_t>(index)] = true;
        // A second send to the same index replaces the first; the recorder does not count repeats.
        m_Values[static_cast<std::size_t>(index)] = value;
    }
    bool Sent(std::int32_t index) const { return m_Sent[static_cast<std::size_t>(index)]; }
    // Gives 0.0 for an index that was not sent, so check Sent first where that difference matters.
    double Value(std::int32_t index) const { return m_Values[static_cast<std::size_t>(index)]; }

private:
    const Corvel::Containers::IConstVector<IAudioProcessor::Parameter>& m_Params;
    std::array<bool, kHostedCount> m_Sent;
    std::array<double, kHostedCount> m_Values;
};

// Bypasses SetInputParams and its change flags, so the full set for these inputs is recorded on
// each call whatever was applied before.
CRecorder Record(CPickupSimFilter& filter, double pickupTo, double mix, double x = 50.0, double y = 50.0)
{
    CRecorder recorder(filter);
    const double values[] = {pickupTo, mix, x, y};
    const CParamsValues inputs(4, values);
    filter.SendModel(inputs, recorder);
    return recorder;
}

TEST(CPickupSimFilter, DescribesItsFourParameters)
{
    CPickupSimFilter filter(2);
    const ParamsInfo& infos = filter.GetInputParamsInfo();
    ASSERT_EQ(infos.GetCount(), 4);
    struct
    {
        const char* name;
        std::int32_t type;
        const char* unit;
        double maximum, defaultValue, sample;
        const char* shown;
    } const rows[] = {
        {"Pickup To", kParamInteger, "", 28, 0, 17, "Jazz Box"},
        {"Pickup Mix", kParamReal, "%", 100, 100, 42.6, "43"},
        {"Custom X", kParamReal, "%", 100, 50, 42.6, "42.60"},
        {"Custom Y", kParamReal, "%", 100, 50, 42.6, "42.60"},
    };
    for (std::int32_t i = 0; i < 4; ++i)
    {
        const IConstParamInfo& info = infos.GetAt(i);
        EXPECT_STREQ(info.GetName(), rows[i].name);
        EXPECT_EQ(info.GetValueType(), rows[i].type);
        EXPECT_STREQ(info.GetUnit(), rows[i].unit);
        EXPECT_EQ(info.GetMinValue(), 0.0);
        EXPECT_EQ(info.GetMaxValue(), rows[i].maximum);
        EXPECT_EQ(info.GetDefaultValue(), rows[i].defaultValue);
        // The shared sample 42.6 reveals the display precision: the mix shows no decimals and
        // rounds to 43, while the plane axes show two, 42.60.
        EXPECT_EQ(Corvel::Test::ParamValueText(info, rows[i].sample), rows[i].shown);
        // These inputs carry no metadata, unlike the chain's host parameters, each of which is
        // expected to carry a lock.
        EXPECT_EQ(info.GetMetadata(), nullptr);
    }
    EXPECT_EQ(Corvel::Test::ParamValueText(infos.GetAt(0), 0), "Single Hot");
    EXPECT_EQ(Corvel::Test::ParamValueText(infos.GetAt(0), 27), "E-Custom");
    EXPECT_EQ(Corvel::Test::ParamValueText(infos.GetAt(0), 28), "AC-Custom");
    EXPECT_STREQ(filter.GetProductInfo().GetName(), "Pickup Sim");
    EXPECT_STREQ(filter.GetProductInfo().GetVersion(), "1.1");
    EXPECT_STREQ(filter.GetProductInfo().GetVendor(), "Ferrand Audio");
    EXPECT_EQ(filter.GetProductInfo().GetCategory(), 13);
}

TEST(CPickupSimFilter, HostsTheRegisteredPickupEqualiser)
{
    CPickupSimFilter filter(2);
    EXPECT_TRUE(CPickupSimFilter::IsPickupPluginRegistered());
    ASSERT_NE(filter.GetPlugin(), nullptr);
    const auto& params = static_cast<const IAudioProcessor&>(Processor(filter)).GetParameters();
    ASSERT_EQ(params.GetCount(), kHostedCount);
    // Later tests address the bypass by the bare index 0, and this check ties that number to the
    // name.
    EXPECT_STREQ(params.GetAt(0).GetInfo().GetName(), "Bypass");
    EXPECT_STREQ(params.GetAt(kPickupLCSlope).GetInfo().GetName(), "LC Slope");
    EXPECT_STREQ(params.GetAt(kPickupGain).GetInfo().GetName(), "Gain");
    EXPECT_STREQ(params.GetAt(kPickupIRShift).GetInfo().GetName(), "IR Shift");
    // With 27 stock tables at 0 to 26, choice 27 is the first custom plane; the tests write both
    // numbers out, so adding a model means changing them.
    ASSERT_EQ(filter.GetStockModelCount(), 27);

    // Every "Pickup" of the process shares one configuration under the product's key.
    auto* plugin = dynamic_cast<Corvel::Audio::Plugin::CAudioPluginFromCore*>(filter.GetPlugin());
    ASSERT_NE(plugin, nullptr);
    auto* internals = dynamic_cast<Corvel::Audio::Plugin::CSharedAudioPluginInternals*>(plugin->GetInternals());
    ASSERT_NE(internals, nullptr);
    EXPECT_STREQ(internals->GetKey(), "Ferrand's Strumfold/Pickup");
}

TEST(CPickupSimFilter, StockModelFollowsTheMixOnGainLikeParametersOnly)
{
    CPickupSimFilter filter(2);
    // Refers to a table held by the filter, so it is valid only while that filter lives.
    const CParamsValues& singleHot = *filter.GetStockModel(0);
    // Figures of the "Single Hot" model, to six digits.
    EXPECT_NEAR(singleHot.GetValue(kPickupLCFrequency), 43.0897, 1e-4);
    EXPECT_NEAR(singleHot.GetValue(kPickupP2Frequency), 4379.7, 1e-1);
    EXPECT_DOUBLE_EQ(singleHot.GetValue(kPickupGain), -8.2);

    Apply(filter, 0.0, 100.0);
    for (std::int32_t i = 0; i < kHostedCount; ++i)
        EXPECT_EQ(Hosted(filter, i), singleHot.GetValue(i)) << i;

    // Only these indices follow the mix. Frequencies and the other settings go out at their stock
    // values even at mix 0, where the gain-like ones become zero.
    const std::int32_t gainLike[] = {2, 4, 7, 10, 13, 15, 17, 18};
    for (const double mix : {50.0, 0.0})
    {
        const CRecorder sent = Record(filter, 0.0, mix);
        for (std::int32_t i = 0; i < kHostedCount; ++i)
        {
            bool scaled = false;
            for (const std::int32_t g : gainLike)
                scaled = scaled || g == i;
            ASSERT_TRUE(sent.Sent(i)) << i;
            // The comparison is exact, so the factors must be multiplied in the same order as in
            // the filter: value * mix first, then * 0.01. Grouping mix * 0.01 could round
            // differently in the last bit.
            EXPECT_EQ(sent.Value(i), scaled ? singleHot.GetValue(i) * mix * 0.01 : singleHot.GetValue(i))
                << "index " << i << " at mix " << mix;
        }
    }
    // The figures the halving gives.
    const CRecorder half = Record(filter, 0.0, 50.0);
    // A stock slope of 1 leaves as 0.5, so the mixed value is not rounded back to a whole step
    // before it is sent.
    EXPECT_EQ(half.Value(kPickupLCSlope), 0.5);
    EXPECT_DOUBLE_EQ(half.Value(kPickupGain), -4.1);
}

TEST(CPickupSimFilter, ElectricCustomCentreGivesItsBlend)
{
    CPickupSimFilter filter(2);
    Apply(filter, 27.0, 100.0, 50.0, 50.0);
    // Each tolerance is half a unit of the last digit written: 0.05 for 170.2 and 0.005 for 7.39.
    EXPECT_NEAR(Hosted(filter, kPickupP1Frequency), 170.2, 0.05);
    EXPECT_NEAR(Hosted(filter, kPickupP2Gain), 7.39, 0.005);
    EXPECT_NEAR(Hosted(filter, kPickupHSGain), 3.31, 0.005);
    EXPECT_NEAR(Hosted(filter, kPickupGain), -5.61, 0.005);
}

TEST(CPickupSimFilter, CustomPlanesLeaveTheHostedBypassAlone)
{
    CPickupSimFilter filter(2);
    for (std::int32_t model = 0; model <= 28; ++model)
    {
        const CRecorder sent = Record(filter, model, 100.0, 30.0, 70.0);
        // Stock models send index 0 along with the rest, while the two planes must skip it; the
        // inner loop starts at 1 because all other indices are sent in both cases.
        EXPECT_EQ(sent.Sent(0), model < 27) << model;
        for (std::int32_t i = 1; i < kHostedCount; ++i)
            EXPECT_TRUE(sent.Sent(i)) << model << " / " << i;
    }
    // On the hosted plug-in: a bypass set there survives custom sends.
    Processor(filter).SetParameterValue(0, 1.0);
    Apply(filter, 27.0, 100.0);
    Apply(filter, 28.0, 60.0, 10.0, 90.0);
    EXPECT_EQ(Hosted(filter, 0), 1.0);
    Apply(filter, 3.0, 100.0);
    EXPECT_EQ(Hosted(filter, 0), 0.0);
}

TEST(CPickupSimFilter, PickupToOutsideTheTableIsClamped)
{
    struct
    {
        // Rounding is to the nearest index with halves going up, so 26.49 gives 26 and 26.5 gives
        // 27, and the result is held to 0 to 28. Converting 1e300, an infinity or NaN straight to
        // an integer is undefined in C++, so the range has to be settled before the conversion.
        double value;
        std::int32_t model;
    } const cases[] = {{0.0, 0},   {0.49, 0},  {0.5, 1},   {26.49, 26}, {26.5, 27},
                       {27.0, 27}, {28.0, 28}, {28.7, 28}, {29.0, 28},  {1e300, 28},
                       {kInf, 28}, {-0.4, 0},  {-3.0, 0},  {-kInf, 0},  {kNaN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CPickupSimFilter::ModelIndexFromValue(c.value), c.model) << c.value;

    CPickupSimFilter filter(2);
    const CParamsValues& singleHot = *filter.GetStockModel(0);
    // Past the end: the last choice (AC-Custom), which leaves the bypass alone.
    const CRecorder far = Record(filter, 1e9, 100.0);
    EXPECT_FALSE(far.Sent(0));
    const CRecorder acoustic = Record(filter, 28.0, 100.0);
    for (std::int32_t i = 1; i < kHostedCount; ++i)
        EXPECT_EQ(far.Value(i), acoustic.Value(i)) << i;
    // Not a number: the first model.
    for (const double odd : {kNaN, -7.0})
    {
        // NaN and -7 share one expectation because both end at model 0. Index 0 is compared too,
        // since a stock model sends its bypass.
        const CRecorder sent = Record(filter, odd, 100.0);
        for (std::int32_t i = 0; i < kHostedCount; ++i)
            EXPECT_EQ(sent.Value(i), singleHot.GetValue(i)) << odd << " / " << i;
    }
}

TEST(CPickupSimFilter, PlanePositionsAreSnappedByValueTypeBeforeTheMix)
{
    CPickupSimFilter filter(2);
    const auto& params = static_cast<const IAudioProcessor&>(Processor(filter)).GetParameters();
    const IConstParamInfo& slope = params.GetAt(kPickupLCSlope).GetInfo();
    const IConstParamInfo& analysis = params.GetAt(kPickupAnalysis).GetInfo();
    // The results fit a scale of 20 steps: 0.37 lands on 7.4 and snaps to 7, 0.38 lands on 7.6 and
    // snaps to 8.
    EXPECT_EQ(CPickupSimFilter::ValueFromPosition(slope, 0.37), 7.0);
    EXPECT_EQ(CPickupSimFilter::ValueFromPosition(slope, 0.38), 8.0);
    EXPECT_EQ(CPickupSimFilter::ValueFromPosition(analysis, 0.37), 0.0);
    EXPECT_EQ(CPickupSimFilter::ValueFromPosition(analysis, 0.63), 1.0);
    // Halfway along a logarithmic scale is the geometric mean, about 663.3 Hz; a linear scale
    // would give 11010 Hz.
    EXPECT_NEAR(CPickupSimFilter::ValueFromPosition(params.GetAt(kPickupP1Frequency).GetInfo(), 0.5),
                std::sqrt(20.0 * 22000.0), 1e-9);

    // A descriptor whose mapper does not snap: the value type still decides.
    const CParamInfo integer(kParamInteger, "Steps", "", "", nullptr, 0.0, 20.0, 0.0,
                             new CLinearPositionMapper(kParamReal, 0.0, 20.0));
    const CParamInfo boolean(kParamBoolean, "Switch", "", "", nullptr, 0.0, 1.0, 0.0,
                             new CLinearPositionMapper(kParamReal, 0.0, 1.0));
    // The real-valued mapper yields 7.4 here, so the whole 7 must come from ValueFromPosition
    // looking at the descriptor's type.
    EXPECT_EQ(CPickupSimFilter::ValueFromPosition(integer, 0.37), 7.0);
    EXPECT_EQ(CPickupSimFilter::ValueFromPosition(boolean, 0.37), 0.0);
    EXPECT_EQ(CPickupSimFilter::ValueFromPosition(boolean, 0.75), 1.0);

    // Across both planes at half mix, slopes are whole steps halved and the analysis
    // switch is exactly off or on.
    for (const double model : {27.0, 28.0})
        for (double x = 0.0; x <= 100.0; x += 12.5)
            for (double y = 0.0; y <= 100.0; y += 12.5)
            {
                // Steps of 12.5 are exact, so each axis takes nine positions including both ends,
                // 81 points per plane.
                const CRecorder sent = Record(filter, model, 50.0, x, y);
                for (const std::int32_t i :
                     {static_cast<std::int32_t>(kPickupLCSlope), static_cast<std::int32_t>(kPickupHCSlope)})
                    EXPECT_EQ(sent.Value(i) * 2.0, std::round(sent.Value(i) * 2.0))
                        << model << " " << x << " " << y;
                // The analysis switch lies outside the mixed set; were it scaled too, an "on"
                // would leave as 0.5 at this mix.
                const double a = sent.Value(kPickupAnalysis);
                EXPECT_TRUE(a == 0.0 || a == 1.0) << a;
            }
}

// The table conversion that the models' tests read plain values through gives what the
// hosted parameters' own conversion sends.
TEST(CPickupSimFilter, TableConversionAgreesWithTheHostedParameters)
{
    CPickupSimFilter filter(2);
    const auto& params = static_cast<const IAudioProcessor&>(Processor(filter)).GetParameters();
    ASSERT_EQ(params.GetCount(), kPickupParamCount);
    // Equal counts, asserted above, make p valid on both sides. The positions go slightly past
    // both ends to compare out-of-range handling as well. The tolerance is relative above 1 and
    // fixed at 1e-9 below it, so 22000 may differ by 2.2e-5.
    for (std::int32_t p = 0; p < kPickupParamCount; ++p)
        for (const double position : {-0.05, 0.0, 0.25, 0.37, 0.5, 0.63, 1.0, 1.05})
            EXPECT_NEAR(PickupValueFromPosition(p, position),
                        CPickupSimFilter::ValueFromPosition(params.GetAt(p).GetInfo(), position),
                        1e-9 * std::max(1.0, std::fabs(PickupValueFromPosition(p, position))))
                << p << " at " << position;
}

TEST(CPickupSimFilter, ResendsTheWholeSetOnlyWhenSomethingChanged)
{
    CPickupSimFilter filter(2);
    const CParamsValues& rickybucker = *filter.GetStockModel(11);
    Apply(filter, 11.0, 100.0);
    // Plants a value that the stock table does not hold, directly in the plug-in. It survives only
    // while the filter sends nothing, so it shows whether a resend took place.
    Processor(filter).SetParameterValue(kPickupP1Frequency, 1234.0);

    Apply(filter, 11.0, 100.0, 50.0, 50.0, false);
    EXPECT_EQ(Hosted(filter, kPickupP1Frequency), 1234.0) << "nothing changed, nothing sent";

    // Only "Custom X" moved: the stock model is sent again, custom values ignored.
    Apply(filter, 11.0, 100.0, 80.0, 50.0);
    for (std::int32_t i = 0; i < kHostedCount; ++i)
        EXPECT_EQ(Hosted(filter, i), rickybucker.GetValue(i)) << i;
}

TEST(CPickupSimFilter, BuildingTheParameterSetDoesNotAllocate)
{
    CPickupSimFilter filter(2);
    // The recorder, with its fixed arrays, and both input sets are built before the counter,
    // leaving just the two SendModel calls to be counted, one for a stock model and one for a
    // plane.
    CRecorder recorder(filter);
    const double stock[] = {12.0, 70.0, 50.0, 50.0};
    const double custom[] = {28.0, 70.0, 20.0, 80.0};
    const CParamsValues stockInputs(4, stock);
    const CParamsValues customInputs(4, custom);
    Corvel::Test::CAllocationCounter counter;
    filter.SendModel(stockInputs, recorder);
    filter.SendModel(customInputs, recorder);
    EXPECT_EQ(counter.GetCount(), 0u);
}

TEST(CPickupSimFilter, CloneHasItsOwnPluginAndModels)
{
    CPickupSimFilter filter(2);
    Apply(filter, 5.0, 40.0);
    std::unique_ptr<IFilter> clone(filter.Clone());
    // A borrowed view for the calls IFilter lacks; the unique_ptr above still owns the clone.
    auto* copy = dynamic_cast<CPickupSimFilter*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetPlugin(), nullptr);
    EXPECT_NE(copy->GetPlugin(), filter.GetPlugin());
    ASSERT_EQ(copy->GetStockModelCount(), 27);
    for (std::int32_t m = 0; m < 27; ++m)
    {
        // Different addresses with equal contents: the tables are copied, so neither filter
        // depends on the other's lifetime for them.
        EXPECT_NE(copy->GetStockModel(m), filter.GetStockModel(m));
        for (std::int32_t i = 0; i < kHostedCount; ++i)
            EXPECT_EQ(copy->GetStockModel(m)->GetValue(i), filter.GetStockModel(m)->GetValue(i));
    }
    // Driving the copy leaves the source's plug-in where it was.
    const double before = Hosted(filter, kPickupP1Gain);
    // Model 0 at full mix replaces what the copy's plug-in holds; if the two filters shared
    // parameter values, the source's gain would be expected to move with it.
    Apply(*copy, 0.0, 100.0);
    EXPECT_EQ(Hosted(filter, kPickupP1Gain), before);
}

} // namespace
} // namespace PluginsFilters

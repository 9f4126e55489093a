/*
 * Runs a filter that hosts a built-in plug-in and checks what reaches the plug-in's processor.
 * CTestBuiltInFilter supplies the chain parameters and their mapping, and CParamsTestProcessor
 * logs what it receives, so a test clears the log, drives the filter and reads the log in order.
 * Parameter changes arrive by SetInputParams or as variations attached to a block. Set-up goes
 * through the plug-in slot, and the remaining tests cover cloning and an identifier that leads to
 * no plug-in.
 */
#include "Audio/PluginHost/CBuiltInPluginDSPFilter.h"

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessInfo.h"
#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CParamInfo.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Audio/PluginHost/TestSlotSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Corvel::Audio::PluginHost {
namespace {

using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamReal;
using DSP::TestSupport::CTestAudioBuffers;
using TestSupport::CBuiltInTestPlugin;
using TestSupport::CParamsTestProcessor;

constexpr double kDSPFilterRate = 48000.0;
constexpr std::int32_t kBlock = 128;

// A built-in plug-in filter as a product would derive it: four chain parameters whose
// mapping sends "Drive" by position to the hosted "Frequency", "Level" as it is to the
// hosted "Level", and the others nowhere (a negative index) or out of range.
class CTestBuiltInFilter : public CBuiltInPluginDSPFilter
{
public:
    explicit CTestBuiltInFilter(const char* id = CBuiltInTestPlugin::kClassID)
        : CBuiltInPluginDSPFilter(DSP::CProcessInfo(2, 2), id)
    {
        AddParam(CParamInfo(kParamReal, "Drive", nullptr, nullptr, nullptr, 0.0, 10.0, 0.0));
        AddParam(CParamInfo(kParamReal, "Level", nullptr, nullptr, nullptr, 0.0, 1.0, 0.5));
        AddParam(CParamInfo(kParamReal, "Spare", nullptr, nullptr, nullptr, 0.0, 1.0, 0.0));
        AddParam(CParamInfo(kParamReal, "Far", nullptr, nullptr, nullptr, 0.0, 1.0, 0.0));
        // Entries are matched to chain parameters by position, so they have to follow the order of
        // the AddParam calls above. The flag selects transfer by position within the range instead
        // of the plain value.
        GetParamMapping() = {{1, true}, {0, false}, {-1, false}, {7, false}};
    }
    // IFilter is a virtual base, so the most derived class has to initialise it. Left out here, it
    // would be default-constructed and the copy would lose whatever the base holds.
    CTestBuiltInFilter(const CTestBuiltInFilter& other)
        : IFilter(other)
        , CBuiltInPluginDSPFilter(other)
    {
    }
    IFilter* Clone() const override { return new CTestBuiltInFilter(*this); }

    // Gives null both when the filter has no plug-in and when it hosts another type, so tests that
    // dereference it directly rely on the default identifier.
    CBuiltInTestPlugin* TestPlugin() const { return dynamic_cast<CBuiltInTestPlugin*>(GetPlugin()); }
    using CBuiltInPluginDSPFilter::GetPluginSlot;
};

DSP::CProcessSetup MakeSetup(bool applyDefaults = true)
{
    // Channel counts are left unset, so the filter falls back on those of its own configuration
    // unless a test fills them in.
    DSP::CProcessSetup setup;
    setup.maxBlockSize = kBlock;
    setup.applyDefaults = applyDefaults;
    return setup;
}

// The filter's inputs with the given parameters changed.
std::unique_ptr<DSP::CFilterProperties> Changed(const DSP::IFilter& filter,
                                                std::initializer_list<std::pair<std::int32_t, double>> changes)
{
    auto set = std::make_unique<DSP::CFilterProperties>();
    set->InitFromFilter(filter);
    // Only the parameters listed by the caller may end up dirty, whatever flags the snapshot came
    // with, because the tests count exactly one event per change.
    set->ClearDirty();
    for (const auto& [index, value] : changes)
    {
        set->GetParamsValues().SetValue(index, value);
        set->GetDirtyFlags(DSP::kParamsKind).GetAt(index).SetDirty();
    }
    return set;
}

std::vector<std::int32_t> LoggedParameters(const CParamsTestProcessor& processor)
{
    // In these logs an entry of -1 marks the processed block itself, so the list shows on which
    // side of the block a parameter arrived.
    std::vector<std::int32_t> indexes;
    for (const auto& event : processor.log)
        indexes.push_back(event.parameter);
    return indexes;
}

TEST(CBuiltInPluginDSPFilter, ChangedParametersReachTheirHostedParameters)
{
    CTestBuiltInFilter filter;
    filter.Setup(MakeSetup(), kDSPFilterRate);
    CParamsTestProcessor& processor = filter.TestPlugin()->processor;

    // "Drive" runs from 0 to 10, so 5.0 is position 0.5. Halfway along a logarithmic travel from
    // 100 to 1000 lies 100 times the square root of 10, about 316.2. "Level" skips this
    // conversion, so 0.3 arrives as 0.3.
    struct Case
    {
        std::int32_t chainParam;
        double value;
        std::int32_t hostedParam;
        double expected;
    };
    // The middle of "Drive" is the middle of the hosted logarithmic travel, 100 to 1000.
    const Case cases[] = {
        {0, 5.0, 1, std::sqrt(100.0 * 1000.0)},
        {0, 10.0, 1, 1000.0},
        {1, 0.3, 0, 0.3},
    };
    for (const Case& c : cases)
    {
        processor.log.clear();
        // The changed set is a temporary that is destroyed at the end of this statement, so its
        // values have to be taken over during the call.
        filter.SetInputParams(*Changed(filter, {{c.chainParam, c.value}}));
        ASSERT_EQ(processor.log.size(), 1u) << c.chainParam;
        EXPECT_EQ(processor.log[0].parameter, c.hostedParam);
        EXPECT_NEAR(processor.log[0].value, c.expected, 1e-9 * c.expected);
    }

    // Negative and out-of-range indexes are skipped; unchanged entries send nothing.
    processor.log.clear();
    // Both parameters are marked dirty, so it is their mapping, to -1 and to 7, that keeps the log
    // empty.
    filter.SetInputParams(*Changed(filter, {{2, 1.0}, {3, 1.0}}));
    EXPECT_TRUE(processor.log.empty());
}

TEST(CBuiltInPluginDSPFilter, BlockVariationsReachThePluginBeforeTheBlock)
{
    CTestBuiltInFilter filter;
    filter.Setup(MakeSetup(), kDSPFilterRate);
    CParamsTestProcessor& processor = filter.TestPlugin()->processor;
    CTestAudioBuffers in(2, kBlock, false, 0.25f), out(2, kBlock);
    DSP::CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = kBlock;

    processor.log.clear();
    filter.ProcessNoSilenceCheck(data);
    // Without variations the block is the only event, although the mapped parameters hold values.
    EXPECT_EQ(LoggedParameters(processor), (std::vector<std::int32_t>{-1}));
    EXPECT_EQ(out.At(1, kBlock - 1), 0.25f);

    DSP::CFilterPropertiesVariations variations;
    variations.Setup(filter, 1);
    // Start and end values carry separate dirty flags, and both are set so that both values are
    // forwarded. Chain parameter 1 maps to hosted parameter 0 without conversion, hence the exact
    // comparisons below.
    variations.GetStartValues().GetParamsValues().SetValue(1, 0.2);
    variations.GetStartValues().GetDirtyFlags(DSP::kParamsKind).GetAt(1).SetDirty();
    variations.GetEndValues().GetParamsValues().SetValue(1, 0.8);
    variations.GetEndValues().GetDirtyFlags(DSP::kParamsKind).GetAt(1).SetDirty();
    data.variations = &variations;
    processor.log.clear();
    filter.ProcessNoSilenceCheck(data);
    // Start value, end value, then the block: a value logged after -1 would come too late for the
    // audio it belongs to.
    ASSERT_EQ(LoggedParameters(processor), (std::vector<std::int32_t>{0, 0, -1}));
    EXPECT_EQ(processor.log[0].value, 0.2);
    EXPECT_EQ(processor.log[1].value, 0.8);

    // The silent entry forwards them too.
    CTestAudioBuffers silent(2, kBlock);
    data.inputs = &silent.Streams();
    processor.log.clear();
    filter.Process(data);
    // Only the two forwarded values are required here. Whether the silent block itself is also
    // processed is left open.
    ASSERT_GE(processor.log.size(), 2u);
    EXPECT_EQ(processor.log[0].parameter, 0);
    EXPECT_EQ(processor.log[1].value, 0.8);
}

TEST(CBuiltInPluginDSPFilter, SetupPreparesThePluginThroughTheSlot)
{
    CTestBuiltInFilter filter;
    DSP::CProcessSetup setup = MakeSetup();
    // Only the output count is given, so the request below mixes two sources: 2 inputs from the
    // filter's configuration and 1 output from here.
    setup.outputCount = 1;
    filter.Setup(setup, kDSPFilterRate);
    const CParamsTestProcessor& processor = filter.TestPlugin()->processor;
    EXPECT_EQ(processor.prepareCount, 1);
    EXPECT_EQ(processor.preparedRate, kDSPFilterRate);
    EXPECT_EQ(processor.preparedSetup.maxBlockSize, kBlock);
    EXPECT_EQ(processor.preparedSetup.maxVariationCount, 2);
    const DSP::CAudioInitInfo& requested = filter.GetPluginSlot().GetRequestedConfig();
    EXPECT_EQ(requested.sampleRate, kDSPFilterRate);
    EXPECT_EQ(requested.maxBlockSize, kBlock);
    EXPECT_EQ(requested.inputChannels, 2);  // from the configuration
    EXPECT_EQ(requested.outputChannels, 1); // from the set-up
    // The slot's metadata adjuster reconciles the unequal counts.
    EXPECT_EQ(filter.GetPluginSlot().GetEffectiveConfig().inputChannels, 1);

    // Repeating the same set-up must not prepare the plug-in again.
    filter.Setup(setup, kDSPFilterRate);
    EXPECT_EQ(processor.prepareCount, 1);
}

// Unlike a copied slot, which shares its plug-in, a cloned filter gets an instance of its own. The
// 0.9 set on the source therefore does not show up in the clone, which starts at 0.0.
TEST(CBuiltInPluginDSPFilter, CloneRunsAFreshInstanceOfThePlugin)
{
    CTestBuiltInFilter filter;
    filter.TestPlugin()->value = 0.9;
    std::unique_ptr<DSP::IFilter> clone(filter.Clone());
    auto* copy = dynamic_cast<CTestBuiltInFilter*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->TestPlugin(), nullptr);
    EXPECT_NE(copy->TestPlugin(), filter.TestPlugin());
    EXPECT_EQ(copy->TestPlugin()->value, 0.0);
}

TEST(CBuiltInPluginDSPFilter, UnknownPluginLeavesAChainThatPassesAudio)
{
    // With no plug-in behind it, the filter still has to accept set-up and parameter changes and
    // then hand its input through unchanged.
    CTestBuiltInFilter filter("{00000000-0000-0000-0000-00000000DEAD}");
    EXPECT_EQ(filter.GetPlugin(), nullptr);
    filter.Setup(MakeSetup(), kDSPFilterRate);
    filter.SetInputParams(*Changed(filter, {{0, 5.0}}));
    CTestAudioBuffers in(2, kBlock, false, 0.5f), out(2, kBlock);
    DSP::CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = kBlock;
    filter.ProcessNoSilenceCheck(data);
    EXPECT_EQ(out.Raw(), in.Raw());
}

} // namespace
} // namespace Corvel::Audio::PluginHost

/*
 * Checks how an aggregate filter passes its own parameters, custom properties and activation on to
 * the filters it holds, and how it takes their curves and audio back. A typical test adds
 * recording filters, declares aggregate parameters, maps or exposes them, calls Setup, and then
 * sends values through SetInputParams, MapVariations or an audio block. The recording filter keeps
 * what it was given, so assertions can compare values, change flags and bypass state on the
 * receiving side. The order of building matters: MapItemParam and ExposeItemParam name no item and
 * act on the one added last.
 */
#include "Audio/DSP/CAggregateFilter.h"

#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessInfo.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CParamInfo.h"
#include "Math/CConstantFunction.h"
#include "Tests/Audio/DSP/AggregateTestFilters.h"
#include "Tests/Audio/DSP/ProcessSetupSupport.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace Corvel::Audio::DSP {
namespace {

using DataModel::Objects::CParamInfo;
using DataModel::Objects::kParamReal;
using TestSupport::CParamDefinition;
using TestSupport::CRecordingFilter;
using TestSupport::CSeriesAggregate;
using TestSupport::MakeBlockSetup;
using TestSupport::MakeInput;
using TestSupport::SetParam;
using TestSupport::CTestAudioBuffers;

constexpr double kRate = 48000.0;
constexpr std::int32_t kBlock = 64;

// The last three numbers are minimum, maximum and default, the same order as in the braces that
// describe a recording filter's parameters.
CParamInfo RealParam(const char* name, double minimum, double maximum, double defaultValue)
{
    return CParamInfo(kParamReal, name, nullptr, nullptr, nullptr, minimum, maximum, defaultValue);
}

// The block stores only pointers to the two stream lists, so both buffer objects must outlive
// every use of it. The sample count is fixed at kBlock, and the buffers must hold at least that
// many samples.
CProcessData MakeBlock(CTestAudioBuffers& in, CTestAudioBuffers& out)
{
    CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = kBlock;
    return data;
}

// Each row works out aggregateValue * scale + offset. The second gives 10 * 0.5 - 5 = 0, and the
// first gives 100 * 0.07 = 7, which must reach the item unchanged although its parameter ends at
// 1.
TEST(CAggregateFilter, MappedParameterIsValueTimesScalePlusOffsetWithoutClamping)
{
    struct Case
    {
        double scale, offset, aggregateValue, expected;
    };
    const Case cases[] = {
        {0.07, 0.0, 100.0, 7.0},   // far above the item's range of 0 to 1
        {0.5, -5.0, 10.0, 0.0},
        {-0.045, 0.0, 100.0, -4.5},
        {0.12, 0.0, -100.0, -12.0},
    };
    for (const Case& c : cases)
    {
        CSeriesAggregate aggregate;
        // The test keeps this raw pointer only to look at the recordings. It never deletes the
        // filter, because AddFilter receives it with true.
        auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 0.25}, {"Frequency", 20.0, 20000.0, 1000.0}});
        ASSERT_EQ(aggregate.AddFilter(item, true), 0);
        ASSERT_EQ(aggregate.AddParam(RealParam("Amount", -100.0, 100.0, 100.0)), 0);
        // The first index names the item's parameter, the second the aggregate's. Here both are 0,
        // so "Amount" feeds "Gain".
        EXPECT_EQ(aggregate.MapItemParam(0, 0, c.scale, c.offset), 0);
        EXPECT_EQ(aggregate.SetItemParamConstant(1, 6210.0), 0);
        aggregate.Setup(MakeBlockSetup(kBlock), kRate);

        auto in = MakeInput(aggregate);
        // SetParam stores the value and raises its change flag; a bare SetValue would leave the
        // flag down and the distribution would pass the value over.
        SetParam(*in, 0, c.aggregateValue);
        aggregate.SetInputParams(*in);
        // Exactly one delivery is expected, so this form of Setup, without the second argument,
        // must not have sent anything to the item by itself.
        ASSERT_EQ(item->received.size(), 1u);
        EXPECT_NEAR(item->received[0].values[0], c.expected, 1e-12) << c.scale;
        // The constant has no aggregate parameter behind it, yet it arrives with the first
        // distribution after Setup. It too is far above anything a range of 0 to 1 would allow for
        // its neighbour.
        EXPECT_EQ(item->received[0].values[1], 6210.0);
    }
}

// The enable parameter switches at 0.5 inclusive: 0.5 activates and 0.49 bypasses. NaN must end up
// bypassed, so the comparison has to be one that fails for NaN. A predicate replaces the threshold
// entirely, which is why 0.5 and 1.0 bypass in the rows that ask for equality with 3.
TEST(CAggregateFilter, ActivationThresholdAndPredicate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        bool predicate; // equality with 3 instead of the enable threshold
        double value;
        bool bypassed;
    };
    const Case cases[] = {
        {false, 0.49, true}, {false, 0.5, false}, {false, nan, true}, {false, 1.0, false},
        {true, 3.0, false},  {true, 0.5, true},   {true, 1.0, true},
    };
    for (const Case& c : cases)
    {
        CSeriesAggregate aggregate;
        auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}});
        aggregate.AddFilter(item, true);
        if (c.predicate)
        {
            aggregate.AddParam(RealParam("Pickup From", 0.0, 3.0, 1.0));
            // The index is that of the aggregate parameter whose value the predicate receives. No
            // enable parameter exists in this branch, so "Pickup From" alone decides.
            aggregate.SetItemActivation(0, [](double v) { return v == 3.0; });
        }
        else
        {
            ASSERT_EQ(aggregate.AddEnableParam("Enabled", true), 0);
        }
        aggregate.Setup(MakeBlockSetup(kBlock), kRate);
        auto in = MakeInput(aggregate);
        SetParam(*in, 0, c.value);
        aggregate.SetInputParams(*in);
        // The state is held twice, in the aggregate's item record and in the filter that was told
        // about it. Both must agree after a distribution.
        EXPECT_EQ(aggregate.GetItem(0).bypassed, c.bypassed) << c.value << " predicate " << c.predicate;
        EXPECT_EQ(item->lastBypassed, c.bypassed);
    }
}

// Change flags, not values, drive SetInputParams. Even the unmapped "Gain", still owed after
// Setup, must not go out when no flag at all is raised; it waits for a distribution that carries
// one.
TEST(CAggregateFilter, DistributionWithoutChangeFlagsChangesNothing)
{
    CSeriesAggregate aggregate;
    auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}});
    aggregate.AddFilter(item, true);
    aggregate.AddEnableParam("Enabled", true);
    aggregate.Setup(MakeBlockSetup(kBlock), kRate);
    // The count is taken after Setup because set-up may call the bypass switch itself; only calls
    // made by the distribution are of interest.
    const int callsBefore = item->bypassCalls;

    auto in = MakeInput(aggregate);
    in->GetParamsValues().SetValue(0, 0.0); // would bypass, but carries no flag
    aggregate.SetInputParams(*in);
    EXPECT_FALSE(aggregate.GetItem(0).bypassed);
    EXPECT_EQ(item->bypassCalls, callsBefore);
    EXPECT_TRUE(item->received.empty());
}

// Values that no aggregate parameter feeds have no flag that could ever announce them, so the
// first flagged distribution after each Setup must send them along. Later ones must not repeat
// them.
TEST(CAggregateFilter, FirstDistributionAfterSetupForcesUnmappedValues)
{
    CSeriesAggregate aggregate;
    // The arguments after the parameter list give two channels and one string parameter. The
    // string is not mapped either, so it is owed in the same way as "Tone".
    auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 0.5}, {"Tone", 0.0, 1.0, 0.25}}, 2, 1);
    aggregate.AddFilter(item, true);
    aggregate.AddParam(RealParam("A", 0.0, 1.0, 0.0));
    aggregate.AddParam(RealParam("B", 0.0, 1.0, 0.0)); // feeds nothing
    aggregate.MapItemParam(0, 0, 1.0, 0.0);
    aggregate.Setup(MakeBlockSetup(kBlock), kRate);

    auto onlyB = MakeInput(aggregate);
    SetParam(*onlyB, 1, 0.3);
    auto onlyA = MakeInput(aggregate);
    SetParam(*onlyA, 0, 0.7);

    // Only B is flagged and it feeds nothing, yet the item is called: "Tone" and the string are
    // forced out. "Gain" stays unflagged because it follows A, which did not change.
    aggregate.SetInputParams(*onlyB);
    ASSERT_EQ(item->received.size(), 1u);
    EXPECT_EQ(item->received[0].flags, (std::vector<bool>{false, true}));
    EXPECT_EQ(item->received[0].stringFlags, (std::vector<bool>{true}));
    // An unmapped parameter without a constant is sent with the item's own default, 0.25 for
    // "Tone".
    EXPECT_EQ(item->received[0].values[1], 0.25);

    aggregate.SetInputParams(*onlyB); // nothing of this item changed
    EXPECT_EQ(item->received.size(), 1u);

    // Now only the mapped value is flagged. The forced ones were settled by the first delivery and
    // stay quiet.
    aggregate.SetInputParams(*onlyA);
    ASSERT_EQ(item->received.size(), 2u);
    EXPECT_EQ(item->received[1].flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(item->received[1].stringFlags, (std::vector<bool>{false}));
    EXPECT_EQ(item->received[1].values[0], 0.7);

    // A second Setup makes the unmapped values owed again, so the same input that had no effect a
    // moment ago now produces a third delivery.
    aggregate.Setup(MakeBlockSetup(kBlock), kRate);
    aggregate.SetInputParams(*onlyB);
    ASSERT_EQ(item->received.size(), 3u);
    EXPECT_EQ(item->received[2].flags, (std::vector<bool>{false, true}));
}

// With true as second argument, MakeBlockSetup asks Setup to send the defaults itself. The default
// of "Amount", 100, reaches the mono item scaled by 0.07 as 7, with no SetInputParams call.
TEST(CAggregateFilter, SetupWithDefaultsFeedsMappedDefaultsAndFitsItemChannels)
{
    CSeriesAggregate aggregate;
    auto* mono = new CRecordingFilter({{"Gain", 0.0, 10.0, 0.0}}, 1);
    auto* stereo = new CRecordingFilter({{"Gain", 0.0, 10.0, 0.0}}, 2);
    aggregate.AddFilter(mono, true);
    aggregate.AddParam(RealParam("Amount", 0.0, 100.0, 100.0));
    // This must come before the stereo filter is added, since the mapping goes to the item added
    // last. One line later it would scale the other item's "Gain".
    aggregate.MapItemParam(0, 0, 0.07, 0.0);
    aggregate.AddFilter(stereo, true);
    aggregate.Setup(MakeBlockSetup(kBlock, true), kRate);

    // Items widened the main configuration to the widest item.
    EXPECT_EQ(aggregate.MaxInputChannels(), 2);
    EXPECT_EQ(aggregate.MaxOutputChannels(), 2);
    // Widening applies to the aggregate only. The mono item must still be set up with its own
    // single channel.
    EXPECT_EQ(mono->InputChannels(), 1);
    EXPECT_EQ(stereo->InputChannels(), 2);
    ASSERT_FALSE(mono->received.empty());
    EXPECT_NEAR(mono->received.back().values[0], 7.0, 1e-12);
    ASSERT_FALSE(stereo->received.empty());
    // The stereo item has no mapping and receives its own default, 0, which shows that the mapping
    // stayed with the first item.
    EXPECT_EQ(stereo->received.back().values[0], 0.0);
}

TEST(CAggregateFilter, ItemsKeepTheirAddressesBeyondTheReservedRoom)
{
    // Room for one item, six added: the views still name the first items' own lists.
    CSeriesAggregate aggregate(1);
    const char* names[] = {"Zero", "One", "Two", "Three", "Four", "Five"};
    std::vector<CRecordingFilter*> items;
    for (std::int32_t i = 0; i < 6; ++i)
    {
        items.push_back(new CRecordingFilter({{names[i], 0.0, 10.0, 1.0}}));
        // Both calls return the index of the new entry, so item i and aggregate parameter i belong
        // together from here on.
        ASSERT_EQ(aggregate.AddFilter(items.back(), true), i);
        ASSERT_EQ(aggregate.ExposeItemParam(0), i);
    }
    aggregate.Setup(MakeBlockSetup(kBlock), kRate);
    auto in = MakeInput(aggregate);
    for (std::int32_t i = 0; i < 6; ++i)
        SetParam(*in, i, 2.0 + i);
    aggregate.SetInputParams(*in);

    for (std::int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(aggregate.GetItem(i).GetFilter(), items[i]);
        // Comparing addresses shows that the description is borrowed from the item and not copied.
        // If the items moved when their list grows past its room, such references would point at
        // the wrong place.
        EXPECT_EQ(&aggregate.GetInputParamsInfo().GetAt(i), &items[i]->GetInputParamsInfo().GetAt(0));
        EXPECT_STREQ(aggregate.GetInputParamsInfo().GetAt(i).GetName(), names[i]);
        ASSERT_EQ(items[i]->received.size(), 1u);
        // Each item receives only its own value; item 3, for example, gets 2 + 3 = 5.
        EXPECT_EQ(items[i]->received[0].values[0], 2.0 + i);
    }
}

// A value maps with scale and offset, an increment with the scale alone. The end value 50 becomes
// 50 * 0.07 + 3 = 6.5, while the increment 5 becomes 5 * 0.07 = 0.35; adding the offset to an
// increment would apply it again with each step.
TEST(CAggregateFilter, BlockVariationsMapScaledIncrementsAndSwitchBypassFirst)
{
    CSeriesAggregate aggregate;
    auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 0.5}, {"Tone", 0.0, 1.0, 0.0}});
    aggregate.AddFilter(item, true);
    aggregate.AddEnableParam("Enabled", true);              // 0
    aggregate.AddParam(RealParam("Amount", 0.0, 100.0, 0.0)); // 1
    aggregate.AddParam(RealParam("Unused", 0.0, 1.0, 0.0));   // 2
    aggregate.MapItemParam(1, 1, 0.07, 3.0);
    CProcessSetup setup = MakeBlockSetup(kBlock);
    // Set before Setup so that the aggregate is prepared for the two variation entries filled in
    // below.
    setup.maxVariationCount = 2;
    aggregate.Setup(setup, kRate);

    CFilterPropertiesVariations variations;
    variations.Setup(aggregate, 2);
    // The start value is written without a flag and the end value with one, so the block begins
    // enabled and ends disabled.
    variations.GetStartValues().GetParamsValues().SetValue(0, 1.0);
    SetParam(variations.GetEndValues(), 0, 0.0);
    SetParam(variations.GetEndValues(), 1, 50.0);
    auto& list = variations.GetVariations(kParamsKind).GetVector();
    list.SetSize(2);
    for (std::int32_t e = 0; e < 2; ++e)
        list[e].SetCount(3);
    list[0].SetValue(0, -1.0 / kBlock);
    list[0].SetValue(1, 5.0);
    list[0].SetValue(2, 0.0);
    list[1].SetValue(0, 0.0);
    list[1].SetValue(1, 0.0);
    list[1].SetValue(2, 0.3); // the unmapped parameter's entry is trimmed away

    CAggregateFilter::CFilterItem& mapped = aggregate.GetItem(0);
    // The mapped result is written into the aggregate's scratch object, which the assertions below
    // read before it is released.
    ASSERT_TRUE(mapped.MapVariations(variations, aggregate.Scratch()));
    // The end values decide: the item is bypassed before its block runs.
    EXPECT_TRUE(mapped.bypassed);
    EXPECT_TRUE(item->lastBypassed);
    const auto& itemList = aggregate.Scratch().GetVariations(kParamsKind);
    // Two entries went in and one came out. The second held an increment only for "Unused", which
    // this item does not follow, so nothing in it concerned the item.
    ASSERT_EQ(itemList.GetCount(), 1);
    // "Gain" is unmapped and therefore gets a zero increment, even though index 0 of the
    // aggregate's list, the enable parameter, ramps.
    EXPECT_EQ(itemList.GetAt(0).GetValue(0), 0.0);
    EXPECT_NEAR(itemList.GetAt(0).GetValue(1), 0.35, 1e-12);
    EXPECT_NEAR(aggregate.Scratch().GetEndValues().GetParamsValues().GetValue(1), 6.5, 1e-12);
    aggregate.Scratch().ReleaseObjects();

    // Nothing flagged and no mapped increment: the item needs no variations.
    CFilterPropertiesVariations quiet;
    quiet.Setup(aggregate, 2);
    quiet.GetStartValues().GetParamsValues().SetValue(0, 1.0);
    quiet.GetEndValues().GetParamsValues().SetValue(0, 1.0);
    auto& quietList = quiet.GetVariations(kParamsKind).GetVector();
    quietList.SetSize(1);
    quietList[0].SetCount(3);
    quietList[0].SetValue(0, 0.0);
    quietList[0].SetValue(1, 0.0);
    quietList[0].SetValue(2, 0.4);
    // A false result must also leave the scratch list empty, so that no entries of the earlier
    // mapping are taken for this block.
    EXPECT_FALSE(mapped.MapVariations(quiet, aggregate.Scratch()));
    EXPECT_EQ(aggregate.Scratch().GetVariations(kParamsKind).GetCount(), 0);
}

// An item gets variations exactly when something it follows changes or ramps in the block,
// or when its constants are still owed after a set-up; its activation follows every block.
TEST(CAggregateFilter, ItemNeedsBlockVariationsOnlyWhenSomethingItFollowsMoves)
{
    enum class EMove
    {
        kNothing,
        kUnmappedFlagged,
        kMappedFlaggedAtStart,
        kMappedFlaggedAtEnd,
        kMappedRampOnly,
        kUnmappedRampOnly,
        kCustomPropertyFlagged,
        kActivationFalls,
    };
    // When afterFirstBlock is set, one earlier mapping has already delivered the constants, and
    // the result depends on the move alone.
    struct Case
    {
        EMove move;
        bool afterFirstBlock;
        bool needed;
    };
    const Case cases[] = {
        {EMove::kNothing, false, true}, // constants owed after the set-up
        {EMove::kNothing, true, false},
        {EMove::kUnmappedFlagged, true, false},
        {EMove::kMappedFlaggedAtStart, true, true},
        {EMove::kMappedFlaggedAtEnd, true, true},
        {EMove::kMappedRampOnly, true, true},
        {EMove::kUnmappedRampOnly, true, false},
        {EMove::kCustomPropertyFlagged, true, true},
        {EMove::kActivationFalls, true, false},
    };
    for (const Case& c : cases)
    {
        CSeriesAggregate aggregate;
        // The last argument gives the filter one custom property, which is exposed below so that
        // its flag can be raised as a move of its own.
        auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 0.5}, {"Tone", 0.0, 1.0, 0.0}}, 2, 0, 0, 1);
        aggregate.AddFilter(item, true);
        aggregate.AddEnableParam("Enabled", true);                // 0
        aggregate.AddParam(RealParam("Amount", 0.0, 100.0, 0.0)); // 1
        aggregate.AddParam(RealParam("Unused", 0.0, 1.0, 0.0));   // 2
        aggregate.MapItemParam(1, 1, 0.07, 3.0);
        ASSERT_EQ(aggregate.ExposeItemCustomProperty(0), 0);
        CProcessSetup setup = MakeBlockSetup(kBlock);
        setup.maxVariationCount = 1;
        aggregate.Setup(setup, kRate);
        CAggregateFilter::CFilterItem& mapped = aggregate.GetItem(0);

        CFilterPropertiesVariations variations;
        variations.Init(aggregate, 1);
        // The start flags are cleared so that a flag seen by the mapping comes from the move under
        // test.
        variations.GetStartValues().ClearDirty();
        if (c.afterFirstBlock)
        {
            // This first call must report true, because "Gain" is unmapped and still owed after
            // Setup. It settles that debt, and the scratch is released before its next use.
            ASSERT_TRUE(mapped.MapVariations(variations, aggregate.Scratch()));
            aggregate.Scratch().ReleaseObjects();
        }
        auto& list = variations.GetVariations(kParamsKind).GetVector();
        // Builds one entry of three increments, one for each aggregate parameter, with 0.25 at the
        // chosen index. It raises no flags, so a needed item can be recognised only by its
        // increment.
        auto ramp = [&](std::int32_t param) {
            list.SetSize(1);
            list[0].SetCount(3);
            for (std::int32_t i = 0; i < 3; ++i)
                list[0].SetValue(i, i == param ? 0.25 : 0.0);
        };
        switch (c.move)
        {
        case EMove::kNothing:
            break;
        case EMove::kUnmappedFlagged:
            SetParam(variations.GetEndValues(), 2, 0.5);
            break;
        case EMove::kMappedFlaggedAtStart:
            SetParam(variations.GetStartValues(), 1, 20.0);
            break;
        case EMove::kMappedFlaggedAtEnd:
            SetParam(variations.GetEndValues(), 1, 20.0);
            break;
        case EMove::kMappedRampOnly:
            ramp(1);
            break;
        case EMove::kUnmappedRampOnly:
            ramp(2);
            break;
        case EMove::kCustomPropertyFlagged:
            // Only the flag is raised and the property itself stays the same; the flag alone must
            // be enough.
            variations.GetEndValues().GetDirtyFlags(kCustomPropertiesKind).GetAt(0).SetDirty();
            break;
        case EMove::kActivationFalls:
            // The enable parameter feeds no item parameter, so the item needs no variations. Its
            // bypass state must change all the same, which is why activation has to be evaluated
            // before the mapping may return false.
            SetParam(variations.GetEndValues(), 0, 0.0);
            break;
        }
        const int move = static_cast<int>(c.move);
        EXPECT_EQ(mapped.MapVariations(variations, aggregate.Scratch()), c.needed) << move;
        if (!c.needed)
            EXPECT_EQ(aggregate.Scratch().GetVariations(kParamsKind).GetCount(), 0) << move;
        const auto& startFlags = aggregate.Scratch().GetStartValues().GetDirtyFlags(kParamsKind);
        if (c.needed && !c.afterFirstBlock)
            EXPECT_TRUE(startFlags.GetAt(0).IsDirty()) << move; // the constant "Gain" is owed
        EXPECT_EQ(mapped.bypassed, c.move == EMove::kActivationFalls) << move;
        EXPECT_EQ(item->lastBypassed, c.move == EMove::kActivationFalls) << move;
        aggregate.Scratch().ReleaseObjects();
    }
}

// The item turns an input of 1 into 0.5, so its share in the output can be told from the dry
// signal. After the switch the output must return to 1.
TEST(CAggregateFilter, ActivationFallingWithinBlockBypassesTheItemAudibly)
{
    CSeriesAggregate aggregate;
    auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}});
    aggregate.AddFilter(item, true);
    aggregate.AddEnableParam("Enabled", true);
    aggregate.SetItemParamConstant(0, 0.5);
    aggregate.Setup(MakeBlockSetup(kBlock, true), kRate);

    CTestAudioBuffers in(2, kBlock, false, 1.0f), out(2, kBlock);
    CProcessData block = MakeBlock(in, out);
    for (int i = 0; i < 4; ++i)
        aggregate.ProcessNoSilenceCheck(block);
    EXPECT_FLOAT_EQ(out.At(0, kBlock - 1), 0.5f);

    CFilterPropertiesVariations variations;
    variations.Setup(aggregate, 1);
    variations.GetStartValues().GetParamsValues().SetValue(0, 1.0);
    SetParam(variations.GetEndValues(), 0, 0.0);
    // The copy shares the buffers of the plain block and adds variations. The later loop goes back
    // to the plain block, so the bypass has to persist without being sent again.
    CProcessData switching = block;
    switching.variations = &variations;
    aggregate.ProcessNoSilenceCheck(switching);
    // The bypass state flips within the switching block itself, although the audible fade takes
    // several more blocks.
    EXPECT_TRUE(item->lastBypassed);

    // Past the 20 ms fade only the dry input remains.
    for (int i = 0; i < 30; ++i)
        aggregate.ProcessNoSilenceCheck(block);
    // At 48 kHz a fade of 20 ms lasts 960 samples, or 15 blocks of 64. The 30 blocks run above
    // cover 1920 samples, twice that length.
    EXPECT_FLOAT_EQ(out.At(0, kBlock - 1), 1.0f);
    EXPECT_FLOAT_EQ(out.At(1, 0), 1.0f);
}

// Without items the answers are fixed: nothing to process, no tail, and MIDI bypassed. Marking the
// last block as active is enough to ask for processing even without inputs.
TEST(CAggregateFilter, QueriesWithoutItemsAndWithInputs)
{
    CSeriesAggregate empty;
    CProcessData noInputs;
    EXPECT_FALSE(empty.NeedsProcessing(noInputs));
    EXPECT_FALSE(empty.KeepsTailWhenBypassed());
    EXPECT_TRUE(empty.BypassesMIDI());
    empty.SetLastBlockActive(true);
    EXPECT_TRUE(empty.NeedsProcessing(noInputs));

    CSeriesAggregate aggregate;
    aggregate.AddFilter(new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}}), true);
    aggregate.Setup(MakeBlockSetup(kBlock), kRate);
    EXPECT_FALSE(aggregate.NeedsProcessing(noInputs));
    CTestAudioBuffers silent(2, kBlock), out(2, kBlock);
    // The same aggregate answered false without input streams, so their presence makes the
    // difference here.
    EXPECT_TRUE(aggregate.NeedsProcessing(MakeBlock(silent, out)));
    EXPECT_EQ(aggregate.GetDSPState(), nullptr);
    EXPECT_EQ(aggregate.GetOutputDataSync(), nullptr);
    EXPECT_FALSE(aggregate.GetReservedFlag());
    EXPECT_EQ(aggregate.GetReservedValue(), -1);
}

// Until a configuration is set explicitly, added items widen the main one, here from 1 to 2
// channels. After SetIOConfiguration the four-channel item no longer changes it.
TEST(CAggregateFilter, CurrentConfigurationFallsBackToTheMainOne)
{
    CSeriesAggregate aggregate;
    aggregate.AddFilter(new CRecordingFilter({}, 1), true);
    aggregate.AddFilter(new CRecordingFilter({}, 2), true);
    EXPECT_EQ(aggregate.GetIOConfigurations().GetInputs().GetCount(), 2);
    EXPECT_EQ(aggregate.GetIOConfigurations().GetOutputs().GetCount(), 2);

    aggregate.SetIOConfiguration(CProcessInfo(2)); // alternatives 1/1 and 2/2
    aggregate.AddFilter(new CRecordingFilter({}, 4), true);
    const IProcessInfo& info = aggregate.GetIOConfigurations();
    EXPECT_EQ(info.GetInputs().GetCount(), 2); // no longer widened

    struct Case
    {
        std::int32_t index;
        const IIOConfiguration* expected;
    };
    // Index 0 and 1 select an alternative; -1 and 2 lie outside the list of two and give the main
    // configuration. The comparison is by address, so Setup must hand out the stored objects and
    // not copies.
    const Case cases[] = {
        {-1, &info},
        {0, &info.GetIOConfigurations().GetAt(0)},
        {1, &info.GetIOConfigurations().GetAt(1)},
        {2, &info},
    };
    for (const Case& c : cases)
    {
        CProcessSetup setup = MakeBlockSetup(kBlock);
        setup.ioConfigurationIndex = c.index;
        aggregate.Setup(setup, kRate);
        EXPECT_EQ(&aggregate.GetCurrentIOConfiguration(), c.expected) << c.index;
    }
}

// The copy must not refer to anything in its source. The source is deleted before the copy is
// first used, so a leftover pointer would lead to freed memory.
TEST(CAggregateFilter, CopyProcessesLikeItsSourceAndOutlivesIt)
{
    auto* source = new CSeriesAggregate;
    source->AddFilter(new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}, {"Tone", 0.0, 1.0, 0.0}}), true);
    source->AddParam(RealParam("Amount", 0.0, 100.0, 100.0)); // 0
    source->MapItemParam(0, 0, 0.005, 0.0);
    source->ExposeItemParam(1);                                // 1: the item's own description
    source->AddEnableParam("Enabled", true);                   // 2
    // A prefixed name needs a description of its own, unlike the plain exposure above, which
    // borrows the item's. Both kinds must survive copying.
    source->ExposeItemParamWithPrefix(1, "Copy ", nullptr, nullptr); // 3

    std::unique_ptr<CSeriesAggregate> copy(dynamic_cast<CSeriesAggregate*>(source->Clone()));
    delete source;

    const char* expected[] = {"Amount", "Tone", "Enabled", "Copy Tone"};
    ASSERT_EQ(copy->GetInputParamsInfo().GetCount(), 4);
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_STREQ(copy->GetInputParamsInfo().GetAt(i).GetName(), expected[i]);
    const IFilter* copiedItem = copy->GetItem(0).GetFilter();
    // The borrowed description has to be bound again to the copied item; an address inside the old
    // item would be dangling by now.
    EXPECT_EQ(&copy->GetInputParamsInfo().GetAt(1), &copiedItem->GetInputParamsInfo().GetAt(1));

    copy->Setup(MakeBlockSetup(kBlock, true), kRate);
    CTestAudioBuffers in(2, kBlock, false, 1.0f), out(2, kBlock);
    copy->ProcessNoSilenceCheck(MakeBlock(in, out));
    // The default of "Amount" gives 100 * 0.005 = 0.5 as gain, and it already applies to the very
    // first sample.
    EXPECT_FLOAT_EQ(out.At(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(out.At(1, kBlock - 1), 0.5f);
}

// A copied item's bypass manager drives the copy's own filter, even before the copy's
// first set-up and after its source is gone.
TEST(CAggregateFilter, CopiedSwitchableItemRunsItsOwnFilterBeforeItsSetup)
{
    auto* source = new CSeriesAggregate;
    auto* sourceItem = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}});
    source->AddFilter(sourceItem, true);
    source->AddEnableParam("Enabled", true);
    source->SetItemParamConstant(0, 0.5);
    source->Setup(MakeBlockSetup(kBlock, true), kRate);

    std::unique_ptr<CSeriesAggregate> copy(dynamic_cast<CSeriesAggregate*>(source->Clone()));
    ASSERT_NE(copy, nullptr);
    auto* copiedItem = dynamic_cast<CRecordingFilter*>(copy->GetItem(0).GetFilter());
    ASSERT_NE(copiedItem, nullptr);
    ASSERT_NE(copiedItem, sourceItem);
    // The two gains are set apart after copying. With an input of 1 the copy must give 0.25; a
    // result of 4 would mean that it still runs the source's filter.
    copiedItem->gain = 0.25;
    sourceItem->gain = 4.0;

    CTestAudioBuffers in(2, kBlock, false, 1.0f), out(2, kBlock);
    copy->ProcessNoSilenceCheck(MakeBlock(in, out));
    EXPECT_FLOAT_EQ(out.At(0, kBlock - 1), 0.25f);

    delete source;
    // The second run repeats the check with the source gone, now on the other channel.
    copy->ProcessNoSilenceCheck(MakeBlock(in, out));
    EXPECT_FLOAT_EQ(out.At(1, kBlock - 1), 0.25f);
}

// Covers a switchable item and one with a predicate, both following "Amount", so that the
// distribution, the mapping and the bypass handling all run while allocations are counted.
TEST(CAggregateFilter, DistributionAndBlockVariationsAllocateNothing)
{
    CSeriesAggregate aggregate;
    auto* first = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}, {"Tone", 0.0, 1.0, 0.0}}, 2, 1);
    auto* second = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}});
    // Recording stores each delivery in a growing list, which would allocate and hide what the
    // aggregate does.
    first->record = false;
    second->record = false;
    aggregate.AddFilter(first, true);
    aggregate.AddEnableParam("Enabled", true);
    aggregate.AddParam(RealParam("Amount", 0.0, 100.0, 50.0));
    aggregate.MapItemParam(0, 1, 0.01, 0.0);
    aggregate.AddFilter(second, true);
    aggregate.SetItemActivation(1, [](double v) { return v > 10.0; });
    // The same aggregate parameter may feed several items with different scales. The values used
    // here, 40 and 60, stay above 10 and keep this item active.
    aggregate.MapItemParam(0, 1, 0.02, 0.0);
    aggregate.Setup(MakeBlockSetup(kBlock, true), kRate);

    auto in = MakeInput(aggregate);
    SetParam(*in, 0, 1.0);
    SetParam(*in, 1, 40.0);
    CFilterPropertiesVariations variations;
    variations.Setup(aggregate, 1);
    SetParam(variations.GetEndValues(), 1, 60.0);
    auto& list = variations.GetVariations(kParamsKind).GetVector();
    list.SetSize(1);
    list[0].SetCount(2);
    list[0].SetValue(0, 0.0);
    list[0].SetValue(1, 0.25);
    CTestAudioBuffers input(2, kBlock, false, 1.0f), output(2, kBlock);
    CProcessData block = MakeBlock(input, output);
    block.variations = &variations;
    // One round runs before the counter exists, so that work done only the first time after Setup
    // is not counted.
    aggregate.SetInputParams(*in);
    aggregate.ProcessNoSilenceCheck(block);

    Corvel::Test::CAllocationCounter counter;
    for (int i = 0; i < 3; ++i)
    {
        aggregate.SetInputParams(*in);
        aggregate.ProcessNoSilenceCheck(block);
        aggregate.Process(block);
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

// An exposed curve stays the item's object; the aggregate lists its address. The change flag moves
// over instead of being copied, so a change is reported once and the item's flag is free for the
// next one.
TEST(CAggregateFilter, OutputCurvesAreBorrowedAndTheirFlagsTakenOver)
{
    CSeriesAggregate aggregate;
    auto* item = new CRecordingFilter({}, 2, 0, 1);
    aggregate.AddFilter(item, true);
    // The item has one curve, so index 1 is refused with -1 and adds no entry: the valid call
    // below still gets index 0.
    EXPECT_EQ(aggregate.ExposeItemOutputCurve(1), -1);
    item->curveChanges.GetAt(0).SetDirty();
    ASSERT_EQ(aggregate.ExposeItemOutputCurve(0), 0);
    EXPECT_EQ(&aggregate.GetOutputCurvesInfo().GetAt(0), &item->GetOutputCurvesInfo().GetAt(0));
    EXPECT_EQ(&aggregate.GetOutputCurvesValues().GetValue(0), &item->firstCurve);
    EXPECT_TRUE(aggregate.GetOutputCurvesChanges().GetAt(0).IsDirty());
    EXPECT_FALSE(item->curveChanges.GetAt(0).IsDirty());

    DataModel::Objects::CCurveInfo own("Total");
    // The aggregate refers to the default function inside this local object, so the object must
    // live as long as the curve is read.
    ASSERT_EQ(aggregate.AddOutputCurve(own), 1);
    EXPECT_EQ(&aggregate.GetOutputCurvesValues().GetValue(1), &own.GetDefaultFunction());
    EXPECT_STREQ(aggregate.GetOutputCurvesInfo().GetAt(1).GetName(), "Total");
    EXPECT_TRUE(aggregate.GetOutputCurvesChanges().GetAt(1).IsDirty());

    // Both flags are lowered first, so that any flag found raised after the refresh was set by the
    // refresh.
    aggregate.GetOutputCurvesChanges().GetAt(0).ClearDirty();
    aggregate.GetOutputCurvesChanges().GetAt(1).ClearDirty();
    Math::CConstantFunction replacement(2.0);
    item->curveValues.SetValue(0, replacement);
    item->curveChanges.GetAt(0).SetDirty();
    // The aggregate does not see the item's new curve object until this call fetches its address
    // and takes over the flag.
    aggregate.RefreshOutputObjects();
    EXPECT_EQ(&aggregate.GetOutputCurvesValues().GetValue(0), &replacement);
    EXPECT_TRUE(aggregate.GetOutputCurvesChanges().GetAt(0).IsDirty());
    EXPECT_FALSE(item->curveChanges.GetAt(0).IsDirty());
    // The aggregate's own curve is left alone.
    EXPECT_EQ(&aggregate.GetOutputCurvesValues().GetValue(1), &own.GetDefaultFunction());
    EXPECT_FALSE(aggregate.GetOutputCurvesChanges().GetAt(1).IsDirty());
}

// Property 1 of the item becomes property 0 of the aggregate. Index 2 is beyond the item's two
// properties and is refused with -1.
TEST(CAggregateFilter, ExposedCustomPropertyReachesTheItemAsTheSameHolder)
{
    CSeriesAggregate aggregate;
    auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}}, 2, 0, 0, 2);
    aggregate.AddFilter(item, true);
    ASSERT_EQ(aggregate.ExposeItemCustomProperty(1), 0);
    EXPECT_EQ(aggregate.ExposeItemCustomProperty(2), -1);
    EXPECT_EQ(&aggregate.GetInputCustomPropertiesInfo().GetAt(0), &item->GetInputCustomPropertiesInfo().GetAt(1));
    aggregate.Setup(MakeBlockSetup(kBlock), kRate);

    auto in = MakeInput(aggregate);
    in->GetDirtyFlags(kCustomPropertiesKind).GetAt(0).SetDirty();
    aggregate.SetInputParams(*in);
    ASSERT_EQ(item->received.size(), 1u);
    ASSERT_EQ(item->received[0].customItems.size(), 2u);
    // The item is given the very holder that lies in the input, not a copy, so the input must
    // outlive the item's use of it. Property 0 is not exposed and comes from a different holder.
    EXPECT_EQ(item->received[0].customItems[1], &in->GetCustomProperties().GetValue(0));
    EXPECT_NE(item->received[0].customItems[0], item->received[0].customItems[1]);
    EXPECT_EQ(item->received[0].customFlags, (std::vector<bool>{true, true})); // own one forced after set-up
}

} // namespace
} // namespace Corvel::Audio::DSP

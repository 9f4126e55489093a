/*
 * Exercises the calls that assemble an aggregate's parameter list: adding, mapping, exposing and
 * reserving parameters, fixing constants, and giving an item an enable parameter. Building calls
 * without an item index act on the filter added last, and they answer an index, or -1 when
 * refused. Tests that check routing then call Setup, flag single aggregate parameters with
 * SetParam and read what the recording item received. The raw item pointer is kept after AddFilter
 * for that purpose.
 */
#include "Audio/DSP/CAggregateFilter.h"

#include "Audio/DSP/CFilterProperties.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Tests/Audio/DSP/AggregateTestFilters.h"
#include "Tests/Audio/DSP/ProcessSetupSupport.h"
#include "Tests/DataModel/MetadataTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace Corvel::Audio::DSP {
namespace {

using DataModel::Objects::CMTSharedMetadata;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamReal;
using TestSupport::CRecordingFilter;
using TestSupport::CSeriesAggregate;
using TestSupport::MakeBlockSetup;
using TestSupport::MakeInput;
using TestSupport::SetParam;

constexpr double kBuilderRate = 44100.0;
constexpr std::int32_t kBuilderBlock = 32;

// The range of -100 to 100 is wide enough for all values the tests send through these parameters.
CParamInfo RealParam(const char* name, double defaultValue = 0.0)
{
    return CParamInfo(kParamReal, name, nullptr, nullptr, nullptr, -100.0, 100.0, defaultValue);
}

// ValueToText hands back an array that the caller must free with delete[], so the text is copied
// into a string first. A null result becomes an empty string.
std::string TextOf(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(text, value);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

TEST(CAggregateFilterBuilder, EnableParameterRules)
{
    CMTSharedMetadata metadata;
    metadata.AddLockedParam(false);

    CSeriesAggregate empty;
    // There is no item yet to switch, so the call is refused and no parameter is left behind.
    EXPECT_EQ(empty.AddEnableParam("Enabled", true), -1);
    EXPECT_EQ(empty.GetInputParamsInfo().GetCount(), 0);

    CSeriesAggregate aggregate;
    aggregate.AddFilter(new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}}), true);
    // The answer 0 is the index of the new aggregate parameter, which the item then stores as
    // activationParam.
    ASSERT_EQ(aggregate.AddEnableParam("Body Enabled", false, &metadata), 0);
    EXPECT_EQ(aggregate.AddEnableParam("Again", true), -1);
    // Comes too late: the item already follows its enable parameter, so neither the predicate nor
    // the index is replaced.
    aggregate.SetItemActivation(0, [](double) { return true; });
    EXPECT_EQ(aggregate.GetInputParamsInfo().GetCount(), 1);
    EXPECT_EQ(aggregate.GetItem(0).activationParam, 0);
    EXPECT_FALSE(aggregate.GetItem(0).activationPredicate);
    EXPECT_NE(aggregate.GetItem(0).bypassManager, nullptr);

    const IConstParamInfo& info = aggregate.GetInputParamsInfo().GetAt(0);
    EXPECT_STREQ(info.GetName(), "Body Enabled");
    EXPECT_EQ(info.GetValueType(), DataModel::Objects::kParamBoolean);
    EXPECT_EQ(info.GetMinValue(), 0.0);
    EXPECT_EQ(info.GetMaxValue(), 1.0);
    // The default comes from the false passed to AddEnableParam.
    EXPECT_EQ(info.GetDefaultValue(), 0.0);
    EXPECT_EQ(TextOf(info, 0.0), "Off");
    EXPECT_EQ(TextOf(info, 1.0), "On");
    EXPECT_EQ(Corvel::Test::ReadMetadataParam(info, "locked"), 0.0);

    // A predicate set first keeps the item from getting an enable parameter.
    CSeriesAggregate switched;
    switched.AddFilter(new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}}), true);
    // Parameter 3 does not exist here, yet the index is stored. The refused AddEnableParam below
    // leaves both that index and the empty parameter list alone.
    switched.SetItemActivation(3, [](double v) { return v == 2.0; });
    EXPECT_EQ(switched.AddEnableParam("Enabled", true), -1);
    EXPECT_EQ(switched.GetItem(0).activationParam, 3);
    EXPECT_EQ(switched.GetInputParamsInfo().GetCount(), 0);
}

TEST(CAggregateFilterBuilder, MappingMayNameAParameterCreatedLater)
{
    CSeriesAggregate aggregate;
    auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}});
    aggregate.AddFilter(item, true);
    // Item parameter 0 is to follow aggregate parameter 1 as value * 2 + 0.5. The answer is the
    // aggregate index, although no aggregate parameter exists yet.
    EXPECT_EQ(aggregate.MapItemParam(0, 1, 2.0, 0.5), 1);
    EXPECT_EQ(aggregate.MapItemParam(1, 1, 2.0, 0.5), -1); // no such item parameter
    ASSERT_EQ(aggregate.AddParam(RealParam("A")), 0);
    ASSERT_EQ(aggregate.AddParam(RealParam("B")), 1);
    aggregate.Setup(MakeBlockSetup(kBuilderBlock), kBuilderRate);

    auto onlyA = MakeInput(aggregate);
    // Parameter A feeds nothing, so its flag must not cause a call to the item.
    SetParam(*onlyA, 0, 9.0);
    aggregate.SetInputParams(*onlyA);
    EXPECT_TRUE(item->received.empty());

    auto onlyB = MakeInput(aggregate);
    SetParam(*onlyB, 1, 3.0);
    aggregate.SetInputParams(*onlyB);
    ASSERT_EQ(item->received.size(), 1u);
    // 3 * 2 + 0.5 = 6.5. The item's own maximum of 1 does not limit the mapped value.
    EXPECT_EQ(item->received[0].values[0], 6.5);
}

TEST(CAggregateFilterBuilder, ConstantsAnswerTheItemIndex)
{
    CSeriesAggregate empty;
    EXPECT_EQ(empty.SetItemParamConstant(0, 1.0), -1);

    CSeriesAggregate aggregate;
    aggregate.AddFilter(new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}}), true);
    auto* item = new CRecordingFilter({{"Gain", 0.0, 10.0, 1.0}, {"Frequency", 20.0, 20000.0, 1000.0}});
    aggregate.AddFilter(item, true);
    // The item added last has parameters 0 and 1, so 2 is refused. The next call answers 1, the
    // position of the item in the aggregate and not that of the parameter.
    EXPECT_EQ(aggregate.SetItemParamConstant(2, 1.0), -1);
    EXPECT_EQ(aggregate.SetItemParamConstant(1, 6210.0), 1);
    aggregate.AddParam(RealParam("Amount"));
    // On its own this mapping would turn 100 into 7; the constant set next replaces that value.
    aggregate.MapItemParam(0, 0, 0.07, 0.0);
    // A mapped parameter made constant keeps following its aggregate parameter's flag.
    EXPECT_EQ(aggregate.SetItemParamConstant(0, 5.0), 1);
    aggregate.Setup(MakeBlockSetup(kBuilderBlock), kBuilderRate);

    auto in = MakeInput(aggregate);
    SetParam(*in, 0, 100.0);
    aggregate.SetInputParams(*in);
    // The same set is applied twice and the second delivery is examined: parameter 0 is flagged
    // through its aggregate parameter, while the plain constant 6210 arrives unflagged.
    aggregate.SetInputParams(*in);
    ASSERT_EQ(item->received.size(), 2u);
    EXPECT_EQ(item->received[1].values, (std::vector<double>{5.0, 6210.0}));
    EXPECT_EQ(item->received[1].flags, (std::vector<bool>{true, false}));
}

TEST(CAggregateFilterBuilder, PrefixedExposureRenamesAnOwnCopy)
{
    CSeriesAggregate aggregate;
    auto* body = new CRecordingFilter({{"Thickness", 0.0, 1.0, 0.5}, {"Depth", 0.0, 1.0, 0.5}, {"Size", 0.0, 1.0, 0.5}});
    aggregate.AddFilter(body, true);
    ASSERT_EQ(aggregate.ExposeItemParamWithPrefix(0, "Body ", nullptr, nullptr), 0);
    ASSERT_EQ(aggregate.ExposeItemParamWithPrefix(1, nullptr, " (ms)", nullptr), 1);
    // The item has parameters 0 to 2, and the aggregate only item 0. An index outside either
    // range, negative ones included, is refused without adding a parameter, as the count of 3
    // further down confirms.
    EXPECT_EQ(aggregate.ExposeItemParamWithPrefix(3, "Body ", nullptr, nullptr), -1);
    EXPECT_EQ(aggregate.ExposeItemParamWithPrefixAt(1, 0, "Body ", nullptr, nullptr), -1);
    EXPECT_EQ(aggregate.ExposeItemParamWithPrefixAt(-1, 0, "Body ", nullptr, nullptr), -1);
    EXPECT_EQ(aggregate.ExposeItemParamAt(4, 0), -1);

    EXPECT_STREQ(aggregate.GetInputParamsInfo().GetAt(0).GetName(), "Body Thickness");
    EXPECT_STREQ(aggregate.GetInputParamsInfo().GetAt(1).GetName(), "Depth (ms)");
    // The item keeps its plain name, so the prefix went into a separate description; the differing
    // addresses say the same.
    EXPECT_STREQ(body->GetInputParamsInfo().GetAt(0).GetName(), "Thickness");
    EXPECT_NE(&aggregate.GetInputParamsInfo().GetAt(0), &body->GetInputParamsInfo().GetAt(0));

    // An item that is no longer the last one can still be exposed.
    aggregate.AddFilter(new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}}), true);
    // The first argument picks the item and the second its parameter; the answer 2 is the new
    // aggregate index.
    ASSERT_EQ(aggregate.ExposeItemParamWithPrefixAt(0, 2, "Body ", nullptr, nullptr), 2);
    EXPECT_STREQ(aggregate.GetInputParamsInfo().GetAt(2).GetName(), "Body Size");
    EXPECT_EQ(aggregate.GetInputParamsInfo().GetCount(), 3);

    aggregate.Setup(MakeBlockSetup(kBuilderBlock), kBuilderRate);
    auto in = MakeInput(aggregate);
    SetParam(*in, 0, 0.1);
    SetParam(*in, 2, 0.3);
    aggregate.SetInputParams(*in);
    // Two flagged parameters reach the item in a single call. Aggregate parameter 2 still leads to
    // the first item although another filter was added before it was exposed.
    ASSERT_EQ(body->received.size(), 1u);
    EXPECT_EQ(body->received[0].values[0], 0.1);
    EXPECT_EQ(body->received[0].values[2], 0.3);
}

TEST(CAggregateFilterBuilder, ExposingAllShowsItemDescriptionsUnlessDecorated)
{
    CMTSharedMetadata locked;
    locked.AddLockedParam(false);
    CMTSharedMetadata slope;
    slope.AddMaxSlopeParam(1250.0);

    CSeriesAggregate plain;
    auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}, {"Tone", 0.0, 1.0, 0.0}});
    plain.AddFilter(item, true);
    // The answer is the index of the last parameter exposed, so two parameters give 1.
    ASSERT_EQ(plain.ExposeAllItemParams(), 1);
    // Without a prefix, suffix or metadata the aggregate lists the item's own description object,
    // so the later renaming through the item shows up in both.
    EXPECT_EQ(&plain.GetInputParamsInfo().GetAt(0), &item->GetInputParamsInfo().GetAt(0));
    item->ParamInfo(0).SetName("Level");
    EXPECT_STREQ(plain.GetInputParamsInfo().GetAt(0).GetName(), "Level");

    CSeriesAggregate decorated;
    auto* other = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}, {"Tone", 0.0, 1.0, 0.0}});
    other->ParamInfo(1).SetMetadata(&slope);
    decorated.AddFilter(other, true);
    // Metadata alone is enough to require copies: the names stay equal, but the addresses differ.
    ASSERT_EQ(decorated.ExposeAllItemParams(nullptr, nullptr, &locked), 1);
    for (std::int32_t i = 0; i < 2; ++i)
    {
        const IConstParamInfo& exposed = decorated.GetInputParamsInfo().GetAt(i);
        EXPECT_NE(&exposed, &other->GetInputParamsInfo().GetAt(i));
        EXPECT_STREQ(exposed.GetName(), other->GetInputParamsInfo().GetAt(i).GetName());
        EXPECT_EQ(Corvel::Test::ReadMetadataParam(exposed, "locked"), 0.0);
    }
    // The item's own metadata is kept behind the given one.
    EXPECT_EQ(Corvel::Test::ReadMetadataParam(decorated.GetInputParamsInfo().GetAt(1), "max_slope"), 1250.0);
    // NaN stands for an entry that is absent. The item's description did not gain the locked
    // entry, so the metadata was combined in the copy only.
    EXPECT_TRUE(std::isnan(Corvel::Test::ReadMetadataParam(other->GetInputParamsInfo().GetAt(1), "locked")));

    CSeriesAggregate none;
    // With no parameters there is no last index to answer, hence -1.
    none.AddFilter(new CRecordingFilter({}), true);
    EXPECT_EQ(none.ExposeAllItemParams(), -1);
    EXPECT_EQ(none.GetInputParamsInfo().GetCount(), 0);
}

TEST(CAggregateFilterBuilder, ExposingTwiceFeedsOnlyFromTheSecond)
{
    CSeriesAggregate aggregate;
    auto* item = new CRecordingFilter({{"Gain", 0.0, 1.0, 1.0}});
    aggregate.AddFilter(item, true);
    ASSERT_EQ(aggregate.ExposeItemParam(0), 0);
    // Adds a second aggregate parameter and moves the item's source to it. Parameter 0 stays in
    // the list but no longer leads anywhere, so flagging it produces no call.
    ASSERT_EQ(aggregate.ExposeItemParam(0), 1);
    aggregate.Setup(MakeBlockSetup(kBuilderBlock), kBuilderRate);

    auto first = MakeInput(aggregate);
    SetParam(*first, 0, 0.3);
    aggregate.SetInputParams(*first);
    EXPECT_TRUE(item->received.empty());

    auto second = MakeInput(aggregate);
    SetParam(*second, 1, 0.6);
    aggregate.SetInputParams(*second);
    ASSERT_EQ(item->received.size(), 1u);
    EXPECT_EQ(item->received[0].values[0], 0.6);
}

TEST(CAggregateFilterBuilder, ReservingParametersNeverChangesThem)
{
    CSeriesAggregate aggregate;
    aggregate.AddParam(RealParam("First", 1.0));
    aggregate.AddParam(RealParam("Second", 2.0));
    // Asking for fewer than the two present must not shorten the list; asking for 8 must not
    // lengthen the visible count either.
    aggregate.ReserveParams(1);
    ASSERT_EQ(aggregate.GetInputParamsInfo().GetCount(), 2);
    aggregate.ReserveParams(8);
    EXPECT_EQ(aggregate.GetInputParamsInfo().GetCount(), 2);
    aggregate.AddParam(RealParam("Third", 3.0));
    const char* names[] = {"First", "Second", "Third"};
    for (std::int32_t i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(aggregate.GetInputParamsInfo().GetAt(i).GetName(), names[i]);
        // Defaults were chosen as position plus one, so a swapped or overwritten entry would show.
        EXPECT_EQ(aggregate.GetInputParamsInfo().GetAt(i).GetDefaultValue(), 1.0 + i);
    }
}

} // namespace
} // namespace Corvel::Audio::DSP

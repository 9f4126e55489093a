/*
 * Assembles a two-level filter chain, an inner pickup chain inside an outer product chain, and
 * checks the wiring rather than the sound. A value set on the outer chain travels through an
 * exposed parameter to the inner chain, and from there to mapped item parameters and to the
 * activation predicates that decide which items are bypassed. The builder calls are
 * order-dependent: calls on an item apply to the filter added last, unless an item index is given,
 * and parameter indices follow the order of creation. The tests check names and metadata of the
 * resulting parameters, the bypass flags for selected values, and that blocks allocate nothing
 * while stages switch.
 */
#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterChain.h"
#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CFilterPropertiesVariations.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/CGain.h"
#include "Audio/DSP/Filters/CHighShelfMonoQuadFilter.h"
#include "Audio/DSP/Filters/CLevel.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/ObjectMetadataHelpers.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"
#include "Tests/Support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>

namespace Corvel::Audio::DSP {
namespace {

using DataModel::Objects::CEnumToText;
using DataModel::Objects::CMTSharedMetadata;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamInteger;
using DataModel::Objects::kParamReal;
using Filters::CGain;
using Filters::CHighShelfMonoQuadFilter;
using Filters::CLevel;

// A chain whose items the test may inspect.
class CInspectableChain : public CFilterChain
{
public:
    using CFilterChain::CFilterChain;
    using CAggregateFilter::GetItem;
    using CAggregateFilter::GetItemCount;
};

// Stands in for a product filter not built yet: a two-channel pass-through with that
// filter's parameter list.
class CStandInFilter : public CBaseCoreDSPFilter
{
public:
    // Copies the given descriptions into the parameter list inherited from the base class; the
    // list is sized once before it is filled. Their position in the braces becomes the item
    // parameter index that the builder calls use.
    explicit CStandInFilter(std::initializer_list<CParamInfo> params)
        : m_ProcessInfo(2)
    {
        m_InputParamsInfo.GetVector().SetSize(static_cast<std::int32_t>(params.size()));
        std::int32_t k = 0;
        for (const CParamInfo& param : params)
            m_InputParamsInfo.GetVector()[k++] = param;
    }

    // Relies on the implicit copy constructor, so the parameter list and the channel configuration
    // are copied along. The caller owns the result.
    IFilter* Clone() const override { return new CStandInFilter(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override
    {
        static const CFilterProductInfo info("Ferrand Audio", "Stand-in");
        return info;
    }
    const IProcessInfo& GetIOConfigurations() const override { return m_ProcessInfo; }

private:
    CProcessInfo m_ProcessInfo;
};

// Shortens the descriptions below; the two null pointers after the unit mean that these parameters
// bring no text conversion and rely on the default handling.
CParamInfo Real(const char* name, const char* unit, double minimum, double maximum, double byDefault)
{
    return CParamInfo(kParamReal, name, unit, nullptr, nullptr, minimum, maximum, byDefault);
}

CStandInFilter* NewSimpleEQStandIn()
{
    // Only the positions of the equaliser's parameters matter here.
    return new CStandInFilter({Real("EQ 0", nullptr, 0, 1, 0), Real("EQ 1", nullptr, 0, 1, 0),
                               Real("EQ 2", nullptr, 0, 1, 0), Real("EQ 3", nullptr, 0, 1, 0),
                               Real("P1 Frequency", "Hz", 10, 20000, 100), Real("P1 Bandwidth", nullptr, 0.1, 4, 1),
                               Real("P1 Gain", "dB", -24, 24, 0), Real("EQ 7", nullptr, 0, 1, 0),
                               Real("EQ 8", nullptr, 0, 1, 0), Real("EQ 9", nullptr, 0, 1, 0),
                               Real("EQ 10", nullptr, 0, 1, 0), Real("EQ 11", nullptr, 0, 1, 0),
                               Real("EQ 12", nullptr, 0, 1, 0), Real("HS Frequency", "Hz", 10, 20000, 8000),
                               Real("HS Gain", "dB", -24, 24, 0)});
}

// Index 1, the mix, is driven by the chain's "Amount", while 0, 2 and 3 are exposed to the user.
// Changing the order here would silently redirect those calls.
CStandInFilter* NewPickupSimStandIn()
{
    return new CStandInFilter({CParamInfo(kParamInteger, "Pickup To", nullptr, nullptr, nullptr, 0, 28, 0),
                               Real("Pickup Mix", "%", 0, 100, 100), Real("Custom X", "%", 0, 100, 50),
                               Real("Custom Y", "%", 0, 100, 50)});
}

CStandInFilter* NewBodyCombStandIn()
{
    return new CStandInFilter({Real("Thickness", "mm", 10, 100, 10), Real("Amount", "%", 0, 100, 0),
                               CParamInfo(kParamBoolean, "Phase", nullptr, nullptr, new CEnumToText("Off;On"), 0, 1, 0)});
}

CStandInFilter* NewToneStandIn() { return new CStandInFilter({Real("Tone", nullptr, 0, 10, 10)}); }

// Returns an unowned pointer meant to go straight into AddFilter, which makes the chain its owner.
CGain* NewGain(double minimum, double maximum)
{
    CGain::CSettings settings;
    settings.channels = 2;
    settings.minGain = minimum;
    settings.maxGain = maximum;
    settings.format = "%+.2f";
    return new CGain(settings);
}

// Captures the value by copy, so the predicate can outlive this call. Exact comparison works
// because it is used with small whole numbers, which a double holds exactly.
CAggregateFilter::ActivationPredicate Equals(double value)
{
    return [value](double v) { return v == value; };
}

// The product's chain, assembled with the builder calls in the product's order. Each call
// that creates a parameter is checked against the index the order gives it.
struct CProductChain
{
    // Many builder calls sit inside EXPECT_EQ, which evaluates its arguments once. Deleting such a
    // check would also delete the parameter and shift the ones after it. ASSERT macros are no
    // option here, since they return from the function and a constructor cannot use them.
    CProductChain()
        : outer(7)
    {
        outer.SetProductInfo(CFilterProductInfo("Ferrand Audio", "Strumfold"));
        outer.SetIOConfiguration(CProcessInfo(2));
        // The entry is added before the address of metadata is passed on with the parameters. The
        // value false is what the first test reads back as 0.0.
        metadata.AddLockedParam(false);
        outer.ReserveParams(14);

        pickup = new CInspectableChain(8);
        // The mappings below name chain parameter 2 long before AddParam creates "Amount" at that
        // index. Inserting another parameter ahead of it would make them follow the wrong one.
        pickup->ReserveParams(3);
        pickup->AddFilter(NewGain(0, 10), true);
        pickup->MapItemParam(0, 2, 0.07, 0);
        EXPECT_EQ(pickup->AddParam(CParamInfo(kParamInteger, "Pickup From", nullptr, nullptr,
                                              new CEnumToText("Humbucker;Single Coil;Single Coil (Bright);Piezo"),
                                              0, 3, 1)),
                  0);
        pickup->AddFilter(new CHighShelfMonoQuadFilter(2), true);
        // Index 0 is the chain's "Pickup From", not a parameter of the shelf. In
        // SetItemParamConstant on the next line, 0 is a parameter of the item.
        pickup->SetItemActivation(0, Equals(0));
        pickup->SetItemParamConstant(0, 6210);
        pickup->MapItemParam(1, 2, 0.055, 0);
        pickup->AddFilter(NewGain(0, 10), true);
        pickup->MapItemParam(0, 2, -0.045, 0);
        pickup->SetItemActivation(0, Equals(0));
        pickup->AddFilter(new CHighShelfMonoQuadFilter(2), true);
        pickup->SetItemActivation(0, Equals(2));
        pickup->SetItemParamConstant(0, 6000);
        pickup->MapItemParam(1, 2, -0.055, 0);
        pickup->AddFilter(NewGain(0, 10), true);
        pickup->MapItemParam(0, 2, 0.01, 0);
        pickup->SetItemActivation(0, Equals(2));
        pickup->AddFilter(NewSimpleEQStandIn(), true);
        pickup->SetItemActivation(0, Equals(3));
        // In the equaliser's list 4, 5 and 6 are the first bell's frequency, bandwidth and gain,
        // and 13 and 14 the high shelf's frequency and gain. With -0.03 and -0.06 as factors, an
        // "Amount" of 100 gives -3 dB and -6 dB.
        pickup->SetItemParamConstant(4, 26);
        pickup->SetItemParamConstant(5, 2);
        pickup->MapItemParam(6, 2, -0.03, 0);
        pickup->SetItemParamConstant(13, 5800);
        pickup->MapItemParam(14, 2, -0.06, 0);
        pickup->AddFilter(NewGain(0, 10), true);
        pickup->MapItemParam(0, 2, 0.02, 0);
        pickup->SetItemActivation(0, Equals(3));
        pickup->AddFilter(NewPickupSimStandIn(), true);
        pickup->MapItemParam(1, 2, 1.0, 0);
        // "Pickup To" is exposed before "Amount" is added, which gives it index 1 and leaves 2 for
        // "Amount", as the mappings require.
        EXPECT_EQ(pickup->ExposeItemParam(0), 1);
        EXPECT_EQ(pickup->AddParam(CParamInfo(kParamReal, "Amount", "%", nullptr, new CParamValueToText("%.0f", false),
                                              0, 100, 100)),
                  2);
        EXPECT_EQ(pickup->ExposeItemParam(2), 3);
        EXPECT_EQ(pickup->ExposeItemParam(3), 4);

        outer.AddFilter(pickup, true);
        EXPECT_EQ(outer.AddEnableParam("Pickup Enabled", true, &metadata), 0);
        // The call returns the index of the last parameter it created: the inner chain's five take
        // outer indices 1 to 5.
        EXPECT_EQ(outer.ExposeAllItemParams(nullptr, nullptr, &metadata), 5);

        // The item index is kept because a parameter of this filter is exposed at the very end,
        // after other filters have been added.
        const std::int32_t body = outer.AddFilter(NewBodyCombStandIn(), true);
        EXPECT_EQ(outer.AddEnableParam("Body Enabled", true, &metadata), 6);
        EXPECT_EQ(outer.ExposeItemParamWithPrefix(0, "Body ", nullptr, &metadata), 7);
        EXPECT_EQ(outer.ExposeItemParamWithPrefix(1, "Body ", nullptr, &metadata), 8);

        outer.AddFilter(new CHighShelfMonoQuadFilter(2), true);
        EXPECT_EQ(outer.AddParam(CParamInfo(kParamReal, "Brightness", "%", nullptr,
                                            new CParamValueToText("%+.0f", false), -100, 100, 0, nullptr, &metadata)),
                  9);
        outer.SetItemParamConstant(0, 3600);
        outer.MapItemParam(1, 9, 0.12, 0);

        outer.AddFilter(NewGain(-20, 20), true);
        EXPECT_EQ(outer.ExposeAllItemParams(nullptr, nullptr, &metadata), 10);

        EXPECT_EQ(outer.AddParam(CParamInfo(kParamReal, "Volume", nullptr, nullptr, new CParamValueToText("%.1f", false),
                                            0, 10, 10, nullptr, &metadata)),
                  11);
        // "Volume" drives two items, this level and the shelf after it. With 0.5 as factor and -5
        // as offset, the shelf gets 0 at volume 10 and -5 at volume 0.
        outer.AddFilter(new CLevel(2), true);
        outer.MapItemParam(0, 11, 10, 0);

        outer.AddFilter(new CHighShelfMonoQuadFilter(2), true);
        outer.SetItemParamConstant(0, 4500);
        outer.MapItemParam(1, 11, 0.5, -5);

        outer.AddFilter(NewToneStandIn(), true);
        EXPECT_EQ(outer.ExposeItemParamWithPrefix(0, nullptr, nullptr, &metadata), 12);
        outer.SetItemActivation(12, [](double v) { return v != 10; });

        // Goes back to the body filter by its index, so "Body Phase" lands at 13, apart from the
        // other body parameters at 6 to 8.
        EXPECT_EQ(outer.ExposeItemParamWithPrefixAt(body, 2, "Body ", nullptr, &metadata), 13);
    }

    // Declared before outer and so destroyed after it: the outer parameters were given the address
    // of this object.
    CMTSharedMetadata metadata;
    CInspectableChain outer;
    CInspectableChain* pickup = nullptr; // owned by outer
};

TEST(CProductChainOrder, ExposesTheFourteenParametersInOrderEachLockable)
{
    CProductChain product;
    const char* const names[] = {"Pickup Enabled", "Pickup From", "Pickup To",  "Amount",        "Custom X",
                                 "Custom Y",       "Body Enabled", "Body Thickness", "Body Amount", "Brightness",
                                 "Gain",           "Volume",       "Tone",        "Body Phase"};
    const auto& params = product.outer.GetInputParamsInfo();
    ASSERT_EQ(params.GetCount(), 14);
    for (std::int32_t i = 0; i < 14; ++i)
    {
        SCOPED_TRACE(std::string("parameter ") + std::to_string(i));
        EXPECT_STREQ(params.GetAt(i).GetName(), names[i]);
        const Runtime::IClonableNamedObjectsFactory* metadata = params.GetAt(i).GetMetadata();
        ASSERT_NE(metadata, nullptr);
        auto* locked = DataModel::GetLockedMetadataParam(metadata);
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(locked->GetValue(), 0.0);
        EXPECT_EQ(locked->GetInfo().GetDefaultValue(), 0.0);
        // The locked parameter is handed back to the factory it was obtained from, once per loop
        // pass, instead of being deleted directly.
        EXPECT_TRUE(metadata->DestroyObject(locked, DataModel::ModelInterfaceIDs::kParam));
    }
    // The exposed copies leave the items' own descriptions as they were.
    EXPECT_STREQ(product.pickup->GetInputParamsInfo().GetAt(0).GetName(), "Pickup From");
    // The inner chain's own parameter was created without metadata. It stays so even though the
    // outer copy carries the lock, which shows that exposing works on a copy.
    EXPECT_EQ(product.pickup->GetInputParamsInfo().GetAt(0).GetMetadata(), nullptr);
}

TEST(CProductChainOrder, PickupFromActivatesExactlyItsTwoCorrectionStages)
{
    CProductChain product;
    CProcessSetup setup;
    setup.maxBlockSize = 256;
    product.outer.Setup(setup, 48000.0);

    struct Case
    {
        double pickupFrom;
        std::set<std::int32_t> active; // inner items with an activation that run
    };
    // The sets follow from the Equals predicates in CProductChain. A value of 1 matches none of
    // them, so the six switchable stages all rest.
    const Case cases[] = {
        {0, {1, 2}},
        {1, {}},
        {2, {3, 4}},
        {3, {5, 6}},
    };
    CFilterProperties values;
    ASSERT_TRUE(values.InitFromFilter(product.outer));
    // Fatal, because the loops below index items up to 7.
    ASSERT_EQ(product.pickup->GetItemCount(), 8);
    for (const Case& c : cases)
    {
        SCOPED_TRACE("Pickup From " + std::to_string(c.pickupFrom));
        // Outer index 1 reaches the inner chain as its parameter 0. The same chain serves all four
        // cases, so stages switched on by one value must also go off again with the next.
        values.GetParamsValues().SetValue(1, c.pickupFrom);
        product.outer.SetInputParams(values);
        for (std::int32_t k : {0, 7})
        {
            EXPECT_EQ(product.pickup->GetItem(k).activationParam, -1) << "item " << k;
            EXPECT_FALSE(product.pickup->GetItem(k).bypassed) << "item " << k;
        }
        // Compares in both directions: for value 2, items 3 and 4 must run and 1, 2, 5 and 6 must
        // be bypassed.
        for (std::int32_t k = 1; k <= 6; ++k)
            EXPECT_EQ(product.pickup->GetItem(k).bypassed, c.active.count(k) == 0) << "item " << k;
    }
}

TEST(CProductChainOrder, ToneAtExactlyTenBypassesTheToneFilter)
{
    CProductChain product;
    CProcessSetup setup;
    setup.maxBlockSize = 256;
    product.outer.Setup(setup, 48000.0);
    CFilterProperties values;
    ASSERT_TRUE(values.InitFromFilter(product.outer));
    // 9.99 lies just beside the switching point and would show a predicate that rounds or uses a
    // tolerance.
    for (double tone : {10.0, 9.99, 0.0})
    {
        values.GetParamsValues().SetValue(12, tone);
        product.outer.SetInputParams(values);
        // Item 6 is the tone filter, the seventh and last one added to the outer chain.
        EXPECT_EQ(product.outer.GetItem(6).bypassed, tone == 10.0) << tone;
    }
}

TEST(CProductChainOrder, BlocksAllocateNothingWhileSwitchingStages)
{
    constexpr std::int32_t n = 256;
    CProductChain product;
    CProcessSetup setup;
    setup.maxBlockSize = n;
    product.outer.Setup(setup, 48000.0);

    CFilterPropertiesVariations variations;
    variations.Setup(product.outer, 1);
    ASSERT_TRUE(variations.Init(product.outer, 1));
    TestSupport::CTestAudioBuffers in(2, n, false, 0.25f), out(2, n), silentIn(2, n);
    CProcessData signal;
    signal.inputs = &in.Streams();
    signal.outputs = &out.Streams();
    signal.sampleCount = n;
    signal.variations = &variations;
    // Copied after the fields of signal are filled in, so both share the output buffers and the
    // block length and differ in input and variations.
    CProcessData silent = signal;
    silent.inputs = &silentIn.Streams();
    silent.variations = nullptr;

    Corvel::Test::CAllocationCounter counter;
    // Eight blocks run through the four pickup values twice. Tone alternates between bypassed and
    // active, so each block changes both switches compared with the one before.
    for (int block = 0; block < 8; ++block)
    {
        auto& end = variations.GetEndValues();
        end.GetParamsValues().SetValue(1, block % 4); // "Pickup From"
        end.GetDirtyFlags(kParamsKind).GetAt(1).SetDirty();
        end.GetParamsValues().SetValue(12, block % 2 == 0 ? 10.0 : 5.0); // "Tone"
        end.GetDirtyFlags(kParamsKind).GetAt(12).SetDirty();
        // The order within a block matters: end values and dirty flags first, then the
        // preparation, then processing, and the copy of the changed values last, before the next
        // block sets new ends.
        variations.PrepareVariations(n, nullptr, nullptr);
        product.outer.ProcessNoSilenceCheck(signal);
        variations.CopyDirtyValues(true);
        product.outer.Process(silent);
    }
    EXPECT_EQ(counter.GetCount(), 0u);
}

} // namespace
} // namespace Corvel::Audio::DSP

/*
 * Builds the whole effect as two nested filter chains: an outer one of seven items, whose first
 * item is an inner chain of eight stages. The constructor runs Build, which adds a filter and then
 * wires its parameters; each wiring call acts on the filter added last unless an item is named.
 * Parameter numbers follow from the order of the add and expose calls, and mappings refer to those
 * numbers, so moving one call can shift what hosts see. The inner chain first corrects for the
 * source pickup, then ends in the simulator.
 */
#include "PluginsFilters/CStrumfold.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Audio/DSP/Filters/CGain.h"
#include "Audio/DSP/Filters/CHighShelfMonoQuadFilter.h"
#include "Audio/DSP/Filters/CLevel.h"
#include "Audio/DSP/Filters/CSimpleEQ.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CMTSharedMetadata.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "PluginsFilters/CBodyCombFilter.h"
#include "PluginsFilters/CGuitarToneFilter.h"
#include "PluginsFilters/CPickupSimFilter.h"

#include <new>

namespace PluginsFilters
{

namespace
{

using Corvel::Audio::DSP::CFilterChain;
using Corvel::Audio::DSP::CFilterProductInfo;
using Corvel::Audio::DSP::CProcessInfo;
using Corvel::Audio::DSP::IFilter;
using Corvel::Audio::DSP::Filters::CGain;
using Corvel::Audio::DSP::Filters::CHighShelfMonoQuadFilter;
using Corvel::Audio::DSP::Filters::CLevel;
using Corvel::Audio::DSP::Filters::CSimpleEQ;
using Corvel::DataModel::Objects::CEnumToText;
using Corvel::DataModel::Objects::CMTSharedMetadata;
using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::CParamValueToText;
using Corvel::DataModel::Objects::kParamInteger;
using Corvel::DataModel::Objects::kParamReal;

constexpr std::int32_t kChannels = 2;

// Inner parameters of the pickup section.
constexpr std::int32_t kSectionPickupFrom = 0;
// Pickup From takes index 0 and the exposed Pickup To index 1, so Amount must be the third
// parameter added in CPickupSection::Build. The mappings there use this index before the parameter
// exists.
constexpr std::int32_t kSectionAmount = 2;

// Equaliser parameters the piezo correction sets.
constexpr std::int32_t kEQP1Frequency = 4;
constexpr std::int32_t kEQP1Bandwidth = 5;
constexpr std::int32_t kEQP1Gain = 6;
constexpr std::int32_t kEQHSFrequency = 13;
constexpr std::int32_t kEQHSGain = 14;

const CFilterProductInfo& GetStrumfoldProductInfo()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const CFilterProductInfo info(Corvel::Audio::DSP::Filters::kBuiltInFilterVendor, "Strumfold",
                                         "1.3", Corvel::Audio::DSP::Filters::kBuiltInFilterCopyright, "",
                                         Corvel::Audio::DSP::Filters::kBuiltInFilterCategory, "");
    return info;
}

CParamInfo MakeReal(const char* name, const char* unit, double minimum, double maximum, double defaultValue,
                    const char* format)
{
    return CParamInfo(kParamReal, name, unit, "",
                      new (std::nothrow) CParamValueToText(format, false, "{value}"), minimum, maximum,
                      defaultValue);
}

CGain* MakeGain(double minimum, double maximum)
{
    CGain::CSettings settings;
    settings.channels = kChannels;
    settings.minGain = minimum;
    settings.maxGain = maximum;
    settings.format = "%+.2f";
    return new CGain(settings);
}

// The correction stages switch on one "Pickup From" value each; compared exactly.
CFilterChain::ActivationPredicate PickupFromIs(double wanted)
{
    // Captures by copy, because the predicate is called after this function has returned. Exact
    // comparison works since Pickup From is an integer parameter and 0, 2 and 3 are exact as
    // doubles.
    return [wanted](double value) { return value == wanted; };
}

// The nested chain of correction stages and the pickup simulator; a named type only so
// that the product chain can look at its stages.
class CPickupSection : public CFilterChain
{
public:
    CPickupSection() : CFilterChain(8) {}
    // IFilter is a virtual base, so this most derived class has to initialise it; without the
    // entry it would be default-constructed instead of copied.
    CPickupSection(const CPickupSection& other) : IFilter(other), CFilterChain(other) {}

    IFilter* Clone() const override
    {
        try
        {
            return new CPickupSection(*this);
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

    bool IsStageBypassed(std::int32_t stage) const
    {
        // The range test comes first, so GetItem is not reached with an index outside the chain.
        return stage >= 0 && stage < GetItemCount() && GetItem(stage).bypassed;
    }

    void Build()
    {
        ReserveParams(3);

        // Without an activation this gain works for every Pickup From value. It follows Amount:
        // 0.07 × 100 = 7 at the default, 0 at Amount 0.
        AddFilter(MakeGain(0.0, 10.0), true);
        MapItemParam(0, kSectionAmount, 0.07, 0.0);

        AddParam(CParamInfo(kParamInteger, "Pickup From", "", "",
                            new (std::nothrow)
                                CEnumToText("Humbucker;Single Coil;Single Coil (Bright);Piezo"),
                            0.0, 3.0, 1.0));

        // This stage and the next run for Humbucker (0) only; at Amount 100 the shelf gets 5.5.
        // Single Coil (1) matches no predicate, so it gets no correction stage.
        AddFilter(new CHighShelfMonoQuadFilter(kChannels), true);
        SetItemActivation(kSectionPickupFrom, PickupFromIs(0.0));
        SetItemParamConstant(0, 6210.0);
        MapItemParam(1, kSectionAmount, 0.055, 0.0);

        AddFilter(MakeGain(0.0, 10.0), true);
        MapItemParam(0, kSectionAmount, -0.045, 0.0);
        SetItemActivation(kSectionPickupFrom, PickupFromIs(0.0));

        // Single Coil (Bright) is value 2: at Amount 100 the shelf gets -5.5 and the gain after it
        // 1.
        AddFilter(new CHighShelfMonoQuadFilter(kChannels), true);
        SetItemActivation(kSectionPickupFrom, PickupFromIs(2.0));
        SetItemParamConstant(0, 6000.0);
        MapItemParam(1, kSectionAmount, -0.055, 0.0);

        AddFilter(MakeGain(0.0, 10.0), true);
        MapItemParam(0, kSectionAmount, 0.01, 0.0);
        SetItemActivation(kSectionPickupFrom, PickupFromIs(2.0));

        // Piezo is value 3: at Amount 100 the P1 gain is -3, the HS gain -6 and the gain stage
        // after it 2.
        AddFilter(new CSimpleEQ(CSimpleEQ::CSettings{kChannels, 3}), true);
        SetItemActivation(kSectionPickupFrom, PickupFromIs(3.0));
        SetItemParamConstant(kEQP1Frequency, 26.0);
        SetItemParamConstant(kEQP1Bandwidth, 2.0);
        MapItemParam(kEQP1Gain, kSectionAmount, -0.03, 0.0);
        SetItemParamConstant(kEQHSFrequency, 5800.0);
        MapItemParam(kEQHSGain, kSectionAmount, -0.06, 0.0);

        AddFilter(MakeGain(0.0, 10.0), true);
        MapItemParam(0, kSectionAmount, 0.02, 0.0);
        SetItemActivation(kSectionPickupFrom, PickupFromIs(3.0));

        AddFilter(new CPickupSimFilter(kChannels), true);
        MapItemParam(CPickupSimFilter::kPickupMixParam, kSectionAmount, 1.0, 0.0);
        ExposeItemParam(CPickupSimFilter::kPickupToParam);

        // Added between the simulator's exposed parameters to land on index 2, as kSectionAmount
        // expects; Custom X and Y then take 3 and 4.
        AddParam(MakeReal("Amount", "%", 0.0, 100.0, 100.0, "%.0f"));

        ExposeItemParam(CPickupSimFilter::kCustomXParam);
        ExposeItemParam(CPickupSimFilter::kCustomYParam);
    }
};

} // namespace

CStrumfold::CStrumfold() : CFilterChain(kItemCount)
{
    Build();
}

CStrumfold::~CStrumfold() = default;

IFilter* CStrumfold::Clone() const
{
    try
    {
        return new CStrumfold();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void CStrumfold::Build()
{
    SetProductInfo(GetStrumfoldProductInfo());
    SetIOConfiguration(CProcessInfo(kChannels));

    // Every host-visible parameter carries it so that a user can lock it against presets.
    CMTSharedMetadata locked;
    locked.AddLockedParam(false);

    ReserveParams(kParamCount);

    auto* section = new CPickupSection();
    section->Build();
    AddFilter(section, true);
    AddEnableParam("Pickup Enabled", true, &locked);
    // The section's five parameters become outer indexes 1 to 5, in the order of kPickupFrom to
    // kCustomY.
    ExposeAllItemParams(nullptr, nullptr, &locked);

    // The item index is kept because the last line of Build returns to this filter after others
    // were added.
    const std::int32_t body = AddFilter(new CBodyCombFilter(kChannels), true);
    AddEnableParam("Body Enabled", true, &locked);
    ExposeItemParamWithPrefix(0, "Body ", nullptr, &locked);
    ExposeItemParamWithPrefix(1, "Body ", nullptr, &locked);

    AddFilter(new CHighShelfMonoQuadFilter(kChannels), true);
    CParamInfo brightness = MakeReal("Brightness", "%", -100.0, 100.0, 0.0, "%+.0f");
    brightness.SetMetadata(&locked);
    AddParam(brightness);
    SetItemParamConstant(0, 3600.0);
    // Brightness of ±100 becomes ±12, and the default 0 stays 0.
    MapItemParam(1, kBrightness, 0.12, 0.0);

    AddFilter(MakeGain(-20.0, 20.0), true);
    ExposeAllItemParams(nullptr, nullptr, &locked);

    CParamInfo volume = MakeReal("Volume", "", 0.0, 10.0, 10.0, "%.1f");
    volume.SetMetadata(&locked);
    AddParam(volume);
    AddFilter(new CLevel(kChannels), true);
    MapItemParam(0, kVolume, 10.0, 0.0);

    AddFilter(new CHighShelfMonoQuadFilter(kChannels), true);
    SetItemParamConstant(0, 4500.0);
    // Volume also drives this shelf: 10 gives 0.5 × 10 - 5 = 0, 5 gives -2.5 and 0 gives -5.
    MapItemParam(1, kVolume, 0.5, -5.0);

    AddFilter(new CGuitarToneFilter(kChannels), true);
    const std::int32_t tone =
        ExposeItemParamWithPrefix(CGuitarToneFilter::kToneParam, nullptr, nullptr, &locked);
    // Tone fully open is no filter at all: the item is bypassed at exactly 10.
    SetItemActivation(tone, [](double value) { return value != 10.0; });

    // Exposed last to get index 13, behind kTone. Next to the other Body parameters it would move
    // every index from kBrightness on.
    ExposeItemParamWithPrefixAt(body, 2, "Body ", nullptr, &locked);
}

const IFilter* CStrumfold::GetItemFilter(std::int32_t item) const
{
    return item >= 0 && item < GetItemCount() ? GetItem(item).GetFilter() : nullptr;
}

bool CStrumfold::IsItemBypassed(std::int32_t item) const
{
    return item >= 0 && item < GetItemCount() && GetItem(item).bypassed;
}

bool CStrumfold::IsPickupStageBypassed(std::int32_t stage) const
{
    // A static_cast cannot go down from a virtual base. The cast also yields null for a null item,
    // so one test covers both cases.
    const auto* section = dynamic_cast<const CPickupSection*>(GetItemFilter(kPickupSectionItem));
    return section != nullptr && section->IsStageBypassed(stage);
}

} // namespace PluginsFilters

/*
 * Builds an equaliser by wiring member filters into the chain base and choosing which of their
 * parameters and curves the chain shows. Both constructors first create the members and then call
 * Build, which adds them in processing order and sizes the total response. That response
 * multiplies the members' linear gain curves and converts the product to decibels. Because it
 * holds plain pointers to curve objects the members may replace, each refresh binds it again and
 * then gathers the members' change flags into one flag for the total curve.
 */
#include "Audio/DSP/Filters/CSimpleEQ.h"

#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Core/CCharString.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CParamValueToText.h"
#include "DataModel/ParamValueFunctions.h"
#include "Math/TFunction.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

using DataModel::Objects::CLogPositionMapper;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::kParamReal;

constexpr double kLog2Of20 = 4.321928094887363;
constexpr double kLog2Of100 = 6.643856189774724;

// Output gain, low cut, low shelf, high shelf, high cut, convolver and analyser.
constexpr std::int32_t kFixedItemCount = 7;

// A function-local static is built on the first call, and the language makes that first
// construction thread-safe, so every instance can share the one object.
const CFilterProductInfo& GetEQProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "EQ", "1.0", kBuiltInFilterCopyright,
                                         "Parametric Equalizer", kBuiltInFilterCategory, "");
    return info;
}

bool IsActive(double value)
{
    // A NaN compares unequal to 0 but must leave the band bypassed.
    return value != 0.0 && !std::isnan(value);
}

CParamValueToText* MakeFrequencyText()
{
    auto* text = new (std::nothrow) CParamValueToText("%.2f", true, "{value}");
    if (text == nullptr)
        return nullptr;
    text->SetSignificantDigits(3);
    text->SetRemoveTrailingZeros(true);
    text->SetSpaceBeforePrefix(true);
    return text;
}

// The bells spread geometrically between 100 Hz and 2000 Hz, both excluded.
double GetDefaultBellFrequency(std::int32_t band, std::int32_t bandCount)
{
    // Works in octaves: log2(100) is the start and log2(20) the span up to 2000 Hz, cut into
    // bandCount + 1 equal steps. Three bands give about 211.5, 447.2 and 945.7 Hz, which two
    // significant digits turn into 210, 450 and 950.
    const double exact = std::exp2(band * kLog2Of20 / (bandCount + 1) + kLog2Of100);
    return DataModel::Objects::RoundToSignificantDigits(2, exact);
}

std::vector<CPeakFilter> MakeBells(std::int32_t channels, std::int32_t count)
{
    std::vector<CPeakFilter> bells;
    if (count <= 0)
        return bells;
    try
    {
        // All bells are copies of one prototype, so they start out with identical state and differ
        // only through the parameters that Build exposes for them.
        const CPeakFilter prototype(CPeakFilter::CSettings{channels});
        bells.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            bells.emplace_back(prototype);
    }
    catch (const std::bad_alloc&)
    {
        // A missing band would shift every later parameter index that callers rely on.
        std::abort();
    }
    return bells;
}

CGain::CSettings MakeGainSettings(std::int32_t channels)
{
    CGain::CSettings settings;
    settings.channels = channels;
    settings.minGain = -40.0;
    settings.maxGain = 40.0;
    settings.format = "%+.1f";
    return settings;
}

CButterworthFilter::CSettings MakeCutSettings(std::int32_t channels)
{
    CButterworthFilter::CSettings settings;
    settings.channels = channels;
    settings.maxOrder = 20;
    return settings;
}

CSpectrumAnalyzer::CSettings MakeAnalyzerSettings(std::int32_t channels)
{
    CSpectrumAnalyzer::CSettings settings;
    settings.channels = channels;
    settings.minFrequency = 20.0;
    settings.maxFrequency = 22000.0;
    settings.minGain = -120.0;
    // One merged spectrum stands for all channels, which is why Build exposes just output curve 0
    // of the analyser.
    settings.mergeChannels = true;
    // A negative phase makes the analyser draw a random one.
    settings.phase = -1.0;
    settings.analyzeOnlyWhenConnected = true;
    return settings;
}

DataModel::Objects::CCurveInfo MakeTotalResponseInfo()
{
    const CParamInfo x(kParamReal, "Freq", "Hz", "", nullptr, 20.0, 22000.0, 0.0);
    const CParamInfo y(kParamReal, "Gain", "dB", "", nullptr, -40.0, 40.0, 0.0);
    return DataModel::Objects::CCurveInfo("Input SimpleEQ", "", x, y, nullptr);
}

} // namespace

CSimpleEQ::CSimpleEQ(const CSettings& settings)
    : CFilterChain((settings.bands > 0 ? settings.bands : 0) + kFixedItemCount)
    , m_OutputGain(MakeGainSettings(settings.channels))
    , m_LowCut(MakeCutSettings(settings.channels))
    , m_LowShelf(settings.channels)
    , m_Bells(MakeBells(settings.channels, settings.bands))
    , m_HighShelf(settings.channels)
    , m_HighCut(MakeCutSettings(settings.channels))
    , m_Convolver(settings.channels)
    , m_Analyzer(MakeAnalyzerSettings(settings.channels))
{
    Build(settings.channels);
}

// IFilter is a virtual base, so this most derived class has to initialise it itself. The chain
// base is sized afresh rather than copied, because a copied chain would refer to the source's
// filters; Build then adds this object's own members.
CSimpleEQ::CSimpleEQ(const CSimpleEQ& other)
    : IFilter(other)
    , CFilterChain(other.GetBandCount() + kFixedItemCount)
    , m_OutputGain(other.m_OutputGain)
    , m_LowCut(other.m_LowCut)
    , m_LowShelf(other.m_LowShelf)
    , m_Bells(other.m_Bells)
    , m_HighShelf(other.m_HighShelf)
    , m_HighCut(other.m_HighCut)
    , m_Convolver(other.m_Convolver)
    , m_Analyzer(other.m_Analyzer)
{
    // The channel count is not kept as a member, so it is read back from the configuration that
    // the source's own Build set.
    Build(other.GetIOConfigurations().GetInputs().GetCount());
}

CSimpleEQ::~CSimpleEQ() = default;

IFilter* CSimpleEQ::Create(const CSettings& settings)
{
    try
    {
        return new CSimpleEQ(settings);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Running out of memory while the bells are copied throws and ends as null here, whereas Create
// builds them through MakeBells, which aborts.
IFilter* CSimpleEQ::Clone() const
{
    try
    {
        return new CSimpleEQ(*this);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void CSimpleEQ::Build(std::int32_t channels)
{
    SetProductInfo(GetEQProductInfo());
    SetIOConfiguration(CProcessInfo(channels > 0 ? channels : 0));
    ReserveParams(18);

    // The chain's own curve is added ahead of those exposed from the bands. Its index is kept
    // because RefreshOutputObjects needs it to flag the curve.
    m_TotalResponseCurve = AddOutputCurve(MakeTotalResponseInfo());
    SetOwnOutputCurveValue(m_TotalResponseCurve, m_TotalResponse);

    // Shared by the shelves and bells; each use stores its own copy.
    CParamInfo frequency(kParamReal, "Frequency", "Hz", "", MakeFrequencyText(), 20.0, 22000.0, 20.0,
                         new (std::nothrow) CLogPositionMapper(kParamReal, 20.0, 22000.0));
    // The bandwidth gets its own clone of the frequency's text formatter, or none when that
    // formatter could not be allocated.
    const DataModel::Objects::IParamValueToText* frequencyText = frequency.GetValueToText();
    CParamInfo bandwidth(kParamReal, "Bandwidth", "Oct", "", frequencyText != nullptr ? frequencyText->Clone() : nullptr,
                         0.01, 10.0, 1.0, new (std::nothrow) CLogPositionMapper(kParamReal, 0.01, 10.0));

    AddFilter(&m_LowCut, false);
    SetItemActivation(ExposeAllItemParams("LC "), IsActive);
    ExposeItemOutputCurve(CButterworthFilter::kGaindBCurve);

    AddFilter(&m_LowShelf, false);
    frequency.SetName("LS Frequency");
    frequency.SetDefaultValue(100.0);
    ExposeItemParam(kShelfFrequencyParam, &frequency);
    SetItemActivation(ExposeItemParamWithPrefix(kShelfGainParam, "LS ", nullptr, nullptr), IsActive);
    ExposeItemOutputCurve(CBiquadFilter::kGaindBCurve);

    const std::int32_t bandCount = GetBandCount();
    for (std::int32_t i = 1; i <= bandCount; ++i)
    {
        char prefix[16];
        // Band 1 becomes "P1 ", giving names such as "P1 Frequency". Even a ten-digit band number
        // needs only 13 bytes with its terminator, so the buffer never truncates.
        std::snprintf(prefix, sizeof prefix, "P%d ", static_cast<int>(i));
        AddFilter(&m_Bells[static_cast<std::size_t>(i - 1)], false);

        Core::CCharString name(prefix);
        name.Append("Frequency");
        frequency.SetName(name.GetString());
        frequency.SetDefaultValue(GetDefaultBellFrequency(i, bandCount));
        ExposeItemParam(CPeakFilter::kFrequencyParam, &frequency);

        name = prefix;
        name.Append("Bandwidth");
        bandwidth.SetName(name.GetString());
        ExposeItemParam(CPeakFilter::kBandwidthParam, &bandwidth);

        SetItemActivation(ExposeItemParamWithPrefix(CPeakFilter::kGainParam, prefix, nullptr, nullptr), IsActive);
        ExposeItemOutputCurve(CBiquadFilter::kGaindBCurve);
    }

    AddFilter(&m_HighShelf, false);
    frequency.SetName("HS Frequency");
    frequency.SetDefaultValue(2000.0);
    ExposeItemParam(kShelfFrequencyParam, &frequency);
    SetItemActivation(ExposeItemParamWithPrefix(kShelfGainParam, "HS ", nullptr, nullptr), IsActive);
    ExposeItemOutputCurve(CBiquadFilter::kGaindBCurve);

    AddFilter(&m_HighCut, false);
    SetItemActivation(ExposeAllItemParams("HC "), IsActive);
    ExposeItemOutputCurve(CButterworthFilter::kGaindBCurve);

    AddFilter(&m_OutputGain, false);
    ExposeAllItemParams();

    // The index is kept because two of the convolver's parameters are exposed only after the
    // analyser's switch, when the convolver is no longer the latest item.
    const std::int32_t convolver = AddFilter(&m_Convolver, false);
    ExposeItemCustomProperty(0);

    AddFilter(&m_Analyzer, false);
    AddEnableParam("Analysis", false);
    ExposeItemOutputCurve(0);

    ExposeItemParamAt(convolver, CConvolver::kMixParam);
    ExposeItemParamAt(convolver, CConvolver::kShiftParam);

    // Sized once, so that refreshes on the audio thread only repoint entries.
    m_TotalGain.SetCount(bandCount + 6);
    m_TotalResponse.SetCount(2);
    BindTotalResponse();
}

void CSimpleEQ::BindTotalResponse() // audio thread
{
    // Yields null when a filter has no curve at that index, so the slot is still written and does
    // not keep a stale pointer from an earlier binding.
    const auto gainOf = [](IFilter& filter, std::int32_t curve) -> const Math::IFunction* {
        const OutputCurvesValues& values = filter.GetOutputCurvesValues();
        return curve < values.GetCount() ? &values.GetValue(curve) : nullptr;
    };
    const std::int32_t bandCount = GetBandCount();
    // The slots follow their own fixed layout, not the processing order. With 3 bells, 0 to 3 hold
    // output gain, low cut, low shelf and convolver, 4 to 6 the bells, 7 the high shelf and 8 the
    // high cut: 9 in all, matching the bandCount + 6 set in Build. The analyser has no slot, as it
    // passes the signal through.
    m_TotalGain.SetAt(0, gainOf(m_OutputGain, 0));
    m_TotalGain.SetAt(1, gainOf(m_LowCut, CButterworthFilter::kGainCurve));
    m_TotalGain.SetAt(2, gainOf(m_LowShelf, CBiquadFilter::kGainCurve));
    m_TotalGain.SetAt(3, gainOf(m_Convolver, CConvolver::kSpectrumCurve));
    for (std::int32_t i = 0; i < bandCount; ++i)
        m_TotalGain.SetAt(4 + i, gainOf(m_Bells[static_cast<std::size_t>(i)], CBiquadFilter::kGainCurve));
    m_TotalGain.SetAt(4 + bandCount, gainOf(m_HighShelf, CBiquadFilter::kGainCurve));
    m_TotalGain.SetAt(5 + bandCount, gainOf(m_HighCut, CButterworthFilter::kGainCurve));
    // The gains are multiplied while linear and converted once at the end: factors of 2 and 0.5
    // give 1, which is 0 dB.
    m_TotalResponse.SetAt(0, &m_TotalGain);
    m_TotalResponse.SetAt(1, &Math::GetTodBFunction());
}

void CSimpleEQ::RefreshOutputObjects() // audio thread
{
    // The base refresh has to come first, since it lets the members swap in new curve objects;
    // binding before it could leave pointers to objects they have just let go.
    CFilterChain::RefreshOutputObjects();
    BindTotalResponse();

    // Every flag is taken, not only the first one found set.
    const auto takeFlag = [](IFilter& filter, std::int32_t curve) {
        OutputChanges& changes = filter.GetOutputCurvesChanges();
        if (curve >= changes.GetCount() || !changes.GetAt(curve).IsDirty())
            return false;
        changes.GetAt(curve).ClearDirty();
        return true;
    };
    // The compound assignments below evaluate their right side even when changed is already true.
    // A short-circuiting || would leave later flags set, and they would report a change again on
    // the next refresh.
    bool changed = takeFlag(m_OutputGain, 0);
    changed |= takeFlag(m_LowCut, CButterworthFilter::kGainCurve);
    changed |= takeFlag(m_LowShelf, CBiquadFilter::kGainCurve);
    for (CPeakFilter& bell : m_Bells)
        changed |= takeFlag(bell, CBiquadFilter::kGainCurve);
    changed |= takeFlag(m_HighShelf, CBiquadFilter::kGainCurve);
    changed |= takeFlag(m_HighCut, CButterworthFilter::kGainCurve);
    changed |= takeFlag(m_Convolver, CConvolver::kSpectrumCurve);
    if (changed)
        GetOutputCurvesChanges().GetAt(m_TotalResponseCurve).SetDirty();
}

} // namespace Corvel::Audio::DSP::Filters

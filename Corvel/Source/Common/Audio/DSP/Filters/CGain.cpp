/*
 * Applies one gain, given in dB, to the audio and publishes it as a frequency response curve.
 * Parameter values are converted to linear gain and kept in slot 0 of the ramp, while the later
 * slots take the targets of changes within a block. The audio thread stores the current gain in an
 * atomic, from which RefreshOutputObjects updates the curve and its dirty flag.
 */
#include "Audio/DSP/Filters/CGain.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "DataModel/CCurveInfo.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"
#include "Math/FunctionsLibrary.h"

#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstParamInfo;

using CCurveInfos = CoreUtilities::TDynamicCollection<CCurveInfo, IConstCurveInfo>;
using CParamInfos = CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo>;

CParamInfo MakeFrequencyAxis()
{
    return CParamInfo(DataModel::Objects::kParamReal, "Frequency", "Hz", "", nullptr, 20.0, 22000.0, 20.0);
}

// Shared by every gain filter; built on first use.
const CCurveInfos& GetGainCurveInfos()
{
    // Initialisation of a function static is thread-safe, and one that throws is tried again at
    // the next call. The constructor calls this inside its try block, so a lack of memory here
    // ends there.
    static const CCurveInfos infos = [] {
        CCurveInfos curves;
        curves.GetVector().SetSize(2);
        // The gain axis carries linear gain although its unit reads "dB".
        const CParamInfo gainAxis(DataModel::Objects::kParamReal, "Gain", "dB", "", nullptr,
                                  Math::FunctionsLibrary::FromdB(-40.0), Math::FunctionsLibrary::FromdB(40.0),
                                  Math::FunctionsLibrary::FromdB(0.0));
        const CParamInfo phaseAxis(DataModel::Objects::kParamReal, "Phase", "", "", nullptr, 0.0, 1.0, 0.0);
        curves.GetVector()[0] = CCurveInfo("Frequency Response (Gain)", nullptr, MakeFrequencyAxis(), gainAxis, nullptr);
        curves.GetVector()[1] =
            CCurveInfo("Frequency Response (Phase)", nullptr, MakeFrequencyAxis(), phaseAxis, nullptr);
        return curves;
    }();
    return infos;
}

const CFilterProductInfo& GetGainProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Gain", "2.0", kBuiltInFilterCopyright, "",
                                         kBuiltInFilterCategory, "");
    return info;
}

} // namespace

CGain::CGain()
    : CGain(CSettings())
{
}

CGain::CGain(const CSettings& settings)
    : m_FrameProcessor(settings.channels, settings.channels, 0)
    , m_ProcessInfo(settings.channels > 0 ? settings.channels : 0)
{
    try
    {
        CParamInfos params;
        params.GetVector().SetSize(1);
        params.GetVector()[0] = CParamInfo(DataModel::Objects::kParamReal, "Gain", "dB", "",
                                           new CParamValueToText(settings.format, false, "{value}"), settings.minGain,
                                           settings.maxGain, 0.0);
        SetInputParamsInfo(params);
        SetOutputCurvesInfo(GetGainCurveInfos());
        BindOutputCurves();
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the filter describes no parameter and publishes no curve.
    }
}

CGain::CGain(const CGain& other)
    : CBaseCoreDSPFilter(other)
    , m_FrameProcessor(other.m_FrameProcessor)
    , m_PublishedGain(other.m_PublishedGain.load(std::memory_order_relaxed))
    , m_GainResponse(other.m_GainResponse)
    , m_ProcessInfo(other.m_ProcessInfo)
{
    // Only the gain in force is copied; the other slots are targets that ConvertVariationToStep
    // writes.
    m_Ramp[0] = other.m_Ramp[0];
    try
    {
        // The copy binds its own response objects, so its curves follow its own gain and not that
        // of the source.
        BindOutputCurves();
    }
    catch (const std::bad_alloc&)
    {
    }
}

CGain::~CGain() = default;

void CGain::BindOutputCurves()
{
    m_CurveFunctions.SetCount(2);
    m_CurveFunctions.SetValue(0, m_GainResponse);
    m_CurveFunctions.SetValue(1, m_PhaseResponse);
    // Sized last, so a flag count above 0 means that both curves are already bound;
    // RefreshOutputObjects relies on this after a failed allocation.
    m_CurveDirtyFlags.GetVector().SetSize(2);
}

IFilter* CGain::Clone() const
{
    // The nothrow form returns null when there is no storage for the object itself.
    return new (std::nothrow) CGain(*this);
}

const IConstFilterProductInfo& CGain::GetProductInfo() const
{
    return GetGainProductInfo();
}

const IProcessInfo& CGain::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

void CGain::RefreshOutputObjects()
{
    // Relaxed order is enough because the gain is a single value that announces no other data.
    const double gain = m_PublishedGain.load(std::memory_order_relaxed);
    // An unchanged gain leaves the flag alone, so the curve is reported only when it differs. The
    // count check keeps GetAt(0) off an empty list.
    if (m_GainResponse.GetValue() != gain && m_CurveDirtyFlags.GetCount() > 0)
    {
        m_GainResponse.SetValue(gain);
        m_CurveDirtyFlags.GetAt(0).SetDirty();
    }
    // The phase is the constant 0, so its curve is never marked dirty here.
    m_PhaseResponse.SetValue(0.0);
}

const OutputCurvesValues& CGain::GetOutputCurvesValues() const
{
    return m_CurveFunctions;
}

OutputChanges& CGain::GetOutputCurvesChanges()
{
    return m_CurveDirtyFlags;
}

void CGain::OnInputParamsChanged(const Containers::IConstValueVector<double>& values) // audio thread
{
    // With a sample rate of 0, or with any number of values but one, the previous gain stays in
    // force.
    if (m_SampleRate == 0.0 || values.GetCount() != 1)
        return;
    // Slot 0 holds linear gain, so a parameter of 0 dB is stored as 1.
    m_Ramp[0] = static_cast<float>(Math::FunctionsLibrary::FromdB(values.GetValue(kGainParam)));
    m_PublishedGain.store(m_Ramp[0], std::memory_order_relaxed);
}

void CGain::OnSetup(const CProcessSetup&, bool)
{
    // Runs on every set-up, whether or not anything changed, and takes the channel limits from the
    // base class.
    m_FrameProcessor.SetChannels(m_MaxInputChannels, m_MaxOutputChannels);
}

void CGain::ProcessBlock(const CProcessData& data) // audio thread
{
    CFrameKernel kernel;
    // A false result ends the block before the parameters or the published gain are touched.
    if (!RunScalarRampBlock(*this, m_FrameProcessor, m_Ramp, kernel, data))
        return;
    // The end values of the block become the current parameters, so the next block starts from
    // where this one's changes led. The store below follows this call in order to publish slot 0
    // as it stands afterwards.
    if (data.variations)
        SetInputParams(data.variations->GetEndValues());
    m_PublishedGain.store(m_Ramp[0], std::memory_order_relaxed);
}

void CGain::ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments) // audio thread
{
    if (step < 0 || step >= kStepRoom || increments.GetCount() != 1)
        return;
    // Targets sit one slot higher because slot 0 is the starting gain: step 0 writes slot 1, and
    // step kStepRoom - 1 writes slot kStepRoom, the highest index used. Steps outside that range
    // are ignored.
    m_Ramp[step + 1] = static_cast<float>(Math::FunctionsLibrary::FromdB(increments.GetValue(kGainParam)));
}

} // namespace Corvel::Audio::DSP::Filters

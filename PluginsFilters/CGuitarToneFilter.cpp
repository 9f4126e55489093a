/*
 * Computes a second-order low-pass from one knob value and runs it through the base's frame loop.
 * A parameter change stores t = Tone / 10 and recomputes the coefficients at once. For a ramp,
 * ConvertVariationToStep stores the increments, AdvanceSteps moves t, and UpdateDerivedValues
 * turns the new t into coefficients. Both paths meet in m_Tone, whose first slot is the current
 * level.
 */
#include "PluginsFilters/CGuitarToneFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Containers/TDynamicCollection.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CParamValueToText.h"

#include <cmath>
#include <new>

namespace PluginsFilters {

namespace {

using namespace Corvel::Audio::DSP;
using Corvel::Audio::DSP::Filters::kBuiltInFilterCategory;
using Corvel::Audio::DSP::Filters::kBuiltInFilterCopyright;
using Corvel::Audio::DSP::Filters::kBuiltInFilterVendor;
using Corvel::DataModel::Objects::CParamInfo;
using Corvel::DataModel::Objects::CParamValueToText;
using Corvel::DataModel::Objects::IConstParamInfo;

using CParamInfos = Corvel::CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo>;

constexpr double kTwoPi = 6.283185307179586;

// Shared by every tone filter; built on first use.
const CParamInfos& GetToneParamsInfo()
{
    // If memory runs out here, the static stays uninitialized and the next filter tries again; the
    // constructor catches the exception.
    static const CParamInfos infos = [] {
        CParamInfos params;
        params.GetVector().SetSize(1);
        params.GetVector()[CGuitarToneFilter::kToneParam] =
            CParamInfo(Corvel::DataModel::Objects::kParamReal, "Tone", "", "",
                       new CParamValueToText("%.1f", false, "{value}"), 0.0, 10.0, 10.0);
        return params;
    }();
    return infos;
}

const CFilterProductInfo& GetToneProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Filter", "1.0", kBuiltInFilterCopyright, "",
                                         kBuiltInFilterCategory, "");
    return info;
}

} // namespace

CGuitarToneFilter::CGuitarToneFilter(std::int32_t channels)
    : CBiquadFilter(CSettings{channels})
{
    try
    {
        SetInputParamsInfo(GetToneParamsInfo());
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the filter describes no parameter.
    }
}

// The copy goes on from the source's knob level and steps rather than from the default t = 1.
CGuitarToneFilter::CGuitarToneFilter(const CGuitarToneFilter& other)
    : CBiquadFilter(other)
{
    for (std::int32_t i = 0; i <= kStepRoom; ++i)
        m_Tone[i] = other.m_Tone[i];
}

CGuitarToneFilter::~CGuitarToneFilter() = default;

IFilter* CGuitarToneFilter::Clone() const
{
    return new (std::nothrow) CGuitarToneFilter(*this);
}

const IConstFilterProductInfo& CGuitarToneFilter::GetProductInfo() const
{
    return GetToneProductInfo();
}

double CGuitarToneFilter::CutoffFrequency(double t) // audio thread
{
    // Linear up to the middle of the knob, then an exponential sweep to 22 kHz.
    if (t <= 0.5)
        return 3200.0 * t + 400.0;
    return std::exp2(6.918863237274593 * t + 7.506352666024791);
}

// Falls evenly in decibels: about 1.41 at t = 0, 1 at 0.5 and 0.71 at 1.
double CGuitarToneFilter::Quality(double t) // audio thread
{
    return std::exp2(-0.9965784284662088 * t + 0.4982892142331044);
}

void CGuitarToneFilter::UpdateDerivedValues() // audio thread
{
    const double t = m_Tone[0];
    // At 44.1 kHz the top cut-off of 22 kHz becomes 0.4989 and passes; at 32 kHz it would be
    // 0.6875 and is held at 0.499.
    double normalized = CutoffFrequency(t) * m_InvSampleRate;
    if (normalized > kMaxNormalizedCutoff)
        normalized = kMaxNormalizedCutoff;
    const double omega = kTwoPi * normalized;
    const double cosine = std::cos(omega);
    const double alpha = std::sin(omega) / (2.0 * Quality(t));
    // Scales the recursion so that the current output has a factor of 1.
    const double scale = 1.0 / (1.0 + alpha);
    const double low = (1.0 - cosine) * scale;
    m_Coefficients.inputCoeff0 = 0.5 * low;
    m_Coefficients.inputCoeff1 = low;
    m_Coefficients.inputCoeff2 = 0.5 * low;
    // Signed for a recursion that adds the past outputs, which makes the gain at 0 Hz exactly 1.
    m_Coefficients.outputCoeff1 = 2.0 * cosine * scale;
    m_Coefficients.outputCoeff2 = (alpha - 1.0) * scale;
    CoefficientsChanged();
}

void CGuitarToneFilter::OnInputParamsChanged(const Corvel::Containers::IConstValueVector<double>& values) // audio thread
{
    // With a sample rate of 0 there is no cut-off to normalize, so the knob level is left as it
    // was.
    if (m_SampleRate == 0.0 || values.GetCount() < 1)
        return;
    m_Tone[0] = 0.1 * values.GetValue(kToneParam);
    UpdateDerivedValues();
}

void CGuitarToneFilter::ProcessBlock(const CProcessData& data) // audio thread
{
    RunFrameLoop(*this, data);
}

void CGuitarToneFilter::ConvertVariationToStep(std::int32_t step,
                                               const Corvel::Containers::IConstValueVector<double>& increments) // audio thread
{
    // Step 0 goes to m_Tone[1], since slot 0 holds the level; orders beyond kStepRoom are dropped.
    // An increment of 0.02 in Tone becomes 0.002 in t.
    if (step < 0 || step >= kStepRoom || increments.GetCount() < 1)
        return;
    m_Tone[step + 1] = 0.1 * increments.GetValue(kToneParam);
}

} // namespace PluginsFilters

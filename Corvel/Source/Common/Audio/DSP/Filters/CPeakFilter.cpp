/*
 * Turns frequency, bandwidth and gain into the coefficients of a peaking biquad. Parameter changes
 * and variations go through the same unit conversions but land in different places:
 * OnInputParamsChanged writes slot 0 of the three ramp arrays, the current values, and
 * ConvertVariationToStep the slots behind it, the steps. A change of units in one of them must be
 * made in the other too.
 */
#include "Audio/DSP/Filters/CPeakFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/AngularFrequencyLimit.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "DataModel/CLogPositionMapper.h"
#include "DataModel/CParamValueToText.h"
#include "Math/FunctionsLibrary.h"

#include <cmath>
#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

using CParamInfos = CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo,
                                                      DataModel::Objects::IConstParamInfo>;

constexpr double kTwoPi = 6.283185307179586;

CParamInfos MakePeakParamsInfo()
{
    using DataModel::Objects::CLogPositionMapper;
    using DataModel::Objects::CParamInfo;
    using DataModel::Objects::CParamValueToText;
    using DataModel::Objects::kParamReal;

    CParamInfos params;
    params.GetVector().SetSize(3);

    // Both texts share this format because the clone is taken after the setters; a setter moved
    // below the clone would reach the frequency text alone.
    auto* frequencyText = new CParamValueToText("%.2f", true, "{value}");
    frequencyText->SetSignificantDigits(3);
    frequencyText->SetRemoveTrailingZeros(true);
    frequencyText->SetSpaceBeforePrefix(true);
    // Each description owns its converter.
    auto* bandwidthText = frequencyText->Clone();
    // The mapper repeats the bounds of the parameter, so the two pairs must change together. A
    // logarithmic scale also needs a lower bound above zero.
    params.GetVector()[CPeakFilter::kFrequencyParam] =
        CParamInfo(kParamReal, "Frequency", "Hz", "", frequencyText, 20.0, 22000.0, 650.0,
                   new CLogPositionMapper(kParamReal, 20.0, 22000.0));
    params.GetVector()[CPeakFilter::kBandwidthParam] =
        CParamInfo(kParamReal, "Bandwidth", "Oct", "", bandwidthText, 0.01, 5.0, 1.0,
                   new CLogPositionMapper(kParamReal, 0.01, 5.0));
    params.GetVector()[CPeakFilter::kGainParam] =
        CParamInfo(kParamReal, "Gain", "dB", "", new CParamValueToText("%+.1f", false, "{value}"), -40.0, 40.0, 0.0);
    return params;
}

// Shared by every peak filter; built on first use.
const CParamInfos& GetPeakParamsInfo()
{
    static const CParamInfos infos = MakePeakParamsInfo();
    return infos;
}

const CFilterProductInfo& GetPeakProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Peak Filter", "1.0", kBuiltInFilterCopyright, "",
                                         kBuiltInFilterCategory, "");
    return info;
}

} // namespace

CPeakFilter::CPeakFilter(const CSettings& settings)
    : CBiquadFilter(settings)
{
    try
    {
        SetInputParamsInfo(GetPeakParamsInfo());
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the filter describes no parameter.
    }
}

CPeakFilter::CPeakFilter(const CPeakFilter& other)
    : CBiquadFilter(other)
{
    // The bound is inclusive: slot 0 holds the current value and kStepRoom steps follow it.
    for (std::int32_t i = 0; i <= kStepRoom; ++i)
    {
        m_Omega[i] = other.m_Omega[i];
        m_HalfBandwidth[i] = other.m_HalfBandwidth[i];
        m_Amplitude[i] = other.m_Amplitude[i];
    }
}

CPeakFilter::~CPeakFilter() = default;

IFilter* CPeakFilter::Clone() const
{
    return new (std::nothrow) CPeakFilter(*this);
}

const IConstFilterProductInfo& CPeakFilter::GetProductInfo() const
{
    return GetPeakProductInfo();
}

CBiquadFilter::CCoefficients CPeakFilter::ComputeCoefficients(double omega, double halfBandwidth,
                                                              double amplitude) // audio thread
{
    // The limit comes before the sine and cosine so that both describe the same angle.
    const double w = LimitAngularFrequency(omega);
    const double s = std::sin(w);
    const double c = std::cos(w);
    const double alpha = s * halfBandwidth;
    // Scales everything so that the current output has a coefficient of 1. The amplitude is a
    // divisor here and must not be zero.
    const double k = 1.0 / (alpha / amplitude + 1.0);
    CCoefficients coefficients;
    // At amplitude 1 this is exactly the inverse of k, so inputCoeff0 is 1 up to rounding, and the
    // other input coefficients are the opposites of the output ones: the signal passes unchanged.
    coefficients.inputCoeff0 = (alpha * amplitude + 1.0) * k;
    coefficients.inputCoeff1 = -2.0 * c * k;
    coefficients.inputCoeff2 = (1.0 - alpha * amplitude) * k;
    coefficients.outputCoeff1 = 2.0 * c * k;
    coefficients.outputCoeff2 = (alpha / amplitude - 1.0) * k;
    return coefficients;
}

void CPeakFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values) // audio thread
{
    // With no sample rate or fewer than three values, the previous settings all stay in force.
    if (m_SampleRate == 0.0 || values.GetCount() < 3)
        return;
    // At 48000 Hz a frequency of 12000 Hz gives π / 2 radians per sample.
    m_Omega[0] = values.GetValue(kFrequencyParam) * kTwoPi * m_InvSampleRate;
    m_HalfBandwidth[0] = values.GetValue(kBandwidthParam) * 0.5;
    // Half the decibels, because the gain at the peak is the amplitude squared: +40 dB gives an
    // amplitude of 10 and a peak gain of 100.
    m_Amplitude[0] = Math::FunctionsLibrary::FromdB(values.GetValue(kGainParam) * 0.5);
    // Runs last, once all three current values belong to the same parameter set.
    UpdateDerivedValues();
}

void CPeakFilter::ProcessBlock(const CProcessData& data) // audio thread
{
    RunFrameLoop(*this, data);
}

void CPeakFilter::ConvertVariationToStep(std::int32_t step,
                                         const Containers::IConstValueVector<double>& increments) // audio thread
{
    // A step without a slot is dropped, which keeps the write to step + 1 inside the arrays.
    if (step < 0 || step >= kStepRoom || increments.GetCount() < 3)
        return;
    m_Omega[step + 1] = increments.GetValue(kFrequencyParam) * kTwoPi * m_InvSampleRate;
    m_HalfBandwidth[step + 1] = increments.GetValue(kBandwidthParam) * 0.5;
    // A sum of decibels is a product of linear gains, so this slot holds a ratio where the other
    // two hold differences. An unchanged gain gives 1, not 0.
    m_Amplitude[step + 1] = Math::FunctionsLibrary::FromdB(increments.GetValue(kGainParam) * 0.5);
}

} // namespace Corvel::Audio::DSP::Filters

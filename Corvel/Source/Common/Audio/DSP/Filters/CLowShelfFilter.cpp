#include "Audio/DSP/Filters/CLowShelfFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Audio/DSP/Filters/ShelfParamsInfo.h"
#include "Math/FunctionsLibrary.h"

#include <cmath>
#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Shared by every low shelf; built on first use.
const CShelfParamInfos& GetParamsInfo()
{
    static const CShelfParamInfos infos = MakeShelfParamsInfo();
    return infos;
}

const CFilterProductInfo& GetLowShelfProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "Low Shelf Filter", "1.0", kBuiltInFilterCopyright, "",
                                         kBuiltInFilterCategory, "");
    return info;
}

} // namespace

CLowShelfFilter::CLowShelfFilter(std::int32_t channels)
    : CBiquadFilter(CSettings{channels})
{
    try
    {
        SetInputParamsInfo(GetParamsInfo());
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the filter describes no parameter.
    }
}

CLowShelfFilter::CLowShelfFilter(const CLowShelfFilter& other)
    : CBiquadFilter(other)
{
    for (std::int32_t i = 0; i <= kStepRoom; ++i)
    {
        m_Omega[i] = other.m_Omega[i];
        m_Amplitude[i] = other.m_Amplitude[i];
    }
    m_Cosine = other.m_Cosine;
    m_Sine = other.m_Sine;
    m_StepCosine = other.m_StepCosine;
    m_StepSine = other.m_StepSine;
}

CLowShelfFilter::~CLowShelfFilter() = default;

IFilter* CLowShelfFilter::Clone() const
{
    return new (std::nothrow) CLowShelfFilter(*this);
}

const IConstFilterProductInfo& CLowShelfFilter::GetProductInfo() const
{
    return GetLowShelfProductInfo();
}

void CLowShelfFilter::AdvanceRampedSteps(std::int32_t stepCount) // audio thread
{
    const std::int32_t count = stepCount < kStepRoom ? stepCount : kStepRoom;
    AdvanceLinearRamp(m_Omega, count);
    AdvanceRatioRamp(m_Amplitude, count);
    SetAngle();
}

void CLowShelfFilter::SetAngle() // audio thread
{
    m_Cosine = std::cos(m_Omega[0]);
    m_Sine = std::sin(m_Omega[0]);
}

void CLowShelfFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values) // audio thread
{
    if (m_SampleRate == 0.0 || values.GetCount() < 2)
        return;
    m_Omega[0] = values.GetValue(kShelfFrequencyParam) * kTwoPi * m_InvSampleRate;
    m_Amplitude[0] = Math::FunctionsLibrary::FromdB(values.GetValue(kShelfGainParam) * 0.25);
    SetAngle();
    UpdateDerivedValues();
}

void CLowShelfFilter::ProcessBlock(const CProcessData& data) // audio thread
{
    RunFrameLoop(*this, data);
}

void CLowShelfFilter::ConvertVariationToStep(std::int32_t step,
                                              const Containers::IConstValueVector<double>& increments) // audio thread
{
    if (step < 0 || step >= kStepRoom || increments.GetCount() < 2)
        return;
    m_Omega[step + 1] = increments.GetValue(kShelfFrequencyParam) * kTwoPi * m_InvSampleRate;
    if (step == 0)
    {
        m_StepCosine = std::cos(m_Omega[1]);
        m_StepSine = std::sin(m_Omega[1]);
    }
    m_Amplitude[step + 1] = Math::FunctionsLibrary::FromdB(increments.GetValue(kShelfGainParam) * 0.25);
}

} // namespace Corvel::Audio::DSP::Filters

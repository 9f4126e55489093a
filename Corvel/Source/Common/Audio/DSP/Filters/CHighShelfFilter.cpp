#include "Audio/DSP/Filters/CHighShelfFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Audio/DSP/Filters/ShelfParamsInfo.h"
#include "Math/FunctionsLibrary.h"

#include <cmath>
#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Shared by every high shelf; built on first use.
const CShelfParamInfos& GetParamsInfo()
{
    static const CShelfParamInfos infos = MakeShelfParamsInfo();
    return infos;
}

const CFilterProductInfo& GetHighShelfProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "High Shelf Filter", "1.0", kBuiltInFilterCopyright, "",
                                         kBuiltInFilterCategory, "");
    return info;
}

} // namespace

CHighShelfFilter::CHighShelfFilter(std::int32_t channels)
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

CHighShelfFilter::CHighShelfFilter(const CHighShelfFilter& other)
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

CHighShelfFilter::~CHighShelfFilter() = default;

IFilter* CHighShelfFilter::Clone() const
{
    return new (std::nothrow) CHighShelfFilter(*this);
}

const IConstFilterProductInfo& CHighShelfFilter::GetProductInfo() const
{
    return GetHighShelfProductInfo();
}

void CHighShelfFilter::AdvanceRampedSteps(std::int32_t stepCount) // audio thread
{
    const std::int32_t count = stepCount < kStepRoom ? stepCount : kStepRoom;
    AdvanceLinearRamp(m_Omega, count);
    AdvanceRatioRamp(m_Amplitude, count);
    SetAngle();
}

void CHighShelfFilter::SetAngle() // audio thread
{
    m_Cosine = std::cos(m_Omega[0]);
    m_Sine = std::sin(m_Omega[0]);
}

void CHighShelfFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values) // audio thread
{
    if (m_SampleRate == 0.0 || values.GetCount() < 2)
        return;
    m_Omega[0] = values.GetValue(kShelfFrequencyParam) * kTwoPi * m_InvSampleRate;
    m_Amplitude[0] = Math::FunctionsLibrary::FromdB(values.GetValue(kShelfGainParam) * 0.25);
    SetAngle();
    UpdateDerivedValues();
}

void CHighShelfFilter::ProcessBlock(const CProcessData& data) // audio thread
{
    RunFrameLoop(*this, data);
}

void CHighShelfFilter::ConvertVariationToStep(std::int32_t step,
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

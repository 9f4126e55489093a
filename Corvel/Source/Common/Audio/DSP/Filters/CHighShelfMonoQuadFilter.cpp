/*
 * Turns a frequency in hertz and a gain in decibels into the half angle θ and the linear gain G of
 * a first-order shelf, and moves both across a block. A parameter change sets them outright, while
 * a variation becomes steps that are added to θ and multiplied into G. ProcessBlock hands
 * RunFrames two ways to run a ramp: a general step, and a shorter loop for the gain alone that
 * declines blocks it cannot serve.
 */
#include "Audio/DSP/Filters/CHighShelfMonoQuadFilter.h"

#include "Audio/DSP/CFilterProductInfo.h"
#include "Audio/DSP/Filters/BuiltInFilterInfo.h"
#include "Audio/DSP/Filters/ShelfParamsInfo.h"
#include "Math/FunctionsLibrary.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <new>

namespace Corvel::Audio::DSP::Filters {

namespace {

constexpr double kPi = 3.141592653589793;

// Shared by every first-order high shelf; built on first use.
const CShelfParamInfos& GetHighShelfParamsInfo()
{
    static const CShelfParamInfos infos = MakeShelfParamsInfo();
    return infos;
}

const CFilterProductInfo& GetHighShelfMonoQuadProductInfo()
{
    static const CFilterProductInfo info(kBuiltInFilterVendor, "High Shelf Filter", "1.0", kBuiltInFilterCopyright,
                                         "", kBuiltInFilterCategory, "");
    return info;
}

} // namespace

CHighShelfMonoQuadFilter::CHighShelfMonoQuadFilter(std::int32_t channels)
    : CMonoQuadFilter(channels)
{
    try
    {
        SetInputParamsInfo(GetHighShelfParamsInfo());
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the filter describes no parameter.
    }
}

CHighShelfMonoQuadFilter::CHighShelfMonoQuadFilter(const CHighShelfMonoQuadFilter& other)
    : CMonoQuadFilter(other)
{
    for (std::int32_t i = 0; i <= kStepRoom; ++i)
    {
        m_Theta[i] = other.m_Theta[i];
        m_Gain[i] = other.m_Gain[i];
    }
    m_Cosine = other.m_Cosine;
    m_Sine = other.m_Sine;
    m_StepCosine = other.m_StepCosine;
    m_StepSine = other.m_StepSine;
    m_StepKeepsAngle = other.m_StepKeepsAngle;
    // The bits travel with the sine and cosine they vouch for, so the copy may skip the same
    // recomputation as its source.
    m_AngleBits = other.m_AngleBits;
}

CHighShelfMonoQuadFilter::~CHighShelfMonoQuadFilter() = default;

IFilter* CHighShelfMonoQuadFilter::Clone() const
{
    return new (std::nothrow) CHighShelfMonoQuadFilter(*this);
}

const IConstFilterProductInfo& CHighShelfMonoQuadFilter::GetProductInfo() const
{
    return GetHighShelfMonoQuadProductInfo();
}

void CHighShelfMonoQuadFilter::AdvanceRampedSteps(std::int32_t stepCount) // audio thread
{
    // The ramps have room for kStepRoom steps, so a count of 5 becomes 2. With several steps a
    // rotation by the first step's angle no longer fits, hence the fresh sine and cosine.
    const std::int32_t count = stepCount < kStepRoom ? stepCount : kStepRoom;
    AdvanceLinearRamp(m_Theta, count);
    AdvanceRatioRamp(m_Gain, count);
    SetAngle();
}

void CHighShelfMonoQuadFilter::SetAngle() // audio thread
{
    // Bits are compared instead of values, so -0.0 and 0.0 count as different angles. A θ that is
    // itself the NaN pattern of kNoAngle must not match the marker and is recomputed.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(m_Theta[0]);
    if (bits == m_AngleBits && bits != kNoAngle)
        return;
    m_Cosine = std::cos(m_Theta[0]);
    m_Sine = std::sin(m_Theta[0]);
    m_AngleBits = bits;
}

void CHighShelfMonoQuadFilter::OnInputParamsChanged(const Containers::IConstValueVector<double>& values) // audio thread
{
    if (m_SampleRate == 0.0 || values.GetCount() < 2)
        return;
    // At 48000 Hz a frequency of 12000 Hz gives θ = π / 4, half of the angular frequency 2π·f/fs.
    // A gain of +20 dB gives G = 10.
    m_Theta[0] = values.GetValue(kShelfFrequencyParam) * kPi * m_InvSampleRate;
    m_Gain[0] = Math::FunctionsLibrary::FromdB(values.GetValue(kShelfGainParam));
    // The angle comes first, because UpdateDerivedValues reads m_Sine.
    SetAngle();
    UpdateDerivedValues();
}

void CHighShelfMonoQuadFilter::ProcessBlock(const CProcessData& data) // audio thread
{
    RunFrames(
        *this, data,
        [this] {
            AdvanceSteps(1);
            UpdateDerivedValues();
        },
        [this, &data](std::int32_t steps) { return RunFixedAngleRamp(data, steps); });
}

bool CHighShelfMonoQuadFilter::RunFixedAngleRamp(const CProcessData& data, std::int32_t steps) // audio thread
{
    // Without a step of θ its sine stays, so the block's one moving value is G: it and
    // the coefficients stay in registers, computed as every ramped sample computes them.
    const std::int32_t count = OneStepRampChannels(steps);
    // The sine is read once for the whole block, so a moving θ would be rendered with a stale one.
    if (count == 0 || !m_StepKeepsAngle || m_Theta[1] != 0.0)
        return false;
    // Adding a zero step once leaves θ as adding it on every sample does.
    const double theta = m_Theta[0] + m_Theta[1];
    // The same range test and fallback as in UpdateDerivedValues, so that both loops agree. The
    // limit applies to the full angle, hence the doubling before it and the halving after.
    const double sine = theta >= 0.0 && theta <= 0.5 * kMaxAngularFrequency
                            ? m_Sine
                            : std::sin(0.5 * LimitAngularFrequency(2.0 * theta));
    double gain = m_Gain[0];
    const double ratio = m_Gain[1];
    // The gain moves before the coefficients are computed, in the order of AdvanceSteps and
    // UpdateDerivedValues: from G = 1 with a ratio of 1.01, the first call yields the coefficients
    // for 1.01.
    const auto next = [&gain, ratio, sine] {
        gain *= ratio;
        return ComputeCoefficients(sine, gain);
    };
    if (count == 1)
        RunChannels<1>(data, 0, next);
    else
        RunChannels<2>(data, 0, next);
    // An empty block has taken no step, so θ and G stay where they were.
    if (data.sampleCount > 0)
    {
        m_Theta[0] = theta;
        m_Gain[0] = gain;
        CoefficientsChanged();
    }
    return true;
}

void CHighShelfMonoQuadFilter::ConvertVariationToStep(std::int32_t step,
                                                      const Containers::IConstValueVector<double>& increments) // audio thread
{
    if (step < 0 || step >= kStepRoom || increments.GetCount() < 2)
        return;
    m_Theta[step + 1] = increments.GetValue(kShelfFrequencyParam) * kPi * m_InvSampleRate;
    if (step == 0)
    {
        // cos ±0 is 1 and sin ±0 is ±0: a fixed "Frequency" needs neither call.
        const double angle = m_Theta[1];
        m_StepCosine = angle == 0.0 ? 1.0 : std::cos(angle);
        m_StepSine = angle == 0.0 ? angle : std::sin(angle);
        // Both tests are needed: for a step of 1e-9 the cosine rounds to 1 but the sine does not
        // vanish, and θ must keep turning.
        m_StepKeepsAngle = m_StepCosine == 1.0 && m_StepSine == 0.0;
    }
    // A decibel increment becomes a ratio: 0 dB gives 1, 0.02 dB about 1.0023.
    m_Gain[step + 1] = Math::FunctionsLibrary::FromdB(increments.GetValue(kShelfGainParam));
}

} // namespace Corvel::Audio::DSP::Filters

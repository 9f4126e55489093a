#pragma once

#include "Audio/DSP/Filters/AngularFrequencyLimit.h"
#include "Audio/DSP/Filters/CMonoQuadFilter.h"
#include "Audio/DSP/Filters/ScalarLoad.h"

#include <cmath>
#include <cstdint>

namespace Corvel::Audio::DSP::Filters {

// A gentle first-order high shelf: gain 1 at 0 Hz and "Gain" (dB) at half the sample
// rate, the transition around "Frequency" (Hz). The gain ramps linearly in decibels
// within a block. At 0 dB it passes the signal unchanged.
class CHighShelfMonoQuadFilter : public CMonoQuadFilter
{
public:
    explicit CHighShelfMonoQuadFilter(std::int32_t channels = 1);
    CHighShelfMonoQuadFilter(const CHighShelfMonoQuadFilter& other);
    ~CHighShelfMonoQuadFilter() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;

protected:
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override; // audio thread
    void ProcessBlock(const CProcessData& data) override;                                  // audio thread

private:
    friend class TSampleFrameProcessor<double>;
    friend class CMonoQuadFilter;
    static constexpr std::int32_t kStepRoom = 2;

    // The coefficients for sin θ (θ = π·f/fs, the half angle) and the shelf gain
    // G = 10^(gain / 20).
    static CCoefficients ComputeCoefficients(double sine, double gain) // audio thread
    {
        const double v = (0.25 * gain + 0.25) * sine;
        // One division: a ramp recomputes these every sample.
        const double scale = 1.0 / (1.0 + v);
        CCoefficients coefficients;
        coefficients.inputCoeff0 = (v + gain) * scale;
        coefficients.inputCoeff1 = (v - gain) * scale;
        coefficients.outputCoeff1 = (1.0 - v) * scale;
        return coefficients;
    }

    void ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments); // audio thread
    void AdvanceSteps(std::int32_t stepCount) // audio thread
    {
        // A constant step turns θ by a fixed angle: a rotation replaces sine and cosine.
        // A step of no angle (a fixed "Frequency") rotates by cos 1 and sin 0, which leaves
        // both as they are.
        if (stepCount == 1)
        {
            m_Theta[0] += m_Theta[1];
            m_Gain[0] *= m_Gain[1];
            if (!m_StepKeepsAngle)
            {
                const double cosine = m_Cosine * m_StepCosine - m_Sine * m_StepSine;
                m_Sine = m_Sine * m_StepCosine + m_Cosine * m_StepSine;
                m_Cosine = cosine;
                m_AngleBits = kNoAngle;
            }
        }
        else
            AdvanceRampedSteps(stepCount);
    }
    // Inline into the ramp loop: a call there would spill the channel states every sample.
    [[gnu::always_inline]] void UpdateDerivedValues() // audio thread
    {
        // θ is the half angle: past half the sample rate the section would mirror the
        // response back down, and past the sample rate its pole would leave the unit circle.
        const double theta = m_Theta[0];
        const double gain = ScalarLoad(m_Gain[0]);
        if (theta >= 0.0 && theta <= 0.5 * kMaxAngularFrequency)
            m_Coefficients = ComputeCoefficients(m_Sine, gain);
        else
            m_Coefficients = ComputeCoefficients(std::sin(0.5 * LimitAngularFrequency(2.0 * theta)), gain);
        CoefficientsChanged();
    }
    void AdvanceRampedSteps(std::int32_t stepCount); // audio thread
    // A one-step ramp of the gain alone over one or two channels; false, with nothing
    // done, for any other block.
    bool RunFixedAngleRamp(const CProcessData& data, std::int32_t steps); // audio thread
    void SetAngle();                                  // audio thread

    // [0] the current value, [1..kStepRoom] the per-sample steps (ratios for G).
    double m_Theta[kStepRoom + 1] = {0.0, 0.0, 0.0};
    double m_Gain[kStepRoom + 1] = {1.0, 1.0, 1.0};
    // cos and sin of m_Theta[0] and of the first step.
    double m_Cosine = 1.0;
    double m_Sine = 0.0;
    double m_StepCosine = 1.0;
    double m_StepSine = 0.0;
    // The first step is exactly cos 1, sin 0.
    bool m_StepKeepsAngle = true;
    // The bits of the θ whose std::cos and std::sin m_Cosine and m_Sine hold, while no
    // rotation has moved them; kNoAngle (a NaN) otherwise. A parameter change at that θ (the
    // end of a ramp of the gain alone) needs no new sine and cosine.
    static constexpr std::uint64_t kNoAngle = ~std::uint64_t{0};
    std::uint64_t m_AngleBits = kNoAngle;
};

} // namespace Corvel::Audio::DSP::Filters

#pragma once

#include "Audio/DSP/Filters/AngularFrequencyLimit.h"
#include "Audio/DSP/Filters/CBiquadFilter.h"

#include <cmath>
#include <cstdint>

namespace Corvel::Audio::DSP::Filters {

// The high shelf of the audio EQ cookbook with shelf slope 1: "Frequency"
// in Hz and "Gain" in dB, the gain ramped linearly in decibels within a block.
// At 0 dB it passes the signal unchanged.
class CHighShelfFilter : public CBiquadFilter
{
public:
    explicit CHighShelfFilter(std::int32_t channels = 1);
    CHighShelfFilter(const CHighShelfFilter& other);
    ~CHighShelfFilter() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;

protected:
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override; // audio thread
    void ProcessBlock(const CProcessData& data) override;                                  // audio thread

private:
    friend class TSampleFrameProcessor<double>;
    friend class CBiquadFilter;
    static constexpr std::int32_t kStepRoom = 2;
    static constexpr double kSqrt2 = 1.4142135623730951;

    // The coefficients for cos ω, sin ω (ω in radians per sample) and the shelf
    // amplitude a = 10^(gain / 80).
    static CCoefficients ComputeCoefficients(double c, double s, double amplitude) // audio thread
    {
        const double A = amplitude * amplitude;
        const double beta = amplitude * kSqrt2 * s;
        const double sum = A + 1.0;
        const double difference = A - 1.0;
        const double numerator = sum + difference * c;
        const double denominator = sum - difference * c;
        // One division and shared factors: a ramp recomputes these every sample.
        const double scale = 1.0 / (denominator + beta);
        const double numeratorScale = A * scale;
        CCoefficients coefficients;
        coefficients.inputCoeff0 = (numerator + beta) * numeratorScale;
        coefficients.inputCoeff1 = (difference + sum * c) * (-2.0 * numeratorScale);
        coefficients.inputCoeff2 = (numerator - beta) * numeratorScale;
        coefficients.outputCoeff1 = (difference - sum * c) * (-2.0 * scale);
        coefficients.outputCoeff2 = (beta - denominator) * scale;
        return coefficients;
    }

    void ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments); // audio thread
    void AdvanceSteps(std::int32_t stepCount) // audio thread
    {
        // A constant step turns ω by a fixed angle: a rotation replaces sine and cosine.
        if (stepCount == 1)
        {
            m_Omega[0] += m_Omega[1];
            m_Amplitude[0] *= m_Amplitude[1];
            const double cosine = m_Cosine * m_StepCosine - m_Sine * m_StepSine;
            m_Sine = m_Sine * m_StepCosine + m_Cosine * m_StepSine;
            m_Cosine = cosine;
        }
        else
            AdvanceRampedSteps(stepCount);
    }
    void UpdateDerivedValues() // audio thread
    {
        const double omega = m_Omega[0];
        if (omega >= 0.0 && omega <= kMaxAngularFrequency)
            m_Coefficients = ComputeCoefficients(m_Cosine, m_Sine, m_Amplitude[0]);
        else
        {
            // Beyond half the sample rate the poles would leave the unit circle.
            const double limited = LimitAngularFrequency(omega);
            m_Coefficients = ComputeCoefficients(std::cos(limited), std::sin(limited), m_Amplitude[0]);
        }
        CoefficientsChanged();
    }
    void AdvanceRampedSteps(std::int32_t stepCount); // audio thread
    void SetAngle();                                  // audio thread

    // [0] the current value, [1..kStepRoom] the per-sample steps (ratios for a).
    double m_Omega[kStepRoom + 1] = {0.0, 0.0, 0.0};
    double m_Amplitude[kStepRoom + 1] = {1.0, 1.0, 1.0};
    // cos and sin of m_Omega[0] and of the first step.
    double m_Cosine = 1.0;
    double m_Sine = 0.0;
    double m_StepCosine = 1.0;
    double m_StepSine = 0.0;
};

} // namespace Corvel::Audio::DSP::Filters

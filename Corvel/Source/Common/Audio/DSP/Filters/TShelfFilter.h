#pragma once

#include "Audio/DSP/Filters/AngularFrequencyLimit.h"
#include "Audio/DSP/Filters/CBiquadFilter.h"
#include "Audio/DSP/Filters/ShelfParamsInfo.h"
#include "Math/FunctionsLibrary.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace Corvel::Audio::DSP::Filters {

// The shelves of the audio EQ cookbook with shelf slope 1: "Frequency" in Hz and
// "Gain" in dB, the gain ramped linearly in decibels within a block. At 0 dB they
// pass the signal unchanged. TShelf gives the coefficients for cos ω, sin ω (ω in
// radians per sample) and the shelf amplitude a = 10^(gain / 80) through a static
// ComputeCoefficients, and its product information.
template <class TShelf>
class TShelfFilter : public CBiquadFilter
{
public:
    IFilter* Clone() const override { return new (std::nothrow) TShelf(static_cast<const TShelf&>(*this)); }

protected:
    static constexpr double kSqrt2 = 1.4142135623730951;

    explicit TShelfFilter(std::int32_t channels)
        : CBiquadFilter(CSettings{channels})
    {
        try
        {
            // One description per shelf kind, built on first use.
            static const CShelfParamInfos infos = MakeShelfParamsInfo();
            SetInputParamsInfo(infos);
        }
        catch (const std::bad_alloc&)
        {
            // Without memory the filter describes no parameter.
        }
    }
    TShelfFilter(const TShelfFilter& other) = default;

    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override // audio thread
    {
        if (m_SampleRate == 0.0 || values.GetCount() < 2)
            return;
        m_Omega[0] = values.GetValue(kShelfFrequencyParam) * kTwoPi * m_InvSampleRate;
        m_Amplitude[0] = Math::FunctionsLibrary::FromdB(values.GetValue(kShelfGainParam) * 0.25);
        SetAngle();
        UpdateDerivedValues();
    }

    void ProcessBlock(const CProcessData& data) override { RunFrameLoop(*this, data); } // audio thread

private:
    friend class TSampleFrameProcessor<double>;
    friend class CBiquadFilter;
    static constexpr std::int32_t kStepRoom = 2;
    static constexpr double kTwoPi = 6.283185307179586;

    void ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments) // audio thread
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
        {
            const std::int32_t count = stepCount < kStepRoom ? stepCount : kStepRoom;
            AdvanceLinearRamp(m_Omega, count);
            AdvanceRatioRamp(m_Amplitude, count);
            SetAngle();
        }
    }

    void UpdateDerivedValues() // audio thread
    {
        const double omega = m_Omega[0];
        if (omega >= 0.0 && omega <= kMaxAngularFrequency)
            m_Coefficients = TShelf::ComputeCoefficients(m_Cosine, m_Sine, m_Amplitude[0]);
        else
        {
            // Beyond half the sample rate the poles would leave the unit circle.
            const double limited = LimitAngularFrequency(omega);
            m_Coefficients = TShelf::ComputeCoefficients(std::cos(limited), std::sin(limited), m_Amplitude[0]);
        }
        CoefficientsChanged();
    }

    void SetAngle() // audio thread
    {
        m_Cosine = std::cos(m_Omega[0]);
        m_Sine = std::sin(m_Omega[0]);
    }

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

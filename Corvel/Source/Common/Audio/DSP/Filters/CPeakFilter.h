#pragma once

#include "Audio/DSP/Filters/CBiquadFilter.h"

#include <cstdint>

namespace Corvel::Audio::DSP::Filters {

// A peaking (bell) filter: "Frequency" in Hz, "Bandwidth" in octaves and "Gain" in dB.
// The bandwidth enters as Q = 1 / bandwidth. Within a block the frequency and the
// bandwidth ramp linearly and the gain linearly in decibels. At 0 dB it passes the
// signal unchanged.
class CPeakFilter : public CBiquadFilter
{
public:
    static constexpr std::int32_t kFrequencyParam = 0;
    static constexpr std::int32_t kBandwidthParam = 1;
    static constexpr std::int32_t kGainParam = 2;

    explicit CPeakFilter(const CSettings& settings);
    CPeakFilter(const CPeakFilter& other);
    ~CPeakFilter() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;

protected:
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override; // audio thread
    void ProcessBlock(const CProcessData& data) override;                                  // audio thread

private:
    friend class TSampleFrameProcessor<double>;
    static constexpr std::int32_t kStepRoom = 2;

    // omega: radians per sample; halfBandwidth: octaves / 2; amplitude: 10^(gain / 40).
    static CCoefficients ComputeCoefficients(double omega, double halfBandwidth, double amplitude); // audio thread

    void ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments); // audio thread
    void AdvanceSteps(std::int32_t stepCount) // audio thread
    {
        const std::int32_t count = stepCount < kStepRoom ? stepCount : kStepRoom;
        AdvanceLinearRamp(m_Omega, count);
        AdvanceLinearRamp(m_HalfBandwidth, count);
        AdvanceRatioRamp(m_Amplitude, count);
    }
    void UpdateDerivedValues() // audio thread
    {
        m_Coefficients = ComputeCoefficients(m_Omega[0], m_HalfBandwidth[0], m_Amplitude[0]);
        CoefficientsChanged();
    }

    // [0] the current value, [1..kStepRoom] the per-sample steps (ratios for the amplitude).
    double m_Omega[kStepRoom + 1] = {0.0, 0.0, 0.0};
    double m_HalfBandwidth[kStepRoom + 1] = {0.0, 0.0, 0.0};
    double m_Amplitude[kStepRoom + 1] = {1.0, 1.0, 1.0};
};

} // namespace Corvel::Audio::DSP::Filters

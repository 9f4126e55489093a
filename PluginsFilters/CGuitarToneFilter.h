#pragma once

#include "Audio/DSP/Filters/CBiquadFilter.h"

#include <cstdint>

namespace PluginsFilters {

// A guitar's tone knob: a resonant second-order low-pass whose cut-off and resonance
// follow "Tone" from 0 (400 Hz, +3 dB resonance) to 10 (22 kHz, -3 dB). Ramped
// tone changes recompute the coefficients after every sample.
class CGuitarToneFilter : public Corvel::Audio::DSP::Filters::CBiquadFilter
{
public:
    static constexpr std::int32_t kToneParam = 0;

    explicit CGuitarToneFilter(std::int32_t channels = 2);
    CGuitarToneFilter(const CGuitarToneFilter& other);
    ~CGuitarToneFilter() override;

    Corvel::Audio::DSP::IFilter* Clone() const override;
    const Corvel::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;

    // The knob's law in t = Tone / 10: cut-off in Hz and quality.
    static double CutoffFrequency(double t);
    static double Quality(double t);
    // The cut-off as a fraction of the sample rate, kept below Nyquist: a pole pair at
    // exactly half the rate sits on the unit circle and the recursion would grow.
    static constexpr double kMaxNormalizedCutoff = 0.499;

protected:
    void OnInputParamsChanged(const Corvel::Containers::IConstValueVector<double>& values) override; // audio thread
    void ProcessBlock(const Corvel::Audio::DSP::CProcessData& data) override;                       // audio thread

private:
    friend class Corvel::Audio::DSP::Filters::TSampleFrameProcessor<double>;
    friend class Corvel::Audio::DSP::Filters::CBiquadFilter;
    static constexpr std::int32_t kStepRoom = 2;

    void ConvertVariationToStep(std::int32_t step,
                                const Corvel::Containers::IConstValueVector<double>& increments); // audio thread
    void AdvanceSteps(std::int32_t stepCount) // audio thread
    {
        if (stepCount == 1)
            m_Tone[0] += m_Tone[1];
        else
            Corvel::Audio::DSP::Filters::AdvanceLinearRamp(m_Tone, stepCount < kStepRoom ? stepCount : kStepRoom);
    }
    void UpdateDerivedValues(); // audio thread

    // [0] t = Tone / 10, [1..kStepRoom] its per-sample steps.
    double m_Tone[kStepRoom + 1] = {1.0, 0.0, 0.0};
};

} // namespace PluginsFilters

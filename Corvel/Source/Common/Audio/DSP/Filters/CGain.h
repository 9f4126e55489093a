#pragma once

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/ScalarRampHelpers.h"
#include "Audio/DSP/Filters/TSampleFrameProcessor.h"
#include "Containers/TPointersValueVector.h"
#include "Math/CConstantFunction.h"

#include <atomic>
#include <cstdint>

namespace Corvel::Audio::DSP::Filters {

// Multiplies every channel by one gain set in decibels, ramped sample by sample when the
// parameter moves within a block. Unity gain without a ramp is a plain copy. Publishes a
// flat magnitude and a zero phase response so that skins draw it like other filters.
class CGain : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        std::int32_t channels = 1;
        double minGain = -60.0; // dB
        double maxGain = 60.0;  // dB
        const char* format = "%+.2f";
    };

    static constexpr std::int32_t kGainParam = 0;

    CGain();
    explicit CGain(const CSettings& settings);
    // The clone takes over the gain in force, so that it sounds like its source.
    CGain(const CGain& other);
    CGain& operator=(const CGain&) = delete;
    ~CGain() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetIOConfigurations() const override;

    // Under the caller's output lock; reads the gain that the audio thread published.
    void RefreshOutputObjects() override;
    const OutputCurvesValues& GetOutputCurvesValues() const override;
    OutputChanges& GetOutputCurvesChanges() override;

protected:
    void OnInputParamsChanged(const Containers::IConstValueVector<double>& values) override; // audio thread
    void OnSetup(const CProcessSetup& setup, bool changed) override;
    void ProcessBlock(const CProcessData& data) override; // audio thread

private:
    friend class TSampleFrameProcessor<float>;
    static constexpr std::int32_t kStepRoom = 3;

    // The per-sample part of a block, run on a copy of the ramp that lives on the stack
    // so that the ramp stays in registers while samples are stored.
    struct CFrameKernel
    {
        void ProcessFrame(float* frame, std::int32_t inputCount, std::int32_t outputCount) // audio thread
        {
            CopyLastInputToExtraOutputs(frame, inputCount, outputCount);
            const float gain = ramp[0];
            for (std::int32_t j = 0; j < outputCount; ++j)
                frame[j] = FlushSubnormalToZero(frame[j] * gain);
        }
        void AdvanceSteps(std::int32_t stepCount) // audio thread
        {
            if (stepCount == 1)
                ramp[0] *= ramp[1];
            else
                AdvanceRatioRamp(ramp, stepCount < kStepRoom ? stepCount : kStepRoom);
        }
        void UpdateDerivedValues() {} // audio thread

        // [0] the linear gain of the next sample, [1..kStepRoom] the per-sample ratios.
        float ramp[kStepRoom + 1];
    };

    void ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments); // audio thread
    void BindOutputCurves();

    TSampleFrameProcessor<float> m_FrameProcessor;
    // [0] the linear gain of the next sample, [1..kStepRoom] the per-sample ratios.
    float m_Ramp[kStepRoom + 1] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The gain as last left by a block or a parameter change, for the output side.
    std::atomic<float> m_PublishedGain{1.0f};
    Math::CConstantFunction m_GainResponse{1.0};
    Math::CConstantFunction m_PhaseResponse{0.0};
    Containers::TPointersValueVector<const Math::IFunction> m_CurveFunctions;
    CDirtyFlags m_CurveDirtyFlags;
    CProcessInfo m_ProcessInfo;
};

} // namespace Corvel::Audio::DSP::Filters

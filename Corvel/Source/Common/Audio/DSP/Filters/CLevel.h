#pragma once

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/ScalarRampHelpers.h"
#include "Audio/DSP/Filters/TSampleFrameProcessor.h"

#include <cstdint>

namespace Corvel::Audio::DSP::Filters {

// Scales every channel by (level / 100)^2, the level set in percent and ramped linearly
// within a block. A level of exactly 100 % without a ramp is a plain copy.
class CLevel : public CBaseCoreDSPFilter
{
public:
    static constexpr std::int32_t kLevelParam = 0;

    explicit CLevel(std::int32_t channels = 2);
    CLevel(const CLevel& other);
    CLevel& operator=(const CLevel&) = delete;
    ~CLevel() override;

    IFilter* Clone() const override;
    const IConstFilterProductInfo& GetProductInfo() const override;
    const IProcessInfo& GetIOConfigurations() const override;
    // Frame and cursors of the frame processor, built at set-up, for inspection.
    const CSampleProcessor::WorkRecord& GetWorkRecord() const { return m_FrameProcessor.GetWorkRecord(); }
    // Takes the level whatever the change flags say, at any sample rate.
    void SetInputParams(const IConstFilterProperties& properties) override; // audio thread

protected:
    void OnSetup(const CProcessSetup& setup, bool changed) override;
    void ProcessBlock(const CProcessData& data) override; // audio thread

private:
    friend class TSampleFrameProcessor<double>;
    static constexpr std::int32_t kStepRoom = 2;

    // The per-sample part of a block, run on a copy of the ramp that lives on the stack
    // so that it stays in registers while samples are stored.
    struct CFrameKernel
    {
        void ProcessFrame(double* frame, std::int32_t inputCount, std::int32_t outputCount) // audio thread
        {
            CopyLastInputToExtraOutputs(frame, inputCount, outputCount);
            for (std::int32_t j = 0; j < outputCount; ++j)
                frame[j] *= gain;
        }
        void AdvanceSteps(std::int32_t stepCount) // audio thread
        {
            if (stepCount == 1)
                ramp[0] += ramp[1];
            else
                AdvanceLinearRamp(ramp, stepCount < kStepRoom ? stepCount : kStepRoom);
        }
        void UpdateDerivedValues() { gain = ramp[0] * ramp[0]; } // audio thread

        // [0] level / 100, [1..kStepRoom] its per-sample increments.
        double ramp[kStepRoom + 1];
        double gain;
    };

    void ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments); // audio thread

    TSampleFrameProcessor<double> m_FrameProcessor;
    CProcessInfo m_ProcessInfo;
    // [0] level / 100, [1..kStepRoom] its per-sample increments.
    double m_Ramp[kStepRoom + 1] = {1.0, 0.0, 0.0};
    double m_Gain = 1.0;
};

} // namespace Corvel::Audio::DSP::Filters

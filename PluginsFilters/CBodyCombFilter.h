#pragma once

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/CBiquadFilter.h"
#include "Audio/DSP/Filters/TSampleFrameProcessor.h"
#include "Containers/TCircularBuffer.h"

#include <cstdint>
#include <vector>

namespace PluginsFilters {

// The colour of a guitar body: each channel mixed with a copy of itself delayed in
// proportion to the body thickness, a feed-forward comb. The delay glides towards
// "Thickness" (90 % of a jump within 50 ms); "Amount" sets the depth and "Phase"
// the polarity of the delayed copy.
class CBodyCombFilter : public Corvel::Audio::DSP::CBaseCoreDSPFilter
{
public:
    static constexpr std::int32_t kThicknessParam = 0;
    static constexpr std::int32_t kAmountParam = 1;
    static constexpr std::int32_t kPhaseParam = 2;
    // Seconds of delay per millimetre, and the delay at the thickest body.
    static constexpr double kSecondsPerMillimetre = 5.882352941176471e-6;
    static constexpr double kMaxDelaySeconds = 0.0005882352941176471;

    explicit CBodyCombFilter(std::int32_t channels = 2);
    CBodyCombFilter(const CBodyCombFilter& other);
    CBodyCombFilter& operator=(const CBodyCombFilter&) = delete;
    ~CBodyCombFilter() override;

    Corvel::Audio::DSP::IFilter* Clone() const override;
    const Corvel::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override;
    const Corvel::Audio::DSP::IProcessInfo& GetIOConfigurations() const override;
    std::int32_t GetTailLength() const override; // audio thread

    // The delay-line length for a sample rate: room for the largest thickness plus the
    // interpolated sample, rounded up to a power of two.
    static std::uint32_t LineSizeFor(double sampleRate);
    double GetCurrentDelay() const { return m_CurrentDelay; } // audio thread
    double GetTargetDelay() const { return m_TargetDelay; }   // audio thread
    std::uint32_t GetLineSize(std::int32_t line) const;
    // Frame and cursors of the frame processor, built at set-up, for inspection.
    const Corvel::Audio::DSP::Filters::CSampleProcessor::WorkRecord& GetWorkRecord() const
    {
        return m_FrameProcessor.GetWorkRecord();
    }

protected:
    void OnInputParamsChanged(const Corvel::Containers::IConstValueVector<double>& values) override; // audio thread
    void OnSetup(const Corvel::Audio::DSP::CProcessSetup& setup, bool changed) override;
    void OnReset() override;
    void ProcessBlock(const Corvel::Audio::DSP::CProcessData& data) override; // audio thread

private:
    friend class Corvel::Audio::DSP::Filters::TSampleFrameProcessor<double>;
    using CLine = Corvel::Core::TCircularBuffer<double>;
    static constexpr std::int32_t kStepRoom = 1;

    enum ERamped
    {
        kDelay,
        kAmount,
        kSign,
        kRampedCount
    };

    void ConvertVariationToStep(std::int32_t step,
                                const Corvel::Containers::IConstValueVector<double>& increments); // audio thread

    // One delay line as the kernel sees it during a block.
    struct CLineView
    {
        double* samples;
        std::int32_t mask;
        std::int32_t position;
    };

    // Writes x, reads the copy delayed by e + f samples and mixes the two.
    static double MixLine(CLineView& line, double x, std::int32_t e, double f, double wet, double dry) // audio thread
    {
        const std::int32_t at = (line.position + 1) & line.mask;
        line.position = at;
        line.samples[at] = x;
        // Wrapping subtraction, then the mask.
        const std::int32_t back =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(at) - static_cast<std::uint32_t>(e));
        const double g0 = line.samples[back & line.mask];
        const double g1 = line.samples[(back - 1) & line.mask];
        return (g0 + (g1 - g0) * f) * wet + x * dry;
    }

    // The per-sample part of a block, run on a copy of the glide, gains, ramps and
    // line cursors held on the stack so that they stay in registers. Count 0: the
    // lines are counted at run time.
    template <std::int32_t Count>
    struct TFrameKernel
    {
        void ProcessFrame(double* frame, std::int32_t inputCount, std::int32_t outputCount) // audio thread
        {
            current = Corvel::Audio::DSP::Filters::FlushTinyToZero(current + (target - current) * coefficient);
            const std::int32_t e = static_cast<std::int32_t>(current);
            const double f = current - e;
            CLineView* const used = Count > 0 ? lines : views;
            // Every line has an input and an output; the bounds keep that visible.
            const std::int32_t count = Count > 0 ? Count : lineCount;
            for (std::int32_t k = 0; k < count && k < inputCount && k < outputCount; ++k)
                frame[k] = MixLine(used[k], frame[k], e, f, wet, dry);
        }
        void AdvanceSteps(std::int32_t) // audio thread
        {
            // Only one level of increments is kept.
            for (std::int32_t i = 0; i < kRampedCount; ++i)
                ramp[i][0] += ramp[i][1];
        }
        void UpdateDerivedValues() // audio thread
        {
            target = ramp[kDelay][0];
            wet = ramp[kAmount][0] * ramp[kSign][0];
            dry = 1.0 - ramp[kAmount][0];
        }

        double current;
        double target;
        double coefficient;
        double wet;
        double dry;
        double ramp[kRampedCount][kStepRoom + 1];
        CLineView lines[Count > 0 ? Count : 1];
        CLineView* views = nullptr;
        std::int32_t lineCount = 0;
    };

    template <std::int32_t Count>
    void RunKernel(const Corvel::Audio::DSP::CProcessData& data); // audio thread
    // A block without ramps where every channel has a line: the kernel's arithmetic
    // with the glide and cursors in locals. Contiguous: every stride is 1.
    template <std::int32_t Count, bool Contiguous>
    void RunSteadyLines(const Corvel::Audio::DSP::CProcessData& data); // audio thread

    Corvel::Audio::DSP::CProcessInfo m_ProcessInfo;
    std::vector<CLine> m_Lines;
    // The lines' cursors for blocks over other than one or two lines; sized at set-up.
    std::vector<CLineView> m_LineViews;
    // Lines sized by the last set-up; the kernel runs over these only.
    std::int32_t m_ActiveLines = 0;
    Corvel::Audio::DSP::Filters::CSampleProcessor m_FrameProcessor;
    double m_GlideCoefficient = 0.0;
    double m_CurrentDelay = 0.0;
    std::int32_t m_DelayInteger = 0;
    double m_DelayFraction = 0.0;
    double m_TargetDelay = 0.0;
    double m_Wet = 0.0;
    double m_Dry = 0.0;
    // Per ramped value: [0] the current level, [1] its per-sample increment.
    double m_Ramp[kRampedCount][kStepRoom + 1] = {};
};

} // namespace PluginsFilters

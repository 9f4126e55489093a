#pragma once

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/CBiquadGain.h"
#include "Audio/DSP/Filters/CBiquadPhaseShift.h"
#include "Audio/DSP/Filters/TPublishedValues.h"
#include "Audio/DSP/Filters/TSampleFrameProcessor.h"
#include "Containers/TPointersValueVector.h"
#include "Math/CFunctionsComposition.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace Corvel::Audio::DSP::Filters {

// A recursive double state whose exponent field is 0 or 1 (magnitude below 2^−1021,
// zero and subnormals included) as +0, so that decaying tails never reach
// subnormal arithmetic.
inline double FlushTinyToZero(double value) // audio thread
{
    return (std::bit_cast<std::uint64_t>(value) & 0x7FE0000000000000ull) == 0 ? 0.0 : value;
}

// The base of the second-order filters: one set of coefficients runs over every
// channel in direct form I, one state per channel. It publishes the magnitude (linear
// and in decibels) and phase responses of the coefficients as three output curves.
//
// A derived filter chooses its parameters and, in its hooks, computes m_Coefficients
// and calls CoefficientsChanged. Its ProcessBlock calls RunFrameLoop(*this, data). It
// gives the frame processor ConvertVariationToStep, AdvanceSteps and
// UpdateDerivedValues, inherits the kernel ProcessFrame from here, and befriends
// TSampleFrameProcessor<double>.
class CBiquadFilter : public CBaseCoreDSPFilter
{
public:
    struct CSettings
    {
        std::int32_t channels = 1;
    };

    // y = inputCoeff0·x + inputCoeff1·x1 + inputCoeff2·x2 + outputCoeff1·y1 + outputCoeff2·y2:
    // the feedback coefficients carry the sign under which they are added.
    struct CCoefficients
    {
        double inputCoeff0 = 0.0;
        double inputCoeff1 = 0.0;
        double inputCoeff2 = 0.0;
        double outputCoeff1 = 0.0;
        double outputCoeff2 = 0.0;
    };

    struct CChannelState
    {
        double x1 = 0.0;
        double x2 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
    };

    static constexpr std::int32_t kGainCurve = 0;
    static constexpr std::int32_t kGaindBCurve = 1;
    static constexpr std::int32_t kPhaseCurve = 2;

    explicit CBiquadFilter(const CSettings& settings);
    CBiquadFilter(const CBiquadFilter& other);
    CBiquadFilter& operator=(const CBiquadFilter&) = delete;
    ~CBiquadFilter() override;

    const IProcessInfo& GetIOConfigurations() const override;
    // Refreshes the response functions from the coefficients that the audio thread
    // last published; sets no flag when nothing changed.
    void RefreshOutputObjects() override;
    const OutputCurvesValues& GetOutputCurvesValues() const override;
    OutputChanges& GetOutputCurvesChanges() override;
    // Publishes the coefficients that the parameters changed.
    void SetInputParams(const IConstFilterProperties& properties) override; // audio thread

protected:
    void OnSilentBlock(std::int32_t sampleCount) override; // audio thread
    void OnSetup(const CProcessSetup& setup, bool changed) override;
    void OnReset() override;

    // After every recomputation of m_Coefficients.
    void CoefficientsChanged() { m_CoefficientsPending = true; } // audio thread

    // BeginBlock, RunBlock, the variations' end values, and the publication of the
    // coefficients that the block left. A block without ramps, and a one-step ramp over
    // one or two channels, run the same kernel in loops of their own that keep the
    // states in registers (the ramp loop only for a filter that befriends this class).
    template <class TFilter>
    void RunFrameLoop(TFilter& filter, const CProcessData& data) // audio thread
    {
        if (!m_FrameProcessor.BeginBlock(filter, data))
            return;
        const std::int32_t steps = data.variations ? data.variations->GetVariations(kParamsKind).GetCount() : 0;
        if (steps == 0)
            RunSteadyBlock(data);
        else if (!RunRampBlock(filter, data, steps))
            m_FrameProcessor.RunBlock(filter, data);
        if (data.variations)
            SetInputParams(data.variations->GetEndValues());
        PublishPendingCoefficients();
    }

    // The biquad kernel. Outputs beyond the states keep what the frame processor put
    // there (zero).
    // The state count is min(inputCount, outputCount) of the processor (set-up keeps
    // them so), which the common layouts make a constant.
    void ProcessFrame(double* frame, std::int32_t inputCount, std::int32_t outputCount) // audio thread
    {
        const CCoefficients c = m_Coefficients;
        CChannelState* const states = m_ChannelStates.data();
        const std::int32_t count = inputCount < outputCount ? inputCount : outputCount;
        for (std::int32_t k = 0; k < count; ++k)
        {
            CChannelState& s = states[k];
            const double x = frame[k];
            const double y = FlushTinyToZero(c.inputCoeff0 * x + c.inputCoeff1 * s.x1 + c.inputCoeff2 * s.x2 +
                                             c.outputCoeff1 * s.y1 + c.outputCoeff2 * s.y2);
            frame[k] = y;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
        }
    }

    // A one-step ramp over one or two channels, where every output has a state: the
    // frame processor's loop with the states held in registers. False when the block
    // is not of that shape.
    template <class TFilter>
    bool RunRampBlock(TFilter& filter, const CProcessData& data, std::int32_t steps) // audio thread
    {
        if constexpr (requires(TFilter& f) {
                          f.AdvanceSteps(steps);
                          f.UpdateDerivedValues();
                      })
        {
            const std::int32_t count = static_cast<std::int32_t>(m_ChannelStates.size());
            if (steps != 1 || m_FrameProcessor.GetUpdateMask() != 0 || count != m_FrameProcessor.GetOutputCount())
                return false;
            if (count == 1)
                RunRampChannels<1>(filter, data);
            else if (count == 2)
                RunRampChannels<2>(filter, data);
            else
                return false;
            return true;
        }
        else
            return false;
    }

    template <std::int32_t Count, class TFilter>
    void RunRampChannels(TFilter& filter, const CProcessData& data) // audio thread
    {
        const std::int32_t length = data.sampleCount > 0 ? data.sampleCount : 0;
        const float* in[Count];
        float* out[Count];
        std::ptrdiff_t inStride[Count];
        std::ptrdiff_t outStride[Count];
        double x1[Count], x2[Count], y1[Count], y2[Count];
        for (std::int32_t k = 0; k < Count; ++k)
        {
            const IAudioStream& input = data.inputs->GetAt(k);
            IAudioStream& output = data.outputs->GetAt(k);
            in[k] = input.GetConstData();
            inStride[k] = input.GetStride();
            out[k] = output.GetData();
            outStride[k] = output.GetStride();
            const CChannelState& s = m_ChannelStates[k];
            x1[k] = s.x1, x2[k] = s.x2, y1[k] = s.y1, y2[k] = s.y2;
        }
        for (std::int32_t t = 0; t < length; ++t)
        {
            const CCoefficients c = m_Coefficients;
            for (std::int32_t k = 0; k < Count; ++k)
            {
                const double x = *in[k];
                in[k] += inStride[k];
                const double y = FlushTinyToZero(c.inputCoeff0 * x + c.inputCoeff1 * x1[k] + c.inputCoeff2 * x2[k] +
                                                 c.outputCoeff1 * y1[k] + c.outputCoeff2 * y2[k]);
                *out[k] = FlushSubnormalToZero(static_cast<float>(y));
                out[k] += outStride[k];
                x2[k] = x1[k], x1[k] = x, y2[k] = y1[k], y1[k] = y;
            }
            filter.AdvanceSteps(1);
            filter.UpdateDerivedValues();
        }
        for (std::int32_t k = 0; k < Count; ++k)
            m_ChannelStates[k] = CChannelState{x1[k], x2[k], y1[k], y2[k]};
    }

    void PublishPendingCoefficients(); // audio thread
    // After a successful BeginBlock: the kernel over the block with fixed coefficients,
    // with the frame processor's channel mapping (outputs beyond the states are zeroed).
    void RunSteadyBlock(const CProcessData& data); // audio thread

    CSampleProcessor m_FrameProcessor;
    CProcessInfo m_ProcessInfo;
    CCoefficients m_Coefficients;
    std::vector<CChannelState> m_ChannelStates;
    double m_InvSampleRate = 0.0;

private:
    void BindOutputCurves();
    void ClearChannelStates(); // audio thread

    // Audio-thread side of the response-changed flag; the published set carries it
    // to RefreshOutputObjects.
    bool m_CoefficientsPending = false;
    // The five coefficients and the inverse sample rate.
    TPublishedValues<6> m_PublishedCoefficients;

    Functions::CBiquadGain m_GainResponse;
    Math::CFunctionsComposition m_GaindBResponse{2, false};
    Functions::CBiquadPhaseShift m_PhaseResponse;
    CDirtyFlags m_CurveDirtyFlags;
    Containers::TPointersValueVector<const Math::IFunction> m_CurveFunctions;
};

} // namespace Corvel::Audio::DSP::Filters

#pragma once

#include "Audio/DSP/CBaseCoreDSPFilter.h"
#include "Audio/DSP/CFilterProperties.h"
#include "Audio/DSP/CProcessInfo.h"
#include "Audio/DSP/Filters/ResponseCurvesInfo.h"
#include "Audio/DSP/Filters/TPublishedValues.h"
#include "Audio/DSP/Filters/TSampleFrameProcessor.h"
#include "Containers/TPointersValueVector.h"
#include "Math/CFunctionsComposition.h"
#include "Math/TFunction.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace Corvel::Audio::DSP::Filters {

// A recursive double state whose exponent field is 0 or 1 (magnitude below 2^−1021,
// zero and subnormals included) as +0, so that decaying tails never reach
// subnormal arithmetic.
inline double FlushTinyToZero(double value) // audio thread
{
    return (std::bit_cast<std::uint64_t>(value) & 0x7FE0000000000000ull) == 0 ? 0.0 : value;
}

// The base of the low-order recursive filters: one set of coefficients runs over every
// channel, one state per channel. It publishes the magnitude (linear and in decibels)
// and phase responses of the coefficients as three output curves.
//
// Kernel gives the recursion:
//   CCoefficients, CChannelState, kCoefficientCount;
//   Step(coefficients, state, x): the next output, the state moved on;
//   Pack(coefficients, values): the coefficients in publication order;
//   Gain, PhaseShift: the response functions;
//   CopyChanged(response, values): copies packed coefficients that differ, true if any.
template <class Kernel>
class TRecursiveFilter : public CBaseCoreDSPFilter
{
public:
    using CCoefficients = typename Kernel::CCoefficients;
    using CChannelState = typename Kernel::CChannelState;

    static constexpr std::int32_t kGainCurve = 0;
    static constexpr std::int32_t kGaindBCurve = 1;
    static constexpr std::int32_t kPhaseCurve = 2;

    explicit TRecursiveFilter(std::int32_t channels);
    TRecursiveFilter(const TRecursiveFilter& other);
    TRecursiveFilter& operator=(const TRecursiveFilter&) = delete;
    ~TRecursiveFilter() override = default;

    const IProcessInfo& GetIOConfigurations() const override;
    // Frame and cursors of the frame processor, built at set-up, for inspection.
    const CSampleProcessor::WorkRecord& GetWorkRecord() const { return m_FrameProcessor.GetWorkRecord(); }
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
    // one or two channels, run the kernel in loops of their own that keep the states in
    // registers. advanceStep moves the filter's ramps one step on in the ramp loop; null
    // leaves every ramp to the frame processor.
    template <class TFilter, class AdvanceStep>
    void RunFrames(TFilter& filter, const CProcessData& data, AdvanceStep advanceStep) // audio thread
    {
        RunFrames(filter, data, advanceStep, [](std::int32_t) { return false; });
    }

    // The same, with a loop of the derived filter's own tried first for a ramped block:
    // runOwnRamp(steps) runs the block and returns true, or returns false untouched.
    template <class TFilter, class AdvanceStep, class OwnRamp>
    void RunFrames(TFilter& filter, const CProcessData& data, AdvanceStep advanceStep,
                   OwnRamp&& runOwnRamp) // audio thread
    {
        if (!m_FrameProcessor.BeginBlock(filter, data))
            return;
        const std::int32_t steps = data.variations ? data.variations->GetVariations(kParamsKind).GetCount() : 0;
        if (steps == 0)
            RunSteadyBlock(data);
        else if (!runOwnRamp(steps) && !RunRampBlock(data, steps, advanceStep))
            m_FrameProcessor.RunBlock(filter, data);
        if (data.variations)
            SetInputParams(data.variations->GetEndValues());
        PublishPendingCoefficients();
    }

    // The kernel frame by frame. Outputs beyond the states keep what the frame processor
    // put there (zero).
    // The state count is min(inputCount, outputCount) of the processor (set-up keeps
    // them so), which the common layouts make a constant.
    void ProcessFrame(double* frame, std::int32_t inputCount, std::int32_t outputCount) // audio thread
    {
        const CCoefficients c = m_Coefficients;
        CChannelState* const states = m_ChannelStates.data();
        const std::int32_t count = inputCount < outputCount ? inputCount : outputCount;
        for (std::int32_t k = 0; k < count; ++k)
            frame[k] = Kernel::Step(c, states[k], frame[k]);
    }

    // The channel count of a one-step ramp over one or two channels, where every output
    // has a state and the coefficients follow every sample; 0 for any other block.
    std::int32_t OneStepRampChannels(std::int32_t steps) const // audio thread
    {
        const std::int32_t count = static_cast<std::int32_t>(m_ChannelStates.size());
        if (steps != 1 || m_FrameProcessor.GetUpdateMask() != 0 || count != m_FrameProcessor.GetOutputCount())
            return 0;
        return count == 1 || count == 2 ? count : 0;
    }

    // A one-step ramp over one or two channels, where every output has a state. False
    // when the block is not of that shape.
    template <class AdvanceStep>
    bool RunRampBlock(const CProcessData& data, std::int32_t steps, AdvanceStep advanceStep) // audio thread
    {
        if constexpr (std::is_null_pointer_v<AdvanceStep>)
            return false;
        else
        {
            const std::int32_t count = OneStepRampChannels(steps);
            if (count == 1)
                RunChannels<1>(data, 0, advanceStep);
            else if (count == 2)
                RunChannels<2>(data, 0, advanceStep);
            else
                return false;
            return true;
        }
    }

    // Channels first..first+Count-1 frame by frame, so that their recursions overlap,
    // with the states held in registers. A non-null advanceStep runs after every frame:
    // one that returns nothing moves the filter's ramps, and the next frame reads the
    // coefficients it left in m_Coefficients; one that returns coefficients gives those
    // of the next frame, kept in registers, and the last it gave are left in
    // m_Coefficients. The streams are those that BeginBlock put into the frame
    // processor's cursors.
    template <std::int32_t Count, class AdvanceStep>
    void RunChannels(const CProcessData& data, std::int32_t first, AdvanceStep advanceStep) // audio thread
    {
        constexpr bool kRamps = !std::is_null_pointer_v<AdvanceStep>;
        constexpr bool kGivesCoefficients = [] {
            if constexpr (std::is_null_pointer_v<AdvanceStep>)
                return false;
            else
                return std::is_same_v<std::invoke_result_t<AdvanceStep&>, CCoefficients>;
        }();
        constexpr bool kReadsMembers = kRamps && !kGivesCoefficients;
        const std::int32_t length = data.sampleCount > 0 ? data.sampleCount : 0;
        const CSampleProcessor::WorkRecord& record = m_FrameProcessor.GetWorkRecord();
        const float* in[Count];
        float* out[Count];
        std::ptrdiff_t inStride[Count];
        std::ptrdiff_t outStride[Count];
        CChannelState states[Count];
        for (std::int32_t k = 0; k < Count; ++k)
        {
            in[k] = record.first[first + k].data;
            inStride[k] = record.first[first + k].stride;
            out[k] = record.second[first + k].data;
            outStride[k] = record.second[first + k].stride;
            states[k] = m_ChannelStates[first + k];
        }
        CCoefficients c = m_Coefficients;
        for (std::int32_t t = 0; t < length; ++t)
        {
            if constexpr (kReadsMembers)
                c = m_Coefficients;
            // The whole frame is read before any of it is written, as the frame loop
            // does, so that an output laid over another channel's input reads that
            // input first.
            double x[Count];
            for (std::int32_t k = 0; k < Count; ++k)
            {
                x[k] = *in[k];
                in[k] += inStride[k];
            }
            for (std::int32_t k = 0; k < Count; ++k)
            {
                *out[k] = FlushSubnormalToZero(static_cast<float>(Kernel::Step(c, states[k], x[k])));
                out[k] += outStride[k];
            }
            if constexpr (kGivesCoefficients)
                c = advanceStep();
            else if constexpr (kRamps)
                advanceStep();
        }
        if constexpr (kGivesCoefficients)
            m_Coefficients = c;
        for (std::int32_t k = 0; k < Count; ++k)
            m_ChannelStates[first + k] = states[k];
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
    static constexpr std::int32_t kCurveCount = 3;
    // The coefficients, then the inverse sample rate.
    static constexpr std::int32_t kPublishedCount = Kernel::kCoefficientCount + 1;
    static constexpr std::int32_t kInvSampleRate = Kernel::kCoefficientCount;

    static const CCurveInfos& GetOutputCurveInfos();
    void BindOutputCurves();
    void ClearChannelStates(); // audio thread

    // Audio-thread side of the response-changed flag; the published set carries it
    // to RefreshOutputObjects.
    bool m_CoefficientsPending = false;
    TPublishedValues<kPublishedCount> m_PublishedCoefficients;

    typename Kernel::Gain m_GainResponse;
    Math::CFunctionsComposition m_GaindBResponse{2, false};
    typename Kernel::PhaseShift m_PhaseResponse;
    CDirtyFlags m_CurveDirtyFlags;
    Containers::TPointersValueVector<const Math::IFunction> m_CurveFunctions;
};

template <class Kernel>
TRecursiveFilter<Kernel>::TRecursiveFilter(std::int32_t channels)
    : m_FrameProcessor(channels, channels, 0)
    , m_ProcessInfo(channels > 0 ? channels : 0)
{
    try
    {
        m_ChannelStates.resize(static_cast<std::size_t>(channels > 0 ? channels : 0));
        SetOutputCurvesInfo(GetOutputCurveInfos());
        BindOutputCurves();
    }
    catch (const std::bad_alloc&)
    {
        // Without memory the filter keeps no channel and publishes no curve.
        m_ChannelStates.clear();
        m_FrameProcessor.SetChannels(0, 0);
    }
}

template <class Kernel>
TRecursiveFilter<Kernel>::TRecursiveFilter(const TRecursiveFilter& other)
    : CBaseCoreDSPFilter(other)
    , m_FrameProcessor(other.m_FrameProcessor)
    , m_ProcessInfo(other.m_ProcessInfo)
    , m_Coefficients(other.m_Coefficients)
    , m_InvSampleRate(other.m_InvSampleRate)
    , m_GainResponse(other.m_GainResponse)
    , m_PhaseResponse(other.m_PhaseResponse)
{
    try
    {
        m_ChannelStates = other.m_ChannelStates;
        BindOutputCurves();
    }
    catch (const std::bad_alloc&)
    {
        m_ChannelStates.clear();
        m_FrameProcessor.SetChannels(0, 0);
    }
}

// Shared by every filter of the kernel; built on first use.
template <class Kernel>
const CCurveInfos& TRecursiveFilter<Kernel>::GetOutputCurveInfos()
{
    static const CCurveInfos infos = MakeResponseCurvesInfo();
    return infos;
}

template <class Kernel>
void TRecursiveFilter<Kernel>::BindOutputCurves()
{
    m_GaindBResponse.SetAt(0, &m_GainResponse);
    m_GaindBResponse.SetAt(1, &Math::GetTodBFunction());
    m_CurveFunctions.SetCount(kCurveCount);
    m_CurveFunctions.SetValue(kGainCurve, m_GainResponse);
    m_CurveFunctions.SetValue(kGaindBCurve, m_GaindBResponse);
    m_CurveFunctions.SetValue(kPhaseCurve, m_PhaseResponse);
    m_CurveDirtyFlags.GetVector().SetSize(kCurveCount);
    for (std::int32_t i = 0; i < kCurveCount; ++i)
        m_CurveDirtyFlags.GetAt(i).ClearDirty();
}

template <class Kernel>
const IProcessInfo& TRecursiveFilter<Kernel>::GetIOConfigurations() const
{
    return m_ProcessInfo;
}

template <class Kernel>
void TRecursiveFilter<Kernel>::RefreshOutputObjects()
{
    double values[kPublishedCount];
    if (!m_PublishedCoefficients.TakeChanged(values) || m_CurveDirtyFlags.GetCount() < kCurveCount)
        return;
    m_GainResponse.invSampleRate = values[kInvSampleRate];
    m_PhaseResponse.invSampleRate = values[kInvSampleRate];
    if (Kernel::CopyChanged(m_GainResponse, values))
    {
        m_CurveDirtyFlags.GetAt(kGainCurve).SetDirty();
        m_CurveDirtyFlags.GetAt(kGaindBCurve).SetDirty();
    }
    if (Kernel::CopyChanged(m_PhaseResponse, values))
        m_CurveDirtyFlags.GetAt(kPhaseCurve).SetDirty();
}

template <class Kernel>
const OutputCurvesValues& TRecursiveFilter<Kernel>::GetOutputCurvesValues() const
{
    return m_CurveFunctions;
}

template <class Kernel>
OutputChanges& TRecursiveFilter<Kernel>::GetOutputCurvesChanges()
{
    return m_CurveDirtyFlags;
}

template <class Kernel>
void TRecursiveFilter<Kernel>::SetInputParams(const IConstFilterProperties& properties) // audio thread
{
    CBaseCoreDSPFilter::SetInputParams(properties);
    PublishPendingCoefficients();
}

template <class Kernel>
void TRecursiveFilter<Kernel>::PublishPendingCoefficients() // audio thread
{
    if (!m_CoefficientsPending)
        return;
    m_CoefficientsPending = false;
    double values[kPublishedCount];
    Kernel::Pack(m_Coefficients, values);
    values[kInvSampleRate] = m_InvSampleRate;
    m_PublishedCoefficients.Publish(values);
}

template <class Kernel>
void TRecursiveFilter<Kernel>::RunSteadyBlock(const CProcessData& data) // audio thread
{
    const std::int32_t length = data.sampleCount > 0 ? data.sampleCount : 0;
    const std::int32_t count = static_cast<std::int32_t>(m_ChannelStates.size());
    std::int32_t k = 0;
    for (; k + 2 <= count; k += 2)
        RunChannels<2>(data, k, nullptr);
    if (k < count)
        RunChannels<1>(data, k, nullptr);
    const CSampleProcessor::WorkRecord& record = m_FrameProcessor.GetWorkRecord();
    for (std::int32_t j = count; j < m_FrameProcessor.GetOutputCount(); ++j)
    {
        float* samples = record.second[j].data;
        const std::ptrdiff_t stride = record.second[j].stride;
        for (std::int32_t t = 0; t < length; ++t)
            samples[t * stride] = 0.0f;
    }
}

template <class Kernel>
void TRecursiveFilter<Kernel>::OnSilentBlock(std::int32_t sampleCount) // audio thread
{
    if (sampleCount > 0)
        ClearChannelStates();
}

template <class Kernel>
void TRecursiveFilter<Kernel>::OnSetup(const CProcessSetup&, bool)
{
    m_InvSampleRate = m_SampleRate != 0.0 ? 1.0 / m_SampleRate : 0.0;
    // One state per channel that the processor both reads and writes.
    const std::int32_t count = m_FrameProcessor.SetChannels(m_MaxInputChannels, m_MaxOutputChannels)
                                   ? std::max(0, std::min(m_MaxInputChannels, m_MaxOutputChannels))
                                   : 0;
    try
    {
        m_ChannelStates.resize(static_cast<std::size_t>(count));
        m_ChannelStates.shrink_to_fit();
    }
    catch (const std::bad_alloc&)
    {
        // The kernel runs one state per processed channel: without them, no channel.
        m_ChannelStates.clear();
        m_FrameProcessor.SetChannels(0, 0);
    }
}

template <class Kernel>
void TRecursiveFilter<Kernel>::OnReset()
{
    ClearChannelStates();
}

template <class Kernel>
void TRecursiveFilter<Kernel>::ClearChannelStates() // audio thread
{
    std::fill(m_ChannelStates.begin(), m_ChannelStates.end(), CChannelState());
}

} // namespace Corvel::Audio::DSP::Filters

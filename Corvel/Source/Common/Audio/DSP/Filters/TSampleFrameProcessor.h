#pragma once

#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/IAudioStream.h"
#include "Audio/DSP/IConstFilterProperties.h"
#include "Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Containers/FilterWorkRecord.h"
#include "Containers/IConstValueVector.h"
#include "Containers/IConstVector.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Corvel::Audio::DSP::Filters {

// Ramp storage of one quantity: levels[0] is the current value, levels[1..stepCount]
// its steps. Each sample moves every level by the one above it, highest first.
template <class T>
inline void AdvanceLinearRamp(T* levels, std::int32_t stepCount) // audio thread
{
    for (std::int32_t k = stepCount - 1; k >= 0; --k)
        levels[k] += levels[k + 1];
}

// The same for quantities that move by a constant ratio (gains ramped in decibels).
template <class T>
inline void AdvanceRatioRamp(T* levels, std::int32_t stepCount) // audio thread
{
    for (std::int32_t k = stepCount - 1; k >= 0; --k)
        levels[k] *= levels[k + 1];
}

// A float whose exponent bits are all zero (zero or subnormal) as +0.
inline float FlushSubnormalToZero(float value) // audio thread
{
    return (std::bit_cast<std::uint32_t>(value) & 0x7F800000u) == 0 ? 0.0f : value;
}

// The per-sample loop of a leaf filter: every sample of every input channel is read
// into a frame of TSample, the filter transforms the frame, the frame is written to
// the output channels and the filter's ramped values advance.
//
// The filter (TFilter) is called through these members:
//   void SetInputParams(const IConstFilterProperties&);
//   void ConvertVariationToStep(std::int32_t step, const Containers::IConstValueVector<double>& increments);
//   void ProcessFrame(TSample* frame, std::int32_t inputCount, std::int32_t outputCount);  // the kernel
//   void AdvanceSteps(std::int32_t stepCount);   // value_k (+)= value_{k+1}, k = n-1 .. 0
//   void UpdateDerivedValues();                  // gains, coefficients from the ramped values
// They are called directly (not virtually), so they inline into the loop. A filter
// that keeps them private befriends the processor. Each filter ignores step indexes
// beyond the room it keeps.
//
// ProcessBlock of the filter: BeginBlock (return when false), RunBlock, then the
// variations' end values through SetInputParams.
template <class TSample>
class TSampleFrameProcessor
{
    static_assert(std::is_same_v<TSample, float> || std::is_same_v<TSample, double>);

    // Sample t of a channel lies at data + t * stride, computed in pointer width so that
    // no int32 block of any int32 stride overflows.
    struct CInputCursor
    {
        const float* data = nullptr;
        std::int32_t stride = 0;
    };
    struct COutputCursor
    {
        float* data = nullptr;
        std::int32_t stride = 0;
    };
    static_assert(sizeof(void*) != 8 || (sizeof(CInputCursor) == 16 && sizeof(COutputCursor) == 16),
                  "cursors are the record's 16-byte elements");

public:
    // The frame, the input cursors and the output cursors, with the update mask: the
    // filter's work record, built at set-up from the two channel counts and the update
    // exponent.
    using WorkRecord = Core::TFilterWorkRecord<TSample, CInputCursor, COutputCursor>;

    // updateExponent k: during a ramp the derived values are recomputed after the
    // samples t with t AND (2^k - 1) = 0; k is taken modulo 32.
    TSampleFrameProcessor(std::int32_t inputCount, std::int32_t outputCount, std::uint32_t updateExponent)
        : m_UpdateBits(static_cast<std::int32_t>(updateExponent % 32u))
    {
        SetChannels(inputCount, outputCount);
    }

    TSampleFrameProcessor(const TSampleFrameProcessor& other)
        : m_UpdateBits(other.m_UpdateBits)
    {
        if (!m_Record.Build(Core::FilterWorkCounts{other.GetInputCount(), other.GetOutputCount(), m_UpdateBits}))
        {
            // An abandoned copy gives back what it built.
            Clear();
            return;
        }
        CopyElements(other.m_Record.shared, m_Record.shared);
        CopyElements(other.m_Record.first, m_Record.first);
        CopyElements(other.m_Record.second, m_Record.second);
    }

    TSampleFrameProcessor& operator=(const TSampleFrameProcessor&) = delete;

    ~TSampleFrameProcessor() { Core::ReleaseAllocatorBuffers(m_Record); }

    // Called from the filter's set-up. The record is rebuilt, zero-filled, only when the
    // channel counts change; the frame and cursors carry nothing from one block to the
    // next. Negative counts count as 0. False when memory ran out: the processor then
    // has no channels and writes nothing.
    bool SetChannels(std::int32_t inputCount, std::int32_t outputCount)
    {
        inputCount = inputCount > 0 ? inputCount : 0;
        outputCount = outputCount > 0 ? outputCount : 0;
        m_PreparedLength = -1;
        if (m_Record.shared.IsBuilt() && inputCount == GetInputCount() && outputCount == GetOutputCount())
            return true;
        if (m_Record.Build(Core::FilterWorkCounts{inputCount, outputCount, m_UpdateBits}))
            return true;
        Clear();
        return false;
    }

    std::int32_t GetInputCount() const { return m_Record.first.GetCount(); }
    std::int32_t GetOutputCount() const { return m_Record.second.GetCount(); }
    std::uint32_t GetUpdateMask() const { return m_Record.mask; }
    const WorkRecord& GetWorkRecord() const { return m_Record; }

    // False when the record's streams cannot carry the processor's channels (a missing
    // collection, too few streams, or a stream without memory or shorter than the block):
    // then nothing is applied and nothing may be written.
    template <class TFilter>
    bool BeginBlock(TFilter& filter, const CProcessData& data) // audio thread
    {
        m_PreparedLength = -1;
        const std::int32_t inputCount = GetInputCount();
        const std::int32_t outputCount = GetOutputCount();
        // Each stream's properties are read once: the checks keep what the cursors need.
        if (inputCount != 0 && !StreamsFit(data.inputs, inputCount, data.sampleCount, m_Record.first.GetData()))
            return false;
        if (outputCount != 0 && !StreamsFit(data.outputs, outputCount, data.sampleCount, m_Record.second.GetData()))
            return false;

        if (data.variations)
        {
            filter.SetInputParams(data.variations->GetStartValues());
            const auto& steps = data.variations->GetVariations(kParamsKind);
            for (std::int32_t i = 0; i < steps.GetCount(); ++i)
                filter.ConvertVariationToStep(i, steps.GetAt(i));
        }

        // Outputs are taken for writing only once every check passed.
        for (std::int32_t j = 0; j < outputCount; ++j)
            m_Record.second[j].data = data.outputs->GetAt(j).GetData();
        m_PreparedLength = data.sampleCount > 0 ? data.sampleCount : 0;
        return true;
    }

    // Runs only after a BeginBlock that returned true, over at most the samples that
    // BeginBlock checked.
    template <class TFilter>
    void RunBlock(TFilter& filter, const CProcessData& data) // audio thread
    {
        if (m_PreparedLength < 0)
            return;
        const std::int32_t length = data.sampleCount < m_PreparedLength ? data.sampleCount : m_PreparedLength;
        m_PreparedLength = -1;
        const std::int32_t stepCount = data.variations ? data.variations->GetVariations(kParamsKind).GetCount() : 0;

        RunWithFilter(filter, length, stepCount);
    }

private:
    // The common channel layouts and the plug-in core's single step get loops of their
    // own, so that channel loops unroll and a single step needs no level indexing.
    template <class TFilter>
    void RunWithFilter(TFilter& filter, std::int32_t length, std::int32_t stepCount) // audio thread
    {
        if (stepCount == 0)
            RunWithSteps<0>(filter, length, 0);
        else if (stepCount == 1)
            RunWithSteps<1>(filter, length, 1);
        else
            RunWithSteps<-1>(filter, length, stepCount);
    }

    template <std::int32_t Steps, class TFilter>
    void RunWithSteps(TFilter& filter, std::int32_t length, std::int32_t stepCount) // audio thread
    {
        const std::int32_t inputCount = GetInputCount();
        const std::int32_t outputCount = GetOutputCount();
        if (inputCount == 1 && outputCount == 1)
            RunWithLayout<1, 1, Steps>(filter, length, stepCount);
        else if (inputCount == 2 && outputCount == 2)
            RunWithLayout<2, 2, Steps>(filter, length, stepCount);
        else if (inputCount == 1 && outputCount == 2)
            RunWithLayout<1, 2, Steps>(filter, length, stepCount);
        else if (inputCount == 2 && outputCount == 1)
            RunWithLayout<2, 1, Steps>(filter, length, stepCount);
        else
            RunFrames<0, 0, Steps, false>(filter, length, stepCount);
    }

    template <std::int32_t Inputs, std::int32_t Outputs, std::int32_t Steps, class TFilter>
    void RunWithLayout(TFilter& filter, std::int32_t length, std::int32_t stepCount) // audio thread
    {
        bool contiguous = true;
        for (std::int32_t i = 0; i < GetInputCount(); ++i)
            contiguous = contiguous && m_Record.first[i].stride == 1;
        for (std::int32_t j = 0; j < GetOutputCount(); ++j)
            contiguous = contiguous && m_Record.second[j].stride == 1;
        if (contiguous)
            RunFrames<Inputs, Outputs, Steps, true>(filter, length, stepCount);
        else
            RunFrames<Inputs, Outputs, Steps, false>(filter, length, stepCount);
    }

    // Inputs and Outputs 0: counts known only at run time. Steps -1: likewise.
    // Contiguous: every stride is 1.
    template <std::int32_t Inputs, std::int32_t Outputs, std::int32_t Steps, bool Contiguous, class TFilter>
    void RunFrames(TFilter& filter, std::int32_t length, std::int32_t runtimeSteps) // audio thread
    {
        constexpr bool kFixed = Inputs > 0;
        const std::int32_t inputCount = kFixed ? Inputs : GetInputCount();
        const std::int32_t outputCount = kFixed ? Outputs : GetOutputCount();
        const std::int32_t stepCount = Steps >= 0 ? Steps : runtimeSteps;
        const std::uint32_t mask = m_Record.mask;
        CInputCursor* const inputs = m_Record.first.GetData();
        COutputCursor* const outputs = m_Record.second.GetData();

        TSample fixedFrame[kFixed ? (Inputs > Outputs ? Inputs : Outputs) : 1] = {};
        TSample* const frame = kFixed ? fixedFrame : m_Record.shared.GetData();

        // A ramp that updates after every sample gets a loop without the per-sample mask test.
        const auto run = [&](auto everySample) {
            for (std::int32_t t = 0; t < length; ++t)
            {
                const std::ptrdiff_t at = t;
                for (std::int32_t i = 0; i < inputCount; ++i)
                    frame[i] = static_cast<TSample>(inputs[i].data[Contiguous ? at : at * inputs[i].stride]);
                for (std::int32_t i = inputCount; i < outputCount; ++i)
                    frame[i] = TSample(0);

                filter.ProcessFrame(frame, inputCount, outputCount);

                for (std::int32_t j = 0; j < outputCount; ++j)
                    outputs[j].data[Contiguous ? at : at * outputs[j].stride] = ToOutputSample(frame[j]);

                if (stepCount > 0)
                {
                    filter.AdvanceSteps(stepCount);
                    if (decltype(everySample)::value || (static_cast<std::uint32_t>(t) & mask) == 0)
                        filter.UpdateDerivedValues();
                }
            }
        };
        if constexpr (Steps != 0)
        {
            if (stepCount > 0 && mask == 0)
            {
                run(std::true_type{});
                return;
            }
        }
        run(std::false_type{});
    }

    // A float frame is written as the kernel left it; a double frame is narrowed and
    // flushed, since the narrowing itself can make subnormals.
    static float ToOutputSample(TSample value) // audio thread
    {
        if constexpr (std::is_same_v<TSample, float>)
            return value;
        else
            return FlushSubnormalToZero(static_cast<float>(value));
    }

    // Also records each stream's stride in its cursor, and an input's samples; an
    // output's samples are taken later through GetData.
    template <class Streams, class TCursor>
    static bool StreamsFit(Streams* streams, std::int32_t needed, std::int32_t sampleCount,
                           TCursor* cursors) // audio thread
    {
        if (!streams || streams->GetCount() < needed)
            return false;
        for (std::int32_t i = 0; i < needed; ++i)
        {
            const IAudioStream& stream = streams->GetAt(i);
            const float* samples = stream.GetConstData();
            const std::int32_t stride = stream.GetStride();
            if (sampleCount > 0 && (!samples || (stride != 0 && stream.GetLength() < sampleCount)))
                return false;
            cursors[i].stride = stride;
            if constexpr (std::is_same_v<TCursor, CInputCursor>)
                cursors[i].data = samples;
        }
        return true;
    }

    template <class T>
    static void CopyElements(const Core::TAllocatorBackedBuffer<T>& from, Core::TAllocatorBackedBuffer<T>& to)
    {
        for (std::int32_t i = 0; i < from.GetCount() && i < to.GetCount(); ++i)
            to[i] = from[i];
    }

    // No channels; the mask stays, since it does not depend on them.
    void Clear()
    {
        Core::ReleaseAllocatorBuffers(m_Record);
        m_Record.mask = WorkRecord::MaskOfLowBits(m_UpdateBits);
        m_PreparedLength = -1;
    }

    WorkRecord m_Record;
    std::int32_t m_UpdateBits;
    // Samples checked by the last successful BeginBlock; -1 when none is pending.
    std::int32_t m_PreparedLength = -1;
};

// The double-frame processor that the product's own leaf filters embed.
using CSampleProcessor = TSampleFrameProcessor<double>;

} // namespace Corvel::Audio::DSP::Filters

#pragma once

#include "Audio/DSP/AudioStreamHelpers.h"
#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/Filters/TSampleFrameProcessor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace Corvel::Audio::DSP::Filters {

// Outputs beyond the inputs carry the last input, as the unity pass-through copy does,
// so that no channel depends on whether the filter sits exactly at unity.
template <class TSample>
inline void CopyLastInputToExtraOutputs(TSample* frame, std::int32_t inputCount, std::int32_t outputCount) // audio thread
{
    if (inputCount > 0)
        for (std::int32_t j = inputCount; j < outputCount; ++j)
            frame[j] = frame[inputCount - 1];
}

// One block of a filter that scales every channel by a single ramped quantity. When no
// parameter moves and the quantity sits at unity the block is a plain copy. Otherwise the
// kernel runs over a stack copy of the ramp, which is written back afterwards; prepare
// seeds the kernel's other state once the block's start values are in force. Returns true
// only when the kernel ran; the caller then applies the block's end values.
template <class TFilter, class TSample, std::size_t RampSize, class TKernel, class TPrepare>
bool RunScalarRampBlock(TFilter& filter, TSampleFrameProcessor<TSample>& processor, TSample (&ramp)[RampSize],
                        TKernel& kernel, const CProcessData& data, TPrepare&& prepare) // audio thread
{
    if (!data.variations && ramp[0] == TSample(1))
    {
        if (data.inputs && data.outputs)
            CopyAudioStreams(*data.inputs, *data.outputs, data.sampleCount);
        else if (data.outputs)
            ClearAudioStreamsSamples(*data.outputs, data.sampleCount);
        return false;
    }
    if (!processor.BeginBlock(filter, data))
        return false;
    std::copy(std::begin(ramp), std::end(ramp), std::begin(kernel.ramp));
    prepare(kernel);
    processor.RunBlock(kernel, data);
    std::copy(std::begin(kernel.ramp), std::end(kernel.ramp), std::begin(ramp));
    return true;
}

template <class TFilter, class TSample, std::size_t RampSize, class TKernel>
bool RunScalarRampBlock(TFilter& filter, TSampleFrameProcessor<TSample>& processor, TSample (&ramp)[RampSize],
                        TKernel& kernel, const CProcessData& data) // audio thread
{
    return RunScalarRampBlock(filter, processor, ramp, kernel, data, [](TKernel&) {});
}

} // namespace Corvel::Audio::DSP::Filters

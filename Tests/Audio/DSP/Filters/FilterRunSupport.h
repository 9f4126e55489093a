#pragma once

#include "Audio/DSP/CProcessData.h"
#include "Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Audio/DSP/IFilter.h"
#include "Tests/Audio/DSP/TestAudioBuffers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvel::Audio::DSP::TestSupport {

// One block from the test buffers, with the parameter moves if any.
inline CProcessData Block(CTestAudioBuffers& in, CTestAudioBuffers& out, std::int32_t samples,
                          const IConstFilterPropertiesVariations* variations = nullptr)
{
    CProcessData data;
    data.inputs = &in.Streams();
    data.outputs = &out.Streams();
    data.sampleCount = samples;
    data.variations = variations;
    return data;
}

// The first `length` samples a mono filter answers to a unit impulse with.
inline std::vector<float> ImpulseResponse(IFilter& filter, std::int32_t length)
{
    CTestAudioBuffers in(1, length);
    CTestAudioBuffers out(1, length);
    in.At(0, 0) = 1.0f;
    filter.ProcessNoSilenceCheck(Block(in, out, length));
    std::vector<float> response(static_cast<std::size_t>(length));
    for (std::int32_t t = 0; t < length; ++t)
        response[static_cast<std::size_t>(t)] = out.At(0, t);
    return response;
}

// The change flag of every output curve, in index order.
inline std::vector<bool> CurveFlags(IFilter& filter)
{
    std::vector<bool> flags;
    for (std::int32_t i = 0; i < filter.GetOutputCurvesChanges().GetCount(); ++i)
        flags.push_back(filter.GetOutputCurvesChanges().GetAt(i).IsDirty());
    return flags;
}

inline void ClearCurveFlags(IFilter& filter)
{
    for (std::int32_t i = 0; i < filter.GetOutputCurvesChanges().GetCount(); ++i)
        filter.GetOutputCurvesChanges().GetAt(i).ClearDirty();
}

} // namespace Corvel::Audio::DSP::TestSupport

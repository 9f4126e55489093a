#pragma once

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/IAudioStream.h"
#include "Audio/PluginHost/IAudioData.h"
#include "Containers/IVector.h"
#include "Containers/TDynamicCollection.h"

#include <cstdint>

namespace Corvel::Audio {

// A whole sound in memory: a sample rate, a length in frames and one stream of
// float samples per channel. New data is empty: rate 0, length 0, no channel.
// Channels either own one buffer each (separate layout) or view one block whose
// owner is channel 0 (interleaved layout).
class CAudioData : public virtual DSP::IAudioData
{
public:
    using Channels = CoreUtilities::TDynamicCollection<DSP::CAudioStream, DSP::IAudioStream,
                                                       Containers::IVector<DSP::IAudioStream>>;

    CAudioData();
    // Interleaved channels get one block of their own, so the copy outlives its source.
    // A copy that runs out of memory has no channel and length 0.
    CAudioData(const CAudioData& other);
    // Always the separate layout.
    explicit CAudioData(const DSP::IAudioData& source);
    CAudioData& operator=(const CAudioData&) = delete;
    ~CAudioData() override;

    double GetSampleRate() const override { return m_SampleRate; }
    void SetSampleRate(double sampleRate) { m_SampleRate = sampleRate; }
    std::int64_t GetSamplesCount() const override { return m_SamplesCount; }
    void SetSamplesCount(std::int64_t samplesCount) { m_SamplesCount = samplesCount; }
    const Channels& GetChannels() const override { return m_Channels; }
    Channels& GetChannels() override { return m_Channels; }

    // Replaces the channels by channelCount channels, each owning a zeroed buffer of
    // samplesCount floats. False, leaving no channel and length 0, when a count is
    // negative, the length does not fit a stream or memory runs out.
    bool AllocateChannels(std::int32_t channelCount, std::int64_t samplesCount);
    // New channels are empty views; false when memory runs out.
    bool ResizeChannels(std::int32_t channelCount);
    // Replaces stream index (freeing what it owned) by a stream over data.
    void SetChannel(std::int32_t index, float* data, std::int32_t length, std::int32_t offset,
                    std::int32_t stride, bool ownsData);

private:
    void ReleaseChannels();
    bool CopySeparate(const DSP::IAudioData& source);

    double m_SampleRate = 0.0;
    std::int64_t m_SamplesCount = 0;
    Channels m_Channels;
};

// The block that a set of channels views when they are interleaved: the lowest first
// sample, and the floats from it to the last sample of the longest channel.
struct CInterleavedBlock
{
    const float* base = nullptr;
    std::int64_t length = 0;
};

// False when a channel has no samples or its first sample does not lie inside the
// first frame (below the largest stride) of a common block.
bool GetInterleavedBlock(const Containers::IConstVector<DSP::IAudioStream>& channels, CInterleavedBlock& block);
std::int32_t GetInterleavedChannelOffset(const CInterleavedBlock& block, const DSP::IAudioStream& channel);

} // namespace Corvel::Audio

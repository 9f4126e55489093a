#pragma once

#include "Audio/DSP/CAudioStream.h"
#include "Audio/DSP/IAudioStream.h"
#include "Containers/IVector.h"
#include "Containers/TDynamicCollection.h"

#include <cstdint>

namespace Corvel::Audio {

// A whole sound in memory: a sample rate, a length in frames and one stream of
// float samples per channel. New data is empty: rate 0, length 0, no channel.
class CAudioData
{
public:
    using Channels = CoreUtilities::TDynamicCollection<DSP::CAudioStream, DSP::IAudioStream,
                                                       Containers::IVector<DSP::IAudioStream>>;

    CAudioData();
    CAudioData(const CAudioData&) = delete;
    CAudioData& operator=(const CAudioData&) = delete;
    virtual ~CAudioData();

    double GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(double sampleRate) { m_SampleRate = sampleRate; }
    std::int64_t GetSamplesCount() const { return m_SamplesCount; }
    const Channels& GetChannels() const { return m_Channels; }
    Channels& GetChannels() { return m_Channels; }

    // Replaces the channels by channelCount channels, each owning a zeroed buffer of
    // samplesCount floats. False, leaving no channel and length 0, when a count is
    // negative, the length does not fit a stream or memory runs out.
    bool AllocateChannels(std::int32_t channelCount, std::int64_t samplesCount);

private:
    void ReleaseChannels();

    double m_SampleRate = 0.0;
    std::int64_t m_SamplesCount = 0;
    Channels m_Channels;
};

} // namespace Corvel::Audio

#pragma once

#include "Audio/DSP/IAudioStream.h"
#include "Containers/IConstVector.h"
#include "Containers/IVector.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// A whole sound in memory: one stream of float samples per channel, all of one length.
class IAudioData
{
public:
    virtual double GetSampleRate() const = 0;
    virtual std::int64_t GetSamplesCount() const = 0;
    virtual const Containers::IConstVector<IAudioStream>& GetChannels() const = 0;
    virtual Containers::IVector<IAudioStream>& GetChannels() = 0;
    virtual ~IAudioData() = default;
};

} // namespace Corvel::Audio::DSP

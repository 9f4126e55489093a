#pragma once

#include <cstdint>

namespace Corvel::Audio::DSP {

// One channel of float samples: sample k lies at GetConstData() + k * GetStride().
// A stride of 0 means every sample is the same float. A stream flagged silent holds
// zeros in all of its samples.
class IAudioStream
{
public:
    // Null when the stream has no memory.
    virtual const float* GetConstData() const = 0; // audio thread
    // For writing: clears the silent flag, since the caller is about to write sound.
    virtual float* GetData() = 0; // audio thread
    virtual std::int32_t GetLength() const = 0; // audio thread
    virtual std::int32_t GetStride() const = 0; // audio thread
    virtual bool IsSilent() const = 0; // audio thread
    virtual void SetSilent(bool silent) = 0; // audio thread
    virtual ~IAudioStream() = default;
};

} // namespace Corvel::Audio::DSP

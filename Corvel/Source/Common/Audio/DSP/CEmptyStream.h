#pragma once

#include "Audio/DSP/IAudioStream.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// A stream of the given length whose every sample is one float (stride 0), zero unless
// someone writes it.
class CEmptyStream : public virtual IAudioStream
{
public:
    explicit CEmptyStream(std::int32_t length = 0);

    const float* GetConstData() const override; // audio thread
    float* GetData() override;                  // audio thread
    std::int32_t GetLength() const override;    // audio thread
    std::int32_t GetStride() const override;    // audio thread
    // Silent while the shared sample is 0 (or not a number).
    bool IsSilent() const override; // audio thread
    // Only turning silence on has an effect: the shared sample becomes 0.
    void SetSilent(bool silent) override; // audio thread

    void SetLength(std::int32_t length); // audio thread

private:
    float m_Value = 0.0f;
    std::int32_t m_Length = 0;
};

} // namespace Corvel::Audio::DSP

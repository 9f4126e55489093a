#pragma once

#include "Audio/DSP/IAudioStream.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// A view over float memory (for an interleaved host buffer: offset = channel index,
// stride = channel count), optionally owning the memory as an array allocation.
class CAudioStream : public virtual IAudioStream
{
public:
    explicit CAudioStream(float* data = nullptr, std::int32_t length = 0, std::int32_t offset = 0,
                          std::int32_t stride = 1, bool ownsData = false);
    // An owning source is duplicated (the floats its samples cover); a borrowing one is
    // shared.
    CAudioStream(const CAudioStream& other);
    CAudioStream& operator=(const CAudioStream& other);
    ~CAudioStream() override;

    const float* GetConstData() const override; // audio thread
    float* GetData() override;                  // audio thread
    std::int32_t GetLength() const override;    // audio thread
    std::int32_t GetStride() const override;    // audio thread
    bool IsSilent() const override;             // audio thread
    // Turning the flag on zeroes the samples at once.
    void SetSilent(bool silent) override; // audio thread

    std::int32_t GetOffset() const { return m_Offset; }
    bool GetOwnsData() const { return m_OwnsData; }

private:
    void CopyFields(const CAudioStream& other);
    void Free();

    float* m_pData = nullptr;
    std::int32_t m_Offset = 0;
    std::int32_t m_Length = 0;
    std::int32_t m_Stride = 1;
    bool m_OwnsData = false;
    bool m_Silent = false;
};

} // namespace Corvel::Audio::DSP

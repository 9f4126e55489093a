#pragma once

#include "Audio/DSP/IAudioStream.h"
#include "Containers/CStepGrowthStrategy.h"
#include "Containers/TDynamicVector.h"
#include "Containers/TMemoryCopier.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// A contiguous stream that owns a growable buffer. Resizing within the capacity
// allocates nothing, so owners size it at set-up and resize it per block.
// Final, so that owners holding it by type reach its samples without a virtual call.
class CDynamicAudioStream final : public virtual IAudioStream
{
public:
    using SampleVector = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    CDynamicAudioStream() = default;
    CDynamicAudioStream(const CDynamicAudioStream& other) = default;
    CDynamicAudioStream& operator=(const CDynamicAudioStream& other);
    ~CDynamicAudioStream() override = default;

    const float* GetConstData() const override { return m_Samples.GetData(); } // audio thread
    float* GetData() override // audio thread
    {
        m_Silent = false;
        return m_Samples.GetData();
    }
    std::int32_t GetLength() const override { return m_Samples.GetCount(); } // audio thread
    std::int32_t GetStride() const override { return 1; }                   // audio thread
    bool IsSilent() const override { return m_Silent; }                     // audio thread
    // Any change of the flag zeroes every sample.
    void SetSilent(bool silent) override; // audio thread

    // Growing clears the silent flag first; samples past the old length are unspecified
    // until written.
    void SetLength(std::int32_t length, bool allowShrink = false) // audio thread (within capacity)
    {
        // Most blocks keep the length of the one before.
        if (!allowShrink && length == m_Samples.GetCount())
            return;
        Resize(length, allowShrink);
    }
    std::int32_t GetCapacity() const;

private:
    void Resize(std::int32_t length, bool allowShrink); // audio thread (within capacity)

    SampleVector m_Samples;
    bool m_Silent = false;
};

} // namespace Corvel::Audio::DSP

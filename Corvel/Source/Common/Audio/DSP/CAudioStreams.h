#pragma once

#include "Audio/DSP/CAudioStream.h"
#include "Containers/IVector.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// An array of stream views seen as a stream collection. Indices are not checked.
class CAudioStreams : public Containers::IVector<IAudioStream>
{
public:
    // With ownsArray the array (an array allocation) is deleted with the collection.
    explicit CAudioStreams(std::int32_t count = 0, CAudioStream* elements = nullptr, bool ownsArray = false);
    CAudioStreams(const CAudioStreams&) = delete;
    CAudioStreams& operator=(const CAudioStreams&) = delete;
    ~CAudioStreams() override;

    std::int32_t GetCount() const override;                          // audio thread
    const IAudioStream& GetAt(std::int32_t index) const override;    // audio thread
    IAudioStream& GetAt(std::int32_t index) override;                // audio thread

private:
    CAudioStream* m_pElements = nullptr;
    bool m_OwnsArray = false;
    std::int32_t m_Count = 0;
};

} // namespace Corvel::Audio::DSP

#pragma once

#include "Audio/DSP/CEmptyStream.h"
#include "Containers/IVector.h"

#include <cstdint>

namespace Corvel::Audio::DSP {

// count silent channels of one length, all the same embedded stream; allocation-free,
// built on the stack where absent inputs must read as silence.
class CEmptyStreams : public Containers::IVector<IAudioStream>
{
public:
    explicit CEmptyStreams(std::int32_t count = 0, std::int32_t length = 0);

    std::int32_t GetCount() const override;                       // audio thread
    const IAudioStream& GetAt(std::int32_t index) const override; // audio thread
    IAudioStream& GetAt(std::int32_t index) override;             // audio thread

    void SetCount(std::int32_t count);         // audio thread
    void SetStreamLength(std::int32_t length); // audio thread

private:
    std::int32_t m_Count = 0;
    CEmptyStream m_Stream;
};

} // namespace Corvel::Audio::DSP

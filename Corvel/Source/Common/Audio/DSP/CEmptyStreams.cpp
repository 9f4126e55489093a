/*
 * Presents one embedded stream as a list of channels, with the count kept as a plain number.
 */
#include "Audio/DSP/CEmptyStreams.h"

namespace Corvel::Audio::DSP {

CEmptyStreams::CEmptyStreams(std::int32_t count, std::int32_t length)
    : m_Count(count)
    , m_Stream(length)
{
}

std::int32_t CEmptyStreams::GetCount() const { return m_Count; } // audio thread

const IAudioStream& CEmptyStreams::GetAt(std::int32_t) const { return m_Stream; } // audio thread

// The index is ignored: a sample written through one channel is read back from all the others.
IAudioStream& CEmptyStreams::GetAt(std::int32_t) { return m_Stream; } // audio thread

void CEmptyStreams::SetCount(std::int32_t count) { m_Count = count; } // audio thread

void CEmptyStreams::SetStreamLength(std::int32_t length) { m_Stream.SetLength(length); } // audio thread

} // namespace Corvel::Audio::DSP

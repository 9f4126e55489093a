/*
 * Presents an array of stream views as a collection; the array and its count are fixed at
 * construction, and lookups index straight into it.
 */
#include "Audio/DSP/CAudioStreams.h"

namespace Corvel::Audio::DSP {

// A null array or a count below 1 gives an empty collection.
CAudioStreams::CAudioStreams(std::int32_t count, CAudioStream* elements, bool ownsArray)
    : m_pElements(elements)
    , m_OwnsArray(ownsArray)
    , m_Count(elements && count > 0 ? count : 0)
{
}

CAudioStreams::~CAudioStreams()
{
    if (m_OwnsArray)
        delete[] m_pElements;
}

std::int32_t CAudioStreams::GetCount() const { return m_Count; } // audio thread

const IAudioStream& CAudioStreams::GetAt(std::int32_t index) const { return m_pElements[index]; } // audio thread

IAudioStream& CAudioStreams::GetAt(std::int32_t index) { return m_pElements[index]; } // audio thread

} // namespace Corvel::Audio::DSP

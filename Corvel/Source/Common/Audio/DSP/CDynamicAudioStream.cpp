/*
 * Copies, silences and resizes an owned sample buffer while keeping the silent flag true to its
 * contents. Changing the flag zeroes the samples, and growth drops the flag before samples of
 * unspecified value join the stream.
 */
#include "Audio/DSP/CDynamicAudioStream.h"

#include "Containers/TNCDynamicVector.h"

#include <cstring>

namespace Corvel::Audio::DSP {

CDynamicAudioStream& CDynamicAudioStream::operator=(const CDynamicAudioStream& other)
{
    if (this == &other)
        return *this;
    // The old samples are overwritten anyway: resize without keeping them.
    m_Samples.Core::TNCDynamicVector<float, Core::CStepGrowthStrategy>::SetSize(other.m_Samples.GetCount(), true);
    if (m_Samples.GetData() && other.m_Samples.GetData() && other.m_Samples.GetCount() > 0)
        std::memcpy(m_Samples.GetData(), other.m_Samples.GetData(),
                    static_cast<std::size_t>(other.m_Samples.GetCount()) * sizeof(float));
    m_Silent = other.m_Silent;
    return *this;
}

void CDynamicAudioStream::SetSilent(bool silent) // audio thread
{
    if (silent == m_Silent)
        return;
    m_Silent = silent;
    if (m_Samples.GetData() && m_Samples.GetCount() > 0)
        std::memset(m_Samples.GetData(), 0, static_cast<std::size_t>(m_Samples.GetCount()) * sizeof(float));
}

void CDynamicAudioStream::Resize(std::int32_t length, bool allowShrink) // audio thread (within capacity)
{
    // A silent stream grown from 64 to 128 samples must lose its flag, since samples 64 to 127
    // hold no defined value yet. For a stream not flagged silent this call does nothing.
    if (length > m_Samples.GetCount())
        SetSilent(false);
    m_Samples.SetSize(length, allowShrink);
}

std::int32_t CDynamicAudioStream::GetCapacity() const { return m_Samples.GetCapacity(); }

} // namespace Corvel::Audio::DSP

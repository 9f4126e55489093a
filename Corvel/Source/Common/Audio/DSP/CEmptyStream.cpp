#include "Audio/DSP/CEmptyStream.h"

#include <cmath>

namespace Corvel::Audio::DSP {

CEmptyStream::CEmptyStream(std::int32_t length)
    : m_Length(length)
{
}

const float* CEmptyStream::GetConstData() const { return &m_Value; } // audio thread

float* CEmptyStream::GetData() { return &m_Value; } // audio thread

std::int32_t CEmptyStream::GetLength() const { return m_Length; } // audio thread

std::int32_t CEmptyStream::GetStride() const { return 0; } // audio thread

bool CEmptyStream::IsSilent() const { return m_Value == 0.0f || std::isnan(m_Value); } // audio thread

void CEmptyStream::SetSilent(bool silent) // audio thread
{
    if (silent)
        m_Value = 0.0f;
}

void CEmptyStream::SetLength(std::int32_t length) { m_Length = length; } // audio thread

} // namespace Corvel::Audio::DSP

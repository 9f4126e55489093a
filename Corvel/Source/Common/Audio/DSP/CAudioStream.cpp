#include "Audio/DSP/CAudioStream.h"

#include "Containers/ArrayAllocation.h"

#include <cstring>

namespace Corvel::Audio::DSP {

namespace {

// Floats from the base address up to and including the last sample. For stride 0 that
// is offset + 1: the one shared sample lies at the offset.
std::int64_t CoveredFloats(std::int32_t offset, std::int32_t length, std::int32_t stride)
{
    if (length <= 0 || offset < 0 || stride < 0)
        return 0;
    return static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(length - 1) * stride + 1;
}

} // namespace

CAudioStream::CAudioStream(float* data, std::int32_t length, std::int32_t offset, std::int32_t stride, bool ownsData)
    : m_pData(data)
    , m_Offset(offset)
    , m_Length(length)
    , m_Stride(stride)
    , m_OwnsData(ownsData)
{
}

CAudioStream::CAudioStream(const CAudioStream& other)
    : IAudioStream()
{
    CopyFields(other);
}

CAudioStream& CAudioStream::operator=(const CAudioStream& other)
{
    if (this != &other)
    {
        Free();
        CopyFields(other);
    }
    return *this;
}

CAudioStream::~CAudioStream() { Free(); }

void CAudioStream::CopyFields(const CAudioStream& other)
{
    m_pData = other.m_pData;
    m_Offset = other.m_Offset;
    m_Length = other.m_Length;
    m_Stride = other.m_Stride;
    m_OwnsData = other.m_OwnsData;
    m_Silent = other.m_Silent;
    if (!other.m_OwnsData || !other.m_pData)
        return;
    // Only the floats the source's samples cover are read: the owner's array may end
    // right after the last sample.
    const std::int64_t floats = CoveredFloats(other.m_Offset, other.m_Length, other.m_Stride);
    m_pData = Core::Detail::AllocateArray<float>(floats);
    if (m_pData)
        std::memcpy(m_pData, other.m_pData, static_cast<std::size_t>(floats) * sizeof(float));
}

void CAudioStream::Free()
{
    if (m_OwnsData)
        Core::Detail::FreeArray(m_pData);
    m_pData = nullptr;
    m_Offset = 0;
    m_Length = 0;
    m_Stride = 1;
    m_OwnsData = false;
    m_Silent = false;
}

const float* CAudioStream::GetConstData() const { return m_pData ? m_pData + m_Offset : nullptr; } // audio thread

float* CAudioStream::GetData() // audio thread
{
    m_Silent = false;
    return m_pData ? m_pData + m_Offset : nullptr;
}

std::int32_t CAudioStream::GetLength() const { return m_Length; } // audio thread

std::int32_t CAudioStream::GetStride() const { return m_Stride; } // audio thread

bool CAudioStream::IsSilent() const { return m_Silent; } // audio thread

void CAudioStream::SetSilent(bool silent) // audio thread
{
    if (silent == m_Silent)
        return;
    m_Silent = silent;
    if (!silent || !m_pData || m_Length <= 0)
        return;
    float* samples = m_pData + m_Offset;
    if (m_Stride == 1)
        std::memset(samples, 0, static_cast<std::size_t>(m_Length) * sizeof(float));
    else if (m_Stride == 0)
        samples[0] = 0.0f;
    else
        for (std::int64_t k = 0; k < m_Length; ++k)
            samples[k * m_Stride] = 0.0f;
}

} // namespace Corvel::Audio::DSP

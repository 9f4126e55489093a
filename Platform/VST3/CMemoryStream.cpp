#include "Platform/VST3/CMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "Platform/VST3/FUnknownHelpers.h"

namespace VST3
{

tresult CMemoryStream::queryInterface(const char* iid, void** obj)
{
    return AnswerOwn<IBStream>(this, iid, obj);
}

tresult CMemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead != nullptr)
        *numBytesRead = 0;
    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;
    const std::size_t available = m_Position < m_Data.size() ? m_Data.size() - m_Position : 0;
    const std::size_t n = std::min(available, static_cast<std::size_t>(numBytes));
    if (n > 0)
        std::memcpy(buffer, m_Data.data() + m_Position, n);
    m_Position += n;
    if (numBytesRead != nullptr)
        *numBytesRead = static_cast<int32>(n);
    // As common streams do: a short read is not an error of its own.
    return kResultOk;
}

tresult CMemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;
    const std::size_t room = m_Position < m_WriteLimit ? m_WriteLimit - m_Position : 0;
    const std::size_t n = std::min(room, static_cast<std::size_t>(numBytes));
    if (n == 0)
        return numBytes > 0 ? kResultFalse : kResultOk;
    if (m_Data.size() < m_Position + n)
        m_Data.resize(m_Position + n);
    std::memcpy(m_Data.data() + m_Position, buffer, n);
    m_Position += n;
    if (numBytesWritten != nullptr)
        *numBytesWritten = static_cast<int32>(n);
    return kResultOk;
}

tresult CMemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    if (mode == kIBSeekCur)
        base = static_cast<int64>(m_Position);
    else if (mode == kIBSeekEnd)
        base = static_cast<int64>(m_Data.size());
    else if (mode != kIBSeekSet)
        return kInvalidArgument;
    if (base + pos < 0)
        return kResultFalse;
    m_Position = static_cast<std::size_t>(base + pos);
    if (result != nullptr)
        *result = static_cast<int64>(m_Position);
    return kResultOk;
}

tresult CMemoryStream::tell(int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = static_cast<int64>(m_Position);
    return kResultOk;
}

} // namespace VST3

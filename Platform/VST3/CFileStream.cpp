#include "Platform/VST3/CFileStream.h"

#include <sys/types.h>

#include "Platform/VST3/FUnknownHelpers.h"

namespace VST3
{

CFileStream::~CFileStream()
{
    Close();
}

bool CFileStream::Close()
{
    if (m_pFile == nullptr)
        return false;
    const bool closed = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    return closed;
}

tresult CFileStream::queryInterface(const char* iid, void** obj)
{
    return AnswerOwn<IBStream>(this, iid, obj);
}

uint32 CFileStream::release()
{
    const uint32 left = --m_Refs;
    if (left == 0)
        Close();
    return left;
}

tresult CFileStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead != nullptr)
        *numBytesRead = 0;
    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;
    if (m_pFile == nullptr)
        return kResultFalse;
    const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(numBytes), m_pFile);
    if (numBytesRead != nullptr)
        *numBytesRead = static_cast<int32>(n);
    // As common streams do: a short read is not an error of its own.
    return kResultOk;
}

tresult CFileStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;
    if (m_pFile == nullptr)
        return kResultFalse;
    const std::size_t n = std::fwrite(buffer, 1, static_cast<std::size_t>(numBytes), m_pFile);
    if (numBytesWritten != nullptr)
        *numBytesWritten = static_cast<int32>(n);
    if (n == 0 && numBytes > 0)
        return kResultFalse;
    return kResultOk;
}

tresult CFileStream::seek(int64 pos, int32 mode, int64* result)
{
    int whence = SEEK_SET;
    if (mode == kIBSeekCur)
        whence = SEEK_CUR;
    else if (mode == kIBSeekEnd)
        whence = SEEK_END;
    else if (mode != kIBSeekSet)
        return kInvalidArgument;
    if (m_pFile == nullptr)
        return kResultFalse;
    if (fseeko(m_pFile, static_cast<off_t>(pos), whence) != 0)
        return kResultFalse;
    if (result != nullptr)
        *result = static_cast<int64>(ftello(m_pFile));
    return kResultOk;
}

tresult CFileStream::tell(int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    if (m_pFile == nullptr)
        return kResultFalse;
    const off_t position = ftello(m_pFile);
    if (position < 0)
        return kResultFalse;
    *pos = static_cast<int64>(position);
    return kResultOk;
}

} // namespace VST3

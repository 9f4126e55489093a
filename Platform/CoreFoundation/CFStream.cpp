#include "Platform/CoreFoundation/CFStream.h"

#include "Platform/CoreFoundation/CFObjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace CFLayer;

namespace {

const CFStringObject s_DataWritten("kCFStreamPropertyDataWritten", 28, true);

} // namespace

const CFStringRef kCFStreamPropertyDataWritten = &s_DataWritten;

CFReadStreamObject::~CFReadStreamObject()
{
    if (m_FreeBytes)
        std::free(const_cast<UInt8*>(m_pBytes));
}

CFTypeID CFWriteStreamGetTypeID()
{
    return kCFWriteStreamTypeID;
}

CFWriteStreamRef CFWriteStreamCreateWithAllocatedBuffers(CFAllocatorRef, CFAllocatorRef)
{
    return NewObject<CFWriteStreamObject>();
}

Boolean CFWriteStreamOpen(CFWriteStreamRef stream)
{
    if (!IsType(stream, kCFWriteStreamTypeID) || stream->m_Open || stream->m_Closed)
        return false;
    stream->m_Open = true;
    return true;
}

void CFWriteStreamClose(CFWriteStreamRef stream)
{
    if (!IsType(stream, kCFWriteStreamTypeID))
        return;
    stream->m_Open = false;
    stream->m_Closed = true;
}

CFIndex CFWriteStreamWrite(CFWriteStreamRef stream, const UInt8* buffer, CFIndex length)
{
    if (!IsType(stream, kCFWriteStreamTypeID) || !stream->m_Open || length < 0 || (buffer == nullptr && length > 0))
        return -1;
    try
    {
        stream->m_Bytes.insert(stream->m_Bytes.end(), buffer, buffer + length);
    }
    catch (...)
    {
        return -1;
    }
    return length;
}

CFTypeRef CFWriteStreamCopyProperty(CFWriteStreamRef stream, CFStringRef property)
{
    if (!IsType(stream, kCFWriteStreamTypeID) || !CFEqual(property, kCFStreamPropertyDataWritten))
        return nullptr;
    return CFDataCreate(nullptr, stream->m_Bytes.data(), static_cast<CFIndex>(stream->m_Bytes.size()));
}

CFTypeID CFReadStreamGetTypeID()
{
    return kCFReadStreamTypeID;
}

CFReadStreamRef CFReadStreamCreateWithBytesNoCopy(CFAllocatorRef, const UInt8* bytes, CFIndex length,
                                                  CFAllocatorRef bytesDeallocator)
{
    if (length < 0 || (bytes == nullptr && length > 0))
        return nullptr;
    CFReadStreamObject* stream = NewObject<CFReadStreamObject>();
    if (stream == nullptr)
        return nullptr;
    stream->m_pBytes = bytes;
    stream->m_Size = static_cast<std::size_t>(length);
    stream->m_FreeBytes = bytes != nullptr && bytesDeallocator != kCFAllocatorNull;
    return stream;
}

Boolean CFReadStreamOpen(CFReadStreamRef stream)
{
    if (!IsType(stream, kCFReadStreamTypeID) || stream->m_Open || stream->m_Closed)
        return false;
    stream->m_Open = true;
    return true;
}

void CFReadStreamClose(CFReadStreamRef stream)
{
    if (!IsType(stream, kCFReadStreamTypeID))
        return;
    stream->m_Open = false;
    stream->m_Closed = true;
}

CFIndex CFReadStreamRead(CFReadStreamRef stream, UInt8* buffer, CFIndex length)
{
    if (!IsType(stream, kCFReadStreamTypeID) || !stream->m_Open || length < 0 || (buffer == nullptr && length > 0))
        return -1;
    const std::size_t count = std::min(static_cast<std::size_t>(length), stream->m_Size - stream->m_Position);
    if (count > 0)
        std::memcpy(buffer, stream->m_pBytes + stream->m_Position, count);
    stream->m_Position += count;
    return static_cast<CFIndex>(count);
}

#include "Platform/CoreFoundation/CFData.h"

#include "Platform/CoreFoundation/CFObjects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace CFLayer;

CFDataObject::~CFDataObject()
{
    if (m_FreeExternal)
        std::free(const_cast<UInt8*>(m_pExternal));
}

namespace {

// Mutable data keeps its bytes in its own vector; no-copy data may not grow.
bool Owned(CFMutableDataRef data)
{
    return IsType(data, kCFDataTypeID) && data->m_pExternal == nullptr;
}

} // namespace

CFTypeID CFDataGetTypeID()
{
    return kCFDataTypeID;
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length)
{
    if (length < 0 || (bytes == nullptr && length > 0))
        return nullptr;
    CFDataObject* data = NewObject<CFDataObject>();
    if (data == nullptr)
        return nullptr;
    try
    {
        data->m_Bytes.assign(bytes, bytes + length);
    }
    catch (...)
    {
        delete data;
        return nullptr;
    }
    return data;
}

CFDataRef CFDataCreateWithBytesNoCopy(CFAllocatorRef, const UInt8* bytes, CFIndex length, CFAllocatorRef bytesDeallocator)
{
    if (length < 0 || (bytes == nullptr && length > 0))
        return nullptr;
    CFDataObject* data = NewObject<CFDataObject>();
    if (data == nullptr)
        return nullptr;
    if (length > 0)
    {
        data->m_pExternal = bytes;
        data->m_ExternalSize = static_cast<std::size_t>(length);
        data->m_FreeExternal = bytesDeallocator != kCFAllocatorNull;
    }
    else if (bytesDeallocator != kCFAllocatorNull)
        std::free(const_cast<UInt8*>(bytes));
    return data;
}

CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex capacity)
{
    if (capacity < 0)
        return nullptr;
    CFDataObject* data = NewObject<CFDataObject>();
    if (data != nullptr)
        data->m_Capacity = capacity;
    return data;
}

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFDataRef source)
{
    if (AsData(source) == nullptr || capacity < 0 ||
        (capacity > 0 && source->Size() > static_cast<std::size_t>(capacity)))
        return nullptr;
    CFMutableDataRef data = CFDataCreateMutable(nullptr, capacity);
    if (data == nullptr)
        return nullptr;
    try
    {
        data->m_Bytes.assign(source->Bytes(), source->Bytes() + source->Size());
    }
    catch (...)
    {
        CFRelease(data);
        return nullptr;
    }
    return data;
}

CFIndex CFDataGetLength(CFDataRef data)
{
    return AsData(data) != nullptr ? static_cast<CFIndex>(data->Size()) : 0;
}

const UInt8* CFDataGetBytePtr(CFDataRef data)
{
    return AsData(data) != nullptr && data->Size() > 0 ? data->Bytes() : nullptr;
}

UInt8* CFDataGetMutableBytePtr(CFMutableDataRef data)
{
    return Owned(data) && !data->m_Bytes.empty() ? data->m_Bytes.data() : nullptr;
}

void CFDataGetBytes(CFDataRef data, CFRange range, UInt8* buffer)
{
    if (AsData(data) == nullptr || buffer == nullptr || range.location < 0 || range.length <= 0)
        return;
    const auto first = static_cast<std::size_t>(range.location);
    if (first >= data->Size())
        return;
    const std::size_t count = std::min(static_cast<std::size_t>(range.length), data->Size() - first);
    std::memcpy(buffer, data->Bytes() + first, count);
}

void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length)
{
    if (!Owned(data) || bytes == nullptr || length <= 0)
        return;
    if (data->m_Capacity > 0 && data->m_Bytes.size() + static_cast<std::size_t>(length) > static_cast<std::size_t>(data->m_Capacity))
        return;
    try
    {
        data->m_Bytes.insert(data->m_Bytes.end(), bytes, bytes + length);
    }
    catch (...)
    {
    }
}

void CFDataSetLength(CFMutableDataRef data, CFIndex length)
{
    if (!Owned(data) || length < 0 || (data->m_Capacity > 0 && length > data->m_Capacity))
        return;
    try
    {
        data->m_Bytes.resize(static_cast<std::size_t>(length), 0);
    }
    catch (...)
    {
    }
}

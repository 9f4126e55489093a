#include "Platform/CoreFoundation/CFPropertyList.h"

#include "Platform/CoreFoundation/CFObjects.h"
#include "Platform/CoreFoundation/PropertyListCodecs.h"

#include <cstring>

using namespace CFLayer;

namespace {

bool Check(CFTypeRef value, int depth, std::string& error)
{
    if (value == nullptr)
    {
        error = "a null value";
        return false;
    }
    if (AsString(value) != nullptr || AsNumber(value) != nullptr || AsBoolean(value) != nullptr || AsData(value) != nullptr)
        return true;
    const CFArrayObject* array = AsArray(value);
    const CFDictionaryObject* dictionary = AsDictionary(value);
    if (array == nullptr && dictionary == nullptr)
    {
        error = "a value of a type property lists do not hold";
        return false;
    }
    // Also what stops a container that holds itself.
    if (depth >= kCFPropertyListMaxDepth)
    {
        error = "containers nested too deep";
        return false;
    }
    if (array != nullptr)
    {
        if (!array->m_Retains)
        {
            error = "an array of plain pointers";
            return false;
        }
        for (const void* element : array->m_Values)
        {
            if (!Check(element, depth + 1, error))
                return false;
        }
        return true;
    }
    if (!dictionary->m_RetainsValues)
    {
        error = "a dictionary of plain pointers";
        return false;
    }
    for (const auto& entry : dictionary->m_Entries)
    {
        if (!Check(entry.second.value, depth + 1, error))
            return false;
    }
    return true;
}

CFTypeRef Copy(CFTypeRef value)
{
    if (const CFArrayObject* array = AsArray(value))
    {
        CFMutableArrayRef copy = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
        for (std::size_t i = 0; copy != nullptr && i < array->m_Values.size(); ++i)
        {
            CFTypeRef element = Copy(array->m_Values[i]);
            CFArrayAppendValue(copy, element);
            CFRelease(element);
            if (element == nullptr || copy->m_Values.size() != i + 1)
            {
                CFRelease(copy);
                copy = nullptr;
            }
        }
        return copy;
    }
    if (const CFDictionaryObject* dictionary = AsDictionary(value))
    {
        CFMutableDictionaryRef copy =
            CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        for (auto entry = dictionary->m_Entries.begin(); copy != nullptr && entry != dictionary->m_Entries.end(); ++entry)
        {
            CFTypeRef element = Copy(entry->second.value);
            const std::size_t before = copy->m_Entries.size();
            CFDictionarySetValue(copy, entry->second.key, element);
            CFRelease(element);
            if (element == nullptr || copy->m_Entries.size() != before + 1)
            {
                CFRelease(copy);
                copy = nullptr;
            }
        }
        return copy;
    }
    return CFRetain(value);
}

CFStringRef ErrorText(const std::string& text)
{
    return MakeString(text);
}

} // namespace

namespace CFLayer {

bool CheckPropertyList(CFPropertyListRef list, std::string& error)
{
    return Check(list, 0, error);
}

} // namespace CFLayer

Boolean CFPropertyListIsValid(CFPropertyListRef list, CFPropertyListFormat format)
{
    if (format != kCFPropertyListXMLFormat_v1_0 && format != kCFPropertyListBinaryFormat_v1_0)
        return false;
    std::string error;
    return CheckPropertyList(list, error);
}

CFDataRef CFPropertyListCreateData(CFAllocatorRef, CFPropertyListRef list, CFPropertyListFormat format, CFOptionFlags,
                                   CFErrorRef* error)
{
    if (error != nullptr)
        *error = nullptr;
    std::string problem;
    if (format != kCFPropertyListXMLFormat_v1_0 && format != kCFPropertyListBinaryFormat_v1_0)
    {
        ReportError(error, kCFPropertyListWriteInvalidError, "the format is not written");
        return nullptr;
    }
    if (!CheckPropertyList(list, problem))
    {
        ReportError(error, kCFPropertyListWriteInvalidError, "not a property list: " + problem);
        return nullptr;
    }
    CFDataRef data = nullptr;
    if (format == kCFPropertyListXMLFormat_v1_0)
    {
        std::string text;
        if (WriteXmlPropertyList(list, text, problem))
            data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()));
    }
    else
    {
        std::vector<UInt8> bytes;
        if (WriteBinaryPropertyList(list, bytes, problem))
            data = CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
    }
    if (data == nullptr)
        ReportError(error, kCFPropertyListWriteInvalidError, problem.empty() ? std::string("out of memory") : problem);
    return data;
}

namespace {

CFPropertyListRef ReadAny(const UInt8* bytes, std::size_t size, CFPropertyListFormat* format, std::string& problem)
{
    if (bytes == nullptr || size == 0)
    {
        problem = "no bytes";
        return nullptr;
    }
    if (size >= 6 && std::memcmp(bytes, "bplist", 6) == 0)
    {
        if (format != nullptr)
            *format = kCFPropertyListBinaryFormat_v1_0;
        return ReadBinaryPropertyList(bytes, size, problem);
    }
    if (format != nullptr)
        *format = kCFPropertyListXMLFormat_v1_0;
    return ReadXmlPropertyList(bytes, size, problem);
}

} // namespace

CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef, CFDataRef data, CFOptionFlags, CFPropertyListFormat* format,
                                               CFErrorRef* error)
{
    if (error != nullptr)
        *error = nullptr;
    std::string problem;
    CFPropertyListRef list = AsData(data) != nullptr ? ReadAny(data->Bytes(), data->Size(), format, problem) : nullptr;
    if (list == nullptr)
        ReportError(error, kCFPropertyListReadCorruptError, problem.empty() ? std::string("no data") : problem);
    return list;
}

CFPropertyListRef CFPropertyListCreateDeepCopy(CFAllocatorRef, CFPropertyListRef list, CFOptionFlags)
{
    std::string problem;
    if (!CheckPropertyList(list, problem))
        return nullptr;
    return Copy(list);
}

CFIndex CFPropertyListWriteToStream(CFPropertyListRef list, CFWriteStreamRef stream, CFPropertyListFormat format,
                                    CFStringRef* errorString)
{
    if (errorString != nullptr)
        *errorString = nullptr;
    CFErrorRef error = nullptr;
    CFDataRef data = CFPropertyListCreateData(nullptr, list, format, 0, &error);
    if (data == nullptr)
    {
        if (errorString != nullptr)
            *errorString = CFErrorCopyDescription(error);
        CFRelease(error);
        return 0;
    }
    const CFIndex written = CFWriteStreamWrite(stream, data->Bytes(), static_cast<CFIndex>(data->Size()));
    CFRelease(data);
    if (written <= 0)
    {
        if (errorString != nullptr)
            *errorString = ErrorText("the stream is not open for writing");
        return 0;
    }
    return written;
}

CFPropertyListRef CFPropertyListCreateFromStream(CFAllocatorRef, CFReadStreamRef stream, CFIndex streamLength, CFOptionFlags,
                                                 CFPropertyListFormat* format, CFStringRef* errorString)
{
    if (errorString != nullptr)
        *errorString = nullptr;
    if (!IsType(stream, kCFReadStreamTypeID) || !stream->m_Open || streamLength < 0)
    {
        if (errorString != nullptr)
            *errorString = ErrorText("the stream is not open for reading");
        return nullptr;
    }
    // Memory streams are read in place.
    const std::size_t left = stream->m_Size - stream->m_Position;
    const std::size_t size = streamLength == 0 ? left : std::min(left, static_cast<std::size_t>(streamLength));
    std::string problem;
    CFPropertyListRef list = ReadAny(stream->m_pBytes + stream->m_Position, size, format, problem);
    stream->m_Position += size;
    if (list == nullptr && errorString != nullptr)
        *errorString = ErrorText(problem);
    return list;
}

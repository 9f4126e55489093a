// Property lists of either format: whatever the reader accepts is a valid list that
// both writers write and the reader gives back equal; whatever it refuses comes back
// null with an error. The XML writer alone may refuse a string with a control
// character that XML 1.0 cannot carry.
//
// Input: the bytes of the list.

#include "Platform/CoreFoundation/CoreFoundation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

void CheckRoundTrip(CFPropertyListRef list, CFPropertyListFormat format)
{
    CFErrorRef error = nullptr;
    CFDataRef data = CFPropertyListCreateData(nullptr, list, format, 0, &error);
    if (data == nullptr)
    {
        Check(format == kCFPropertyListXMLFormat_v1_0, "the binary writer writes every list the reader made");
        Check(error != nullptr, "a refused write reports why");
        CFRelease(error);
        return;
    }
    Check(error == nullptr, "a successful write reports no error");
    CFPropertyListFormat detected = kCFPropertyListOpenStepFormat;
    CFPropertyListRef again = CFPropertyListCreateWithData(nullptr, data, 0, &detected, &error);
    Check(again != nullptr, "a written list reads back");
    Check(detected == format, "the format is detected");
    Check(CFEqual(list, again), "a written list reads back equal");
    CFRelease(again);
    CFRelease(data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    CFDataRef data = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
    CFErrorRef error = nullptr;
    CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, &error);
    CFRelease(data);
    if (list == nullptr)
    {
        Check(error != nullptr, "a refused list reports why");
        CFStringRef text = CFErrorCopyDescription(error);
        Check(text != nullptr && CFStringGetLength(text) > 0, "the reason has a text");
        CFRelease(text);
        CFRelease(error);
        return 0;
    }
    Check(error == nullptr, "a read list reports no error");
    Check(CFPropertyListIsValid(list, kCFPropertyListBinaryFormat_v1_0), "what the reader makes is a valid list");
    CheckRoundTrip(list, kCFPropertyListBinaryFormat_v1_0);
    CheckRoundTrip(list, kCFPropertyListXMLFormat_v1_0);
    CFRelease(list);
    return 0;
}

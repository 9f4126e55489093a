#include "Platform/CoreFoundation/CFBundle.h"

#include <sys/stat.h>

#include <string>

#include "Platform/CoreFoundation/CFObjects.h"
#include "Platform/CoreFoundation/CFPropertyList.h"

struct CFBundleObject : CFLayer::SObject
{
    CFBundleObject() : SObject(kCFBundleTypeID) {}
    ~CFBundleObject() override
    {
        CFRelease(m_URL);
        CFRelease(m_Info);
    }

    CFURLRef m_URL = nullptr;
    CFDictionaryRef m_Info = nullptr;
};

namespace
{

CFBundleObject* BundleOf(CFBundleRef bundle)
{
    return CFLayer::IsType(bundle, kCFBundleTypeID) ? bundle : nullptr;
}

// The folder's Contents/Info.plist as a dictionary; null when it is missing, unreadable,
// malformed or not a dictionary.
CFDictionaryRef ReadInfo(const std::string& folder)
{
    const std::string path = folder + "/Contents/Info.plist";
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path.data()), static_cast<CFIndex>(path.size()), false);
    if (url == nullptr)
        return nullptr;
    CFDataRef data = nullptr;
    const bool read =
        CFURLCreateDataAndPropertiesFromResource(nullptr, url, &data, nullptr, nullptr, nullptr);
    CFRelease(url);
    if (!read || data == nullptr)
        return nullptr;
    CFPropertyListRef list =
        CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
    CFRelease(data);
    if (CFGetTypeID(list) != kCFDictionaryTypeID)
    {
        CFRelease(list);
        return nullptr;
    }
    return static_cast<CFDictionaryRef>(list);
}

} // namespace

CFTypeID CFBundleGetTypeID()
{
    return kCFBundleTypeID;
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL)
{
    if (CFGetTypeID(bundleURL) != kCFURLTypeID)
        return nullptr;
    char path[4096];
    if (!CFURLGetFileSystemRepresentation(bundleURL, true, reinterpret_cast<UInt8*>(path), sizeof(path)))
        return nullptr;
    struct stat status
    {
    };
    if (stat(path, &status) != 0 || !S_ISDIR(status.st_mode))
        return nullptr;
    auto* bundle = CFLayer::NewObject<CFBundleObject>();
    if (bundle == nullptr)
        return nullptr;
    bundle->m_URL = static_cast<CFURLRef>(CFRetain(bundleURL));
    bundle->m_Info = ReadInfo(path);
    if (bundle->m_Info == nullptr)
        bundle->m_Info = CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                            &kCFTypeDictionaryValueCallBacks);
    if (bundle->m_Info == nullptr)
    {
        CFRelease(bundle);
        return nullptr;
    }
    return bundle;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle)
{
    CFBundleObject* object = BundleOf(bundle);
    return object != nullptr ? static_cast<CFURLRef>(CFRetain(object->m_URL)) : nullptr;
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle)
{
    CFBundleObject* object = BundleOf(bundle);
    return object != nullptr ? object->m_Info : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key)
{
    CFDictionaryRef info = CFBundleGetInfoDictionary(bundle);
    if (info == nullptr || CFGetTypeID(key) != kCFStringTypeID)
        return nullptr;
    return CFDictionaryGetValue(info, key);
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle)
{
    CFTypeRef identifier = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleIdentifier"));
    return CFGetTypeID(identifier) == kCFStringTypeID ? static_cast<CFStringRef>(identifier) : nullptr;
}

/*
 * Moves an Audio Unit's class info between the instance and a file. Loading reads the bytes,
 * parses them as a property list and sets the result on the instance; saving takes the opposite
 * path. Both turn the path into a URL first, and Core Foundation objects are released by hand
 * along the way.
 */
#include "Audio/AUHost/CAUPresetFile.h"

#include "Audio/PluginHost/HostedPresetsFolder.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFPropertyList.h"
#include "Platform/CoreFoundation/CFURL.h"

namespace Corvel::Audio::AUHost {

namespace {

// The file URL of a UTF-8 path; null when the path makes no string or no URL.
CFURLRef NewFileURL(const char* path)
{
    if (path == nullptr)
        return nullptr;
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, path, kCFStringEncodingUTF8);
    if (text == nullptr)
        return nullptr;
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text, kCFURLPOSIXPathStyle, false);
    // The URL holds on to what it needs, so the string can go even when no URL was made.
    CFRelease(text);
    return url;
}

} // namespace

CAUPresetFile::CAUPresetFile(AudioUnit instance)
    : m_Instance(instance), m_DefaultFolder(PluginHost::GetHostedPresetsFolder())
{
}

const char* CAUPresetFile::GetFileTypes() const
{
    return "*.aupreset";
}

const char* CAUPresetFile::GetDefaultFolder() const
{
    return m_DefaultFolder.GetString();
}

bool CAUPresetFile::Load(const char* path)
{
    CFURLRef url = NewFileURL(path);
    if (url == nullptr)
        return false;
    CFPropertyListRef classInfo = nullptr;
    CFDataRef data = nullptr;
    if (CFURLCreateDataAndPropertiesFromResource(kCFAllocatorDefault, url, &data, nullptr, nullptr, nullptr) &&
        data != nullptr)
    {
        CFErrorRef error = nullptr;
        // No format is asked for, so a binary property list loads as well as the XML that Save
        // writes.
        classInfo = CFPropertyListCreateWithData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr, &error);
        if (error != nullptr)
            CFRelease(error);
        CFRelease(data);
    }
    CFRelease(url);
    if (classInfo == nullptr)
        return false;
    // The property's value is the reference itself, hence the address of the variable and the size
    // of a pointer.
    const bool applied = AudioUnitSetProperty(m_Instance, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0,
                                              &classInfo, sizeof(classInfo)) == noErr;
    CFRelease(classInfo);
    return applied;
}

bool CAUPresetFile::Save(const char* path)
{
    CFURLRef url = NewFileURL(path);
    if (url == nullptr)
        return false;
    bool written = false;
    CFPropertyListRef classInfo = nullptr;
    UInt32 size = sizeof(classInfo);
    // The class info is fetched before anything is written, so a refusal leaves an existing file
    // as it was.
    if (AudioUnitGetProperty(m_Instance, kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global, 0, &classInfo,
                             &size) == noErr &&
        classInfo != nullptr)
    {
        CFErrorRef error = nullptr;
        CFDataRef data =
            CFPropertyListCreateData(kCFAllocatorDefault, classInfo, kCFPropertyListXMLFormat_v1_0, 0, &error);
        if (error != nullptr)
            CFRelease(error);
        if (data != nullptr)
        {
            written = CFURLWriteDataAndPropertiesToResource(url, data, nullptr, nullptr);
            CFRelease(data);
        }
        CFRelease(classInfo);
    }
    CFRelease(url);
    return written;
}

} // namespace Corvel::Audio::AUHost

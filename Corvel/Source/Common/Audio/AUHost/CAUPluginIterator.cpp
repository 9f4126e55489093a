/*
 * Reads the Audio Unit components a bundle declares and walks them as plug-in factories.
 * ScanAUComponentBundle opens the bundle, passes its info dictionary down to AddComponent, and
 * collects the entries that have an accepted type and are found in the system's component
 * registry. The iterator stores that list in m_Components and moves m_Index over it, with -1
 * standing for the end. First has to run before Get or GetFactory, because it does the scan and
 * selects the first entry.
 */
#include "Audio/AUHost/CAUPluginIterator.h"

#include "Audio/AUHost/AUStringConversion.h"
#include "Platform/AudioUnit/AudioUnitHost.h"
#include "Platform/CoreFoundation/CFArray.h"
#include "Platform/CoreFoundation/CFBundle.h"
#include "Platform/CoreFoundation/CFDictionary.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreFoundation/CFURL.h"

#include <cstring>
#include <new>

namespace Corvel::Audio::AUHost {

namespace {

// The component types a slot can host.
bool IsAcceptedType(std::uint32_t type)
{
    // Output units ('auou') and format converters ('aufc'), for example, match none of these and
    // are turned down.
    for (const char* accepted : {"aufx", "augn", "aumf", "aumi", "aumu", "aupn"})
        if (type == CAUComponentID::Code(accepted))
            return true;
    return false;
}

// The code of the first four characters of a string value, as the component registry
// reads the same bundle; 0 when the value is missing or no string.
std::uint32_t ReadCodeValue(CFDictionaryRef entry, const char* key)
{
    CFStringRef keyText = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    const void* value = keyText != nullptr ? CFDictionaryGetValue(entry, keyText) : nullptr;
    // The key was created here and is released here; the value found belongs to the dictionary and
    // must not be released.
    if (keyText != nullptr)
        CFRelease(keyText);
    // A property list can hold a number or an array under this key, so the type is checked before
    // the cast to a string.
    if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID())
        return 0;
    return CAUComponentID::Code(ToUTF8String(static_cast<CFStringRef>(value)).GetString());
}

// The component's name without its "Maker:" prefix; empty when it cannot be read.
Core::CCharString ReadComponentName(AudioComponent component)
{
    AudioComponentDescription description{};
    CFStringRef name = nullptr;
    if (AudioComponentGetDescription(component, &description) != noErr ||
        AudioComponentCopyName(component, &name) != noErr || name == nullptr)
    {
        if (name != nullptr)
            CFRelease(name);
        return Core::CCharString();
    }
    // The copied name is owned by this function, so its text is taken over into a string of our
    // own before the release.
    const Core::CCharString text = ToUTF8String(name);
    CFRelease(name);
    const char* start = text.GetString();
    if (const char* colon = std::strchr(start, ':'))
    {
        // The cut is at the first ':' only: "Maker: Echo: Wide" gives "Echo: Wide". A name without
        // ':' is returned whole.
        start = colon + 1;
        while (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r')
            ++start;
    }
    return Core::CCharString(start);
}

void AddComponent(CFDictionaryRef entry, std::vector<CAUComponentEntry>& found)
{
    CAUComponentID id;
    id.manufacturer = ReadCodeValue(entry, "manufacturer");
    id.type = ReadCodeValue(entry, "type");
    id.subType = ReadCodeValue(entry, "subtype");
    if (!IsAcceptedType(id.type))
        return;
    const AudioComponentDescription description = id.ToDescription();
    // A null first argument starts the search at the beginning of the registry. A component that
    // is declared but not registered is skipped, since no instance could be made from it.
    AudioComponent component = AudioComponentFindNext(nullptr, &description);
    if (component == nullptr)
        return;
    found.push_back({id, ReadComponentName(component)});
}

void ScanInfoDictionary(CFDictionaryRef info, std::vector<CAUComponentEntry>& found)
{
    if (info == nullptr)
        return;
    const void* list = CFDictionaryGetValue(info, CFSTR("AudioComponents"));
    if (list == nullptr || CFGetTypeID(list) != CFArrayGetTypeID())
        return;
    const auto components = static_cast<CFArrayRef>(list);
    const CFIndex count = CFArrayGetCount(components);
    for (CFIndex i = 0; i < count; ++i)
    {
        // An entry that is no dictionary is passed over, and the entries after it are still read.
        const void* entry = CFArrayGetValueAtIndex(components, i);
        if (entry != nullptr && CFGetTypeID(entry) == CFDictionaryGetTypeID())
            AddComponent(static_cast<CFDictionaryRef>(entry), found);
    }
}

} // namespace

std::vector<CAUComponentEntry> ScanAUComponentBundle(const char* bundlePath)
{
    std::vector<CAUComponentEntry> found;
    if (bundlePath == nullptr || *bundlePath == '\0')
        return found;
    try
    {
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(bundlePath),
                                                               static_cast<CFIndex>(std::strlen(bundlePath)), false);
        if (url == nullptr)
            return found;
        CFBundleRef bundle = CFBundleCreate(nullptr, url);
        CFRelease(url);
        if (bundle == nullptr)
            return found;
        // The info dictionary belongs to the bundle, so the scan has to finish before the bundle
        // is released.
        ScanInfoDictionary(CFBundleGetInfoDictionary(bundle), found);
        // Components declared only as legacy resources are not found: there are no
        // resource maps here.
        CFRelease(bundle);
    }
    catch (const std::bad_alloc&)
    {
        // A list cut short by lack of memory would look complete to the caller, so nothing is
        // reported instead.
        found.clear();
    }
    return found;
}

CAUPluginIterator::CAUPluginIterator(const char* bundlePath)
    : m_BundlePath(bundlePath != nullptr ? bundlePath : "")
{
}

void CAUPluginIterator::First()
{
    m_Index = -1;
    if (m_Components.empty())
        m_Components = ScanAUComponentBundle(m_BundlePath.GetString());
    Next();
}

void CAUPluginIterator::Next()
{
    // With two components the index goes 0, 1 and then, as 2 reaches the count, back to -1. First
    // relies on the step from -1 to 0, which an empty list also turns into -1.
    ++m_Index;
    if (m_Index >= GetCount())
        m_Index = -1;
}

const PluginHost::IAudioPluginPropertyValueFactory& CAUPluginIterator::Get() const
{
    return GetFactory();
}

const CAUPluginPropertyValueFactory& CAUPluginIterator::GetFactory() const
{
    if (m_Index >= 0 && m_Index < GetCount())
    {
        const CAUComponentEntry& entry = m_Components[static_cast<std::size_t>(m_Index)];
        // One factory is refilled at each call, so an earlier reference shows the new component
        // after a move. At the end the factory is returned as it was last set.
        m_Factory.Set(entry.id, entry.name.GetString());
    }
    return m_Factory;
}

} // namespace Corvel::Audio::AUHost

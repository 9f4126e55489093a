#include "Platform/CoreFoundation/CFDictionary.h"

#include "Platform/CoreFoundation/CFObjects.h"

using namespace CFLayer;

namespace {

CFHashCode HashValue(const void* value)
{
    return CFHash(value);
}

CFMutableDictionaryRef MakeDictionary(CFIndex capacity, const CFDictionaryValueCallBacks* valueCallBacks)
{
    if (capacity < 0)
        return nullptr;
    CFDictionaryObject* dictionary =
        NewObject<CFDictionaryObject>(valueCallBacks != nullptr && valueCallBacks->retain != nullptr);
    if (dictionary != nullptr)
        dictionary->m_Capacity = capacity;
    return dictionary;
}

// Sets the pair; replaceOnly / addOnly restrict it to present / absent keys.
void Put(CFMutableDictionaryRef dictionary, const void* key, const void* value, bool addOnly, bool replaceOnly)
{
    const CFStringObject* text = AsString(key);
    if (AsDictionary(dictionary) == nullptr || text == nullptr)
        return;
    auto found = dictionary->m_Entries.find(text->m_Text);
    if (found == dictionary->m_Entries.end())
    {
        if (replaceOnly)
            return;
        if (dictionary->m_Capacity > 0 && dictionary->m_Entries.size() >= static_cast<std::size_t>(dictionary->m_Capacity))
            return;
        try
        {
            dictionary->m_Entries.emplace(text->m_Text, CFDictionaryObject::SEntry{text, value});
        }
        catch (...)
        {
            return;
        }
        CFRetain(text);
        if (dictionary->m_RetainsValues)
            CFRetain(value);
        return;
    }
    if (addOnly)
        return;
    const void* old = found->second.value;
    if (dictionary->m_RetainsValues)
        CFRetain(value);
    found->second.value = value;
    if (dictionary->m_RetainsValues)
        CFRelease(old);
}

} // namespace

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0, RetainValue, ReleaseValue, nullptr, EqualValues, HashValue};
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {0, RetainValue, ReleaseValue, nullptr, EqualValues, HashValue};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, RetainValue, ReleaseValue, nullptr, EqualValues};

CFDictionaryObject::~CFDictionaryObject()
{
    for (auto& entry : m_Entries)
    {
        CFRelease(entry.second.key);
        if (m_RetainsValues)
            CFRelease(entry.second.value);
    }
}

CFTypeID CFDictionaryGetTypeID()
{
    return kCFDictionaryTypeID;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex count,
                                   const CFDictionaryKeyCallBacks*, const CFDictionaryValueCallBacks* valueCallBacks)
{
    if (count < 0 || (count > 0 && (keys == nullptr || values == nullptr)))
        return nullptr;
    CFMutableDictionaryRef dictionary = MakeDictionary(0, valueCallBacks);
    for (CFIndex i = 0; dictionary != nullptr && i < count; ++i)
        Put(dictionary, keys[i], values[i], false, false);
    return dictionary;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity, const CFDictionaryKeyCallBacks*,
                                                 const CFDictionaryValueCallBacks* valueCallBacks)
{
    return MakeDictionary(capacity, valueCallBacks);
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef dictionary)
{
    return CFDictionaryCreateMutableCopy(nullptr, 0, dictionary);
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFDictionaryRef source)
{
    if (AsDictionary(source) == nullptr ||
        (capacity > 0 && source->m_Entries.size() > static_cast<std::size_t>(capacity)))
        return nullptr;
    CFMutableDictionaryRef dictionary =
        MakeDictionary(capacity, source->m_RetainsValues ? &kCFTypeDictionaryValueCallBacks : nullptr);
    if (dictionary == nullptr)
        return nullptr;
    for (const auto& entry : source->m_Entries)
        Put(dictionary, entry.second.key, entry.second.value, false, false);
    if (dictionary->m_Entries.size() != source->m_Entries.size())
    {
        CFRelease(dictionary);
        return nullptr;
    }
    return dictionary;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary)
{
    return AsDictionary(dictionary) != nullptr ? static_cast<CFIndex>(dictionary->m_Entries.size()) : 0;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef dictionary, const void* key, const void** value)
{
    const CFStringObject* text = AsString(key);
    if (AsDictionary(dictionary) == nullptr || text == nullptr)
        return false;
    auto found = dictionary->m_Entries.find(text->m_Text);
    if (found == dictionary->m_Entries.end())
        return false;
    if (value != nullptr)
        *value = found->second.value;
    return true;
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key)
{
    const void* value = nullptr;
    return CFDictionaryGetValueIfPresent(dictionary, key, &value) ? value : nullptr;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef dictionary, const void* key)
{
    return CFDictionaryGetValueIfPresent(dictionary, key, nullptr);
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys, const void** values)
{
    if (AsDictionary(dictionary) == nullptr)
        return;
    std::size_t i = 0;
    for (const auto& entry : dictionary->m_Entries)
    {
        if (keys != nullptr)
            keys[i] = entry.second.key;
        if (values != nullptr)
            values[i] = entry.second.value;
        ++i;
    }
}

void CFDictionaryApplyFunction(CFDictionaryRef dictionary, CFDictionaryApplierFunction applier, void* context)
{
    if (AsDictionary(dictionary) == nullptr || applier == nullptr)
        return;
    for (const auto& entry : dictionary->m_Entries)
        applier(entry.second.key, entry.second.value, context);
}

void CFDictionarySetValue(CFMutableDictionaryRef dictionary, const void* key, const void* value)
{
    Put(dictionary, key, value, false, false);
}

void CFDictionaryAddValue(CFMutableDictionaryRef dictionary, const void* key, const void* value)
{
    Put(dictionary, key, value, true, false);
}

void CFDictionaryReplaceValue(CFMutableDictionaryRef dictionary, const void* key, const void* value)
{
    Put(dictionary, key, value, false, true);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef dictionary, const void* key)
{
    const CFStringObject* text = AsString(key);
    if (AsDictionary(dictionary) == nullptr || text == nullptr)
        return;
    auto found = dictionary->m_Entries.find(text->m_Text);
    if (found == dictionary->m_Entries.end())
        return;
    const CFDictionaryObject::SEntry entry = found->second;
    dictionary->m_Entries.erase(found);
    CFRelease(entry.key);
    if (dictionary->m_RetainsValues)
        CFRelease(entry.value);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef dictionary)
{
    if (AsDictionary(dictionary) == nullptr)
        return;
    std::map<std::string, CFDictionaryObject::SEntry, std::less<>> old;
    old.swap(dictionary->m_Entries);
    for (auto& entry : old)
    {
        CFRelease(entry.second.key);
        if (dictionary->m_RetainsValues)
            CFRelease(entry.second.value);
    }
}

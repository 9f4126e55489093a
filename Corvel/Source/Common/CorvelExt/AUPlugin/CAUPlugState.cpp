/*
 * Keeps the plug-in's state as XML text inside the Audio Unit class-info dictionary and offers the
 * core's factory presets to the host. SaveState and RestoreState let the base class do its part
 * first and then write or read one data entry under kStateKey, so a problem with that entry leaves
 * the base's result standing. The preset methods hold the presets lock while they use the list,
 * where a preset's number is its index. Restoring a document or choosing a preset ends with an
 * undo step.
 */
#include <cstring>
#include <memory>

#include "CorvelExt/AUPlugin/AUPluginMessageLog.h"
#include "CorvelExt/AUPlugin/CAUPlug.h"
#include "Serialization/CXmlDataObject.h"
#include "Serialization/IHistoryManager.h"
#include "System/CScopedLock.h"

namespace CorvelExt::AUPlugin
{

namespace
{

// The key of the plug-in state document in the class-info dictionary.
constexpr const char* kStateKey = "QZX_PluginState";
constexpr const char* kStateRoot = "Preset";

// Does nothing when no history manager is connected.
void RecordUndoStep(Corvel::Audio::Plugin::CAudioPluginInternalsBase& core)
{
    if (Corvel::Serialization::IHistoryManager* history = core.GetConnections().GetHistoryManager())
        history->SaveState();
}

} // namespace

OSStatus CAUPlug::SaveState(CFPropertyListRef* outData)
{
    const OSStatus status = AUMIDIEffectBase::SaveState(outData);
    if (status != noErr || outData == nullptr || *outData == nullptr ||
        CFGetTypeID(*outData) != CFDictionaryGetTypeID())
        return status;
    // The base's dictionary is a mutable one of its own making.
    auto dictionary = const_cast<CFMutableDictionaryRef>(static_cast<CFDictionaryRef>(*outData));

    Corvel::Serialization::CXmlDataObject document(kStateRoot);
    // When the core does not supply its state, the save still succeeds with the base's entries
    // alone.
    if (!m_pInternals->SaveStateIfEnabled(document))
        return noErr;
    char* printed = nullptr;
    // SaveToString hands over a new[] array that the caller must free, hence the delete[] on
    // failure too; on null it has no effect.
    if (!document.SaveToString(printed) || printed == nullptr)
    {
        delete[] printed;
        return noErr;
    }
    const std::unique_ptr<char[]> text(printed);
    // The terminating NUL travels with the text.
    const auto length = static_cast<CFIndex>(std::strlen(text.get()) + 1);
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.get()), length);
    if (data == nullptr)
        return noErr;
    CFStringRef key = CFStringCreateWithCString(nullptr, kStateKey, kCFStringEncodingUTF8);
    // The dictionary retains the key and the data, so the references from the two Create calls are
    // released right after.
    CFDictionarySetValue(dictionary, key, data);
    CFRelease(key);
    CFRelease(data);
    return noErr;
}

OSStatus CAUPlug::RestoreState(CFPropertyListRef plist)
{
    const OSStatus status = AUMIDIEffectBase::RestoreState(plist);
    if (status != noErr)
        return status;
    if (plist == nullptr || CFGetTypeID(plist) != CFDictionaryGetTypeID())
        return noErr;
    CFStringRef key = CFStringCreateWithCString(nullptr, kStateKey, kCFStringEncodingUTF8);
    // A borrowed reference that belongs to the dictionary, so it is not released here.
    const void* value = CFDictionaryGetValue(static_cast<CFDictionaryRef>(plist), key);
    CFRelease(key);
    // A dictionary saved without the plug-in's document restores the base's part only.
    if (value == nullptr)
        return noErr;

    // The core keeps its state whenever the document cannot be used; the host hears of
    // no failure, the log does.
    if (CFGetTypeID(value) != CFDataGetTypeID())
    {
        LogPluginMessage(0, "Audio Unit state: the plug-in state is not data; the plug-in keeps its state.");
        return noErr;
    }
    const auto data = static_cast<CFDataRef>(value);
    const UInt8* bytes = CFDataGetBytePtr(data);
    // Caps the search for the NUL, so data without one is read only to its end. Data made of a
    // single NUL gives a text length of 0 and is treated as unreadable.
    const CFIndex length = CFDataGetLength(data);
    // The text ends at its NUL; anything after it is not part of the document.
    const std::size_t textLength =
        bytes != nullptr && length > 0
            ? strnlen(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length))
            : 0;
    Corvel::Serialization::CXmlDataObject document(kStateRoot);
    if (textLength == 0 || !document.LoadFromString(reinterpret_cast<const char*>(bytes), textLength))
    {
        LogPluginMessage(
            0, "Audio Unit state: the plug-in state document could not be read; the plug-in keeps its "
               "state.");
        return noErr;
    }
    if (!m_pInternals->LoadState(document))
    {
        LogPluginMessage(
            0, "Audio Unit state: the plug-in refused the saved state document; the plug-in keeps its "
               "state.");
        return noErr;
    }
    // Reached only once the core has accepted the document, so a rejected one adds no undo step.
    RecordUndoStep(*m_pInternals);
    return noErr;
}

OSStatus CAUPlug::GetPresets(CFArrayRef* outData) const
{
    // A null pointer asks only whether presets are supported, and noErr answers yes.
    if (outData == nullptr)
        return noErr;
    CAudioPluginInternalsBase& core = *m_pInternals;
    // Held through the whole loop, so the count and the indices stay valid while names are read.
    Corvel::System::CScopedLock lock(core.GetPresetsLock());
    auto& presets = core.GetFactoryPresets();
    const std::int32_t count = presets.GetCount();
    // Plain pointers: the records belong to the instance and outlive the array.
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, count > 0 ? count : 0, nullptr);
    if (array == nullptr)
        return memFullErr;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const AUPreset* record = m_FactoryPresets.Provide(i, presets.GetAt(i).GetName());
        if (record == nullptr)
        {
            // The half-filled array is dropped and *outData stays untouched. On success the caller
            // owns the array and releases it.
            CFRelease(array);
            return memFullErr;
        }
        CFArrayAppendValue(array, record);
    }
    *outData = array;
    return noErr;
}

OSStatus CAUPlug::NewFactoryPresetSet(const AUPreset& newFactoryPreset)
{
    CAudioPluginInternalsBase& core = *m_pInternals;
    CFStringRef name = nullptr;
    {
        // The lock ends with this block, so the undo step and the base call below run without it.
        Corvel::System::CScopedLock lock(core.GetPresetsLock());
        auto& presets = core.GetFactoryPresets();
        const SInt32 number = newFactoryPreset.presetNumber;
        // Valid numbers run from 0 to the count minus one; with 3 presets, -1 and 3 are both
        // refused before anything is loaded.
        if (number < 0 || number >= presets.GetCount())
            return kAudioUnitErr_InvalidProperty;
        Corvel::Audio::Plugin::IPreset& preset = presets.GetAt(number);
        preset.Load();
        // Copied while the lock is held, since the name's text belongs to the preset.
        name = CFStringCreateWithCString(nullptr, preset.GetName(), kCFStringEncodingUTF8);
    }
    RecordUndoStep(core);
    // The base retains the name it stores, so the local reference can be released afterwards.
    const OSStatus status = SetAFactoryPresetAsCurrent(AUPreset{newFactoryPreset.presetNumber, name});
    if (name != nullptr)
        CFRelease(name);
    return status;
}

} // namespace CorvelExt::AUPlugin

/*
 * Reads a plug-in's saved state with a fallback to an earlier key, and picks the name a slot shows
 * from the first source that has one.
 */
#include "Audio/PluginHost/PluginSlotStreaming.h"

#include "Audio/DSP/IConstFilterProductInfo.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::PluginHost {

bool ReadPluginState(const Serialization::IReadDataStream& stream, Serialization::IDeSerialize* target,
                     const char* stateName)
{
    // Success here keeps a slot without a plug-in from counting as a failed read.
    if (target == nullptr)
        return true;
    if (stream.ReadObject(stateName, *target))
        return true;
    // The name states were saved under before the plug-in's identifier joined it.
    return stream.ReadObject("plugin", *target);
}

Core::CCharString GetSlotPluginName(const Plugin::IAudioPlugin* plugin, const Core::CCharString& storedName,
                                    const char* modulePath)
{
    if (plugin != nullptr)
    {
        // A null or empty product name falls through to the stored name, just as a missing plug-in
        // does.
        const char* name = plugin->GetProductInfo().GetName();
        if (name != nullptr && *name != '\0')
            return Core::CCharString(name);
    }
    if (!storedName.IsEmpty())
        return storedName;
    char* fileName = System::GetFileNameWithoutExtension(modulePath);
    return fileName != nullptr ? Core::CCharString(fileName, true) : Core::CCharString();
}

} // namespace Corvel::Audio::PluginHost

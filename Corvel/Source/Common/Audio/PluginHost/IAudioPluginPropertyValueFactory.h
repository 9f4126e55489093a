#pragma once

// Belongs with the slot base in Audio/PluginHost; declared here until it moves there.

namespace Corvel::Audio::PluginHost {

class CAudioPluginPropertyValue;

// Makes slot values for one plug-in that a format's scan of a module found.
class IAudioPluginPropertyValueFactory
{
public:
    // The plug-in's name, never null.
    virtual const char* GetName() const = 0;
    // A new slot value holding the plug-in, owned by the caller; null when the plug-in
    // cannot be loaded.
    virtual CAudioPluginPropertyValue* CreatePropertyValue() = 0;
    // A copy owned by the caller; null when memory runs out.
    virtual IAudioPluginPropertyValueFactory* Clone() const = 0;
    virtual ~IAudioPluginPropertyValueFactory() = default;
};

} // namespace Corvel::Audio::PluginHost

#pragma once

#include "Audio/DSP/IAudioInit.h"
#include "Audio/Plugin/Interfaces/IMetadataConnect.h"
#include "Audio/Plugin/Interfaces/IPreferencesConnect.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "Runtime/TTypeInfo.h"

namespace Corvel::Audio::PluginHost {

// The value of a plug-in slot, whatever the plug-in's format: a custom property value
// that follows the audio set-up and connects to its property's metadata and to the
// preferences. Slot values are created by class identifier under this interface.
class IAudioPluginPropertyValue : public virtual DataModel::Objects::IDynamicPropertyValue,
                                  public virtual DSP::IAudioInit,
                                  public virtual Plugin::IPreferencesConnect,
                                  public virtual Plugin::IMetadataConnect
{
public:
    static constexpr const char* kInterfaceID = "{1CB9A905-C305-400d-8779-1D74B17255AB}";

    ~IAudioPluginPropertyValue() override = default;
};

} // namespace Corvel::Audio::PluginHost

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::PluginHost::IAudioPluginPropertyValue>
{
    static const char* GetID() { return Audio::PluginHost::IAudioPluginPropertyValue::kInterfaceID; }
    static const char* GetName() { return "Audio::PluginHost::IAudioPluginPropertyValue"; }
};

} // namespace Corvel::Runtime

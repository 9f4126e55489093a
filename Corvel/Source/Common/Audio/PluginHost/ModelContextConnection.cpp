#include "Audio/PluginHost/ModelContextConnection.h"

#include "Audio/DSP/IAudioInit.h"
#include "Audio/Plugin/Interfaces/IMetadataConnect.h"
#include "Audio/Plugin/Interfaces/IPreferencesConnect.h"
#include "Audio/PluginHost/ISampleRate.h"
#include "Runtime/RuntimeIdentifiers.h"

namespace Corvel::Audio::PluginHost {

void ConnectModelContext(Runtime::IDynamicObject& value, const DataModel::IConstObjectInfo* description,
                         const Runtime::INamedObjectsFactory* hostModel, const DSP::CAudioInitInfo* settings)
{
    if (description != nullptr)
    {
        const Runtime::INamedObjectsFactory* metadata = description->GetMetadata();
        auto* connect =
            static_cast<Plugin::IMetadataConnect*>(value.GetInterface(Plugin::IMetadataConnect::kInterfaceID));
        if (metadata != nullptr && connect != nullptr)
            connect->ConnectMetadata(*metadata);
    }
    if (hostModel != nullptr)
    {
        if (auto* connect = static_cast<Plugin::IPreferencesConnect*>(
                value.GetInterface(Plugin::IPreferencesConnect::kInterfaceID)))
            connect->ConnectPreferences(*hostModel);
    }
    if (settings == nullptr)
        return;
    if (auto* rate = static_cast<DSP::ISampleRate*>(value.GetInterface(DSP::ISampleRate::kInterfaceID)))
    {
        if (rate->GetSampleRate() != settings->sampleRate)
            rate->SetSampleRate(settings->sampleRate);
    }
    if (auto* init = static_cast<DSP::IAudioInit*>(value.GetInterface(DSP::IAudioInit::kInterfaceID)))
    {
        const DSP::CAudioInitInfo copy = *settings;
        init->SetAudioConfig(copy);
    }
}

const Runtime::INamedObjectsFactory* GetGlobalPreferences(const Runtime::IDynamicObject* global)
{
    if (global == nullptr)
        return nullptr;
    return static_cast<const Runtime::INamedObjectsFactory*>(
        global->GetInterface(Runtime::kNamedObjectsFactoryInterfaceID));
}

} // namespace Corvel::Audio::PluginHost

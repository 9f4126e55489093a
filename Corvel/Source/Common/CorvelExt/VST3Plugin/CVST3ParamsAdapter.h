#pragma once

#include <cstdint>
#include <vector>

#include "Audio/MIDI/CopyMIDICCSettings.h"
#include "Audio/Plugin/IPluginGUIConnections.h"
#include "Containers/TCollection.h"
#include "CorvelExt/VST3Plugin/CVST3ParamAdapter.h"

namespace CorvelExt::VST3Plugin
{

// The adapters of the plug-in's input parameters, as the core's writable host adapters.
class CVST3ParamsAdapter
    : public Corvel::CoreUtilities::TCollection<
          CVST3ParamAdapter, Corvel::Audio::Plugin::IPluginGUIConnections::IParam,
          Corvel::Audio::Plugin::IPluginGUIConnections::InputParams>
{
public:
    using ParamInfos = Corvel::Containers::IConstVector<Corvel::DataModel::Objects::IConstParamInfo>;
    using Settings = Corvel::Audio::Plugin::CMIDICCSettings;

    // One adapter per description, with the setting of the same index and identifiers
    // from firstID on.
    CVST3ParamsAdapter(const ParamInfos& infos, const Settings& settings, VST3::ParamID firstID,
                       CVST3HostNotifier* notifier);

    CVST3ParamAdapter& GetAdapter(std::int32_t index);
    void SetComponentHandler(VST3::IComponentHandler* handler, Corvel::System::IThreadInvoker* invoker);

private:
    // The same adapters as the collection holds, typed, so that the host side reaches
    // them without casts.
    std::vector<CVST3ParamAdapter*> m_Adapters;
};

// The adapters of the plug-in's output parameters, read-only for the core.
class CConstVST3ParamsAdapter
    : public Corvel::CoreUtilities::TCollection<CVST3ParamAdapter,
                                                Corvel::Audio::Plugin::IPluginGUIConnections::IConstParam>
{
public:
    using ParamInfos = CVST3ParamsAdapter::ParamInfos;
    using Settings = CVST3ParamsAdapter::Settings;

    CConstVST3ParamsAdapter(const ParamInfos& infos, const Settings& settings, VST3::ParamID firstID,
                            CVST3HostNotifier* notifier);

    CVST3ParamAdapter& GetAdapter(std::int32_t index);
    void SetComponentHandler(VST3::IComponentHandler* handler, Corvel::System::IThreadInvoker* invoker);

private:
    // The same adapters as the collection holds, typed, so that the host side reaches
    // them without casts.
    std::vector<CVST3ParamAdapter*> m_Adapters;
};

} // namespace CorvelExt::VST3Plugin

#pragma once

#include <cstdint>
#include <vector>

#include "Audio/MIDI/CopyMIDICCSettings.h"
#include "Audio/Plugin/IPluginGUIConnections.h"
#include "Audio/Plugin/THostAdapters.h"
#include "CorvelExt/VST3Plugin/CVST3ParamAdapter.h"

namespace CorvelExt::VST3Plugin
{

// The adapters of the plug-in's input parameters, as the core's writable host adapters.
class CVST3ParamsAdapter
    : public Corvel::Audio::Plugin::THostAdapters<CVST3ParamAdapter,
                                                  Corvel::Audio::Plugin::IPluginGUIConnections::IParam,
                                                  Corvel::Audio::Plugin::IPluginGUIConnections::InputParams>
{
public:
    using ParamInfos = Corvel::Containers::IConstVector<Corvel::DataModel::Objects::IConstParamInfo>;
    using Settings = Corvel::Audio::Plugin::CMIDICCSettings;

    // One adapter per description, with the setting of the same index and identifiers
    // from firstID on.
    CVST3ParamsAdapter(const ParamInfos& infos, const Settings& settings, VST3::ParamID firstID,
                       CVST3HostNotifier* notifier);

    void SetComponentHandler(VST3::IComponentHandler* handler, Corvel::System::IThreadInvoker* invoker);
};

// The adapters of the plug-in's output parameters, read-only for the core.
class CConstVST3ParamsAdapter
    : public Corvel::Audio::Plugin::THostAdapters<CVST3ParamAdapter,
                                                  Corvel::Audio::Plugin::IPluginGUIConnections::IConstParam>
{
public:
    using ParamInfos = CVST3ParamsAdapter::ParamInfos;
    using Settings = CVST3ParamsAdapter::Settings;

    CConstVST3ParamsAdapter(const ParamInfos& infos, const Settings& settings, VST3::ParamID firstID,
                            CVST3HostNotifier* notifier);

    void SetComponentHandler(VST3::IComponentHandler* handler, Corvel::System::IThreadInvoker* invoker);
};

} // namespace CorvelExt::VST3Plugin

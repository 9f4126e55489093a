#pragma once

#include <cstdint>
#include <vector>

#include "Audio/MIDI/CopyMIDICCSettings.h"
#include "Audio/Plugin/IPluginGUIConnections.h"
#include "Audio/Plugin/THostAdapters.h"
#include "CorvelExt/AUPlugin/CAUParamAdapter.h"

namespace CorvelExt::AUPlugin
{

// The adapters of the plug-in's input parameters, as the core's writable host adapters.
class CAUParamsAdapter
    : public Corvel::Audio::Plugin::THostAdapters<CAUParamAdapter,
                                                  Corvel::Audio::Plugin::IPluginGUIConnections::IParam,
                                                  Corvel::Audio::Plugin::IPluginGUIConnections::InputParams>
{
public:
    using ParamInfos = Corvel::Containers::IConstVector<Corvel::DataModel::Objects::IConstParamInfo>;
    using Settings = Corvel::Audio::Plugin::CMIDICCSettings;

    // Once, on an empty collection: one adapter per description with the setting of
    // the same index and ids from firstID on. False when the collection was filled before.
    bool Fill(AudioComponentInstance instance, AudioUnitScope scope, AudioUnitElement element,
              const ParamInfos& infos, const Settings& settings, AudioUnitParameterID firstID);
};

// The adapters of the plug-in's output parameters, read-only for the core.
class CConstAUParamsAdapter
    : public Corvel::Audio::Plugin::THostAdapters<CAUParamAdapter,
                                                  Corvel::Audio::Plugin::IPluginGUIConnections::IConstParam>
{
public:
    using ParamInfos = CAUParamsAdapter::ParamInfos;
    using Settings = CAUParamsAdapter::Settings;

    bool Fill(AudioComponentInstance instance, AudioUnitScope scope, AudioUnitElement element,
              const ParamInfos& infos, const Settings& settings, AudioUnitParameterID firstID);
};

} // namespace CorvelExt::AUPlugin

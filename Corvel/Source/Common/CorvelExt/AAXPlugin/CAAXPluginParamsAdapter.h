#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Audio/Plugin/IPluginGUIConnections.h"
#include "Audio/Plugin/THostAdapters.h"
#include "CorvelExt/AAXPlugin/CAAXPluginParamAdapter.h"

namespace CorvelExt::AAXPlugin
{

// The adapters of the plug-in's input parameters, as the core's writable host adapters.
// The identifier of an adapter is its description's name, unique within the collection.
class CAAXPluginParamsAdapter
    : public Corvel::Audio::Plugin::THostAdapters<CAAXPluginParamAdapter,
                                                  Corvel::Audio::Plugin::IPluginGUIConnections::IParam,
                                                  Corvel::Audio::Plugin::IPluginGUIConnections::InputParams>
{
public:
    using ParamInfos = Corvel::Containers::IConstVector<Corvel::DataModel::Objects::IConstParamInfo>;

    // One adapter per description, in order.
    void Fill(const ParamInfos& descriptions);

    // True when an adapter of this collection has the identifier.
    bool HasIdentifier(const char* identifier) const;
};

// The adapters of the plug-in's output parameters, read-only for the core. The identifier
// of an adapter is "OUT:" followed by its description's name, unique within the collection.
class CAAXPluginConstParamsAdapter
    : public Corvel::Audio::Plugin::THostAdapters<CAAXPluginParamAdapter,
                                                  Corvel::Audio::Plugin::IPluginGUIConnections::IConstParam>
{
public:
    using ParamInfos = CAAXPluginParamsAdapter::ParamInfos;

    static constexpr const char* kPrefix = "OUT:";

    // One adapter per description, in order.
    void Fill(const ParamInfos& descriptions);

    bool HasIdentifier(const char* identifier) const;
};

} // namespace CorvelExt::AAXPlugin

/*
 * Registers the loader during static initialisation and passes each load to the shared
 * LoadShellPlugin routine, giving it the VST3 iterator type, the format name and the message log.
 */
#include "Audio/VST3Host/CVST3PluginPropertyLoader.h"

#include "Audio/VST3Host/CVST3PluginIterator.h"
#include "Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Audio/PluginHost/TPluginPropertyLoaderFactory.h"

namespace Corvel::Audio::VST3Host {

namespace {

[[maybe_unused]] const bool s_Registered =
    PluginHost::TPluginPropertyLoaderFactory<CVST3PluginPropertyLoader>::Register();

} // namespace

DataModel::Objects::IDynamicPropertyValue* CVST3PluginPropertyLoader::Load(const char* path)
{
    return PluginHost::LoadShellPlugin<CVST3PluginIterator>(path, kFormatName, m_pLog);
}

} // namespace Corvel::Audio::VST3Host

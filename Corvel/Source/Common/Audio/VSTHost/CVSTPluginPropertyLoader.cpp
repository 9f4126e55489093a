/*
 * Registers the loader during static initialisation, before any lookup by class identifier, and
 * passes each load to the shared shell loader, set up with this format's iterator, name and
 * message log.
 */
#include "Audio/VSTHost/CVSTPluginPropertyLoader.h"

#include "Audio/VSTHost/CVSTPluginIterator.h"
#include "Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Audio/PluginHost/TPluginPropertyLoaderFactory.h"

namespace Corvel::Audio::VSTHost {

namespace {

[[maybe_unused]] const bool s_Registered =
    PluginHost::TPluginPropertyLoaderFactory<CVSTPluginPropertyLoader>::Register();

} // namespace

DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyLoader::Load(const char* path)
{
    return PluginHost::LoadShellPlugin<CVSTPluginIterator>(path, kFormatName, m_pLog);
}

} // namespace Corvel::Audio::VSTHost

/*
 * Joins the shared configuration with the internals that use it: the holder base is constructed
 * first, so GetSharedConfig already points to the configuration when the second base takes it.
 */
#include "Audio/Plugin/CSharedAudioPluginInternals.h"

namespace Corvel::Audio::Plugin
{

CSharedAudioPluginInternals::CSharedAudioPluginInternals(const CAudioPluginSetup& setup, const char* formatName,
                                                         std::int32_t flags, const CServices& services)
    : CSharedAudioPluginConfigHolder(setup.packageInfo, flags)
    , CAudioPluginInternalsBase(setup, formatName, *GetSharedConfig(), services)
{
}

CSharedAudioPluginInternals::~CSharedAudioPluginInternals()
{
    Shutdown();
}

} // namespace Corvel::Audio::Plugin

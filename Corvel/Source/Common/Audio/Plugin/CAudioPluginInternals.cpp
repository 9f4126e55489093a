#include "Audio/Plugin/CAudioPluginInternals.h"

#include "Audio/Plugin/AudioPluginStaticSettings.h"

namespace Corvel::Audio::Plugin
{

CAudioPluginInternals::CAudioPluginInternals(const CAudioPluginSetup& setup, const char* formatName)
    : CAudioPluginInternalsBase(setup, formatName, GetAudioPluginStaticSettings(setup.packageInfo))
{
}

CAudioPluginInternals::~CAudioPluginInternals()
{
    Shutdown();
}

} // namespace Corvel::Audio::Plugin

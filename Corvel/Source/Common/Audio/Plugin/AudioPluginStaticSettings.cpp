/*
 * Holds the settings in a function-local static, which C++ initialises once even when first calls
 * coincide.
 */
#include "Audio/Plugin/AudioPluginStaticSettings.h"

namespace Corvel::Audio::Plugin {

IAudioPluginStaticSettings& GetAudioPluginStaticSettings(const IPackageInfo* packageInfo)
{
    static CAudioPluginStaticSettings settings(packageInfo);
    return settings;
}

} // namespace Corvel::Audio::Plugin

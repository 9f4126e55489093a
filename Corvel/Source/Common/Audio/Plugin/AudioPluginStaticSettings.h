#pragma once

#include "Audio/Plugin/CAudioPluginDllFilePaths.h"
#include "Audio/Plugin/TAudioPluginConfig.h"

namespace Corvel::Audio::Plugin {

class IPackageInfo;

using CAudioPluginStaticSettings = TAudioPluginConfig<CAudioPluginDllFilePaths>;

// The one static settings object of the process, created by the first call from that
// call's package information (later package information is ignored) and destroyed at
// process exit. Safe from any thread.
IAudioPluginStaticSettings& GetAudioPluginStaticSettings(const IPackageInfo* packageInfo);

} // namespace Corvel::Audio::Plugin

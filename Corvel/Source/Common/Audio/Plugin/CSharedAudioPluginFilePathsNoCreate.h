#pragma once

#include "Audio/Plugin/CSharedAudioPluginFilePaths.h"

namespace Corvel::Audio::Plugin {

// The shared layout for a built-in plug-in whose factory wants no component, skins or
// presets folders made.
class CSharedAudioPluginFilePathsNoCreate : public CSharedAudioPluginFilePaths
{
public:
    explicit CSharedAudioPluginFilePathsNoCreate(const IPackageInfo* packageInfo)
        : CSharedAudioPluginFilePaths(packageInfo, false)
    {
    }
    ~CSharedAudioPluginFilePathsNoCreate() override = default;
};

} // namespace Corvel::Audio::Plugin

#pragma once

#include "Audio/Plugin/CSharedAudioPluginFilePathsNoCreate.h"

namespace Corvel::Audio::Plugin {

// The shared layout for a built-in plug-in whose user files live beside those of a
// product of its own: Documents/maker/package/.
class CSharedExternalAudioPluginFilePaths : public CSharedAudioPluginFilePathsNoCreate
{
public:
    CSharedExternalAudioPluginFilePaths(const IPackageInfo* packageInfo, bool createFolders);
    ~CSharedExternalAudioPluginFilePaths() override;
};

} // namespace Corvel::Audio::Plugin

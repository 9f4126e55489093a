#pragma once

#include "Audio/Plugin/CAudioPluginFilePathsBase.h"

namespace Corvel::Audio::Plugin {

class IPackageInfo;

// The layout of a built-in plug-in running inside the product: resources in the data
// folder's Resources/Components/package, user files in Documents/maker/product/
// Components/package/, preferences in Preferences/maker/module/Components/package/.
// The maker and product (or module) folders under Documents and Preferences are always
// created; the component, skins and presets folders only with createFolders.
class CSharedAudioPluginFilePaths : public CAudioPluginFilePathsBase
{
public:
    CSharedAudioPluginFilePaths(const IPackageInfo* packageInfo, bool createFolders);
    ~CSharedAudioPluginFilePaths() override;
};

} // namespace Corvel::Audio::Plugin

#pragma once

#include "Audio/Plugin/CAudioPluginFilePathsBase.h"

namespace Corvel::Audio::Plugin {

class IPackageInfo;

// The layout of the product plug-in: resources in its data folder, user files in
// Documents/maker/product/package/, preferences in Preferences/maker/module/.
// Constructing it creates the user and preferences folders.
class CAudioPluginDllFilePaths : public CAudioPluginFilePathsBase
{
public:
    // Null package information: maker "Ferrand Audio", empty product and package.
    explicit CAudioPluginDllFilePaths(const IPackageInfo* packageInfo = nullptr);
    ~CAudioPluginDllFilePaths() override;
};

} // namespace Corvel::Audio::Plugin

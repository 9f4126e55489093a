#include "Audio/Plugin/CAudioPluginDllFilePaths.h"

#include "Audio/Plugin/IPackageInfo.h"
#include "Audio/Plugin/PluginFolders.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::Plugin {

CAudioPluginDllFilePaths::CAudioPluginDllFilePaths(const IPackageInfo* packageInfo)
{
    const char* maker = GetMakerName(packageInfo);
    const char* product = packageInfo ? packageInfo->GetPackageName() : "";
    const char* package = packageInfo ? packageInfo->GetSubPackageName() : "";

    SetResourcesRoot(Core::CCharString(GetPluginDataFolderPath(), true));

    // Without a product name the module's name stands in for it.
    Core::CCharString user;
    GetUserBaseFolder(EUserBaseFolder::kDocuments, maker, *product ? product : nullptr, true, user);
    if (!user.IsEmpty())
        System::AppendPathComponent(user, package);
    SetUserFolder(user, true);

    Core::CCharString preferences;
    GetUserBaseFolder(EUserBaseFolder::kPreferences, maker, nullptr, true, preferences);
    SetPreferencesFolder(preferences);

    SetUniqueName(maker, product, package);
}

CAudioPluginDllFilePaths::~CAudioPluginDllFilePaths() = default;

} // namespace Corvel::Audio::Plugin

/*
 * Works out the resources, user and preferences folders and the unique name of a built-in plug-in,
 * all in the constructor, and hands each to a setter. Without package information product and
 * package are empty texts, while the maker still comes from GetMakerName.
 */
#include "Audio/Plugin/CSharedAudioPluginFilePaths.h"

#include "Audio/Plugin/IPackageInfo.h"
#include "Audio/Plugin/PluginFolders.h"
#include "System/PathHelpers.h"

namespace Corvel::Audio::Plugin {

CSharedAudioPluginFilePaths::CSharedAudioPluginFilePaths(const IPackageInfo* packageInfo, bool createFolders)
{
    const char* maker = GetMakerName(packageInfo);
    const char* product = packageInfo ? packageInfo->GetPackageName() : "";
    const char* package = packageInfo ? packageInfo->GetSubPackageName() : "";

    Core::CCharString root(GetPluginDataFolderPath(), true);
    System::AppendPathComponent(root, "Resources");
    System::AppendPathComponent(root, "Components");
    System::AppendPathComponent(root, package);
    SetResourcesRoot(root);

    Core::CCharString user;
    GetUserBaseFolder(EUserBaseFolder::kDocuments, maker, product, true, user);
    // Without a base folder the path stays empty; appending regardless would turn it into a path
    // starting at "Components".
    if (!user.IsEmpty())
    {
        System::AppendPathComponent(user, "Components");
        System::AppendPathComponent(user, package);
    }
    SetUserFolder(user, createFolders);

    // The preferences file's writer makes the component folder when it first saves.
    Core::CCharString preferences;
    // The null product leaves the level below the maker to GetUserBaseFolder.
    GetUserBaseFolder(EUserBaseFolder::kPreferences, maker, nullptr, true, preferences);
    if (!preferences.IsEmpty())
    {
        System::AppendPathComponent(preferences, "Components");
        System::AppendPathComponent(preferences, package);
    }
    SetPreferencesFolder(preferences);

    SetUniqueName(maker, "BuiltInComponents", package);
}

CSharedAudioPluginFilePaths::~CSharedAudioPluginFilePaths() = default;

} // namespace Corvel::Audio::Plugin

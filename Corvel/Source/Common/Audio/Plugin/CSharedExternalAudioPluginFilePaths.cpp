/*
 * Builds on the shared layout and then overrides two results, the user folder and the unique name;
 * resources and preferences stay as the base constructor set them.
 */
#include "Audio/Plugin/CSharedExternalAudioPluginFilePaths.h"

#include "Audio/Plugin/IPackageInfo.h"
#include "Audio/Plugin/PluginFolders.h"

namespace Corvel::Audio::Plugin {

CSharedExternalAudioPluginFilePaths::CSharedExternalAudioPluginFilePaths(const IPackageInfo* packageInfo,
                                                                         bool createFolders)
    : CSharedAudioPluginFilePathsNoCreate(packageInfo)
{
    const char* maker = GetMakerName(packageInfo);
    const char* package = packageInfo ? packageInfo->GetSubPackageName() : "";

    Core::CCharString user;
    GetUserBaseFolder(EUserBaseFolder::kDocuments, maker, package, true, user);
    // Replaces the base's user folder, which was set without creating folders, so createFolders
    // applies only to this one.
    SetUserFolder(user, createFolders);

    SetUniqueName(maker, package, "");
}

CSharedExternalAudioPluginFilePaths::~CSharedExternalAudioPluginFilePaths() = default;

} // namespace Corvel::Audio::Plugin

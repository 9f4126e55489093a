#pragma once

#include "Core/CCharString.h"

// Folders of a plug-in: its data folder beside (or inside the bundle of) the module file
// that holds this code, and its folders under the user's Documents and Preferences.
// Texts returned as char* are new[] copies that the caller frees; null only when memory
// runs out.

namespace Corvel::Audio::Plugin {

class IPackageInfo;

// The data folder of the module that holds this code.
char* GetPluginDataFolderPath();
// The rule behind GetPluginDataFolderPath, for any module file: the module's folder plus
// its name without extension and " data"; for a module inside a bundle, the bundle's
// Contents/Resources folder plus that name.
char* GetModuleDataFolderPath(const char* modulePath);
// File name, without extension, of the module that holds this code.
char* GetPluginModuleName();

// The package information's company name, or "Ferrand Audio" when there is none.
const char* GetMakerName(const IPackageInfo* packageInfo);

enum class EUserBaseFolder
{
    kDocuments,
    kPreferences,
};

// The user's Documents or Preferences folder, then firstName when it is not empty, then
// secondName (the module name when null). With create, each level is made (mode 0700)
// on the way; failures are ignored. Empty when the system knows no such folder.
void GetUserBaseFolder(EUserBaseFolder start, const char* firstName, const char* secondName, bool create,
                       Core::CCharString& path);

} // namespace Corvel::Audio::Plugin

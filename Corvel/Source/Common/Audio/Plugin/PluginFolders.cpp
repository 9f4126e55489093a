/*
 * Works out where a plug-in keeps its files, from the path of its own module and from the user's
 * standard folders. The module's path is found through the address of a function in this code,
 * then cut into a data folder path or a bare name. That bare name also serves as the last level of
 * a user folder when the caller gives none.
 */
#include "Audio/Plugin/PluginFolders.h"

#include <cstring>
#include <string_view>

#include "Audio/Plugin/IPackageInfo.h"
#include "Platform/PluginFolders/PluginFolders.h"
#include "System/FileHelpers.h"
#include "System/ModulePath.h"
#include "System/PathHelpers.h"
#include "System/StandardFolders.h"

namespace Corvel::Audio::Plugin {

namespace {

constexpr const char* kDefaultMaker = "Ferrand Audio";

// The component of the folder text that ends just before position end (a '/').
std::string_view ComponentBefore(std::string_view text, size_t end)
{
    // Position 0 is handled apart because end - 1 would wrap around and search the whole text.
    const size_t slash = end == 0 ? std::string_view::npos : text.rfind('/', end - 1);
    const size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    return text.substr(begin, end - begin);
}

} // namespace

char* GetModuleDataFolderPath(const char* modulePath)
{
    const std::string_view path = modulePath ? modulePath : "";
    Core::CCharString name(System::GetFileNameWithoutExtension(modulePath), true);
    name.Append(" data");

    // A path without a slash leaves the base empty, so the result is just the name plus " data".
    const size_t fileSlash = path.rfind('/');
    Core::CCharString base;
    if (fileSlash != std::string_view::npos)
    {
        base.AppendBytes(path.data(), static_cast<std::int32_t>(fileSlash + 1));
        const std::string_view binaries = ComponentBefore(path, fileSlash);
        const size_t binariesStart = fileSlash - binaries.size();
        // If the platform check accepts "MacOS", "/P/Synth.vst3/Contents/MacOS/Synth" is cut to
        // "/P/Synth.vst3/Contents/" and ends as "/P/Synth.vst3/Contents/Resources/Synth data". The
        // test for a start above 0 keeps the subtraction from wrapping.
        if (binariesStart > 0 && Platform::IsBundleBinaryFolderName(binaries) &&
            ComponentBefore(path, binariesStart - 1) == "Contents")
        {
            base.Truncate(static_cast<std::int32_t>(binariesStart));
            base.Append("Resources");
        }
    }
    System::AppendPathComponent(base, name.GetString());
    return base.Duplicate();
}

char* GetPluginDataFolderPath()
{
    System::ModulePath module;
    // An address inside this module finds the plug-in's own file rather than the host's
    // executable.
    System::ModulePathOfFunction(module, reinterpret_cast<const void*>(&GetPluginDataFolderPath));
    char* result = GetModuleDataFolderPath(System::GetModulePath(module));
    System::FreeModulePathString(module);
    return result;
}

char* GetPluginModuleName()
{
    System::ModulePath module;
    System::ModulePathOfFunction(module, reinterpret_cast<const void*>(&GetPluginDataFolderPath));
    // The name must be taken before the module path is freed.
    char* result = System::GetFileNameWithoutExtension(System::FileNamePart(module));
    System::FreeModulePathString(module);
    return result;
}

const char* GetMakerName(const IPackageInfo* packageInfo)
{
    const char* company = packageInfo ? packageInfo->GetCompanyName() : nullptr;
    // An empty company name counts as none. The result is borrowed, so callers must not free it.
    return company && *company ? company : kDefaultMaker;
}

void GetUserBaseFolder(EUserBaseFolder start, const char* firstName, const char* secondName, bool create,
                       Core::CCharString& path)
{
    char* folder =
        start == EUserBaseFolder::kDocuments ? System::GetUserDocumentsFolder() : System::GetUserPreferencesFolder();
    path.AdoptBuffer(folder);
    // Stopping here keeps the names from becoming a relative path.
    if (path.IsEmpty())
        return;
    if (create)
        System::CreateDirectory(path.GetString());
    if (firstName && *firstName)
    {
        System::AppendPathComponent(path, firstName);
        if (create)
            System::CreateDirectory(path.GetString());
    }
    // Declared outside the block because secondName may point into its buffer until the end.
    Core::CCharString moduleName;
    if (!secondName)
    {
        moduleName.AdoptBuffer(GetPluginModuleName());
        secondName = moduleName.GetString();
    }
    System::AppendPathComponent(path, secondName);
    if (create)
        System::CreateDirectory(path.GetString());
}

} // namespace Corvel::Audio::Plugin

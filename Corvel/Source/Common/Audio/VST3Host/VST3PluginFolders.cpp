/*
 * Works out where VST3 modules may live and checks paths against those folders. The user's folder
 * comes from HOME at each call and is left out when HOME is unusable; the system folders are
 * fixed. The path check builds on the same list, so the folders searched and the folders accepted
 * cannot drift apart.
 */
#include "Audio/VST3Host/VST3PluginFolders.h"

#include "Audio/VSTHost/VSTPluginFolders.h"
#include "System/PathHelpers.h"

#include <cstdlib>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace Corvel::Audio::VST3Host {

namespace {

constexpr const char* kSystemFolders[] = {"/usr/local/lib/vst3", "/usr/lib/vst3"};

} // namespace

Core::CCharString GetVST3PluginsFolder()
{
    const char* home = std::getenv("HOME");
    // A relative home would make every stored path relative to the working folder.
    if (home == nullptr || !System::IsAbsolutePath(home))
        return Core::CCharString();
    Core::CCharString folder(home);
    System::AppendPathComponent(folder, ".vst3");
    System::NormalizePath(folder);
    return folder;
}

const char* GetVST3FileExtension()
{
    return "vst3";
}

Core::CCharStringArray GetVST3PluginFolders()
{
    Core::CCharStringArray folders;
    try
    {
        const Core::CCharString user = GetVST3PluginsFolder();
        // Two entries without a usable home, three with one; the fills below must write exactly
        // this many.
        const std::int32_t count = static_cast<std::int32_t>(std::size(kSystemFolders)) + (user.IsEmpty() ? 0 : 1);
        folders.Resize(count, nullptr);
        std::int32_t index = 0;
        if (!user.IsEmpty())
            folders[index++] = user;
        // index carries on after the user's folder, which keeps that folder first in the search
        // order.
        for (const char* folder : kSystemFolders)
            folders[index++] = folder;
    }
    catch (const std::bad_alloc&) // no folders, so nothing loads from a document
    {
        folders.Resize(0, nullptr);
    }
    return folders;
}

bool IsInsideVST3PluginFolder(const char* path)
{
    try
    {
        const Core::CCharStringArray folders = GetVST3PluginFolders();
        std::vector<std::string> list;
        list.reserve(static_cast<std::size_t>(folders.GetCount()));
        for (std::int32_t i = 0; i < folders.GetCount(); ++i)
            list.emplace_back(folders[i].GetString());
        return VSTHost::IsInsideFolders(path, list);
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory counts as outside, so a path that could not be checked is refused.
        return false;
    }
}

PluginHost::CPluginRelocationCache& GetVST3RelocationCache()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static PluginHost::CPluginRelocationCache cache;
    return cache;
}

} // namespace Corvel::Audio::VST3Host

#include "Audio/VSTHost/VSTPluginFolders.h"

#include "Audio/VSTHost/BundleFunctions.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace Corvel::Audio::VSTHost {

namespace fs = std::filesystem;

std::vector<std::string> GetVSTPluginFolders()
{
    std::vector<std::string> folders;
    try
    {
        if (const char* list = std::getenv("VST_PATH"))
        {
            std::string_view rest(list);
            while (!rest.empty())
            {
                const auto colon = rest.find(':');
                const std::string_view entry = rest.substr(0, colon);
                if (!entry.empty())
                    folders.emplace_back(entry);
                rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            }
        }
        if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
            folders.push_back((fs::path(home) / ".vst").string());
        for (const char* system : {"/usr/local/lib/vst", "/usr/lib/vst", "/usr/lib/lxvst"})
            folders.emplace_back(system);
    }
    catch (...) // out of memory: no folders, so nothing loads from a document
    {
        folders.clear();
    }
    return folders;
}

namespace {

// Whether an absolute path, links resolved, lies strictly below one of the folders.
bool IsBelowAFolder(const fs::path& path, const std::vector<std::string>& folders)
{
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return false;
    for (const auto& folder : folders)
    {
        if (folder.empty() || !fs::path(folder).is_absolute())
            continue;
        const fs::path root = fs::weakly_canonical(folder, error);
        if (error)
            continue;
        // Component by component, so "/usr/lib/vst-evil" is not inside "/usr/lib/vst".
        auto r = root.begin();
        auto c = resolved.begin();
        for (; r != root.end() && c != resolved.end() && *r == *c; ++r, ++c)
        {
        }
        const bool rootConsumed = r == root.end() || (r->empty() && std::next(r) == root.end());
        if (rootConsumed && c != resolved.end() && !c->empty())
            return true;
    }
    return false;
}

} // namespace

bool IsInsideFolders(const char* path, const std::vector<std::string>& folders)
{
    if (path == nullptr || *path == '\0')
        return false;
    try
    {
        const fs::path candidate(path);
        if (!candidate.is_absolute() || !IsBelowAFolder(candidate, folders))
            return false;
        // A bundle folder inside may hold a link to code elsewhere: the code that would
        // load must lie inside as well.
        const std::string module = GetBundleModulePath(path);
        return module.empty() || IsBelowAFolder(fs::path(module), folders);
    }
    catch (...) // a path the library cannot handle is not a plug-in path
    {
    }
    return false;
}

bool IsInsideVSTPluginFolders(const char* path)
{
    return IsInsideFolders(path, GetVSTPluginFolders());
}

PluginHost::CPluginRelocationCache& GetVSTRelocationCache()
{
    static PluginHost::CPluginRelocationCache cache;
    return cache;
}

} // namespace Corvel::Audio::VSTHost

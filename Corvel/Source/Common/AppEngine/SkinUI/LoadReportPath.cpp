/*
 * Decides where a load report may be written by comparing physical locations, not the text as
 * given. The requested path is made absolute, its links are resolved, and the result must lie
 * below one of two folders resolved the same way.
 */
#include "AppEngine/SkinUI/LoadReportPath.h"

#include <filesystem>
#include <system_error>

namespace Corvel::AppEngine
{

namespace
{

// As the system opens it: links followed, "." and ".." resolved, a missing tail taken as
// written. A link that points nowhere is followed too, since writing creates its target.
// Empty when it cannot be examined.
std::filesystem::path Physical(std::filesystem::path path)
{
    std::error_code error;
    for (int hops = 0; std::filesystem::is_symlink(path, error); ++hops)
    {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        // Bounds a cycle of links: 40 are followed, and one more gives the empty path, which
        // IsInside refuses.
        if (error || hops == 40)
            return std::filesystem::path();
        // A relative target counts from the link's own folder: /a/log pointing to ../b becomes
        // /a/../b, normalized below.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::filesystem::path() : resolved;
}

bool IsInside(const std::filesystem::path& path, const char* folder)
{
    if (folder == nullptr || *folder == '\0')
        return false;
    const std::filesystem::path base = Physical(folder);
    if (base.empty() || path.empty())
        return false;
    const std::string text = path.string();
    std::string prefix = base.string();
    // The closing slash keeps /skins/ab/log out of /skins/a; the root already ends in one.
    if (prefix.back() != '/')
        prefix += '/';
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

bool ResolveLoadReportPath(const char* path, const char* skinFolder, const char* userDataFolder,
                           std::string& resolved)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::filesystem::path candidate(path);
    if (candidate.is_relative())
    {
        const char* base = skinFolder != nullptr && *skinFolder != '\0' ? skinFolder : userDataFolder;
        if (base == nullptr || *base == '\0')
            return false;
        candidate = std::filesystem::path(base) / candidate;
    }
    const std::filesystem::path physical = Physical(candidate);
    if (!IsInside(physical, skinFolder) && !IsInside(physical, userDataFolder))
        return false;
    // Hands back the path that was checked; on every false return the output stays untouched.
    resolved = physical.string();
    return true;
}

} // namespace Corvel::AppEngine

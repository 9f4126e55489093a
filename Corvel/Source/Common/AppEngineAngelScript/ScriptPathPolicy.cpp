#include "AppEngineAngelScript/ScriptPathPolicy.h"

#include "AppEngineAngelScript/ScriptFolderList.h"

#include <cerrno>
#include <climits>
#include <new>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace Corvel::AngelScriptEngine {

namespace {

// Key of the folder list among the engine's user data ("SPOL").
constexpr AS_NAMESPACE_QUALIFIER asPWORD kFoldersUserData = 0x53504F4C;
// As the system's own limit on links followed while resolving one path.
constexpr int kMaxLinkHops = 40;

struct CScriptFolders
{
    std::vector<std::string> folders;
};

void DeleteFolders(asIScriptEngine* engine)
{
    delete static_cast<CScriptFolders*>(engine->GetUserData(kFoldersUserData));
}

// Splits at '/' onto the front of the pending components (kept in reverse order, so
// that the next component is at the back).
void PushComponents(std::vector<std::string>& pending, std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
        pending.push_back(std::move(*part));
}

void RemoveLastComponent(std::string& path)
{
    const std::size_t slash = path.rfind('/');
    path.erase(slash == 0 ? 1 : slash);
}

// Resolves "." and ".." and follows symbolic links component by component, the way the
// system will when the path is opened, but accepts a missing tail (a file or folder
// about to be created): a component that does not exist is taken as it is written.
// A link that points nowhere is followed too, since creating the file would create
// its target. False for a relative input, a link loop or a component that cannot be
// examined.
bool ResolvePhysicalPath(const std::string& absolute, std::string& resolved)
{
    if (absolute.empty() || absolute[0] != '/')
        return false;
    std::vector<std::string> pending;
    PushComponents(pending, absolute);
    std::string current = "/";
    int hops = 0;
    while (!pending.empty())
    {
        const std::string component = std::move(pending.back());
        pending.pop_back();
        if (component == ".")
            continue;
        if (component == "..")
        {
            RemoveLastComponent(current);
            continue;
        }
        std::string candidate = current == "/" ? "/" + component : current + "/" + component;
        struct stat info;
        if (::lstat(candidate.c_str(), &info) != 0)
        {
            if (errno != ENOENT && errno != ENOTDIR)
                return false;
            current = std::move(candidate);
            continue;
        }
        if (!S_ISLNK(info.st_mode))
        {
            current = std::move(candidate);
            continue;
        }
        if (++hops > kMaxLinkHops)
            return false;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(candidate.c_str(), target, sizeof(target));
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(target))
            return false;
        const std::string_view link(target, static_cast<std::size_t>(length));
        if (link[0] == '/')
            current.assign(1, '/');
        PushComponents(pending, link);
    }
    resolved = std::move(current);
    return true;
}

bool IsInside(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return true;
    return path.size() >= folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

void Refuse(const char* path)
{
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    if (context == nullptr)
        return;
    const std::string message = std::string("Path not allowed: ") + (path != nullptr ? path : "");
    context->SetException(message.c_str());
}

std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string();
}

} // namespace

void SetScriptFolders(asIScriptEngine& engine, const std::vector<std::string>& folders)
{
    auto* list = new (std::nothrow) CScriptFolders;
    if (list != nullptr)
    {
        for (const std::string& folder : folders)
        {
            if (folder.empty())
                continue;
            std::string resolved;
            if (ResolveSystemPath(folder, resolved))
                list->folders.push_back(std::move(resolved));
        }
    }
    // Without a list nothing is allowed, which is the safe side of running out of memory.
    engine.SetEngineUserDataCleanupCallback(DeleteFolders, kFoldersUserData);
    delete static_cast<CScriptFolders*>(engine.SetUserData(list, kFoldersUserData));
}

std::vector<std::string> GetScriptFolders(asIScriptEngine& engine)
{
    const auto* list = static_cast<const CScriptFolders*>(engine.GetUserData(kFoldersUserData));
    return list != nullptr ? list->folders : std::vector<std::string>();
}

bool ResolveScriptPath(asIScriptEngine& engine, const char* path, std::string& resolved)
{
    const auto* list = static_cast<const CScriptFolders*>(engine.GetUserData(kFoldersUserData));
    if (path == nullptr || *path == '\0' || list == nullptr || list->folders.empty())
    {
        Refuse(path);
        return false;
    }
    const std::string absolute = path[0] == '/' ? std::string(path) : list->folders.front() + "/" + path;
    if (ResolveInsideFolders(absolute, list->folders, resolved))
        return true;
    Refuse(path);
    return false;
}

bool ResolveInsideFolders(const std::string& absolute, const std::vector<std::string>& folders,
                          std::string& resolved)
{
    std::string physical;
    if (absolute.find('\0') != std::string::npos || !ResolvePhysicalPath(absolute, physical))
        return false;
    for (const std::string& folder : folders)
    {
        if (IsInside(physical, folder))
        {
            resolved = std::move(physical);
            return true;
        }
    }
    return false;
}

bool ResolveSystemPath(const std::string& path, std::string& resolved)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    return ResolvePhysicalPath(path[0] == '/' ? path : CurrentFolder() + "/" + path, resolved);
}

bool ResolveScriptPath(asIScriptEngine& engine, const std::string& path, std::string& resolved)
{
    if (path.find('\0') != std::string::npos)
    {
        Refuse(path.c_str());
        return false;
    }
    return ResolveScriptPath(engine, path.c_str(), resolved);
}

} // namespace Corvel::AngelScriptEngine

#include "System/FileHelpers.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Packages/Packages.h"
#include "Platform/ProcessRunner/ProcessRunner.h"
#include "Platform/StandardFolders/StandardFolders.h"
#include "System/CDirectoryWalker.h"
#include "System/IFindFileCheck.h"
#include "System/PathHelpers.h"
#include "System/PathText.h"

namespace Corvel::System {

bool FileExists(const char* path)
{
    return path && access(path, F_OK) == 0;
}

bool IsDirectory(const char* path)
{
    struct stat status;
    return path && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsPackage(const char* path)
{
    if (!IsDirectory(path))
        return false;
    try
    {
        std::string name(path);
        while (name.size() > 1 && name.back() == '/')
            name.pop_back();
        return Platform::HasPackageExtension(name.c_str());
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CreateDirectory(const char* path)
{
    return path && (mkdir(path, 0700) == 0 || errno == EEXIST);
}

bool CreateDirectoryRecursive(const char* path)
{
    if (FileExists(path))
        return true;
    Core::CCharString folder(path);
    NormalizePath(folder);
    EnsureTrailingSlash(folder);
    const char* text = folder.GetString();
    if (!*text || std::strcmp(text, "./") == 0 || std::strcmp(text, "../") == 0 || std::strcmp(text, "/") == 0)
        return false;
    if (CreateDirectory(path))
        return true;
    RemoveLastPathComponent(folder);
    return CreateDirectoryRecursive(folder.GetString()) && CreateDirectory(path);
}

bool FindFileInDirectory(const char* folderPath, const char* name, char*& result, bool searchInsidePackages,
                         IFindFileCheck* check)
{
    result = nullptr;
    CDirectoryWalker walker(folderPath);
    for (walker.First(); !walker.IsEnd(); walker.Next())
    {
        if (!walker.IsCurrentDirectory())
            continue;
        const char* entry = walker.GetCurrent();
        if (std::strcmp(entry, ".") == 0 || std::strcmp(entry, "..") == 0)
            continue;
        Core::CCharString entryPath(folderPath);
        AppendPathComponent(entryPath, entry);
        if (!IsPackage(entryPath.GetString()))
        {
            if (FindFileInDirectory(entryPath.GetString(), name, result, searchInsidePackages, check))
                return true;
            continue;
        }
        const bool matches = check ? check->Check(folderPath, entry) : (name && std::strcmp(entry, name) == 0);
        if (matches)
        {
            result = entryPath.Duplicate();
            return result != nullptr;
        }
        if (searchInsidePackages && FindFileInDirectory(entryPath.GetString(), name, result, searchInsidePackages, check))
            return true;
    }
    return false;
}

namespace {

// xdg-open and gtk-launch do not all know "--": a relative path that begins with '-'
// would be read as an option, so it is given as "./-...".
std::string AsOperand(std::string path)
{
    if (!path.empty() && path[0] == '-')
        path.insert(0, "./");
    return path;
}

} // namespace

bool OpenPathWithApplication(const char* path, const char* application)
{
    try
    {
        const std::string target = Detail::ToText(path);
        const std::string program = Detail::ToText(application);
        std::vector<std::string> arguments;
        if (program == "Finder")
        {
            // The file browser cannot select an item here: it opens the folder that holds it.
            std::string folder;
            if (target.empty())
                folder = Platform::HomeFolder();
            else
            {
                Core::CCharString parent(target.c_str());
                NormalizePath(parent);
                // A bare name lies in the current folder; "name/.." would fail for a file.
                if (parent.Find('/') < 0 && parent != "..")
                    parent = ".";
                else
                    RemoveLastPathComponent(parent);
                folder = parent.GetString();
            }
            if (folder.empty())
                return false;
            arguments = {"xdg-open", AsOperand(folder)};
        }
        else if (!program.empty())
        {
            // An application name is never an option of the launcher.
            if (program[0] == '-')
                return false;
            arguments = {"gtk-launch", program};
            if (!target.empty())
                arguments.push_back(AsOperand(target));
        }
        else
        {
            if (target.empty())
                return false;
            arguments = {"xdg-open", AsOperand(target)};
        }
        return Platform::GetProcessRunner().Run(arguments) == 0;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

} // namespace Corvel::System

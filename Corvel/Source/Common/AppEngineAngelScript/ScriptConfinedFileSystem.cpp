/*
 * Gives scripts a "filesystem" object whose path-taking calls are checked before they reach the
 * add-on. Each such call passes its path through Resolve, which joins a relative path to the
 * object's current path and applies the path policy; the add-on then works on the resolved name.
 * The current path is shared state: the factory sets it, changeCurrentPath() moves it, and later
 * relative paths and listings build on it. A refused path ends the call with a neutral result such
 * as false, -1 or null.
 */
#include "AppEngineAngelScript/ScriptConfinedFileSystem.h"

#include "AppEngineAngelScript/ScriptFolderList.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "AppEngineAngelScript/ScriptPathPolicy.h"

// Found through the build's shim: the packaged header names its neighbours by their
// places in the library's source tree.
#include <angelscript/scriptfilesystem.h>

#include <new>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace Corvel::AngelScriptEngine {

namespace {

using AS_NAMESPACE_QUALIFIER CDateTime;
using AS_NAMESPACE_QUALIFIER CScriptArray;
using AS_NAMESPACE_QUALIFIER CScriptFileSystem;

// What a path names: the entry at the end of its links (reading, writing, creating),
// or the entry itself, a link included (asking whether it is a link, deleting or
// moving it, none of which follows a final link).
enum class EPathTarget
{
    FollowLinks,
    Entry
};

// The script's path, a relative one taken from the current path, resolved and checked
// by the path policy; false (a script exception raised) when it is refused.
bool Resolve(const CScriptFileSystem& system, const std::string& path, EPathTarget target,
             std::string& resolved)
{
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    if (context == nullptr)
        return false;
    asIScriptEngine& engine = *context->GetEngine();
    // The checks below see the whole string, the system only what comes before a NUL.
    if (path.find('\0') != std::string::npos)
        return ResolveScriptPath(engine, path, resolved);
    // With the current path "/data", "logs/" becomes "/data/logs/" and the loop below cuts it to
    // "/data/logs"; an empty path becomes "/data". The size test keeps a lone "/" whole.
    std::string full = !path.empty() && path[0] == '/' ? path : system.GetCurrentPath() + "/" + path;
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    const std::size_t slash = full.rfind('/');
    const std::string name = full.substr(slash + 1);
    // The names "." and ".." can't be treated as entries: joined to a checked folder, ".." would
    // name that folder's parent, which was not checked. They are resolved whole even when the
    // entry itself is asked for, as is "/", whose name is empty.
    if (target == EPathTarget::FollowLinks || name.empty() || name == "." || name == "..")
        return ResolveScriptPath(engine, full.c_str(), resolved);
    // An entry of an allowed folder is inside whatever it points at.
    std::string folder;
    // Only the parent is resolved, so a final link stays unfollowed: for "/data/logs/a.txt" the
    // policy sees "/data/logs", and if that resolves to "/mnt/logs" the result is
    // "/mnt/logs/a.txt". A path such as "/a" has its slash at 0 and the parent "/". The temporary
    // behind c_str() lives until the call returns.
    if (!ResolveScriptPath(engine, slash == 0 ? "/" : full.substr(0, slash).c_str(), folder))
        return false;
    // The root already ends in a slash, so joining it the usual way would give "//name".
    resolved = folder == "/" ? "/" + name : folder + "/" + name;
    return true;
}

CScriptFileSystem* CreateFileSystem()
{
    auto* system = new (std::nothrow) CScriptFileSystem();
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    if (system != nullptr && context != nullptr)
    {
        // A new object starts in the first script folder, which relative paths then build on;
        // without folders it keeps the add-on's own starting path.
        const std::vector<std::string> folders = GetScriptFolders(*context->GetEngine());
        if (!folders.empty())
            system->ChangeCurrentPath(folders.front());
    }
    return system;
}

// The resolved path is stored, not the script's spelling, so later relative paths are joined to a
// name that has passed the policy; a refusal leaves the current path unchanged.
bool ChangeCurrentPath(CScriptFileSystem* system, const std::string& path)
{
    std::string resolved;
    return Resolve(*system, path, EPathTarget::FollowLinks, resolved) && system->ChangeCurrentPath(resolved);
}

// The names in the current path, folders or all others. Entries are examined without
// following links, so a listing tells nothing of where links point: a link is listed
// with the files, whatever its target. Listing reads the current path, which starts
// outside every allowed folder when none is set.
CScriptArray* ListEntries(const CScriptFileSystem* system, bool folders)
{
    std::string resolved;
    if (!Resolve(*system, ".", EPathTarget::FollowLinks, resolved))
        return nullptr;
    asIScriptEngine* engine = AS_NAMESPACE_QUALIFIER asGetActiveContext()->GetEngine();
    CScriptArray* names = CScriptArray::Create(engine->GetTypeInfoByDecl("array<string>"));
    // Without an array no folder is opened and the null goes back as it is; a folder that can't be
    // opened gives an empty array.
    DIR* directory = names != nullptr ? ::opendir(resolved.c_str()) : nullptr;
    if (directory == nullptr)
        return names;
    while (const dirent* entry = ::readdir(directory))
    {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        if (::fstatat(::dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // InsertLast copies the string it is given a pointer to, so the local name may go. The
        // order is that of readdir, unsorted.
        if (S_ISDIR(info.st_mode) == folders)
            names->InsertLast(&name);
    }
    ::closedir(directory);
    return names;
}

CScriptArray* GetDirs(const CScriptFileSystem* system)
{
    return ListEntries(system, true);
}

CScriptArray* GetFiles(const CScriptFileSystem* system)
{
    return ListEntries(system, false);
}

bool IsDir(const CScriptFileSystem* system, const std::string& path)
{
    std::string resolved;
    return Resolve(*system, path, EPathTarget::FollowLinks, resolved) && system->IsDir(resolved);
}

// Following the link would test its target, and the answer would be false for a link as well.
bool IsLink(const CScriptFileSystem* system, const std::string& path)
{
    std::string resolved;
    return Resolve(*system, path, EPathTarget::Entry, resolved) && system->IsLink(resolved);
}

AS_NAMESPACE_QUALIFIER asINT64 GetSize(const CScriptFileSystem* system, const std::string& path)
{
    std::string resolved;
    return Resolve(*system, path, EPathTarget::FollowLinks, resolved) ? system->GetSize(resolved) : -1;
}

int MakeDir(CScriptFileSystem* system, const std::string& path)
{
    std::string resolved;
    return Resolve(*system, path, EPathTarget::FollowLinks, resolved) ? system->MakeDir(resolved) : -1;
}

// Entry keeps the name of a final link: if "/data/old" links to "/data/new", the add-on is given
// "/data/old", not the folder behind it.
int RemoveDir(CScriptFileSystem* system, const std::string& path)
{
    std::string resolved;
    return Resolve(*system, path, EPathTarget::Entry, resolved) ? system->RemoveDir(resolved) : -1;
}

int DeleteFile(CScriptFileSystem* system, const std::string& path)
{
    std::string resolved;
    return Resolve(*system, path, EPathTarget::Entry, resolved) ? system->DeleteFile(resolved) : -1;
}

int CopyFile(CScriptFileSystem* system, const std::string& source, const std::string& target)
{
    std::string from;
    std::string to;
    // The second path is looked at only when the first has passed, and nothing is copied unless
    // both pass.
    if (!Resolve(*system, source, EPathTarget::FollowLinks, from) ||
        !Resolve(*system, target, EPathTarget::FollowLinks, to))
        return -1;
    return system->CopyFile(from, to);
}

int Move(CScriptFileSystem* system, const std::string& source, const std::string& target)
{
    std::string from;
    std::string to;
    if (!Resolve(*system, source, EPathTarget::Entry, from) ||
        !Resolve(*system, target, EPathTarget::Entry, to))
        return -1;
    return system->Move(from, to);
}

// A date has no failure value such as -1, so a refused path yields a default-constructed one; the
// raised exception is what tells the script.
CDateTime GetCreateDateTime(const CScriptFileSystem* system, const std::string& path)
{
    std::string resolved;
    return Resolve(*system, path, EPathTarget::FollowLinks, resolved) ? system->GetCreateDateTime(resolved)
                                                                      : CDateTime();
}

CDateTime GetModifyDateTime(const CScriptFileSystem* system, const std::string& path)
{
    std::string resolved;
    return Resolve(*system, path, EPathTarget::FollowLinks, resolved) ? system->GetModifyDateTime(resolved)
                                                                      : CDateTime();
}

} // namespace

// The declarations name string, array<string> and datetime, so those types must be registered with
// the engine first. A failed step skips the rest, and its negative code is returned.
int RegisterScriptConfinedFileSystem(asIScriptEngine* engine)
{
    if (engine == nullptr)
        return asINVALID_ARG;
    int result = engine->RegisterObjectType("filesystem", 0, asOBJ_REF);
    if (result >= 0)
        result = RegisterScriptBehaviour(*engine, "filesystem", asBEHAVE_FACTORY,
                                         {"filesystem @f()", asFUNCTION(CreateFileSystem), asCALL_CDECL,
                                          asFUNCTION(GenericFunction<&CreateFileSystem>)});
    if (result >= 0)
        result = RegisterScriptBehaviour(*engine, "filesystem", asBEHAVE_ADDREF,
                                         CORVEL_SCRIPT_METHOD(CScriptFileSystem, AddRef, "void f()"));
    if (result >= 0)
        result = RegisterScriptBehaviour(*engine, "filesystem", asBEHAVE_RELEASE,
                                         CORVEL_SCRIPT_METHOD(CScriptFileSystem, Release, "void f()"));
    if (result >= 0)
        result = RegisterScriptMethods(
            *engine, "filesystem",
            {
                CORVEL_SCRIPT_OBJ_FIRST(ChangeCurrentPath, "bool changeCurrentPath(const string &in)"),
                CORVEL_SCRIPT_METHOD(CScriptFileSystem, GetCurrentPath, "string getCurrentPath() const"),
                CORVEL_SCRIPT_OBJ_FIRST(GetDirs, "array<string> @getDirs() const"),
                CORVEL_SCRIPT_OBJ_FIRST(GetFiles, "array<string> @getFiles() const"),
                CORVEL_SCRIPT_OBJ_FIRST(IsDir, "bool isDir(const string &in) const"),
                CORVEL_SCRIPT_OBJ_FIRST(IsLink, "bool isLink(const string &in) const"),
                CORVEL_SCRIPT_OBJ_FIRST(GetSize, "int64 getSize(const string &in) const"),
                CORVEL_SCRIPT_OBJ_FIRST(MakeDir, "int makeDir(const string &in)"),
                CORVEL_SCRIPT_OBJ_FIRST(RemoveDir, "int removeDir(const string &in)"),
                CORVEL_SCRIPT_OBJ_FIRST(DeleteFile, "int deleteFile(const string &in)"),
                CORVEL_SCRIPT_OBJ_FIRST(CopyFile, "int copyFile(const string &in, const string &in)"),
                CORVEL_SCRIPT_OBJ_FIRST(Move, "int move(const string &in, const string &in)"),
                CORVEL_SCRIPT_OBJ_FIRST(GetCreateDateTime,
                                        "datetime getCreateDateTime(const string &in) const"),
                CORVEL_SCRIPT_OBJ_FIRST(GetModifyDateTime,
                                        "datetime getModifyDateTime(const string &in) const"),
            });
    // Registration calls may return positive ids on success; callers see just 0 or a negative
    // code.
    return result < 0 ? result : 0;
}

} // namespace Corvel::AngelScriptEngine

#pragma once

#include <angelscript.h>

#include <string>
#include <vector>

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

// The folders that SetScriptFolders allowed for the engine, as resolved then
// (absolute, symbolic links followed, no trailing '/'), in the order given: relative
// script paths start from the first. Empty when none were set.
std::vector<std::string> GetScriptFolders(asIScriptEngine& engine);

// Resolves an absolute path ("." and "..", links followed, a missing tail taken as
// written) and answers whether it lies inside one of the folders (resolved the same
// way). No script exception; false also for a path holding a NUL.
bool ResolveInsideFolders(const std::string& absolute, const std::vector<std::string>& folders,
                          std::string& resolved);

// The path as the system resolves it, links followed, without any check; false when it
// cannot be examined. A relative path starts from the process's current folder.
bool ResolveSystemPath(const std::string& path, std::string& resolved);

} // namespace Corvel::AngelScriptEngine

#pragma once

#include <string>
#include <vector>

#include <angelscript.h>

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

// Skin scripts come from files users share, so every file a script names must lie in
// one of the folders its engine's owner allows (the skin's folder, the plug-in's user
// data folder). Kept per engine.
void SetScriptFolders(asIScriptEngine& engine, const std::vector<std::string>& folders);

// Resolves a script's path (a relative one against the first allowed folder) and
// answers whether it stays inside an allowed folder: no ".." out, no symbolic link out,
// no absolute path elsewhere. On refusal it raises a script exception on the active
// context (when there is one) and answers false.
bool ResolveScriptPath(asIScriptEngine& engine, const char* path, std::string& resolved);
// The same for a script's string, which is refused when it holds a NUL: the system
// would see only the part before it, not the path that was checked.
bool ResolveScriptPath(asIScriptEngine& engine, const std::string& path, std::string& resolved);

} // namespace Corvel::AngelScriptEngine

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

} // namespace Corvel::AngelScriptEngine

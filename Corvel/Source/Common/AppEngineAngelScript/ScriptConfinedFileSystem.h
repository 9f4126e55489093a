#pragma once

#include <angelscript.h>

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

// The script type "filesystem" of the standard file-system add-on, with the same
// declarations, confined to the folders that ResolveScriptPath allows: every path a
// script passes (relative ones start from the current path) and the current path
// itself must lie inside them, else a script exception is raised and nothing is
// touched; a path holding a NUL is refused the same way. Listings examine entries
// without following links and list every link with the files, so they tell nothing of
// where links point. A new filesystem starts in the first allowed folder. Needs "string",
// "array<T>" and "datetime" registered first. Negative on a failed registration.
int RegisterScriptConfinedFileSystem(asIScriptEngine* engine);

} // namespace Corvel::AngelScriptEngine

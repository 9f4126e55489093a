#pragma once

#include <angelscript.h>

namespace Corvel::AngelScriptEngine {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

// The script type "file" of the standard file add-on, with the same declarations,
// except that open() only reaches paths that ResolveScriptPath allows: a refused path
// raises a script exception and opens nothing. Negative on a failed registration.
int RegisterScriptConfinedFile(asIScriptEngine* engine);

} // namespace Corvel::AngelScriptEngine

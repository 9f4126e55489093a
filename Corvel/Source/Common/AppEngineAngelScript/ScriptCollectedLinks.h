#pragma once

#include <angelscript.h>

namespace Corvel::AngelScriptEngine {

// Lets go of the references that the objects the garbage collector holds keep to each
// other, as the collector does for a cycle, so that shutting the engine down frees them
// in one pass: the collector frees only objects nothing else refers to and starts its
// walk over after each one, which makes a chain of n linked objects cost n squared.
// Only for an engine about to be shut down: a script still running would find its
// handles cleared.
void ReleaseLinksBetweenCollectedObjects(AS_NAMESPACE_QUALIFIER asIScriptEngine& engine);

} // namespace Corvel::AngelScriptEngine

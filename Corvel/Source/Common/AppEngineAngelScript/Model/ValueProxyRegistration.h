#pragma once

#include "AppEngineAngelScript/ScriptMethodBinding.h"

#include <initializer_list>

namespace Corvel::AppEngineAngelScript
{

// Registers the methods in order, each on its own: a declaration the engine refuses
// leaves only that method out, never the ones after it.
inline void RegisterEachScriptMethod(asIScriptEngine& engine, const char* type,
                                     std::initializer_list<AngelScriptEngine::SScriptMethodBinding> methods)
{
    for (const AngelScriptEngine::SScriptMethodBinding& method : methods)
        AngelScriptEngine::RegisterScriptMethods(engine, type, {method});
}

} // namespace Corvel::AppEngineAngelScript

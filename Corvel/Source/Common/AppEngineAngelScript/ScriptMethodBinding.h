#pragma once

#include "AppEngineAngelScript/ScriptCallingConvention.h"
#include "AppEngineAngelScript/ScriptGenericCall.h"

#include <angelscript.h>

#include <initializer_list>

namespace Corvel::AngelScriptEngine {

// One function of a script type in both forms: the native function with its calling
// convention, and its generic-convention wrapper, under the same declaration.
struct SScriptMethodBinding
{
    const char* declaration;
    AS_NAMESPACE_QUALIFIER asSFuncPtr native;
    AS_NAMESPACE_QUALIFIER asDWORD convention;
    AS_NAMESPACE_QUALIFIER asSFuncPtr generic;
};

// A member function of the class, or a free function taking the object first.
#define CORVEL_SCRIPT_METHOD(Class, name, declaration)                                                   \
    ::Corvel::AngelScriptEngine::SScriptMethodBinding                                                   \
    {                                                                                                    \
        declaration, asMETHOD(Class, name), asCALL_THISCALL,                                             \
            asFUNCTION(::Corvel::AngelScriptEngine::GenericMethod<&Class::name>)                         \
    }
#define CORVEL_SCRIPT_OBJ_FIRST(function, declaration)                                                   \
    ::Corvel::AngelScriptEngine::SScriptMethodBinding                                                   \
    {                                                                                                    \
        declaration, asFUNCTION(function), asCALL_CDECL_OBJFIRST,                                        \
            asFUNCTION(::Corvel::AngelScriptEngine::GenericObjFirst<&function>)                          \
    }

// Registers the methods in order, each in the form UseGenericCallingConvention asks
// for; the first negative result, else 0.
inline int RegisterScriptMethods(AS_NAMESPACE_QUALIFIER asIScriptEngine& engine, const char* type,
                                 std::initializer_list<SScriptMethodBinding> methods)
{
    const bool generic = UseGenericCallingConvention();
    for (const SScriptMethodBinding& method : methods)
    {
        const int result =
            generic ? engine.RegisterObjectMethod(type, method.declaration, method.generic,
                                                  AS_NAMESPACE_QUALIFIER asCALL_GENERIC)
                    : engine.RegisterObjectMethod(type, method.declaration, method.native, method.convention);
        if (result < 0)
            return result;
    }
    return 0;
}

// The same for one behaviour of the type.
inline int RegisterScriptBehaviour(AS_NAMESPACE_QUALIFIER asIScriptEngine& engine, const char* type,
                                   AS_NAMESPACE_QUALIFIER asEBehaviours behaviour,
                                   const SScriptMethodBinding& binding)
{
    return UseGenericCallingConvention()
               ? engine.RegisterObjectBehaviour(type, behaviour, binding.declaration, binding.generic,
                                                AS_NAMESPACE_QUALIFIER asCALL_GENERIC)
               : engine.RegisterObjectBehaviour(type, behaviour, binding.declaration, binding.native,
                                                binding.convention);
}

} // namespace Corvel::AngelScriptEngine

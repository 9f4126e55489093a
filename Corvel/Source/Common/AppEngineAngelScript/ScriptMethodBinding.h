#pragma once

#include "AppEngineAngelScript/ScriptCallingConvention.h"
#include "AppEngineAngelScript/ScriptGenericCall.h"

#include <angelscript.h>

#include <initializer_list>

namespace Corvel::AngelScriptEngine {

// One script function (a method or behaviour of a type, or a global function) in both
// forms: the native function with its calling convention, and its generic-convention
// wrapper, under the same declaration.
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

// A free function taking the object last (constructors and destructors of value types).
#define CORVEL_SCRIPT_OBJ_LAST(function, declaration)                                                    \
    ::Corvel::AngelScriptEngine::SScriptMethodBinding                                                   \
    {                                                                                                    \
        declaration, asFUNCTION(function), asCALL_CDECL_OBJLAST,                                         \
            asFUNCTION(::Corvel::AngelScriptEngine::GenericObjLast<&function>)                           \
    }
// A global function: a free function taking the script arguments.
#define CORVEL_SCRIPT_FUNCTION(function, declaration)                                                    \
    ::Corvel::AngelScriptEngine::SScriptMethodBinding                                                   \
    {                                                                                                    \
        declaration, asFUNCTION(function), asCALL_CDECL,                                                 \
            asFUNCTION(::Corvel::AngelScriptEngine::GenericFunction<&function>)                          \
    }
// A global function that is a member function of the object registered with it (the
// auxiliary of RegisterScriptFunctions).
#define CORVEL_SCRIPT_AUX_METHOD(Class, name, declaration)                                               \
    ::Corvel::AngelScriptEngine::SScriptMethodBinding                                                   \
    {                                                                                                    \
        declaration, asMETHOD(Class, name), asCALL_THISCALL_ASGLOBAL,                                    \
            asFUNCTION(::Corvel::AngelScriptEngine::GenericAuxMethod<&Class::name>)                      \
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

// One behaviour of a script type with its function.
struct SScriptBehaviourBinding
{
    AS_NAMESPACE_QUALIFIER asEBehaviours behaviour;
    SScriptMethodBinding binding;
};

// Registers the behaviours in order, as RegisterScriptBehaviour does. Every behaviour
// is registered whatever failed before it; the first negative result, else 0.
inline int RegisterScriptBehaviours(AS_NAMESPACE_QUALIFIER asIScriptEngine& engine, const char* type,
                                    std::initializer_list<SScriptBehaviourBinding> behaviours)
{
    int result = 0;
    for (const SScriptBehaviourBinding& behaviour : behaviours)
    {
        const int registered = RegisterScriptBehaviour(engine, type, behaviour.behaviour, behaviour.binding);
        if (registered < 0 && result == 0)
            result = registered;
    }
    return result;
}

// Registers the global functions in order in the default namespace, each in the form
// UseGenericCallingConvention asks for, with the auxiliary object (the object of
// CORVEL_SCRIPT_AUX_METHOD functions). Unlike the methods, every function is
// registered whatever failed before it; the first negative result, else 0.
inline int RegisterScriptFunctions(AS_NAMESPACE_QUALIFIER asIScriptEngine& engine,
                                   std::initializer_list<SScriptMethodBinding> functions,
                                   void* auxiliary = nullptr)
{
    const bool generic = UseGenericCallingConvention();
    int result = 0;
    for (const SScriptMethodBinding& function : functions)
    {
        const int registered =
            generic ? engine.RegisterGlobalFunction(function.declaration, function.generic,
                                                    AS_NAMESPACE_QUALIFIER asCALL_GENERIC, auxiliary)
                    : engine.RegisterGlobalFunction(function.declaration, function.native,
                                                    function.convention, auxiliary);
        if (registered < 0 && result == 0)
            result = registered;
    }
    return result;
}

} // namespace Corvel::AngelScriptEngine

#pragma once

#include <angelscript.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Corvel::Runtime {
class IDynamicObject;
}

namespace Corvel::AppEngineAngelScript {

using asIScriptEngine = AS_NAMESPACE_QUALIFIER asIScriptEngine;

class CASProxyPool;

// What a model object is to scripts; the script type "Cv::" + GetKindName(kind).
enum EProxyKind : std::int32_t
{
    kProxyObject = 0,
    kProxyParam = 1,
    kProxyConstParam = 2,
    kProxyString = 3,
    kProxyConstString = 4,
    kProxyCurve = 5,
    kProxyConstCurve = 6,
    kProxySurface = 7,
    kProxyConstSurface = 8,
    kProxyProperty = 9,
    kProxyConstProperty = 10,
    kProxyGroup = 11,
    kProxyConstGroup = 12,
    kProxyAction = 13,
    kProxyCollection = 14,
    kProxyEvent = 15,
};

// A script's view of one model object. Proxies live in memory their pool owns: they
// are constructed in place, never deleted on their own, and share the pool's
// reference count, so a script handle to any of them keeps the whole pool. They never
// own the model object: once disconnected every script operation raises "Dead object
// access" instead of touching it. One thread (the scripts') at a time.
class CASProxyBase
{
public:
    explicit CASProxyBase(CASProxyPool* pool);
    CASProxyBase(const CASProxyBase&) = delete;
    CASProxyBase& operator=(const CASProxyBase&) = delete;

    // Forgets the model object (every pointer of it, and listeners).
    virtual void Disconnect();
    // Releases what the proxy owns, just before its pool frees its memory.
    virtual void Destroy();

    std::int32_t GetProxyKind() const { return m_Kind; }
    CASProxyPool* GetPool() const { return m_pPool; }

    // The script reference behaviours: the pool's shared count.
    void AddRef();
    void Release();

    // The kind of a model object: the first proxy interface it answers (writable
    // before read-only), 0 for none or null.
    static std::int32_t GetKind(const Runtime::IDynamicObject* object);
    // "Param", "ConstParam", ... for kinds 1 to 15, "Object" for any other value.
    static const char* GetKindName(std::int32_t kind);
    // The size of the kind's proxy class (the base's for any other value).
    static std::size_t GetProxySize(std::int32_t kind);

    // Registers "Cv::Object" (null type name) or a type of that name that behaves as
    // one: reference behaviours, and "Cv::Object@ opImplCast()" when named. False
    // only for a null engine.
    static bool Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace);

protected:
    // Destroyed only through its pool, after Destroy.
    virtual ~CASProxyBase() = default;
    friend class CASProxyPool;

    std::int32_t m_Kind = kProxyObject;
    CASProxyPool* m_pPool = nullptr;
};

// Raises "Dead object access" on the running script context; nothing without one.
void RaiseDeadObjectAccess();
// Raises the text as a script exception on the running script context, if any.
void RaiseScriptException(const char* text);

// The implicit handle casts of every proxy type: the same proxy, one more reference.
template <class T>
T* ProxyImplicitCast(T* proxy)
{
    if (proxy != nullptr)
        proxy->AddRef();
    return proxy;
}

// Sets the engine's default namespace for a registration and puts the previous one
// back when it ends.
class CProxyNamespaceScope
{
public:
    CProxyNamespaceScope(asIScriptEngine& engine, const char* nameSpace);
    ~CProxyNamespaceScope();
    CProxyNamespaceScope(const CProxyNamespaceScope&) = delete;
    CProxyNamespaceScope& operator=(const CProxyNamespaceScope&) = delete;

private:
    asIScriptEngine& m_Engine;
    std::string m_Saved;
};

} // namespace Corvel::AppEngineAngelScript

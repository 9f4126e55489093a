#include "AppEngineAngelScript/Model/CASEventProviderProxy.h"

#include "AppEngineAngelScript/Model/CASProxyPool.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"

#include <algorithm>
#include <string>

namespace Corvel::AppEngineAngelScript {

namespace {

using asIScriptFunction = AS_NAMESPACE_QUALIFIER asIScriptFunction;

// What tells two callbacks apart for removal: a delegate is its bound object and its
// method's declaration, any other function its own declaration.
struct SCallbackDescription
{
    void* object = nullptr;
    std::string declaration;

    bool operator==(const SCallbackDescription&) const = default;
};

SCallbackDescription Describe(asIScriptFunction& callback)
{
    SCallbackDescription description;
    const asIScriptFunction* function = &callback;
    if (callback.GetFuncType() == AS_NAMESPACE_QUALIFIER asFUNC_DELEGATE)
    {
        description.object = callback.GetDelegateObject();
        function = callback.GetDelegateFunction();
    }
    if (function != nullptr)
        if (const char* declaration = function->GetDeclaration(true, true, true))
            description.declaration = declaration;
    return description;
}

CASEventProviderProxy* CastToEvent(CASEventProviderProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

} // namespace

CASEventProviderProxy::CASEventProviderProxy(CASProxyPool* pool, Core::IEventProvider* provider)
    : CASProxyBase(pool), m_pProvider(provider), m_Listener(this, &CASEventProviderProxy::OnEvent)
{
    m_Kind = kProxyEvent;
}

void CASEventProviderProxy::Disconnect()
{
    DropCallbacks();
    m_pProvider = nullptr;
}

void CASEventProviderProxy::Destroy()
{
    DropCallbacks();
    m_pProvider = nullptr;
    std::vector<asIScriptFunction*>().swap(m_Callbacks);
}

void CASEventProviderProxy::DropCallbacks()
{
    if (m_pProvider != nullptr && !m_Callbacks.empty())
        m_pProvider->DisconnectAll(&m_Listener);
    // Emptied before the releases: a released delegate may free a script object
    // whose destruction comes back here.
    std::vector<asIScriptFunction*> callbacks;
    callbacks.swap(m_Callbacks);
    for (asIScriptFunction* callback : callbacks)
        callback->Release();
}

bool CASEventProviderProxy::AcceptsCallback(asIScriptFunction* callback)
{
    if (m_pProvider == nullptr)
    {
        RaiseDeadObjectAccess();
        // The argument's reference is the callee's to give back.
        if (callback != nullptr)
            callback->Release();
        return false;
    }
    return callback != nullptr;
}

CASEventProviderProxy& CASEventProviderProxy::AddCallback(asIScriptFunction* callback)
{
    if (!AcceptsCallback(callback))
        return *this;
    // The list keeps the argument's reference.
    const bool wasEmpty = m_Callbacks.empty();
    m_Callbacks.push_back(callback);
    if (wasEmpty)
        m_pProvider->Connect(m_Listener);
    return *this;
}

CASEventProviderProxy& CASEventProviderProxy::RemoveCallback(asIScriptFunction* callback)
{
    if (!AcceptsCallback(callback))
        return *this;
    const SCallbackDescription wanted = Describe(*callback);
    // The latest addition goes first, so one -= undoes the last matching +=.
    for (auto entry = m_Callbacks.rbegin(); entry != m_Callbacks.rend(); ++entry)
    {
        if (Describe(**entry) == wanted)
        {
            asIScriptFunction* removed = *entry;
            m_Callbacks.erase(std::next(entry).base());
            if (m_Callbacks.empty())
                m_pProvider->DisconnectAll(&m_Listener);
            removed->Release();
            break;
        }
    }
    callback->Release();
    return *this;
}

void CASEventProviderProxy::OnEvent()
{
    // The pass walks a snapshot, so callbacks may change the list: one added now
    // waits for the next event, one removed now (or dropped by a disconnection) is
    // skipped. The snapshot's references keep its functions, and the pool's keeps
    // this proxy, for the length of the pass.
    std::vector<asIScriptFunction*> pass(m_Callbacks);
    if (pass.empty())
        return;
    CASProxyPool* pool = GetPool();
    if (pool != nullptr)
        pool->AddRef();
    for (asIScriptFunction* callback : pass)
        callback->AddRef();
    for (asIScriptFunction* callback : pass)
    {
        if (std::find(m_Callbacks.begin(), m_Callbacks.end(), callback) == m_Callbacks.end())
            continue;
        AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
        if (context == nullptr)
            continue;
        if (context->PushState() < 0)
            continue;
        // A failing callback does not keep the others from running.
        if (context->Prepare(callback) >= 0)
            context->Execute();
        context->PopState();
    }
    for (asIScriptFunction* callback : pass)
        callback->Release();
    if (pool != nullptr)
        pool->Release();
}

bool CASEventProviderProxy::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyEvent);
    CASProxyBase::Register(engine, type, nameSpace);
    if (typeName == nullptr)
        engine->RegisterFuncdef("void CallbackFunc()");
    using namespace AngelScriptEngine;
    // Both forms hand the callee the reference of the callback argument. The
    // callback type is named with its namespace so that types registered under a
    // name outside "Cv" get the operators too.
    for (const SScriptMethodBinding& method : {
             CORVEL_SCRIPT_METHOD(CASEventProviderProxy, AddCallback,
                                  "Cv::Event& opAddAssign(Cv::CallbackFunc@ cb)"),
             CORVEL_SCRIPT_METHOD(CASEventProviderProxy, RemoveCallback,
                                  "Cv::Event& opSubAssign(Cv::CallbackFunc@ cb)"),
         })
        RegisterScriptMethods(*engine, type, {method});
    if (typeName != nullptr)
        RegisterScriptMethods(*engine, type,
                              {CORVEL_SCRIPT_OBJ_LAST(CastToEvent, "Cv::Event@ opImplCast()")});
    return true;
}

} // namespace Corvel::AppEngineAngelScript

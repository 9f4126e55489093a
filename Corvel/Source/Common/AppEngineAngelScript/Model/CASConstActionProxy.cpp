/*
 * Lets scripts run a model action with call syntax, through a borrowed pointer that Disconnect
 * clears. After that, Call raises a script exception and runs nothing. Registration adds the
 * common proxy members before the call operator.
 */
#include "AppEngineAngelScript/Model/CASConstActionProxy.h"

#include "AppEngineAngelScript/ScriptMethodBinding.h"

namespace Corvel::AppEngineAngelScript {

namespace {

CASConstActionProxy* CastToAction(CASConstActionProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

} // namespace

CASConstActionProxy::CASConstActionProxy(CASProxyPool* pool, DataModel::Objects::IConstAction* action)
    : CASProxyBase(pool), m_pAction(action)
{
    m_Kind = kProxyAction;
}

void CASConstActionProxy::Disconnect()
{
    m_pAction = nullptr;
}

void CASConstActionProxy::Call()
{
    if (m_pAction == nullptr)
    {
        RaiseDeadObjectAccess();
        return;
    }
    // The action itself ignores the call while it is disabled.
    m_pAction->Execute();
}

bool CASConstActionProxy::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyAction);
    CASProxyBase::Register(engine, type, nameSpace);
    using namespace AngelScriptEngine;
    RegisterScriptMethods(*engine, type, {CORVEL_SCRIPT_METHOD(CASConstActionProxy, Call, "void opCall()")});
    // Only types registered under their own name need this cast, which lets scripts use them where
    // Cv::Action is expected; the built-in type already is that type.
    if (typeName != nullptr)
        RegisterScriptMethods(*engine, type,
                              {CORVEL_SCRIPT_OBJ_LAST(CastToAction, "Cv::Action@ opImplCast()")});
    return true;
}

} // namespace Corvel::AppEngineAngelScript

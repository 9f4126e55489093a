/*
 * Lets scripts evaluate a model surface at two coordinates and, through the writable type, replace
 * its function with that of another surface. Each proxy only borrows its model pointer: Disconnect
 * clears it, and later calls raise a script exception instead of reaching the model. Registration
 * adds the common members first, then the call operator, then assignment for the writable type.
 */
#include "AppEngineAngelScript/Model/CASCaptureSurfaceProxy.h"

#include "AppEngineAngelScript/Model/ValueProxyRegistration.h"

namespace Corvel::AppEngineAngelScript
{

namespace
{

CASConstCaptureSurfaceProxy* CastToConstSurface(CASConstCaptureSurfaceProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

CASCaptureSurfaceProxy* CastToSurface(CASCaptureSurfaceProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

} // namespace

CASConstCaptureSurfaceProxy::CASConstCaptureSurfaceProxy(CASProxyPool* pool,
                                                         DataModel::Objects::IConstCaptureSurface* surface)
    : CASProxyBase(pool), m_pConstSurface(surface)
{
    m_Kind = kProxyConstSurface;
}

// For the writable twin: the pointer stays null and the surface kind unset until the derived
// constructor's body assigns them.
CASConstCaptureSurfaceProxy::CASConstCaptureSurfaceProxy(CASProxyPool* pool) : CASProxyBase(pool) {}

void CASConstCaptureSurfaceProxy::Disconnect()
{
    m_pConstSurface = nullptr;
}

// The function is fetched on every call: the model replaces it on each change.
double CASConstCaptureSurfaceProxy::Call(double x, double y) const
{
    if (m_pConstSurface == nullptr)
    {
        RaiseDeadObjectAccess();
        return 0.0;
    }
    return m_pConstSurface->GetValue().Evaluate(x, y);
}

bool CASConstCaptureSurfaceProxy::Register(asIScriptEngine* engine, const char* typeName,
                                           const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyConstSurface);
    CASProxyBase::Register(engine, type, nameSpace);
    RegisterEachScriptMethod(
        *engine, type,
        {CORVEL_SCRIPT_METHOD(CASConstCaptureSurfaceProxy, Call, "double opCall(double,double)const")});
    // Reached with a name both for custom types and for the writable twin, which can therefore be
    // used where a script expects Cv::ConstSurface.
    if (typeName != nullptr)
        RegisterEachScriptMethod(
            *engine, type, {CORVEL_SCRIPT_OBJ_LAST(CastToConstSurface, "Cv::ConstSurface@ opImplCast()")});
    return true;
}

CASCaptureSurfaceProxy::CASCaptureSurfaceProxy(CASProxyPool* pool,
                                               DataModel::Objects::ICaptureSurface* surface)
    : CASConstCaptureSurfaceProxy(pool), m_pSurface(surface)
{
    // The inherited Call reads through this base pointer, so it must refer to the same surface
    // that Assign writes.
    m_pConstSurface = surface;
    m_Kind = kProxySurface;
}

void CASCaptureSurfaceProxy::Disconnect()
{
    CASConstCaptureSurfaceProxy::Disconnect();
    m_pSurface = nullptr;
}

CASCaptureSurfaceProxy& CASCaptureSurfaceProxy::Assign(const CASConstCaptureSurfaceProxy& other)
{
    // Both ends are checked before anything is written, so a dead source leaves the target
    // unchanged. A string proxy differs here: its dead source still writes an empty text.
    if (m_pSurface == nullptr || other.m_pConstSurface == nullptr)
    {
        RaiseDeadObjectAccess();
        return *this;
    }
    // Takes the source's function as it is at this moment; nothing here follows later changes to
    // the source.
    m_pSurface->SetValue(other.m_pConstSurface->GetValue());
    return *this;
}

bool CASCaptureSurfaceProxy::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxySurface);
    // The base receives the resolved name, which is never the null that would make it fall back to
    // its own built-in name.
    CASConstCaptureSurfaceProxy::Register(engine, type, nameSpace);
    RegisterEachScriptMethod(*engine, type,
                             {CORVEL_SCRIPT_METHOD(CASCaptureSurfaceProxy, Assign,
                                                   "Cv::Surface &opAssign(const Cv::ConstSurface & )")});
    if (typeName != nullptr)
        RegisterEachScriptMethod(*engine, type,
                                 {CORVEL_SCRIPT_OBJ_LAST(CastToSurface, "Cv::Surface@ opImplCast()")});
    return true;
}

} // namespace Corvel::AppEngineAngelScript

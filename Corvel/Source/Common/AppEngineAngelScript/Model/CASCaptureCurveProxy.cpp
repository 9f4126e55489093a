/*
 * Gives scripts a model curve they can call with a number, and lets one curve be copied into
 * another. A proxy holds plain pointers to the curve and goes through them to the model on each
 * operation, so no value is cached here. Disconnect clears the pointers; after that an operation
 * raises a dead-object access and returns 0.0 or the proxy itself. Register attaches the methods
 * to a script type, and the writable proxy builds on the registration of the read-only one.
 */
#include "AppEngineAngelScript/Model/CASCaptureCurveProxy.h"

#include "AppEngineAngelScript/Model/ValueProxyRegistration.h"

namespace Corvel::AppEngineAngelScript
{

namespace
{

CASConstCaptureCurveProxy* CastToConstCurve(CASConstCaptureCurveProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

CASCaptureCurveProxy* CastToCurve(CASCaptureCurveProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

} // namespace

CASConstCaptureCurveProxy::CASConstCaptureCurveProxy(CASProxyPool* pool,
                                                     DataModel::Objects::IConstCaptureCurve* curve)
    : CASProxyBase(pool), m_pConstCurve(curve)
{
    m_Kind = kProxyConstCurve;
}

// For the writable proxy, whose own constructor sets the read pointer and the kind.
CASConstCaptureCurveProxy::CASConstCaptureCurveProxy(CASProxyPool* pool) : CASProxyBase(pool) {}

void CASConstCaptureCurveProxy::Disconnect()
{
    m_pConstCurve = nullptr;
}

// The function is fetched on every call: the model replaces it on each change.
double CASConstCaptureCurveProxy::Call(double x) const
{
    if (m_pConstCurve == nullptr)
    {
        RaiseDeadObjectAccess();
        return 0.0;
    }
    return m_pConstCurve->GetValue().Evaluate(x);
}

bool CASConstCaptureCurveProxy::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyConstCurve);
    CASProxyBase::Register(engine, type, nameSpace);
    RegisterEachScriptMethod(
        *engine, type, {CORVEL_SCRIPT_METHOD(CASConstCaptureCurveProxy, Call, "double opCall(double)const")});
    if (typeName != nullptr)
        RegisterEachScriptMethod(*engine, type,
                                 {CORVEL_SCRIPT_OBJ_LAST(CastToConstCurve, "Cv::ConstCurve@ opImplCast()")});
    return true;
}

CASCaptureCurveProxy::CASCaptureCurveProxy(CASProxyPool* pool, DataModel::Objects::ICaptureCurve* curve)
    : CASConstCaptureCurveProxy(pool), m_pCurve(curve)
{
    // The read pointer belongs to the base class, so it is set here and not in the initialiser
    // list. With it set, the inherited Call and GetConstCurve work on a writable curve without
    // overrides.
    m_pConstCurve = curve;
    m_Kind = kProxyCurve;
}

void CASCaptureCurveProxy::Disconnect()
{
    // Both pointers must go: Call tests the read pointer, while Assign tests the write pointer of
    // its target.
    CASConstCaptureCurveProxy::Disconnect();
    m_pCurve = nullptr;
}

CASCaptureCurveProxy& CASCaptureCurveProxy::Assign(const CASConstCaptureCurveProxy& other)
{
    const DataModel::Objects::IConstCaptureCurve* source = other.GetConstCurve();
    if (m_pCurve == nullptr || source == nullptr)
    {
        RaiseDeadObjectAccess();
        return *this;
    }
    m_pCurve->SetValue(source->GetValue());
    return *this;
}

bool CASCaptureCurveProxy::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyCurve);
    // The resolved name is passed on, not typeName, so the base adds its cast to Cv::ConstCurve
    // even when typeName is null here. Only the cast to Cv::Curve below depends on the caller's
    // typeName.
    CASConstCaptureCurveProxy::Register(engine, type, nameSpace);
    RegisterEachScriptMethod(
        *engine, type,
        {CORVEL_SCRIPT_METHOD(CASCaptureCurveProxy, Assign, "Cv::Curve &opAssign(const Cv::ConstCurve & )")});
    if (typeName != nullptr)
        RegisterEachScriptMethod(*engine, type,
                                 {CORVEL_SCRIPT_OBJ_LAST(CastToCurve, "Cv::Curve@ opImplCast()")});
    return true;
}

} // namespace Corvel::AppEngineAngelScript

/*
 * Makes a model parameter behave like a number in scripts: it converts to double, takes part in
 * arithmetic and, in the writable form, accepts assignments. Reads of the model go through
 * GetValue and writes through Assign, so the checks for a disconnected parameter sit in those two
 * places. Arithmetic gives plain doubles and leaves the parameter alone, while the assigning forms
 * return the proxy itself. After Disconnect a read gives 0.0 and a write changes nothing, and both
 * raise a dead-object access.
 */
#include "AppEngineAngelScript/Model/CASCaptureParamProxy.h"

#include "AppEngineAngelScript/Model/ValueProxyRegistration.h"

namespace Corvel::AppEngineAngelScript
{

namespace
{

// Registered as opImplConv, so a parameter can stand where a script expects a double. In a + b
// with two parameters, b is converted this way into the double that opAdd takes.
double ConstParamValue(CASConstCaptureParamProxy* proxy)
{
    return proxy->GetValue();
}

CASConstCaptureParamProxy* CastToConstParam(CASConstCaptureParamProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

CASCaptureParamProxy* CastToParam(CASCaptureParamProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

} // namespace

CASConstCaptureParamProxy::CASConstCaptureParamProxy(CASProxyPool* pool, IConstCaptureParam* param)
    : CASProxyBase(pool), m_pConstParam(param)
{
    m_Kind = kProxyConstParam;
}

CASConstCaptureParamProxy::CASConstCaptureParamProxy(CASProxyPool* pool) : CASProxyBase(pool) {}

void CASConstCaptureParamProxy::Disconnect()
{
    m_pConstParam = nullptr;
}

double CASConstCaptureParamProxy::GetValue() const
{
    if (m_pConstParam == nullptr)
    {
        RaiseDeadObjectAccess();
        return 0.0;
    }
    return m_pConstParam->GetValue();
}

// A dead parameter counts as 0.0 in the arithmetic, so Add(3.0) still returns 3.0 after the error
// has been raised.
double CASConstCaptureParamProxy::Add(double value) const
{
    return GetValue() + value;
}

double CASConstCaptureParamProxy::Sub(double value) const
{
    return GetValue() - value;
}

double CASConstCaptureParamProxy::Mul(double value) const
{
    return GetValue() * value;
}

// Division by zero follows floating-point arithmetic and raises nothing here: 1.0 / 0.0 gives
// infinity and 0.0 / 0.0 gives NaN.
double CASConstCaptureParamProxy::Div(double value) const
{
    return GetValue() / value;
}

bool CASConstCaptureParamProxy::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyConstParam);
    CASProxyBase::Register(engine, type, nameSpace);
    using namespace AngelScriptEngine;
    using Proxy = CASConstCaptureParamProxy;
    RegisterEachScriptMethod(*engine, type,
                             {CORVEL_SCRIPT_OBJ_LAST(ConstParamValue, "double opImplConv() const"),
                              CORVEL_SCRIPT_METHOD(Proxy, Add, "double opAdd(double) const"),
                              CORVEL_SCRIPT_METHOD(Proxy, Sub, "double opSub(double) const"),
                              CORVEL_SCRIPT_METHOD(Proxy, Mul, "double opMul(double) const"),
                              CORVEL_SCRIPT_METHOD(Proxy, Div, "double opDiv(double) const")});
    if (typeName != nullptr)
        RegisterEachScriptMethod(*engine, type,
                                 {CORVEL_SCRIPT_OBJ_LAST(CastToConstParam, "Cv::ConstParam@ opImplCast()")});
    return true;
}

CASCaptureParamProxy::CASCaptureParamProxy(CASProxyPool* pool, ICaptureParam* param)
    : CASConstCaptureParamProxy(pool), m_pParam(param)
{
    m_pConstParam = param;
    m_Kind = kProxyParam;
}

void CASCaptureParamProxy::Disconnect()
{
    // GetValue tests the base's pointer and Assign tests m_pParam. The compound forms use both, so
    // the two must be cleared together.
    CASConstCaptureParamProxy::Disconnect();
    m_pParam = nullptr;
}

CASCaptureParamProxy& CASCaptureParamProxy::Assign(double value)
{
    if (m_pParam == nullptr)
        RaiseDeadObjectAccess();
    else
        m_pParam->SetValue(value);
    return *this;
}

// AngelScript does not convert bool to a number implicitly, so this separate overload is what lets
// a script assign true, stored as 1.0, or false, stored as 0.0.
CASCaptureParamProxy& CASCaptureParamProxy::AssignBool(bool value)
{
    return Assign(value ? 1.0 : 0.0);
}

// Every compound form is one read and one write, so the object sees a single change.
CASCaptureParamProxy& CASCaptureParamProxy::PostInc()
{
    return Assign(GetValue() + 1.0);
}

CASCaptureParamProxy& CASCaptureParamProxy::PostDec()
{
    return Assign(GetValue() - 1.0);
}

// With the parameter at 2.0, AddAssign(0.5) reads 2.0 and stores 2.5. On a dead proxy the read
// raises an error and gives 0.0, then Assign raises again and writes nothing.
CASCaptureParamProxy& CASCaptureParamProxy::AddAssign(double value)
{
    return Assign(GetValue() + value);
}

CASCaptureParamProxy& CASCaptureParamProxy::SubAssign(double value)
{
    return Assign(GetValue() - value);
}

CASCaptureParamProxy& CASCaptureParamProxy::MulAssign(double value)
{
    return Assign(GetValue() * value);
}

CASCaptureParamProxy& CASCaptureParamProxy::DivAssign(double value)
{
    return Assign(GetValue() / value);
}

bool CASCaptureParamProxy::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyParam);
    // The base receives the resolved name, so it adds the cast to Cv::ConstParam in either case. A
    // typeName of "Gain" gets casts to both Cv::ConstParam and Cv::Param; a null one registers
    // under the kind's own name and skips the cast to Cv::Param, which would lead to the type
    // itself.
    CASConstCaptureParamProxy::Register(engine, type, nameSpace);
    using namespace AngelScriptEngine;
    using Proxy = CASCaptureParamProxy;
    RegisterEachScriptMethod(*engine, type,
                             {CORVEL_SCRIPT_METHOD(Proxy, Assign, "Cv::Param &opAssign(double)"),
                              CORVEL_SCRIPT_METHOD(Proxy, AssignBool, "Cv::Param &opAssign(bool)"),
                              CORVEL_SCRIPT_METHOD(Proxy, PostInc, "Cv::Param &opPostInc()"),
                              CORVEL_SCRIPT_METHOD(Proxy, PostDec, "Cv::Param &opPostDec()"),
                              CORVEL_SCRIPT_METHOD(Proxy, AddAssign, "Cv::Param &opAddAssign(double)"),
                              CORVEL_SCRIPT_METHOD(Proxy, SubAssign, "Cv::Param &opSubAssign(double)"),
                              CORVEL_SCRIPT_METHOD(Proxy, MulAssign, "Cv::Param &opMulAssign(double)"),
                              CORVEL_SCRIPT_METHOD(Proxy, DivAssign, "Cv::Param &opDivAssign(double)")});
    if (typeName != nullptr)
        RegisterEachScriptMethod(*engine, type,
                                 {CORVEL_SCRIPT_OBJ_LAST(CastToParam, "Cv::Param@ opImplCast()")});
    return true;
}

} // namespace Corvel::AppEngineAngelScript

/*
 * Holds what the proxy classes share: finding an object's kind, the name and size that go with a
 * kind, the basic script type registration, and helpers for exceptions and namespaces. The kind
 * number ties these together, as it selects the script type name, the proxy class to construct and
 * the amount of memory reserved for it. Reference counting is passed to the pool, so a handle to
 * one proxy keeps its siblings' memory too.
 */
#include "AppEngineAngelScript/Model/CASProxyBase.h"

#include "AppEngineAngelScript/Model/CASCaptureCurveProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureCustomPropertyProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureParamProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureStringProxy.h"
#include "AppEngineAngelScript/Model/CASCaptureSurfaceProxy.h"
#include "AppEngineAngelScript/Model/CASCollectionProxy.h"
#include "AppEngineAngelScript/Model/CASConstActionProxy.h"
#include "AppEngineAngelScript/Model/CASEventProviderProxy.h"
#include "AppEngineAngelScript/Model/CASObjectsGroupProxy.h"
#include "AppEngineAngelScript/Model/CASProxyPool.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/IDynamicObject.h"

#include <string>

namespace Corvel::AppEngineAngelScript {

namespace {

namespace IDs = DataModel::ModelInterfaceIDs;

// Pairs a kind with the interface an object must answer to be given it. GetKind takes the first
// row that matches, so the order of rows decides.
struct SKindEntry
{
    std::int32_t kind;
    const char* interfaceID;
};

// Writable interfaces first: a writable object answers the read-only one too.
constexpr SKindEntry kKindInterfaces[] = {
    {kProxyParam, IDs::kParam},
    {kProxyConstParam, IDs::kConstParam},
    {kProxyString, IDs::kString},
    {kProxyConstString, IDs::kConstString},
    {kProxyCurve, IDs::kCurve},
    {kProxyConstCurve, IDs::kConstCurve},
    {kProxySurface, IDs::kSurface},
    {kProxyConstSurface, IDs::kConstSurface},
    {kProxyProperty, IDs::kCustomProperty},
    {kProxyConstProperty, IDs::kConstCustomProperty},
    {kProxyGroup, IDs::kObjectsGroup},
    {kProxyConstGroup, IDs::kConstObjectsGroup},
    {kProxyAction, IDs::kConstAction},
    {kProxyCollection, IDs::kConstCollection},
    {kProxyEvent, "{BC06277B-720E-490E-A863-C52138618F0B}"},
};

// Indexed directly by kind, so the order must follow EProxyKind: index 11 is "Group", just as
// kProxyGroup is 11.
constexpr const char* kKindNames[] = {"Object",        "Param",         "ConstParam", "String",
                                      "ConstString",   "Curve",         "ConstCurve", "Surface",
                                      "ConstSurface",  "Property",      "ConstProperty", "Group",
                                      "ConstGroup",    "Action",        "Collection", "Event"};

void ProxyAddRef(CASProxyBase* proxy)
{
    proxy->AddRef();
}

void ProxyRelease(CASProxyBase* proxy)
{
    proxy->Release();
}

CASProxyBase* CastToObject(CASProxyBase* proxy)
{
    return ProxyImplicitCast(proxy);
}

} // namespace

// The proxy enters the pool's list here, before any derived constructor body runs. The pool may
// store the pointer but must not use the object yet.
CASProxyBase::CASProxyBase(CASProxyPool* pool) : m_pPool(pool)
{
    if (pool != nullptr)
        pool->AddProxy(this);
}

// The base keeps no pointer to the model, so there is nothing to forget. Derived proxies override
// this to clear theirs.
void CASProxyBase::Disconnect()
{
}

void CASProxyBase::Destroy()
{
}

void CASProxyBase::AddRef()
{
    if (m_pPool != nullptr)
        m_pPool->AddRef();
}

// If this drops the last reference, the pool destroys itself along with this proxy, so no member
// may be touched after the call.
void CASProxyBase::Release()
{
    if (m_pPool != nullptr)
        m_pPool->Release();
}

// An object that answers both kParam and kConstParam gets kind 1, because the writable row comes
// first.
std::int32_t CASProxyBase::GetKind(const Runtime::IDynamicObject* object)
{
    if (object == nullptr)
        return kProxyObject;
    for (const SKindEntry& entry : kKindInterfaces)
        if (object->GetInterface(entry.interfaceID) != nullptr)
            return entry.kind;
    return kProxyObject;
}

const char* CASProxyBase::GetKindName(std::int32_t kind)
{
    // The range test guards the array index: 16 or -1 falls back to "Object".
    return kind > kProxyObject && kind <= kProxyEvent ? kKindNames[kind] : kKindNames[kProxyObject];
}

// Sizes a node's memory block and gives the offset of the child pointers behind the proxy. Each
// case must name the class that is really constructed for that kind.
std::size_t CASProxyBase::GetProxySize(std::int32_t kind)
{
    switch (kind)
    {
    case kProxyParam: return sizeof(CASCaptureParamProxy);
    case kProxyConstParam: return sizeof(CASConstCaptureParamProxy);
    case kProxyString: return sizeof(CASCaptureStringProxy);
    case kProxyConstString: return sizeof(CASConstCaptureStringProxy);
    case kProxyCurve: return sizeof(CASCaptureCurveProxy);
    case kProxyConstCurve: return sizeof(CASConstCaptureCurveProxy);
    case kProxySurface: return sizeof(CASCaptureSurfaceProxy);
    case kProxyConstSurface: return sizeof(CASConstCaptureSurfaceProxy);
    case kProxyProperty: return sizeof(CASCaptureCustomPropertyProxy);
    case kProxyConstProperty: return sizeof(CASConstCaptureCustomPropertyProxy);
    case kProxyGroup: return sizeof(CASObjectsGroupProxy);
    case kProxyConstGroup: return sizeof(CASConstObjectsGroupProxy);
    case kProxyAction: return sizeof(CASConstActionProxy);
    case kProxyCollection: return sizeof(CASCollectionProxy);
    case kProxyEvent: return sizeof(CASEventProviderProxy);
    default: return sizeof(CASProxyBase);
    }
}

bool CASProxyBase::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyObject);
    // Scripts hold these objects only by reference and do not allocate them, hence the size of 0.
    engine->RegisterObjectType(type, 0, AS_NAMESPACE_QUALIFIER asOBJ_REF);
    using namespace AngelScriptEngine;
    // AngelScript requires both behaviours on a counted reference type before handles to it can
    // work.
    RegisterScriptBehaviours(*engine, type,
                             {{AS_NAMESPACE_QUALIFIER asBEHAVE_ADDREF, CORVEL_SCRIPT_OBJ_FIRST(ProxyAddRef, "void f()")},
                              {AS_NAMESPACE_QUALIFIER asBEHAVE_RELEASE, CORVEL_SCRIPT_OBJ_FIRST(ProxyRelease, "void f()")}});
    if (typeName != nullptr)
        RegisterScriptMethods(*engine, type, {CORVEL_SCRIPT_OBJ_LAST(CastToObject, "Cv::Object@ opImplCast()")});
    return true;
}

void RaiseScriptException(const char* text)
{
    if (AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext())
        context->SetException(text);
}

void RaiseDeadObjectAccess()
{
    RaiseScriptException("Dead object access");
}

CProxyNamespaceScope::CProxyNamespaceScope(asIScriptEngine& engine, const char* nameSpace) : m_Engine(engine)
{
    const char* saved = engine.GetDefaultNamespace();
    // Copied before the change below, since the engine's own pointer need not stay valid once the
    // default namespace is replaced.
    m_Saved = saved != nullptr ? saved : "";
    engine.SetDefaultNamespace(nameSpace != nullptr ? nameSpace : "");
}

// Running in the destructor covers early returns too, and nested scopes unwind in reverse order.
CProxyNamespaceScope::~CProxyNamespaceScope()
{
    m_Engine.SetDefaultNamespace(m_Saved.c_str());
}

} // namespace Corvel::AppEngineAngelScript

/*
 * Lets scripts save a custom property into a dictionary, load it back, and assign it from another
 * property or from a curve. The proxies keep the model object and ask it for the needed interface
 * on each operation, so what it supports is found out per call, not at construction. Saving and
 * loading wrap the script's dictionary in a stream and leave the conversion to the object's own
 * serializer. The stream needs a script engine, which is taken from the running context, so both
 * work only while a script executes on the calling thread.
 */
#include "AppEngineAngelScript/Model/CASCaptureCustomPropertyProxy.h"

#include "AppEngineAngelScript/CASDictionaryReadDataStream.h"
#include "AppEngineAngelScript/CASDictionaryWriteDataStream.h"
#include "AppEngineAngelScript/Model/CASCaptureCurveProxy.h"
#include "AppEngineAngelScript/Model/ValueProxyRegistration.h"
#include "DataModel/GenericPropertyValueWrapper.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/IValueDeSerialize.h"
#include "DataModel/IValueSerialize.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/IDynamicObject.h"
#include "Serialization/CReadDataStreamAttribute.h"
#include "Serialization/CWriteDataStreamAttribute.h"

#include <angelscript/scriptdictionary.h>

namespace Corvel::AppEngineAngelScript
{

namespace
{

namespace IDs = DataModel::ModelInterfaceIDs;
using DataModel::Objects::ICaptureCustomProperty;
using DataModel::Objects::IConstCaptureCustomProperty;

// The static_cast checks nothing at run time, so interfaceID and Interface must name the same
// interface at each call. A null from the object stays null, and callers treat it as an
// unsupported operation.
template <class Interface> Interface* QueryInterface(Runtime::IDynamicObject& object, const char* interfaceID)
{
    return static_cast<Interface*>(object.GetInterface(interfaceID));
}

CASConstCaptureCustomPropertyProxy* CastToConstProperty(CASConstCaptureCustomPropertyProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

CASCaptureCustomPropertyProxy* CastToProperty(CASCaptureCustomPropertyProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

// The dictionary streams are built over the engine of the script that asks.
asIScriptEngine* ActiveScriptEngine()
{
    // AngelScript tracks the active context per thread and gives null when no script is executing,
    // for instance when C++ code calls SaveTo directly. SaveTo and LoadFrom then return false.
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    return context != nullptr ? context->GetEngine() : nullptr;
}

} // namespace

CASConstCaptureCustomPropertyProxy::CASConstCaptureCustomPropertyProxy(CASProxyPool* pool,
                                                                       Runtime::IDynamicObject* property)
    : CASProxyBase(pool), m_pConstObject(property)
{
    m_Kind = kProxyConstProperty;
}

CASConstCaptureCustomPropertyProxy::CASConstCaptureCustomPropertyProxy(CASProxyPool* pool)
    : CASProxyBase(pool)
{
}

void CASConstCaptureCustomPropertyProxy::Disconnect()
{
    m_pConstObject = nullptr;
}

// Of the checks here only the one for a dead proxy raises an error. A missing serializer or the
// lack of a running script gives a plain false that the script can test; otherwise the result is
// the serializer's own.
bool CASConstCaptureCustomPropertyProxy::SaveTo(AS_NAMESPACE_QUALIFIER CScriptDictionary& dictionary) const
{
    if (m_pConstObject == nullptr)
    {
        RaiseDeadObjectAccess();
        return false;
    }
    auto* serializer = QueryInterface<Serialization::IValueSerialize>(*m_pConstObject, IDs::kValueSerialize);
    if (serializer == nullptr)
        return false;
    asIScriptEngine* engine = ActiveScriptEngine();
    if (engine == nullptr)
        return false;
    AngelScriptEngine::CASDictionaryWriteDataStream stream(engine, &dictionary);
    // The holder is given the stream's address, so the stream must be declared first and outlive
    // it.
    Serialization::CWriteDataStreamAttribute holder(&stream, "");
    return serializer->Serialize(holder);
}

bool CASConstCaptureCustomPropertyProxy::Register(asIScriptEngine* engine, const char* typeName,
                                                  const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyConstProperty);
    CASProxyBase::Register(engine, type, nameSpace);
    RegisterEachScriptMethod(
        *engine, type,
        {CORVEL_SCRIPT_METHOD(CASConstCaptureCustomPropertyProxy, SaveTo, "bool SaveTo(dictionary&)const")});
    if (typeName != nullptr)
        RegisterEachScriptMethod(
            *engine, type, {CORVEL_SCRIPT_OBJ_LAST(CastToConstProperty, "Cv::ConstProperty@ opImplCast()")});
    return true;
}

CASCaptureCustomPropertyProxy::CASCaptureCustomPropertyProxy(CASProxyPool* pool,
                                                             Runtime::IDynamicObject* property)
    : CASConstCaptureCustomPropertyProxy(pool), m_pObject(property)
{
    // The same object fills both pointers: the inherited SaveTo and GetConstObject use the base's
    // one, while loading and assigning test m_pObject.
    m_pConstObject = property;
    m_Kind = kProxyProperty;
}

void CASCaptureCustomPropertyProxy::Disconnect()
{
    CASConstCaptureCustomPropertyProxy::Disconnect();
    m_pObject = nullptr;
}

bool CASCaptureCustomPropertyProxy::LoadFrom(const AS_NAMESPACE_QUALIFIER CScriptDictionary& dictionary)
{
    if (m_pObject == nullptr)
    {
        RaiseDeadObjectAccess();
        return false;
    }
    auto* deserializer = QueryInterface<Serialization::IValueDeSerialize>(*m_pObject, IDs::kValueDeSerialize);
    if (deserializer == nullptr)
        return false;
    asIScriptEngine* engine = ActiveScriptEngine();
    if (engine == nullptr)
        return false;
    // The read stream only reads the dictionary.
    AngelScriptEngine::CASDictionaryReadDataStream stream(
        engine, const_cast<AS_NAMESPACE_QUALIFIER CScriptDictionary*>(&dictionary));
    const Serialization::CReadDataStreamAttribute holder(&stream, "");
    return deserializer->DeSerialize(holder);
}

// The return value is the proxy itself and cannot report a failure, so a missing interface raises
// an error here, where SaveTo and LoadFrom would return false. The target is written only once
// both sides have given their interfaces.
CASCaptureCustomPropertyProxy&
CASCaptureCustomPropertyProxy::Assign(const CASConstCaptureCustomPropertyProxy& other)
{
    Runtime::IDynamicObject* source = other.GetConstObject();
    if (m_pObject == nullptr || source == nullptr)
    {
        RaiseDeadObjectAccess();
        return *this;
    }
    auto* from = QueryInterface<IConstCaptureCustomProperty>(*source, IDs::kConstCustomProperty);
    auto* to = QueryInterface<ICaptureCustomProperty>(*m_pObject, IDs::kCustomProperty);
    if (from == nullptr || to == nullptr)
    {
        RaiseDeadObjectAccess();
        return *this;
    }
    to->SetValue(from->GetValue());
    return *this;
}

// The curve's function is cloned before it is handed over, so the property does not depend on the
// function object that the curve holds and may replace later.
CASCaptureCustomPropertyProxy&
CASCaptureCustomPropertyProxy::AssignCurve(const CASConstCaptureCurveProxy& curve)
{
    const DataModel::Objects::IConstCaptureCurve* source = curve.GetConstCurve();
    // The test of m_pObject guards the dereference. A dead proxy and an object without the
    // writable interface both end up as null here and share one failure path.
    auto* to = m_pObject != nullptr ? QueryInterface<ICaptureCustomProperty>(*m_pObject, IDs::kCustomProperty)
                                    : nullptr;
    if (to == nullptr || source == nullptr)
    {
        RaiseDeadObjectAccess();
        return *this;
    }
    // A new holder for each assignment: the property keeps a copy sharing it, so even
    // an alike function counts as a new value.
    const DataModel::Objects::GenericPropertyValueWrapper<Math::IFunction> value(source->GetValue().Clone());
    to->SetValue(value);
    return *this;
}

bool CASCaptureCustomPropertyProxy::Register(asIScriptEngine* engine, const char* typeName,
                                             const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyProperty);
    CASConstCaptureCustomPropertyProxy::Register(engine, type, nameSpace);
    // The two opAssign overloads are told apart by argument type: a property goes to Assign, a
    // curve to AssignCurve. AngelScript resolves type names while a method is registered, so
    // dictionary, Cv::ConstProperty and Cv::ConstCurve must be known to the engine by now.
    RegisterEachScriptMethod(
        *engine, type,
        {CORVEL_SCRIPT_METHOD(CASCaptureCustomPropertyProxy, LoadFrom, "bool LoadFrom(const dictionary&)"),
         CORVEL_SCRIPT_METHOD(CASCaptureCustomPropertyProxy, Assign,
                              "Cv::Property &opAssign(const Cv::ConstProperty & )"),
         CORVEL_SCRIPT_METHOD(CASCaptureCustomPropertyProxy, AssignCurve,
                              "Cv::Property &opAssign(const Cv::ConstCurve & )")});
    if (typeName != nullptr)
        RegisterEachScriptMethod(*engine, type,
                                 {CORVEL_SCRIPT_OBJ_LAST(CastToProperty, "Cv::Property@ opImplCast()")});
    return true;
}

} // namespace Corvel::AppEngineAngelScript

/*
 * Lets scripts work with a model's object groups through a read-only proxy and a writable one
 * derived from it. Script calls first test the stored object pointer, which Disconnect clears, and
 * raise a script exception when it is null. On a live object they ask for the interface they need
 * at each call, so an object that lacks it gives a plain failure in most methods. Content moves by
 * serialization, either through dictionary streams tied to the running script's engine or through
 * a memory object when one group is assigned to another. Registration runs from the base class to
 * the derived one under one type name, so the writable type also carries the read-only methods.
 */
#include "AppEngineAngelScript/Model/CASObjectsGroupProxy.h"

#include "AppEngineAngelScript/CASDictionaryReadDataStream.h"
#include "AppEngineAngelScript/CASDictionaryWriteDataStream.h"
#include "AppEngineAngelScript/Model/CASAppScriptEngine.h"
#include "AppEngineAngelScript/ScriptMethodBinding.h"
#include "DataModel/IConstDynamicObjectsDictionary.h"
#include "DataModel/IObjectsGroup.h"
#include "DataModel/IValueDeSerialize.h"
#include "DataModel/IValueSerialize.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/IDynamicObject.h"
#include "Serialization/CMemDataObject.h"
#include "Serialization/CReadDataStreamAttribute.h"
#include "Serialization/CWriteDataStreamAttribute.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scripthandle.h>

#include <memory>

namespace Corvel::AppEngineAngelScript {

namespace {

namespace IDs = DataModel::ModelInterfaceIDs;
using CScriptArray = AS_NAMESPACE_QUALIFIER CScriptArray;
using CScriptDictionary = AS_NAMESPACE_QUALIFIER CScriptDictionary;
using CScriptHandle = AS_NAMESPACE_QUALIFIER CScriptHandle;

// A null object and an interface the object does not answer both come back as null, so callers
// need one test. The cast is unchecked: the ID must be the one that belongs to T.
template <class T> T* Facet(Runtime::IDynamicObject* object, const char* interfaceID)
{
    return object != nullptr ? static_cast<T*>(object->GetInterface(interfaceID)) : nullptr;
}

// The handle returned to the script has to hold a reference of its own, which ProxyImplicitCast
// adds on the shared pool count.
CASConstObjectsGroupProxy* CastToConstGroup(CASConstObjectsGroupProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

CASObjectsGroupProxy* CastToGroup(CASObjectsGroupProxy* proxy)
{
    return ProxyImplicitCast(proxy);
}

} // namespace

// The array type is looked up once here for GetKeys to use. Without an engine it stays null, and
// GetKeys then returns null.
CASConstObjectsGroupProxy::CASConstObjectsGroupProxy(CASProxyPool* pool, Runtime::IDynamicObject* group,
                                                     CASAppScriptEngine* engine)
    : CASProxyBase(pool), m_pConstObject(group), m_pEngine(engine)
{
    if (engine != nullptr)
        if (asIScriptEngine* scriptEngine = engine->GetScriptEngine())
            m_pArrayType = scriptEngine->GetTypeInfoByDecl("array<string>");
    // Set in the body because the base constructor has already left kProxyObject there. A derived
    // constructor runs later and can replace it again.
    m_Kind = kProxyConstGroup;
}

// Only the model object is forgotten. The engine and array type stay set, so the object pointer is
// what tells a dead proxy from a live one.
void CASConstObjectsGroupProxy::Disconnect()
{
    m_pConstObject = nullptr;
}

bool CASConstObjectsGroupProxy::SaveTo(CScriptDictionary& dictionary) const
{
    if (m_pConstObject == nullptr)
    {
        RaiseDeadObjectAccess();
        return false;
    }
    const auto* serializer = Facet<Serialization::IValueSerialize>(m_pConstObject, IDs::kValueSerialize);
    // The dictionary stream needs a script engine, taken from the running context. A call made
    // while no script is executing therefore returns false without writing.
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    if (serializer == nullptr || context == nullptr)
        return false;
    AngelScriptEngine::CASDictionaryWriteDataStream stream(context->GetEngine(), &dictionary);
    Serialization::CWriteDataStreamAttribute holder(&stream, "");
    return serializer->Serialize(holder);
}

// Only a dead proxy raises an exception. An empty or unknown alias, an object without the group
// interface or a missing engine gives an empty handle, which the script can compare with null.
CScriptHandle CASConstObjectsGroupProxy::GetMember(const std::string& alias) const
{
    if (m_pConstObject == nullptr)
    {
        RaiseDeadObjectAccess();
        return CScriptHandle();
    }
    const auto* group = Facet<DataModel::IConstObjectsGroup>(m_pConstObject, IDs::kConstObjectsGroup);
    Runtime::IDynamicObject* member =
        group != nullptr && !alias.empty() ? group->GetObjects().GetObject(alias.c_str()) : nullptr;
    if (member == nullptr || m_pEngine == nullptr)
        return CScriptHandle();
    return m_pEngine->GetObjectHandle(member);
}

CScriptArray* CASConstObjectsGroupProxy::GetKeys() const
{
    if (m_pConstObject == nullptr)
    {
        RaiseDeadObjectAccess();
        return nullptr;
    }
    const auto* group = Facet<DataModel::IConstObjectsGroup>(m_pConstObject, IDs::kConstObjectsGroup);
    if (group == nullptr || m_pArrayType == nullptr)
        return nullptr;
    // The iterator is a new object owned here, so the early returns below release it too.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        group->GetObjects().NewNameIterator());
    if (names == nullptr)
        return nullptr;
    // The names are walked twice: once to learn the size, since the array is created at its final
    // length, and once to fill it.
    AS_NAMESPACE_QUALIFIER asUINT count = 0;
    for (names->First(); !names->IsEnd(); names->Next())
        ++count;
    // The new array carries one reference, which passes to the script with the returned handle.
    CScriptArray* keys = CScriptArray::Create(m_pArrayType, count);
    if (keys == nullptr)
        return nullptr;
    AS_NAMESPACE_QUALIFIER asUINT index = 0;
    // The index test keeps the writes inside the array even if the second walk yields more names
    // than the first.
    for (names->First(); !names->IsEnd() && index < count; names->Next(), ++index)
    {
        // A std::string must not be assigned from a null pointer, so a null name becomes an empty
        // string.
        const char* name = names->GetCurrent();
        *static_cast<std::string*>(keys->At(index)) = name != nullptr ? name : "";
    }
    return keys;
}

bool CASConstObjectsGroupProxy::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    // The type and its methods are looked up by bare name in the default namespace, so it has to
    // be switched before the first registration. It is restored on return.
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyConstGroup);
    // The base call creates the script type, and methods can be added only after that. It receives
    // the resolved name, which is not null, so the type also gets the cast to the object type.
    CASProxyBase::Register(engine, type, nameSpace);
    using namespace AngelScriptEngine;
    // One by one: a refused declaration leaves only itself out.
    for (const SScriptMethodBinding& method : {
             CORVEL_SCRIPT_METHOD(CASConstObjectsGroupProxy, SaveTo, "bool SaveTo(dictionary&)const"),
             CORVEL_SCRIPT_METHOD(CASConstObjectsGroupProxy, GetMember,
                                  "ref@ opIndex(const string &in)const"),
             CORVEL_SCRIPT_METHOD(CASConstObjectsGroupProxy, GetKeys, "array<string> @getKeys() const"),
         })
        RegisterScriptMethods(*engine, type, {method});
    // With a null name the type being registered is the read-only group itself, which needs no
    // cast to itself.
    if (typeName != nullptr)
        RegisterScriptMethods(*engine, type,
                              {CORVEL_SCRIPT_OBJ_LAST(CastToConstGroup, "Cv::ConstGroup@ opImplCast()")});
    return true;
}

// Both classes keep the same object pointer: the base for reading, this one for changing.
CASObjectsGroupProxy::CASObjectsGroupProxy(CASProxyPool* pool, Runtime::IDynamicObject* group,
                                           CASAppScriptEngine* engine)
    : CASConstObjectsGroupProxy(pool, group, engine), m_pObject(group)
{
    // Replaces the read-only kind that the base constructor has just set.
    m_Kind = kProxyGroup;
}

// Both pointers must go. If the base part were skipped, SaveTo, GetMember and GetKeys would still
// reach the model object.
void CASObjectsGroupProxy::Disconnect()
{
    m_pObject = nullptr;
    CASConstObjectsGroupProxy::Disconnect();
}

bool CASObjectsGroupProxy::LoadFrom(const CScriptDictionary& dictionary)
{
    if (m_pObject == nullptr)
    {
        RaiseDeadObjectAccess();
        return false;
    }
    auto* deserializer = Facet<Serialization::IValueDeSerialize>(m_pObject, IDs::kValueDeSerialize);
    AS_NAMESPACE_QUALIFIER asIScriptContext* context = AS_NAMESPACE_QUALIFIER asGetActiveContext();
    if (deserializer == nullptr || context == nullptr)
        return false;
    // The read stream only reads the dictionary.
    AngelScriptEngine::CASDictionaryReadDataStream stream(context->GetEngine(),
                                                          const_cast<CScriptDictionary*>(&dictionary));
    Serialization::CReadDataStreamAttribute holder(&stream, "");
    return deserializer->DeSerialize(holder);
}

// The source may be a proxy of either class, since only its object pointer is read. A missing
// serialization interface on either side raises the same exception as a dead object.
CASObjectsGroupProxy& CASObjectsGroupProxy::Assign(const CASConstObjectsGroupProxy& other)
{
    Runtime::IDynamicObject* source = other.GetConstObject();
    if (m_pObject == nullptr || source == nullptr)
    {
        RaiseDeadObjectAccess();
        return *this;
    }
    const auto* serializer = Facet<Serialization::IValueSerialize>(source, IDs::kValueSerialize);
    auto* deserializer = Facet<Serialization::IValueDeSerialize>(m_pObject, IDs::kValueDeSerialize);
    if (serializer == nullptr || deserializer == nullptr)
    {
        RaiseDeadObjectAccess();
        return *this;
    }
    // Through memory, so that a source that fails to write leaves this group as it was.
    Serialization::CMemDataObject content;
    Serialization::CWriteDataStreamAttribute writer(&content, "");
    if (serializer->Serialize(writer))
    {
        Serialization::CReadDataStreamAttribute reader(&content, "");
        deserializer->DeSerialize(reader);
    }
    return *this;
}

// Finds the object by identifier in the engine's model and adds it to the group. With an empty
// alias the identifier serves as the alias: add("x", "") puts the object under "x". An empty or
// unknown identifier gives false.
bool CASObjectsGroupProxy::AddMember(const std::string& id, const std::string& alias)
{
    if (m_pObject == nullptr)
    {
        RaiseDeadObjectAccess();
        return false;
    }
    auto* group = Facet<DataModel::IObjectsGroup>(m_pObject, IDs::kObjectsGroup);
    if (group == nullptr || id.empty() || m_pEngine == nullptr)
        return false;
    const Runtime::IConstDynamicObjectsDictionary* model = m_pEngine->GetModel();
    Runtime::IDynamicObject* member = model != nullptr ? model->GetObject(id.c_str()) : nullptr;
    if (member == nullptr)
        return false;
    // An alias already taken leaves the group as it was; the answer stays true.
    group->AddObject(alias.empty() ? id.c_str() : alias.c_str(), member);
    return true;
}

// An empty alias, or an object without the writable group interface, is ignored without an
// exception.
void CASObjectsGroupProxy::RemoveMember(const std::string& alias)
{
    if (m_pObject == nullptr)
    {
        RaiseDeadObjectAccess();
        return;
    }
    auto* group = Facet<DataModel::IObjectsGroup>(m_pObject, IDs::kObjectsGroup);
    if (group != nullptr && !alias.empty())
        group->RemoveObject(alias.c_str());
}

bool CASObjectsGroupProxy::Register(asIScriptEngine* engine, const char* typeName, const char* nameSpace)
{
    if (engine == nullptr)
        return false;
    CProxyNamespaceScope scope(*engine, nameSpace);
    const char* type = typeName != nullptr ? typeName : GetKindName(kProxyGroup);
    // The resolved name is passed on, so the base sees a named type even for the plain writable
    // group and gives it the cast to the read-only group.
    CASConstObjectsGroupProxy::Register(engine, type, nameSpace);
    using namespace AngelScriptEngine;
    // The parameter type is named with its namespace so that groups registered under
    // a name outside "Cv" get the assignment too.
    for (const SScriptMethodBinding& method : {
             CORVEL_SCRIPT_METHOD(CASObjectsGroupProxy, LoadFrom, "bool LoadFrom(const dictionary&)"),
             CORVEL_SCRIPT_METHOD(CASObjectsGroupProxy, Assign,
                                  "Cv::Group &opAssign(const Cv::ConstGroup & )"),
             CORVEL_SCRIPT_METHOD(CASObjectsGroupProxy, AddMember,
                                  "bool add(const string &in id,const string &in alias)"),
             CORVEL_SCRIPT_METHOD(CASObjectsGroupProxy, RemoveMember, "void remove(const string &in alias)"),
         })
        RegisterScriptMethods(*engine, type, {method});
    if (typeName != nullptr)
        RegisterScriptMethods(*engine, type,
                              {CORVEL_SCRIPT_OBJ_LAST(CastToGroup, "Cv::Group@ opImplCast()")});
    return true;
}

} // namespace Corvel::AppEngineAngelScript

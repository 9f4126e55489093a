#include "DataModel/CMTSharedMetadata.h"

#include "Containers/TConstValueIteratorMux.h"
#include "DataModel/CEnumToText.h"
#include "DataModel/CMTCaptureCurve.h"
#include "DataModel/CMTCaptureCustomProperty.h"
#include "DataModel/CMTCaptureParam.h"
#include "DataModel/CMTCaptureString.h"
#include "DataModel/CMTCaptureSurface.h"
#include "DataModel/CNamedObjectsFactoryAggregate.h"
#include "DataModel/CNamedObjectsMTProxyFactory.h"
#include "DataModel/CParamInfo.h"
#include "DataModel/CStringInfo.h"
#include "DataModel/CaptureObjectKinds.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "Runtime/IDynamicObject.h"
#include "System/CScopedLock.h"

#include <algorithm>
#include <memory>
#include <new>

namespace Corvel::DataModel::Objects {

namespace {

// A capture object of the kind under the set's lock, holding a copy of the descriptor
// and its default value; null when memory runs out.
template <class CObject, class IConstInfo>
CObject* NewEntryObject(Core::ILock& lock, const IConstInfo& info)
{
    CObject* object = new (std::nothrow) CObject(&lock);
    if (object == nullptr)
        return nullptr;
    object->GetInfo().CopyFrom(info);
    object->SetValue(TCaptureObjectKind<IConstInfo>::GetDefault(object->GetInfo()));
    return object;
}

CParamInfo MakeBooleanInfo(const char* descriptorName, const char* texts, const char* comment,
                           double defaultValue)
{
    return CParamInfo(kParamBoolean, descriptorName, "", comment, new (std::nothrow) CEnumToText(texts), 0.0,
                      1.0, defaultValue);
}

} // namespace

CMTSharedMetadata::CMTSharedMetadata() = default;

CMTSharedMetadata::~CMTSharedMetadata()
{
    delete m_pAggregate;
    m_pAggregate = nullptr;
    m_Dictionary.RemoveAll();
}

void* CMTSharedMetadata::CreateObject(const char* name, const char* interfaceID,
                                      System::IThreadInvoker* context) const
{
    if (name == nullptr || interfaceID == nullptr)
        return nullptr;
    if (m_pAggregate != nullptr)
    {
        if (void* object = m_pAggregate->CreateObject(name, interfaceID, context))
            return object;
    }
    const CNamedObjectsMTProxyFactory proxies(&m_Dictionary, &m_Invoker);
    void* proxy = proxies.CreateObject(name, interfaceID, context);
    if (proxy == nullptr)
        return nullptr;
    try
    {
        System::CScopedLock scope(GetLock());
        m_Proxies.push_back(proxy);
    }
    catch (const std::bad_alloc&)
    {
        proxies.DestroyObject(proxy, interfaceID);
        return nullptr;
    }
    return proxy;
}

bool CMTSharedMetadata::DestroyObject(void* object, const char* interfaceID) const
{
    if (object == nullptr || interfaceID == nullptr)
        return false;
    // Only proxies this set handed out go back to the proxy factory: factories judge by
    // identifier alone and must never be offered one of them.
    bool ours = false;
    {
        System::CScopedLock scope(GetLock());
        const auto found = std::find(m_Proxies.begin(), m_Proxies.end(), object);
        if (found != m_Proxies.end())
        {
            m_Proxies.erase(found);
            ours = true;
        }
    }
    if (ours)
    {
        const CNamedObjectsMTProxyFactory proxies(&m_Dictionary, &m_Invoker);
        return proxies.DestroyObject(object, interfaceID);
    }
    return m_pAggregate != nullptr && m_pAggregate->DestroyObject(object, interfaceID);
}

Containers::IConstValueIterator<const char*>* CMTSharedMetadata::NewNameIterator() const
{
    Containers::IConstValueIterator<const char*>* own = m_Dictionary.NewNameIterator();
    Containers::IConstValueIterator<const char*>* added =
        m_pAggregate != nullptr ? m_pAggregate->NewNameIterator() : nullptr;
    if (own == nullptr || added == nullptr)
        return own != nullptr ? own : added;
    auto* mux = new (std::nothrow) Containers::TConstValueIteratorMux<const char*>(own, added);
    if (mux == nullptr)
    {
        delete own;
        delete added;
        return nullptr;
    }
    mux->First();
    return mux;
}

Runtime::IClonableNamedObjectsFactory* CMTSharedMetadata::Clone() const
{
    std::unique_ptr<CMTSharedMetadata> copy(new (std::nothrow) CMTSharedMetadata());
    if (!copy)
        return nullptr;
    copy->CopyFrom(*this);
    return copy.release();
}

void CMTSharedMetadata::CopyFrom(const CMTSharedMetadata& source)
{
    Core::ILock& lock = source.GetLock();
    lock.Lock();
    if (source.m_pAggregate != nullptr)
        m_pAggregate = source.m_pAggregate->CloneAggregate();
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(source.m_Dictionary.NewNameIterator());
    for (names ? names->First() : void(); names && !names->IsEnd(); names->Next())
    {
        const char* name = names->GetCurrent();
        Runtime::IDynamicObject* entry = source.m_Dictionary.GetObject(name);
        if (entry == nullptr)
            continue;
        if (auto* p = static_cast<ICaptureParam*>(entry->GetInterface(ModelInterfaceIDs::kParam)))
        {
            if (ICaptureParam* added = AddParamItem(name, p->GetInfo()))
                added->SetValue(p->GetValue());
        }
        else if (auto* cp = static_cast<IConstCaptureParam*>(entry->GetInterface(ModelInterfaceIDs::kConstParam)))
        {
            if (IConstCaptureParam* added = AddConstParamItem(name, cp->GetInfo()))
                dynamic_cast<CMTCaptureParam&>(*added).SetValue(cp->GetValue());
        }
        else if (auto* s = static_cast<ICaptureString*>(entry->GetInterface(ModelInterfaceIDs::kString)))
        {
            if (ICaptureString* added = AddStringItem(name, s->GetInfo()))
                added->SetValue(s->GetValue());
        }
        else if (auto* cs = static_cast<IConstCaptureString*>(entry->GetInterface(ModelInterfaceIDs::kConstString)))
        {
            if (IConstCaptureString* added = AddConstStringItem(name, cs->GetInfo()))
                dynamic_cast<CMTCaptureString&>(*added).SetValue(cs->GetValue());
        }
        else if (auto* c = static_cast<ICaptureCurve*>(entry->GetInterface(ModelInterfaceIDs::kCurve)))
        {
            if (ICaptureCurve* added = AddCurveItem(name, c->GetInfo()))
                added->SetValue(c->GetValue());
        }
        else if (auto* cc = static_cast<IConstCaptureCurve*>(entry->GetInterface(ModelInterfaceIDs::kConstCurve)))
        {
            if (IConstCaptureCurve* added = AddConstCurveItem(name, cc->GetInfo()))
                dynamic_cast<CMTCaptureCurve&>(*added).SetValue(cc->GetValue());
        }
        else if (auto* f = static_cast<ICaptureSurface*>(entry->GetInterface(ModelInterfaceIDs::kSurface)))
        {
            if (ICaptureSurface* added = AddSurfaceItem(name, f->GetInfo()))
                added->SetValue(f->GetValue());
        }
        else if (auto* cf = static_cast<IConstCaptureSurface*>(entry->GetInterface(ModelInterfaceIDs::kConstSurface)))
        {
            if (IConstCaptureSurface* added = AddConstSurfaceItem(name, cf->GetInfo()))
                dynamic_cast<CMTCaptureSurface&>(*added).SetValue(cf->GetValue());
        }
        else if (auto* u = static_cast<ICaptureCustomProperty*>(entry->GetInterface(ModelInterfaceIDs::kCustomProperty)))
        {
            if (ICaptureCustomProperty* added = AddCustomPropertyItem(name, u->GetInfo()))
                added->SetValue(u->GetValue());
        }
        else if (auto* cu = static_cast<IConstCaptureCustomProperty*>(
                     entry->GetInterface(ModelInterfaceIDs::kConstCustomProperty)))
        {
            if (IConstCaptureCustomProperty* added = AddConstCustomPropertyItem(name, cu->GetInfo()))
                dynamic_cast<CMTCaptureCustomProperty&>(*added).SetValue(cu->GetValue());
        }
    }
    lock.Unlock();
}

bool CMTSharedMetadata::AddObjectsFactory(const Runtime::IClonableNamedObjectsFactory& factory)
{
    if (m_pAggregate == nullptr)
    {
        m_pAggregate = new (std::nothrow) Runtime::CNamedObjectsFactoryAggregate();
        if (m_pAggregate == nullptr)
            return false;
    }
    Runtime::IClonableNamedObjectsFactory* clone = factory.Clone();
    return clone != nullptr && m_pAggregate->AddFactory(clone);
}

bool CMTSharedMetadata::AddEntry(const char* name, Runtime::IDynamicObject* wrapper)
{
    if (wrapper == nullptr)
        return false;
    // The dictionary destroys a refused wrapper, and the wrapper its object.
    return m_Dictionary.AddObject(name, wrapper, 1);
}


template <class CObject, class IResult, class IConstInfo, class IWrapped>
IResult* CMTSharedMetadata::AddEntryObject(CMTSharedMetadata& set, const char* name, const IConstInfo& info,
                                           Runtime::IDynamicObject* (CModelSerializationFactory::*makeWrapper)(
                                               IWrapped*, std::int32_t, std::uint32_t) const)
{
    CObject* object = NewEntryObject<CObject>(set.GetLock(), info);
    if (object == nullptr)
        return nullptr;
    IResult* result = object;
    return set.AddEntry(name, (CModelSerializationFactory().*makeWrapper)(object, 1, 0)) ? result : nullptr;
}

CMTSharedMetadata::IConstCaptureParam* CMTSharedMetadata::AddConstParamItem(const char* name,
                                                                           const IConstParamInfo& info)
{
    return AddEntryObject<CMTCaptureParam, IConstCaptureParam>(*this, name, info, &CModelSerializationFactory::CreateValueSerializer);
}

CMTSharedMetadata::ICaptureParam* CMTSharedMetadata::AddParamItem(const char* name, const IConstParamInfo& info)
{
    return AddEntryObject<CMTCaptureParam, ICaptureParam>(*this, name, info, &CModelSerializationFactory::CreateValueDeSerializer);
}

CMTSharedMetadata::IConstCaptureString* CMTSharedMetadata::AddConstStringItem(const char* name,
                                                                             const IConstStringInfo& info)
{
    return AddEntryObject<CMTCaptureString, IConstCaptureString>(*this, name, info, &CModelSerializationFactory::CreateValueSerializer2);
}

CMTSharedMetadata::ICaptureString* CMTSharedMetadata::AddStringItem(const char* name, const IConstStringInfo& info)
{
    return AddEntryObject<CMTCaptureString, ICaptureString>(*this, name, info, &CModelSerializationFactory::CreateValueDeSerializer2);
}

IConstCaptureCurve* CMTSharedMetadata::AddConstCurveItem(const char* name, const IConstCurveInfo& info)
{
    return AddEntryObject<CMTCaptureCurve, IConstCaptureCurve>(*this, name, info, &CModelSerializationFactory::CreateTypedValueSerializer);
}

ICaptureCurve* CMTSharedMetadata::AddCurveItem(const char* name, const IConstCurveInfo& info)
{
    return AddEntryObject<CMTCaptureCurve, ICaptureCurve>(*this, name, info, &CModelSerializationFactory::CreateTypedValueDeSerializer);
}

IConstCaptureSurface* CMTSharedMetadata::AddConstSurfaceItem(const char* name, const IConstSurfaceInfo& info)
{
    return AddEntryObject<CMTCaptureSurface, IConstCaptureSurface>(*this, name, info, &CModelSerializationFactory::CreateTypedValueSerializer2);
}

ICaptureSurface* CMTSharedMetadata::AddSurfaceItem(const char* name, const IConstSurfaceInfo& info)
{
    return AddEntryObject<CMTCaptureSurface, ICaptureSurface>(*this, name, info, &CModelSerializationFactory::CreateTypedValueDeSerializer2);
}

IConstCaptureCustomProperty* CMTSharedMetadata::AddConstCustomPropertyItem(const char* name,
                                                                       const IConstCustomPropertyInfo& info)
{
    return AddEntryObject<CMTCaptureCustomProperty, IConstCaptureCustomProperty>(
        *this, name, info, &CModelSerializationFactory::CreateCustomPropertySaver);
}

ICaptureCustomProperty* CMTSharedMetadata::AddCustomPropertyItem(const char* name,
                                                                 const IConstCustomPropertyInfo& info)
{
    return AddEntryObject<CMTCaptureCustomProperty, ICaptureCustomProperty>(
        *this, name, info, &CModelSerializationFactory::CreateCustomPropertyLoader);
}

CMTSharedMetadata::IConstCaptureParam* CMTSharedMetadata::AddAlwaysLockedParam()
{
    return AddConstParamItem("locked",
                             MakeBooleanInfo("Locked", "Off;On", "Item is Locked when loading presets", 1.0));
}

CMTSharedMetadata::ICaptureParam* CMTSharedMetadata::AddLockedParam(bool lockedByDefault)
{
    return AddParamItem("locked", MakeBooleanInfo("Locked", "Off;On", "If true, item is Locked when loading presets",
                                                  lockedByDefault ? 1.0 : 0.0));
}

CMTSharedMetadata::ICaptureString* CMTSharedMetadata::AddLockContext(const char* context)
{
    return AddStringItem("lock_context", CStringInfo("Lock Context", "", context));
}

CMTSharedMetadata::IConstCaptureString* CMTSharedMetadata::AddPersistenceContext(const char* context)
{
    return AddConstStringItem("persistence_context", CStringInfo("Persistence Context", "", context));
}

CMTSharedMetadata::IConstCaptureParam* CMTSharedMetadata::AddReadOnlyParam()
{
    return AddConstParamItem("read_only", MakeBooleanInfo("Read Only", "No;Yes", "Object not editable if true", 1.0));
}

CMTSharedMetadata::IConstCaptureParam* CMTSharedMetadata::AddIsReferenceParam()
{
    return AddConstParamItem("is_reference", MakeBooleanInfo("Is Reference Type", "No;Yes",
                                                             "Object can be cloned without much memory usage", 1.0));
}

CMTSharedMetadata::IConstCaptureParam* CMTSharedMetadata::AddMaxSlopeParam(double maxSlope)
{
    return AddConstParamItem("max_slope",
                             CParamInfo(kParamReal, "Max Parameter Slope", "", "", nullptr, 0.0, maxSlope, maxSlope));
}

} // namespace Corvel::DataModel::Objects

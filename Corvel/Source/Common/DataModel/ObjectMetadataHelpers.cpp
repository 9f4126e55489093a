#include "DataModel/ObjectMetadataHelpers.h"

#include "Core/CCharString.h"
#include "Core/INamedAttributes.h"
#include "DataModel/ICaptureCurve.h"
#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ICaptureSurface.h"
#include "DataModel/IClonableNamedObjectsFactory.h"
#include "DataModel/IConstDynamicObjectsDictionary.h"
#include "DataModel/IConstObjectInfo.h"
#include "DataModel/IConstParamInfo.h"
#include "DataModel/IConstStringInfo.h"
#include "DataModel/IDataModelPersistencyPolicy.h"
#include "DataModel/IIterator.h"
#include "DataModel/IValueSerializable.h"
#include "DataModel/ModelInterfaceIDs.h"
#include "DataModel/TIConstCaptureObject.h"
#include "Runtime/IDynamicObject.h"
#include "Serialization/CEmptyDataObject.h"
#include "Serialization/CReadDataStreamAttribute.h"
#include "Serialization/CWriteDataStreamAttribute.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"

#include <memory>
#include <type_traits>

namespace Corvel::DataModel {

namespace {

namespace IDs = ModelInterfaceIDs;
using Runtime::IClonableNamedObjectsFactory;
using IConstCaptureParam = TIConstCaptureObject<double, Objects::IConstParamInfo>;
using ICaptureParam = TICaptureObject<double, Objects::IConstParamInfo>;
using ICaptureString = TICaptureObject<const char*, Objects::IConstStringInfo>;
using NameIterator = Containers::IConstValueIterator<const char*>;

// An accessor made by a metadata set, given back to the set when it goes.
template <class T>
class CItemAccessor
{
public:
    CItemAccessor(const IClonableNamedObjectsFactory& metadata, const char* name, const char* interfaceID)
        : m_Metadata(metadata)
        , m_InterfaceID(interfaceID)
        , m_pItem(static_cast<T*>(metadata.CreateObject(name, interfaceID, nullptr)))
    {
    }
    ~CItemAccessor()
    {
        if (m_pItem != nullptr && !m_Metadata.DestroyObject(const_cast<std::remove_const_t<T>*>(m_pItem), m_InterfaceID))
            delete m_pItem;
    }
    CItemAccessor(const CItemAccessor&) = delete;
    CItemAccessor& operator=(const CItemAccessor&) = delete;

    T* Get() const { return m_pItem; }

private:
    const IClonableNamedObjectsFactory& m_Metadata;
    const char* m_InterfaceID;
    T* m_pItem;
};

const Containers::IConstNamedAttributes* ContextOf(const Serialization::IWriteDataStream& stream)
{
    return stream.GetContext();
}

const Containers::IConstNamedAttributes* ContextOf(const Serialization::IReadDataStream& stream)
{
    return stream.GetContext();
}

bool ReadParamItem(const IConstObjectInfo& info, const char* name, double& value)
{
    const IClonableNamedObjectsFactory* metadata = info.GetMetadata();
    if (metadata == nullptr)
        return false;
    CItemAccessor<IConstCaptureParam> item(*metadata, name, IDs::kConstParam);
    if (item.Get() == nullptr)
        return false;
    value = item.Get()->GetValue();
    return true;
}

bool SaveMetadata(Serialization::IWriteDataStream& stream, const char* name, const IConstObjectInfo* info,
                  const IDataModelPersistencyPolicy* policy, const Containers::IConstNamedAttributes* context);
bool LoadMetadata(const Serialization::IReadDataStream& stream, const char* name, const IConstObjectInfo* info,
                  const IDataModelPersistencyPolicy* policy, const Containers::IConstNamedAttributes* context);

// Writes the metadata items of one set, each after its own metadata entry.
class CMetaDataValueSerializer : public Serialization::ISerialize
{
public:
    CMetaDataValueSerializer(const IClonableNamedObjectsFactory& metadata, const IDataModelPersistencyPolicy* policy,
                             const Containers::IConstNamedAttributes* context)
        : m_Metadata(metadata), m_pPolicy(policy), m_pContext(context)
    {
    }

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        std::unique_ptr<NameIterator> names(m_Metadata.NewNameIterator());
        if (!names)
            return true;
        const Containers::IConstNamedAttributes* context = m_pContext;
        bool result = true;
        for (names->First(); !names->IsEnd(); names->Next())
        {
            const char* name = names->GetCurrent();
            if (m_pPolicy != nullptr && !m_pPolicy->CanSaveMetadataItem(context, &m_Metadata, name))
                continue;
            CItemAccessor<Serialization::IValueSerializable> value(m_Metadata, name, IDs::kValueSerializable);
            if (value.Get() == nullptr)
                continue;
            CItemAccessor<const IConstObjectInfo> info(m_Metadata, name, IDs::kConstObjectInfo);
            if (!SaveMetadata(stream, name, info.Get(), m_pPolicy, context))
                continue;
            Serialization::CWriteDataStreamAttribute holder(&stream, name);
            result = value.Get()->Serialize(holder) && result;
        }
        return result;
    }

    // Whether a nested entry is due: some item passes the policy and can be written.
    bool HasItemToWrite() const
    {
        const Containers::IConstNamedAttributes* context = m_pContext;
        std::unique_ptr<NameIterator> names(m_Metadata.NewNameIterator());
        if (!names)
            return false;
        for (names->First(); !names->IsEnd(); names->Next())
        {
            const char* name = names->GetCurrent();
            if (m_pPolicy != nullptr && !m_pPolicy->CanSaveMetadataItem(context, &m_Metadata, name))
                continue;
            CItemAccessor<Serialization::IValueSerializable> value(m_Metadata, name, IDs::kValueSerializable);
            if (value.Get() == nullptr)
                continue;
            if (m_pPolicy == nullptr)
                return true;
            CItemAccessor<const IConstObjectInfo> info(m_Metadata, name, IDs::kConstObjectInfo);
            if (m_pPolicy->CanSaveObject(context, info.Get()))
                return true;
        }
        return false;
    }

private:
    const IClonableNamedObjectsFactory& m_Metadata;
    const IDataModelPersistencyPolicy* m_pPolicy;
    // The operation's context: nested entries need not carry it.
    const Containers::IConstNamedAttributes* m_pContext;
};

// Reads the metadata items of one set back, each after its own metadata entry.
class CMetaDataValueDeserializer : public Serialization::IDeSerialize
{
public:
    CMetaDataValueDeserializer(const IClonableNamedObjectsFactory& metadata, const IDataModelPersistencyPolicy* policy,
                               const Containers::IConstNamedAttributes* context)
        : m_Metadata(metadata), m_pPolicy(policy), m_pContext(context)
    {
    }

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        m_Ran = true;
        std::unique_ptr<NameIterator> names(m_Metadata.NewNameIterator());
        if (!names)
            return true;
        const Containers::IConstNamedAttributes* context = m_pContext;
        bool result = true;
        for (names->First(); !names->IsEnd(); names->Next())
        {
            const char* name = names->GetCurrent();
            if (m_pPolicy != nullptr && !m_pPolicy->CanLoadMetadataItem(context, &m_Metadata, name))
                continue;
            CItemAccessor<Serialization::IValueDeSerialize> value(m_Metadata, name, IDs::kValueDeSerialize);
            if (value.Get() == nullptr)
                continue;
            CItemAccessor<const IConstObjectInfo> info(m_Metadata, name, IDs::kConstObjectInfo);
            if (!LoadMetadata(stream, name, info.Get(), m_pPolicy, context))
                continue;
            Serialization::CReadDataStreamAttribute holder(&stream, name);
            result = value.Get()->DeSerialize(holder) && result;
        }
        return result;
    }

    bool HasItemToRead() const
    {
        const Containers::IConstNamedAttributes* context = m_pContext;
        std::unique_ptr<NameIterator> names(m_Metadata.NewNameIterator());
        if (!names)
            return false;
        for (names->First(); !names->IsEnd(); names->Next())
        {
            const char* name = names->GetCurrent();
            if (m_pPolicy != nullptr && !m_pPolicy->CanLoadMetadataItem(context, &m_Metadata, name))
                continue;
            CItemAccessor<Serialization::IValueDeSerialize> value(m_Metadata, name, IDs::kValueDeSerialize);
            if (value.Get() != nullptr)
                return true;
        }
        return false;
    }

    bool HasRun() const { return m_Ran; }

private:
    const IClonableNamedObjectsFactory& m_Metadata;
    const IDataModelPersistencyPolicy* m_pPolicy;
    const Containers::IConstNamedAttributes* m_pContext;
    bool m_Ran = false;
};

Core::CCharString MetaEntryName(const char* name)
{
    Core::CCharString entry(name);
    entry.Append(".meta");
    return entry;
}

bool SaveMetadata(Serialization::IWriteDataStream& stream, const char* name, const IConstObjectInfo* info,
                  const IDataModelPersistencyPolicy* policy, const Containers::IConstNamedAttributes* context)
{
    const IClonableNamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
    if (metadata == nullptr)
        return true;
    CMetaDataValueSerializer serializer(*metadata, policy, context);
    if (serializer.HasItemToWrite())
        stream.WriteObject(MetaEntryName(name).GetBuffer(), serializer);
    return policy == nullptr || policy->CanSaveObject(context, info);
}

bool LoadMetadata(const Serialization::IReadDataStream& stream, const char* name, const IConstObjectInfo* info,
                  const IDataModelPersistencyPolicy* policy, const Containers::IConstNamedAttributes* context)
{
    const IClonableNamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
    if (metadata == nullptr)
        return true;
    CMetaDataValueDeserializer deserializer(*metadata, policy, context);
    if (deserializer.HasItemToRead())
    {
        stream.ReadObject(MetaEntryName(name).GetBuffer(), deserializer);
        if (!deserializer.HasRun() && !stream.IsPartial())
        {
            // A complete document without the entry: every item finds its value missing
            // and returns to its default.
            Serialization::CEmptyDataObject empty(false, stream.GetContext());
            deserializer.DeSerialize(empty);
        }
    }
    return policy == nullptr || policy->CanLoadObject(context, info);
}

template <class Iterator>
bool LoadPass(const Serialization::IReadDataStream& stream, Iterator& objects, NameIterator& names,
              const IDataModelPersistencyPolicy* policy, bool priorityPass)
{
    bool result = true;
    objects.First();
    names.First();
    for (; !objects.IsEnd() && !names.IsEnd(); objects.Next(), names.Next())
    {
        Runtime::IDynamicObject& object = objects.Get();
        double priority = 0.0;
        const auto* info = static_cast<const IConstObjectInfo*>(object.GetInterface(IDs::kConstObjectInfo));
        const bool hasPriority = info != nullptr && ReadParamItem(*info, "persistence_priority", priority)
                                 && priority > 0.0;
        if (hasPriority == priorityPass)
            result = LoadObject(stream, names.GetCurrent(), object, policy) && result;
    }
    return result;
}

} // namespace

bool SaveObjectMetadata(Serialization::IWriteDataStream& stream, const char* name, const IConstObjectInfo* info,
                        const IDataModelPersistencyPolicy* policy)
{
    return SaveMetadata(stream, name, info, policy, ContextOf(stream));
}

bool LoadObjectMetadata(const Serialization::IReadDataStream& stream, const char* name,
                        const IConstObjectInfo* info, const IDataModelPersistencyPolicy* policy)
{
    return LoadMetadata(stream, name, info, policy, ContextOf(stream));
}

bool SaveObject(Serialization::IWriteDataStream& stream, const char* name, const Runtime::IDynamicObject& object,
                const IDataModelPersistencyPolicy* policy)
{
    const auto* value = static_cast<const Serialization::IValueSerialize*>(object.GetInterface(IDs::kValueSerialize));
    if (value == nullptr)
        return false;
    const auto* info = static_cast<const IConstObjectInfo*>(object.GetInterface(IDs::kConstObjectInfo));
    if (!SaveObjectMetadata(stream, name, info, policy))
        return true;
    Serialization::CWriteDataStreamAttribute holder(&stream, name);
    return value->Serialize(holder);
}

bool LoadObject(const Serialization::IReadDataStream& stream, const char* name, Runtime::IDynamicObject& object,
                const IDataModelPersistencyPolicy* policy)
{
    auto* value = static_cast<Serialization::IValueDeSerialize*>(object.GetInterface(IDs::kValueDeSerialize));
    if (value == nullptr)
        return false;
    const auto* info = static_cast<const IConstObjectInfo*>(object.GetInterface(IDs::kConstObjectInfo));
    if (!LoadObjectMetadata(stream, name, info, policy))
        return true;
    Serialization::CReadDataStreamAttribute holder(&stream, name);
    return value->DeSerialize(holder);
}

bool SaveObjects(Serialization::IWriteDataStream& stream, const Runtime::IConstDynamicObjectsDictionary& objects,
                 const IDataModelPersistencyPolicy* policy)
{
    std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> iterator(objects.NewConstIterator());
    std::unique_ptr<NameIterator> names(objects.NewNameIterator());
    if (!iterator || !names)
        return true;
    bool result = true;
    iterator->First();
    names->First();
    for (; !iterator->IsEnd() && !names->IsEnd(); iterator->Next(), names->Next())
        result = SaveObject(stream, names->GetCurrent(), iterator->Get(), policy) && result;
    return result;
}

bool LoadObjects(const Serialization::IReadDataStream& stream, const Runtime::IConstDynamicObjectsDictionary& objects,
                 const IDataModelPersistencyPolicy* policy)
{
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> iterator(objects.NewIterator());
    std::unique_ptr<NameIterator> names(objects.NewNameIterator());
    if (!iterator || !names)
        return true;
    const bool first = LoadPass(stream, *iterator, *names, policy, true);
    const bool second = LoadPass(stream, *iterator, *names, policy, false);
    return first && second;
}

bool IsObjectPersistent(const IConstObjectInfo& info)
{
    double persistent = 1.0;
    return !ReadParamItem(info, "persistent", persistent) || persistent != 0.0;
}

bool IsObjectReference(const IConstObjectInfo& info)
{
    double reference = 0.0;
    return ReadParamItem(info, "is_reference", reference) && reference > 0.0;
}

bool IsObjectReadOnly(const IConstObjectInfo& info)
{
    double readOnly = 0.0;
    return ReadParamItem(info, "read_only", readOnly) && readOnly > 0.0;
}

TICaptureObject<double, Objects::IConstParamInfo>* GetLockedMetadataParam(
    const Runtime::IClonableNamedObjectsFactory* metadata)
{
    if (metadata == nullptr)
        return nullptr;
    return static_cast<ICaptureParam*>(metadata->CreateObject("locked", IDs::kParam, nullptr));
}

const char* GetObjectTypeInfo(const Runtime::IDynamicObject& object)
{
    static const char* const kKinds[] = {IDs::kConstParam,   IDs::kConstString,         IDs::kConstCurve,
                                         IDs::kConstSurface, IDs::kConstCustomProperty, IDs::kConstObjectsGroup};
    for (const char* id : kKinds)
    {
        if (object.GetInterface(id) != nullptr)
            return id;
    }
    return nullptr;
}

bool ResetObjectToDefault(Runtime::IDynamicObject& object)
{
    bool found = false;
    if (auto* param = static_cast<ICaptureParam*>(object.GetInterface(IDs::kParam)))
    {
        param->SetValue(param->GetInfo().GetDefaultValue());
        found = true;
    }
    if (auto* text = static_cast<ICaptureString*>(object.GetInterface(IDs::kString)))
    {
        text->SetValue(text->GetInfo().GetDefaultText());
        found = true;
    }
    if (auto* curve = static_cast<Objects::ICaptureCurve*>(object.GetInterface(IDs::kCurve)))
    {
        curve->SetValue(curve->GetInfo().GetDefaultFunction());
        found = true;
    }
    if (auto* surface = static_cast<Objects::ICaptureSurface*>(object.GetInterface(IDs::kSurface)))
    {
        surface->SetValue(surface->GetInfo().GetDefaultFunction());
        found = true;
    }
    if (auto* property = static_cast<Objects::ICaptureCustomProperty*>(object.GetInterface(IDs::kCustomProperty)))
    {
        property->SetValue(property->GetInfo().GetDefaultValue());
        found = true;
    }
    return found;
}

} // namespace Corvel::DataModel

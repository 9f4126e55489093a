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

Core::CCharString MetaEntryName(const char* name)
{
    Core::CCharString entry(name);
    entry.Append(".meta");
    return entry;
}

class CMetaDataValueSerializer;
class CMetaDataValueDeserializer;

// What saving moves and asks the policy, for the code shared with loading.
struct CWriteDirection
{
    using Stream = Serialization::IWriteDataStream;
    using Items = CMetaDataValueSerializer;
    using ItemValue = Serialization::IValueSerializable;
    using ObjectValue = const Serialization::IValueSerialize;
    using Holder = Serialization::CWriteDataStreamAttribute;
    static constexpr const char* kItemValueID = IDs::kValueSerializable;
    static constexpr const char* kObjectValueID = IDs::kValueSerialize;
    // An item makes its set's entry due only if the policy would also save its object.
    static constexpr bool kItemNeedsObjectPermission = true;

    static bool CanTakeItem(const IDataModelPersistencyPolicy& policy, const Containers::IConstNamedAttributes* context,
                            const IClonableNamedObjectsFactory& metadata, const char* name)
    {
        return policy.CanSaveMetadataItem(context, &metadata, name);
    }
    static bool CanTakeObject(const IDataModelPersistencyPolicy& policy,
                              const Containers::IConstNamedAttributes* context, const IConstObjectInfo* info)
    {
        return policy.CanSaveObject(context, info);
    }
    template <class Value>
    static bool TransferValue(Value& value, Holder& holder)
    {
        return value.Serialize(holder);
    }
    template <class ItemsT>
    static void TransferEntry(Stream& stream, const char* entry, ItemsT& items)
    {
        stream.WriteObject(entry, items);
    }
};

// What loading moves and asks the policy.
struct CReadDirection
{
    using Stream = const Serialization::IReadDataStream;
    using Items = CMetaDataValueDeserializer;
    using ItemValue = Serialization::IValueDeSerialize;
    using ObjectValue = Serialization::IValueDeSerialize;
    using Holder = Serialization::CReadDataStreamAttribute;
    static constexpr const char* kItemValueID = IDs::kValueDeSerialize;
    static constexpr const char* kObjectValueID = IDs::kValueDeSerialize;
    static constexpr bool kItemNeedsObjectPermission = false;

    static bool CanTakeItem(const IDataModelPersistencyPolicy& policy, const Containers::IConstNamedAttributes* context,
                            const IClonableNamedObjectsFactory& metadata, const char* name)
    {
        return policy.CanLoadMetadataItem(context, &metadata, name);
    }
    static bool CanTakeObject(const IDataModelPersistencyPolicy& policy,
                              const Containers::IConstNamedAttributes* context, const IConstObjectInfo* info)
    {
        return policy.CanLoadObject(context, info);
    }
    template <class Value>
    static bool TransferValue(Value& value, Holder& holder)
    {
        return value.DeSerialize(holder);
    }
    template <class ItemsT>
    static void TransferEntry(Stream& stream, const char* entry, ItemsT& items)
    {
        stream.ReadObject(entry, items);
        if (!items.HasRun() && !stream.IsPartial())
        {
            // A complete document without the entry: every item finds its value missing
            // and returns to its default.
            Serialization::CEmptyDataObject empty(false, stream.GetContext());
            items.DeSerialize(empty);
        }
    }
};

// Saves or loads the metadata of one object as a nested entry, then tells
// whether the policy lets the object itself through.
template <class Direction>
bool TransferMetadata(typename Direction::Stream& stream, const char* name, const IConstObjectInfo* info,
                      const IDataModelPersistencyPolicy* policy, const Containers::IConstNamedAttributes* context);

// The metadata items of one set, each moved after its own metadata entry.
template <class Direction>
class TMetaDataItems
{
public:
    TMetaDataItems(const IClonableNamedObjectsFactory& metadata, const IDataModelPersistencyPolicy* policy,
                   const Containers::IConstNamedAttributes* context)
        : m_Metadata(metadata), m_pPolicy(policy), m_pContext(context)
    {
    }

    // Whether a nested entry is due: some item passes the policy and has a value to move.
    bool HasItemToTransfer() const
    {
        bool due = false;
        ForEachItem([&](const char* name, typename Direction::ItemValue&) {
            if constexpr (Direction::kItemNeedsObjectPermission)
            {
                if (m_pPolicy != nullptr)
                {
                    CItemAccessor<const IConstObjectInfo> info(m_Metadata, name, IDs::kConstObjectInfo);
                    due = Direction::CanTakeObject(*m_pPolicy, m_pContext, info.Get());
                    return !due;
                }
            }
            due = true;
            return false;
        });
        return due;
    }

protected:
    bool TransferItems(typename Direction::Stream& stream) const
    {
        bool result = true;
        ForEachItem([&](const char* name, typename Direction::ItemValue& value) {
            CItemAccessor<const IConstObjectInfo> info(m_Metadata, name, IDs::kConstObjectInfo);
            if (TransferMetadata<Direction>(stream, name, info.Get(), m_pPolicy, m_pContext))
            {
                typename Direction::Holder holder(&stream, name);
                result = Direction::TransferValue(value, holder) && result;
            }
            return true;
        });
        return result;
    }

private:
    // Calls visit(name, value) for every item the policy lets through that has a
    // value face, while visit returns true.
    template <class Visit>
    void ForEachItem(Visit&& visit) const
    {
        std::unique_ptr<NameIterator> names(m_Metadata.NewNameIterator());
        if (!names)
            return;
        for (names->First(); !names->IsEnd(); names->Next())
        {
            const char* name = names->GetCurrent();
            if (m_pPolicy != nullptr && !Direction::CanTakeItem(*m_pPolicy, m_pContext, m_Metadata, name))
                continue;
            CItemAccessor<typename Direction::ItemValue> value(m_Metadata, name, Direction::kItemValueID);
            if (value.Get() == nullptr)
                continue;
            if (!visit(name, *value.Get()))
                return;
        }
    }

    const IClonableNamedObjectsFactory& m_Metadata;
    const IDataModelPersistencyPolicy* m_pPolicy;
    // The operation's context: nested entries need not carry it.
    const Containers::IConstNamedAttributes* m_pContext;
};

class CMetaDataValueSerializer : public Serialization::ISerialize, public TMetaDataItems<CWriteDirection>
{
public:
    using TMetaDataItems::TMetaDataItems;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return TransferItems(stream);
    }
};

class CMetaDataValueDeserializer : public Serialization::IDeSerialize, public TMetaDataItems<CReadDirection>
{
public:
    using TMetaDataItems::TMetaDataItems;

    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        m_Ran = true;
        return TransferItems(stream);
    }

    bool HasRun() const { return m_Ran; }

private:
    bool m_Ran = false;
};

template <class Direction>
bool TransferMetadata(typename Direction::Stream& stream, const char* name, const IConstObjectInfo* info,
                      const IDataModelPersistencyPolicy* policy, const Containers::IConstNamedAttributes* context)
{
    const IClonableNamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
    if (metadata == nullptr)
        return true;
    typename Direction::Items items(*metadata, policy, context);
    if (items.HasItemToTransfer())
        Direction::TransferEntry(stream, MetaEntryName(name).GetBuffer(), items);
    return policy == nullptr || Direction::CanTakeObject(*policy, context, info);
}

template <class Direction, class Object>
bool TransferObject(typename Direction::Stream& stream, const char* name, Object& object,
                    const IDataModelPersistencyPolicy* policy)
{
    auto* value = static_cast<typename Direction::ObjectValue*>(object.GetInterface(Direction::kObjectValueID));
    if (value == nullptr)
        return false;
    const auto* info = static_cast<const IConstObjectInfo*>(object.GetInterface(IDs::kConstObjectInfo));
    if (!TransferMetadata<Direction>(stream, name, info, policy, stream.GetContext()))
        return true;
    typename Direction::Holder holder(&stream, name);
    return Direction::TransferValue(*value, holder);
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
    return TransferMetadata<CWriteDirection>(stream, name, info, policy, stream.GetContext());
}

bool LoadObjectMetadata(const Serialization::IReadDataStream& stream, const char* name,
                        const IConstObjectInfo* info, const IDataModelPersistencyPolicy* policy)
{
    return TransferMetadata<CReadDirection>(stream, name, info, policy, stream.GetContext());
}

bool SaveObject(Serialization::IWriteDataStream& stream, const char* name, const Runtime::IDynamicObject& object,
                const IDataModelPersistencyPolicy* policy)
{
    return TransferObject<CWriteDirection>(stream, name, object, policy);
}

bool LoadObject(const Serialization::IReadDataStream& stream, const char* name, Runtime::IDynamicObject& object,
                const IDataModelPersistencyPolicy* policy)
{
    return TransferObject<CReadDirection>(stream, name, object, policy);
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

bool ReadObjectMetadataValue(const IConstObjectInfo& info, const char* name, double& value)
{
    return ReadParamItem(info, name, value);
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

bool IsObjectLocked(const IConstObjectInfo& info)
{
    double locked = 0.0;
    return ReadParamItem(info, "locked", locked) && locked != 0.0;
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

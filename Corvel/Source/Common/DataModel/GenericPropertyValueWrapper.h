#pragma once

#include <cstring>
#include <new>

#include "Core/IRefCountItem.h"
#include "Core/MTRefCountItem.h"
#include "Core/OwnedPtr.h"
#include "DataModel/IDynamicPropertyValue.h"
#include "Math/IBinaryFunction.h"
#include "Math/IFunction.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/CTypeDeSerializerTester.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TRuntimeDeSerializer.h"

namespace Corvel::DataModel::Objects {

template <class F>
struct TGenericPropertyValueClass;

template <>
struct TGenericPropertyValueClass<Math::IFunction>
{
    static constexpr const char* kClassID = "{60E838D9-DCCA-411A-ACB4-8467D45379C0}";
};

template <>
struct TGenericPropertyValueClass<Math::IBinaryFunction>
{
    static constexpr const char* kClassID = "{07CCE9DC-E06A-43B9-B552-9D297CC5ED98}";
};

// A custom-property value holding a function object F (IFunction or IBinaryFunction).
// Clones share the function through an atomically counted item, so they may live on
// different threads; the function is never changed once wrapped, and two values are
// equal only when they share the item. The value is empty when it holds no item.
template <class F>
class GenericPropertyValueWrapper : public IDynamicPropertyValue
{
public:
    static constexpr const char* kClassID = TGenericPropertyValueClass<F>::kClassID;
    using Item = Core::IRefCountItem<F&>;

    GenericPropertyValueWrapper() = default;

    // Takes over the function; null gives an empty value, as does running out of
    // memory (the function is then destroyed).
    explicit GenericPropertyValueWrapper(F* function) { m_pItem = NewItem(function); }

    GenericPropertyValueWrapper(const GenericPropertyValueWrapper&) = delete;
    GenericPropertyValueWrapper& operator=(const GenericPropertyValueWrapper&) = delete;

    ~GenericPropertyValueWrapper() override
    {
        if (m_pItem != nullptr)
            m_pItem->Release();
    }

    // The wrapper for its own class identifier, the function for F's interface
    // identifier (null when empty), null otherwise.
    const void* GetInterface(const char* interfaceID) const override
    {
        return const_cast<GenericPropertyValueWrapper*>(this)->GetInterface(interfaceID);
    }

    void* GetInterface(const char* interfaceID) override
    {
        if (interfaceID == nullptr)
            return nullptr;
        if (std::strcmp(interfaceID, kClassID) == 0)
            return this;
        if (std::strcmp(interfaceID, Runtime::TTypeInfo<F>::GetID()) == 0)
            return m_pItem != nullptr ? static_cast<void*>(&m_pItem->Get()) : nullptr;
        return nullptr;
    }

    // Shares the item: one more reference, no copy of the function.
    IDynamicPropertyValue* Clone() const override
    {
        auto* clone = new (std::nothrow) GenericPropertyValueWrapper();
        if (clone != nullptr && m_pItem != nullptr)
        {
            m_pItem->AddRef();
            clone->m_pItem = m_pItem;
        }
        return clone;
    }

    bool Equals(const IDynamicPropertyValue& other) const override
    {
        const auto* wrapper = static_cast<const GenericPropertyValueWrapper*>(other.GetInterface(kClassID));
        return wrapper != nullptr && wrapper->m_pItem == m_pItem;
    }

    const char* GetTypeID() const override { return kClassID; }

    // The entry "object": the function's type and content, or a null marker.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const Serialization::CTypeSerializer writer(m_pItem != nullptr ? &m_pItem->Get() : nullptr);
        return stream.WriteObject("object", writer);
    }

    // A stored type creates a new function through the runtime object factory; an
    // incremental entry without a type is read into a copy of the current function.
    // The result gets an item of its own: functions shared with clones never change.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Serialization::CTypeDeSerializerTester probe;
        const bool present = stream.ReadObject("object", probe) && probe.visited;
        // An incremental stream that does not mention the value leaves it alone.
        if (!present && stream.IsPartial())
            return true;

        F* start = nullptr;
        const bool markedNull = probe.isNullPresent && probe.isNullValue;
        if (present && probe.partial && !markedNull && !probe.typePresent && m_pItem != nullptr)
        {
            start = m_pItem->Get().Clone();
            if (start == nullptr)
                return false;
        }

        F* result = start;
        Serialization::TRuntimeDeSerializer<F> reader(&result);
        const bool read = stream.ReadObject("object", reader);
        if (!read && !stream.IsPartial())
        {
            if (result != start)
                delete result;
            result = nullptr;
        }
        if (start != nullptr && start != result)
            delete start;

        Item* previous = m_pItem;
        m_pItem = NewItem(result);
        if (previous != nullptr)
            previous->Release();
        return read && (result == nullptr || m_pItem != nullptr);
    }

private:
    using MTItem = Core::MTRefCountItem<F&, Core::OwnedPtr<F>>;

    static Item* NewItem(F* function)
    {
        if (function == nullptr)
            return nullptr;
        Item* item = new (std::nothrow) MTItem(function);
        if (item == nullptr)
            delete function;
        return item;
    }

    Item* m_pItem = nullptr;
};

} // namespace Corvel::DataModel::Objects

namespace Corvel::Runtime {

template <class F>
struct TTypeInfo<DataModel::Objects::GenericPropertyValueWrapper<F>>
{
    static const char* GetID() { return DataModel::Objects::GenericPropertyValueWrapper<F>::kClassID; }
    static const char* GetName() { return "DataModel::Objects::GenericPropertyValueWrapper"; }
};

} // namespace Corvel::Runtime

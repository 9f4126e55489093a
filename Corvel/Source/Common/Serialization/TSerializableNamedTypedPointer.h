#pragma once

#include "Core/CCharString.h"
#include "Core/OwnedPtr.h"
#include "Core/RefCountItem.h"
#include "Core/TIArgCommand.h"
#include "Serialization/CTypeSerializer.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerializable.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TRuntimeDeSerializer.h"

#include <new>
#include <type_traits>
#include <utility>

namespace Corvel::Serialization {

// A name and a runtime-typed object stored as "name" and the nested entry "value"
// (class identifier and content). Copies share the object and the initializer,
// each through a reference-counted holder; reading an object of another class
// gives this element a holder of its own, so the copies then hold different
// objects. A null holder stands for a holder of nothing: an element that holds
// nothing allocates nothing.
template <class T>
class TSerializableNamedTypedPointer : public virtual ISerializable
{
public:
    using Initializer = Core::TIArgCommand<T*>;
    using ValueHolder = Core::RefCountItem<T*, Core::OwnedPtr<T>>;
    using InitializerHolder = Core::RefCountItem<Initializer*, Core::OwnedPtr<Initializer>>;

    TSerializableNamedTypedPointer() = default;
    // Takes ownership of the object and of the initializer.
    TSerializableNamedTypedPointer(const char* name, T* object, Initializer* initializer = nullptr)
        : m_Name(name)
    {
        SetValue(object);
        SetInitializer(initializer);
    }
    TSerializableNamedTypedPointer(const TSerializableNamedTypedPointer& other)
        : m_Name(other.m_Name)
        , m_pValue(Share(other.m_pValue))
        , m_pInitializer(Share(other.m_pInitializer))
    {
    }
    TSerializableNamedTypedPointer(TSerializableNamedTypedPointer&& other) noexcept
        : m_pValue(std::exchange(other.m_pValue, nullptr))
        , m_pInitializer(std::exchange(other.m_pInitializer, nullptr))
    {
        m_Name.AdoptBuffer(other.m_Name.Detach());
    }
    TSerializableNamedTypedPointer& operator=(const TSerializableNamedTypedPointer& other)
    {
        if (this != &other) {
            m_Name = other.m_Name;
            Replace(m_pValue, Share(other.m_pValue));
            Replace(m_pInitializer, Share(other.m_pInitializer));
        }
        return *this;
    }
    TSerializableNamedTypedPointer& operator=(TSerializableNamedTypedPointer&& other) noexcept
    {
        if (this != &other) {
            m_Name.AdoptBuffer(other.m_Name.Detach());
            Replace(m_pValue, std::exchange(other.m_pValue, nullptr));
            Replace(m_pInitializer, std::exchange(other.m_pInitializer, nullptr));
        }
        return *this;
    }
    ~TSerializableNamedTypedPointer() override
    {
        Replace(m_pValue, nullptr);
        Replace(m_pInitializer, nullptr);
    }

    const char* GetName() const { return m_Name.GetString(); }
    void SetName(const char* name) { m_Name = name; }

    T* GetValue() const { return m_pValue != nullptr ? m_pValue->Get() : nullptr; }
    // Takes ownership; copies that shared the previous object keep it.
    void SetValue(T* object)
    {
        if (object != GetValue())
            Replace(m_pValue, MakeHolder<ValueHolder>(object));
    }

    Initializer* GetInitializer() const { return m_pInitializer != nullptr ? m_pInitializer->Get() : nullptr; }
    // Takes ownership; runs on every object created while this element is read.
    void SetInitializer(Initializer* initializer)
    {
        if (initializer != GetInitializer())
            Replace(m_pInitializer, MakeHolder<InitializerHolder>(initializer));
    }

    bool Serialize(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_Name.GetString());
        const bool valueWritten = stream.WriteObject("value", CTypeSerializer(GetValue()));
        return nameWritten && valueWritten;
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        char* text = nullptr;
        const bool nameRead = stream.ReadString("name", text);
        if (nameRead)
            m_Name.AdoptBuffer(text);

        T* const held = GetValue();
        T* object = held;
        TRuntimeDeSerializer<T> reader(&object, GetInitializer());
        const bool valueRead = stream.ReadObject("value", reader);
        if (!valueRead && !stream.IsPartial()) {
            if (object != held)
                delete object;
            object = nullptr;
        }
        SetValue(object);
        return (nameRead && valueRead) || stream.IsPartial();
    }

private:
    template <class Holder>
    static Holder* Share(Holder* holder)
    {
        if (holder != nullptr)
            holder->AddRef();
        return holder;
    }

    template <class Holder>
    static void Replace(Holder*& slot, std::type_identity_t<Holder*> holder)
    {
        Holder* previous = slot;
        slot = holder;
        if (previous != nullptr)
            previous->Release();
    }

    // Out of memory the object is dropped rather than leaked.
    template <class Holder, class Object>
    static Holder* MakeHolder(Object* object)
    {
        if (object == nullptr)
            return nullptr;
        Holder* holder = new (std::nothrow) Holder(object);
        if (holder == nullptr)
            delete object;
        return holder;
    }

    Core::CCharString m_Name;
    ValueHolder* m_pValue = nullptr;
    InitializerHolder* m_pInitializer = nullptr;
};

} // namespace Corvel::Serialization

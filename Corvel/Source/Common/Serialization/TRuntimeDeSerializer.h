#pragma once

#include "Core/CCharString.h"
#include "Core/TIArgCommand.h"
#include "Runtime/CObjectsFactory.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/TypeContentName.h"

#include <cstring>

namespace Corvel::Serialization {

// Reads one pointer to a T whose class the data names ("isNull", "type" and the
// content written by CTypeSerializer), creating the object through the runtime
// object factory under TTypeInfo<T>'s interface identifier. The slot does not own
// its object: a replaced object is left to whoever owns it.
template <class T>
class TRuntimeDeSerializer : public virtual IDeSerialize
{
public:
    // Reads into its own slot, so that a vector of these yields one new object per
    // stored element. The choice survives copies: a copy reads into its own slot.
    TRuntimeDeSerializer() = default;

    // Reads into *target; null gives a deserializer that always fails. The
    // callback, when given, sees every object created, before its content is read.
    explicit TRuntimeDeSerializer(T** target, Core::TIArgCommand<T*>* callback = nullptr)
        : m_pTarget(target)
        , m_pCallback(callback)
        , m_bOwnSlot(false)
    {
    }

    // The object in the slot.
    T* Get() const
    {
        T* const* slot = m_bOwnSlot ? &m_pObject : m_pTarget;
        return slot != nullptr ? *slot : nullptr;
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        T** slot = m_bOwnSlot ? &m_pObject : m_pTarget;
        if (slot == nullptr)
            return false;

        bool isNull = false;
        if (stream.ReadBool("isNull", isNull)) {
            if (isNull) {
                *slot = nullptr;
                return true;
            }
        } else if (!stream.IsPartial()) {
            return false;
        }

        char* typeText = nullptr;
        if (!stream.ReadString("type", typeText)) {
            if (!stream.IsPartial() || *slot == nullptr)
                return false;
            return ReadContent(stream, (*slot)->GetTypeID(), **slot);
        }
        const Core::CCharString typeID(typeText, true);

        T* current = *slot;
        if (current != nullptr && IsSameType(current->GetTypeID(), typeID.GetString()))
            return ReadContent(stream, typeID.GetString(), *current);

        T* created = static_cast<T*>(Runtime::CreateObject(typeID.GetString(), Runtime::TTypeInfo<T>::GetID()));
        if (created != nullptr) {
            if (m_pCallback != nullptr)
                m_pCallback->Execute(created);
            if (!ReadContent(stream, typeID.GetString(), *created)) {
                delete created;
                created = nullptr;
            }
        }
        *slot = created;
        return created != nullptr;
    }

private:
    static bool IsSameType(const char* own, const char* stored)
    {
        return own != nullptr && std::strcmp(own, stored) == 0;
    }

    // The values sit under the encoded type name; older documents hold them
    // under the plain name "content".
    static bool ReadContent(const IReadDataStream& stream, const char* typeID, T& object)
    {
        const Core::CCharString contentName = MakeTypeContentName(typeID);
        if (!contentName.IsEmpty() && stream.ReadObject(contentName.GetString(), object))
            return true;
        return stream.ReadObject("content", object);
    }

    T** m_pTarget = nullptr;
    T* m_pObject = nullptr;
    Core::TIArgCommand<T*>* m_pCallback = nullptr;
    bool m_bOwnSlot = true;
};

} // namespace Corvel::Serialization

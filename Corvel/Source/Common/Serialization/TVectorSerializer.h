#pragma once

#include "Serialization/CItemNameBuilder.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/StreamValueAccess.h"
#include "Serialization/VectorAccess.h"

namespace Corvel::Serialization {

// Writes item-Count, then every element under item-i with the write of its kind.
// Every element is attempted; the result is the AND of all writes.
template <class Vector>
class TVectorSerializer : public virtual ISerialize
{
public:
    TVectorSerializer(const Vector* vector, const char* itemName)
        : m_pVector(vector)
        , m_ItemName(itemName)
    {
    }

    bool Serialize(IWriteDataStream& stream) const override
    {
        if (m_pVector == nullptr)
            return false;
        CItemNameBuilder names(m_ItemName);
        const std::int32_t count = GetVectorCount(*m_pVector);
        bool result = stream.WriteInt32(names.GetCountName(), count);
        for (std::int32_t i = 0; i < count; ++i)
            result = WriteStreamValue(stream, names.GetItemName(i), (*m_pVector)[i]) && result;
        return result;
    }

private:
    const Vector* m_pVector;
    const char* m_ItemName;
};

} // namespace Corvel::Serialization

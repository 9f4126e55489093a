#pragma once

#include "Serialization/CItemNameBuilder.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/StreamValueAccess.h"
#include "Serialization/VectorAccess.h"

namespace Corvel::Serialization {

// Reads item-i into every element of the vector at its current size. True when
// every element was read; otherwise the stream's partial flag.
template <class Vector>
class TVectorDeSerializer : public virtual IDeSerialize
{
public:
    TVectorDeSerializer(Vector* vector, const char* itemName)
        : m_pVector(vector)
        , m_ItemName(itemName)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        if (m_pVector == nullptr)
            return false;
        CItemNameBuilder names(m_ItemName);
        return ReadElements(stream, names, 0, GetVectorCount(*m_pVector)) || stream.IsPartial();
    }

protected:
    // Reads elements [first, last); true when all were read. Every one is attempted.
    bool ReadElements(const IReadDataStream& stream, CItemNameBuilder& names, std::int32_t first,
                      std::int32_t last)
    {
        bool result = true;
        for (std::int32_t i = first; i < last; ++i)
            result = ReadStreamValue(stream, names.GetItemName(i), (*m_pVector)[i]) && result;
        return result;
    }

    Vector* m_pVector;
    const char* m_ItemName;
};

} // namespace Corvel::Serialization

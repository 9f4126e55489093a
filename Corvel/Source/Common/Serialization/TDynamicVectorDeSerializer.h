#pragma once

#include "Serialization/TVectorDeSerializer.h"

#include <algorithm>

namespace Corvel::Serialization {

// Reads item-Count, resizes the vector to it, then reads the elements. Without a
// count a partial stream still reads the elements at the current size; both
// kinds of stream then report false.
template <class Vector>
class TDynamicVectorDeSerializer : public TVectorDeSerializer<Vector>
{
    using Base = TVectorDeSerializer<Vector>;

public:
    TDynamicVectorDeSerializer(Vector* vector, const char* itemName)
        : Base(vector, itemName)
    {
    }

    bool DeSerialize(const IReadDataStream& stream) override
    {
        if (this->m_pVector == nullptr)
            return false;
        try {
            return Read(stream);
        } catch (...) {
            return false;
        }
    }

private:
    bool Read(const IReadDataStream& stream)
    {
        Vector& vector = *this->m_pVector;
        CItemNameBuilder names(this->m_ItemName);
        std::int32_t count = 0;
        if (!stream.ReadInt32(names.GetCountName(), count)) {
            if (stream.IsPartial())
                this->ReadElements(stream, names, 0, GetVectorCount(vector));
            return false;
        }
        if (count < 0)
            return false;

        const std::int32_t oldCount = GetVectorCount(vector);
        if (count <= oldCount) {
            ResizeVector(vector, count);
            return this->ReadElements(stream, names, 0, count);
        }

        const bool result = this->ReadElements(stream, names, 0, oldCount);
        // The vector grows only as far as the stream backs it with elements, so a
        // forged count cannot claim memory the document does not hold. Every
        // legitimate stream, partial ones included, holds the elements it adds.
        std::int32_t size = oldCount;
        while (size < count) {
            const std::int64_t doubled = std::max<std::int64_t>(16, 2 * static_cast<std::int64_t>(size));
            const std::int32_t step = static_cast<std::int32_t>(std::min<std::int64_t>(count, doubled));
            ResizeVector(vector, step);
            for (std::int32_t i = size; i < step; ++i) {
                if (!ReadStreamValue(stream, names.GetItemName(i), vector[i])) {
                    ResizeVector(vector, i);
                    return false;
                }
            }
            size = step;
        }
        return result;
    }
};

} // namespace Corvel::Serialization

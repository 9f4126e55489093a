#pragma once

#include "Serialization/CItemNameBuilder.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/StreamValueAccess.h"

#include <cstdint>
#include <limits>

namespace Corvel::Serialization {

// Writes item-Count, then every element in list order under item-i. The result
// is the AND of all writes.
template <class List>
class TStdContainerSerializer : public virtual ISerialize
{
public:
    TStdContainerSerializer(const List* list, const char* itemName)
        : m_pList(list)
        , m_ItemName(itemName)
    {
    }

    bool Serialize(IWriteDataStream& stream) const override
    {
        if (m_pList == nullptr || m_pList->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
        CItemNameBuilder names(m_ItemName);
        bool result = stream.WriteInt32(names.GetCountName(), static_cast<std::int32_t>(m_pList->size()));
        std::int32_t index = 0;
        for (const auto& element : *m_pList)
            result = WriteStreamValue(stream, names.GetItemName(index++), element) && result;
        return result;
    }

private:
    const List* m_pList;
    const char* m_ItemName;
};

} // namespace Corvel::Serialization

#pragma once

#include "Core/CCharString.h"

#include <cstdint>

namespace Corvel::Serialization {

// Names of a collection's entries: the item name followed by "Count" for the
// count, by the element's decimal index for each element ("id" gives idCount,
// id0, id1, ...). One buffer is reused for every name of a collection; a
// returned name stays valid until the next call.
class CItemNameBuilder
{
public:
    explicit CItemNameBuilder(const char* itemName);
    CItemNameBuilder(const CItemNameBuilder&) = delete;
    CItemNameBuilder& operator=(const CItemNameBuilder&) = delete;

    const char* GetCountName();
    const char* GetItemName(std::int32_t index);

private:
    Core::CCharString m_Name;
    Core::CCharString m_Index;
    std::int32_t m_PrefixLength;
};

} // namespace Corvel::Serialization

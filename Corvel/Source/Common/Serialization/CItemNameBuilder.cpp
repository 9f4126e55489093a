#include "Serialization/CItemNameBuilder.h"

#include "Serialization/FormatValueToCharString.h"

namespace Corvel::Serialization {

CItemNameBuilder::CItemNameBuilder(const char* itemName)
    : m_Name(itemName)
{
    m_PrefixLength = m_Name.GetLength();
}

const char* CItemNameBuilder::GetCountName()
{
    m_Name.Truncate(m_PrefixLength, false);
    m_Name.Append("Count", false);
    return m_Name.GetString();
}

const char* CItemNameBuilder::GetItemName(std::int32_t index)
{
    m_Name.Truncate(m_PrefixLength, false);
    if (FormatValueToCharString(index, m_Index, false, false))
        m_Name.Append(m_Index, false);
    return m_Name.GetString();
}

} // namespace Corvel::Serialization

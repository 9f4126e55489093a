/*
 * Passes a list of parameter indexes through the container serializers, applying the count limit
 * fixed at construction only when reading.
 */
#include "Audio/PluginHost/Actions/CPluginParamsMap.h"

#include "Serialization/TStdContainerDeSerializer.h"
#include "Serialization/TStdContainerSerializer.h"

namespace Corvel::Audio::PluginHost
{

// 0 is kept as a limit of 0 and 12 as 12, while -1 and 5000 both give 4096.
CPluginParamsMap::CPluginParamsMap(std::int32_t parameterCount)
    : m_MaxCount(parameterCount >= 0 && parameterCount < kMaxItems ? parameterCount : kMaxItems)
{
}

bool CPluginParamsMap::Serialize(Serialization::IWriteDataStream& stream) const
{
    return Serialization::TStdContainerSerializer<std::list<std::int32_t>>(&m_Items, kItemName)
        .Serialize(stream);
}

bool CPluginParamsMap::DeSerialize(const Serialization::IReadDataStream& stream)
{
    Serialization::TStdContainerDeSerializer<std::int32_t, std::list<std::int32_t>> deserializer(&m_Items,
                                                                                                 kItemName);
    // Must come before DeSerialize, which runs under this limit.
    deserializer.SetMaxCount(m_MaxCount);
    return deserializer.DeSerialize(stream);
}

} // namespace Corvel::Audio::PluginHost

#pragma once

#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerialize.h"

#include <cstdint>
#include <list>

namespace Corvel::Audio::PluginHost
{

// The hosted parameter indexes of one slot's ties, in table order, as the slot menu copies
// them to the clipboard and pastes them back: "itemCount", then "item0", "item1", ...
class CPluginParamsMap : public virtual Serialization::ISerialize, public virtual Serialization::IDeSerialize
{
public:
    static constexpr const char* kObjectType = "PluginParamsMap";
    static constexpr const char* kItemName = "item";
    // A pasted map never holds more indexes; a document claiming more is refused.
    static constexpr std::int32_t kMaxItems = 4096;

    // A slot cannot tie more parameters than its plug-in has: reading holds the count to
    // the smaller of that and kMaxItems (negative: kMaxItems alone).
    explicit CPluginParamsMap(std::int32_t parameterCount = -1);

    std::list<std::int32_t>& GetItems() { return m_Items; }
    const std::list<std::int32_t>& GetItems() const { return m_Items; }
    std::int32_t GetMaxCount() const { return m_MaxCount; }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // A count above the limit fails and leaves the indexes as they were.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

private:
    std::list<std::int32_t> m_Items;
    std::int32_t m_MaxCount;
};

} // namespace Corvel::Audio::PluginHost

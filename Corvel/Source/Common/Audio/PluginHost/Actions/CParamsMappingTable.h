#pragma once

#include "DataModel/IDynamicPropertyValue.h"
#include "Runtime/TTypeInfo.h"

#include <cstdint>
#include <vector>

namespace Corvel::Audio::PluginHost {

// One tie of a mappable model parameter to a parameter of the plug-in in one slot.
// The model parameter's full range covers [min, max] of the plug-in parameter's
// normalised position.
struct PluginParamIndex
{
    std::int32_t pluginPropIndex = -1; // the slot's mapping index; -1 none
    std::int32_t paramIndex = -1;      // the parameter of that slot's plug-in; -1 none
    double min = 0.0;
    double max = 1.0;

    bool operator==(const PluginParamIndex& other) const = default;
};

// The ties of one mappable model parameter, in the order they were made.
class PluginParamIndexes
{
public:
    // A stored entry never holds more; a document claiming more is refused.
    static constexpr std::int32_t kMaxTies = 4096;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_Ties.size()); }
    const PluginParamIndex& operator[](std::int32_t index) const { return m_Ties[static_cast<std::size_t>(index)]; }
    PluginParamIndex& operator[](std::int32_t index) { return m_Ties[static_cast<std::size_t>(index)]; }
    bool IsEmpty() const { return m_Ties.empty(); }

    // Appends the pair with range 0 to 1 unless it is already held. True when the
    // entry holds the pair afterwards; false when the entry is full or memory ran out.
    bool AddTie(std::int32_t pluginPropIndex, std::int32_t paramIndex);
    // Appends the tie as it is, held pair or not; false when full or memory ran out.
    bool Append(const PluginParamIndex& tie);
    // Removes every tie of the pair, keeping the others in order; true when one went.
    bool RemoveTie(std::int32_t pluginPropIndex, std::int32_t paramIndex);
    // Removes every tie of the slot, keeping the others in order; true when one went.
    bool RemoveProperty(std::int32_t pluginPropIndex);

    bool operator==(const PluginParamIndexes& other) const = default;

private:
    std::vector<PluginParamIndex> m_Ties;
};

// Which plug-in parameters each mappable model parameter drives: entry k belongs to
// the k-th mapping parameter. Stored in states and presets as a custom property
// value; editors change a clone and write it back, the table takes no lock.
class CParamsMappingTable : public DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* kClassID = "{D0A22DA4-83B1-4dd4-A037-7509D066EE26}";
    // A table never holds more entries; a document claiming more is refused.
    static constexpr std::int32_t kMaxEntries = 4096;

    CParamsMappingTable() = default;
    CParamsMappingTable(const CParamsMappingTable&) = default;
    CParamsMappingTable& operator=(const CParamsMappingTable&) = default;
    ~CParamsMappingTable() override = default;

    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;
    IDynamicPropertyValue* Clone() const override;
    bool Equals(const IDynamicPropertyValue& other) const override;
    const char* GetTypeID() const override;
    // The object "map": "mCount" and "m0", "m1", ..., each holding "pCount" and
    // "p0", "p1", ... with "pluginPropIndex", "paramIndex", "min" and "max".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Lenient about what earlier versions wrote; a count beyond the caps fails and
    // leaves the table as it was.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_Entries.size()); }
    const PluginParamIndexes& operator[](std::int32_t index) const { return m_Entries[static_cast<std::size_t>(index)]; }
    PluginParamIndexes& operator[](std::int32_t index) { return m_Entries[static_cast<std::size_t>(index)]; }
    // Appends empty entries until there are count; never shrinks. False beyond
    // kMaxEntries or when memory ran out, the table then unchanged.
    bool EnsureCount(std::int32_t count);

private:
    std::vector<PluginParamIndexes> m_Entries;
};

} // namespace Corvel::Audio::PluginHost

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::PluginHost::CParamsMappingTable>
{
    static const char* GetID() { return Audio::PluginHost::CParamsMappingTable::kClassID; }
    static const char* GetName() { return "Audio::PluginHost::CParamsMappingTable"; }
};

} // namespace Corvel::Runtime

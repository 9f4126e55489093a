#include "Audio/PluginHost/Actions/CParamsMappingTable.h"

#include "Runtime/TStaticFactory.h"
#include "Serialization/CItemNameBuilder.h"
#include "Serialization/IDeSerialize.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/ISerialize.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/VectorAccess.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Corvel::Runtime {
template struct TStaticFactory<Audio::PluginHost::CParamsMappingTable, DataModel::Objects::IDynamicPropertyValue>;
}

namespace Corvel::Audio::PluginHost {

namespace {

constexpr const char* kTableName = "map";
constexpr const char* kEntryItemName = "m";
constexpr const char* kTieItemName = "p";
constexpr const char* kPropertyIndexName = "pluginPropIndex";
constexpr const char* kParamIndexName = "paramIndex";
constexpr const char* kMinName = "min";
constexpr const char* kMaxName = "max";

using CEntries = std::vector<PluginParamIndexes>;

// What a read found wrong. A count outside the caps refuses the whole document;
// missing values only make the read report false.
struct CReadOutcome
{
    bool complete = true;
    bool refused = false;
};

bool WriteTie(Serialization::IWriteDataStream& stream, const PluginParamIndex& tie)
{
    bool result = stream.WriteInt32(kPropertyIndexName, tie.pluginPropIndex);
    result = stream.WriteInt32(kParamIndexName, tie.paramIndex) && result;
    result = stream.WriteDouble(kMinName, tie.min) && result;
    return stream.WriteDouble(kMaxName, tie.max) && result;
}

// The range is optional: earlier documents wrote the indices only.
void ReadTie(const Serialization::IReadDataStream& stream, PluginParamIndex& tie, CReadOutcome& outcome)
{
    const bool property = stream.ReadInt32(kPropertyIndexName, tie.pluginPropIndex);
    const bool param = stream.ReadInt32(kParamIndexName, tie.paramIndex);
    if (!property || !param)
        outcome.complete = false;
    stream.ReadDouble(kMinName, tie.min);
    stream.ReadDouble(kMaxName, tie.max);
}

// Reads "<item>Count" into count; false when absent. A count outside 0..cap refuses
// the document and reads as 0.
bool ReadCount(const Serialization::IReadDataStream& stream, Serialization::CItemNameBuilder& names, std::int32_t cap,
               std::int32_t& count, CReadOutcome& outcome)
{
    if (!stream.ReadInt32(names.GetCountName(), count))
        return false;
    if (count < 0 || count > cap) {
        outcome.refused = true;
        count = 0;
    }
    return true;
}

class CTieSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CTieSerializer(const PluginParamIndex& tie) : m_Tie(tie) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return WriteTie(stream, m_Tie); }

private:
    const PluginParamIndex& m_Tie;
};

// Writes "<item>Count", then each element as the object "<item>0", "<item>1", ...
template <class Serializer, class List>
bool WriteCountedObjects(Serialization::IWriteDataStream& stream, const char* itemName, const List& list)
{
    Serialization::CItemNameBuilder names(itemName);
    const std::int32_t count = Serialization::GetVectorCount(list);
    bool result = stream.WriteInt32(names.GetCountName(), count);
    for (std::int32_t i = 0; i < count; ++i)
        result = stream.WriteObject(names.GetItemName(i), Serializer(list[i])) && result;
    return result;
}

class CEntrySerializer : public virtual Serialization::ISerialize
{
public:
    explicit CEntrySerializer(const PluginParamIndexes& entry) : m_Entry(entry) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return WriteCountedObjects<CTieSerializer>(stream, kTieItemName, m_Entry);
    }

private:
    const PluginParamIndexes& m_Entry;
};

class CTableSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CTableSerializer(const CEntries& entries) : m_Entries(entries) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return WriteCountedObjects<CEntrySerializer>(stream, kEntryItemName, m_Entries);
    }

private:
    const CEntries& m_Entries;
};

// Reads the objects "<item>0" .. "<item>(count - 1)" through their reader, handing each
// to keep. The list grows only as far as the document backs it: the first absent
// object ends the read.
template <class Element, class Reader, class Keep>
void ReadCountedObjects(const Serialization::IReadDataStream& stream, Serialization::CItemNameBuilder& names,
                        std::int32_t count, CReadOutcome& outcome, Keep keep)
{
    for (std::int32_t i = 0; i < count && !outcome.refused; ++i) {
        Element element;
        Reader reader(element, outcome);
        if (!stream.ReadObject(names.GetItemName(i), reader)) {
            outcome.complete = false;
            return;
        }
        keep(element);
    }
}

// Nested readers report through the shared outcome and return true, so that a false
// from ReadObject means only that the object is absent.
class CTieDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    CTieDeSerializer(PluginParamIndex& tie, CReadOutcome& outcome) : m_Tie(tie), m_Outcome(outcome) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        ReadTie(stream, m_Tie, m_Outcome);
        return true;
    }

private:
    PluginParamIndex& m_Tie;
    CReadOutcome& m_Outcome;
};

class CEntryDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    CEntryDeSerializer(PluginParamIndexes& entry, CReadOutcome& outcome) : m_Entry(entry), m_Outcome(outcome) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Serialization::CItemNameBuilder names(kTieItemName);
        std::int32_t count = 0;
        if (!ReadCount(stream, names, PluginParamIndexes::kMaxTies, count, m_Outcome)) {
            // The earlier single-tie form keeps the tie's values on the entry itself.
            PluginParamIndex tie;
            ReadTie(stream, tie, m_Outcome);
            Keep(tie);
        }
        ReadCountedObjects<PluginParamIndex, CTieDeSerializer>(stream, names, count, m_Outcome,
                                                               [this](const PluginParamIndex& tie) { Keep(tie); });
        // An entry whose only tie names nothing is how an empty one was once written.
        if (m_Entry.GetCount() == 1 && (m_Entry[0].pluginPropIndex == -1 || m_Entry[0].paramIndex == -1))
            m_Entry.RemoveTie(m_Entry[0].pluginPropIndex, m_Entry[0].paramIndex);
        return true;
    }

private:
    void Keep(const PluginParamIndex& tie)
    {
        if (!m_Entry.Append(tie))
            m_Outcome.refused = true;
    }

    PluginParamIndexes& m_Entry;
    CReadOutcome& m_Outcome;
};

class CTableDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    CTableDeSerializer(CEntries& entries, CReadOutcome& outcome) : m_Entries(entries), m_Outcome(outcome) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        Serialization::CItemNameBuilder names(kEntryItemName);
        std::int32_t count = 0;
        if (!ReadCount(stream, names, CParamsMappingTable::kMaxEntries, count, m_Outcome)) {
            m_Outcome.complete = false;
            return true;
        }
        ReadCountedObjects<PluginParamIndexes, CEntryDeSerializer>(
            stream, names, count, m_Outcome, [this](PluginParamIndexes& entry) { m_Entries.push_back(std::move(entry)); });
        return true;
    }

private:
    CEntries& m_Entries;
    CReadOutcome& m_Outcome;
};

} // namespace

bool PluginParamIndexes::AddTie(std::int32_t pluginPropIndex, std::int32_t paramIndex)
{
    const auto held = std::find_if(m_Ties.begin(), m_Ties.end(), [&](const PluginParamIndex& tie) {
        return tie.pluginPropIndex == pluginPropIndex && tie.paramIndex == paramIndex;
    });
    if (held != m_Ties.end())
        return true;
    return Append({pluginPropIndex, paramIndex, 0.0, 1.0});
}

bool PluginParamIndexes::Append(const PluginParamIndex& tie)
{
    if (GetCount() >= kMaxTies)
        return false;
    try {
        m_Ties.push_back(tie);
    } catch (...) {
        return false;
    }
    return true;
}

bool PluginParamIndexes::RemoveTie(std::int32_t pluginPropIndex, std::int32_t paramIndex)
{
    const std::size_t before = m_Ties.size();
    std::erase_if(m_Ties, [&](const PluginParamIndex& tie) {
        return tie.pluginPropIndex == pluginPropIndex && tie.paramIndex == paramIndex;
    });
    return m_Ties.size() != before;
}

bool PluginParamIndexes::RemoveProperty(std::int32_t pluginPropIndex)
{
    const std::size_t before = m_Ties.size();
    std::erase_if(m_Ties, [&](const PluginParamIndex& tie) { return tie.pluginPropIndex == pluginPropIndex; });
    return m_Ties.size() != before;
}

const void* CParamsMappingTable::GetInterface(const char* interfaceID) const
{
    if (interfaceID != nullptr && std::strcmp(interfaceID, kClassID) == 0)
        return this;
    return nullptr;
}

void* CParamsMappingTable::GetInterface(const char* interfaceID)
{
    if (interfaceID != nullptr && std::strcmp(interfaceID, kClassID) == 0)
        return this;
    return nullptr;
}

DataModel::Objects::IDynamicPropertyValue* CParamsMappingTable::Clone() const
{
    try {
        return new CParamsMappingTable(*this);
    } catch (...) {
        return nullptr;
    }
}

bool CParamsMappingTable::Equals(const IDynamicPropertyValue& other) const
{
    const auto* table = static_cast<const CParamsMappingTable*>(other.GetInterface(kClassID));
    return table != nullptr && table->m_Entries == m_Entries;
}

const char* CParamsMappingTable::GetTypeID() const
{
    return kClassID;
}

bool CParamsMappingTable::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteObject(kTableName, CTableSerializer(m_Entries));
}

// Read into a fresh table and take it only when the document was acceptable, so that
// a forged count never replaces the mapping the user had.
bool CParamsMappingTable::DeSerialize(const Serialization::IReadDataStream& stream)
{
    CEntries entries;
    CReadOutcome outcome;
    try {
        CTableDeSerializer reader(entries, outcome);
        if (!stream.ReadObject(kTableName, reader))
            return stream.IsPartial();
    } catch (...) {
        return false;
    }
    if (outcome.refused)
        return false;
    m_Entries = std::move(entries);
    return outcome.complete || stream.IsPartial();
}

bool CParamsMappingTable::EnsureCount(std::int32_t count)
{
    if (count > kMaxEntries)
        return false;
    if (count <= GetCount())
        return true;
    try {
        m_Entries.resize(static_cast<std::size_t>(count));
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace Corvel::Audio::PluginHost

/*
 * Keeps a sorted, duplicate-free list of MIDI connections and stores it through the data streams.
 * AddConnection and DeSerialize both restore the ascending order, on which Equals and the removal
 * of duplicates depend. Adding also settles conflicts between an all-channels route and
 * single-channel routes of the same pair. Failures come back as false or null; running out of
 * memory in Clone or AddConnection is caught here.
 */
#include "Audio/MIDI/CMIDIRoutingTable.h"

#include "Runtime/TStaticFactory.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"
#include "Serialization/TStdContainerDeSerializer.h"
#include "Serialization/TStdContainerSerializer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <tuple>

namespace Corvel::Runtime {
template struct TStaticFactory<Audio::MIDI::CMIDIRoutingTable, DataModel::Objects::IDynamicPropertyValue>;
}

namespace Corvel::Audio::MIDI {

namespace {

constexpr const char* kConnectionsName = "connections";
constexpr const char* kConnectionItemName = "c";

using CConnectionList = std::list<CMIDIRoutingTable::MIDIConnection>;

// Lets the list be written as a nested object. It holds only a reference, so it must not outlive
// the table; Serialize uses it as a temporary within one call.
class CConnectionsSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CConnectionsSerializer(const CConnectionList& list) : m_List(list) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return Serialization::TStdContainerSerializer<CConnectionList>(&m_List, kConnectionItemName).Serialize(stream);
    }

private:
    const CConnectionList& m_List;
};

} // namespace

CMIDIRoutingTable::MIDIConnection::MIDIConnection(std::int32_t sourceType_, std::int32_t sourceIndex_,
                                                  std::int32_t destinationType_, std::int32_t destinationIndex_,
                                                  std::int32_t channel_)
    : sourceType(sourceType_)
    , sourceIndex(sourceIndex_)
    , destinationType(destinationType_)
    , destinationIndex(destinationIndex_)
    , channel(channel_)
{
}

bool CMIDIRoutingTable::MIDIConnection::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt32("sourceType", sourceType);
    // The call stands left of && so that it runs even after an earlier failure; swapped, one
    // failed field would suppress all later ones.
    result = stream.WriteInt32("sourceIndex", sourceIndex) && result;
    result = stream.WriteInt32("destinationType", destinationType) && result;
    result = stream.WriteInt32("destinationIndex", destinationIndex) && result;
    return stream.WriteInt32("channel", channel) && result;
}

bool CMIDIRoutingTable::MIDIConnection::DeSerialize(const Serialization::IReadDataStream& stream)
{
    bool result = stream.ReadInt32("sourceType", sourceType);
    result = stream.ReadInt32("sourceIndex", sourceIndex) && result;
    result = stream.ReadInt32("destinationType", destinationType) && result;
    result = stream.ReadInt32("destinationIndex", destinationIndex) && result;
    result = stream.ReadInt32("channel", channel) && result;
    // A partial stream may leave fields out, so there a failed read does not count as an error.
    return result || stream.IsPartial();
}

bool CMIDIRoutingTable::MIDIConnection::operator==(const MIDIConnection& other) const
{
    // The channel counts: the same pair on channels 1 and 2 makes two different connections.
    // operator< has to compare the same fields, or sorting would not bring equal connections
    // together.
    return std::tie(sourceType, sourceIndex, destinationType, destinationIndex, channel)
        == std::tie(other.sourceType, other.sourceIndex, other.destinationType, other.destinationIndex, other.channel);
}

bool CMIDIRoutingTable::MIDIConnection::operator<(const MIDIConnection& other) const
{
    return std::tie(sourceType, sourceIndex, destinationType, destinationIndex, channel)
        < std::tie(other.sourceType, other.sourceIndex, other.destinationType, other.destinationIndex, other.channel);
}

bool CMIDIRoutingTable::MIDIConnection::IsInvalid() const
{
    return sourceType < 0 || sourceIndex < 0 || destinationType < 0 || destinationIndex < 0 || channel < 0;
}

bool CMIDIRoutingTable::MIDIConnection::SameRoute(const MIDIConnection& other) const
{
    return sourceType == other.sourceType && sourceIndex == other.sourceIndex
        && destinationType == other.destinationType && destinationIndex == other.destinationIndex;
}

// The wildcards belong to the pattern alone. Pattern {0, 2, -1, -1, 0} matches every connection
// from source 2 of kind 0, while a pattern with channel 3 does not match a stored all-channels
// route, whose channel is 0.
bool CMIDIRoutingTable::MIDIConnection::Matches(const MIDIConnection& pattern) const
{
    const auto fieldMatches = [](std::int32_t value, std::int32_t wanted) { return wanted == -1 || value == wanted; };
    return fieldMatches(sourceType, pattern.sourceType) && fieldMatches(sourceIndex, pattern.sourceIndex)
        && fieldMatches(destinationType, pattern.destinationType)
        && fieldMatches(destinationIndex, pattern.destinationIndex)
        && (pattern.channel == 0 || channel == pattern.channel);
}

const void* CMIDIRoutingTable::GetInterface(const char* interfaceID) const
{
    // The pointer leaves as void*, so a caller has to cast it back to exactly CMIDIRoutingTable,
    // as Equals does.
    if (interfaceID != nullptr && std::strcmp(interfaceID, kClassID) == 0)
        return this;
    return nullptr;
}

void* CMIDIRoutingTable::GetInterface(const char* interfaceID)
{
    if (interfaceID != nullptr && std::strcmp(interfaceID, kClassID) == 0)
        return this;
    return nullptr;
}

DataModel::Objects::IDynamicPropertyValue* CMIDIRoutingTable::Clone() const
{
    // Copying the list allocates; a failure becomes null, which the caller has to check for.
    try {
        return new CMIDIRoutingTable(*this);
    } catch (...) {
        return nullptr;
    }
}

bool CMIDIRoutingTable::Equals(const IDynamicPropertyValue& other) const
{
    // Another kind of value is expected to answer null for this ID and then compares unequal.
    // Lists are compared in order, which works because both are sorted: the order in which
    // connections were added does not matter.
    const auto* table = static_cast<const CMIDIRoutingTable*>(other.GetInterface(kClassID));
    return table != nullptr && table->m_Connections == m_Connections;
}

const char* CMIDIRoutingTable::GetTypeID() const
{
    return kClassID;
}

// A table that could not be written in full reports it, so that a saved state
// never silently lacks its routing.
bool CMIDIRoutingTable::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteObject(kConnectionsName, CConnectionsSerializer(m_Connections));
}

bool CMIDIRoutingTable::DeSerialize(const Serialization::IReadDataStream& stream)
{
    Serialization::TStdContainerDeSerializer<MIDIConnection, CConnectionList> reader(&m_Connections, kConnectionItemName);
    // In a partial stream a missing object is no error.
    bool result = stream.ReadObject(kConnectionsName, reader) || stream.IsPartial();
    // unique() drops only neighbours that are equal, so sorting has to come first.
    m_Connections.sort();
    // A stored document may carry what AddConnection refuses: negative fields and
    // duplicates would reach the router, which indexes ports and slots by them.
    const std::size_t before = m_Connections.size();
    m_Connections.remove_if([](const MIDIConnection& connection) { return connection.IsInvalid(); });
    m_Connections.unique();
    // Dropped entries make the result false, but the remaining connections stay loaded: false does
    // not mean an empty table.
    if (m_Connections.size() != before)
        result = false;
    return result;
}

bool CMIDIRoutingTable::AddConnection(const MIDIConnection& connection)
{
    if (connection.IsInvalid())
        return false;
    if (std::find(m_Connections.begin(), m_Connections.end(), connection) != m_Connections.end())
        return false;
    // Build the node first so that running out of memory leaves the table unchanged.
    CConnectionList added;
    // Allocation is the only step that can fail, so it comes before any route is removed.
    try {
        added.push_back(connection);
    } catch (...) {
        return false;
    }
    if (connection.channel != 0) {
        // At most one entry can fit, since two all-channels routes of one pair would be equal.
        // Other single channels stay: with channel 5 stored, adding channel 3 keeps both.
        const auto allChannels = std::find_if(m_Connections.begin(), m_Connections.end(), [&](const MIDIConnection& stored) {
            return stored.SameRoute(connection) && stored.channel == 0;
        });
        if (allChannels != m_Connections.end())
            m_Connections.erase(allChannels);
    } else {
        // With {0, 0, 1, 2, 3} and {0, 0, 1, 2, 5} stored, adding {0, 0, 1, 2, 0} leaves only the
        // new one.
        m_Connections.remove_if([&](const MIDIConnection& stored) { return stored.SameRoute(connection); });
    }
    // Looked up after the removals, because an iterator to an erased node would be invalid.
    // Inserting before the first greater entry, or at the end, keeps the list ascending.
    const auto position = std::find_if(m_Connections.begin(), m_Connections.end(),
                                       [&](const MIDIConnection& stored) { return connection < stored; });
    // Moves the node built above without allocating, so nothing can fail once old routes are gone.
    m_Connections.splice(position, added);
    return true;
}

bool CMIDIRoutingTable::RemoveConnections(const MIDIConnection& pattern)
{
    // A default-constructed pattern matches everything and so empties the table.
    const std::size_t before = m_Connections.size();
    m_Connections.remove_if([&](const MIDIConnection& stored) { return stored.Matches(pattern); });
    return m_Connections.size() != before;
}

} // namespace Corvel::Audio::MIDI

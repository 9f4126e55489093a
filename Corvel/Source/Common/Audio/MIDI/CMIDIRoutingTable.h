#pragma once

#include "DataModel/IDynamicPropertyValue.h"
#include "Runtime/TTypeInfo.h"
#include "Serialization/ISerializable.h"

#include <cstdint>
#include <list>

namespace Corvel::Audio::MIDI {

// Which MIDI goes where between the editor's MIDI ports and the plug-in slots of a
// chain: connections from a source to a destination, for all channels (0) or one
// channel (1-16), kept in ascending field order. Editors change a clone and write
// it back into the property; the table itself takes no lock.
class CMIDIRoutingTable : public DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* kClassID = "{8AEA2701-2745-4DF5-A676-A38410DC2723}";

    // Kinds as the users give them (the table gives them no meaning): 0 is an
    // editor MIDI port (input as source, output as destination), 1 a plug-in slot.
    class MIDIConnection : public virtual Serialization::ISerializable
    {
    public:
        MIDIConnection() = default;
        MIDIConnection(std::int32_t sourceType, std::int32_t sourceIndex, std::int32_t destinationType,
                       std::int32_t destinationIndex, std::int32_t channel);
        MIDIConnection(const MIDIConnection&) = default;
        MIDIConnection& operator=(const MIDIConnection&) = default;
        ~MIDIConnection() override = default;

        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        bool DeSerialize(const Serialization::IReadDataStream& stream) override;

        bool operator==(const MIDIConnection& other) const;
        // Field by field in declaration order.
        bool operator<(const MIDIConnection& other) const;
        // True when a field is negative: such a connection is never stored.
        bool IsInvalid() const;
        // -1 in a kind or an index, and channel 0, match anything.
        bool Matches(const MIDIConnection& pattern) const;
        bool SameRoute(const MIDIConnection& other) const;

        std::int32_t sourceType = -1;
        std::int32_t sourceIndex = -1;
        std::int32_t destinationType = -1;
        std::int32_t destinationIndex = -1;
        std::int32_t channel = 0;
    };

    CMIDIRoutingTable() = default;
    CMIDIRoutingTable(const CMIDIRoutingTable&) = default;
    CMIDIRoutingTable& operator=(const CMIDIRoutingTable&) = default;

    const void* GetInterface(const char* interfaceID) const override;
    void* GetInterface(const char* interfaceID) override;
    ~CMIDIRoutingTable() override = default;
    IDynamicPropertyValue* Clone() const override;
    bool Equals(const IDynamicPropertyValue& other) const override;
    const char* GetTypeID() const override;
    // Writes the object "connections": "cCount", then "c0", "c1", ... in list order.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // Refuses (false) a connection with a negative field or one already stored. A
    // single-channel route replaces the all-channels route of the same pair; an
    // all-channels route replaces every route of the pair.
    bool AddConnection(const MIDIConnection& connection);
    // Removes every connection matching the pattern; true when one went.
    bool RemoveConnections(const MIDIConnection& pattern);
    const std::list<MIDIConnection>& GetConnections() const { return m_Connections; }

private:
    std::list<MIDIConnection> m_Connections;
};

} // namespace Corvel::Audio::MIDI

namespace Corvel::Runtime {

template <>
struct TTypeInfo<Audio::MIDI::CMIDIRoutingTable>
{
    static const char* GetID() { return Audio::MIDI::CMIDIRoutingTable::kClassID; }
    static const char* GetName() { return "Audio::MIDI::CMIDIRoutingTable"; }
};

} // namespace Corvel::Runtime

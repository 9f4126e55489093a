/*
 * Carries the named values of a saved state from a read stream into memory and back out to a write
 * stream. Reading fills m_Values one name at a time, and writing replays what is held.
 */
#include "Audio/AUHost/CAUStateData.h"

#include "Audio/PluginHost/KeptStateValues.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstdint>

namespace Corvel::Audio::AUHost {

using PluginHost::CopyKeptData;
using PluginHost::CopyKeptValue;
using Serialization::CMemDataObject;
using Serialization::IReadDataStream;

bool CAUStateData::Serialize(Serialization::IWriteDataStream& stream) const
{
    Serialization::CMemDataObjectWriter writer(&m_Values);
    writer.Serialize(stream);
    return true;
}

bool CAUStateData::IsEmpty() const
{
    // One value is enough: a state holding only "bypassed" is not empty.
    for (const char* name : {"version", "bypassed", "auId.type", "auId.subType", "auId.manufacturer", "chunk"})
        if (m_Values.HasValue(name))
            return false;
    return true;
}

bool CAUStateData::DeSerialize(const Serialization::IReadDataStream& stream)
{
    const auto readInt = &IReadDataStream::ReadInt32;
    const auto writeInt = &CMemDataObject::WriteInt32;
    // Each result goes into its own flag before the test below, because a single && chain of these
    // calls would stop at the first missing value and leave the later ones uncopied.
    const bool hasVersion = CopyKeptValue<std::int32_t>(stream, m_Values, "version", readInt, writeInt);
    const bool hasBypassed =
        CopyKeptValue<bool>(stream, m_Values, "bypassed", &IReadDataStream::ReadBool, &CMemDataObject::WriteBool);
    const bool hasType = CopyKeptValue<std::int32_t>(stream, m_Values, "auId.type", readInt, writeInt);
    const bool hasSubType = CopyKeptValue<std::int32_t>(stream, m_Values, "auId.subType", readInt, writeInt);
    const bool hasManufacturer = CopyKeptValue<std::int32_t>(stream, m_Values, "auId.manufacturer", readInt, writeInt);
    const bool hasChunk = CopyKeptData(stream, m_Values, "chunk");
    if (hasVersion && hasBypassed && hasType && hasSubType && hasManufacturer && hasChunk)
        return true;
    // With only "chunk" missing, a partial stream gives true and a full one false.
    return stream.IsPartial();
}

} // namespace Corvel::Audio::AUHost

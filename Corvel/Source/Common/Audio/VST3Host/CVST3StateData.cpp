/*
 * Copies a plug-in's saved values between streams and an in-memory object without interpreting
 * them, so that what DeSerialize kept is what Serialize writes back.
 */
#include "Audio/VST3Host/CVST3StateData.h"

#include <cstdint>

#include "Audio/PluginHost/KeptStateValues.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Audio::VST3Host {

bool CVST3StateData::Serialize(Serialization::IWriteDataStream& stream) const
{
    Serialization::CMemDataObjectWriter writer(&m_Values);
    writer.Serialize(stream);
    return true;
}

bool CVST3StateData::IsEmpty() const
{
    // Any single value counts, even a lone "controllerChunk", which DeSerialize does not require.
    for (const char* name : {"version", "bypassed", "chunk", "controllerChunk"})
        if (m_Values.HasValue(name))
            return false;
    return true;
}

bool CVST3StateData::DeSerialize(const Serialization::IReadDataStream& stream)
{
    using Serialization::CMemDataObject;
    using Serialization::IReadDataStream;
    // All four copies run before the verdict, so one missing value does not stop the others from
    // being kept. A complete stream with "version" and "chunk" but no "bypassed" gives false, yet
    // both values are held.
    const bool hasVersion =
        PluginHost::CopyKeptValue<std::int32_t>(stream, m_Values, "version", &IReadDataStream::ReadInt32, &CMemDataObject::WriteInt32);
    const bool hasBypassed =
        PluginHost::CopyKeptValue<bool>(stream, m_Values, "bypassed", &IReadDataStream::ReadBool, &CMemDataObject::WriteBool);
    const bool hasChunk = PluginHost::CopyKeptData(stream, m_Values, "chunk");
    PluginHost::CopyKeptData(stream, m_Values, "controllerChunk");
    if (hasVersion && hasBypassed && hasChunk)
        return true;
    return stream.IsPartial();
}

} // namespace Corvel::Audio::VST3Host

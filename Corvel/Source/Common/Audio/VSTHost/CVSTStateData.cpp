/*
 * Keeps a plug-in's state as named values in one in-memory object, with no plug-in involved.
 * DeSerialize merges a stream into that object, Serialize writes the object back out, and IsEmpty
 * probes it for known names. Whether the stream is partial decides how absent values are treated:
 * a partial stream may omit anything.
 */
#include "Audio/VSTHost/CVSTStateData.h"

#include "Audio/PluginHost/KeptStateValues.h"
#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

#include <cstdint>
#include <cstdio>

namespace Corvel::Audio::VSTHost {

using PluginHost::CopyKeptData;
using PluginHost::CopyKeptValue;

bool CVSTStateData::Serialize(Serialization::IWriteDataStream& stream) const
{
    Serialization::CMemDataObjectWriter writer(&m_Values);
    writer.Serialize(stream);
    return true;
}

bool CVSTStateData::IsEmpty() const
{
    // The parameter values run from "p0" without a gap.
    for (const char* name : {"version", "bypassed", "uniqueID", "chunk", "programNumber", "programName", "p0"})
        if (m_Values.HasValue(name))
            return false;
    return true;
}

bool CVSTStateData::DeSerialize(const Serialization::IReadDataStream& stream)
{
    using Serialization::CMemDataObject;
    using Serialization::IReadDataStream;
    const bool partial = stream.IsPartial();

    std::int32_t version = 0;
    const bool hasVersion = stream.ReadInt32("version", version);
    if (hasVersion)
        m_Values.WriteInt32("version", version);
    else
    {
        // The held version must be read before it is removed below, since it still decides whether
        // program fields are read. With none held, 2 is assumed, so they are.
        if (!m_Values.ReadInt32("version", version))
            version = 2;
        if (!partial)
            m_Values.Remove("version");
    }

    const bool hasBypassed = CopyKeptValue<bool>(stream, m_Values, "bypassed", &IReadDataStream::ReadBool, &CMemDataObject::WriteBool);
    const bool hasUniqueID =
        CopyKeptValue<std::int32_t>(stream, m_Values, "uniqueID", &IReadDataStream::ReadInt32, &CMemDataObject::WriteInt32);

    const bool hasChunk = CopyKeptData(stream, m_Values, "chunk");

    // Stays true for version 1 and lower, where program fields are neither read nor required.
    bool hasProgram = true;
    if (version > 1)
    {
        const bool hasNumber = CopyKeptValue<std::int32_t>(stream, m_Values, "programNumber", &IReadDataStream::ReadInt32,
                                                       &CMemDataObject::WriteInt32);
        char* name = nullptr;
        const bool hasName = stream.ReadString("programName", name) && name != nullptr;
        if (hasName)
            m_Values.WriteString("programName", name);
        else if (!partial)
            m_Values.Remove("programName");
        // The string from ReadString belongs to this method, so it is freed whether or not it was
        // stored.
        delete[] name;
        hasProgram = hasNumber && hasName;
    }

    if (!hasChunk)
    {
        char name[16];
        // The first missing index ends the list. If p0 to p4 are held and a full stream has only
        // p0 and p1, the read fails at p2 and p2 to p4 are removed; a partial stream leaves them.
        for (std::int32_t i = 0;; ++i)
        {
            std::snprintf(name, sizeof(name), "p%d", i);
            double value = 0.0;
            if (!stream.ReadDouble(name, value))
            {
                // Values beyond the last one read belong to an older state.
                if (!partial)
                    for (std::int32_t j = i; m_Values.HasValue(name); ++j, std::snprintf(name, sizeof(name), "p%d", j))
                        m_Values.Remove(name);
                break;
            }
            m_Values.WriteDouble(name, value);
        }
    }

    // A missing chunk or parameter list does not fail a full read. On false, values already merged
    // stay held.
    if (hasVersion && hasBypassed && hasUniqueID && hasProgram)
        return true;
    return partial;
}

} // namespace Corvel::Audio::VSTHost

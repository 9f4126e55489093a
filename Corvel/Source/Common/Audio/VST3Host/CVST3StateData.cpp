#include "Audio/VST3Host/CVST3StateData.h"

#include <cstdint>

#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Audio::VST3Host {

namespace {

// Copies one value of a kind from the stream into the memory object; a value the stream
// lacks is dropped unless the stream holds only part of the state.
template <typename T, typename Read, typename Write>
bool CopyValue(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& values, const char* name,
               Read read, Write write)
{
    T value{};
    if ((stream.*read)(name, value))
        return (values.*write)(name, value);
    if (!stream.IsPartial())
        values.Remove(name);
    return false;
}

bool CopyData(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& values, const char* name)
{
    void* data = nullptr;
    std::uint64_t size = 0;
    bool kept = false;
    if (stream.ReadData64(name, data, size))
        kept = values.WriteData(name, data, size);
    else if (!stream.IsPartial())
        values.Remove(name);
    delete[] static_cast<char*>(data);
    return kept;
}

} // namespace

bool CVST3StateData::Serialize(Serialization::IWriteDataStream& stream) const
{
    Serialization::CMemDataObjectWriter writer(&m_Values);
    writer.Serialize(stream);
    return true;
}

bool CVST3StateData::DeSerialize(const Serialization::IReadDataStream& stream)
{
    using Serialization::CMemDataObject;
    using Serialization::IReadDataStream;
    const bool hasVersion =
        CopyValue<std::int32_t>(stream, m_Values, "version", &IReadDataStream::ReadInt32, &CMemDataObject::WriteInt32);
    const bool hasBypassed =
        CopyValue<bool>(stream, m_Values, "bypassed", &IReadDataStream::ReadBool, &CMemDataObject::WriteBool);
    const bool hasChunk = CopyData(stream, m_Values, "chunk");
    CopyData(stream, m_Values, "controllerChunk");
    if (hasVersion && hasBypassed && hasChunk)
        return true;
    return stream.IsPartial();
}

} // namespace Corvel::Audio::VST3Host

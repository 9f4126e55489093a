#pragma once

// Copying the values of a hosted plug-in's saved state into the memory object that keeps
// it while the plug-in is missing. A value the stream lacks is dropped, unless the stream
// holds only part of the state.

#include <cstdint>

#include "Serialization/CMemDataObject.h"
#include "Serialization/IReadDataStream.h"

namespace Corvel::Audio::PluginHost
{

// True when the stream held the value.
template <typename T, typename Read, typename Write>
bool CopyKeptValue(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& values,
                   const char* name, Read read, Write write)
{
    T value{};
    if ((stream.*read)(name, value))
    {
        (values.*write)(name, value);
        return true;
    }
    if (!stream.IsPartial())
        values.Remove(name);
    return false;
}

// Binary data; true when the stream held it.
inline bool CopyKeptData(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& values,
                         const char* name)
{
    void* data = nullptr;
    std::uint64_t size = 0;
    const bool read = stream.ReadData64(name, data, size);
    if (read)
        values.WriteData(name, data, size);
    else if (!stream.IsPartial())
        values.Remove(name);
    delete[] static_cast<char*>(data);
    return read;
}

} // namespace Corvel::Audio::PluginHost

#pragma once

// Helpers for tests of saved state kept in memory streams.

#include "Serialization/CMemDataObject.h"
#include "Serialization/IReadDataStream.h"

#include <cstdint>
#include <string>

namespace Corvel::Test {

// A memory stream that says it holds only part of an object's values.
class CPartialMemStream : public Serialization::CMemDataObject
{
public:
    bool IsPartial() const override { return true; }
};

// The named binary value as bytes; false when the stream lacks it.
inline bool ReadDataBytes(const Serialization::IReadDataStream& stream, const char* name, std::string& bytes)
{
    void* data = nullptr;
    std::uint64_t size = 0;
    if (!stream.ReadData64(name, data, size))
        return false;
    bytes.assign(static_cast<const char*>(data), size);
    delete[] static_cast<char*>(data);
    return true;
}

} // namespace Corvel::Test

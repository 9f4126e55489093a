#pragma once

#include <cstdint>

namespace Corvel::Containers {
class INamedAttributes;
}

namespace Corvel::Serialization {

class IDeSerialize;

// Reading side of one level of a stored value tree. Reads are const so that a
// stream can be handed to deserializers as a const reference.
class IReadDataStream
{
public:
    // True when the stream holds only part of an object's values: absent values
    // then keep their current setting instead of being reset.
    virtual bool IsPartial() const = 0;

    // Every typed read returns false and leaves its outputs untouched when the
    // name is absent.
    virtual bool ReadBool(const char* name, bool& value) const = 0;
    virtual bool ReadInt32(const char* name, int32_t& value) const = 0;
    virtual bool ReadInt64(const char* name, int64_t& value) const = 0;
    virtual bool ReadFloat(const char* name, float& value) const = 0;
    virtual bool ReadDouble(const char* name, double& value) const = 0;
    // On success the pointer receives a new[] copy that the caller frees with delete[].
    virtual bool ReadString(const char* name, char*& value) const = 0;
    // On success data receives a new[] buffer (caller frees with delete[]) and size its length.
    virtual bool ReadData(const char* name, void*& data, int32_t& size) const = 0;
    virtual bool ReadData64(const char* name, void*& data, uint64_t& size) const = 0;
    // Runs the deserializer on a stream over the nested object; false when absent.
    virtual bool ReadObject(const char* name, IDeSerialize& deserializer) const = 0;
    // Null buffer: size receives the length needed, true. Too small: size
    // receives the length needed, false. Otherwise copies and size receives the length.
    virtual bool ReadBuffer(const char* name, void* buffer, uint64_t& size) const = 0;
    virtual const Containers::INamedAttributes* GetContext() const = 0;

    virtual ~IReadDataStream() = default;
};

} // namespace Corvel::Serialization

#pragma once

#include <cstdint>

namespace Corvel::Containers {
class INamedAttributes;
}

namespace Corvel::Serialization {

class ISerialize;

// Writing side of one level of a stored value tree. Writing a name that is
// already present replaces the old value.
class IWriteDataStream
{
public:
    virtual bool WriteBool(const char* name, const bool& value) = 0;
    virtual bool WriteInt32(const char* name, const int32_t& value) = 0;
    virtual bool WriteInt64(const char* name, const int64_t& value) = 0;
    virtual bool WriteFloat(const char* name, const float& value) = 0;
    virtual bool WriteDouble(const char* name, const double& value) = 0;
    // text is a NUL-terminated byte string, never null.
    virtual bool WriteString(const char* name, const char* text) = 0;
    virtual bool WriteData(const char* name, const void* data, uint64_t size) = 0;
    // Creates the nested object (replacing any value of that name), runs the
    // serializer on a stream over it and returns the serializer's result.
    virtual bool WriteObject(const char* name, const ISerialize& serializer) = 0;
    virtual const Containers::INamedAttributes* GetContext() const = 0;

    virtual ~IWriteDataStream() = default;
};

} // namespace Corvel::Serialization

#pragma once

#include <cstdint>

namespace Corvel::Serialization {

class ISerialize;

// The writing side of one value: the stream writes without a name.
class IWriteDataHolder
{
public:
    virtual bool WriteBool(const bool& value) = 0;
    virtual bool WriteInt32(const int32_t& value) = 0;
    virtual bool WriteInt64(const int64_t& value) = 0;
    virtual bool WriteFloat(const float& value) = 0;
    virtual bool WriteDouble(const double& value) = 0;
    virtual bool WriteString(const char* text) = 0;
    virtual bool WriteData(const void* data, uint64_t size) = 0;
    virtual bool WriteObject(const ISerialize& serializer) = 0;

    virtual ~IWriteDataHolder() = default;
};

} // namespace Corvel::Serialization

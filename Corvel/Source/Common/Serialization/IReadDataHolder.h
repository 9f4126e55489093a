#pragma once

#include <cstdint>

namespace Corvel::Containers {
class INamedAttributes;
}

namespace Corvel::Serialization {

class IDeSerialize;

// The reading side of one value: the stream reads without a name.
class IReadDataHolder
{
public:
    virtual bool IsPartial() const = 0;
    virtual bool ReadBool(bool& value) const = 0;
    virtual bool ReadInt32(int32_t& value) const = 0;
    virtual bool ReadInt64(int64_t& value) const = 0;
    virtual bool ReadFloat(float& value) const = 0;
    virtual bool ReadDouble(double& value) const = 0;
    virtual bool ReadString(char*& value) const = 0;
    virtual bool ReadData(void*& data, int32_t& size) const = 0;
    virtual bool ReadData64(void*& data, uint64_t& size) const = 0;
    virtual bool ReadObject(IDeSerialize& deserializer) const = 0;
    virtual const Containers::INamedAttributes* GetContext() const = 0;

    virtual ~IReadDataHolder() = default;
};

} // namespace Corvel::Serialization

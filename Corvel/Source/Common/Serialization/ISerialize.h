#pragma once

namespace Corvel::Serialization {

class IWriteDataStream;

class ISerialize
{
public:
    virtual bool Serialize(IWriteDataStream& stream) const = 0;
    virtual ~ISerialize() = default;
};

} // namespace Corvel::Serialization

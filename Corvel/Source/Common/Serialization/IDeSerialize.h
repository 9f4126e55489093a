#pragma once

namespace Corvel::Serialization {

class IReadDataStream;

class IDeSerialize
{
public:
    virtual bool DeSerialize(const IReadDataStream& stream) = 0;
    virtual ~IDeSerialize() = default;
};

} // namespace Corvel::Serialization

#pragma once

namespace Corvel::Serialization {

class IWriteDataHolder;

// Writes one model object's value into a holder bound to one named entry.
class IValueSerialize
{
public:
    virtual bool Serialize(IWriteDataHolder& holder) const = 0;
    virtual ~IValueSerialize() = default;
};

} // namespace Corvel::Serialization

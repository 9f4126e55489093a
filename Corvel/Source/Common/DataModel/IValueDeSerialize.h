#pragma once

namespace Corvel::Serialization {

class IReadDataHolder;

// Reads one model object's value back from a holder bound to one named entry. A value
// missing from a complete stream resets the object to its default and fails; from a
// partial stream it keeps the value and succeeds.
class IValueDeSerialize
{
public:
    virtual bool DeSerialize(const IReadDataHolder& holder) = 0;
    virtual ~IValueDeSerialize() = default;
};

} // namespace Corvel::Serialization

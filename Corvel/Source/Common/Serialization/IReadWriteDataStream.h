#pragma once

#include "Serialization/IReadDataStream.h"
#include "Serialization/IWriteDataStream.h"

namespace Corvel::Serialization {

// Carriers add their own existence test, removal and clearing on their class.
class IReadWriteDataStream : public virtual IReadDataStream, public virtual IWriteDataStream
{
public:
    ~IReadWriteDataStream() override = default;
};

} // namespace Corvel::Serialization

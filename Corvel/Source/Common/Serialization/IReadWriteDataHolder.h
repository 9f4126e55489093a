#pragma once

#include "Serialization/IReadDataHolder.h"
#include "Serialization/IWriteDataHolder.h"

namespace Corvel::Serialization {

class IReadWriteDataHolder : public virtual IReadDataHolder, public virtual IWriteDataHolder
{
public:
    ~IReadWriteDataHolder() override = default;
};

} // namespace Corvel::Serialization

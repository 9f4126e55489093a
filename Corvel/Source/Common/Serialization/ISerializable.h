#pragma once

#include "Serialization/IDeSerialize.h"
#include "Serialization/ISerialize.h"

namespace Corvel::Serialization {

class ISerializable : public virtual ISerialize, public virtual IDeSerialize
{
public:
    ~ISerializable() override = default;
};

} // namespace Corvel::Serialization

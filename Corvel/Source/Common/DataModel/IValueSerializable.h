#pragma once

#include "DataModel/IValueDeSerialize.h"
#include "DataModel/IValueSerialize.h"

namespace Corvel::Serialization {

class IValueSerializable : public virtual IValueSerialize, public virtual IValueDeSerialize
{
};

} // namespace Corvel::Serialization

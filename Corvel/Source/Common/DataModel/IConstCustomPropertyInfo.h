#pragma once

#include "DataModel/IConstObjectInfo.h"

namespace Corvel::DataModel::Objects {

class IDynamicPropertyValue;

// Read access to a custom property's descriptor: its texts, metadata and the value a
// new property starts with.
class IConstCustomPropertyInfo : public virtual IConstObjectInfo
{
public:
    // Owned by the descriptor; callers clone it.
    virtual const IDynamicPropertyValue& GetDefaultValue() const = 0;
};

} // namespace Corvel::DataModel::Objects

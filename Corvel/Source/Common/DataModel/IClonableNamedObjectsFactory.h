#pragma once

#include "DataModel/INamedObjectsFactory.h"

namespace Corvel::Runtime {

// The form in which descriptors hold metadata: each descriptor stores its own copy.
class IClonableNamedObjectsFactory : public virtual INamedObjectsFactory
{
public:
    // A new deep copy owned by the caller; null only when memory runs out.
    virtual IClonableNamedObjectsFactory* Clone() const = 0;
};

} // namespace Corvel::Runtime

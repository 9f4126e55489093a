#pragma once

#include "DataModel/ICaptureCustomProperty.h"
#include "DataModel/ICustomPropertyValueHandler.h"

namespace Corvel::DataModel::Objects {

// Makes the value handler of a custom property when it first takes a value.
class ICustomPropertyValueHandlerFactory
{
public:
    // A new handler owned by the caller, or null for none. The property outlives it.
    virtual ICustomPropertyValueHandler* CreateValueHandler(ICaptureCustomProperty& property) = 0;
    virtual ~ICustomPropertyValueHandlerFactory() = default;
};

} // namespace Corvel::DataModel::Objects

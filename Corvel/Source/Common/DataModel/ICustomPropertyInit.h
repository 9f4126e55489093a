#pragma once

#include "Core/TIArgCommand.h"
#include "DataModel/IConstCustomPropertyInfo.h"
#include "DataModel/TIConnect.h"

namespace Corvel::DataModel::Objects {

class IDynamicPropertyValue;

// Prepares custom property values made by a reader or a file loader: Connect tells it
// the property's descriptor, Execute hands it each new value (possibly null) before
// the value's content is read or the value is stored.
class ICustomPropertyInit : public virtual Core::TIConnect<const IConstCustomPropertyInfo>,
                            public virtual Core::TIArgCommand<IDynamicPropertyValue*>
{
};

} // namespace Corvel::DataModel::Objects

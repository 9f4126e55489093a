#pragma once

#include "DataModel/IDisconnect.h"

namespace Corvel::Runtime {
class IDynamicObject;
}

namespace Corvel::DataModel {

// One item of a collection: a group of objects registered in the item's model under
// the item's name followed by "." and their relative identifiers.
class ICollectionItem : public virtual Core::IDisconnect
{
public:
    // The object named after the item and the relative identifier, or null.
    virtual Runtime::IDynamicObject* FindObject(const char* relativeID) const = 0;
};

} // namespace Corvel::DataModel

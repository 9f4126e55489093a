#pragma once

#include "DataModel/IConstCapture.h"
#include "DataModel/IValueChangedEventProvider.h"

namespace Corvel::Runtime {
class IConstDynamicObjectsDictionary;
}

namespace Corvel::DataModel {

class IConstObjectInfo;

// Model objects gathered under names and handled as one object: a member's value
// change is the group's, and the group is being edited while any member is.
class IConstObjectsGroup : public virtual Core::IValueChangedEventProvider, public virtual Core::IConstCapture
{
public:
    virtual const IConstObjectInfo& GetInfo() const = 0;
    virtual const Runtime::IConstDynamicObjectsDictionary& GetObjects() const = 0;
};

} // namespace Corvel::DataModel

#pragma once

#include "DataModel/ICapture.h"
#include "DataModel/IConstObjectsGroup.h"

namespace Corvel::Runtime {
class IDynamicObject;
class IDynamicObjectsDictionary;
} // namespace Corvel::Runtime

namespace Corvel::DataModel {

class IObjectInfo;

// A group whose members can be changed. Members are never owned by the group;
// each must stay alive while it is a member.
class IObjectsGroup : public virtual IConstObjectsGroup, public virtual Core::ICapture
{
public:
    virtual void RemoveAllObjects() = 0;
    ~IObjectsGroup() override = default;
    using IConstObjectsGroup::GetInfo;
    virtual IObjectInfo& GetInfo() = 0;
    using IConstObjectsGroup::GetObjects;
    // False when the name is taken (or null).
    virtual bool AddObject(const char* name, Runtime::IDynamicObject* object) = 0;
    virtual void RemoveObject(const char* name) = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetObjects() = 0;
};

} // namespace Corvel::DataModel

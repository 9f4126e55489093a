#pragma once

#include "DataModel/IConstObjectInfo.h"

namespace Corvel::DataModel {

class IObjectInfo : public virtual IConstObjectInfo
{
public:
    // Texts are copied; null stores none. Both notify every time.
    virtual void SetName(const char* name) = 0;
    virtual void SetComment(const char* comment) = 0;
    // Stores a clone of the metadata (null: none), then notifies.
    virtual void SetMetadata(const Runtime::IClonableNamedObjectsFactory* metadata) = 0;
    // Name, comment and a clone of the metadata, then one notification.
    virtual void CopyFrom(const IConstObjectInfo& other) = 0;
    // Name and comment only, then one notification.
    virtual void CopyPropertiesFrom(const IConstObjectInfo& other) = 0;
};

} // namespace Corvel::DataModel

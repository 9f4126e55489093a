#pragma once

#include "DataModel/IConstObjectInfo.h"

namespace Corvel::DataModel::Objects {

class IConstStringInfo : public virtual IConstObjectInfo
{
public:
    // Never null: an empty text when none is stored.
    virtual const char* GetDefaultText() const = 0;
};

} // namespace Corvel::DataModel::Objects

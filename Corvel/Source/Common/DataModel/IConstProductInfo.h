#pragma once

#include "DataModel/IConstObjectInfo.h"

namespace Corvel::DataModel::Objects {

// A product's identity; its name and description are the descriptor's name and comment.
class IConstProductInfo : public virtual IConstObjectInfo
{
public:
    virtual const char* GetVendor() const = 0;
    // The short name when one is set, else the name.
    virtual const char* GetShortName() const = 0;
    // Null when none.
    virtual const char* GetVersion() const = 0;
    virtual const char* GetCopyright() const = 0;
};

} // namespace Corvel::DataModel::Objects

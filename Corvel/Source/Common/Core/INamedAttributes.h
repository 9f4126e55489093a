#pragma once

#include "Core/IConstNamedAttributes.h"

namespace Corvel::Containers {

class INamedAttributes : public virtual IConstNamedAttributes
{
public:
    // Stores copies of both texts, replacing the value of an existing name. A null or
    // empty name stores nothing; a null value reads back as null.
    virtual void SetValue(const char* name, const char* value) = 0;
    virtual void RemoveValue(const char* name) = 0;
    virtual void Clear() = 0;
};

} // namespace Corvel::Containers

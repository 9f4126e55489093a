#pragma once

#include "Core/IMessageLog.h"
#include "DataModel/IConstDynamicObjectsDictionary.h"

namespace Corvel::AppEngine
{

// Read access to a model's objects by identifier, with the log to which lookups
// report what a skin author must fix.
class IConstAppObjectsDictionary : public virtual Runtime::IConstDynamicObjectsDictionary
{
public:
    // Null when no log is attached: nothing is reported then.
    virtual Core::IMessageLog* GetMessageLog() const = 0;

    // The object of that identifier; null for a null or unknown one.
    Runtime::IDynamicObject* Find(const char* name) const { return GetObject(name); }
};

} // namespace Corvel::AppEngine

#pragma once

#include "AppEngine/IConstAppObjectsDictionary.h"
#include "DataModel/IDynamicObjectsDictionary.h"

namespace Corvel::AppEngine
{

// A model's writable objects dictionary. A taken identifier given to AddObject is
// reported to the message log, when one is attached.
class IAppObjectsDictionary : public virtual IConstAppObjectsDictionary,
                              public virtual Runtime::IDynamicObjectsDictionary
{
public:
    // The log is never owned. Returns the previous one.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
};

} // namespace Corvel::AppEngine

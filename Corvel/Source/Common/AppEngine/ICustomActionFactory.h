#pragma once

#include "AppEngine/ICustomAction.h"
#include "Core/IConstNamedAttributes.h"
#include "Core/IMessageLog.h"

namespace Corvel::AppEngine
{

// Builds the actions of one type from the attributes of their ACTION element.
class ICustomActionFactory
{
public:
    // A new factory of the same class, with no message log; the caller owns it.
    virtual ICustomActionFactory* Clone() const = 0;
    // Where Create writes its messages; not owned. Returns the previous log.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    // A new action that the caller owns, or null after a failure that has been logged.
    virtual ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) = 0;
    virtual ~ICustomActionFactory() = default;
};

} // namespace Corvel::AppEngine

#pragma once

#include "Core/ICommand.h"
#include "Core/IConstEnable.h"
#include "Core/IEventProvider.h"
#include "DataModel/IConstActionInfo.h"

namespace Corvel::DataModel::Objects {

// A command with a descriptor, an enabled state and an execution state, all
// observable. Execute (the command face) does nothing while disabled.
class IConstAction : public virtual Core::IConstEnable, public virtual Core::ICommand
{
public:
    virtual bool IsExecuting() const = 0;
    // Notified when the outermost execution starts and when it ends.
    virtual Core::IEventProvider& GetExecutionEvent() const = 0;
    virtual const IConstActionInfo& GetInfo() const = 0;
};

} // namespace Corvel::DataModel::Objects

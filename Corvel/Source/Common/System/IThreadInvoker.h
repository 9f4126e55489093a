#pragma once

#include "Core/ICommand.h"

namespace Corvel::System {

// Runs commands on one given thread. An owned command (owned != 0) is destroyed
// by the invoker once it has run or been dropped.
class IThreadInvoker
{
public:
    // Runs the command on the invoker's thread and returns once it has run (at
    // once when called on that thread).
    virtual bool Invoke(Core::ICommand* command, int owned) = 0;
    // Queues the command for the invoker's thread and returns at once.
    virtual bool Post(Core::ICommand* command, int owned) = 0;
    virtual bool IsCurrentThread() = 0;
    virtual ~IThreadInvoker() = default;
};

} // namespace Corvel::System

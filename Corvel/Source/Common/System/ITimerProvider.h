#pragma once

#include "Core/ICommand.h"

namespace Corvel::System {

// Runs commands periodically on the provider's thread. A timer command stays
// owned by the caller until RemoveTimer is asked to destroy it.
class ITimerProvider
{
public:
    // Adding a command that is already a timer changes its period.
    virtual void AddTimer(int periodMs, Core::ICommand* command) = 0;
    // With destroy, the command is destroyed whether or not it was a timer.
    virtual void RemoveTimer(Core::ICommand* command, bool destroy) = 0;
    virtual ~ITimerProvider() = default;
};

} // namespace Corvel::System

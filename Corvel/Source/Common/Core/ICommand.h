#pragma once

namespace Corvel::Core {

// The universal callback: timers, thread hand-overs, actions and observer
// connections all carry one.
class ICommand
{
public:
    virtual void Execute() = 0;
    virtual ~ICommand() = default;
};

} // namespace Corvel::Core

#pragma once

#include "Core/ICommand.h"

namespace Corvel::Core {

// The listening side of an event: listeners are commands, never owned by the
// provider.
class IEventProvider
{
public:
    virtual void Connect(ICommand* command) = 0;
    // Same effect; lets an owner connect a command it embeds by value.
    virtual void Connect(ICommand& command) = 0;
    // Removes the first connection of the command; with destroy, also deletes the
    // command (connected or not) and nulls the caller's pointer.
    virtual void Disconnect(ICommand*& command, bool destroy) = 0;
    // Removes every connection of the command; never deletes it.
    virtual void DisconnectAll(ICommand* command) = 0;
    virtual ~IEventProvider() = default;
};

} // namespace Corvel::Core

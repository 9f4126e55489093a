#pragma once

#include "Core/TIArgCommand.h"

namespace Corvel::Core {

// The listening side of an event that hands its listeners one argument. Listeners
// are never owned by the provider.
template <class T>
class TIArgEventProvider
{
public:
    using Listener = TIArgCommand<T>;

    virtual void Connect(Listener* listener) = 0;
    // Same effect; lets an owner connect a listener it embeds by value.
    virtual void Connect(Listener& listener) = 0;
    // Removes every connection of the listener; with destroy, also deletes it
    // (connected or not) and nulls the caller's pointer.
    virtual void Disconnect(Listener*& listener, bool destroy) = 0;
    // Removes every connection of the listener; never deletes it.
    virtual void DisconnectAll(Listener* listener) = 0;
    virtual ~TIArgEventProvider() = default;
};

} // namespace Corvel::Core

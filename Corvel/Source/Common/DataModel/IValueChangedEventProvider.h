#pragma once

#include "Core/IEventProvider.h"

namespace Corvel::Core {

// The common root of every observable value: one change event per object.
class IValueChangedEventProvider
{
public:
    // Notified after the value really changed. Listening changes nothing, so a
    // read-only view hands out a connectable provider.
    virtual IEventProvider& GetValueChangedEvent() const = 0;
    virtual ~IValueChangedEventProvider() = default;
};

} // namespace Corvel::Core

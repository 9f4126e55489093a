#pragma once

#include "Core/IEventProvider.h"

namespace Corvel::Core {

// The on/off switch of timers, links, connections, animations, proxies and actions.
class IConstEnable
{
public:
    virtual bool IsEnabled() const = 0;
    // Notified after every change of the state. Listening does not change the
    // switch, so a read-only view hands out a connectable provider.
    virtual IEventProvider& GetEnableChangedEvent() const = 0;
    virtual ~IConstEnable() = default;
};

} // namespace Corvel::Core

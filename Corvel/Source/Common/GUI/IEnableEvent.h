/*
 * Adds an enabled flag to an event; virtual inheritance keeps one IEvent in classes that combine
 * event interfaces.
 */
#pragma once
#include "GUI/IEvent.h"

namespace Corvel::GUI {

class IEnableEvent : public virtual IEvent
{
public:
    virtual bool IsEnabled() = 0;
};

} // namespace Corvel::GUI

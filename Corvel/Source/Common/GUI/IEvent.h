/*
 * Base of the event interfaces, giving handlers a way back to the platform call behind an event.
 */
#pragma once
#include "GUI/INativeEvent.h"

namespace Corvel::GUI {

class IEvent
{
public:
    virtual INativeEvent* GetNativeEvent() = 0;
    virtual ~IEvent() = default;
};

} // namespace Corvel::GUI

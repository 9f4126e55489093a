#pragma once
#include "GUI/IEvent.h"
#include "GUI/INativeEvent.h"

namespace Corvel::GUI {

// The native message handler of a native widget or window: lets the platform's own class
// handle a call the toolkit does not.
class IWindowProc
{
public:
    virtual void HandleNativeEvent(INativeEvent* event) = 0;
    virtual ~IWindowProc() = default;
};

// Hands the native call behind a portable event to the handler (nothing for null). Events
// reach targets as constant references; reading their native call changes nothing.
inline void PassToNative(IWindowProc* handler, const IEvent& event)
{
    if (handler != nullptr)
        handler->HandleNativeEvent(const_cast<IEvent&>(event).GetNativeEvent());
}

} // namespace Corvel::GUI

#pragma once
#include "GUI/IWidgetBaseEventsTarget.h"

namespace Corvel::GUI {

// The life-cycle notifications of a native widget or window (a window sends only OnCreate
// and OnDestroy).
class IWidgetEventsTarget : public virtual IWidgetBaseEventsTarget
{
public:
    // False makes the creation fail: the new native object is destroyed again.
    virtual bool OnCreate(const IEvent& event) = 0;
    virtual void OnDestroy(const IEvent& event) = 0;
    // The view has moved to another window.
    virtual void OnNativeWindowChanged(const IEvent& event) = 0;
};

} // namespace Corvel::GUI

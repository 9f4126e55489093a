#pragma once
#include "GUI/IEvent.h"

namespace Corvel::GUI {

class IMouseWheelEvent : public virtual IEvent
{
public:
    // Whole steps; every notch or movement gives at least one.
    virtual int GetDelta() = 0;
    virtual bool IsModifierDown(int modifier) = 0;
};

} // namespace Corvel::GUI

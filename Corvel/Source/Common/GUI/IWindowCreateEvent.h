/*
 * Adds to the plain event the rectangle a window is created with.
 */
#pragma once
#include "Core/C2DRectangle.h"
#include "GUI/IEvent.h"

namespace Corvel::GUI {

class IWindowCreateEvent : public virtual IEvent
{
public:
    virtual Core::C2DRectangle GetRect() = 0;
};

} // namespace Corvel::GUI

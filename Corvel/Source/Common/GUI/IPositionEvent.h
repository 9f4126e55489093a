/*
 * An event with a point, returned by value so callers keep their own copy.
 */
#pragma once
#include "Core/C2DPoint.h"
#include "GUI/IEvent.h"

namespace Corvel::GUI {

class IPositionEvent : public virtual IEvent
{
public:
    virtual Core::C2DPoint GetPosition() = 0;
};

} // namespace Corvel::GUI

/*
 * Adds button and modifier queries to a positioned event, taking EMouseButton and EModifier values
 * as indices.
 */
#pragma once
#include "GUI/IPositionEvent.h"

namespace Corvel::GUI {

class IMouseEvent : public virtual IPositionEvent
{
public:
    virtual bool IsModifierDown(int modifier) = 0;
    virtual bool IsButtonDown(int button) = 0;
    virtual bool IsAnyButtonDown() = 0;
};

} // namespace Corvel::GUI

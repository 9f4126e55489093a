#pragma once

#include "GUI/IEvent.h"
#include "GUI/IKeyEvent.h"

namespace Corvel::AppEngine
{

// The keyboard side of a custom widget; the key events answer whether it handled them.
class ICustomWidgetKeyboardTarget
{
public:
    // Whether the widget takes the key (and with it the focus).
    virtual bool IsKeyHandled(const GUI::IKeyEvent& event) = 0;
    virtual bool OnKeyDown(const GUI::IKeyEvent& event) = 0;
    virtual bool OnKeyUp(const GUI::IKeyEvent& event) = 0;
    virtual void OnFocusGained(const GUI::IEvent& event) = 0;
    virtual void OnFocusLost(const GUI::IEvent& event) = 0;

protected:
    virtual ~ICustomWidgetKeyboardTarget() = default;
};

} // namespace Corvel::AppEngine

#pragma once
#include "GUI/IEvent.h"
#include "GUI/IKeyEvent.h"

namespace Corvel::GUI {

// Where a widget hands every key event and its focus changes.
class IKeyboardTarget
{
public:
    virtual void OnKeyDown(const IKeyEvent& event) = 0;
    virtual void OnKeyUp(const IKeyEvent& event) = 0;
    virtual void OnKeyCharacter(const IKeyEvent& event) = 0;
    virtual bool IsKeyHandled(const IKeyEvent& event) = 0;
    // A focus change carries no key.
    virtual void OnFocusGained(const IEvent& event) = 0;
    virtual void OnFocusLost(const IEvent& event) = 0;
    virtual ~IKeyboardTarget() = default;
};

} // namespace Corvel::GUI

#pragma once
#include "GUI/IEvent.h"

namespace Corvel::GUI {

class IKeyEvent : public virtual IEvent
{
public:
    virtual int GetKeyCode() = 0;     // EKeyCode
    virtual signed char GetChar() = 0; // -1 for none
    virtual const char* GetText() = 0; // UTF-8, or null
    virtual bool IsModifierDown(int modifier) = 0;
    virtual int GetRepeatCount() = 0;
};

} // namespace Corvel::GUI

#pragma once
#include "GUI/IWidget.h"

namespace Corvel::GUI {

// A push button as its window's default button manager holds it.
class IButton : public virtual IWidget
{
public:
    // Whether the button is its window's default button (Return presses it).
    virtual void SetDefault(bool isDefault) = 0;
    // Performs a click, as if the user pressed it.
    virtual void Click() = 0;
};

} // namespace Corvel::GUI
